// The XML document tree the NF-e readers walk: a text parsed once (libxml2 underneath) into our own
// elements, attributes, text and CDATA nodes. Parsing never touches the network, loads no DTD and
// expands no entity: a reference to a declared entity stays in the tree as the reference itself.
// The document owns every node and every character its nodes show: the pointers, references and
// string views it hands out live until Clear, the next load or its destruction.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TDfxXmlNode;
class TDfxXmlLeaf;

//! A small hash (0..63) of an element name, which the name lookups compare before the names. The
//! length and three letters tell the layout's tags apart well enough, at a fixed small cost.
inline uint8_t XmlNameHash(std::string_view name) {
  if (name.empty()) return 0;
  const auto at = [&](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(name[i])); };
  const uint64_t h = name.size() | at(0) << 8 | at(name.size() / 2) << 16 | at(name.size() - 1) << 24;
  return static_cast<uint8_t>((h * 0x9E3779B97F4A7C15ULL) >> 58);
}

class TDfxXmlAttribute {
 public:
  //! The three texts must outlive the attribute (the document's storage holds them).
  TDfxXmlAttribute(std::string_view name, std::string_view namespace_uri, std::string_view value)
      : name_(name), namespace_uri_(namespace_uri), value_(value) {}
  //! The attribute's name without a declared namespace prefix.
  std::string_view Name() const { return name_; }
  std::string_view NamespaceURI() const { return namespace_uri_; }
  //! The value as written (entities of the XML syntax decoded), untrimmed, UTF-8.
  std::string_view Value() const { return value_; }

 private:
  std::string_view name_;
  std::string_view namespace_uri_;
  std::string_view value_;
};

class TDfxXMLAttributeList {
 public:
  int Count() const { return count_; }
  //! The attribute at a 0-based position, in document order; std::out_of_range outside.
  const TDfxXmlAttribute& Item(int index) const;
  //! The first attribute with exactly this name, or nullptr.
  const TDfxXmlAttribute* Find(std::string_view name) const;

 private:
  friend class TDfxXmlTreeBuilder;
  const TDfxXmlAttribute* items_ = nullptr;
  int count_ = 0;
};

class TDfxXMLNodeList {
 public:
  TDfxXMLNodeList() = default;
  TDfxXMLNodeList(const TDfxXMLNodeList&) = delete;
  TDfxXMLNodeList& operator=(const TDfxXMLNodeList&) = delete;

  //! Every child node (elements, text and CDATA) in document order.
  int Count() const { return count_; }
  //! The child at a 0-based position; std::out_of_range outside.
  const TDfxXmlNode& Item(int index) const;
  TDfxXmlNode& Item(int index);

  //! The first child element whose name equals `name` exactly (case-sensitive), or nullptr.
  //! Inline up to the name mask, which answers most searches (those for an absent tag).
  const TDfxXmlNode* Find(std::string_view name) const {
    const uint8_t hash = XmlNameHash(name);
    if ((name_mask_ & (uint64_t{1} << hash)) == 0) return nullptr;
    return FindHashed(name, hash);
  }
  //! The first child element whose local name (after the first ":") equals `local_name`, or nullptr.
  const TDfxXmlNode* FindByLocalName(std::string_view local_name) const;
  //! Every child element of that name, in document order (empty when none).
  std::vector<const TDfxXmlNode*> FindAll(std::string_view name) const;
  std::vector<const TDfxXmlNode*> FindAllByLocalName(std::string_view local_name) const;

 private:
  friend class TDfxXmlTreeBuilder;
  friend class TDfxXmlNode;
  friend class TDfxXmlLeaf;
  const TDfxXmlNode* FindHashed(std::string_view name, uint8_t hash) const;

  TDfxXmlNode* const* items_ = nullptr;
  int count_ = 0;
  // One bit per XmlNameHash of the child elements' names. The readers ask for dozens of tags a
  // group may hold and a document seldom has; the mask answers most of those "absent" without
  // walking the children.
  uint64_t name_mask_ = 0;
};

enum class TDfxXmlNodeKind { Element, Text, CData, EntityReference };

class TDfxXmlNode {
 public:
  //! A node of its own, outside any document (the name is copied).
  TDfxXmlNode(TDfxXmlNodeKind kind, std::string name);
  TDfxXmlNode(const TDfxXmlNode&) = delete;
  TDfxXmlNode& operator=(const TDfxXmlNode&) = delete;

  TDfxXmlNodeKind Kind() const { return kind_; }
  bool IsElement() const { return kind_ == TDfxXmlNodeKind::Element; }
  //! An element's name as the parser reports it, without a declared namespace prefix; "#text" and
  //! "#cdata-section" for text nodes; the entity's name for an unexpanded reference.
  std::string_view Name() const { return name_; }
  //! The name after its first ":" (the whole name when there is none).
  std::string_view LocalName() const;
  std::string_view Prefix() const { return prefix_; }
  std::string_view NamespaceURI() const { return namespace_uri_; }
  //! The text of this node and of everything below it, UTF-8, untrimmed. An unexpanded entity
  //! reference contributes itself as written ("&name;").
  std::string Content() const;
  //! The same text without a copy when it is a single piece (a text node, or an element holding
  //! nothing but one text or CDATA node); otherwise it is built in `storage`, which the view then
  //! points into.
  std::string_view ContentView(std::string& storage) const;
  //! The text of a text or CDATA node itself (empty for elements).
  std::string_view Value() const { return value_; }

  const TDfxXMLNodeList& Children() const { return children_; }
  TDfxXMLNodeList& Children() { return children_; }
  const TDfxXMLAttributeList& Attributes() const { return attributes_; }
  TDfxXMLAttributeList& Attributes() { return attributes_; }

  //! Whether decimal content holds its places implied (no separator written); false for every
  //! node of a parsed document.
  bool ImpliedDecimals() const { return implied_decimals_; }
  void SetImpliedDecimals(bool value) { implied_decimals_ = value; }

 private:
  friend class TDfxXmlTreeBuilder;
  friend class TDfxXMLNodeList;
  friend class TDfxXmlLeaf;
  // Nodes of a parsed document: every text lives in the document's storage.
  struct InDocument {};
  TDfxXmlNode(InDocument, TDfxXmlNodeKind kind, std::string_view name, uint8_t name_hash)
      : kind_(kind), name_hash_(name_hash), name_(name) {}
  void AppendContent(std::string& out) const;

  TDfxXmlNodeKind kind_;
  uint8_t name_hash_ = 0;  // XmlNameHash(name_) for an element of a parsed document
  bool implied_decimals_ = false;
  std::string_view name_;
  std::string_view prefix_;
  std::string_view namespace_uri_;
  std::string_view value_;
  TDfxXMLNodeList children_;
  TDfxXMLAttributeList attributes_;
  // Only a node made on its own holds its name here; a parsed node leaves it null, so that the
  // nodes a document makes by the thousand stay small.
  std::unique_ptr<const std::string> own_name_;
};

//! An element that holds one text and nothing else, made on the spot from a name and a text that
//! the caller keeps alive: what a reader that takes an element's content from the parser's events
//! hands to the conversions written for parsed elements, which then read it exactly as they read
//! such an element of a tree. Set may be called again; the node stays at its address.
class TDfxXmlLeaf {
 public:
  TDfxXmlLeaf()
      : element_(TDfxXmlNode::InDocument{}, TDfxXmlNodeKind::Element, {}, 0),
        text_(TDfxXmlNode::InDocument{}, TDfxXmlNodeKind::Text, "#text", 0) {
    child_ = &text_;
  }
  TDfxXmlLeaf(const TDfxXmlLeaf&) = delete;
  TDfxXmlLeaf& operator=(const TDfxXmlLeaf&) = delete;

  //! The element `name` holding `text`; an empty text leaves it without children, as `<name/>`
  //! parses.
  const TDfxXmlNode* Set(std::string_view name, std::string_view text) {
    element_.name_ = name;
    element_.name_hash_ = XmlNameHash(name);
    text_.value_ = text;
    element_.children_.items_ = &child_;
    element_.children_.count_ = text.empty() ? 0 : 1;
    return &element_;
  }

 private:
  TDfxXmlNode element_;
  TDfxXmlNode text_;
  TDfxXmlNode* child_;
};

//! Takes the content of chosen elements straight from the parser's events, instead of the nodes the
//! tree would build for it: the element itself stays in the tree, with its attributes and without
//! children. Names come as the parser's own NUL-terminated texts, which stay at one address for
//! the whole parse (its dictionary), so a reader may key on the address. A false answer from any
//! call gives up: the text is then parsed again without the reader and the whole tree is built.
class IDfxXmlContentReader {
 public:
  virtual ~IDfxXmlContentReader() = default;
  //! A parse begins: whatever was taken from an earlier one is forgotten. Parses of one
  //! `names_epoch` share the parser's dictionary: a name's address means the same text in all of them.
  virtual void BeginDocument(uint64_t names_epoch) = 0;
  //! Whether the content of `element` (just opened, its attributes set; `parent` is null for the
  //! root) goes to this reader.
  virtual bool TakeContent(const TDfxXmlNode& element, const TDfxXmlNode* parent) = 0;
  //! An element inside the taken content opens; `prefix` is null without one, `uri` null when the
  //! prefix was never declared. Its attributes are as the tree would hold them, and live until the
  //! call returns.
  virtual bool StartElement(const char* local_name, const char* prefix, const char* uri,
                            std::span<const TDfxXmlAttribute> attributes) = 0;
  virtual bool EndElement() = 0;
  //! A piece of character data (a run of text may come in several pieces).
  virtual bool Characters(std::string_view text) = 0;
  //! A CDATA section, comment, processing instruction or entity reference inside the taken content.
  virtual bool OtherContent() = 0;
  //! The element whose content was taken closes.
  virtual bool EndContent() = 0;
  //! The parse with this reader failed or was given up: nothing taken from it stands.
  virtual void AbandonDocument() = 0;
};

class TDfxXmlDocument {
 public:
  TDfxXmlDocument();
  ~TDfxXmlDocument();
  TDfxXmlDocument(const TDfxXmlDocument&) = delete;
  TDfxXmlDocument& operator=(const TDfxXmlDocument&) = delete;

  //! Drops the current tree.
  void Clear();
  //! Parses a whole XML text (UTF-8 unless its declaration says otherwise) and replaces the tree.
  //! Raises EDfxXmlException with the parser's message and the line and column where it stopped
  //! when the text is not well-formed, or when it has no root element; the previous tree is
  //! dropped either way.
  void LoadFromXml(std::string_view xml);
  //! LoadFromXml with the content of the elements `content_reader` chooses handed to it instead of
  //! the tree. Should the reader give up, the text is parsed again as LoadFromXml parses it. A text
  //! with a document type declaration always takes the tree road, without the reader.
  void LoadFromXml(std::string_view xml, IDfxXmlContentReader* content_reader);
  //! A number that changes with every load and Clear: what a content reader took belongs to the
  //! tree of the load it was taken in.
  uint64_t LoadNumber() const { return load_number_; }
  //! Same contract and same tree as LoadFromXml, always built from a complete libxml2 tree. This
  //! is the road LoadFromXml itself takes for a text with a document type declaration, whose
  //! entities only that tree resolves; it is public so that both roads can be compared.
  void LoadFromXmlThroughTree(std::string_view xml);
  //! The root element, or nullptr when nothing is loaded.
  const TDfxXmlNode* Root() const { return root_; }
  TDfxXmlNode* Root() { return root_; }

 private:
  friend class TDfxXmlTreeBuilder;
  class Storage;
  std::unique_ptr<Storage> storage_;
  TDfxXmlNode* root_ = nullptr;
  uint64_t load_number_ = 0;
};

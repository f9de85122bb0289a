// The XML document tree the NF-e readers walk: a text parsed once (libxml2 underneath) into our own
// elements, attributes, text and CDATA nodes. Parsing never touches the network, loads no DTD and
// expands no entity: a reference to a declared entity stays in the tree as the reference itself.
// The document owns every node and every character its nodes show: the pointers, references and
// string views it hands out live until Clear, the next load or its destruction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TDfxXmlNode;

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
};

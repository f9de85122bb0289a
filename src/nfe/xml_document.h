// The XML document tree the NF-e readers walk: a text parsed once (libxml2 underneath) into our own
// elements, attributes, text and CDATA nodes. Parsing never touches the network, loads no DTD and
// expands no entity: a reference to a declared entity stays in the tree as the reference itself.
// The document owns every node; pointers and references it hands out live until Clear, the next
// load or its destruction.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TDfxXmlNode;

class TDfxXmlAttribute {
 public:
  TDfxXmlAttribute(std::string name, std::string namespace_uri, std::string value)
      : name_(std::move(name)), namespace_uri_(std::move(namespace_uri)), value_(std::move(value)) {}
  //! The attribute's name without a declared namespace prefix.
  const std::string& Name() const { return name_; }
  const std::string& NamespaceURI() const { return namespace_uri_; }
  //! The value as written (entities of the XML syntax decoded), untrimmed, UTF-8.
  const std::string& Value() const { return value_; }

 private:
  std::string name_;
  std::string namespace_uri_;
  std::string value_;
};

class TDfxXMLAttributeList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  //! The attribute at a 0-based position, in document order.
  const TDfxXmlAttribute& Item(int index) const { return items_.at(static_cast<size_t>(index)); }
  //! The first attribute with exactly this name, or nullptr.
  const TDfxXmlAttribute* Find(std::string_view name) const;
  void Add(TDfxXmlAttribute attribute) { items_.push_back(std::move(attribute)); }

 private:
  std::vector<TDfxXmlAttribute> items_;
};

class TDfxXMLNodeList {
 public:
  TDfxXMLNodeList();
  ~TDfxXMLNodeList();
  TDfxXMLNodeList(const TDfxXMLNodeList&) = delete;
  TDfxXMLNodeList& operator=(const TDfxXMLNodeList&) = delete;

  //! Every child node (elements, text and CDATA) in document order.
  int Count() const { return static_cast<int>(items_.size()); }
  const TDfxXmlNode& Item(int index) const { return *items_.at(static_cast<size_t>(index)); }
  TDfxXmlNode& Item(int index) { return *items_.at(static_cast<size_t>(index)); }

  //! The first child element whose name equals `name` exactly (case-sensitive), or nullptr.
  const TDfxXmlNode* Find(std::string_view name) const;
  //! The first child element whose local name (after the first ":") equals `local_name`, or nullptr.
  const TDfxXmlNode* FindByLocalName(std::string_view local_name) const;
  //! Every child element of that name, in document order (empty when none).
  std::vector<const TDfxXmlNode*> FindAll(std::string_view name) const;
  std::vector<const TDfxXmlNode*> FindAllByLocalName(std::string_view local_name) const;

  TDfxXmlNode& Add(std::unique_ptr<TDfxXmlNode> node);

 private:
  std::vector<std::unique_ptr<TDfxXmlNode>> items_;
};

enum class TDfxXmlNodeKind { Element, Text, CData, EntityReference };

class TDfxXmlNode {
 public:
  TDfxXmlNode(TDfxXmlNodeKind kind, std::string name);
  TDfxXmlNode(const TDfxXmlNode&) = delete;
  TDfxXmlNode& operator=(const TDfxXmlNode&) = delete;

  TDfxXmlNodeKind Kind() const { return kind_; }
  bool IsElement() const { return kind_ == TDfxXmlNodeKind::Element; }
  //! An element's name as the parser reports it, without a declared namespace prefix; "#text" and
  //! "#cdata-section" for text nodes; the entity's name for an unexpanded reference.
  const std::string& Name() const { return name_; }
  //! The name after its first ":" (the whole name when there is none).
  std::string LocalName() const;
  const std::string& Prefix() const { return prefix_; }
  const std::string& NamespaceURI() const { return namespace_uri_; }
  //! The text of this node and of everything below it, UTF-8, untrimmed. An unexpanded entity
  //! reference contributes itself as written ("&name;").
  std::string Content() const;
  //! The text of a text or CDATA node itself (empty for elements).
  const std::string& Value() const { return value_; }

  const TDfxXMLNodeList& Children() const { return children_; }
  TDfxXMLNodeList& Children() { return children_; }
  const TDfxXMLAttributeList& Attributes() const { return attributes_; }
  TDfxXMLAttributeList& Attributes() { return attributes_; }

  //! Whether decimal content holds its places implied (no separator written); false for every
  //! node of a parsed document.
  bool ImpliedDecimals() const { return implied_decimals_; }
  void SetImpliedDecimals(bool value) { implied_decimals_ = value; }

  void SetNamespace(std::string prefix, std::string uri) {
    prefix_ = std::move(prefix);
    namespace_uri_ = std::move(uri);
  }
  void SetValue(std::string value) { value_ = std::move(value); }

 private:
  void AppendContent(std::string& out) const;

  TDfxXmlNodeKind kind_;
  std::string name_;
  std::string prefix_;
  std::string namespace_uri_;
  std::string value_;
  TDfxXMLNodeList children_;
  TDfxXMLAttributeList attributes_;
  bool implied_decimals_ = false;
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
  //! Raises EDfxXmlException with the parser's message when the text is not well-formed or has no
  //! root element; the previous tree is dropped either way.
  void LoadFromXml(std::string_view xml);
  //! The root element, or nullptr when nothing is loaded.
  const TDfxXmlNode* Root() const { return root_.get(); }
  TDfxXmlNode* Root() { return root_.get(); }

 private:
  std::unique_ptr<TDfxXmlNode> root_;
};

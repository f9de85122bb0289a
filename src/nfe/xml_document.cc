#include "nfe/xml_document.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <mutex>

#include "foundation/text.h"
#include "nfe/dfx_exception.h"

namespace {

std::string FromXmlChar(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : std::string(); }

// Documents come from outside: the network stays closed, no DTD is loaded and no entity is
// substituted (no XML_PARSE_NOENT, no XML_PARSE_DTDLOAD), so a DOCTYPE can neither fetch a file nor
// inflate the text. Errors are collected on the context instead of going to stderr.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

void CopyAttributes(xmlNode* source, TDfxXmlNode& target) {
  for (xmlAttr* attr = source->properties; attr; attr = attr->next) {
    xmlChar* value = xmlNodeListGetString(source->doc, attr->children, 1);
    target.Attributes().Add(TDfxXmlAttribute(FromXmlChar(attr->name),
                                             attr->ns ? FromXmlChar(attr->ns->href) : std::string(),
                                             FromXmlChar(value)));
    xmlFree(value);
  }
}

std::unique_ptr<TDfxXmlNode> CopyNode(xmlNode* source);

void CopyChildren(xmlNode* source, TDfxXmlNode& target) {
  for (xmlNode* child = source->children; child; child = child->next) {
    std::unique_ptr<TDfxXmlNode> copy = CopyNode(child);
    if (copy) target.Children().Add(std::move(copy));
  }
}

// Elements, text and CDATA make the tree; comments and processing instructions carry nothing the
// readers use. An entity reference keeps only its name: its replacement is never looked at.
std::unique_ptr<TDfxXmlNode> CopyNode(xmlNode* source) {
  switch (source->type) {
    case XML_ELEMENT_NODE: {
      auto node = std::make_unique<TDfxXmlNode>(TDfxXmlNodeKind::Element, FromXmlChar(source->name));
      if (source->ns)
        node->SetNamespace(FromXmlChar(source->ns->prefix), FromXmlChar(source->ns->href));
      CopyAttributes(source, *node);
      CopyChildren(source, *node);
      return node;
    }
    case XML_TEXT_NODE: {
      auto node = std::make_unique<TDfxXmlNode>(TDfxXmlNodeKind::Text, "#text");
      node->SetValue(FromXmlChar(source->content));
      return node;
    }
    case XML_CDATA_SECTION_NODE: {
      auto node = std::make_unique<TDfxXmlNode>(TDfxXmlNodeKind::CData, "#cdata-section");
      node->SetValue(FromXmlChar(source->content));
      return node;
    }
    case XML_ENTITY_REF_NODE: {
      auto node = std::make_unique<TDfxXmlNode>(TDfxXmlNodeKind::EntityReference, FromXmlChar(source->name));
      node->SetValue("&" + node->Name() + ";");
      return node;
    }
    default:
      return nullptr;
  }
}

std::string ParserMessage(xmlParserCtxtPtr context) {
  const xmlError* error = xmlCtxtGetLastError(context);
  std::string message = error && error->message ? Trim(error->message) : std::string();
  return message.empty() ? "Documento XML inválido." : message;
}

struct ContextDeleter {
  void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};
struct DocDeleter {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

}  // namespace

const TDfxXmlAttribute* TDfxXMLAttributeList::Find(std::string_view name) const {
  for (const TDfxXmlAttribute& attribute : items_)
    if (attribute.Name() == name) return &attribute;
  return nullptr;
}

TDfxXMLNodeList::TDfxXMLNodeList() = default;
TDfxXMLNodeList::~TDfxXMLNodeList() = default;

TDfxXmlNode& TDfxXMLNodeList::Add(std::unique_ptr<TDfxXmlNode> node) {
  items_.push_back(std::move(node));
  return *items_.back();
}

const TDfxXmlNode* TDfxXMLNodeList::Find(std::string_view name) const {
  for (const auto& node : items_)
    if (node->IsElement() && node->Name() == name) return node.get();
  return nullptr;
}

const TDfxXmlNode* TDfxXMLNodeList::FindByLocalName(std::string_view local_name) const {
  for (const auto& node : items_)
    if (node->IsElement() && node->LocalName() == local_name) return node.get();
  return nullptr;
}

std::vector<const TDfxXmlNode*> TDfxXMLNodeList::FindAll(std::string_view name) const {
  std::vector<const TDfxXmlNode*> found;
  for (const auto& node : items_)
    if (node->IsElement() && node->Name() == name) found.push_back(node.get());
  return found;
}

std::vector<const TDfxXmlNode*> TDfxXMLNodeList::FindAllByLocalName(std::string_view local_name) const {
  std::vector<const TDfxXmlNode*> found;
  for (const auto& node : items_)
    if (node->IsElement() && node->LocalName() == local_name) found.push_back(node.get());
  return found;
}

TDfxXmlNode::TDfxXmlNode(TDfxXmlNodeKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

std::string TDfxXmlNode::LocalName() const {
  const size_t colon = name_.find(':');
  return colon == std::string::npos ? name_ : name_.substr(colon + 1);
}

std::string TDfxXmlNode::Content() const {
  std::string out;
  AppendContent(out);
  return out;
}

void TDfxXmlNode::AppendContent(std::string& out) const {
  if (!IsElement()) {
    out += value_;
    return;
  }
  for (int i = 0; i < children_.Count(); ++i) children_.Item(i).AppendContent(out);
}

TDfxXmlDocument::TDfxXmlDocument() = default;
TDfxXmlDocument::~TDfxXmlDocument() = default;

void TDfxXmlDocument::Clear() { root_.reset(); }

void TDfxXmlDocument::LoadFromXml(std::string_view xml) {
  static std::once_flag init;
  std::call_once(init, [] { xmlInitParser(); });
  Clear();
  if (xml.size() > static_cast<size_t>(INT_MAX)) throw EDfxXmlException("Documento XML grande demais.");

  std::unique_ptr<xmlParserCtxt, ContextDeleter> context(xmlNewParserCtxt());
  if (!context) throw EDfxXmlException("Não foi possível criar o leitor de XML.");
  std::unique_ptr<xmlDoc, DocDeleter> doc(xmlCtxtReadMemory(
      context.get(), xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, kParseOptions));
  if (!doc || !context->wellFormed) throw EDfxXmlException(ParserMessage(context.get()));
  xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root) throw EDfxXmlException("Documento XML sem elemento raiz.");
  root_ = CopyNode(root);
}

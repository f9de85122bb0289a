#include "nfe/reader/dfx_xml_reader.h"

#include "foundation/text.h"

Variant TDfxXmlReader::ReadContent(const TDfxXmlNode* node, TNodeContentType kind) {
  return ReadTypedNodeContent(node, kind);
}

std::string TDfxXmlReader::ReadCNPJorCPF(const TDfxXmlNode* node) {
  std::string value = Trim(Text(node, "CNPJ"));
  if (value.empty()) value = Text(node, "CPF");
  return value;
}

const TDfxXmlNode* TDfxXmlReader::Child(const TDfxXmlNode* parent, std::string_view name) {
  return parent ? parent->Children().Find(name) : nullptr;
}

const TDfxXmlNode* TDfxXmlReader::ChildByLocalName(const TDfxXmlNode* parent, std::string_view name) {
  return parent ? parent->Children().FindByLocalName(name) : nullptr;
}

std::string TDfxXmlReader::Text(const TDfxXmlNode* parent, std::string_view tag, TNodeContentType kind) {
  return ReadContent(Child(parent, tag), kind).AsString();
}

int TDfxXmlReader::Int(const TDfxXmlNode* parent, std::string_view tag) {
  return static_cast<int>(ReadContent(Child(parent, tag), nctInteger).AsInt64());
}

Currency TDfxXmlReader::Money(const TDfxXmlNode* parent, std::string_view tag, TNodeContentType kind) {
  return Currency::FromDouble(ReadContent(Child(parent, tag), kind).AsDouble());
}

double TDfxXmlReader::Float(const TDfxXmlNode* parent, std::string_view tag, TNodeContentType kind) {
  return ReadContent(Child(parent, tag), kind).AsDouble();
}

TDateTime TDfxXmlReader::DateTime(const TDfxXmlNode* parent, std::string_view tag, TNodeContentType kind) {
  return ReadContent(Child(parent, tag), kind).AsDateTime();
}

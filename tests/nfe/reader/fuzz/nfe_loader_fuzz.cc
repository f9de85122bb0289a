// libFuzzer entry over the whole loading road: text preparation, splitting, parsing and reading.
// Any input may be refused with an exception; nothing may crash, leak, hang or read out of bounds.
// The same bytes also go through both roads of the document tree, which must agree node for node,
// and through both roads of the items (filled from the parser's events, or read from the tree's
// nodes), which must give the same model and the same error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "foundation/exceptions.h"
#include "model_dump.h"
#include "nfe/dfx_exception.h"
#include "nfe/reader/dfx_nfe.h"
#include "nfe/reader/nfe_xml_reader.h"
#include "nfe/xml_document.h"

namespace {

void Dump(const TDfxXmlNode& node, std::string& out) {
  out += std::to_string(static_cast<int>(node.Kind()));
  for (std::string_view part : {node.Name(), node.Prefix(), node.NamespaceURI(), node.Value()}) {
    out += std::to_string(part.size()) + ':';
    out += part;
  }
  for (int i = 0; i < node.Attributes().Count(); ++i) {
    const TDfxXmlAttribute& a = node.Attributes().Item(i);
    for (std::string_view part : {a.Name(), a.NamespaceURI(), a.Value()}) {
      out += std::to_string(part.size()) + '@';
      out += part;
    }
  }
  out += '(';
  for (int i = 0; i < node.Children().Count(); ++i) Dump(node.Children().Item(i), out);
  out += ')';
}

std::string Load(std::string_view xml, bool through_tree) {
  TDfxXmlDocument doc;
  try {
    if (through_tree)
      doc.LoadFromXmlThroughTree(xml);
    else
      doc.LoadFromXml(xml);
  } catch (const EDfxXmlException& e) {
    return "error: " + e.Message();
  }
  std::string out;
  Dump(*doc.Root(), out);
  return out;
}

// The model read from `xml`, with the error that stopped the reading, by either road of the items.
std::string ReadModel(std::string_view xml, bool items_from_events) {
  TNFe nfe;
  TNFeXmlReader reader(&nfe);
  std::string out;
  try {
    if (items_from_events)
      reader.LoadDocument(xml);
    else
      reader.Documento().LoadFromXml(xml);
    reader.ReadLoadedDocument();
  } catch (const Exception& e) {
    out = "error: " + e.Message() + "\n";
  } catch (const std::exception& e) {
    out = std::string("error: ") + e.what() + "\n";
  }
  return out + DumpNFe(nfe);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TDfxNFe componente;
  try {
    componente.Notas().CarregarDeTexto(text);
  } catch (const std::exception&) {
    // A refused document is a correct outcome.
  }
  if (Load(text, false) != Load(text, true)) std::abort();
  if (ReadModel(text, true) != ReadModel(text, false)) std::abort();
  return 0;
}

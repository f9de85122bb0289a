// The document tree is built straight from the parser's events, and from a complete libxml2 tree
// when the text has a document type declaration. Both roads must give the same tree, node for
// node; these cases hold the shapes where the two could part: text split by comments, adjacent
// CDATA, entities and character references in attributes, undeclared prefixes, encodings.
#include <gtest/gtest.h>

#include <string>

#include "nfe/dfx_exception.h"
#include "nfe/xml_document.h"
#include "test_support.h"

namespace {

void Dump(const TDfxXmlNode& node, std::string& out, int depth) {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += std::to_string(static_cast<int>(node.Kind())) + " [" + std::string(node.Name()) + "] [" +
         std::string(node.Prefix()) + "] [" + std::string(node.NamespaceURI()) + "] [" + std::string(node.Value()) + "]\n";
  for (int i = 0; i < node.Attributes().Count(); ++i) {
    const TDfxXmlAttribute& a = node.Attributes().Item(i);
    out.append(static_cast<size_t>(depth) * 2 + 1, ' ');
    out += "@[" + std::string(a.Name()) + "] [" + std::string(a.NamespaceURI()) + "] [" + std::string(a.Value()) + "]\n";
  }
  for (int i = 0; i < node.Children().Count(); ++i) Dump(node.Children().Item(i), out, depth + 1);
}

// The tree as text, or the error it raised.
std::string Load(const std::string& xml, bool through_tree) {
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
  Dump(*doc.Root(), out, 0);
  return out;
}

TEST(XmlTreeRoads, EventsAndTreeGiveTheSameNodes) {
  const std::string long_text(700, 'x');
  const std::string cases[] = {
      "<r>a<!--c-->b<?pi x?>c</r>",
      "<r><![CDATA[a]]><![CDATA[b]]>c<![CDATA[d]]]]><![CDATA[>e]]></r>",
      "<r>" + long_text + "&amp;" + long_text + "&#233;" + long_text + "</r>",
      "<r><![CDATA[" + long_text + long_text + "]]></r>",
      "<r a=\"x &amp; y &#38; z &#60; &lt; &#x41; &#233;\" b=\"t\tab\nnl&#9;&#10;\" c=\"&amp;lt; &amp;#38;\" d='q\"q'/>",
      "<p:r q:a=\"1\" xmlns:x=\"urn:x\" x:b=\"2\"><x:s/><p:t/></p:r>",
      "<r xmlns=\"urn:1\"><s xmlns=\"\"><t/></s><u xml:lang=\"pt\"/></r>",
      "<r>\r\n  <a> 1 </a>\r\n  <b/>\r\n</r>  \n",
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>S\xC3\xA3o</r>",
      std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"Jos\xE9\">Jos\xE9</r>"),
      "<!-- antes --><?pi?><r/><!-- depois -->",
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"E\">]><r a=\"&e;\">x&e;y</r>",
      "<r><a></b></r>",
      "<r>&undeclared;</r>",
      "",
      "<a/><b/>",
      ReadFixture("nfeproc_400.xml"),
      ReadFixture("nfeproc_400_pretty_crlf.xml"),
      ReadFixture("nfe_400_win1252.xml"),
      ReadFixture("nfe_400_ibscbs.xml"),
      ReadFixture("nfe_400_icms_groups.xml"),
      ReadFixture("procnfe_310.xml"),
      ReadFixture("nfe_200.xml"),
      ReadFixture("nfce_400.xml"),
  };
  for (const std::string& xml : cases) EXPECT_EQ(Load(xml, true), Load(xml, false)) << xml.substr(0, 200);
}

}  // namespace

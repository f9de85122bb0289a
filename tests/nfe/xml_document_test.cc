/*
 * Tests for TDfxXmlDocument: each test loads a text into a fresh document, then walks the tree
 * from Root() through the Children() and Attributes() lookups and checks names, namespaces, values
 * and Content(). The lookups are checked on both load roads, LoadFromXml and
 * LoadFromXmlThroughTree. Malformed input must raise EDfxXmlException and leave no root. Document
 * type declarations must not lead the parser to read files, fetch network addresses or expand
 * entities; the entity references stay in the tree as nodes of their own.
 */
#include "nfe/xml_document.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "nfe/dfx_exception.h"

namespace {

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::ThrowsMessage;

// The default namespace declared on the nfeProc root below; the root and the elements that inherit
// it must report it.
constexpr const char* kNFeNs = "http://www.portalfiscal.inf.br/nfe";

// Names that share their length and the letters the lookups hash first are still told apart, and
// a name that only looks like one present is absent; on both roads of the tree.
TEST(XmlDocument, LookupsTellApartNamesOfTheSameShape) {
  const std::string xml = "<r><aXbc>1</aXbc><aYbc>2</aYbc>texto<aYbc>3</aYbc><vBC>4</vBC><x:vBC>5</x:vBC></r>";
  // Each pass builds its own document, so the second road starts with no tree left from the first.
  for (const bool through_tree : {false, true}) {
    TDfxXmlDocument doc;
    if (through_tree)
      doc.LoadFromXmlThroughTree(xml);
    else
      doc.LoadFromXml(xml);
    const TDfxXMLNodeList& children = doc.Root()->Children();
    // The lookups below test the colliding case only while these two names share a hash; if the
    // hash changes so they differ, this assertion stops the test instead of letting it pass
    // without testing that case.
    ASSERT_EQ(XmlNameHash("aXbc"), XmlNameHash("aYbc"));
    ASSERT_NE(children.Find("aYbc"), nullptr);
    EXPECT_EQ(children.Find("aYbc")->Content(), "2");
    EXPECT_EQ(children.Find("aXbc")->Content(), "1");
    EXPECT_EQ(children.Find("aZbc"), nullptr);
    // The two "aYbc" elements have a text node between them; FindAll must still return both.
    EXPECT_EQ(children.FindAll("aYbc").size(), 2u);
    EXPECT_TRUE(children.FindAll("aZbc").empty());
    EXPECT_EQ(children.Find("vBC")->Content(), "4");
    EXPECT_EQ(children.Find("x:vBC")->Content(), "5");  // an undeclared prefix stays in the name
    EXPECT_EQ(children.Find("texto"), nullptr);         // text is no element
    EXPECT_EQ(children.Find(""), nullptr);
  }
}

TEST(XmlDocument, KeepsNamesNamespacesAttributesTextAndCData) {
  TDfxXmlDocument doc;
  doc.LoadFromXml(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">\n"
      "  <!-- a comment carries nothing -->\n"
      "  <NFe><infNFe Id=\" NFe3524 \" versao=\"4.00\">\n"
      "    <emit><xNome>Ferragens &amp; Cia &lt;Matriz&gt; S&#xE3;o Jos&#233;</xNome></emit>\n"
      "    <det nItem=\"1\"/><det nItem=\"2\"/>\n"
      "  </infNFe>\n"
      "  <infNFeSupl><qrCode><![CDATA[https://x.br/?p=1&q=<2>]]></qrCode></infNFeSupl></NFe>\n"
      "  <ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><ds:SignatureValue>c2ln</ds:SignatureValue></ds:Signature>\n"
      "</nfeProc>");
  const TDfxXmlNode* root = doc.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), "nfeProc");
  EXPECT_EQ(root->NamespaceURI(), kNFeNs);
  EXPECT_EQ(root->Prefix(), "");
  ASSERT_EQ(root->Attributes().Count(), 1);  // the namespace declaration is not an attribute
  EXPECT_EQ(root->Attributes().Item(0).Name(), "versao");

  const TDfxXmlNode* nfe = root->Children().Find("NFe");
  ASSERT_NE(nfe, nullptr);
  const TDfxXmlNode* inf = nfe->Children().Find("infNFe");
  ASSERT_NE(inf, nullptr);
  EXPECT_EQ(inf->NamespaceURI(), kNFeNs);  // inherited default namespace
  ASSERT_NE(inf->Attributes().Find("Id"), nullptr);
  EXPECT_EQ(inf->Attributes().Find("Id")->Value(), " NFe3524 ");  // untrimmed
  EXPECT_EQ(inf->Attributes().Find("id"), nullptr);                 // case-sensitive
  EXPECT_EQ(inf->Attributes().Find("versao")->Value(), "4.00");

  EXPECT_EQ(inf->Children().Find("emit")->Children().Find("xNome")->Content(),
            "Ferragens & Cia <Matriz> São José");
  // FindAll keeps document order, so dets[0] is the element with nItem 1.
  const std::vector<const TDfxXmlNode*> dets = inf->Children().FindAll("det");
  ASSERT_EQ(dets.size(), 2u);
  EXPECT_EQ(dets[0]->Attributes().Find("nItem")->Value(), "1");
  EXPECT_EQ(dets[1]->Attributes().Find("nItem")->Value(), "2");
  EXPECT_TRUE(inf->Children().FindAll("DET").empty());
  EXPECT_EQ(inf->Children().Find("Det"), nullptr);

  const TDfxXmlNode* qr = nfe->Children().Find("infNFeSupl")->Children().Find("qrCode");
  ASSERT_EQ(qr->Children().Count(), 1);
  // The CDATA section stays a child of its own kind, and Content returns its text with '&' and '<'
  // as written.
  EXPECT_EQ(qr->Children().Item(0).Kind(), TDfxXmlNodeKind::CData);
  EXPECT_EQ(qr->Content(), "https://x.br/?p=1&q=<2>");

  // A declared prefix is not part of the name; local-name lookup finds it either way.
  const TDfxXmlNode* signature = root->Children().Find("Signature");
  ASSERT_NE(signature, nullptr);
  EXPECT_EQ(signature->Prefix(), "ds");
  EXPECT_EQ(signature->NamespaceURI(), "http://www.w3.org/2000/09/xmldsig#");
  // Find and FindByLocalName must return the same node, since the declared prefix "ds" is not part
  // of the name.
  EXPECT_EQ(root->Children().FindByLocalName("Signature"), signature);
  EXPECT_EQ(signature->Children().FindByLocalName("SignatureValue")->Content(), "c2ln");

  // Content is the text of everything below, whitespace included; the readers trim it.
  EXPECT_EQ(nfe->Content().find("c2ln"), std::string::npos);  // a sibling's text is not below NFe
  EXPECT_NE(root->Content().find("São José"), std::string::npos);
  EXPECT_EQ(root->Content().find("comment"), std::string::npos);
}

TEST(XmlDocument, LocalNameCutsAtTheFirstColon) {
  // Nodes built directly, with no document, so LocalName is checked apart from parsing.
  TDfxXmlNode plain(TDfxXmlNodeKind::Element, "infProt");
  TDfxXmlNode prefixed(TDfxXmlNodeKind::Element, "a:b:c");
  EXPECT_EQ(plain.LocalName(), "infProt");
  // Only the first colon counts: "a:b:c" loses "a:" and keeps "b:c".
  EXPECT_EQ(prefixed.LocalName(), "b:c");

  // A prefix that was never declared stays in the name; local-name lookup still finds the element.
  TDfxXmlDocument doc;
  doc.LoadFromXml("<r><ns2:infProt><cStat>100</cStat></ns2:infProt></r>");
  const TDfxXmlNode* prot = doc.Root()->Children().FindByLocalName("infProt");
  ASSERT_NE(prot, nullptr);
  EXPECT_EQ(prot->Name(), "ns2:infProt");
  // The full name is "ns2:infProt", so a lookup by "infProt" alone finds nothing.
  EXPECT_EQ(doc.Root()->Children().Find("infProt"), nullptr);
  EXPECT_EQ(prot->Content(), "100");
}

// Recurses over every child, so each node of the tree is checked, text and CDATA nodes included.
void ExpectViewsMatchContent(const TDfxXmlNode& node) {
  std::string storage;
  // A new storage string for each node, compared while it is still in scope, since the view may
  // point into it.
  EXPECT_EQ(node.ContentView(storage), node.Content()) << node.Name();
  for (int i = 0; i < node.Children().Count(); ++i) ExpectViewsMatchContent(node.Children().Item(i));
}

// The copy-free view of the content is the content, whatever the element holds.
TEST(XmlDocument, ContentViewIsTheContent) {
  // The later cases hold content spread over several nodes: text split by a comment, text mixed
  // with CDATA, and nested elements.
  const char* cases[] = {
      "<r/>",
      "<r>one</r>",
      "<r><![CDATA[a<b]]></r>",
      "<r>a<!--x-->b</r>",
      "<r>a<![CDATA[b]]>c<e>d</e><e/></r>",
      "<r><e><f> deep </f></e></r>",
  };
  for (const char* text : cases) {
    TDfxXmlDocument doc;
    doc.LoadFromXml(text);
    ExpectViewsMatchContent(*doc.Root());
  }
}

TEST(XmlDocument, DeclaredEncodingIsReadIntoUtf8) {
  TDfxXmlDocument doc;
  // The text declares ISO-8859-1 and holds a single byte for the last letter; Content must give
  // the UTF-8 form in the expected string.
  doc.LoadFromXml(std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><x>Jos\xE9</x>"));
  EXPECT_EQ(doc.Root()->Content(), "José");
}

TEST(XmlDocument, MalformedTextRaisesWithTheParserMessageAndDropsTheOldTree) {
  // Empty and whitespace-only text, a declaration with no element, an unclosed and a mismatched
  // tag, a repeated attribute, an undeclared entity and two root elements.
  const char* cases[] = {"", "   ", "not xml", "<a>", "<a></b>", "<?xml version=\"1.0\"?>", "<a x='1' x='2'/>",
                         "<a>&undeclared;</a>", "<a/><b/>"};
  for (const char* text : cases) {
    TDfxXmlDocument doc;
    // A good tree loaded first, so the check after the throw shows that a failed load drops it
    // instead of keeping it.
    doc.LoadFromXml("<ok/>");
    // The message must be neither empty nor end in a newline.
    EXPECT_THAT([&] { doc.LoadFromXml(text); },
                ThrowsMessage<EDfxXmlException>(AllOf(Not(IsEmpty()), Not(EndsWith("\n")))))
        << text;
    EXPECT_EQ(doc.Root(), nullptr) << text;
  }
  TDfxXmlDocument doc;
  doc.LoadFromXml("<a/>");
  // Clear also drops the tree without a new load.
  doc.Clear();
  EXPECT_EQ(doc.Root(), nullptr);
}

TEST(XmlDocument, ExternalEntityInADoctypeIsNeitherReadNorExpanded) {
  // The process id in the folder name keeps concurrent runs of the test apart.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("nfe_xml_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path secret = dir / "secret.txt";
  std::ofstream(secret) << "SEGREDO";
  // An external DTD that defines an entity of its own; neither it nor the secret file may be read.
  std::ofstream(dir / "ext.dtd") << "<!ENTITY fromdtd \"DTD-LIDO\">";

  TDfxXmlDocument doc;
  doc.LoadFromXml("<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"file://" + (dir / "ext.dtd").string() +
                  "\" [<!ENTITY ext SYSTEM \"file://" + secret.string() + "\">]>\n<r><v>&ext;</v></r>");
  // Removed before the assertions, since a failing ASSERT returns from the test and would leave
  // the files behind.
  std::filesystem::remove_all(dir);

  const TDfxXmlNode* v = doc.Root()->Children().Find("v");
  ASSERT_NE(v, nullptr);
  // The unexpanded reference comes back as the text "&ext;".
  EXPECT_EQ(v->Content(), "&ext;");
  ASSERT_EQ(v->Children().Count(), 1);
  EXPECT_EQ(v->Children().Item(0).Kind(), TDfxXmlNodeKind::EntityReference);
  EXPECT_EQ(v->Children().Item(0).Name(), "ext");
  EXPECT_EQ(doc.Root()->Content().find("SEGREDO"), std::string::npos);
}

TEST(XmlDocument, NestedInternalEntitiesAreNotExpanded) {
  std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY l0 \"lol\">";
  // Nine levels, each referring ten times to the one before, so l9 would expand to 10^9 copies of
  // "lol".
  for (int i = 1; i <= 9; ++i) {
    xml += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) xml += "&l" + std::to_string(i - 1) + ";";
    xml += "\">";
  }
  xml += "]><r>&l9;</r>";
  // Expanded, &l9; would be "lol" a thousand million times: the document keeps the one reference.
  TDfxXmlDocument doc;
  // Either outcome passes; only EDfxXmlException is caught, so any other exception still fails the
  // test.
  try {
    doc.LoadFromXml(xml);
    EXPECT_EQ(doc.Root()->Content(), "&l9;");
    ASSERT_EQ(doc.Root()->Children().Count(), 1);
    EXPECT_EQ(doc.Root()->Children().Item(0).Kind(), TDfxXmlNodeKind::EntityReference);
    EXPECT_EQ(doc.Root()->Children().Item(0).Name(), "l9");
  } catch (const EDfxXmlException&) {
    // refusing the document is as good as keeping the reference
  }
}

// A listener on 127.0.0.1 stands for a remote server: the parser must never connect to it.
TEST(XmlDocument, NetworkReferencesAreNeverFetched) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // addr carries port 0 from its zero start, so the system picks a free port, which getsockname
  // reads back.
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const std::string base = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));

  TDfxXmlDocument doc;
  // Three ways to reach the server: the external DTD subset, a SYSTEM entity and an XInclude href.
  doc.LoadFromXml("<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"" + base + "/nfe.dtd\" [<!ENTITY net SYSTEM \"" +
                  base + "/x\">]>\n<r xmlns:xi=\"http://www.w3.org/2001/XInclude\">&net;<xi:include href=\"" +
                  base + "/y\"/></r>");
  EXPECT_EQ(doc.Root()->Content(), "&net;");

  pollfd pfd{listener, POLLIN, 0};
  // A connection attempt would make the listener readable; poll returning 0 after 300 ms means
  // none arrived, while a connection already waiting in the backlog would still show.
  EXPECT_EQ(poll(&pfd, 1, 300), 0) << "the parser connected to " << base;
  close(listener);
}

}  // namespace

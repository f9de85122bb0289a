// The document set: preparing a text (byte-order mark, encoding, declaration), splitting it into
// documents, keeping each document's text and reading it, and the set's own contract.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/text.h"
#include "model_dump.h"
#include "nfe/reader/dfx_nfe.h"
#include "test_support.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

const std::string kDeclaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::string WithoutDeclaration(const std::string& text) {
  const size_t end = text.find("?>");
  return text.substr(end + 2);
}

std::string DumpAll(TNotasFiscais& notas) {
  std::string out;
  for (int i = 0; i < notas.Count(); ++i) out += "#" + std::to_string(i) + "\n" + DumpNFe(notas.Items(i).NFe());
  return out;
}

std::string Load(const std::string& text) {
  TDfxNFe componente;
  componente.Notas().CarregarDeTexto(text);
  return DumpAll(componente.Notas());
}

TEST(DocumentSetTest, ByteOrderMarkAndDeclarationChangeNothing) {
  const std::string text = ReadFixture("nfeproc_400.xml");
  EXPECT_EQ(Load(WithoutDeclaration(text)), Load("\xEF\xBB\xBF" + text));
  EXPECT_NE("", Load(text));
}

// Valid UTF-8 is UTF-8 whatever its declaration says; anything else is Windows-1252. Each document
// is decoded exactly once.
TEST(DocumentSetTest, EncodingIsDecidedByTheBytes) {
  const std::string utf8 = ReadFixture("nfe_400_bare.xml");
  const std::string expected = "Resistor 10 Ω ≈ ±1% → lote “Ünïcødé” 中文";
  const std::string variants[] = {
      utf8,                                                            // declared UTF-8
      WithoutDeclaration(utf8),                                        // no declaration
      ReplaceOnce(utf8, "encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""),  // declaration is wrong
  };
  for (const std::string& text : variants) {
    TDfxNFe componente;
    ASSERT_TRUE(componente.Notas().CarregarDeTexto(text));
    NotaFiscal& nota = componente.Notas().Items(0);
    EXPECT_EQ(expected, nota.NFe().Det.GetItem(0).Prod.xProd);
    EXPECT_EQ("José da Silva — Produtor Rural", nota.NFe().Emit.xNome);
    EXPECT_TRUE(nota.TextoXML().starts_with(kDeclaracao));
    EXPECT_TRUE(utf8::IsValid(nota.TextoXML()));
  }

  TDfxNFe componente;
  const std::string win1252 = ReadFixture("nfe_400_win1252.xml");
  ASSERT_FALSE(utf8::IsValid(win1252));
  ASSERT_TRUE(componente.Notas().CarregarDeTexto(win1252));
  NotaFiscal& nota = componente.Notas().Items(0);
  EXPECT_EQ("Resistor ±1% “Ünïcødé” – ação €", nota.NFe().Det.GetItem(0).Prod.xProd);
  EXPECT_TRUE(nota.TextoXML().starts_with(kDeclaracao));
  EXPECT_NE(std::string::npos, nota.TextoXML().find("ação €"));
}

// One byte that is no UTF-8, wherever it stands, makes the whole text Windows-1252.
TEST(DocumentSetTest, OneStrayByteAnywhereMakesTheTextWindows1252) {
  const std::string utf8 = ReadFixture("nfe_400_bare.xml");
  const struct {
    const char* from;
    const char* to;
  } cases[] = {
      {"Silva", "Silv\xE9"},               // a Windows-1252 letter amid the text
      {"\xCE\xA9", "\xCE"},                // a sequence cut short before ASCII
      {"</NFe>\n", "</NFe>\n\xE9"},        // the very last byte, after the document
      {"\xCE\xA9", "\xED\xA0\x80"},        // an encoded surrogate
  };
  for (const auto& c : cases) {
    TDfxNFe componente;
    ASSERT_TRUE(componente.Notas().CarregarDeTexto(ReplaceOnce(utf8, c.from, c.to)));
    const std::string xNome = componente.Notas().Items(0).NFe().Emit.xNome;
    EXPECT_TRUE(xNome.starts_with("Jos\xC3\x83\xC2\xA9 da ")) << xNome;  // "é" read as two letters
  }
}

TEST(DocumentSetTest, StoredTextOfASingleEntry) {
  TDfxNFe componente;
  NotaFiscal& nota = componente.Notas().Add();
  const std::string declared = ReadFixture("nfce_400.xml");
  nota.GuardarTextoXML(declared);
  EXPECT_EQ(declared, nota.TextoXML());  // declared UTF-8: kept as it is
  EXPECT_EQ(declared, nota.TextoXMLAssinado());
  nota.GuardarTextoXML(WithoutDeclaration(ReadFixture("nfe_400_bare.xml")));
  EXPECT_EQ(kDeclaracao + WithoutDeclaration(ReadFixture("nfe_400_bare.xml")), nota.TextoXML());
  EXPECT_EQ("", nota.TextoXMLAssinado());  // not signed
}

// A text is kept as signed when it holds a signature element's start, in any letter case and at
// any position; an escaped or cut one does not count.
TEST(DocumentSetTest, SignedTextIsKeptWhereverItsSignatureStands) {
  const struct {
    const char* text;
    bool signed_text;
  } cases[] = {
      {"<NFe><infNFe/><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/></NFe>", true},
      {"<NFe><SIGNATURE/></NFe>", true},
      {"<NFe><sIgNaTuReValue/></NFe>", true},
      {"<NFe><ds:Signature/></NFe>", false},
      {"<NFe>&lt;signature</NFe>", false},
      {"<NFe></NFe><signatur", false},
      {"<signature", true},
      {"<NFe><Signature/><sign/><SIGNATUR/></NFe><signatur", true},  // near misses after it
  };
  const TConfiguracoesNFe configuracoes;
  for (const auto& c : cases) {
    // Every offset within a block of eight bytes, counted from either end, and the text's very end.
    for (int pad = 0; pad < 9; ++pad)
      for (int tail = 0; tail < 9; ++tail) {
        NotaFiscal nota(configuracoes);
        const std::string text = kDeclaracao + std::string(static_cast<size_t>(pad), ' ') + c.text +
                                 std::string(static_cast<size_t>(tail), '\n');
        nota.GuardarTextoXML(text);
        EXPECT_EQ(c.signed_text ? text : "", nota.TextoXMLAssinado()) << c.text << " after " << pad << ", before " << tail;
      }
  }
}

struct SplitCase {
  const char* name;
  std::vector<const char*> parts;  // fixture names, or literal text when it starts with '!'
  std::vector<int> nNF;            // the documents read, in order
  std::vector<bool> protocol;      // whether each one carries its protocol
};
// GoogleTest prints a parameter in the test's listing; without this it prints the struct's bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

std::string Compose(const std::vector<const char*>& parts) {
  std::string text;
  for (const char* p : parts) text += p[0] == '!' ? std::string(p + 1) : ReadFixture(p);
  return text;
}

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, EveryDocumentInTextOrder) {
  const SplitCase& c = GetParam();
  TDfxNFe componente;
  ASSERT_TRUE(componente.Notas().CarregarDeTexto(Compose(c.parts)));
  ASSERT_EQ(static_cast<int>(c.nNF.size()), componente.Notas().Count());
  for (size_t i = 0; i < c.nNF.size(); ++i) {
    TNFe& nfe = componente.Notas().Items(static_cast<int>(i)).NFe();
    EXPECT_EQ(c.nNF[i], nfe.Ide.nNF) << "document " << i;
    EXPECT_EQ(c.protocol[i], !nfe.procNFe.nProt.empty()) << "document " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SplitTest,
    ::testing::Values(
        SplitCase{"single_nfeProc", {"nfeproc_400.xml"}, {12345}, {true}},
        SplitCase{"single_procNFe", {"procnfe_310.xml"}, {99}, {true}},
        SplitCase{"two_bare_with_text_between",
                  {"nfe_400_bare.xml", "!\r\n-- separador --\r\n", "nfe_400_icms_groups.xml"},
                  {456, 8888},
                  {false, false}},
        SplitCase{"bare_then_nfeProc", {"nfe_400_bare.xml", "nfeproc_400.xml"}, {456, 12345}, {false, true}},
        SplitCase{"nfeProc_then_bare", {"nfeproc_400.xml", "nfe_400_bare.xml"}, {12345, 456}, {true, false}},
        SplitCase{"procNFe_nfeProc_bare",
                  {"procnfe_310.xml", "nfce_400.xml", "nfe_400_icms_groups.xml"},
                  {99, 123, 8888},
                  {true, true, false}},
        SplitCase{"prefixed_nfeProc", {"nfeproc_400_prefixed.xml"}, {12345}, {true}},
        SplitCase{"bare_then_prefixed_nfeProc_then_bare",
                  {"nfe_400_bare.xml", "nfeproc_400_prefixed.xml", "nfe_400_icms_groups.xml"},
                  {456, 12345, 8888},
                  {false, true, false}},
        SplitCase{"inside_a_batch_element",
                  {"!<enviNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>1</idLote>",
                   "nfe_400_bare.xml", "nfe_400_icms_groups.xml", "!</enviNFe>"},
                  {456, 8888},
                  {false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// An element named like a document but in another namespace is not an NF-e.
TEST(DocumentSetTest, ElementsOfAnotherNamespaceAreNoDocument) {
  const std::string outro = "<x:NFe xmlns:x=\"urn:outro\"><x:infNFe/></x:NFe>";
  const std::string padrao = "<NFe xmlns=\"urn:outro\"><infNFe/></NFe>";
  TDfxNFe componente;
  EXPECT_FALSE(componente.Notas().CarregarDeTexto(outro));
  EXPECT_FALSE(componente.Notas().CarregarDeTexto(padrao));
  ASSERT_TRUE(componente.Notas().CarregarDeTexto(outro + ReadFixture("nfeproc_400_prefixed.xml")));
  ASSERT_EQ(1, componente.Notas().Count());
  EXPECT_EQ(12345, componente.Notas().Items(0).NFe().Ide.nNF);

  // Named like a document from its first byte to its last, yet only the NF-e inside it is one.
  const std::string embrulho =
      "<NFe xmlns=\"urn:outro\">" + WithoutDeclaration(ReadFixture("nfe_400_bare.xml")) + "</NFe>";
  TDfxNFe outro_componente;
  ASSERT_TRUE(outro_componente.Notas().CarregarDeTexto(embrulho));
  ASSERT_EQ(1, outro_componente.Notas().Count());
  EXPECT_EQ(456, outro_componente.Notas().Items(0).NFe().Ide.nNF);
}

// A text that is one document and nothing else is read without the splitter's walk; whatever
// surrounds the document sends the text through the splitter. Both roads keep the same text and
// read the same model.
TEST(DocumentSetTest, ALoneDocumentReadsAsTheSplitterReadsIt) {
  const struct {
    const char* name;
    const char* before;
    const char* after;
  } cases[] = {
      {"blanks_around", " \r\n\t", "\r\n "},
      {"comment_before", "<!-- exportado pelo ERP -->", ""},
      {"comment_after", "", "<!-- fim -->"},
      {"instruction_before", "<?xml-stylesheet href=\"nfe.xsl\"?>\n", ""},
  };
  for (const char* fixture : {"nfeproc_400.xml", "nfeproc_400_prefixed.xml", "nfe_400_bare.xml"}) {
    const std::string documento = WithoutDeclaration(ReadFixture(fixture));
    TDfxNFe esperado;
    ASSERT_TRUE(esperado.Notas().CarregarDeTexto(documento)) << fixture;
    for (const auto& c : cases) {
      TDfxNFe componente;
      ASSERT_TRUE(componente.Notas().CarregarDeTexto(c.before + documento + c.after)) << fixture << " " << c.name;
      EXPECT_EQ(DumpAll(esperado.Notas()), DumpAll(componente.Notas())) << fixture << " " << c.name;
      EXPECT_EQ(esperado.Notas().Items(0).TextoXML(), componente.Notas().Items(0).TextoXML()) << fixture << " " << c.name;
    }
  }
}

struct BrokenCase {
  const char* name;
  std::string text;
  int entries;  // entries in the set after the failure
};

std::string CutAfter(const std::string& text, const std::string& marker) {
  const size_t at = text.find(marker);
  if (at == std::string::npos) throw std::runtime_error("marker not found: " + marker);
  return text.substr(0, at + marker.size());
}

// A text that is not well-formed raises the parser's error with the line and column, and nothing of
// it is read silently; complete documents before the broken part keep their entries.
TEST(DocumentSetTest, BrokenTextRaisesTheParserError) {
  const std::string proc = ReadFixture("nfeproc_400.xml");
  const std::string bare = ReadFixture("nfe_400_bare.xml");
  const BrokenCase cases[] = {
      {"cut_inside_the_NFe", CutAfter(proc, "<det nItem=\"7\">"), 1},
      {"cut_after_the_NFe", CutAfter(proc, "</NFe>"), 1},
      {"cut_inside_the_protocol", CutAfter(proc, "<cStat>10"), 1},
      {"cut_inside_the_closing_tag", proc.substr(0, proc.size() - 3), 1},
      {"cut_prefixed", CutAfter(ReadFixture("nfeproc_400_prefixed.xml"), "</nfe:NFe>"), 1},
      {"cut_bare", CutAfter(bare, "<emit>"), 1},
      {"second_document_cut", bare + CutAfter(proc, "</NFe>"), 2},
      {"wrapper_never_closed", "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + bare, 1},
      {"mismatched_end_tag", ReplaceOnce(bare, "</emit>", "</emitente>"), 1},
      {"tag_cut_before_the_next", ReplaceOnce(bare, "<natOp>", "<natOp"), 1},
      {"broken_markup_after_a_document", bare + "<!-- comentário sem fim", 1},
      {"other_element_never_closed", "<resNFe><chNFe>1</chNFe>", 0},
      {"stray_end_tag", "</NFe>" + bare, 0},
  };
  for (const BrokenCase& c : cases) {
    TDfxNFe componente;
    EXPECT_THAT([&] { componente.Notas().CarregarDeTexto(c.text); },
                ThrowsMessage<EDfxXmlException>(AllOf(HasSubstr("(linha "), HasSubstr(", coluna "))))
        << c.name;
    EXPECT_EQ(c.entries, componente.Notas().Count()) << c.name;
  }
}

// Wherever a stored text is cut, the loss is reported: no cut loads as a document.
TEST(DocumentSetTest, EveryCutOfADocumentRaises) {
  const std::string proc = ReadFixture("nfeproc_400_pretty_crlf.xml");
  const size_t declaration_end = proc.find("?>") + 2;
  const size_t content_end = proc.find_last_not_of("\r\n") + 1;
  for (size_t size = 1; size < content_end; ++size) {
    TDfxNFe componente;
    if (size >= declaration_end && size <= proc.find('<', declaration_end)) continue;  // nothing but the declaration
    const std::string cut = proc.substr(0, size);
    EXPECT_THROW(componente.Notas().CarregarDeTexto(cut), EDfxXmlException) << "cut at " << size;
  }
}

TEST(DocumentSetTest, TextWithoutNFeAppendsNothing) {
  TDfxNFe componente;
  TNotasFiscais& notas = componente.Notas();
  EXPECT_FALSE(notas.CarregarDeTexto(""));
  EXPECT_FALSE(notas.CarregarDeTexto("<?xml version=\"1.0\"?><resNFe><chNFe>1</chNFe></resNFe>"));
  EXPECT_EQ(0, notas.Count());
  notas.Add();
  EXPECT_TRUE(notas.CarregarDeTexto("nada aqui"));
  EXPECT_EQ(1, notas.Count());
}

TEST(DocumentSetTest, FailureKeepsTheEntriesAppendedSoFar) {
  const std::string text = ReadFixture("nfe_400_bare.xml") +
                           ReplaceOnce(ReadFixture("nfeproc_400.xml"), "<tpNF>1</tpNF>", "<tpNF>X</tpNF>") +
                           ReadFixture("nfce_400.xml");
  TDfxNFe componente;
  EXPECT_THAT([&] { componente.Notas().CarregarDeTexto(text); },
              ThrowsMessage<EDfxException>("Valor string inválido para TTipoNFe: X"));
  ASSERT_EQ(2, componente.Notas().Count());
  EXPECT_EQ(456, componente.Notas().Items(0).NFe().Ide.nNF);
  EXPECT_EQ(12345, componente.Notas().Items(1).NFe().Ide.nNF);  // read up to the failure
  EXPECT_EQ(0, componente.Notas().Items(1).NFe().Det.Count());
}

TEST(DocumentSetTest, NewEntryDefaults) {
  TDfxNFe componente;
  NotaFiscal& nota = componente.Notas().Add();
  TNFe& nfe = nota.NFe();
  EXPECT_EQ("1", TTipoNFeToStr(nfe.Ide.tpNF));
  EXPECT_EQ("0", TdfxIndicadorPagamentoToStr(nfe.Ide.indPag));
  EXPECT_EQ("DfxNFe", nfe.Ide.verProc);
  EXPECT_EQ("SEM NUMERO", nfe.Emit.enderEmit.nro);
  EXPECT_EQ(1058, nfe.Emit.enderEmit.cPais);
  EXPECT_EQ("BRASIL", nfe.Dest.enderDest.xPais);
  EXPECT_EQ(55, nfe.Ide.mod);
  EXPECT_EQ(4.0, nfe.infNFe.versao);
  EXPECT_EQ(taHomologacao, nfe.Ide.tpAmb);
  EXPECT_EQ(teNormal, nfe.Ide.tpEmis);
  EXPECT_EQ("3", CRTToStr(nfe.Emit.CRT));
}

TEST(DocumentSetTest, IndexOutsideTheSetAndClear) {
  TDfxNFe componente;
  TNotasFiscais& notas = componente.Notas();
  ASSERT_TRUE(notas.CarregarDeTexto(ReadFixture("nfeproc_400.xml")));
  EXPECT_THAT([&] { notas.Items(1); }, ThrowsMessage<EListError>("List index out of bounds (1)"));
  EXPECT_THROW(notas.Items(-1), EListError);
  notas.Clear();
  EXPECT_EQ(0, notas.Count());
  EXPECT_THROW(notas.Items(0), EListError);
}

TEST(DocumentSetTest, RegenerationIsRefused) {
  TDfxNFe componente;
  EXPECT_THROW(componente.Notas().CarregarDeTexto(ReadFixture("nfeproc_400.xml"), true), EDfxNFeException);
  EXPECT_EQ(0, componente.Notas().Count());
}

// A document from outside must not make the parser read files or expand entities. The entry reads
// the text whole (splitting would drop a DOCTYPE in front of the NFe).
TEST(DocumentSetTest, ExternalEntitiesAreNotLoaded) {
  const std::string text =
      ReplaceOnce(ReplaceOnce(ReadFixture("nfe_400_bare.xml"), "<NFe xmlns",
                              "<!DOCTYPE NFe [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]><NFe xmlns"),
                  "<xNome>Ind&amp;amp;Com Tessaran Ltda</xNome>", "<xNome>&xxe;</xNome>");
  TDfxNFe componente;
  NotaFiscal& nota = componente.Notas().Add();
  try {
    nota.InterpretarXML(text);
  } catch (const EDfxXmlException&) {
    return;  // refusing the document is as safe as not expanding
  }
  EXPECT_EQ(456, nota.NFe().Ide.nNF);
  EXPECT_EQ(std::string::npos, nota.NFe().Dest.xNome.find("root:"));
}

}  // namespace

// The reader's own rules, beyond what the golden dumps show: preconditions, the failure of a
// malformed document or of a code outside its table, and the rules the SPED generation relies on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "nfe/dfe_conversao.h"
#include "nfe/nfe_conversao.h"
#include "nfe/node_content.h"
#include "nfe/reader/nfe_xml_reader.h"
#include "nfe/reader/xml_char_refs.h"
#include "nfe/xml_document.h"
#include "test_support.h"
#include "support/exception_matchers.h"

namespace {

using ::tessaran::testing::ExceptionIs;
using ::testing::_;
using ::testing::Matcher;
using ::testing::Throws;
using ::testing::ThrowsMessage;

// Reads `xml` into `nfe` through a reader of its own.
void Read(const std::string& xml, TNFe& nfe) {
  // The destination is passed as a pointer and the text through Texto; ReadDocument returns true
  // on a read that finishes. Failures throw, so this helper only suits texts expected to read.
  TNFeXmlReader reader(&nfe);
  reader.Texto = xml;
  EXPECT_TRUE(reader.ReadDocument());
}

// A function-local static reads the fixture once, on first use, and shares it with Mutate and with
// every test below.
const std::string& Proc400() {
  static const std::string text = ReadFixture("nfeproc_400.xml");
  return text;
}

// Both preconditions are checked separately: a null destination with a valid text, then a valid
// destination with no text. Each message is matched in full.
TEST(NFeXmlReaderTest, RefusesMissingDestinationAndEmptyText) {
  TNFeXmlReader sem_destino(nullptr);
  sem_destino.Texto = Proc400();
  EXPECT_THAT([&] { sem_destino.ReadDocument(); },
              ThrowsMessage<Exception>("Destino não informado, informe a classe [TNFe] de destino."));
  TNFe nfe;
  TNFeXmlReader sem_texto(&nfe);
  EXPECT_THAT([&] { sem_texto.ReadDocument(); }, ThrowsMessage<Exception>("Arquivo xml da Nfe não carregado."));
}

// The text is built by a function, so the fixture is read when the test runs rather than while the
// global kFailures array is initialized.
struct FailureCase {
  const char* name;
  std::function<std::string()> text;
  const char* class_name;
  const char* message;  // nullptr: the parser's own message, not checked
};
// GoogleTest prints a parameter in the test's listing; without this it prints the struct's bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Each failure case changes just one piece of the 4.00 nfeProc, so the document's other rules
// still hold and the error comes from that piece.
std::string Mutate(const std::string& from, const std::string& to) { return ReplaceOnce(Proc400(), from, to); }

// An ISSQN group for layout 4.00 without indIncentivo; it takes the place of an item's PIS group
// to show that the field is required there.
const std::string kIssqn400 =
    "<ISSQN><vBC>10.00</vBC><vAliq>5.00</vAliq><vISSQN>0.50</vISSQN><cMunFG>3550308</cMunFG>"
    "<cListServ>14.01</cListServ><indISS>1</indISS></ISSQN>";

// A removed element reads as empty text, and the empty text then fails its table lookup. That is
// why the missing-tag cases expect a message that ends in ": " with nothing after it.
const FailureCase kFailures[] = {
    {"truncated", [] { return Proc400().substr(0, Proc400().size() - 40); }, "EDfxXmlException", nullptr},
    {"not_xml", [] { return std::string("isto não é um documento"); }, "EDfxXmlException", nullptr},
    {"no_infNFe", [] { return std::string("<NFe><outro/></NFe>"); }, "Exception", "Arquivo xml incorreto."},
    {"other_root_no_infNFe", [] { return std::string("<CTe><infCte/></CTe>"); }, "Exception",
     "Arquivo xml incorreto."},
    {"no_Id", [] { return Mutate(" Id=\"NFe35251112345678000195550010000123451123456780\"", ""); },
     "Exception", "Não encontrei o atributo: Id"},
    {"no_versao", [] { return Mutate("<infNFe Id=\"NFe35251112345678000195550010000123451123456780\" versao=\"4.00\"",
                                     "<infNFe Id=\"NFe35251112345678000195550010000123451123456780\""); },
     "Exception", "Não encontrei o atributo: versao"},
    {"versao_not_number", [] { return Mutate("\" versao=\"4.00\"><ide>", "\" versao=\"quatro\"><ide>"); },
     "EConvertError", nullptr},
    {"tpNF_outside_table", [] { return Mutate("<tpNF>1</tpNF>", "<tpNF>7</tpNF>"); }, "EDfxException",
     "Valor string inválido para TTipoNFe: 7"},
    {"tpNF_missing", [] { return Mutate("<tpNF>1</tpNF>", ""); }, "EDfxException",
     "Valor string inválido para TTipoNFe: "},
    {"protocol_tpAmb_missing", [] { return Mutate("<infProt Id=\"ID135250000123456\"><tpAmb>1</tpAmb>",
                                                  "<infProt Id=\"ID135250000123456\">"); },
     "EDfxException", "Valor string inválido para TDfxTipoAmbiente: "},
    {"indIEDest_outside_table", [] { return Mutate("<indIEDest>1</indIEDest>", "<indIEDest>0</indIEDest>"); },
     "EDfxException", "Valor string inválido para TindIEDest: 0"},
    {"indPag_outside_table", [] { return Mutate("<indPag>1</indPag>", "<indPag>3</indPag>"); },
     "EDfxException", "Valor string inválido para TdfxIndicadorPagamento: 3"},
    {"icms_cst_outside_table", [] { return Mutate("<CST>00</CST>", "<CST>99</CST>"); }, "EDfxException",
     "Valor string inválido para TCSTIcms: 99"},
    {"icms_orig_outside_table", [] { return Mutate("<orig>0</orig>", "<orig>X</orig>"); }, "EDfxException",
     "Valor string inválido para TOrigemMercadoria: X"},
    {"pis_cst_missing", [] { return Mutate("<PISNT><CST>07</CST></PISNT>", "<PISNT></PISNT>"); },
     "EDfxException", "Valor string inválido para TCSTPIS: "},
    {"cofins_cst_short_code", [] { return Mutate("<COFINSNT><CST>07</CST>", "<COFINSNT><CST>7</CST>"); },
     "EDfxException", "Valor string inválido para TCSTCofins: 7"},
    {"issqn_400_without_indIncentivo",
     [] { return Mutate("<PIS><PISNT><CST>07</CST></PISNT></PIS>", kIssqn400); }, "EDfxException",
     "Valor string inválido para TindIncentivo: "},
    {"tpNFDebito_without_leading_zero", [] { return Mutate("<indIntermed>", "<tpNFDebito>1</tpNFDebito><indIntermed>"); },
     "EDfxException", "Valor string inválido para TtpNFDebito: 1"},
    {"tpIntegra_outside_table", [] { return Mutate("<tpIntegra>2</tpIntegra>", "<tpIntegra>3</tpIntegra>"); },
     "EDfxException", "Valor string inválido para TtpIntegra: 3"},
    {"alczfm_without_type",
     [] { return ReplaceOnce(ReadFixture("nfe_400_ibscbs.xml"), "<tpALCZFMCBS>2</tpALCZFMCBS>", ""); },
     "EDfxException", "Valor string inválido para TtpALCZFMCBS: "},
    {"competApur_not_a_month",
     [] { return ReplaceOnce(ReadFixture("nfe_400_ibscbs.xml"), "<competApur>2025-12</competApur>",
                             "<competApur>2025-13</competApur>"); },
     "EConvertError", nullptr},
    {"competApur_missing",
     [] { return ReplaceOnce(ReadFixture("nfe_400_ibscbs.xml"), "<competApur>2025-12</competApur>", ""); },
     "EConvertError", nullptr},
    {"tpGuia_outside_table",
     [] { return ReplaceOnce(ReadFixture("nfe_400_ibscbs.xml"), "<tpGuia>2</tpGuia>", "<tpGuia>9</tpGuia>"); },
     "EDfxException", "Valor string inválido para TtpGuia: 9"},
    {"forDia_without_day",
     [] { return ReplaceOnce(ReadFixture("nfe_400_icms_groups.xml"), "<forDia dia=\"2\">", "<forDia>"); },
     "EConvertError", nullptr},
    {"amount_beyond_money_range",
     [] { return Mutate("<vNF>1029.06</vNF>", "<vNF>11111111111111111111111111111111111111111</vNF>"); },
     "EConvertError", "'11111111111111111111111111111111111111111' não é um valor monetário válido"},
    {"cRegTrib_outside_table",
     [] { return ReplaceOnce(ReadFixture("nfe_400_ibscbs.xml"), "<dCompet>2026-01-20</dCompet>",
                             "<dCompet>2026-01-20</dCompet><cRegTrib>9</cRegTrib>"); },
     "EDfxException", "Valor string inválido para TRegTribISSQN: 9"},
};

// The parameter is the whole FailureCase; its name becomes the test's name through the lambda
// given to INSTANTIATE_TEST_SUITE_P.
class ReaderFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ReaderFailureTest, RaisesTheExpectedError) {
  const FailureCase& c = GetParam();
  TNFe nfe;
  TNFeXmlReader reader(&nfe);
  reader.Texto = c.text();
  // With no message given, the wildcard accepts any text, so only the exception's class is
  // checked, through ExceptionIs.
  const Matcher<const std::string&> message = c.message ? Matcher<const std::string&>(c.message) : _;
  EXPECT_THAT([&] { reader.ReadDocument(); }, Throws<Exception>(ExceptionIs(c.class_name, message)));
}

INSTANTIATE_TEST_SUITE_P(Malformed, ReaderFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The bad CST is in the first item. The header number and the protocol's nProt are already set, so
// both are read before the items. One item is counted, so the failing item was added before it
// threw. vNF stays zero because the totals, which follow the items, are never reached.
TEST(NFeXmlReaderTest, FieldsReadBeforeAFailureKeepTheirValues) {
  TNFe nfe;
  TNFeXmlReader reader(&nfe);
  reader.Texto = ReplaceOnce(Proc400(), "<CST>00</CST>", "<CST>99</CST>");
  EXPECT_THROW(reader.ReadDocument(), EDfxException);
  EXPECT_EQ(12345, nfe.Ide.nNF);
  EXPECT_EQ("135250000123456", nfe.procNFe.nProt);
  EXPECT_EQ(1, nfe.Det.Count());
  EXPECT_TRUE(nfe.Total.ICMSTot.vNF.IsZero());
}

// A wrapper with a protocol but no NFe still reads: the protocol fields are filled, while the
// version stays 0.0 and no item is added.
TEST(NFeXmlReaderTest, WrapperWithoutNFeReadsOnlyTheProtocol) {
  TNFe nfe;
  Read("<nfeProc versao=\"4.00\"><protNFe><infProt><tpAmb>2</tpAmb><nProt>999</nProt><cStat>100</cStat>"
       "</infProt></protNFe></nfeProc>",
       nfe);
  EXPECT_EQ("999", nfe.procNFe.nProt);
  EXPECT_EQ(taHomologacao, nfe.procNFe.tpAmb);
  EXPECT_EQ(0.0, nfe.infNFe.versao);
  EXPECT_EQ(0, nfe.Det.Count());
}

TEST(NFeXmlReaderTest, BareNFeLeavesTheProtocolEmpty) {
  TNFe nfe;
  Read(ReadFixture("nfe_400_bare.xml"), nfe);
  EXPECT_TRUE(nfe.procNFe.nProt.empty());
  EXPECT_EQ(0, nfe.procNFe.cStat);
  EXPECT_EQ(-2, nfe.Ide.cNF);  // all zeros
}

// The NFC-e fixture has no dest group, yet indIEDest comes out as "9" and the address keeps its
// country defaults, 1058 and "BRASIL", with no CNPJ or CPF.
TEST(NFeXmlReaderTest, DocumentWithoutDestIsANonContributorAndKeepsAddressDefaults) {
  TNFe nfe;
  Read(ReadFixture("nfce_400.xml"), nfe);
  EXPECT_EQ("9", TindIEDestToStr(nfe.Dest.indIEDest));
  EXPECT_EQ(1058, nfe.Dest.enderDest.cPais);
  EXPECT_EQ("BRASIL", nfe.Dest.enderDest.xPais);
  EXPECT_TRUE(nfe.Dest.CNPJCPF.empty());
}

// What the SPED generation reads from each item: relief value and whether it is deducted.
struct DeducaoCase {
  // The element text put in place of the fixture's indDeduzDeson; an empty tag removes the
  // element.
  const char* tag;
  // The indicator's text after reading; "" is the indicator's empty value.
  const char* expected_code;
};
void PrintTo(const DeducaoCase& c, std::ostream* os) { *os << c.tag << " -> " << c.expected_code; }

class DeduzDesonTest : public ::testing::TestWithParam<DeducaoCase> {};

// Item 1 carries the relief. A missing element, or a code outside 0 and 1 such as "2", reads as
// the empty indicator without raising, and " 1 " is trimmed to "1".
TEST_P(DeduzDesonTest, ReadsAsTextWithoutRaising) {
  const std::string tag = GetParam().tag;
  TNFe nfe;
  Read(ReplaceOnce(Proc400(), "<indDeduzDeson>1</indDeduzDeson>", tag), nfe);
  const TICMS& icms = nfe.Det.GetItem(1).Imposto.ICMS;
  EXPECT_EQ(GetParam().expected_code, TIndicadorExToStr(icms.indDeduzDeson));
  // 12.345 is held as raw 123450.
  EXPECT_EQ(123450, icms.vICMSDeson.Raw());  // 12.345: four decimals kept
}

INSTANTIATE_TEST_SUITE_P(Codes, DeduzDesonTest,
                         ::testing::Values(DeducaoCase{"", ""}, DeducaoCase{"<indDeduzDeson>1</indDeduzDeson>", "1"},
                                           DeducaoCase{"<indDeduzDeson>0</indDeduzDeson>", "0"},
                                           DeducaoCase{"<indDeduzDeson>2</indDeduzDeson>", ""},
                                           DeducaoCase{"<indDeduzDeson> 1 </indDeduzDeson>", "1"}));

// IPI without IPITrib or IPINT is untaxed: CST 03 on an entry, 53 on an exit.
TEST(NFeXmlReaderTest, IpiWithoutTaxGroupTakesTheUntaxedCstOfTheDirection) {
  // The direction applies only to item 2, which has neither group. Items 0 and 1 carry IPITrib and
  // IPINT, whose CSTs ("50" and "53") do not change when tpNF does.
  const struct {
    const char* tpNF;
    const char* cst;
  } cases[] = {{"0", "03"}, {"1", "53"}};
  for (const auto& c : cases) {
    TNFe nfe;
    Read(ReplaceOnce(Proc400(), "<tpNF>1</tpNF>", std::string("<tpNF>") + c.tpNF + "</tpNF>"), nfe);
    EXPECT_EQ(c.cst, TCSTIpiToStr(nfe.Det.GetItem(2).Imposto.IPI.CST)) << "tpNF " << c.tpNF;
    EXPECT_EQ("50", TCSTIpiToStr(nfe.Det.GetItem(0).Imposto.IPI.CST)) << "IPITrib wins";
    EXPECT_EQ("53", TCSTIpiToStr(nfe.Det.GetItem(1).Imposto.IPI.CST)) << "IPINT wins";
  }
}

// Items 13 to 16 of the fixture hold the sharing and repass variants; the CST is checked by
// ordinal against the enum value that StrToTCSTIcmsRaise gives for each variant's text.
TEST(NFeXmlReaderTest, IcmsVariantsSharingAndRepassGetTheirOwnCst) {
  TNFe nfe;
  Read(ReadFixture("nfe_400_icms_groups.xml"), nfe);
  const auto cst = [&](int item) { return TCSTIcmsToStr(nfe.Det.GetItem(item).Imposto.ICMS.CST); };
  const auto ordinal = [&](int item) { return static_cast<int>(nfe.Det.GetItem(item).Imposto.ICMS.CST); };
  // ICMS10 followed by ICMSPart: the later group is read and CST 10 becomes "10part".
  EXPECT_EQ(static_cast<int>(StrToTCSTIcmsRaise("10part")), ordinal(13));
  // Raw 2000000 is 200.00, the base of the later group.
  EXPECT_EQ(2000000, nfe.Det.GetItem(13).Imposto.ICMS.vBC.Raw());
  EXPECT_EQ(static_cast<int>(StrToTCSTIcmsRaise("90part")), ordinal(14));
  EXPECT_EQ(static_cast<int>(StrToTCSTIcmsRaise("41rep")), ordinal(15));
  EXPECT_EQ(static_cast<int>(StrToTCSTIcmsRaise("60rep")), ordinal(16));
  EXPECT_EQ("10", cst(1));  // plain ICMS10 stays "10"
  // Simples Nacional groups leave CST empty and set CSOSN.
  EXPECT_EQ("", cst(9));
  EXPECT_EQ("201", TCSOSNIcmsToStr(nfe.Det.GetItem(9).Imposto.ICMS.CSOSN));
}

// Item 2 has reason "9" with a 5.00 reduction. Setting the reduction to 0.00 leaves motRedAdRem at
// its value-initialized default, so the reason is read only when a reduction exists.
TEST(NFeXmlReaderTest, ReasonOfReducedRateNeedsAReduction) {
  const std::string base = ReadFixture("nfe_400_icms_groups.xml");
  TNFe com_reducao;
  Read(base, com_reducao);
  EXPECT_EQ("9", TmotRedAdRemToStr(com_reducao.Det.GetItem(2).Imposto.ICMS.motRedAdRem));
  TNFe sem_reducao;
  Read(ReplaceOnce(base, "<pRedAdRem>5.00</pRedAdRem>", "<pRedAdRem>0.00</pRedAdRem>"), sem_reducao);
  EXPECT_EQ(TmotRedAdRem{}, sem_reducao.Det.GetItem(2).Imposto.ICMS.motRedAdRem);
}

TEST(NFeXmlReaderTest, ServiceItemRequiresIncentiveFromLayout310On) {
  // The 2.00 fixture's service item has no indIncentivo and reads; the same item in 3.10 does not.
  TNFe v200;
  Read(ReadFixture("nfe_200.xml"), v200);
  // 10.0 is the fixture's service tax for item 1, read without indIncentivo under 2.00.
  EXPECT_EQ(10.0, v200.Det.GetItem(1).Imposto.ISSQN.vISSQN.ToDouble());
  TNFe v310;
  // The fixture has a line break between the version and <ide>, so the replaced text includes
  // "\n". indIEDest changes together with the version, and only the exception's class is checked.
  const std::string text = ReplaceOnce(ReplaceOnce(ReadFixture("nfe_200.xml"), "versao=\"2.00\">\n<ide>", "versao=\"3.10\">\n<ide>"),
                                       "<indIEDest>7</indIEDest>", "<indIEDest>1</indIEDest>");
  TNFeXmlReader reader(&v310);
  reader.Texto = text;
  EXPECT_THROW(reader.ReadDocument(), EDfxException);
}

// The NFC-e has no billing group, so invoice and installments stay empty. Its single payment has
// code "17", and the change given back is raw 61100, that is 6.11.
TEST(NFeXmlReaderTest, PaymentsAreReadWithoutBilling) {
  TNFe nfe;
  Read(ReadFixture("nfce_400.xml"), nfe);
  EXPECT_EQ(0, nfe.Cobr.Dup.Count());
  EXPECT_TRUE(nfe.Cobr.Fat.nFat.empty());
  ASSERT_EQ(1, nfe.pag.Count());
  EXPECT_EQ("17", TtPagToStr(nfe.pag.GetItem(0).tPag));
  EXPECT_EQ(61100, nfe.pag.vTroco.Raw());
}

// PIS and COFINS come in four variants of one shape; each takes the fields of its kind of taxation
// only, so a later variant keeps what an earlier one read beyond its own fields, and takes the CST.
TEST(NFeXmlReaderTest, PisAndCofinsVariantsTakeOnlyTheFieldsOfTheirKind) {
  // PISQtde is followed by PISNT. The later PISNT sets CST 07 and keeps the quantity fields from
  // PISQtde (2.5000, 0.1000 and 0.25 as raw 25000, 1000 and 2500), while its own vBC 9.99 is not
  // taken. COFINSAliq drops its qBCProd 3.0000.
  const std::string text = ReplaceOnce(
      ReplaceOnce(Proc400(), "<PIS><PISNT><CST>07</CST></PISNT></PIS>",
                  "<PIS><PISQtde><CST>03</CST><qBCProd>2.5000</qBCProd><vAliqProd>0.1000</vAliqProd>"
                  "<vPIS>0.25</vPIS></PISQtde><PISNT><CST>07</CST><vBC>9.99</vBC></PISNT></PIS>"),
      "<COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>",
      "<COFINS><COFINSAliq><CST>01</CST><vBC>10.00</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>0.76</vCOFINS>"
      "<qBCProd>3.0000</qBCProd></COFINSAliq></COFINS>");
  TNFe nfe;
  Read(text, nfe);
  const TImposto& imposto = nfe.Det.GetItem(1).Imposto;
  EXPECT_EQ("07", TCSTPISToStr(imposto.PIS.CST));
  EXPECT_EQ(25000, imposto.PIS.qBCProd.Raw());
  EXPECT_EQ(1000, imposto.PIS.vAliqProd.Raw());
  EXPECT_EQ(2500, imposto.PIS.vPIS.Raw());
  EXPECT_TRUE(imposto.PIS.vBC.IsZero()) << "a non-taxed variant has no base";
  EXPECT_EQ("01", TCSTCofinsToStr(imposto.COFINS.CST));
  EXPECT_EQ(100000, imposto.COFINS.vBC.Raw());
  EXPECT_EQ(7600, imposto.COFINS.vCOFINS.Raw());
  EXPECT_TRUE(imposto.COFINS.qBCProd.IsZero()) << "a rate variant has no quantity";
}

// The fuel group's ICMS sub-groups; the consumption state of ICMSCons is written UFCons in the
// layout, like the fuel's own, and lands in its own field.
TEST(NFeXmlReaderTest, FuelIcmsGroupsAndTheirConsumptionState) {
  TNFe nfe;
  Read(ReplaceOnce(ReadFixture("nfe_400_ibscbs.xml"), "</origComb></comb>",
                   "</origComb><ICMSComb><vBCICMS>10.00</vBCICMS><vICMS>1.80</vICMS><vBCICMSST>20.00</vBCICMSST>"
                   "<vICMSST>3.60</vICMSST></ICMSComb><ICMSCons><vBCICMSSTCons>5.00</vBCICMSSTCons>"
                   "<vICMSSTCons>0.90</vICMSSTCons><UFCons>RJ</UFCons></ICMSCons></comb>"),
       nfe);
  // The fuel item is found by a non-zero cProdANP; if several items matched, the last one would be
  // kept.
  const TComb* comb = nullptr;
  for (int i = 0; i < nfe.Det.Count(); ++i)
    if (nfe.Det.GetItem(i).Prod.comb.cProdANP != 0) comb = &nfe.Det.GetItem(i).Prod.comb;
  ASSERT_NE(comb, nullptr);
  // The fuel's own UFCons keeps the fixture's "SP", while the UFCons inside ICMSCons lands in
  // ICMSCons.UFcons as "RJ".
  EXPECT_EQ("SP", comb->UFCons);
  EXPECT_EQ(18000, comb->ICMSComb.vICMS.Raw());
  EXPECT_EQ(36000, comb->ICMSComb.vICMSST.Raw());
  EXPECT_EQ(50000, comb->ICMSCons.vBCICMSSTCons.Raw());
  EXPECT_EQ(9000, comb->ICMSCons.vICMSSTCons.Raw());
  EXPECT_EQ("RJ", comb->ICMSCons.UFcons);
}

// Money fields round the digits as written, ties to even, never through a double (which reads
// "1.00005" a hair above the tie); amounts beyond what money holds still raise.
TEST(NFeXmlReaderTest, MoneyRoundsTheWrittenDigitsTiesToEven) {
  // Tracing the cases: "1.00005" is a tie and rounds to the even 1.0000 (10000); "1.00015" and
  // "1.00025" both give 1.0002 (10002); "-2.00035" gives -2.0004. " 1.234,56785 " is trimmed,
  // takes '.' as the thousands mark and ',' as the decimal mark, and its tie keeps the even 8
  // (12345678). "abc" reads as zero without raising.
  const struct {
    const char* vNF;
    int64_t raw;
    bool raises;
  } cases[] = {
      {"1.00005", 10000, false},          {"1.00015", 10002, false},
      {"1.00025", 10002, false},          {"-2.00035", -20004, false},
      {"1.000050001", 10001, false},      {"0.00005", 0, false},
      {" 1.234,56785 ", 12345678, false}, {"1029.06", 10290600, false},
      {"922337203685469.99994", 9223372036854699999, false},
      {"922337203685470", 0, true},       {"-922337203685470", 0, true},
      {"99999999999999999999.5", 0, true}, {"1e20", 0, true},
      {"abc", 0, false},
  };
  for (const auto& c : cases) {
    TNFe nfe;
    TNFeXmlReader reader(&nfe);
    reader.Texto = Mutate("<vNF>1029.06</vNF>", std::string("<vNF>") + c.vNF + "</vNF>");
    // A case that raises is checked only for its exception class; there is no value to compare.
    if (c.raises) {
      EXPECT_THROW(reader.ReadDocument(), EConvertError) << c.vNF;
      continue;
    }
    reader.ReadDocument();
    EXPECT_EQ(c.raw, nfe.Total.ICMSTot.vNF.Raw()) << c.vNF;
  }
  // Four-decimal quantities round the same way.
  TNFe nfe;
  // 10.00015 is a tie that rounds to the even 10.0002, raw 100002.
  Read(ReplaceOnce(Proc400(), "<qCom>10.0000</qCom>", "<qCom>10.00015</qCom>"), nfe);
  EXPECT_EQ(100002, nfe.Det.GetItem(0).Prod.qCom.Raw());
}

// Integers and the decimals held as double are converted from the element's text in place: they
// must come out as the typed reading of the same text gives them, whatever the text holds.
TEST(NFeXmlReaderTest, NumbersReadInPlaceAsTheTypedReadingGivesThem) {
  // The texts cover blanks, leading zeros, a comma decimal, int32 overflow, letters, an empty
  // value, an exponent and a plus sign. The expected values are not fixed here: each one is
  // whatever ReadTypedNodeContent gives for the same text loaded alone as <v>.
  const char* texts[] = {"35",         " 0042 ",     "-12.5", "1.234,5", "2147483647", "2147483648",
                         "99999999999999999999", "abc", "",   "1a2",     "45.1234567890", "1e3", "+7"};
  for (const char* text : texts) {
    TDfxXmlDocument alone;
    alone.LoadFromXml(std::string("<v>") + text + "</v>");
    TNFe nfe;
    // The same text goes into an integer field (cUF) and into a ten-decimal double (vUnCom).
    Read(ReplaceOnce(ReplaceOnce(Proc400(), "<cUF>35</cUF>", std::string("<cUF>") + text + "</cUF>"),
                     "<vUnCom>45.1234567890</vUnCom>", std::string("<vUnCom>") + text + "</vUnCom>"),
         nfe);
    EXPECT_EQ(ReadTypedNodeContent(alone.Root(), nctInteger).AsInt64(), nfe.Ide.cUF) << text;
    EXPECT_EQ(ReadTypedNodeContent(alone.Root(), nctDec10).AsDouble(), nfe.Det.GetItem(0).Prod.vUnCom) << text;
  }
}

// A group's children are walked once; a tag written twice still reads from its first element, and
// a field absent from the group keeps its empty value.
TEST(NFeXmlReaderTest, ATagRepeatedInAGroupReadsFromItsFirstElement) {
  // The first vBC (461.23, raw 4612300) is kept. vICMS, which comes after the repeat, is still
  // read as 55.35, and the absent vBCST stays zero.
  TNFe nfe;
  Read(ReplaceOnce(Proc400(), "<vBC>461.23</vBC>", "<vBC>461.23</vBC><vBC>1.00</vBC>"), nfe);
  const TICMS& icms = nfe.Det.GetItem(0).Imposto.ICMS;
  EXPECT_EQ(4612300, icms.vBC.Raw());
  EXPECT_EQ(553500, icms.vICMS.Raw());
  EXPECT_EQ(0, icms.vBCST.Raw());
}

struct RefCase {
  const char* text;
  const char* expected;
};
void PrintTo(const RefCase& c, std::ostream* os) { *os << '"' << c.text << "\" -> \"" << c.expected << '"'; }

class CharRefTest : public ::testing::TestWithParam<RefCase> {};

// The cases cover named, decimal and hex references (with 'x' or 'X'). Unknown or malformed
// references and a lone '&' are left as written, names are case-sensitive, and the output is not
// decoded a second time ("&amp;amp;" gives "&amp;").
TEST_P(CharRefTest, Decodes) { EXPECT_EQ(GetParam().expected, DecodeXmlCharRefs(GetParam().text)); }

INSTANTIATE_TEST_SUITE_P(
    Cases, CharRefTest,
    ::testing::Values(RefCase{"A &amp; B", "A & B"}, RefCase{"S&#227;o", "São"}, RefCase{"S&#xE3;o", "São"},
                      RefCase{"S&#XE3;o", "São"}, RefCase{"Jo&atilde;o &Ccedil;", "João Ç"},
                      RefCase{"&lt;&gt;&quot;&#39;&nbsp;", "<>\"' "}, RefCase{"&euro;&cent;", "€¢"},
                      RefCase{"&#150;", "–"},          // code-page character, not a C1 control
                      RefCase{"&#8364;", "€"},         // beyond 8 bits: the character itself
                      RefCase{"&ATILDE;", "&ATILDE;"},  // names compare exactly
                      RefCase{"&foo; &#xZZ; &#;", "&foo; &#xZZ; &#;"}, RefCase{"P&G sem fim", "P&G sem fim"},
                      RefCase{"a & b &amp; c", "a & b & c"}, RefCase{"&amp;amp;", "&amp;"}));

TEST(CompetenciaTest, FirstDayOfTheMonth) {
  // A competence month, written with '-' or '/', becomes the first day of that month. A missing
  // month, a month of 13, a non-digit or a full date all raise EConvertError.
  EXPECT_EQ(EncodeDate(2025, 12, 1), TDFeRTCXmlReader::CompetenciaToDate("2025-12"));
  EXPECT_EQ(EncodeDate(2026, 1, 1), TDFeRTCXmlReader::CompetenciaToDate("2026/01"));
  for (const char* bad : {"", "2025", "2025-13", "25-1x", "2025-12-05"})
    EXPECT_THROW(TDFeRTCXmlReader::CompetenciaToDate(bad), EConvertError) << bad;
}

}  // namespace

/*
 * Checks the NF-e enumerations whose code-to-value form reports success through a bool& and still
 * returns a value on a miss. Generic wraps each pair of converters into an NFeEnum over ints,
 * GenericEnums holds them with their counts of non-empty codes, and Find picks one by name for the
 * case tables. These converters ignore case, take the last match, fall back to the first listed
 * value and give an empty code for an unlisted value. Further tests check the exact forms that
 * throw, version numbers, process descriptions, and the complete IPI, PIS/COFINS, ICMS, relief,
 * CSOSN and IBS/CBS tables ordinal by ordinal.
 */
#include "nfe/nfe_conversao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "nfe/dfe_conversao.h"
#include "nfe/dfx_exception.h"

namespace {

using ::testing::ThrowsMessage;

// Like DfeEnum, but str_to sets the flag and returns the value, so a miss still yields a value.
struct NFeEnum {
  const char* name;
  int non_empty_codes;  // how many values have a code of their own
  std::function<std::string(int)> to_str;
  // Sets ok to whether the code was found and returns the value, which on a miss is the first
  // listed one.
  std::function<int(bool&, std::string_view)> str_to;
};

// Deduces E from the two function pointers, so both must belong to the same enumeration.
template <typename E>
NFeEnum Generic(const char* name, int codes, std::string (*to_str)(E), E (*str_to)(bool&, std::string_view)) {
  return {name, codes, [to_str](int v) { return to_str(static_cast<E>(v)); },
          [str_to](bool& ok, std::string_view code) { return static_cast<int>(str_to(ok, code)); }};
}

// Built once on first use; Find and the round-trip test both read it.
const std::vector<NFeEnum>& GenericEnums() {
  static const std::vector<NFeEnum> all = {
      Generic("TmodBC", 4, TmodBCToStr, StrToTmodBC),
      Generic("TmodBCST", 7, TmodBCSTToStr, StrToTmodBCST),
      Generic("TmotDesICMS", 14, TmotDesICMSToStr, StrToTmotDesICMS),
      Generic("TCSTIpi", 14, TCSTIpiToStr, StrToTCSTIpi),
      Generic("TindProc", 6, TindProcToStr, StrToTindProc),
      Generic("TCRT", 4, CRTToStr, StrToCRT),
      Generic("TindTot", 2, TindTotToStr, StrToTindTot),
      Generic("TmodECF", 3, TmodECFToStr, StrToTmodECF),
      Generic("TcSitTrib", 4, TcSitTribToStr, StrToTcSitTrib),
      Generic("TidDest", 3, TidDestToStr, StrToTidDest),
      Generic("TindFinal", 2, TindFinalToStr, StrToTindFinal),
      Generic("TindPres", 7, TindPresToStr, StrToTindPres),
      Generic("TtPag", 24, TtPagToStr, StrToTtPag),
      Generic("TdfxBandeiraCartao", 28, TdfxBandeiraCartaoToStr, StrToTdfxBandeiraCartao),
      Generic("TtpViaTransp", 13, TtpViaTranspToStr, StrToTtpViaTransp),
      Generic("TtpIntermedio", 3, TtpIntermedioToStr, StrToTtpIntermedio),
      Generic("TindISS", 7, TindISSToStr, StrToTindISS),
      Generic("TindSomaPISST", 2, TindSomaPISSTToStr, StrToTindSomaPISST),
      Generic("TindSomaCOFINSST", 2, TindSomaCOFINSSTToStr, StrToTindSomaCOFINSST),
      Generic("TfinNFe", 6, TfinNFeToStr, StrToTfinNFe),
      Generic("TdfxModeloDF", 2, TdfxModeloDFToStr, StrToTdfxModeloDF),
      Generic("TdfxVersaoDF", 4, TdfxVersaoDFToStr, StrToTdfxVersaoDF),
      Generic("TtpOp", 4, TtpOpToStr, StrToTtpOp),
      Generic("TcondVeic", 3, TcondVeicToStr, StrToTcondVeic),
      Generic("TtpArma", 2, TtpArmaToStr, StrToTtpArma),
      Generic("TindEscala", 2, TindEscalaToStr, StrToTindEscala),
      Generic("TmodFrete", 6, TmodFreteToStr, StrToTmodFrete),
      Generic("TindIntermed", 2, TindIntermedToStr, StrToTindIntermed),
      Generic("TtpAto", 5, TtpAtoToStr, StrToTtpAto),
      Generic("TindImport", 2, TindImportToStr, StrToTindImport),
      Generic("TmotRedAdRem", 2, TmotRedAdRemToStr, StrToTmotRedAdRem),
      Generic("TtpAutor", 7, TtpAutorToStr, StrToTtpAutor),
      Generic("TindOp", 3, TindOpToStr, StrToTindOp),
      Generic("TtpAutorizacao", 2, TtpAutorizacaoToStr, StrToTtpAutorizacao),
      Generic("TtpMotivo", 4, TtpMotivoToStr, StrToTtpMotivo),
  };
  return all;
}

// Throws on a name not in the list, so a misspelled case name fails the test instead of checking
// nothing.
const NFeEnum& Find(std::string_view name) {
  for (const NFeEnum& e : GenericEnums())
    if (e.name == name) return e;
  throw std::runtime_error("unknown enumeration " + std::string(name));
}

// Every value that has a code reads back from it, and the tables hold as many codes as the layout.
TEST(NFeConversao, EveryCodedValueReadsBackFromItsCode) {
  for (const NFeEnum& e : GenericEnums()) {
    int coded = 0;
    // Goes up to 255 because some tables give the empty code's value as 255, for example TmodBCST
    // and TmotDesICMS.
    for (int value = 0; value <= 255; ++value) {
      const std::string code = e.to_str(value);
      // Values without a code are not counted, so coded counts only the non-empty codes against
      // non_empty_codes.
      if (code.empty()) continue;
      ++coded;
      // Seeded false so the check below only passes if the converter sets ok.
      bool ok = false;
      EXPECT_EQ(e.str_to(ok, code), value) << e.name << " " << code;
      EXPECT_TRUE(ok) << e.name << " " << code;
    }
    EXPECT_EQ(coded, e.non_empty_codes) << e.name;
  }
}

// For TCRT both "" and "3" read as 2, and "7" also gives 2 with ok false because 2 is the first
// listed value. "s", "n", "2b" and "i" show that case is ignored, and "91" reads as 21 for TtPag.
TEST(NFeConversao, CodeToValueIgnoresCaseLetsTheLastMatchWinAndFallsBackToTheFirstValue) {
  struct Case {
    const char* enum_name;
    const char* code;
    int value;
    bool ok;
  } const cases[] = {
      {"TCRT", "3", 2, true},
      {"TCRT", "", 2, true},
      {"TCRT", "7", 2, false},  // the first listed value is the empty code's
      {"TCRT", "1", 0, true},
      {"TCRT", "4", 3, true},
      {"TmodBCST", "", 255, true},
      {"TmodBCST", "9", 0, false},
      {"TdfxBandeiraCartao", "", 255, true},
      {"TdfxBandeiraCartao", "99", bcOutros, true},
      {"TdfxBandeiraCartao", "27", bcTicket, true},
      {"TindEscala", "s", 0, true},
      {"TindEscala", "n", 1, true},
      {"TmodECF", "2b", 1, true},
      {"TcSitTrib", "i", 4, true},
      {"TmodBC", "X", 0, false},
      {"TindTot", "", 1, false},
      {"TtPag", "24", 23, true},
      {"TtPag", "91", 21, true},
      {"TmotDesICMS", "16", 12, true},
      {"TmotDesICMS", "", 255, true},
      {"TtpOp", "0", 3, true},
      {"TtpAutor", "8", 6, true},
      {"TdfxVersaoDF", "3.10", ve310, true},
      {"TdfxModeloDF", "65", moNFCe, true},
  };
  for (const Case& c : cases) {
    // Seeded to the opposite of the expected result, so both outcomes prove that ok was written.
    bool ok = !c.ok;
    EXPECT_EQ(Find(c.enum_name).str_to(ok, c.code), c.value) << c.enum_name << " '" << c.code << "'";
    EXPECT_EQ(ok, c.ok) << c.enum_name << " '" << c.code << "'";
  }
}

// TCRT 2 writes "3", the later of its two entries, and 9 is not listed, so it writes ""; TmodBCST
// 255 has only the empty code, so it also writes "".
TEST(NFeConversao, ValueToCodeTakesTheLastEntryAndGivesEmptyForAnUnlistedValue) {
  struct Case {
    const char* enum_name;
    int value;
    const char* code;
  } const cases[] = {
      {"TCRT", 2, "3"},  {"TCRT", 0, "1"},  {"TCRT", 9, ""},          {"TmodBCST", 255, ""},
      {"TindTot", 0, "1"}, {"TindTot", 1, "0"}, {"TdfxBandeiraCartao", 27, "99"},
      {"TdfxModeloDF", moNFe, "55"}, {"TdfxVersaoDF", ve400, "4.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Find(c.enum_name).to_str(c.value), c.code) << c.enum_name << " " << c.value;
}

// These forms take no flag and throw EDfxException on a miss. The empty code is listed for
// TdfxIndicadorPagamento (value 3) and TtpGuia (0); two-digit codes must match in full, so "1" is
// refused while "01" is accepted.
TEST(NFeConversao, ExactConversionsRaiseOnAnUnlistedCode) {
  EXPECT_EQ(StrToTdfxIndicadorPagamento(""), 3);
  EXPECT_EQ(StrToTdfxIndicadorPagamento("2"), 2);
  EXPECT_EQ(StrToTtpGuia("7"), 7);
  EXPECT_EQ(StrToTtpGuia(""), 0);
  EXPECT_EQ(StrToTtpNFDebito("08"), 8);
  EXPECT_EQ(StrToTtpNFCredito("06"), 6);
  EXPECT_EQ(TdfxIndicadorPagamentoToStr(TdfxIndicadorPagamento{3}), "");
  EXPECT_EQ(TtpNFDebitoToStr(TtpNFDebito{1}), "01");

  struct Case {
    std::function<void()> convert;
    const char* message;
  } const cases[] = {
      {[] { StrToTdfxIndicadorPagamento("3"); }, "Valor string inválido para TdfxIndicadorPagamento: 3"},
      {[] { StrToTtpNFDebito("1"); }, "Valor string inválido para TtpNFDebito: 1"},
      {[] { StrToTtpNFCredito("07"); }, "Valor string inválido para TtpNFCredito: 07"},
      {[] { StrToTtpGuia("8"); }, "Valor string inválido para TtpGuia: 8"},
      {[] { StrToTtpGuia(" 1"); }, "Valor string inválido para TtpGuia:  1"},
  };
  for (const Case& c : cases) EXPECT_THAT(c.convert, ThrowsMessage<EDfxException>(c.message));
}

// A version past ve400 gives 0.0, and a TindProc past the last description (6) gives an empty
// string.
TEST(NFeConversao, VersionNumbersAndProcessDescriptions) {
  EXPECT_DOUBLE_EQ(TdfxVersaoDFToDbl(ve200), 2.0);
  EXPECT_DOUBLE_EQ(TdfxVersaoDFToDbl(ve310), 3.1);
  EXPECT_DOUBLE_EQ(TdfxVersaoDFToDbl(ve400), 4.0);
  EXPECT_EQ(TdfxVersaoDFToDbl(TdfxVersaoDF{4}), 0.0);
  EXPECT_EQ(TindProcToDesc(TindProc{1}), "JUSTIÇA FEDERAL");
  EXPECT_EQ(TindProcToDesc(TindProc{5}), "OUTROS");
  EXPECT_EQ(TindProcToDesc(TindProc{6}), "");
}

}  // namespace

namespace {

// The IPI and PIS/COFINS CSTs of the fiscal leaf's lists, read by the NF-e model and the ERP: every
// code converts to its ordinal and back, and a code outside the lists is refused.
TEST(CstTables, IpiAndPisCofinsCodesConvertToTheirOrdinalsAndBack) {
  // The index is not the numeric order: "01" to "05" come after "99", at ordinals 4 to 8.
  const std::vector<std::pair<std::string, int>> ipi = {
      {"00", 0}, {"49", 1}, {"50", 2},  {"99", 3},  {"01", 4},  {"02", 5},  {"03", 6},
      {"04", 7}, {"05", 8}, {"51", 9}, {"52", 10}, {"53", 11}, {"54", 12}, {"55", 13}};
  for (const auto& [code, ordinal] : ipi) {
    bool ok = false;
    EXPECT_EQ(ordinal, static_cast<int>(StrToTCSTIpi(ok, code))) << code;
    EXPECT_TRUE(ok) << code;
    EXPECT_EQ(code, TCSTIpiToStr(static_cast<TCSTIpi>(ordinal)));
  }
  // IPI has no empty code, so "" is refused like the others; a miss returns 0 and clears ok.
  for (const char* outside : {"", "06", "5", "X"}) {
    bool ok = true;
    EXPECT_EQ(0, static_cast<int>(StrToTCSTIpi(ok, outside))) << outside;
    EXPECT_FALSE(ok) << outside;
  }
  EXPECT_EQ("", TCSTIpiToStr(static_cast<TCSTIpi>(14)));

  // PIS and COFINS share one list of codes, and the position in it is the ordinal.
  const std::vector<std::string> pis_cofins = {
      "01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51", "52", "53", "54", "55", "56",
      "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};
  for (size_t ordinal = 0; ordinal < pis_cofins.size(); ++ordinal) {
    EXPECT_EQ(static_cast<int>(ordinal), static_cast<int>(StrToTCSTPISRaise(pis_cofins[ordinal])));
    EXPECT_EQ(static_cast<int>(ordinal), static_cast<int>(StrToTCSTCofinsRaise(pis_cofins[ordinal])));
    EXPECT_EQ(pis_cofins[ordinal], TCSTPISToStr(static_cast<TCSTPIS>(ordinal)));
    EXPECT_EQ(pis_cofins[ordinal], TCSTCofinsToStr(static_cast<TCSTCofins>(ordinal)));
  }
  EXPECT_EQ("", TCSTPISToStr(static_cast<TCSTPIS>(pis_cofins.size())));
  // "00" is not a PIS code even though it is an IPI code.
  EXPECT_THROW(StrToTCSTPISRaise("00"), EDfxException);
}

// The reasons for ICMS relief of the fiscal leaf, shared with the ERP's names for them: every code
// converts to its ordinal and back, and a code outside the list is refused.
TEST(CstTables, ReliefReasonsConvertToTheirOrdinalsAndBack) {
  // The empty code reads as 255 with ok true, and "16" directly follows "12" at ordinal 12.
  const std::vector<std::pair<std::string, int>> motivos = {
      {"1", 0}, {"2", 1}, {"3", 2}, {"4", 3}, {"5", 4}, {"6", 5}, {"7", 6}, {"8", 7},
      {"9", 8}, {"10", 9}, {"11", 10}, {"12", 11}, {"16", 12}, {"90", 13}, {"", 255}};
  for (const auto& [code, ordinal] : motivos) {
    bool ok = false;
    EXPECT_EQ(ordinal, static_cast<int>(StrToTmotDesICMS(ok, code))) << code;
    EXPECT_TRUE(ok) << code;
    EXPECT_EQ(code, TmotDesICMSToStr(static_cast<TmotDesICMS>(ordinal)));
  }
  bool ok = true;
  // "13" is missing from the list, so it falls back to value 0 with ok false.
  EXPECT_EQ(0, static_cast<int>(StrToTmotDesICMS(ok, "13")));
  EXPECT_FALSE(ok);
}

}  // namespace

namespace {

// The ICMS CSTs, the CSOSNs and the IBS/CBS CSTs of the fiscal leaf's tables: every code and every
// ordinal converts, the partilha and repasse groups writing their base CST.
TEST(CstTables, IcmsCsosnAndIbsCbsCodesConvertToTheirOrdinalsAndBack) {
  // lido is the code as read; escrito is what the same ordinal writes back.
  struct Codigo {
    std::string lido;
    std::string escrito;
  };
  // The index is the ordinal: the empty code is 0, "91" (15) writes "90", and the part/rep codes
  // from 17 on and "20part" (33) write their base CST.
  const std::vector<Codigo> icms = {
      {"", ""},         {"00", "00"},    {"10", "10"},    {"20", "20"},   {"30", "30"}, {"40", "40"},
      {"41", "41"},     {"45", "45"},    {"50", "50"},    {"51", "51"},   {"60", "60"}, {"70", "70"},
      {"80", "80"},     {"81", "81"},    {"90", "90"},    {"91", "90"},   {"SN", "SN"}, {"10part", "10"},
      {"90part", "90"}, {"41rep", "41"}, {"60rep", "60"}, {"02", "02"},   {"15", "15"}, {"53", "53"},
      {"61", "61"},     {"01", "01"},    {"12", "12"},    {"13", "13"},   {"14", "14"}, {"21", "21"},
      {"72", "72"},     {"73", "73"},    {"74", "74"},    {"20part", "20"}};
  for (size_t ordinal = 0; ordinal < icms.size(); ++ordinal) {
    TCSTIcms lido{};
    ASSERT_TRUE(StrToTCSTIcms(icms[ordinal].lido, lido)) << icms[ordinal].lido;
    EXPECT_EQ(static_cast<int>(ordinal), static_cast<int>(lido)) << icms[ordinal].lido;
    EXPECT_EQ(static_cast<int>(ordinal), static_cast<int>(StrToTCSTIcmsRaise(icms[ordinal].lido)));
    EXPECT_EQ(icms[ordinal].escrito, TCSTIcmsToStr(static_cast<TCSTIcms>(ordinal))) << ordinal;
  }
  EXPECT_EQ("", TCSTIcmsToStr(static_cast<TCSTIcms>(icms.size())));
  // Refused codes: "060" has an extra digit, "10PART" fails on case, and "0" and "99" are not
  // listed.
  for (const char* outside : {"0", "060", "10PART", "99"}) {
    // A miss must leave this 5 in place, as the check below expects.
    TCSTIcms value = static_cast<TCSTIcms>(5);
    EXPECT_FALSE(StrToTCSTIcms(outside, value)) << outside;
    EXPECT_EQ(5, static_cast<int>(value)) << outside;
    EXPECT_THROW(StrToTCSTIcmsRaise(outside), EDfxException) << outside;
  }

  // The CSOSN and IBS/CBS lists, each with the empty code at ordinal 0; para_texto and de_texto
  // are indexed in step with listas.
  const std::vector<std::vector<std::string>> listas = {
      {"", "101", "102", "103", "201", "202", "203", "300", "400", "500", "900"},
      {"", "000", "010", "011", "200", "220", "221", "222", "400", "410", "510", "515", "550", "620", "800", "810",
       "811", "820", "830"}};
  const std::vector<std::function<std::string(int)>> para_texto = {
      [](int v) { return TCSOSNIcmsToStr(static_cast<TCSOSNIcms>(v)); },
      [](int v) { return TCSTIBSCBSToStr(static_cast<TCSTIBSCBS>(v)); }};
  const std::vector<std::function<int(const std::string&)>> de_texto = {
      [](const std::string& c) { return static_cast<int>(StrToTCSOSNIcmsRaise(c)); },
      [](const std::string& c) { return static_cast<int>(StrToTCSTIBSCBSRaise(c)); }};
  for (size_t t = 0; t < listas.size(); ++t) {
    for (size_t ordinal = 0; ordinal < listas[t].size(); ++ordinal) {
      EXPECT_EQ(listas[t][ordinal], para_texto[t](static_cast<int>(ordinal))) << t << " " << ordinal;
      EXPECT_EQ(static_cast<int>(ordinal), de_texto[t](listas[t][ordinal])) << listas[t][ordinal];
    }
    // One past the end of each list writes an empty code, and "999" is listed in neither, so it
    // throws.
    EXPECT_EQ("", para_texto[t](static_cast<int>(listas[t].size()))) << t;
    EXPECT_THROW(de_texto[t]("999"), EDfxException) << t;
  }
}

}  // namespace

/*
 * Checks the DFe enumeration conversions in both directions: from code to ordinal (a flag form
 * that reports success and a raising form that throws) and from ordinal to code. Each
 * enumeration's functions are wrapped in a DfeEnum that works on plain ints, and AllEnums lists
 * them with their table sizes, so one loop can cover every table. Separate tests check exact code
 * matching, the ICMS CST variants that write their base code, the text of the exception, and how
 * CSOSN codes map to groups.
 */
#include "nfe/dfe_conversao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "nfe/dfx_exception.h"
#include "support/exception_matchers.h"

namespace {

using ::tessaran::testing::ExceptionIs;
using ::testing::Throws;

// One enumeration seen through plain ordinals, so that a single table drives every conversion.
struct DfeEnum {
  const char* name;
  int size;  // number of codes in its table
  // Takes an ordinal; one past the end of the table it must give an empty code, which the
  // round-trip test checks.
  std::function<std::string(int)> to_str;
  std::function<bool(std::string_view, int&)> str_to;       // empty when there is no flag form
  std::function<int(std::string_view)> str_to_raise;         // empty when there is no raising form
};

// Adapts a flag-form converter to ints. The E is seeded from the caller's int and copied back
// whatever the result, so a miss that leaves the value alone also leaves out alone;
// CodesCompareExactly depends on this through kUntouched.
template <typename E>
std::function<bool(std::string_view, int&)> Flag(bool (*f)(std::string_view, E&)) {
  return [f](std::string_view code, int& out) {
    E value = static_cast<E>(out);
    const bool ok = f(code, value);
    out = value;
    return ok;
  };
}
// Casts the ordinal to E before calling, including the one-past-the-end ordinal the round-trip
// test passes.
template <typename E>
std::function<std::string(int)> ToStr(std::string (*f)(E)) {
  return [f](int v) { return f(static_cast<E>(v)); };
}
// Any exception the converter throws passes through the lambda unchanged.
template <typename E>
std::function<int(std::string_view)> Raise(E (*f)(std::string_view)) {
  return [f](std::string_view code) { return static_cast<int>(f(code)); };
}

// Built once on first use and shared by every test. An empty {} leaves a form out:
// TRegimeTributario has no raising form and TTpCredPresIBSZFM has no flag form.
const std::vector<DfeEnum>& AllEnums() {
  static const std::vector<DfeEnum> all = {
      {"TDfxTipoImpressao", 7, ToStr(TDfxTipoImpressaoToStr), Flag(StrToTDfxTipoImpressao), Raise(StrToTDfxTipoImpressaoRaise)},
      {"TDfxTipoEmissao", 9, ToStr(TDfxTipoEmissaoToStr), Flag(StrToTDfxTipoEmissao), Raise(StrToTDfxTipoEmissaoRaise)},
      {"TDfxTipoAmbiente", 2, ToStr(TDfxTipoAmbienteToStr), Flag(StrToTDfxTipoAmbiente), Raise(StrToTDfxTipoAmbienteRaise)},
      {"TDfxProcessoEmissao", 5, ToStr(TDfxProcessoEmissaoToStr), Flag(StrToTDfxProcessoEmissao), Raise(StrToTDfxProcessoEmissaoRaise)},
      {"TIndicadorEx", 3, ToStr(TIndicadorExToStr), Flag(StrToTIndicadorEx), Raise(StrToTIndicadorExRaise)},
      {"TTipoNFe", 2, ToStr(TTipoNFeToStr), Flag(StrToTTipoNFe), Raise(StrToTTipoNFeRaise)},
      {"TOrigemMercadoria", 11, ToStr(TOrigemMercadoriaToStr), Flag(StrToTOrigemMercadoria), Raise(StrToTOrigemMercadoriaRaise)},
      {"TCSOSNIcms", 11, ToStr(TCSOSNIcmsToStr), Flag(StrToTCSOSNIcms), Raise(StrToTCSOSNIcmsRaise)},
      {"TCSTPIS", 33, ToStr(TCSTPISToStr), Flag(StrToTCSTPIS), Raise(StrToTCSTPISRaise)},
      {"TCSTCofins", 33, ToStr(TCSTCofinsToStr), Flag(StrToTCSTCofins), Raise(StrToTCSTCofinsRaise)},
      {"TtpIntegra", 3, ToStr(TtpIntegraToStr), Flag(StrToTtpIntegra), Raise(StrToTtpIntegraRaise)},
      {"TindIEDest", 3, ToStr(TindIEDestToStr), Flag(StrToTindIEDest), Raise(StrToTindIEDestRaise)},
      {"TRegTribISSQN", 7, ToStr(TRegTribISSQNToStr), Flag(StrToTRegTribISSQN), Raise(StrToTRegTribISSQNRaise)},
      {"TindIncentivo", 2, ToStr(TindIncentivoToStr), Flag(StrToTindIncentivo), Raise(StrToTindIncentivoRaise)},
      {"TRegimeTributario", 2, ToStr(RegimeTributarioToStr), Flag(StrToRegimeTributario), {}},
      {"TtpEnteGov", 7, ToStr(TtpEnteGovToStr), Flag(StrToTtpEnteGov), Raise(StrToTtpEnteGovRaise)},
      {"TtpOperGov", 5, ToStr(TtpOperGovToStr), Flag(StrToTtpOperGov), Raise(StrToTtpOperGovRaise)},
      {"TCSTIBSCBS", 19, ToStr(TCSTIBSCBSToStr), Flag(StrToTCSTIBSCBS), Raise(StrToTCSTIBSCBSRaise)},
      {"TcCredPres", 14, ToStr(TcCredPresToStr), Flag(StrToTcCredPres), Raise(StrToTcCredPresRaise)},
      {"TIndAceitacao", 2, ToStr(TIndAceitacaoToStr), Flag(StrToTIndAceitacao), Raise(StrToTIndAceitacaoRaise)},
      {"TTpCredPresIBSZFM", 6, ToStr(TTpCredPresIBSZFMToStr), {}, Raise(StrToTTpCredPresIBSZFMRaise)},
      {"TtpALCZFMCBS", 2, ToStr(TtpALCZFMCBSToStr), Flag(StrToTtpALCZFMCBS), Raise(StrToTtpALCZFMCBSRaise)},
  };
  return all;
}

// Every code of every table reads back as its own ordinal, so no table repeats or drops a code.
TEST(DfeConversao, EveryCodeReadsBackAsItsOrdinal) {
  for (const DfeEnum& e : AllEnums()) {
    for (int ordinal = 0; ordinal < e.size; ++ordinal) {
      const std::string code = e.to_str(ordinal);
      if (e.str_to) {
        // Seeded with an ordinal that no table has, so the check below only passes if the
        // converter wrote the value.
        int value = -1;
        EXPECT_TRUE(e.str_to(code, value)) << e.name << " " << code;
        EXPECT_EQ(value, ordinal) << e.name << " " << code;
      }
      if (e.str_to_raise) {
        EXPECT_EQ(e.str_to_raise(code), ordinal) << e.name << " " << code;
      }
    }
    // Together with the read-back above, a code past the last ordinal must be empty, so the size
    // field matches the table exactly.
    EXPECT_EQ(e.to_str(e.size), "") << e.name << ": table longer than expected";
  }
}

TEST(DfeConversao, CodesCompareExactly) {
  // Outside every table's range, so a failed lookup shows up as this value staying put.
  constexpr int kUntouched = 200;
  struct Case {
    const char* enum_name;
    const char* code;
    bool ok;
    int ordinal;
  } const cases[] = {
      {"TindIEDest", "9", true, 2},
      {"TindIEDest", "", false, kUntouched},
      {"TindIEDest", " 9", false, kUntouched},
      {"TOrigemMercadoria", "", true, 10},
      {"TIndicadorEx", "0", true, 2},
      {"TIndicadorEx", "", true, 0},
      {"TCSTPIS", "1", false, kUntouched},
      {"TCSTPIS", "99", true, 32},
      {"TDfxTipoEmissao", "9", true, teOffLine},
      {"TDfxTipoAmbiente", "", false, kUntouched},
      {"TTipoNFe", "", false, kUntouched},
      {"TCSOSNIcms", "900", true, 10},
      {"TCSTIBSCBS", "830", true, 18},
      {"TCSTIBSCBS", "83", false, kUntouched},
      {"TRegimeTributario", "S", false, kUntouched},
  };
  for (const Case& c : cases) {
    for (const DfeEnum& e : AllEnums()) {
      // Linear match by name; str_to is called without checking, so the cases name only tables
      // that have a flag form.
      if (std::string(e.name) != c.enum_name) continue;
      int value = kUntouched;  // must stay so when the code is not found
      EXPECT_EQ(e.str_to(c.code, value), c.ok) << c.enum_name << " '" << c.code << "'";
      EXPECT_EQ(value, c.ordinal) << c.enum_name << " '" << c.code << "'";
    }
  }
}

// In TCSTIcms, "91" (15), the part/rep codes (17 to 20) and "20part" (33) read as ordinals of
// their own but write the base CST; for example, ordinal 17 writes "10".
TEST(DfeConversao, CstIcmsReadsEveryVariantButWritesTheBaseCode) {
  struct Case {
    const char* code;
    int ordinal;
    const char* written;
  } const cases[] = {
      {"", 0, ""},         {"00", 1, "00"},     {"91", 15, "90"},     {"SN", 16, "SN"},
      {"10part", 17, "10"}, {"90part", 18, "90"}, {"41rep", 19, "41"}, {"60rep", 20, "60"},
      {"20part", 33, "20"}, {"74", 32, "74"},
  };
  for (const Case& c : cases) {
    // The success of the call is asserted first, so a miss stops this case before the ordinal is
    // compared.
    TCSTIcms value{};
    ASSERT_TRUE(StrToTCSTIcms(c.code, value)) << c.code;
    EXPECT_EQ(value, c.ordinal) << c.code;
    EXPECT_EQ(StrToTCSTIcmsRaise(c.code), c.ordinal) << c.code;
    EXPECT_EQ(TCSTIcmsToStr(value), c.written) << c.code;
  }
  // 34 is one past the last ordinal, "20part" at 33, so it writes an empty code.
  EXPECT_EQ(TCSTIcmsToStr(TCSTIcms{34}), "");
}

// The message is "Valor string inválido para <enumeration>: <code>", with the code exactly as
// given: "90PART" is refused because matching is case-sensitive, and an empty code leaves only the
// trailing space.
TEST(DfeConversao, RaisingFormNamesTheEnumerationAndTheCode) {
  struct Case {
    std::function<void()> convert;
    const char* message;
  } const cases[] = {
      {[] { StrToTindIEDestRaise("0"); }, "Valor string inválido para TindIEDest: 0"},
      {[] { StrToTTipoNFeRaise(""); }, "Valor string inválido para TTipoNFe: "},
      {[] { StrToTCSTIcmsRaise("90PART"); }, "Valor string inválido para TCSTIcms: 90PART"},
      {[] { StrToTDfxTipoAmbienteRaise("3"); }, "Valor string inválido para TDfxTipoAmbiente: 3"},
      {[] { StrToTTpCredPresIBSZFMRaise("5"); }, "Valor string inválido para TTpCredPresIBSZFM: 5"},
      {[] { StrToTCSTIBSCBSRaise("999"); }, "Valor string inválido para TCSTIBSCBS: 999"},
  };
  // ExceptionIs checks both the exception's class name and its message.
  for (const Case& c : cases) EXPECT_THAT(c.convert, Throws<EDfxException>(ExceptionIs("EDfxException", c.message)));
}

// "103", "300" and "400" fall into group "102", and "203" into "202"; the empty CSOSN (ordinal 0)
// leaves the group as it was.
TEST(DfeConversao, CsosnGroupCode) {
  struct Case {
    const char* csosn;
    const char* group;
  } const cases[] = {
      {"101", "101"}, {"102", "102"}, {"103", "102"}, {"300", "102"}, {"400", "102"}, {"201", "201"},
      {"202", "202"}, {"203", "202"}, {"500", "500"}, {"900", "900"}, {"", "kept"},
  };
  for (const Case& c : cases) {
    // Seeded so the empty-CSOSN case can show that the group is not written.
    std::string group = "kept";
    CSOSNGroupCode(StrToTCSOSNIcmsRaise(c.csosn), group);
    EXPECT_EQ(group, c.group) << c.csosn;
  }
}

}  // namespace

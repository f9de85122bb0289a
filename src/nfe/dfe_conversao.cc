/*
 * Converts fiscal document enumerations to their layout codes and back, through one constant table
 * per enumeration whose entry index is the member's ordinal. The macros expand each table into a
 * ToStr, a flag-returning StrTo and a Raise form, and each hands the table to ExactCodeAt,
 * FindExactCodeInto or FindExactCodeOrRaise. The ICMS CST and CSOSN tables are copied at compile
 * time from the fiscal tables, keeping their order.
 */
#include "nfe/dfe_conversao.h"

#include <array>
#include <iterator>

#include "fiscal/codigos_fiscais.h"

namespace {

// Code tables: the position of a code is its member's ordinal. A new code is one more entry.
constexpr std::string_view kTDfxTipoImpressao[] = {"0", "1", "2", "3", "4", "5", "6"};
constexpr std::string_view kTDfxTipoEmissao[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
constexpr std::string_view kTDfxTipoAmbiente[] = {"1", "2"};
constexpr std::string_view kTDfxProcessoEmissao[] = {"0", "1", "2", "3", "4"};
// The first entry is the empty code, so ordinal 0 writes nothing, ordinal 1 writes "1" and ordinal
// 2 writes "0"; reading "0" gives ordinal 2.
constexpr std::string_view kTIndicadorEx[] = {"", "1", "0"};
constexpr std::string_view kTTipoNFe[] = {"0", "1"};
constexpr std::string_view kTOrigemMercadoria[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ""};
// The ICMS CSTs are the fiscal leaf's, each as read and as written.
template <std::string_view TCSTICMS::*kColuna>
constexpr auto ColunaCSTIcms() {
  // Copies the column chosen by the member pointer, keeping the table's length and order, so a CST
  // has the same ordinal in both columns.
  std::array<std::string_view, std::size(kCSTsICMS)> codes{};
  for (size_t i = 0; i < codes.size(); ++i) codes[i] = kCSTsICMS[i].*kColuna;
  return codes;
}
constexpr auto kTCSTIcms = ColunaCSTIcms<&TCSTICMS::lido>();
// Reading matches the lido column and writing takes the escrito column, and the two columns can
// differ for an entry.
constexpr auto kTCSTIcmsWritten = ColunaCSTIcms<&TCSTICMS::escrito>();
constexpr auto kTCSOSNIcms = [] {
  std::array<std::string_view, std::size(kCSOSNsICMS)> codes{};
  for (size_t i = 0; i < codes.size(); ++i) codes[i] = kCSOSNsICMS[i].codigo;
  return codes;
}();
constexpr std::string_view kTtpIntegra[] = {"", "1", "2"};
// "0" is the last entry, ordinal 6, so ordinal 0 writes "1".
constexpr std::string_view kTRegTribISSQN[] = {"1", "2", "3", "4", "5", "6", "0"};
constexpr std::string_view kTindIncentivo[] = {"1", "2"};
constexpr std::string_view kTtpEnteGov[] = {"", "1", "2", "3", "4", "5", "6"};
constexpr std::string_view kTtpOperGov[] = {"", "1", "2", "3", "4"};
constexpr std::string_view kTcCredPres[] = {"",   "01", "02", "03", "04", "05", "06",
                                            "07", "08", "09", "10", "11", "12", "13"};
constexpr std::string_view kTIndAceitacao[] = {"0", "1"};
constexpr std::string_view kTTpCredPresIBSZFM[] = {"", "0", "1", "2", "3", "4"};
constexpr std::string_view kTtpALCZFMCBS[] = {"1", "2"};

}  // namespace

#define DFE_TO_STR(T, NAME, TABLE) \
  std::string NAME(T value) { return ExactCodeAt(TABLE, value); }
#define DFE_STR_TO(T, NAME, TABLE) \
  bool NAME(std::string_view code, T& value) { return FindExactCodeInto(TABLE, code, value); }
// #T puts the enumeration's name into the error message, and the helper's result is cast back to
// T.
#define DFE_STR_TO_RAISE(T, TABLE) \
  T StrTo##T##Raise(std::string_view code) { return static_cast<T>(FindExactCodeOrRaise(TABLE, code, #T)); }
#define DFE_CONVERSIONS(T, TABLE)        \
  DFE_TO_STR(T, T##ToStr, TABLE)         \
  DFE_STR_TO(T, StrTo##T, TABLE)         \
  DFE_STR_TO_RAISE(T, TABLE)

// Most enumerations get all three conversions from one table; TCSTIcms reads and writes through
// different tables, TTpCredPresIBSZFM gets no flag-returning StrTo, and TCSTPIS and TCSTCofins
// share kCSTsPisCofins.
DFE_CONVERSIONS(TDfxTipoImpressao, kTDfxTipoImpressao)
DFE_CONVERSIONS(TDfxTipoEmissao, kTDfxTipoEmissao)
DFE_CONVERSIONS(TDfxTipoAmbiente, kTDfxTipoAmbiente)
DFE_CONVERSIONS(TDfxProcessoEmissao, kTDfxProcessoEmissao)
DFE_CONVERSIONS(TIndicadorEx, kTIndicadorEx)
DFE_CONVERSIONS(TTipoNFe, kTTipoNFe)
DFE_CONVERSIONS(TOrigemMercadoria, kTOrigemMercadoria)
DFE_TO_STR(TCSTIcms, TCSTIcmsToStr, kTCSTIcmsWritten)
DFE_STR_TO(TCSTIcms, StrToTCSTIcms, kTCSTIcms)
DFE_STR_TO_RAISE(TCSTIcms, kTCSTIcms)
DFE_CONVERSIONS(TCSOSNIcms, kTCSOSNIcms)
DFE_CONVERSIONS(TCSTPIS, kCSTsPisCofins)
DFE_CONVERSIONS(TCSTCofins, kCSTsPisCofins)
DFE_CONVERSIONS(TtpIntegra, kTtpIntegra)
DFE_CONVERSIONS(TRegTribISSQN, kTRegTribISSQN)
DFE_CONVERSIONS(TindIncentivo, kTindIncentivo)
DFE_CONVERSIONS(TtpEnteGov, kTtpEnteGov)
DFE_CONVERSIONS(TtpOperGov, kTtpOperGov)
DFE_CONVERSIONS(TCSTIBSCBS, kCSTsIBSCBS)
DFE_CONVERSIONS(TcCredPres, kTcCredPres)
DFE_CONVERSIONS(TIndAceitacao, kTIndAceitacao)
DFE_TO_STR(TTpCredPresIBSZFM, TTpCredPresIBSZFMToStr, kTTpCredPresIBSZFM)
DFE_STR_TO_RAISE(TTpCredPresIBSZFM, kTTpCredPresIBSZFM)
DFE_CONVERSIONS(TtpALCZFMCBS, kTtpALCZFMCBS)

void CSOSNGroupCode(TCSOSNIcms value, std::string& group) {
  // An ordinal past the table, or an entry with an empty code, leaves group untouched; otherwise
  // the entry's grupo column is copied.
  if (value >= std::size(kCSOSNsICMS) || kCSOSNsICMS[value].codigo.empty()) return;
  group = kCSOSNsICMS[value].grupo;
}

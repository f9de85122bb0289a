/*
 * Converts the NF-e layout's code enumerations between their text codes and one-byte ordinals,
 * with one constant table per enumeration. Most enumerations get their two conversions from
 * NFE_DEFINE_CONVERSIONS, which hands the table to the fiscal leaf's forgiving lookups. Four get
 * them from NFE_DEFINE_RAISING: a string is matched exactly and a miss raises, and an ordinal
 * turns back into a code by indexing the table. Some tables are built at compile time from the
 * fiscal leaf's lists, so there the ordinal is the position in the list. Two more functions map a
 * process origin to its authority and a layout version to a number.
 */
#include "nfe/nfe_conversao.h"

#include <array>
#include <iterator>
#include <span>

namespace {

// Code tables in the order the lookups scan them. A new code is one more entry.
constexpr TCodeValue kTdfxIndicadorPagamento[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"", 3}};
// The empty code gets its own ordinal, 4, one past the four listed digits.
constexpr TCodeValue kTmodBC[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"", 4}};
// The empty code maps to 255 rather than to the next ordinal 7, so ordinals 7 through 254 carry no
// code in this table.
constexpr TCodeValue kTmodBCST[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3},
                                    {"4", 4}, {"5", 5}, {"6", 6}, {"", 255}};
// The reasons for ICMS relief are the fiscal leaf's, numbered by their place in its list; an empty
// code is 255.
constexpr auto kTmotDesICMS = [] {
  // One slot per relief reason plus a final slot for the empty code. With a list of, say, 10
  // reasons, slots 0 to 9 hold ordinals 0 to 9 and slot 10 holds {"", 255}. The lambda runs at
  // compile time, so the leaf's list must itself be constexpr.
  std::array<TCodeValue, std::size(kMotivosDesoneracaoICMS) + 1> table{};
  for (size_t i = 0; i < std::size(kMotivosDesoneracaoICMS); ++i)
    table[i] = {kMotivosDesoneracaoICMS[i].codigo, static_cast<uint8_t>(i)};
  table.back() = {"", 255};
  return table;
}();
// The IPI CSTs are the fiscal leaf's, numbered by their place in its list.
constexpr auto kTCSTIpi = [] {
  // Exactly one slot per CST and no empty-code entry, unlike kTmotDesICMS, so an empty code is not
  // a listed code here.
  std::array<TCodeValue, std::size(kCSTsIPI)> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = {kCSTsIPI[i].cst, static_cast<uint8_t>(i)};
  return table;
}();
// The authority behind each origin of a referenced process, with its code: one row per ordinal.
struct TOrigemProcesso {
  std::string_view codigo;
  std::string_view autoridade;
};
constexpr TOrigemProcesso kOrigensProcesso[] = {{"0", "SEFAZ"},       {"1", "JUSTIÇA FEDERAL"},
                                                {"2", "JUSTIÇA ESTADUAL"}, {"3", "SECEX / RFB"},
                                                {"4", "CONFAZ"},      {"9", "OUTROS"}};
// Ordinals follow row position, not the code's digit: "9" becomes ordinal 5.
constexpr auto kTindProc = [] {
  std::array<TCodeValue, std::size(kOrigensProcesso)> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = {kOrigensProcesso[i].codigo, static_cast<uint8_t>(i)};
  return table;
}();
// The ordinals are swapped against the digits: code "0" is ordinal 1 and code "1" is ordinal 0, so
// TindTotToStr of ordinal 0 gives "1".
constexpr TCodeValue kTindTot[] = {{"0", 1}, {"1", 0}};
// The empty code holds ordinal 0, the first value, so under the forgiving lookup an unlisted code
// gives the same result as an empty one. Because case is ignored, "2b" also matches "2B".
constexpr TCodeValue kTmodECF[] = {{"", 0}, {"2B", 1}, {"2C", 2}, {"2D", 3}};
constexpr TCodeValue kTcSitTrib[] = {{"", 0}, {"N", 1}, {"R", 2}, {"S", 3}, {"I", 4}};
constexpr TCodeValue kTidDest[] = {{"1", 0}, {"2", 1}, {"3", 2}};
constexpr TCodeValue kTindFinal[] = {{"0", 0}, {"1", 1}};
constexpr TCodeValue kTindPres[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"9", 6}};
// Ordinals follow table order, not the numeric order of the codes: "99" is 17 and "20" is 18.
// Appending a new code at the end keeps every stored ordinal valid, whereas inserting one in
// numeric order would shift them.
constexpr TCodeValue kTtPag[] = {{"01", 0},  {"02", 1},  {"03", 2},  {"04", 3},  {"05", 4},  {"10", 5},
                                 {"11", 6},  {"12", 7},  {"13", 8},  {"14", 9},  {"15", 10}, {"16", 11},
                                 {"17", 12}, {"18", 13}, {"19", 14}, {"90", 15}, {"98", 16}, {"99", 17},
                                 {"20", 18}, {"21", 19}, {"22", 20}, {"91", 21}, {"23", 22}, {"24", 23}};
constexpr TCodeValue kTtpViaTransp[] = {{"1", 0}, {"2", 1}, {"3", 2},  {"4", 3},   {"5", 4},
                                        {"6", 5}, {"7", 6}, {"8", 7},  {"9", 8},   {"10", 9},
                                        {"11", 10}, {"12", 11}, {"13", 12}};
constexpr TCodeValue kTtpIntermedio[] = {{"1", 0}, {"2", 1}, {"3", 2}};
constexpr TCodeValue kTindISS[] = {{"1", 0}, {"2", 1}, {"3", 2}, {"4", 3}, {"5", 4}, {"6", 5}, {"7", 6}};
constexpr TCodeValue kTindSomaPISST[] = {{"", 0}, {"0", 1}, {"1", 2}};
constexpr TCodeValue kTindSomaCOFINSST[] = {{"", 0}, {"0", 1}, {"1", 2}};
constexpr TCodeValue kTfinNFe[] = {{"1", 0}, {"2", 1}, {"3", 2}, {"4", 3}, {"5", 4}, {"6", 5}};
constexpr TCodeValue kTdfxModeloDF[] = {{"55", 0}, {"65", 1}};
constexpr TCodeValue kTdfxVersaoDF[] = {{"2.00", 0}, {"3.00", 1}, {"3.10", 2}, {"4.00", 3}};
// Code "0" comes last, as ordinal 3, so a value-initialised TtpOp (ordinal 0) stands for code "1".
constexpr TCodeValue kTtpOp[] = {{"1", 0}, {"2", 1}, {"3", 2}, {"0", 3}};
constexpr TCodeValue kTcondVeic[] = {{"1", 0}, {"2", 1}, {"3", 2}};
constexpr TCodeValue kTtpArma[] = {{"0", 0}, {"1", 1}};
constexpr TCodeValue kTindEscala[] = {{"S", 0}, {"N", 1}, {"", 2}};
constexpr TCodeValue kTmodFrete[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"9", 5}};
constexpr TCodeValue kTindIntermed[] = {{"", 0}, {"0", 1}, {"1", 2}};
// Gaps in the codes leave no gaps in the ordinals: "08" is 1 and "10" is 2.
constexpr TCodeValue kTtpAto[] = {{"", 0}, {"08", 1}, {"10", 2}, {"12", 3}, {"14", 4}, {"15", 5}};
constexpr TCodeValue kTindImport[] = {{"0", 0}, {"1", 1}};
constexpr TCodeValue kTmotRedAdRem[] = {{"1", 0}, {"9", 1}};
// This table is used by NFE_DEFINE_RAISING, so the empty code is an accepted code with ordinal 0
// and any unlisted code raises. Each entry's value equals its index, which CodeAtOrdinal depends
// on.
constexpr TCodeValue kTtpGuia[] = {{"", 0},  {"1", 1}, {"2", 2}, {"3", 3},
                                   {"4", 4}, {"5", 5}, {"6", 6}, {"7", 7}};
constexpr TCodeValue kTtpNFDebito[] = {{"", 0},   {"01", 1}, {"02", 2}, {"03", 3}, {"04", 4},
                                       {"05", 5}, {"06", 6}, {"07", 7}, {"08", 8}};
constexpr TCodeValue kTtpNFCredito[] = {{"", 0},   {"01", 1}, {"02", 2}, {"03", 3},
                                        {"04", 4}, {"05", 5}, {"06", 6}};
// Out of digit order at the end: "9" is ordinal 5 and "8" is ordinal 6.
constexpr TCodeValue kTtpAutor[] = {{"1", 0}, {"2", 1}, {"3", 2}, {"5", 3}, {"6", 4}, {"9", 5}, {"8", 6}};
constexpr TCodeValue kTindOp[] = {{"1", 0}, {"2", 1}, {"3", 2}};
constexpr TCodeValue kTtpAutorizacao[] = {{"0", 0}, {"1", 1}, {"", 2}};
constexpr TCodeValue kTtpMotivo[] = {{"1", 0}, {"2", 1}, {"3", 2}, {"4", 3}};

// A linear scan with exact comparison, case-sensitive as std::string_view equality is; the first
// equal entry wins. On a miss, RaiseInvalidCode receives the enumeration's name and the code,
// which the header documents as raising EDfxException.
uint8_t ExactCodeOrRaise(std::span<const TCodeValue> table, std::string_view code, const char* enum_name) {
  for (const TCodeValue& entry : table)
    if (entry.code == code) return entry.value;
  RaiseInvalidCode(enum_name, code);
}

// Indexes the table by ordinal instead of searching for the value, so it is correct only while
// entry i holds value i. An ordinal past the end gives an empty string, and so does
// kTdfxIndicadorPagamento's ordinal 3, whose code is "".
std::string CodeAtOrdinal(std::span<const TCodeValue> table, uint8_t value) {
  return value < table.size() ? std::string(table[value].code) : std::string();
}

}  // namespace

// Expands to the two out-of-line functions that NFE_DECLARE_CONVERSIONS declares in the header.
// The header's inline one-argument StrTo and LerCodigo overloads call the ok form defined here.
// The cast back to T keeps whatever byte the lookup returns, including 255.
#define NFE_DEFINE_CONVERSIONS(T, TO_STR, STR_TO, TABLE)                               \
  std::string TO_STR(T value) { return LookupValueCode(value, TABLE); }                \
  T STR_TO(bool& ok, std::string_view code) { return static_cast<T>(LookupCodeValue(ok, code, TABLE)); }

// Each line must match an NFE_DECLARE_CONVERSIONS line in the header with the same names, or the
// declared functions are left without a definition.
NFE_DEFINE_CONVERSIONS(TmodBC, TmodBCToStr, StrToTmodBC, kTmodBC)
NFE_DEFINE_CONVERSIONS(TmodBCST, TmodBCSTToStr, StrToTmodBCST, kTmodBCST)
NFE_DEFINE_CONVERSIONS(TmotDesICMS, TmotDesICMSToStr, StrToTmotDesICMS, kTmotDesICMS)
NFE_DEFINE_CONVERSIONS(TCSTIpi, TCSTIpiToStr, StrToTCSTIpi, kTCSTIpi)
NFE_DEFINE_CONVERSIONS(TindProc, TindProcToStr, StrToTindProc, kTindProc)
NFE_DEFINE_CONVERSIONS(TindTot, TindTotToStr, StrToTindTot, kTindTot)
NFE_DEFINE_CONVERSIONS(TmodECF, TmodECFToStr, StrToTmodECF, kTmodECF)
NFE_DEFINE_CONVERSIONS(TcSitTrib, TcSitTribToStr, StrToTcSitTrib, kTcSitTrib)
NFE_DEFINE_CONVERSIONS(TidDest, TidDestToStr, StrToTidDest, kTidDest)
NFE_DEFINE_CONVERSIONS(TindFinal, TindFinalToStr, StrToTindFinal, kTindFinal)
NFE_DEFINE_CONVERSIONS(TindPres, TindPresToStr, StrToTindPres, kTindPres)
NFE_DEFINE_CONVERSIONS(TtPag, TtPagToStr, StrToTtPag, kTtPag)
NFE_DEFINE_CONVERSIONS(TtpViaTransp, TtpViaTranspToStr, StrToTtpViaTransp, kTtpViaTransp)
NFE_DEFINE_CONVERSIONS(TtpIntermedio, TtpIntermedioToStr, StrToTtpIntermedio, kTtpIntermedio)
NFE_DEFINE_CONVERSIONS(TindISS, TindISSToStr, StrToTindISS, kTindISS)
NFE_DEFINE_CONVERSIONS(TindSomaPISST, TindSomaPISSTToStr, StrToTindSomaPISST, kTindSomaPISST)
NFE_DEFINE_CONVERSIONS(TindSomaCOFINSST, TindSomaCOFINSSTToStr, StrToTindSomaCOFINSST, kTindSomaCOFINSST)
NFE_DEFINE_CONVERSIONS(TfinNFe, TfinNFeToStr, StrToTfinNFe, kTfinNFe)
NFE_DEFINE_CONVERSIONS(TdfxModeloDF, TdfxModeloDFToStr, StrToTdfxModeloDF, kTdfxModeloDF)
NFE_DEFINE_CONVERSIONS(TdfxVersaoDF, TdfxVersaoDFToStr, StrToTdfxVersaoDF, kTdfxVersaoDF)
NFE_DEFINE_CONVERSIONS(TtpOp, TtpOpToStr, StrToTtpOp, kTtpOp)
NFE_DEFINE_CONVERSIONS(TcondVeic, TcondVeicToStr, StrToTcondVeic, kTcondVeic)
NFE_DEFINE_CONVERSIONS(TtpArma, TtpArmaToStr, StrToTtpArma, kTtpArma)
NFE_DEFINE_CONVERSIONS(TindEscala, TindEscalaToStr, StrToTindEscala, kTindEscala)
NFE_DEFINE_CONVERSIONS(TmodFrete, TmodFreteToStr, StrToTmodFrete, kTmodFrete)
NFE_DEFINE_CONVERSIONS(TindIntermed, TindIntermedToStr, StrToTindIntermed, kTindIntermed)
NFE_DEFINE_CONVERSIONS(TtpAto, TtpAtoToStr, StrToTtpAto, kTtpAto)
NFE_DEFINE_CONVERSIONS(TindImport, TindImportToStr, StrToTindImport, kTindImport)
NFE_DEFINE_CONVERSIONS(TmotRedAdRem, TmotRedAdRemToStr, StrToTmotRedAdRem, kTmotRedAdRem)
NFE_DEFINE_CONVERSIONS(TtpAutor, TtpAutorToStr, StrToTtpAutor, kTtpAutor)
NFE_DEFINE_CONVERSIONS(TindOp, TindOpToStr, StrToTindOp, kTindOp)
NFE_DEFINE_CONVERSIONS(TtpAutorizacao, TtpAutorizacaoToStr, StrToTtpAutorizacao, kTtpAutorizacao)
NFE_DEFINE_CONVERSIONS(TtpMotivo, TtpMotivoToStr, StrToTtpMotivo, kTtpMotivo)

#define NFE_DEFINE_RAISING(T, TABLE)                                                   \
  std::string T##ToStr(T value) { return CodeAtOrdinal(TABLE, value); }                \
  T StrTo##T(std::string_view code) { return static_cast<T>(ExactCodeOrRaise(TABLE, code, #T)); }

NFE_DEFINE_RAISING(TdfxIndicadorPagamento, kTdfxIndicadorPagamento)
NFE_DEFINE_RAISING(TtpGuia, kTtpGuia)
NFE_DEFINE_RAISING(TtpNFDebito, kTtpNFDebito)
NFE_DEFINE_RAISING(TtpNFCredito, kTtpNFCredito)

std::string TindProcToDesc(TindProc value) {
  // Bounds-checked against the six rows, so ordinals 6 to 255 give an empty string; ordinal 5,
  // read from code "9", gives the last row's authority.
  return value < std::size(kOrigensProcesso) ? std::string(kOrigensProcesso[value].autoridade) : std::string();
}

double TdfxVersaoDFToDbl(TdfxVersaoDF value) {
  // The switch names all four enumerators, so only ordinals 4 to 255 reach the fallback;
  // StrToTdfxVersaoDF("3.10") gives ve310, and therefore 3.1.
  switch (value) {
    case ve200: return 2.0;
    case ve300: return 3.0;
    case ve310: return 3.1;
    case ve400: return 4.0;
  }
  // Reached only for a byte outside the four named ordinals.
  return 0;
}

/*
 * Maps fiscal codes to one-byte enumeration values through two kinds of table. Exact tables give a
 * code's position as its value and compare case-sensitively. Forgiving TCodeValue tables are
 * scanned whole, ignoring case, and the last match wins. Each enumeration's ToStr/StrTo pair only
 * binds its table to one of these lookups. The CST helpers at the end search the constexpr tables
 * declared in the header.
 */
#include "fiscal/codigos_fiscais.h"

#include <algorithm>
#include <iterator>

#include "fiscal/dfx_exception.h"
#include "foundation/text.h"

namespace {

// The empty code comes first so that the regime "3" is what a value of 2 writes back.
constexpr TCodeValue kTCRT[] = {{"", 2}, {"1", 0}, {"2", 1}, {"3", 2}, {"4", 3}};
// Exact: "0" is ordinal 0, "1" ordinal 1.
constexpr std::string_view kTRegimeTributario[] = {"0", "1"};
// Exact: "1", "2", "9" give 0, 1, 2.
constexpr std::string_view kTindIEDest[] = {"1", "2", "9"};
// "01" to "27" map to 0 to 26 and "99" to 27; an unlisted code such as "30" falls back to the
// first value, 0, with ok false. Value 255 writes back the empty code.
constexpr TCodeValue kTdfxBandeiraCartao[] = {
    {"01", 0},  {"02", 1},  {"03", 2},  {"04", 3},  {"05", 4},  {"06", 5},  {"07", 6},  {"08", 7},
    {"09", 8},  {"10", 9},  {"11", 10}, {"12", 11}, {"13", 12}, {"14", 13}, {"15", 14}, {"16", 15},
    {"17", 16}, {"18", 17}, {"19", 18}, {"20", 19}, {"21", 20}, {"22", 21}, {"23", 22}, {"24", 23},
    {"25", 24}, {"26", 25}, {"27", 26}, {"99", 27}, {"", 255}};

// Any byte of 0x80 or above, such as part of a UTF-8 accented letter, marks the text as non-ASCII.
bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Between two ASCII texts the accented upper case of both is just the ASCII one: no copy needed.
bool SameAsciiText(std::string_view a, std::string_view b) {
  // Different lengths can never match, so the character loop is skipped.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

}  // namespace

std::string ExactCodeAt(std::span<const std::string_view> table, unsigned ordinal) {
  // An ordinal past the table gives the empty text instead of reading beyond it.
  return ordinal < table.size() ? std::string(table[ordinal]) : std::string();
}

bool FindExactCode(std::span<const std::string_view> table, std::string_view code, uint8_t& ordinal) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i] == code) {
      // The first match stops the scan; on a miss `ordinal` is never written.
      ordinal = static_cast<uint8_t>(i);
      return true;
    }
  }
  return false;
}

void RaiseInvalidCode(std::string_view enum_name, std::string_view code) {
  throw EDfxException("Valor string inválido para " + std::string(enum_name) + ": " + std::string(code));
}

uint8_t FindExactCodeOrRaise(std::span<const std::string_view> table, std::string_view code,
                             std::string_view enum_name) {
  // Initialized because RaiseInvalidCode, not the return, handles the miss.
  uint8_t ordinal = 0;
  if (!FindExactCode(table, code, ordinal)) RaiseInvalidCode(enum_name, code);
  return ordinal;
}

uint8_t LookupCodeValue(bool& ok, std::string_view code, std::span<const TCodeValue> table) {
  ok = false;
  // An empty table has no first value to fall back on, so 0 is returned with ok false.
  if (table.empty()) return 0;
  uint8_t result = table.front().value;
  const bool ascii = IsAscii(code);
  // The upper-cased form of a non-ASCII code is computed once and reused for every entry.
  const std::string wanted = ascii ? std::string() : AnsiUpperCase(code);
  for (const TCodeValue& entry : table) {
    bool same;
    // The cheap byte comparison serves only when both texts are ASCII; otherwise both are
    // upper-cased with AnsiUpperCase.
    if (ascii && IsAscii(entry.code))
      same = SameAsciiText(entry.code, code);
    else
      same = AnsiUpperCase(entry.code) == (ascii ? AnsiUpperCase(code) : wanted);
    // No break: a later matching entry overwrites an earlier one. With kTCRT, "3" gives 2 and ok
    // true, while "x" gives 2 (the first value) with ok false.
    if (same) {
      result = entry.value;
      ok = true;
    }
  }
  return result;
}

std::string LookupValueCode(uint8_t value, std::span<const TCodeValue> table) {
  std::string result;
  for (const TCodeValue& entry : table)
    if (entry.value == value) result = std::string(entry.code);
  return result;
}

std::string CRTToStr(TCRT value) { return LookupValueCode(value, kTCRT); }

TCRT StrToCRT(bool& ok, std::string_view code) { return static_cast<TCRT>(LookupCodeValue(ok, code, kTCRT)); }

std::string RegimeTributarioToStr(TRegimeTributario value) { return ExactCodeAt(kTRegimeTributario, value); }

bool StrToRegimeTributario(std::string_view code, TRegimeTributario& value) {
  return FindExactCodeInto(kTRegimeTributario, code, value);
}

std::string TindIEDestToStr(TindIEDest value) { return ExactCodeAt(kTindIEDest, value); }

bool StrToTindIEDest(std::string_view code, TindIEDest& value) { return FindExactCodeInto(kTindIEDest, code, value); }

TindIEDest StrToTindIEDestRaise(std::string_view code) {
  return static_cast<TindIEDest>(FindExactCodeOrRaise(kTindIEDest, code, "TindIEDest"));
}

std::string TdfxBandeiraCartaoToStr(TdfxBandeiraCartao value) { return LookupValueCode(value, kTdfxBandeiraCartao); }

TdfxBandeiraCartao StrToTdfxBandeiraCartao(bool& ok, std::string_view code) {
  return static_cast<TdfxBandeiraCartao>(LookupCodeValue(ok, code, kTdfxBandeiraCartao));
}

const TCSTICMS* ProcurarCSTICMS(std::string_view lido) {
  for (const TCSTICMS& linha : kCSTsICMS)
    if (linha.lido == lido) return &linha;
  return nullptr;
}

TICMSProprio ICMSProprioDoCST(std::string_view cst) {
  const TCSTICMS* linha = ProcurarCSTICMS(cst);
  // An unknown CST is handled as informed: "60" gives ipSemICMS, "10part" ipTributado, "99"
  // ipComoInformado.
  return linha == nullptr ? ipComoInformado : linha->icms_proprio;
}

bool ICMSCobradoAntesPorST(std::string_view cst_icms) {
  // Characters, not bytes: the text comes from the database and need not be digits.
  return cst_icms == "500" || utf8::Sub(cst_icms, 1, 2) == "60";
}

bool CSOSNValido(std::string_view csosn) {
  // The empty text is refused up front because kCSOSNsICMS holds an empty code as its first row.
  return !csosn.empty() && std::any_of(std::begin(kCSOSNsICMS), std::end(kCSOSNsICMS),
                                       [&](const TCSOSN& linha) { return linha.codigo == csosn; });
}

bool CSTICMSDaEFD(std::string_view cst_icms) {
  // CSOSNs are accepted first, so "102" is valid though it is no origin-plus-CST code.
  if (CSOSNValido(cst_icms)) return true;
  // Otherwise the code needs three characters with an origin digit 0 to 8.
  if (cst_icms.size() != 3 || cst_icms[0] < '0' || cst_icms[0] > '8') return false;
  // Matches the last two characters against the EFD list: "060" passes, "045" fails because 45 is
  // not listed, and "960" already failed on its origin.
  return std::find(std::begin(kTributacoesICMSEFD), std::end(kTributacoesICMSEFD), cst_icms.substr(1)) !=
         std::end(kTributacoesICMSEFD);
}

bool CSTIPIValido(std::string_view cst) {
  // Checks only the CST column, with an exact, case-sensitive comparison.
  return std::any_of(std::begin(kCSTsIPI), std::end(kCSTsIPI), [&](const TCSTIPI& linha) { return linha.cst == cst; });
}

bool CSTPisCofinsValido(std::string_view cst) {
  // Exact comparison, so "1" or " 01" are refused where "01" passes.
  return std::find(std::begin(kCSTsPisCofins), std::end(kCSTsPisCofins), cst) != std::end(kCSTsPisCofins);
}

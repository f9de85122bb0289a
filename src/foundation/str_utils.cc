/*
 * Text helpers of the ERP over UTF-8 strings. Most work byte by byte on ASCII: digits, letters and
 * separators are tested with plain ranges, so bytes of multibyte characters match none of them and
 * are dropped or copied unchanged. RemoveAccents and CharAt decode to code points through
 * utf8::Decode. VarToSQLLiteral builds literals with QuotedStr and BoolToSN, so flags and texts
 * reach SQL in the same form the other helpers produce.
 */
#include "foundation/str_utils.h"

#include <cmath>

#include "foundation/format.h"
#include "foundation/text.h"

namespace {

// Latin-1 letters with diacritics, U+00C0 to U+00FF, and their plain letters (' ' for ×, ÷, Æ ...).
constexpr char kLatin1Plain[] =
    "AAAAAAACEEEEIIII"   // À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
    "DNOOOOO OUUUUY  "   // Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
    "aaaaaaaceeeeiiii"   // à á â ã ä å æ ç è é ê ë ì í î ï
    "dnooooo ouuuuy y";  // ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ

// Printable ASCII plus BS, LF and CR.
bool KeepsAsIs(char32_t c) { return (c >= 32 && c <= 126) || c == 8 || c == 10 || c == 13; }

}  // namespace

std::string OnlyNumbers(std::string_view text) {
  std::string out;
  for (char c : text)
    if (IsDigit(c)) out += c;
  return out;
}

std::string NormalizarCpfCnpj(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Multibyte UTF-8 letters fall through both tests and are dropped, so "é" vanishes rather than
    // turning into "E".
    if (IsDigit(c) || (c >= 'A' && c <= 'Z')) out += c;
    else if (c >= 'a' && c <= 'z') out += static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string ZeroPad(const Variant& value, int width) {
  std::string text;
  // Empty and null both become "0", which is then padded like any other value.
  if (value.IsEmptyOrNull()) {
    text = "0";
  } else if (value.IsText()) {
    // Example: "12.3a" keeps "123"; a text with no digit gives "" and then only padding zeros.
    text = OnlyNumbers(value.AsString());
  } else if (value.IsInteger()) {
    text = std::to_string(value.AsInt64());
  } else {
    const double number = value.AsDouble();
    // Truncated toward zero: 2.9 gives "2"; infinities and NaN give "0".
    text = std::isfinite(number) ? std::to_string(static_cast<long long>(std::trunc(number))) : "0";
  }
  // The text is never cut: a width of 0 or less, or a longer text, leaves it as it is. Example: 42
  // with width 5 gives "00042".
  if (width > 0 && text.size() < static_cast<size_t>(width))
    text.insert(0, static_cast<size_t>(width) - text.size(), '0');
  return text;
}

std::string BoolToSN(bool value) { return value ? "S" : "N"; }

// A lower-case "s" counts as false.
bool SNToBool(std::string_view text) { return !text.empty() && (text[0] == '1' || text[0] == 'S'); }

std::string ReplaceChar(std::string_view text, char c, char replacement, bool doubled) {
  std::string out;
  for (char ch : text) {
    if (ch != c) {
      out += ch;
      continue;
    }
    out += replacement;
    if (doubled) out += replacement;
  }
  return out;
}

std::string FormatNumber(int decimals, double number) {
  std::string mask = "#,##0";
  // Example: 2 decimals give the mask "#,##0.00"; zero or fewer give no decimal part.
  if (decimals > 0) mask += "." + std::string(static_cast<size_t>(decimals), '0');
  return FormatFloat(mask, number);
}

std::string FormatDecimals(int decimals, double number) {
  try {
    if (decimals == 0) return FormatFloat("##0", number);
    // A negative count of -1 or -2 is read as 1 or 2; any other negative count, or one above 9,
    // goes to FormatNumber.
    if (decimals == 1 || decimals == -1) return FormatFloat("##0.0", number);
    if (decimals == 2 || decimals == -2) return FormatFloat("##0.00", number);
    if (decimals >= 3 && decimals <= 9)
      return FormatFloat("##0." + std::string(static_cast<size_t>(decimals), '0'), number);
    return FormatNumber(decimals, number);
  } catch (const std::exception&) {
    return "";
  }
}

std::string FormatCpfCnpj(std::string_view digits) {
  const std::string d = OnlyNumbers(digits);
  // Any non-digit, such as an existing mask or a letter, returns the input unchanged, so a masked
  // value is never masked twice.
  if (d.size() != digits.size()) return std::string(digits);
  // Example: "12345678901" gives "123.456.789-01".
  if (d.size() == 11)
    return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
  if (d.size() == 14)
    return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" +
           d.substr(12, 2);
  return std::string(digits);
}

std::string FormatCEP(std::string_view text) {
  const std::string digits = OnlyNumbers(text);
  // Eight digit positions: digits past the eighth are dropped. Example: "12345" gives "12.345-"
  // followed by three blanks.
  constexpr std::string_view kMask = "99.999-999";
  std::string out;
  size_t next = 0;
  for (char m : kMask) {
    if (m != '9') {
      out += m;
    } else {
      out += next < digits.size() ? digits[next++] : ' ';
    }
  }
  return out;
}

std::string NumericText(std::string_view text) {
  std::string out;
  bool minus = false;
  bool comma = false;
  for (char c : text) {
    if (IsDigit(c)) {
      out += c;
    } else if (c == '-' && !minus) {
      minus = true;
      out += c;
    } else if (c == ',' && !comma) {
      comma = true;
      // Dots are dropped and the first comma becomes the configured separator. Example: "1.234,5"
      // gives "1234", the separator, then "5".
      out += BrazilianSettings().DecimalSeparator;
    }
  }
  return out.empty() ? "0" : out;
}

bool StrInArray(std::string_view text, const std::vector<std::string>& items) {
  for (const std::string& item : items)
    if (SameText(item, text)) return true;
  return false;
}

std::vector<std::string> Split(std::string_view text, char delimiter) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  std::string current;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A line break also ends a piece, and CR LF counts as one break.
    if (c == delimiter || c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      pieces.push_back(Trim(current));
      current.clear();
    } else {
      current += c;
    }
  }
  // The last piece is always added, so "a;b;" gives "a", "b" and "".
  pieces.push_back(Trim(current));
  return pieces;
}

std::string RemoveAccents(std::string_view text) {
  std::string out;
  for (char32_t c : utf8::Decode(text)) {
    // Only U+00C0..U+00FF go through the table; other non-ASCII code points, and U+FFFD for
    // malformed bytes, fall to the blank below.
    if (c >= 0xC0 && c <= 0xFF) c = static_cast<unsigned char>(kLatin1Plain[c - 0xC0]);
    out += KeepsAsIs(c) ? static_cast<char>(c) : ' ';
  }
  return out;
}

char32_t CharAt(std::string_view text, long position) {
  if (position < 1) return 0;
  // The whole text is decoded on each call, so the position counts code points, not bytes.
  const std::u32string chars = utf8::Decode(text);
  if (static_cast<size_t>(position) > chars.size()) return 0;
  return chars[static_cast<size_t>(position) - 1];
}

std::string TrimLeftChar(std::string_view text, char c) {
  const size_t first = text.find_first_not_of(c);
  // A text made only of `c` gives "".
  return first == std::string_view::npos ? "" : std::string(text.substr(first));
}

std::string JoinStrings(const std::vector<std::string>& items, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += separator;
    out += items[i];
  }
  return out;
}

std::string JoinArray(const std::vector<std::string>& items, std::string_view separator) {
  return JoinStrings(items, separator);
}

std::string DefaultIfBlank(std::string_view text, std::string_view def) {
  // When not blank, the original text comes back untrimmed.
  return Trim(text).empty() ? std::string(def) : std::string(text);
}

std::string QuotedStr(std::string_view text) {
  // Example: O'Brien gives 'O''Brien'.
  return "'" + StringReplaceAll(text, "'", "''") + "'";
}

std::string VarToSQLLiteral(const Variant& value) {
  switch (value.Type()) {
    case TVarType::Empty:
    case TVarType::Null:
      return "NULL";
    case TVarType::SmallInt: case TVarType::Integer: case TVarType::Int64: case TVarType::Byte:
    case TVarType::Word: case TVarType::LongWord: case TVarType::UInt64:
      return std::to_string(value.AsInt64());
    // The decimals are part of the value: an amount of 12.5 must not reach SQL as 12.
    case TVarType::Single:
    case TVarType::Double: {
      const double number = value.AsDouble();
      // Infinity and NaN have no SQL literal and become NULL.
      return std::isfinite(number) ? FloatToStr(number, SQLFormatSettings()) : "NULL";
    }
    case TVarType::Currency:
      return CurrToStr(value.AsCurrency(), SQLFormatSettings());
    // ERP flags are CHAR columns: the flag is a text literal, not a bare identifier.
    case TVarType::Boolean:
      return QuotedStr(BoolToSN(value.AsBoolean()));
    // A text from outside must never end the literal early: quotes are doubled.
    case TVarType::String:
      // Only the String kind is trimmed; UString keeps its blanks.
      return QuotedStr(Trim(value.AsString()));
    case TVarType::UString:
      return QuotedStr(value.AsString());
    default:
      // Other kinds give "", which the caller must not paste into a statement as if it were a
      // value.
      return "";
  }
}

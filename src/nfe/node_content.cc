/*
 * Turns the text of XML nodes into typed values. ReadTypedNodeContent trims a node's content and
 * offers it to the global NodeContentHook; if the hook does not handle it, the code converts it by
 * TNodeContentType through the parsers in the anonymous namespace for dates, times, integers,
 * decimals and booleans. Decimals may be written with implied places or read by a tolerant float
 * parser. For currency, the value is rounded exactly from the text to ten-thousandths and never
 * passes through a double. Bad dates and times raise EConvertError, and a kind with no case raises
 * Exception. NormalizeWrittenText is separate: it folds accents, blanks unprintable characters,
 * collapses double blanks and rewrites line breaks.
 */
#include "nfe/node_content.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/text.h"

// When set, ReadTypedNodeContent offers it each node with the trimmed text, and a hook that sets
// handled replaces the built-in conversion. A set hook also disables the direct path in
// IsPlainDecimalContent, so currency reads go through the hook too.
TNodeContentHook NodeContentHook;

namespace {

enum class DateOrder { YMD, DMY, MDY };

// Trim's rule (every character up to and including blank goes) without a copy.
std::string_view TrimView(std::string_view text) {
  // The cast to unsigned char keeps UTF-8 bytes of 0x80 and above from being trimmed; as plain
  // char they could be negative and so fall below ' '.
  size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}


[[noreturn]] void BadDate(std::string_view text) {
  // Takes the whole text, not the failing part, so the message shows everything the node held.
  throw EConvertError("'" + std::string(text) + "' não é uma data válida");
}

[[noreturn]] void BadTime(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' não é uma hora válida");
}

bool AllDigits(std::string_view s) {
  // An empty string does not count as all digits, so no date field can be zero characters long.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return IsDigit(c); });
}

// Reads `count` digits at `pos`, advancing it; false when they are not there.
bool TakeDigits(std::string_view s, size_t& pos, size_t count, int& value) {
  // The bounds test runs before substr, so the range never passes the end. On failure neither
  // value nor pos changes, which lets the caller try another form.
  if (pos + count > s.size() || !AllDigits(s.substr(pos, count))) return false;
  value = 0;
  for (size_t i = 0; i < count; ++i) value = value * 10 + (s[pos + i] - '0');
  pos += count;
  return true;
}

bool TakeChar(std::string_view s, size_t& pos, std::string_view accepted) {
  // Matches one character from the set; for example, "T " accepts either a 'T' or a blank between
  // date and time. pos moves only on a match.
  if (pos >= s.size() || accepted.find(s[pos]) == std::string_view::npos) return false;
  ++pos;
  return true;
}

TDateTime EncodeOrRaise(std::string_view text, int year, int month, int day) {
  TDateTime out = 0;
  // TryEncodeDate rejects impossible days such as 2023-02-30, which the digit parsing alone lets
  // through.
  if (!TryEncodeDate(year, month, day, out)) BadDate(text);
  return out;
}

TDateTime CheckedTime(std::string_view text, int hour, int minute, int second) {
  // Anything out of range, such as hour 24 or second 60, raises an error instead of wrapping into
  // the next day or minute.
  if (hour > 23 || minute > 59 || second > 59 || hour < 0 || minute < 0 || second < 0)
    throw EConvertError("Argumento inválido para codificar a hora: '" + std::string(text) + "'");
  return EncodeTime(hour, minute, second, 0);
}

// " hh:mm[:ss[.fraction]][Z|±hh:mm]" after a date. The time is kept exactly as written: the zone
// says where the document was issued, and the ERP stores that local time, so nothing is shifted.
TDateTime ParseTimeSuffix(std::string_view text, size_t pos) {
  // A bare date adds 0 here, so the date keeps no time part.
  if (pos == text.size()) return 0;
  int hour = 0, minute = 0, second = 0;
  if (!TakeChar(text, pos, "T ") || !TakeDigits(text, pos, 2, hour) || !TakeChar(text, pos, ":") ||
      !TakeDigits(text, pos, 2, minute))
    BadDate(text);
  if (TakeChar(text, pos, ":")) {
    if (!TakeDigits(text, pos, 2, second)) BadDate(text);
    // Fraction digits after '.' or ',' must exist, but they are skipped, so the result keeps whole
    // seconds.
    if (TakeChar(text, pos, ".,")) {
      const size_t start = pos;
      while (pos < text.size() && IsDigit(text[pos])) ++pos;
      if (pos == start) BadDate(text);
    }
  }
  if (TakeChar(text, pos, "Z")) {
    // UTC marker, dropped
  } else if (TakeChar(text, pos, "+-")) {
    // The zone is parsed only to check its shape, and the colon is optional, so -0300 and -03:00
    // both pass. zh and zm never reach the result.
    int zh = 0, zm = 0;
    if (!TakeDigits(text, pos, 2, zh)) BadDate(text);
    TakeChar(text, pos, ":");
    if (!TakeDigits(text, pos, 2, zm)) BadDate(text);
  }
  // Anything left over, such as a trailing letter, fails the whole text as a date.
  if (pos != text.size()) BadDate(text);
  return CheckedTime(text, hour, minute, second);
}

// The layout's date forms (YYYY-MM-DD with an optional time and zone, YYYYMM, YYYY/MM, MM/YYYY,
// YYYYMMDD) and, for the other orders, DD/MM/YYYY or MM/DD/YYYY. A year 0000 means "no date".
TDateTime ParseDate(std::string_view text, DateOrder order) {
  // day starts at 1, so the month-only forms give the first of the month; for example, "202403"
  // gives 2024-03-01.
  int year = 0, month = 0, day = 1;
  size_t pos = 0;
  if (text.size() == 6 && AllDigits(text)) {
    TakeDigits(text, pos, 4, year);
    TakeDigits(text, pos, 2, month);
  } else if (text.size() == 7 && AllDigits(text.substr(0, 4)) && AllDigits(text.substr(5, 2))) {
    TakeDigits(text, pos, 4, year);
    ++pos;
    TakeDigits(text, pos, 2, month);
  } else if (text.size() == 7 && AllDigits(text.substr(0, 2)) && AllDigits(text.substr(3, 4))) {
    TakeDigits(text, pos, 2, month);
    ++pos;
    TakeDigits(text, pos, 4, year);
  } else if (text.size() == 8 && AllDigits(text)) {
    TakeDigits(text, pos, 4, year);
    TakeDigits(text, pos, 2, month);
    TakeDigits(text, pos, 2, day);
  } else if (TakeDigits(text, pos, 4, year)) {
    if (!TakeChar(text, pos, "-/.") || !TakeDigits(text, pos, 2, month) || !TakeChar(text, pos, "-/.") ||
        !TakeDigits(text, pos, 2, day))
      BadDate(text);
    // Year 0 returns before encoding, so "0000-00-00" reads as no date rather than raising, even
    // though its month and day are 0.
    if (year == 0) return 0;
    return EncodeOrRaise(text, year, month, day) + ParseTimeSuffix(text, pos);
  } else {
    // YMD has no day-first or month-first form, so text that reaches here is invalid for it.
    if (order == DateOrder::YMD) BadDate(text);
    int first = 0, second = 0;
    pos = 0;
    if (!TakeDigits(text, pos, 2, first) || !TakeChar(text, pos, "/-.") || !TakeDigits(text, pos, 2, second) ||
        !TakeChar(text, pos, "/-.") || !TakeDigits(text, pos, 4, year))
      BadDate(text);
    // Under DMY, "15/03/2024" gives first 15 and second 3, so day 15 and month 3; MDY swaps the
    // two.
    day = order == DateOrder::DMY ? first : second;
    month = order == DateOrder::DMY ? second : first;
    if (year == 0) return 0;
    return EncodeOrRaise(text, year, month, day) + ParseTimeSuffix(text, pos);
  }
  // The compact forms end here; unlike the separated forms, they never take a time suffix.
  if (year == 0) return 0;
  return EncodeOrRaise(text, year, month, day);
}

// hh:mm:ss, or hhmmss when compact; missing or non-numeric seconds read as 0.
TDateTime ParseTimeOfDay(std::string_view text, bool compact) {
  // The offsets count from 1, as Copy takes them: in "hh:mm:ss" minutes start at 4 and seconds at
  // 7, and in "hhmmss" at 3 and 5.
  const size_t minute_at = compact ? 3 : 4;
  const size_t second_at = compact ? 5 : 7;
  const auto part = [&](size_t at) { return Copy(text, static_cast<long>(at), 2); };
  const std::string hours = part(1), minutes = part(minute_at);
  if (!AllDigits(hours) || !AllDigits(minutes)) BadTime(text);
  // Seconds fall back to 0 through StrToIntDef, so "10:20" reads as 10:20:00. Hours and minutes
  // have already been checked as digits.
  const int second = StrToIntDef(part(second_at), 0);
  return CheckedTime(text, StrToIntDef(hours, 0), StrToIntDef(minutes, 0), second);
}

// DDMMYYYY.
TDateTime ParseCompactDate(std::string_view text) {
  const auto number = [&](long at, long count) {
    const std::string digits = Copy(text, at, count);
    if (!AllDigits(digits)) BadDate(text);
    return static_cast<int>(StrToInt64(digits));
  };
  // Counting from 1, "15032024" gives day 15 from positions 1-2, month 3 from 3-4 and year 2024
  // from 5-8; each part must be all digits.
  const int year = number(5, 4), month = number(3, 2), day = number(1, 2);
  TDateTime out = 0;
  if (!TryEncodeDate(year, month, day, out)) throw EConvertError("Data inválida: '" + std::string(text) + "'");
  return out;
}

int ImpliedPlaces(TNodeContentType kind) {
  // nctDec10 is handled on its own. Each other kind gives its distance from nctDec1 plus one, so
  // nctDec4 gives 4; this relies on nctDec1 through nctDec8 being declared in order.
  return kind == nctDec10 ? 10 : static_cast<int>(kind) - static_cast<int>(nctDec1) + 1;
}

// A decimal written without its separator: "1050" with two implied places is 10.50.
double ImpliedDecimal(std::string text, int places) {
  // Short text is left-padded with zeros so the point can always be inserted: "5" with two places
  // becomes "05", then ".05", which reads as 0.05.
  if (text.size() < static_cast<size_t>(places)) text.insert(0, places - text.size(), '0');
  text.insert(text.size() - places, ".");
  return static_cast<double>(StrToFloat(text, SQLFormatSettings()));
}

std::string DigitsOnly(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (IsDigit(c)) digits += c;
  return digits;
}

Variant ConvertByKind(const TDfxXmlNode* node, TNodeContentType kind, const std::string& text,
                      bool implied_decimals) {
  // No kind raises on empty text: numbers read 0, dates and times read as 0, booleans read false
  // and text stays empty, so an absent node converts quietly.
  switch (kind) {
    case nctText: case nctCodeText: case nctTextAlt: case nctTextAlt2:
      return Variant(text);
    case nctInteger:
      // Only the digits count: a sign or a separator is dropped ("-12.5" reads as 125).
      return Variant(text.empty() ? 0 : StrToIntDef(DigitsOnly(text), 0));
    case nctInt64:
      return Variant(static_cast<int64_t>(text.empty() ? 0 : StrToInt64Def(DigitsOnly(text), 0)));
    case nctDate: case nctDateTime: case nctDateAlt: case nctDateAlt2:
      return Variant::FromDate(text.empty() ? 0 : ParseDate(text, DateOrder::YMD));
    case nctDateBR:
      return Variant::FromDate(text.empty() ? 0 : ParseDate(text, DateOrder::DMY));
    case nctDateUS:
      return Variant::FromDate(text.empty() ? 0 : ParseDate(text, DateOrder::MDY));
    case nctDec1: case nctDec2: case nctDec3: case nctDec4: case nctDec5: case nctDec6: case nctDec7:
    case nctDec8: case nctDec10:
      // Implied places apply only to non-empty text. Everything else goes through
      // TolerantStrToFloat with 0 as the fallback, so an unreadable number reads as 0.
      if (implied_decimals && !text.empty()) return Variant(ImpliedDecimal(text, ImpliedPlaces(kind)));
      return Variant(TolerantStrToFloat(text, 0));
    case nctTime:
      return Variant::FromDate(text.empty() ? 0 : ParseTimeOfDay(text, false));
    case nctTimeCompact:
      return Variant::FromDate(text.empty() ? 0 : ParseTimeOfDay(text, true));
    case nctDateCompact:
      return Variant::FromDate(text.empty() ? 0 : ParseCompactDate(text));
    case nctBoolean: case nctBooleanAlt:
      // Only a case-insensitive "true" is true, so "1" reads as false.
      return Variant(!text.empty() && TrueFalseText(text) == "True");
  }
  // Reached only for a kind that no case handles. A null node leaves the name in the message
  // empty.
  throw Exception("Node <" + (node ? std::string(node->Name()) : std::string()) + "> com conteúdo inválido. " + text);
}

// Accented Latin letters (U+00C0..U+00FF) to their base letter; '\0' where there is none.
constexpr char kBaseLetters[] =
    "AAAAAA\0CEEEEIIII\0NOOOOO\0OUUUUY\0\0aaaaaa\0ceeeeiiii\0nooooo\0ouuuuy\0y";

char32_t BaseLetter(char32_t c) {
  // A code point whose table entry is '\0' falls through to the switch; if that misses too, it
  // comes back unchanged, and NormalizeWrittenText's range test then turns it into a blank.
  if (c >= 0xC0 && c <= 0xFF && kBaseLetters[c - 0xC0] != '\0') return kBaseLetters[c - 0xC0];
  switch (c) {
    case 0x160: return 'S';
    case 0x161: return 's';
    case 0x17D: return 'Z';
    case 0x17E: return 'z';
    case 0x178: return 'Y';
  }
  return c;
}

}  // namespace

std::string_view TrimmedContent(const TDfxXmlNode* node, std::string& storage) {
  // The view may point into storage, so storage must outlive the view. A null node gives an empty
  // view.
  return node ? TrimView(node->ContentView(storage)) : std::string_view();
}

Variant ReadTypedNodeContent(const TDfxXmlNode* node, TNodeContentType kind) {
  std::string storage;
  const std::string text(TrimmedContent(node, storage));
  const bool implied_decimals = node && node->ImpliedDecimals();
  // The hook sees the trimmed text and the kind. Its result is used only when it sets handled;
  // otherwise the built-in conversion runs as if there were no hook.
  if (NodeContentHook) {
    Variant result;
    bool handled = false;
    NodeContentHook(node, kind, text, result, handled);
    if (handled) return result;
  }
  return ConvertByKind(node, kind, text, implied_decimals);
}

std::string ReadCNPJCPF(const TDfxXmlNode* node) {
  // CNPJ wins whenever it has text. CPF is read only when CNPJ is missing or blank, and a null
  // node gives empty text.
  if (!node) return {};
  std::string value = Trim(ReadTypedNodeContent(node->Children().Find("CNPJ"), nctText).AsString());
  if (value.empty()) value = ReadTypedNodeContent(node->Children().Find("CPF"), nctText).AsString();
  return value;
}

std::string ReadAttributeText(const TDfxXmlAttribute* attribute) {
  return attribute ? Trim(attribute->Value()) : std::string();
}

std::string TrueFalseText(std::string_view text) {
  return LowerCase(text) == "true" ? "True" : "False";
}

double TolerantStrToFloat(std::string_view text, double def) {
  // The usual text ("12.3400", "-5") is digits with at most one point: read in place, without the
  // copy that trimming and dropping separators need.
  if (!text.empty()) {
    // Fast path: an optional leading '-', then digits with at most one '.', as in "12.3400". A
    // single point is always decimal, so "1.234" reads as 1.234. A lone "-" or any comma sends the
    // text to the general path. from_chars reads the unsigned part, and the sign is applied
    // afterwards.
    const char* begin = text.data() + (text.front() == '-' ? 1 : 0);
    const char* const end = text.data() + text.size();
    int points = 0;
    bool plain = begin != end;
    for (const char* p = begin; plain && p != end; ++p) {
      if (*p == '.')
        plain = ++points == 1;
      else
        plain = IsDigit(*p);
    }
    if (plain) {
      double value = 0;
      const auto result = std::from_chars(begin, end, value);
      // Out-of-range or non-finite results return def, as does "." on its own.
      if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return def;
      return text.front() == '-' ? -value : value;
    }
  }
  std::string t = Trim(text);
  if (t.empty()) return def;
  // Commas become points first, so "1.234,56" turns into "1.234.56" and then, after the loop
  // below, into "1234.56".
  std::replace(t.begin(), t.end(), ',', '.');
  // Thousands separators vanish: every separator but the last is dropped.
  while (std::count(t.begin(), t.end(), '.') > 1) t.erase(t.find('.'), 1);
  const char* begin = t.data();
  const char* end = t.data() + t.size();
  // Only '-' sets the sign; a leading '+' is skipped. An exponent is left to from_chars, so "1e5"
  // reads as 100000.
  const bool negative = *begin == '-';
  if (*begin == '+' || *begin == '-') ++begin;
  // from_chars would also take "inf" and "nan", which are not numbers to the ERP.
  if (begin == end || !(IsDigit(*begin) || *begin == '.')) return def;
  double value = 0;
  const auto result = std::from_chars(begin, end, value);
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return def;
  return negative ? -value : value;
}

namespace {

bool IsDecimalKind(TNodeContentType kind) { return kind >= nctDec1 && kind <= nctDec10; }

bool IsSeparator(char c) { return c == '.' || c == ','; }

// Exact rounding of a plain tolerant decimal ("-1.234,56789") to ten-thousandths, ties to even:
// the last separator is the decimal one and the others are dropped. False when the text has another
// shape (an exponent, letters) or its whole part does not fit; `too_large` tells the latter apart.
bool ExactDecimalToRaw(std::string_view t, int64_t& raw, bool& too_large) {
  too_large = false;
  size_t pos = 0;
  const bool negative = !t.empty() && t[0] == '-';
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) ++pos;
  size_t dot = std::string_view::npos;
  // Scans from the right, so the last '.' or ',' is the decimal point, whichever character it is.
  // The scan stops before the sign.
  for (size_t i = t.size(); i > pos; --i)
    if (IsSeparator(t[i - 1])) {
      dot = i - 1;
      break;
    }
  const size_t whole_end = dot == std::string_view::npos ? t.size() : dot;
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : t.substr(dot + 1);
  // The fraction's characters are checked to be digits below. "." or "-" alone has no digit and
  // fails, while "5." and ",5" pass.
  bool any_digit = !fraction.empty();
  // Keeping units at or below this bound leaves room for units * kScale plus four fraction digits
  // plus one rounding step. Past the bound, digits are still checked but no longer added, so
  // nothing overflows.
  constexpr int64_t kMaxWhole = INT64_MAX / Currency::kScale - 1;
  int64_t units = 0;
  for (size_t i = pos; i < whole_end; ++i) {
    const char c = t[i];
    if (IsSeparator(c)) continue;
    if (!IsDigit(c)) return false;
    any_digit = true;
    if (units <= kMaxWhole) units = units * 10 + (c - '0');
  }
  if (!any_digit) return false;
  for (char c : fraction)
    if (!IsDigit(c)) return false;
  if (units > kMaxWhole) {
    too_large = true;
    return false;
  }
  int64_t ten_thousandths = 0;
  // The first four fraction digits, padded with zeros, become the ten-thousandths: "56" gives
  // 5600.
  for (size_t i = 0; i < 4; ++i) ten_thousandths = ten_thousandths * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  raw = units * Currency::kScale + ten_thousandths;
  if (fraction.size() > 4) {
    const std::string_view rest = fraction.substr(4);
    // Digits past the fourth decide rounding: above half rounds up, and an exact half goes to
    // even. "1.234,56789" gives 1234 * kScale + 5678, then one more for the 9; "0.00005" stays 0
    // and "0.00015" becomes 2.
    const bool above_half = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string_view::npos);
    const bool tie = rest[0] == '5' && !above_half;
    if (above_half || (tie && raw % 2 != 0)) ++raw;
  }
  // The sign is applied after rounding, so ties go to even in magnitude and "-0.00015" gives -2.
  if (negative) raw = -raw;
  return true;
}

}  // namespace

bool TryTolerantStrToCurrency(std::string_view text, Currency& value) {
  const std::string_view t = TrimView(text);
  int64_t raw = 0;
  bool too_large = false;
  if (ExactDecimalToRaw(t, raw, too_large)) {
    value = Currency::FromRaw(raw);
    return true;
  }
  // Exponent forms are rare enough to take the floating road.
  const double number = too_large ? HUGE_VAL : TolerantStrToFloat(t, 0);
  if (std::fabs(number) >= static_cast<double>(INT64_MAX / Currency::kScale)) return false;
  value = Currency::FromDouble(number);
  return true;
}

Currency TolerantStrToCurrency(std::string_view text) {
  Currency value;
  // Falls back to a default-constructed Currency when the value does not fit.
  return TryTolerantStrToCurrency(text, value) ? value : Currency();
}

bool IsPlainDecimalContent(const TDfxXmlNode* node, TNodeContentType kind) {
  // True only when a decimal kind can be read straight from the node; a hook or implied decimals
  // need the Variant path.
  return IsDecimalKind(kind) && !NodeContentHook && !(node && node->ImpliedDecimals());
}

Currency ReadCurrencyContent(const TDfxXmlNode* node, TNodeContentType kind) {
  if (!IsPlainDecimalContent(node, kind)) {
    const Variant value = ReadTypedNodeContent(node, kind);
    // A hook may return text, which is then parsed exactly. Otherwise the double is converted; for
    // example, an implied "1050" at two places arrives as 10.5.
    return value.IsText() ? TolerantStrToCurrency(value.AsString()) : Currency::FromDouble(value.AsDouble());
  }
  std::string storage;
  // The untrimmed content is passed because TryTolerantStrToCurrency trims it itself, and on this
  // path the value never passes through a double.
  return node ? TolerantStrToCurrency(node->ContentView(storage)) : Currency();
}

std::string NormalizeWrittenText(bool collapse_blanks, std::string_view text, bool clean_unprintable,
                                 bool replace_line_breaks, std::string_view line_break) {
  std::string result(text);
  if (clean_unprintable) {
    // Works on decoded code points, so a multi-byte letter is mapped as one character. Backspace,
    // LF and CR survive; anything else outside printable ASCII, including letters BaseLetter
    // cannot fold, becomes a blank.
    std::u32string chars = utf8::Decode(result);
    for (char32_t& c : chars) {
      c = BaseLetter(c);
      if (c != 8 && c != '\n' && c != '\r' && (c < 32 || c > 126)) c = ' ';
    }
    result = utf8::Encode(chars);
  }
  if (collapse_blanks) {
    // Removes one blank of each pair until no pair is left, so "a    b" ends as "a b". Because
    // this runs after cleaning, blanks made from unprintable characters collapse too.
    for (size_t at = result.find("  "); at != std::string::npos; at = result.find("  "))
      result.erase(at, 1);
  }
  // Skipped when the text is blank after trimming. CR LF pairs are folded first so one pair does
  // not become two breaks when lone CRs are replaced next; only then is each LF turned into
  // line_break.
  if (replace_line_breaks && !Trim(result).empty()) {
    result = StringReplaceAll(result, "\r\n", "\n");
    result = StringReplaceAll(result, "\r", "\n");
    if (line_break != "\n") result = StringReplaceAll(result, "\n", line_break);
  }
  // The final Trim also drops leading and trailing blanks and control characters, line breaks
  // included.
  return Trim(result);
}

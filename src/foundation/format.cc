#include "foundation/format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/exceptions.h"

namespace {

// A non-negative decimal number as digits with the decimal point after `int_len` digits.
struct Decimal {
  bool negative = false;
  std::string digits;  // no leading zeros except a lone "0"
  int point = 0;       // digits[0..point) is the integer part; may be <= 0 or > size
};

// 15 significant digits of a floating value, as the ERP's formatter takes a double.
Decimal ToDecimal(long double value, int significant = 15) {
  Decimal d;
  if (value == 0 || !std::isfinite(value)) {
    d.digits = "0";
    d.point = 1;
    return d;
  }
  d.negative = value < 0;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(std::fabs(value)),
                               std::chars_format::scientific, significant - 1);
  std::string s(buf, r.ptr);
  const size_t e = s.find('e');
  const int exp = std::atoi(s.c_str() + e + 1);
  std::string mant = s.substr(0, e);
  mant.erase(std::remove(mant.begin(), mant.end(), '.'), mant.end());
  d.digits = mant;
  d.point = exp + 1;
  return d;
}

Decimal CurrencyToDecimal(Currency c) {
  Decimal d;
  long long raw = c.Raw();
  d.negative = raw < 0;
  unsigned long long u = raw < 0 ? 0ULL - static_cast<unsigned long long>(raw) : raw;
  std::string s = std::to_string(u);
  if (s.size() < 5) s = std::string(5 - s.size(), '0') + s;
  d.digits = s;
  d.point = static_cast<int>(s.size()) - 4;
  return d;
}

// Rounds half away from zero to `decimals` digits after the point; returns integer and fraction texts.
void RoundDecimal(const Decimal& d, int decimals, std::string& int_part, std::string& frac_part) {
  std::string digits = d.digits;
  int point = d.point;
  // Normalise so that every integer digit and every kept decimal exists.
  if (point <= 0) {
    digits = std::string(static_cast<size_t>(1 - point), '0') + digits;
    point = 1;
  }
  const size_t keep = static_cast<size_t>(point + decimals);
  if (digits.size() < keep) digits.append(keep - digits.size(), '0');
  bool round_up = digits.size() > keep && digits[keep] >= '5';
  digits.resize(keep);
  if (round_up) {
    int i = static_cast<int>(keep) - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      ++point;
    } else {
      ++digits[i];
    }
  }
  int_part = digits.substr(0, point);
  frac_part = digits.substr(point);
  size_t nz = int_part.find_first_not_of('0');
  int_part = nz == std::string::npos ? "" : int_part.substr(nz);
}

struct TMaskSection {
  std::string prefix, suffix;
  int int_zeros = 0;      // '0' placeholders before the point
  int frac_zeros = 0;     // '0' placeholders after the point
  int frac_total = 0;     // all placeholders after the point
  bool thousands = false;
  bool has_point = false;
  bool has_digits = false;
};

TMaskSection ParseSection(std::string_view m) {
  TMaskSection s;
  size_t first = std::string_view::npos, last = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    if (m[i] == '0' || m[i] == '#') {
      if (first == std::string_view::npos) first = i;
      last = i;
    }
  }
  if (first == std::string_view::npos) {
    s.prefix = std::string(m);
    return s;
  }
  s.has_digits = true;
  // A point right after the last placeholder still belongs to the number ("#,##0.").
  size_t end = last + 1;
  if (end < m.size() && m[end] == '.') ++end;
  for (size_t i = 0; i < first; ++i)
    if (m[i] != '"' && m[i] != '\'') s.prefix += m[i];
  for (size_t i = end; i < m.size(); ++i)
    if (m[i] != '"' && m[i] != '\'') s.suffix += m[i];
  bool after_point = false;
  for (size_t i = first; i < end; ++i) {
    const char c = m[i];
    if (c == '.') {
      if (!after_point) { after_point = true; s.has_point = true; }
    } else if (c == ',') {
      if (!after_point) s.thousands = true;
    } else if (c == '0') {
      if (after_point) { ++s.frac_zeros; ++s.frac_total; } else ++s.int_zeros;
    } else if (c == '#') {
      if (after_point) ++s.frac_total;
    }
  }
  return s;
}

std::string ApplySection(const TMaskSection& sec, const Decimal& value, bool write_sign,
                         const TFormatSettings& fs) {
  if (!sec.has_digits) return sec.prefix;
  std::string ip, fp;
  RoundDecimal(value, sec.frac_total, ip, fp);
  while (static_cast<int>(fp.size()) > sec.frac_zeros && !fp.empty() && fp.back() == '0') fp.pop_back();
  if (static_cast<int>(ip.size()) < sec.int_zeros) ip = std::string(sec.int_zeros - ip.size(), '0') + ip;
  if (sec.thousands && ip.size() > 3) {
    std::string g;
    const size_t lead = ip.size() % 3;
    for (size_t i = 0; i < ip.size(); ++i) {
      if (i > 0 && (i - lead) % 3 == 0 && i >= lead) g += fs.ThousandSeparator;
      g += ip[i];
    }
    ip = g;
  }
  std::string out = sec.prefix;
  if (write_sign) out += '-';
  out += ip;
  if (!fp.empty()) {
    out += fs.DecimalSeparator;
    out += fp;
  }
  out += sec.suffix;
  return out;
}

bool IsZeroAfterRounding(const Decimal& d, int decimals) {
  std::string ip, fp;
  RoundDecimal(d, decimals, ip, fp);
  return ip.empty() && fp.find_first_not_of('0') == std::string::npos;
}

std::string FormatDecimal(std::string_view mask, Decimal value, const TFormatSettings& fs) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  bool quoted = false;
  char quote = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    const char c = mask[i];
    if (quoted) {
      if (c == quote) quoted = false;
    } else if (c == '"' || c == '\'') {
      quoted = true;
      quote = c;
    } else if (c == ';') {
      sections.push_back(mask.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(mask.substr(start));
  const TMaskSection pos = ParseSection(sections[0]);
  if (IsZeroAfterRounding(value, pos.frac_total)) {
    value.negative = false;
    if (sections.size() >= 3 && !sections[2].empty()) return ApplySection(ParseSection(sections[2]), value, false, fs);
    return ApplySection(pos, value, false, fs);
  }
  if (value.negative && sections.size() >= 2 && !sections[1].empty()) {
    return ApplySection(ParseSection(sections[1]), value, false, fs);
  }
  return ApplySection(pos, value, value.negative, fs);
}

}  // namespace

const TFormatSettings& BrazilianSettings() {
  static const TFormatSettings settings;
  return settings;
}

const TFormatSettings& SQLFormatSettings() {
  static const TFormatSettings settings = [] {
    TFormatSettings s;
    s.DecimalSeparator = '.';
    s.ThousandSeparator = ',';
    s.DateSeparator = 0;
    s.TimeSeparator = 0;
    s.ShortDateFormat.clear();
    s.LongTimeFormat.clear();
    return s;
  }();
  return settings;
}

std::string FormatFloat(std::string_view mask, double value, const TFormatSettings& fs) {
  return FormatDecimal(mask, ToDecimal(value), fs);
}

std::string FormatFloatL(std::string_view mask, long double value, const TFormatSettings& fs) {
  return FormatDecimal(mask, ToDecimal(value), fs);
}

std::string FormatCurr(std::string_view mask, Currency value, const TFormatSettings& fs) {
  return FormatDecimal(mask, CurrencyToDecimal(value), fs);
}

std::string FormatFixed(long double value, int decimals, const TFormatSettings& fs) {
  std::string out;
  AppendFixed(out, static_cast<double>(value), decimals, fs.DecimalSeparator);
  return out;
}

namespace {

// The 15 significant digits of a finite, non-zero magnitude, as ToDecimal takes them, into
// `digits`; returns their count and sets `point` as in Decimal. The shortest form that reads back
// as the value is used when it has at most 15 digits: it lies within half a unit of the last
// binary place, finer than the 15-digit grid, so it is the nearest 15-digit decimal.
int SignificantDigits(double magnitude, char (&digits)[32], int& point) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
  const char* e = std::find(buf, r.ptr, 'e');
  if (e - buf > 16) {  // more than 15 digits and the point
    r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    e = std::find(buf, r.ptr, 'e');
  }
  int n = 0;
  for (const char* p = buf; p != e; ++p) {
    if (*p != '.') digits[n++] = *p;
  }
  const char* p = e + 1;
  if (*p == '+') ++p;
  int exponent = 0;
  std::from_chars(p, r.ptr, exponent);
  point = exponent + 1;
  return n;
}

// The text of a value whose 15-digit form ends at or before the given decimals: value * 10^decimals
// is then an integer N below 10^15, and N with the decimal separator set in is the text. When the
// product of the doubles is an integer N below 10^15, the value lies within 2^-53 of N / 10^decimals
// relatively, closer than half a step of the 15-digit grid (at least 5e-16 relatively), and
// N / 10^decimals is on that grid: it is the value's 15-digit form, and nothing is left to round.
// Quantities and prices are nearly always such values. Returns nullptr when the value is not one.
char* WholeAtDecimals(char* first, double value, int decimals, char decimal_separator) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (decimals >= static_cast<int>(std::size(kPow10))) return nullptr;
  const double scaled = value * kPow10[decimals];
  if (!(std::fabs(scaled) < 1e15) || scaled != std::trunc(scaled)) return nullptr;
  int64_t n = static_cast<int64_t>(scaled);
  char* p = first;
  if (n < 0) {
    *p++ = '-';
    n = -n;
  }
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, n);
  int len = static_cast<int>(r.ptr - digits);
  const int int_digits = len > decimals ? len - decimals : 0;
  if (int_digits == 0) *p++ = '0';
  p = std::copy(digits, digits + int_digits, p);
  if (decimals > 0) {
    *p++ = decimal_separator;
    p = std::fill_n(p, decimals - (len - int_digits), '0');
    p = std::copy(digits + int_digits, r.ptr, p);
  }
  return p;
}

}  // namespace

char* FormatFixedTo(char* first, char* last, double value, int decimals, char decimal_separator) {
  if (decimals < 0) decimals = 0;
  // Sign, up to 15 integer digits, separator and decimals.
  if (last - first >= decimals + 18 && value != 0 && std::isfinite(value)) {
    if (char* end = WholeAtDecimals(first, value, decimals, decimal_separator)) return end;
  }
  char digits[32] = {'0'};
  int n = 1, point = 1;
  const bool finite_non_zero = value != 0 && std::isfinite(value);
  if (finite_non_zero) n = SignificantDigits(std::fabs(value), digits, point);
  // The digits are set out, rounded, in `work` after a place for a carry into a new leading digit.
  char work[400];
  const int int_places = std::max(point, 1);
  if (1 + int_places + decimals > static_cast<int>(sizeof work) ||
      last - first < 2 + int_places + (decimals > 0 ? 1 + decimals : 0)) {
    return nullptr;
  }
  // Digit i of the significant digits weighs 10^(point - 1 - i); outside them it is a zero.
  const auto digit = [&](int i) { return i >= 0 && i < n ? digits[i] : '0'; };
  char* const number = work + 1;
  char* end = number;
  if (point <= 0) {
    *end++ = '0';
  } else {
    for (int i = 0; i < point; ++i) *end++ = digit(i);
  }
  for (int j = 0; j < decimals; ++j) *end++ = digit(point + j);
  char* begin = number;
  if (digit(point + decimals) >= '5') {
    char* q = end;
    while (q != number && *(q - 1) == '9') *--q = '0';
    if (q == number) {
      *--begin = '1';
    } else {
      ++*(q - 1);
    }
  }
  // A value that rounds to zero is written without a sign.
  const bool negative = value < 0 && finite_non_zero && std::any_of(begin, end, [](char c) { return c != '0'; });
  const int int_digits = static_cast<int>(end - begin) - decimals;
  char* p = first;
  if (negative) *p++ = '-';
  p = std::copy(begin, begin + int_digits, p);
  if (decimals > 0) {
    *p++ = decimal_separator;
    p = std::copy(begin + int_digits, end, p);
  }
  return p;
}

void AppendFixed(std::string& out, double value, int decimals, char decimal_separator) {
  char text[128];
  if (const char* end = FormatFixedTo(text, text + sizeof text, value, decimals, decimal_separator)) {
    out.append(text, static_cast<size_t>(end - text));
    return;
  }
  // A huge magnitude or a great many decimals.
  TFormatSettings fs;
  fs.DecimalSeparator = decimal_separator;
  out += FormatFloat(decimals > 0 ? "0." + std::string(static_cast<size_t>(decimals), '0') : "0", value, fs);
}

std::string FloatToStr(double value, const TFormatSettings& fs) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
  Decimal d = ToDecimal(value);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits == "0") return "0";
  std::string out = d.negative ? "-" : "";
  if (d.point > 15 || d.point < -4) {
    out += d.digits.substr(0, 1);
    if (d.digits.size() > 1) out += fs.DecimalSeparator + d.digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "E%+03d", d.point - 1);
    return out + e;
  }
  if (d.point <= 0) return out + "0" + fs.DecimalSeparator + std::string(-d.point, '0') + d.digits;
  if (static_cast<size_t>(d.point) >= d.digits.size())
    return out + d.digits + std::string(d.point - d.digits.size(), '0');
  return out + d.digits.substr(0, d.point) + fs.DecimalSeparator + d.digits.substr(d.point);
}

std::string CurrToStr(Currency value, const TFormatSettings& fs) {
  return FormatCurr("0.####", value, fs);
}

bool TryStrToFloat(std::string_view text, long double& out, const TFormatSettings& fs) {
  std::string t;
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  for (size_t i = b; i < e; ++i) {
    char c = text[i];
    if (c == fs.DecimalSeparator) c = '.';
    else if (c == '.') return false;  // only the settings' separator is a decimal point
    t += c;
  }
  if (t.empty()) return false;
  const char* p = t.c_str();
  if (*p == '+') ++p;
  double v = 0;
  const auto r = std::from_chars(p, t.c_str() + t.size(), v);
  if (r.ec != std::errc() || r.ptr != t.c_str() + t.size()) return false;
  out = v;
  return true;
}

long double StrToFloat(std::string_view text, const TFormatSettings& fs) {
  long double v = 0;
  if (!TryStrToFloat(text, v, fs))
    throw EConvertError("'" + std::string(text) + "' não é um valor numérico válido");
  return v;
}

long double StrToFloatDef(std::string_view text, long double def, const TFormatSettings& fs) {
  long double v = 0;
  return TryStrToFloat(text, v, fs) ? v : def;
}

long double RoundHalfEven(long double value, int decimals) {
  const long double scale = std::pow(10.0L, decimals);
  return std::nearbyint(value * scale) / scale;
}

long double RoundHalfAway(long double value, int decimals) {
  std::string ip, fp;
  const Decimal d = ToDecimal(value);
  RoundDecimal(d, decimals, ip, fp);
  long double r = 0;
  const std::string text = (ip.empty() ? "0" : ip) + (fp.empty() ? "" : "." + fp);
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  r = v;
  return d.negative ? -r : r;
}

std::string FormatV(std::string_view format, const std::vector<TFormatArg>& args, const TFormatSettings& fs) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool left = false;
    if (j < format.size() && format[j] == '-') { left = true; ++j; }
    int width = -1, prec = -1;
    bool zero_fill = false;
    if (j < format.size() && format[j] == '0') zero_fill = true;
    while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) {
      width = (width < 0 ? 0 : width * 10) + (format[j] - '0');
      ++j;
    }
    if (j < format.size() && format[j] == '.') {
      ++j;
      prec = 0;
      while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) prec = prec * 10 + (format[j++] - '0');
    }
    if (j >= format.size()) throw EConvertError("Formato inválido: " + std::string(format));
    const char conv = static_cast<char>(std::tolower(static_cast<unsigned char>(format[j])));
    if (next >= args.size()) throw EConvertError("Formato inválido ou incompatível com o argumento");
    const TFormatArg& a = args[next++];
    std::string piece;
    switch (conv) {
      case 'd':
      case 'u': {
        if (a.kind != TFormatArg::kInt) throw EConvertError("Formato inválido ou incompatível com o argumento");
        // The magnitude as unsigned: negating the most negative value would overflow.
        const uint64_t magnitude = a.i < 0 ? 0 - static_cast<uint64_t>(a.i) : static_cast<uint64_t>(a.i);
        piece = std::to_string(magnitude);
        if (prec > 0 && static_cast<int>(piece.size()) < prec) piece = std::string(prec - piece.size(), '0') + piece;
        if (a.i < 0) piece = "-" + piece;
        break;
      }
      case 'x': {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(a.i));
        piece = buf;
        if (prec > 0 && static_cast<int>(piece.size()) < prec) piece = std::string(prec - piece.size(), '0') + piece;
        break;
      }
      case 'f':
      case 'n': {
        const long double v = a.kind == TFormatArg::kInt ? static_cast<long double>(a.i) : a.f;
        const int p = prec < 0 ? 2 : prec;
        std::string mask = conv == 'n' ? "#,##0" : "0";
        if (p > 0) mask += "." + std::string(static_cast<size_t>(p), '0');
        piece = FormatFloatL(mask, v, fs);
        break;
      }
      case 'g':
      case 'e': {
        const long double v = a.kind == TFormatArg::kInt ? static_cast<long double>(a.i) : a.f;
        piece = FloatToStr(static_cast<double>(v), fs);
        break;
      }
      case 's': {
        if (a.kind == TFormatArg::kText) piece = a.s;
        else if (a.kind == TFormatArg::kInt) piece = std::to_string(a.i);
        else piece = FloatToStr(static_cast<double>(a.f), fs);
        if (prec >= 0 && piece.size() > static_cast<size_t>(prec)) piece.resize(prec);
        break;
      }
      default:
        throw EConvertError("Formato inválido: " + std::string(format));
    }
    if (width > 0 && static_cast<int>(piece.size()) < width) {
      const size_t fill = width - piece.size();
      if (left) piece += std::string(fill, ' ');
      else piece = std::string(fill, zero_fill && conv != 's' ? '0' : ' ') + piece;
    }
    out += piece;
    i = j;
  }
  return out;
}

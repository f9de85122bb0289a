/*
 * Numeric helpers: division guarded against a non-positive divisor, rounding up with a hundredth
 * of tolerance, Variant conversions falling back to a default, and parsing of locally formatted
 * numbers.
 */
#include "foundation/kro_math.h"

#include <cmath>

#include "foundation/format.h"
#include "foundation/text.h"

// A non-positive divisor yields def; decimals >= 0 rounds in the current rounding mode: 10/3 at 2
// gives 333.33, then 333, then 3.33.
double SafeDiv(long double dividend, long double divisor, Currency def, int decimals) {
  long double value = divisor > 0 ? dividend / divisor : def.ToLongDouble();
  if (decimals >= 0) {
    const long double scale = std::pow(10.0L, static_cast<long double>(decimals));
    value = std::nearbyint(value * scale) / scale;
  }
  return static_cast<double>(value);
}

// 2.5 becomes 3; a fraction up to a hundredth returns x as it is, not truncated.
double RoundUp(long double x) {
  const long double whole = std::trunc(x);
  // A hundredth of tolerance: 1515 invoices at 1500 per archive still make one archive.
  if (x - whole <= 0.01L) return static_cast<double>(x);
  return static_cast<double>(whole + 1);
}

// Text is trimmed and parsed; bad text or a failing conversion gives def.
long long VarToIntDef(const Variant& value, long long def) {
  if (value.IsEmptyOrNull()) return def;
  if (value.IsText()) return StrToInt64Def(Trim(value.AsString()), def);
  try {
    return value.AsInt64();
  } catch (const std::exception&) {
    return def;
  }
}

double VarToFloatDef(const Variant& value, double def) {
  if (value.IsEmptyOrNull()) return def;
  if (value.IsText() && value.AsString().empty()) return def;
  return value.AsDouble();
}

bool IsVarInteger(const Variant& value) { return value.IsInteger(); }

bool IsVarFloat(const Variant& value) { return value.IsFloat(); }

long double StrToFloatLocal(std::string_view text) {
  const TFormatSettings& fs = BrazilianSettings();
  std::string s(text);
  if (s.empty()) return 0;
  const std::string doubled(2, fs.DecimalSeparator);
  // Each pass drops one thousands separator and collapses one doubled decimal separator; as many
  // passes as characters remove them all.
  for (size_t n = s.size(); n > 0; --n) {
    const size_t thousands = s.find(fs.ThousandSeparator);
    if (thousands != std::string::npos) s.erase(thousands, 1);
    const size_t pair = s.find(doubled);
    if (pair != std::string::npos) s.erase(pair, 1);
  }
  const size_t decimal = s.find(fs.DecimalSeparator);
  // Only digits after the first decimal separator stay, dropping any later separator.
  if (decimal != std::string::npos) {
    std::string fraction;
    for (size_t i = decimal + 1; i < s.size(); ++i)
      if (IsDigit(s[i])) fraction += s[i];
    s = s.substr(0, decimal + 1) + fraction;
  }
  long double value = 0;
  return TryStrToFloat(Trim(s), value, fs) ? value : 0;
}

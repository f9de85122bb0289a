// Number and text formatting with fixed settings, never through the C locale: the Brazilian settings
// for people and files (decimal ",", thousands ".", dd/mm/yyyy) and the SQL settings (decimal ".").
// Text formatting rounds half away from zero on the decimal digits, as the ERP's formatter does.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/currency.h"

struct TFormatSettings {
  char DecimalSeparator = ',';
  char ThousandSeparator = '.';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongTimeFormat = "hh:nn:ss";
};

//! The fixed Brazilian settings (decimal ",", thousands ".", dd/mm/yyyy).
const TFormatSettings& BrazilianSettings();
//! The settings of numbers written into SQL: decimal ".", thousands ",", nothing else.
const TFormatSettings& SQLFormatSettings();

//! Delphi-style FormatFloat mask ("#,##0.00", "0.000", "000000"; ";"-sections positive;negative;zero).
//! The value is taken with 15 significant digits and rounded half away from zero at the mask's
//! decimals; a value that rounds to zero is written without a sign.
std::string FormatFloat(std::string_view mask, double value,
                        const TFormatSettings& fs = BrazilianSettings());
std::string FormatFloatL(std::string_view mask, long double value,
                         const TFormatSettings& fs = BrazilianSettings());
//! The same mask rules over the exact four decimals of a Currency.
std::string FormatCurr(std::string_view mask, Currency value,
                       const TFormatSettings& fs = BrazilianSettings());
//! Fixed decimals without thousands ("1234,57"), rounding half away from zero.
std::string FormatFixed(long double value, int decimals, const TFormatSettings& fs = BrazilianSettings());
//! FormatFixed written into [first, last) without allocating, for writers that format millions of
//! fields; returns the end of the text, or nullptr (nothing written) when it does not fit.
char* FormatFixedTo(char* first, char* last, double value, int decimals, char decimal_separator = ',');
//! FormatFixed appended to `out`.
void AppendFixed(std::string& out, double value, int decimals, char decimal_separator = ',');
//! Shortest general form with up to 15 significant digits (Delphi FloatToStr).
std::string FloatToStr(double value, const TFormatSettings& fs = BrazilianSettings());
std::string CurrToStr(Currency value, const TFormatSettings& fs = BrazilianSettings());
//! Text to number with the settings' decimal separator (thousands not accepted); EConvertError on failure.
long double StrToFloat(std::string_view text, const TFormatSettings& fs = BrazilianSettings());
bool TryStrToFloat(std::string_view text, long double& out,
                   const TFormatSettings& fs = BrazilianSettings());
long double StrToFloatDef(std::string_view text, long double def,
                          const TFormatSettings& fs = BrazilianSettings());

//! Rounds half to even at `decimals` places, in extended precision.
long double RoundHalfEven(long double value, int decimals = 0);
//! Rounds half away from zero at `decimals` places on the 15-significant-digit decimal form.
long double RoundHalfAway(long double value, int decimals);

// Delphi-style Format: %s %d %u %x %f %n %e %g %%, with flags "-", width, ".precision" and "*"-less
// specs. %f and %n round half away from zero and use the settings' separators.
struct TFormatArg {
  enum Kind { kInt, kFloat, kText } kind;
  long long i = 0;
  long double f = 0;
  std::string s;
  TFormatArg(const char* v) : kind(kText), s(v ? v : "") {}
  TFormatArg(const std::string& v) : kind(kText), s(v) {}
  TFormatArg(std::string_view v) : kind(kText), s(v) {}
  TFormatArg(Currency v) : kind(kFloat), f(v.ToLongDouble()) {}
  template <typename T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  TFormatArg(T v) : kind(kInt), i(static_cast<long long>(v)) {}
  template <typename T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
  TFormatArg(T v) : kind(kFloat), f(static_cast<long double>(v)) {}
};
std::string FormatV(std::string_view format, const std::vector<TFormatArg>& args,
                    const TFormatSettings& fs = BrazilianSettings());
template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
  return FormatV(format, std::vector<TFormatArg>{TFormatArg(args)...});
}

/*
 * Converts doubles and Currency amounts into exact 64-bit counts of 10^-decimals, and writes such
 * counts back as decimal text. ScaledFromDouble reads the count from FormatFixedTo's already
 * rounded text. ScaledQuotient divides in 128 bits and rounds once. Format rounds again only when
 * fewer places are asked for. Each out-of-range input throws EConvertError through OutOfRange.
 */
#include "foundation/fixed_decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "foundation/exceptions.h"
#include "foundation/format.h"

namespace fixed_decimal {

namespace {

constexpr int64_t kPow10[] = {1,           10,           100,           1000,           10000,
                              100000,      1000000,      10000000,      100000000,      1000000000,
                              10000000000, 100000000000, 1000000000000, 10000000000000, 100000000000000};

[[noreturn]] void OutOfRange(const std::string& what) {
  throw EConvertError("Valor fora do intervalo de um número de casas decimais fixas: " + what);
}

std::string Text(double value) {
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, value);
  return std::string(text, r.ptr);
}

}  // namespace

void RaiseOutOfRange(Currency amount) { OutOfRange(CurrToStr(amount)); }

int64_t ScaledFromDouble(double value, int decimals) {
  // The writer's own rounding sets out the digits: the value reads as it always printed.
  char text[128];
  const char* end = FormatFixedTo(text, text + sizeof text, value, decimals, '.');
  // Without the finiteness test, a NaN or infinity would come back as zero text and read as a
  // count of zero.
  if (end == nullptr || !std::isfinite(value)) OutOfRange(Text(value));
  std::string digits(text, static_cast<size_t>(end - text));
  // Dropping the point leaves the count itself: 12.35 at two decimals becomes 1235.
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  int64_t raw = 0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), raw);
  // Fails when the digits exceed the int64 range.
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) OutOfRange(Text(value));
  return raw;
}

int64_t ScaledQuotient(Currency amount, double quantity, int decimals) {
  // A quantity below half of 10^-6 rounds to a zero divisor here.
  const __int128 divisor = ScaledFromDouble(quantity, 6);
  if (divisor == 0) OutOfRange(CurrToStr(amount) + " / " + Text(quantity));
  // amount (10^-4) / (divisor 10^-6) in 10^-decimals: amount * 10^(decimals + 2) / divisor.
  const bool negative = (amount.Raw() < 0) != (divisor < 0);
  __int128 numerator = static_cast<__int128>(amount.Raw()) * kPow10[decimals + 2];
  __int128 denominator = divisor;
  if (numerator < 0) numerator = -numerator;
  if (denominator < 0) denominator = -denominator;
  // This is the floor of n/d plus one half on the magnitudes, so halves go away from zero: 10.0000
  // / 3 at six decimals gives 10^13 over 3×10^6, quotient 3333333.
  const __int128 quotient = (2 * numerator + denominator) / (2 * denominator);
  if (quotient > INT64_MAX) OutOfRange(CurrToStr(amount) + " / " + Text(quantity));
  return negative ? -static_cast<int64_t>(quotient) : static_cast<int64_t>(quotient);
}

char* Format(char* p, int64_t raw, int decimals, int places, char separator) {
  // Negated as unsigned so that INT64_MIN does not overflow.
  uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  if (places < decimals) {
    const uint64_t drop = static_cast<uint64_t>(kPow10[decimals - places]);
    // From six decimals to two, 1235000 becomes 124, since its remainder 5000 reaches half of
    // 10^4.
    magnitude = magnitude / drop + (magnitude % drop >= drop / 2 ? 1 : 0);
  }
  const int kept = std::min(places, decimals);
  const uint64_t unit = static_cast<uint64_t>(kPow10[kept]);
  // A value that rounds to zero gets no sign.
  if (raw < 0 && magnitude != 0) *p++ = '-';
  p = std::to_chars(p, p + 20, magnitude / unit).ptr;
  if (places <= 0) return p;
  *p++ = separator;
  uint64_t fraction = magnitude % unit;
  for (int i = kept - 1; i >= 0; --i, fraction /= 10) p[i] = static_cast<char>('0' + fraction % 10);
  p += kept;
  // Places beyond the count's own decimals are written as zeros.
  return std::fill_n(p, places - kept, '0');
}

}  // namespace fixed_decimal

// Currency: the system's fixed-point money, a 64-bit count of ten-thousandths. Converting from a
// floating value rounds half to even, as the ERP's reference arithmetic does. A value the count
// cannot hold (a conversion, a sum, a product past ±922.337.203.685.477,5807) raises
// ECurrencyRangeError instead of wrapping: a wrapped total would reach a file as a plausible amount.
#pragma once

#include <cmath>
#include <compare>
#include <cstdint>
#include <string>

#include "foundation/exceptions.h"

// A money value outside the range of Currency; the message names the value.
KRO_DECLARE_EXCEPTION(ECurrencyRangeError, EConvertError);

class Currency {
 public:
  static constexpr int64_t kScale = 10000;

  constexpr Currency() = default;
  //! A currency from a raw count of ten-thousandths.
  static constexpr Currency FromRaw(int64_t raw) { Currency c; c.raw_ = raw; return c; }
  //! A currency from a floating value, rounded to four decimals half to even; ECurrencyRangeError
  //! when the value is outside the range (or not a number).
  static Currency FromDouble(long double value) {
    const long double scaled = std::nearbyint(value * static_cast<long double>(kScale));
    // -2^63 <= scaled < 2^63, both bounds exact in long double; NaN fails both.
    if (!(scaled >= -0x1p63L && scaled < 0x1p63L)) RaiseOutOfRange(value);
    return FromRaw(static_cast<int64_t>(scaled));
  }
  static constexpr Currency FromInt(int64_t units) {
    int64_t raw = 0;
    if (__builtin_mul_overflow(units, kScale, &raw)) RaiseOutOfRange(static_cast<long double>(units));
    return FromRaw(raw);
  }

  constexpr int64_t Raw() const { return raw_; }
  long double ToLongDouble() const { return static_cast<long double>(raw_) / kScale; }
  double ToDouble() const { return static_cast<double>(ToLongDouble()); }
  constexpr bool IsZero() const { return raw_ == 0; }

  constexpr Currency operator+(Currency o) const {
    int64_t raw = 0;
    if (__builtin_add_overflow(raw_, o.raw_, &raw)) RaiseSumOutOfRange(*this, o, '+');
    return FromRaw(raw);
  }
  constexpr Currency operator-(Currency o) const {
    int64_t raw = 0;
    if (__builtin_sub_overflow(raw_, o.raw_, &raw)) RaiseSumOutOfRange(*this, o, '-');
    return FromRaw(raw);
  }
  constexpr Currency operator-() const { return Currency() - *this; }
  Currency& operator+=(Currency o) { return *this = *this + o; }
  Currency& operator-=(Currency o) { return *this = *this - o; }
  //! Products and quotients go through extended precision and round half to even.
  Currency operator*(long double f) const { return FromDouble(ToLongDouble() * f); }
  Currency operator/(long double f) const { return FromDouble(ToLongDouble() / f); }
  constexpr auto operator<=>(const Currency&) const = default;

 private:
  [[noreturn]] static void RaiseOutOfRange(long double value);
  [[noreturn]] static void RaiseSumOutOfRange(Currency a, Currency b, char operation);

  int64_t raw_ = 0;
};

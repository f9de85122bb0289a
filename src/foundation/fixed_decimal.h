// TFixedDecimal<N>: an exact decimal of N places, a 64-bit count of 10^-N, for the amounts a file
// writes with more decimals than Currency keeps (the six of a unit value). It is rounded once,
// where it is made, and then written digit for digit: no binary fraction stands between the value
// and its text. A value outside the count's range raises EConvertError naming it.
#pragma once

#include <compare>
#include <cstdint>

#include "foundation/currency.h"

namespace fixed_decimal {
//! `value` at `decimals` places as a count of 10^-decimals: halves away from zero on its decimal
//! form of 15 significant digits (what a double says), as the writer's decimal fields round.
int64_t ScaledFromDouble(double value, int decimals);
//! amount / quantity at `decimals` places, rounded once, halves away from zero; the quantity is
//! taken at six decimals (the quantities of the ERP's columns have four). EConvertError when the
//! quantity is zero at that scale or the quotient is out of range.
int64_t ScaledQuotient(Currency amount, double quantity, int decimals);
//! A count of 10^-decimals of the form written at `places` decimals (dropped digits halves away
//! from zero, a zero without sign) at p; returns the end. Writes at most 24 + places bytes.
char* Format(char* p, int64_t raw, int decimals, int places, char separator);
//! EConvertError naming an amount that a count of 10^-N cannot hold.
[[noreturn]] void RaiseOutOfRange(Currency amount);
}  // namespace fixed_decimal

template <int N>
class TFixedDecimal {
  static_assert(N >= 0 && N <= 9, "a count of 10^-N in 64 bits");

 public:
  static constexpr int kDecimals = N;

  constexpr TFixedDecimal() = default;
  //! A value from its raw count of 10^-N.
  static constexpr TFixedDecimal FromRaw(int64_t raw) {
    TFixedDecimal d;
    d.raw_ = raw;
    return d;
  }
  //! A floating value at N decimals, halves away from zero on its 15-digit decimal form.
  static TFixedDecimal FromDouble(double value) { return FromRaw(fixed_decimal::ScaledFromDouble(value, N)); }
  //! An amount of Currency, exactly (N is at least Currency's four decimals).
  static constexpr TFixedDecimal FromCurrency(Currency amount) {
    static_assert(N >= 4, "Currency has four decimals");
    int64_t factor = 1;
    for (int i = 4; i < N; ++i) factor *= 10;
    int64_t raw = 0;
    if (__builtin_mul_overflow(amount.Raw(), factor, &raw)) fixed_decimal::RaiseOutOfRange(amount);
    return FromRaw(raw);
  }
  //! An amount divided by a quantity (a unit cost), rounded once at N decimals, halves away from zero.
  static TFixedDecimal Quotient(Currency amount, double quantity) {
    return FromRaw(fixed_decimal::ScaledQuotient(amount, quantity, N));
  }

  constexpr int64_t Raw() const { return raw_; }
  constexpr bool IsZero() const { return raw_ == 0; }
  //! For arithmetic that is not written (a check, a comparison in a test).
  long double ToLongDouble() const {
    long double scale = 1;
    for (int i = 0; i < N; ++i) scale *= 10;
    return static_cast<long double>(raw_) / scale;
  }
  constexpr auto operator<=>(const TFixedDecimal&) const = default;

  //! The text at `places` decimals with `separator` at p; returns the end (at most 24 + places bytes).
  char* FormatTo(char* p, int places, char separator = ',') const {
    return fixed_decimal::Format(p, raw_, N, places, separator);
  }

 private:
  int64_t raw_ = 0;
};

//! A unit value of the SPED file: six decimals, the most any of its amounts has.
using TDecimal6 = TFixedDecimal<6>;

// Currency: the system's fixed-point money, a 64-bit count of ten-thousandths. Converting from a
// floating value rounds half to even, as the ERP's reference arithmetic does.
#pragma once

#include <cmath>
#include <compare>
#include <cstdint>
#include <string>

class Currency {
 public:
  static constexpr int64_t kScale = 10000;

  constexpr Currency() = default;
  //! A currency from a raw count of ten-thousandths.
  static constexpr Currency FromRaw(int64_t raw) { Currency c; c.raw_ = raw; return c; }
  //! A currency from a floating value, rounded to four decimals half to even.
  static Currency FromDouble(long double value) {
    return FromRaw(static_cast<int64_t>(std::nearbyint(value * static_cast<long double>(kScale))));
  }
  static constexpr Currency FromInt(int64_t units) { return FromRaw(units * kScale); }

  constexpr int64_t Raw() const { return raw_; }
  long double ToLongDouble() const { return static_cast<long double>(raw_) / kScale; }
  double ToDouble() const { return static_cast<double>(ToLongDouble()); }
  constexpr bool IsZero() const { return raw_ == 0; }

  constexpr Currency operator+(Currency o) const { return FromRaw(raw_ + o.raw_); }
  constexpr Currency operator-(Currency o) const { return FromRaw(raw_ - o.raw_); }
  constexpr Currency operator-() const { return FromRaw(-raw_); }
  Currency& operator+=(Currency o) { raw_ += o.raw_; return *this; }
  Currency& operator-=(Currency o) { raw_ -= o.raw_; return *this; }
  //! Products and quotients go through extended precision and round half to even.
  Currency operator*(long double f) const { return FromDouble(ToLongDouble() * f); }
  Currency operator/(long double f) const { return FromDouble(ToLongDouble() / f); }
  constexpr auto operator<=>(const Currency&) const = default;

 private:
  int64_t raw_ = 0;
};

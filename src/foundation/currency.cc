/*
 * Builds the messages of ECurrencyRangeError, written with the Brazilian decimal comma. One Shown
 * overload formats the floating value that failed to convert, and the other formats the two
 * operands of a sum or difference that overflowed.
 */
#include "foundation/currency.h"

#include <charconv>
#include <cstdio>

namespace {

constexpr char kRange[] = "(o limite é ±922.337.203.685.477,5807)";

// The value as a person reads it in the message, with the Brazilian decimal comma.
std::string Shown(long double value) {
  if (std::isnan(value)) return "não numérico";
  char text[64];
  // Four fixed decimals; a value whose digits do not fit the 64-character buffer is shown as "fora
  // de escala".
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
  std::string shown = error == std::errc() ? std::string(text, end) : std::string("fora de escala");
  for (char& c : shown) {
    if (c == '.') c = ',';
  }
  return shown;
}

std::string Shown(Currency value) {
  const int64_t raw = value.Raw();
  // The magnitude is negated as unsigned, so the lowest raw value -2^63 gives 2^63 without
  // overflow.
  const uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  char decimals[8];
  // Raw -12345 gives "-1,2345", and raw 5 gives "0,0005".
  std::snprintf(decimals, sizeof decimals, "%04llu", static_cast<unsigned long long>(magnitude % Currency::kScale));
  return (raw < 0 ? "-" : "") + std::to_string(magnitude / Currency::kScale) + "," + decimals;
}

}  // namespace

void Currency::RaiseOutOfRange(long double value) {
  throw ECurrencyRangeError("Valor fora do limite de um valor monetário " + std::string(kRange) + ": " + Shown(value));
}

void Currency::RaiseSumOutOfRange(Currency a, Currency b, char operation) {
  throw ECurrencyRangeError("Soma fora do limite de um valor monetário " + std::string(kRange) + ": " + Shown(a) +
                            " " + operation + " " + Shown(b));
}

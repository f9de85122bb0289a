// Variant: the dynamically typed value that database fields, parameters and generic property access
// pass around. Keeps the kind it was created with, so routines can tell an integer from a text.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "foundation/currency.h"

enum class TVarType {
  Empty, Null, SmallInt, Integer, Int64, Byte, Word, LongWord, UInt64, Single, Double, Currency,
  Date, Boolean, String, UString
};

class Variant {
 public:
  Variant() = default;
  static Variant Null() { Variant v; v.type_ = TVarType::Null; return v; }
  Variant(int v) : type_(TVarType::Integer), value_(static_cast<int64_t>(v)) {}
  Variant(int64_t v) : type_(TVarType::Int64), value_(v) {}
  Variant(long long v) : type_(TVarType::Int64), value_(static_cast<int64_t>(v)) {}
  Variant(double v) : type_(TVarType::Double), value_(v) {}
  Variant(::Currency v) : type_(TVarType::Currency), value_(v) {}
  Variant(bool v) : type_(TVarType::Boolean), value_(v) {}
  Variant(const char* v) : type_(TVarType::String), value_(std::string(v)) {}
  Variant(std::string v) : type_(TVarType::String), value_(std::move(v)) {}
  //! A value of an explicit kind: the integer kinds, Single, Date and UString.
  static Variant OfType(TVarType type, const Variant& value);
  static Variant FromDate(double date_time) { Variant v(date_time); v.type_ = TVarType::Date; return v; }

  TVarType Type() const { return type_; }
  bool IsEmpty() const { return type_ == TVarType::Empty; }
  bool IsNull() const { return type_ == TVarType::Null; }
  bool IsEmptyOrNull() const { return IsEmpty() || IsNull(); }
  bool IsInteger() const;
  bool IsFloat() const;  // Single, Double, Currency
  bool IsText() const { return type_ == TVarType::String || type_ == TVarType::UString; }

  //! Conversions as the platform does them: texts are parsed (EConvertError when not a number),
  //! Empty/Null give 0 or "" (Null to a number raises, like the platform).
  int64_t AsInt64() const;
  double AsDouble() const;
  ::Currency AsCurrency() const;
  bool AsBoolean() const;
  //! Text form; floats with the Brazilian settings, dates as dd/mm/yyyy (hh:nn:ss when timed).
  std::string AsString() const;
  double AsDateTime() const;

  bool operator==(const Variant& o) const { return type_ == o.type_ && value_ == o.value_; }

 private:
  TVarType type_ = TVarType::Empty;
  std::variant<std::monostate, int64_t, double, ::Currency, bool, std::string> value_;
};

/*
 * Converts Variant values between kinds the way the platform does: each As* method reads whichever
 * alternative is stored, while type_ keeps the kind the caller asked for. OfType is built on the
 * As* methods, so it fails where they fail. Null raises EConvertError in every numeric conversion
 * and in AsBoolean, while Empty gives zero, false or empty text.
 */
#include "foundation/variant.h"

#include <cmath>

#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/text.h"

// Each kind is stored in its family's alternative (every integer kind as int64_t, Single and Date
// as double, UString as text) and then relabelled, so Type() reports the requested kind.
Variant Variant::OfType(TVarType type, const Variant& value) {
  Variant v;
  switch (type) {
    case TVarType::SmallInt: case TVarType::Integer: case TVarType::Int64: case TVarType::Byte:
    case TVarType::Word: case TVarType::LongWord: case TVarType::UInt64:
      v = Variant(value.AsInt64());
      break;
    case TVarType::Single: case TVarType::Double: case TVarType::Date:
      v = Variant(value.AsDouble());
      break;
    case TVarType::Currency:
      v = Variant(value.AsCurrency());
      break;
    case TVarType::Boolean:
      v = Variant(value.AsBoolean());
      break;
    case TVarType::String: case TVarType::UString:
      v = Variant(value.AsString());
      break;
    case TVarType::Empty:
      return Variant();
    case TVarType::Null:
      return Null();
  }
  v.type_ = type;
  return v;
}

bool Variant::IsInteger() const {
  switch (type_) {
    case TVarType::SmallInt: case TVarType::Integer: case TVarType::Int64: case TVarType::Byte:
    case TVarType::Word: case TVarType::LongWord: case TVarType::UInt64:
      return true;
    default:
      return false;
  }
}

// Date is not counted here, though it is stored as a double.
bool Variant::IsFloat() const {
  return type_ == TVarType::Single || type_ == TVarType::Double || type_ == TVarType::Currency;
}

int64_t Variant::AsInt64() const {
  if (IsNull()) throw EConvertError("Não é possível converter Null para inteiro");
  if (const auto* p = std::get_if<int64_t>(&value_)) return *p;
  // nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5
  // gives 4.
  if (const auto* p = std::get_if<double>(&value_)) return static_cast<int64_t>(std::nearbyint(*p));
  if (const auto* p = std::get_if<::Currency>(&value_))
    return static_cast<int64_t>(std::nearbyint(p->ToLongDouble()));
  if (const auto* p = std::get_if<bool>(&value_)) return *p ? -1 : 0;
  if (const auto* p = std::get_if<std::string>(&value_)) return StrToInt64(*p);
  return 0;
}

double Variant::AsDouble() const {
  if (IsNull()) throw EConvertError("Não é possível converter Null para número");
  if (const auto* p = std::get_if<int64_t>(&value_)) return static_cast<double>(*p);
  if (const auto* p = std::get_if<double>(&value_)) return *p;
  if (const auto* p = std::get_if<::Currency>(&value_)) return p->ToDouble();
  if (const auto* p = std::get_if<bool>(&value_)) return *p ? -1 : 0;
  if (const auto* p = std::get_if<std::string>(&value_)) return static_cast<double>(StrToFloat(*p));
  return 0;
}

::Currency Variant::AsCurrency() const {
  // Currency and integers convert exactly; anything else goes through AsDouble, which raises for
  // Null.
  if (const auto* p = std::get_if<::Currency>(&value_)) return *p;
  if (const auto* p = std::get_if<int64_t>(&value_)) return ::Currency::FromInt(*p);
  return ::Currency::FromDouble(AsDouble());
}

bool Variant::AsBoolean() const {
  if (const auto* p = std::get_if<bool>(&value_)) return *p;
  // SameText ignores ASCII case, so "TRUE" counts; any other text is read by StrToFloat and is
  // true when nonzero.
  if (const auto* p = std::get_if<std::string>(&value_)) {
    if (SameText(*p, "true")) return true;
    if (SameText(*p, "false")) return false;
    return StrToFloat(*p) != 0;
  }
  // Empty is false here; Null falls through and raises in AsDouble.
  if (IsEmpty()) return false;
  return AsDouble() != 0;
}

std::string Variant::AsString() const {
  // Only Date gets this form: a whole value prints the date alone and any fraction adds the time,
  // while a plain Double prints as a number.
  if (type_ == TVarType::Date) {
    const double d = std::get<double>(value_);
    return FormatDateTime(d == std::trunc(d) ? "dd/mm/yyyy" : "dd/mm/yyyy hh:nn:ss", d);
  }
  if (const auto* p = std::get_if<std::string>(&value_)) return *p;
  if (const auto* p = std::get_if<int64_t>(&value_)) return std::to_string(*p);
  if (const auto* p = std::get_if<double>(&value_)) return FloatToStr(*p);
  if (const auto* p = std::get_if<::Currency>(&value_)) return CurrToStr(*p);
  if (const auto* p = std::get_if<bool>(&value_)) return *p ? "True" : "False";
  return {};
}

double Variant::AsDateTime() const {
  if (const auto* p = std::get_if<std::string>(&value_)) {
    // dd/mm/yyyy[ hh:nn[:ss]]
    int d = 0, m = 0, y = 0, hh = 0, nn = 0, ss = 0;
    // Day, month and year must all be read; missing time fields stay 0, so hours and minutes
    // without seconds are accepted.
    if (std::sscanf(p->c_str(), "%d/%d/%d %d:%d:%d", &d, &m, &y, &hh, &nn, &ss) >= 3) {
      return EncodeDateTime(y, m, d, hh, nn, ss, 0);
    }
    throw EConvertError("'" + *p + "' não é uma data válida");
  }
  // Non-text values are taken as already encoded, so Null raises there and Empty gives 0.
  return AsDouble();
}

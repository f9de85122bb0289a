// Per-class property tables: the published properties of a class (name, kind, getter, setter) so that
// generic code copies them to and from dataset fields by name. Each class declares its own table next
// to itself, chained to its parent's; the helpers below build entries from members or accessors.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/currency.h"
#include "foundation/variant.h"

class TActiveRecord;

enum class TPropertyKind { pkInteger, pkInt64, pkEnumeration, pkBoolean, pkFloat, pkString };

struct TPropertyInfo {
  std::string Name;
  TPropertyKind Kind = TPropertyKind::pkString;
  std::function<Variant(const TActiveRecord&)> Get;
  std::function<void(TActiveRecord&, const Variant&)> Set;
  //! The value names of an enumeration, by ordinal.
  std::vector<std::string> EnumNames;
};

class TPropertyTable {
 public:
  //! `parent` (the base class's table, or nullptr) must outlive this one; tables are static data.
  TPropertyTable(const TPropertyTable* parent, std::vector<TPropertyInfo> items)
      : parent_(parent), items_(std::move(items)) {}

  //! The property named so (any case), the class's own before its ancestors'; nullptr when none.
  const TPropertyInfo* Find(std::string_view name) const;
  //! Every property, ancestors' first; a name redeclared by a descendant appears once.
  std::vector<const TPropertyInfo*> All() const;

 private:
  const TPropertyTable* parent_;
  std::vector<TPropertyInfo> items_;
};

// How a member type travels as a Variant. A NULL field reads as the type's empty value.
template <class V>
struct TPropertyTraits;

template <>
struct TPropertyTraits<int> {
  static constexpr TPropertyKind kKind = TPropertyKind::pkInteger;
  static Variant ToVariant(int v) { return Variant(v); }
  static int FromVariant(const Variant& v) { return v.IsEmptyOrNull() ? 0 : static_cast<int>(v.AsInt64()); }
};

template <>
struct TPropertyTraits<int64_t> {
  static constexpr TPropertyKind kKind = TPropertyKind::pkInt64;
  static Variant ToVariant(int64_t v) { return Variant(v); }
  static int64_t FromVariant(const Variant& v) { return v.IsEmptyOrNull() ? 0 : v.AsInt64(); }
};

template <>
struct TPropertyTraits<double> {
  static constexpr TPropertyKind kKind = TPropertyKind::pkFloat;
  static Variant ToVariant(double v) { return Variant(v); }
  static double FromVariant(const Variant& v) { return v.IsEmptyOrNull() ? 0 : v.AsDouble(); }
};

template <>
struct TPropertyTraits<Currency> {
  static constexpr TPropertyKind kKind = TPropertyKind::pkFloat;
  static Variant ToVariant(Currency v) { return Variant(v); }
  static Currency FromVariant(const Variant& v) { return v.IsEmptyOrNull() ? Currency() : v.AsCurrency(); }
};

template <>
struct TPropertyTraits<bool> {
  static constexpr TPropertyKind kKind = TPropertyKind::pkBoolean;
  static Variant ToVariant(bool v) { return Variant(v); }
  //! Booleans as they are; the ERP's "S" (and "True") texts as true; numbers true when not 0.
  static bool FromVariant(const Variant& v);
};

template <>
struct TPropertyTraits<std::string> {
  static constexpr TPropertyKind kKind = TPropertyKind::pkString;
  static Variant ToVariant(const std::string& v) { return Variant(v); }
  static std::string FromVariant(const Variant& v) { return v.IsEmptyOrNull() ? std::string() : v.AsString(); }
};

//! A published property over a data member.
template <class T, class V>
TPropertyInfo Property(std::string name, V T::*member) {
  using Traits = TPropertyTraits<V>;
  TPropertyInfo info;
  info.Name = std::move(name);
  info.Kind = Traits::kKind;
  info.Get = [member](const TActiveRecord& o) { return Traits::ToVariant(static_cast<const T&>(o).*member); };
  info.Set = [member](TActiveRecord& o, const Variant& v) { static_cast<T&>(o).*member = Traits::FromVariant(v); };
  return info;
}

//! A published property over a getter and a setter (read-only when the setter is nullptr).
template <class T, class V, class Arg>
TPropertyInfo Property(std::string name, V (T::*getter)() const, void (T::*setter)(Arg)) {
  using Value = std::remove_cvref_t<V>;
  using Traits = TPropertyTraits<Value>;
  TPropertyInfo info;
  info.Name = std::move(name);
  info.Kind = Traits::kKind;
  info.Get = [getter](const TActiveRecord& o) { return Traits::ToVariant((static_cast<const T&>(o).*getter)()); };
  if (setter != nullptr) {
    info.Set = [setter](TActiveRecord& o, const Variant& v) { (static_cast<T&>(o).*setter)(Traits::FromVariant(v)); };
  }
  return info;
}

//! The ordinal of an enumeration value read from a Variant: by name (any case) or by number; -1
//! when the text names no value.
int EnumOrdinalOf(const Variant& value, const std::vector<std::string>& names);

//! A published enumeration over a data member; written to datasets by name.
template <class T, class E>
  requires std::is_enum_v<E>
TPropertyInfo EnumProperty(std::string name, E T::*member, std::vector<std::string> names) {
  TPropertyInfo info;
  info.Name = std::move(name);
  info.Kind = TPropertyKind::pkEnumeration;
  info.EnumNames = names;
  info.Get = [member](const TActiveRecord& o) {
    return Variant(static_cast<int>(static_cast<const T&>(o).*member));
  };
  info.Set = [member, names](TActiveRecord& o, const Variant& v) {
    const int ordinal = EnumOrdinalOf(v, names);
    if (ordinal >= 0) static_cast<T&>(o).*member = static_cast<E>(ordinal);
  };
  return info;
}

/*
 * Looks up and lists a class's published properties along its chain of parent tables. It also
 * turns Variants into the booleans and enumeration ordinals that the setters built in the header
 * need.
 */
#include "foundation/data/property_table.h"

#include "foundation/text.h"

const TPropertyInfo* TPropertyTable::Find(std::string_view name) const {
  for (const TPropertyTable* table = this; table != nullptr; table = table->parent_) {
    for (const TPropertyInfo& item : table->items_) {
      if (SameText(item.Name, name)) return &item;
    }
  }
  return nullptr;
}

std::vector<const TPropertyInfo*> TPropertyTable::All() const {
  std::vector<const TPropertyInfo*> result;
  if (parent_ != nullptr) {
    for (const TPropertyInfo* inherited : parent_->All()) {
      // An inherited entry is kept only when Find from this table still returns it, so one
      // shadowed by a same-named entry (any case) lower in the chain is dropped and the
      // descendant's own, added next, stands in its place.
      if (Find(inherited->Name) == inherited) result.push_back(inherited);
    }
  }
  for (const TPropertyInfo& item : items_) result.push_back(&item);
  return result;
}

bool TPropertyTraits<bool>::FromVariant(const Variant& v) {
  if (v.IsEmptyOrNull()) return false;
  if (v.Type() == TVarType::Boolean) return v.AsBoolean();
  if (v.IsText()) {
    const std::string text = Trim(v.AsString());
    return text == "S" || SameText(text, "True");
  }
  return v.AsDouble() != 0;
}

int EnumOrdinalOf(const Variant& value, const std::vector<std::string>& names) {
  if (value.IsEmptyOrNull()) return -1;
  if (value.IsText()) {
    const std::string text = Trim(value.AsString());
    for (size_t i = 0; i < names.size(); ++i) {
      if (SameText(names[i], text)) return static_cast<int>(i);
    }
    // Text naming no value may still be a number: with three names "2" gives 2, while "5" or "abc"
    // gives -1.
    const long long n = StrToInt64Def(text, -1);
    return n >= 0 && n < static_cast<long long>(names.size()) ? static_cast<int>(n) : -1;
  }
  const int64_t n = value.Type() == TVarType::Boolean ? (value.AsBoolean() ? 1 : 0) : value.AsInt64();
  return n >= 0 && n < static_cast<int64_t>(names.size()) ? static_cast<int>(n) : -1;
}

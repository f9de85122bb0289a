// Each group of the NF-e model lists its fields in VisitFields, and whatever walks the model (the
// reader tests' golden dumps) sees only what is listed: a member declared but left out of the list
// would drop out of every dump unnoticed. This walks the lists from the document down and, for each
// plain group, compares the members it can be built from with the names it lists.
#include "nfe/nfe.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>

namespace {

// Stands for any member's value in an unevaluated brace initialiser.
struct AnyValue {
  template <typename T>
  operator T() const;
};

//! How many values T{...} takes: the members of a plain group, its bases first.
template <typename T, typename... Values>
constexpr int BraceArity() {
  if constexpr (requires { T{std::declval<Values>()..., AnyValue{}}; })
    return BraceArity<T, Values..., AnyValue>();
  else
    return static_cast<int>(sizeof...(Values));
}

template <typename T>
std::string TypeName() {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                               std::free);
  return status == 0 ? name.get() : typeid(T).name();
}

class FieldListCheck {
 public:
  template <typename T>
  void Walk() {
    if constexpr (requires(Lister<T>& lister) { T::VisitFields(lister); }) {
      if (!checked_.insert(TypeName<T>()).second) return;
      Lister<T> lister{*this, {}};
      T::VisitFields(lister);
      if constexpr (std::is_aggregate_v<T>) {
        // A group that is itself a list (pag) has the list as its first value.
        constexpr int list_base = requires(const T& group) { group.Count(); } ? 1 : 0;
        EXPECT_EQ(BraceArity<T>() - list_base, static_cast<int>(lister.names.size()))
            << TypeName<T>() << " declares members its VisitFields does not list";
      }
    }
  }
  const std::set<std::string>& Checked() const { return checked_; }

 private:
  template <typename T>
  struct Lister {
    FieldListCheck& check;
    std::set<std::string> names;

    template <typename F, typename C>
    void Field(const char* name, F C::*) {
      names.insert(name);
    }
    template <typename F, typename C>
    void Date(const char* name, F C::*) {
      names.insert(name);
    }
    template <typename G, typename C>
    void Group(const char* name, G C::*) {
      names.insert(name);
      check.Walk<G>();
    }
    template <typename L, typename C>
    void List(const char* name, L C::*) {
      names.insert(name);
      check.Walk<std::remove_cvref_t<decltype(std::declval<const L&>().GetItem(0))>>();
    }
  };

  std::set<std::string> checked_;
};

TEST(NFeModelFields, EveryMemberOfAGroupIsInItsFieldList) {
  FieldListCheck check;
  check.Walk<TNFe>();
  // The walk reaches the deepest groups, through lists and sub-groups alike.
  for (const char* group : {"TDetCollectionItem", "TgDif", "TorigCombCollectionItem", "TpagCollection"})
    EXPECT_EQ(check.Checked().count(group), 1u) << group;
}

}  // namespace

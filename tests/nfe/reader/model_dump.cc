// Field-by-field text dump of the NF-e model for the golden files of the reader tests: one line
// "path=value" for every field that differs from its type's default, and the size of every
// list. It follows each group's own VisitFields list, so a field added to the model shows up in
// the dump, and a field filled by the wrong tag shows up in the diff.
#include "model_dump.h"

#include <type_traits>

namespace model_dump {

template <typename T>
void Dump(Out& o, const std::string& p, const T& v);

template <typename L>
void Out::List(const std::string& path, const L& list) {
  if (list.Count() > 0) text_ += path + ".Count=" + std::to_string(list.Count()) + "\n";
  for (int i = 0; i < list.Count(); ++i) Dump(*this, path + "[" + std::to_string(i) + "]", list.GetItem(i));
}

namespace {

// Visits one group: a value is written when it differs from the same field of a group built with
// its defaults; sub-groups and lists are written whole, under the group's path.
template <typename T>
class GroupDump {
 public:
  GroupDump(Out& o, const std::string& p, const T& v) : o_(o), p_(p), v_(v) {}

  template <typename M>
  void Field(const char* name, M member) {
    o_.Value(p_, name, v_.*member, Defaults().*member);
  }
  template <typename M>
  void Date(const char* name, M member) {
    o_.Date(p_, name, v_.*member, Defaults().*member);
  }
  template <typename M>
  void Group(const char* name, M member) {
    Dump(o_, p_ + "." + name, v_.*member);
  }
  template <typename M>
  void List(const char* name, M member) {
    o_.List(p_ + "." + name, v_.*member);
  }

 private:
  static const T& Defaults() {
    static const T defaults{};
    return defaults;
  }

  Out& o_;
  const std::string& p_;
  const T& v_;
};

}  // namespace

template <typename T>
void Dump(Out& o, const std::string& p, const T& v) {
  GroupDump<T> visitor(o, p, v);
  T::VisitFields(visitor);
}

template void Dump(Out& o, const std::string& p, const TNFe& v);

}  // namespace model_dump

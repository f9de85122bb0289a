// Text dump of a TNFe for golden-file comparison in the reader tests.
#pragma once

#include <charconv>
#include <string>
#include <type_traits>

#include "foundation/currency.h"
#include "foundation/date_time.h"
#include "nfe/nfe.h"

namespace model_dump {

// Collects the dump text in text_. Each typed writer compares a value with the same field of a
// default-built group and writes a line only when they differ, so an untouched model dumps as an
// empty string.
class Out {
 public:
  void Text(const std::string& p, const char* f, const std::string& v, const std::string& d) {
    if (v != d) Line(p, f, v);
  }
  void Int(const std::string& p, const char* f, int v, int d) {
    if (v != d) Line(p, f, std::to_string(v));
  }
  void Float(const std::string& p, const char* f, double v, double d) {
    if (v == d) return;
    char buf[64];
    // With no format argument, std::to_chars writes the shortest text that reads back as the same
    // double, so the dump does not depend on a printf precision.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    Line(p, f, std::string(buf, r.ptr));
  }
  void Date(const std::string& p, const char* f, TDateTime v, TDateTime d) {
    if (v != d) Line(p, f, FormatDateTime("yyyy-mm-dd hh:nn:ss", v));
  }
  void Money(const std::string& p, const char* f, Currency v, Currency d) {
    if (v == d) return;
    // Raw holds ten-thousandths, so the integer part is mag / 10000 and the four-digit fraction is
    // mag % 10000, padded with zeros. For example, raw -20004 gives mag 20004, frac "4" padded to
    // "0004", and the text "-2.0004". The magnitude is negated in unsigned arithmetic, which stays
    // defined even for the most negative int64_t.
    const int64_t raw = v.Raw();
    const uint64_t mag = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
    std::string frac = std::to_string(mag % 10000);
    frac.insert(0, 4 - frac.size(), '0');
    Line(p, f, (raw < 0 ? "-" : "") + std::to_string(mag / 10000) + "." + frac);
  }
  template <typename E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
  void Enum(const std::string& p, const char* f, E v, E d) {
    // Enums are written as their ordinal behind '#', so renaming a table's text does not change
    // the goldens, but reordering the enum does.
    if (v != d) Line(p, f, "#" + std::to_string(static_cast<int>(v)));
  }
  //! A value of the model, written by the form its type takes in the dump.
  template <typename F>
  void Value(const std::string& p, const char* f, const F& v, const F& d) {
    // The branches are chosen at compile time. Types go to Text, Money, Enum and Float in that
    // order; any other type must be integral (bool included) and goes to Int. Dates never reach
    // here, because a group sends them through Date by name.
    if constexpr (std::is_same_v<F, std::string>)
      Text(p, f, v, d);
    else if constexpr (std::is_same_v<F, Currency>)
      Money(p, f, v, d);
    else if constexpr (std::is_enum_v<F>)
      Enum(p, f, v, d);
    else if constexpr (std::is_floating_point_v<F>)
      Float(p, f, v, d);
    else {
      // Any field type outside these kinds stops the build here, which forces the dump to learn a
      // new type before a field of it can be listed.
      static_assert(std::is_integral_v<F>, "a model value the dump cannot write");
      Int(p, f, v, d);
    }
  }
  template <typename L>
  void List(const std::string& path, const L& list);

  // The reference lives only as long as this Out; DumpNFe copies it out before the Out is
  // destroyed.
  const std::string& str() const { return text_; }

 private:
  void Line(const std::string& p, const char* f, const std::string& v) {
    // For example, path "NFe.Ide", field "nNF" and value "12345" give the line
    // "NFe.Ide.nNF=12345".
    text_ += p + "." + f + "=" + v + "\n";
  }
  std::string text_;
};

template <typename T>
void Dump(Out& o, const std::string& p, const T& v);

}  // namespace model_dump

//! Every field of `nfe` that differs from its default, one "path=value" line each, plus list sizes.
inline std::string DumpNFe(const TNFe& nfe) {
  model_dump::Out out;
  // "NFe" is the root of every path, so each golden line begins with it.
  model_dump::Dump(out, "NFe", nfe);
  return out.str();
}

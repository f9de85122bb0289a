// The 9900 rows of the EFD ICMS/IPI file (a record code and its number of lines): the rule by which
// a block's counter becomes a row, and the table each block keeps of its counters in file order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

//! Receives one 9900 row: a record code and its number of lines in the file.
using TAdd9900 = std::function<void(const char* reg, int count)>;

//! How a 9900 row comes out of a block's counter.
enum class TRegra9900 : uint8_t {
  kSeHouver,  // the counter, only when above 0
  kSempre,    // the counter, even when 0
  kUm,        // always 1 (a record the tree always holds)
};

//! One row of a block's 9900 table: the record code, its counter and the rule.
template <typename Contadores>
struct TLinha9900 {
  const char* reg;
  int Contadores::*count;
  TRegra9900 regra = TRegra9900::kSeHouver;
};

//! Adds the rows of a block's 9900 table, in table order, from its counters.
template <typename Contadores, size_t N>
void AddLinhas9900(const TAdd9900& add, const TLinha9900<Contadores> (&rows)[N],
                   const std::type_identity_t<Contadores>& counters) {
  for (const TLinha9900<Contadores>& row : rows) {
    const int count = counters.*row.count;
    if (row.regra == TRegra9900::kUm) {
      add(row.reg, 1);
    } else if (count > 0 || row.regra == TRegra9900::kSempre) {
      add(row.reg, count);
    }
  }
}


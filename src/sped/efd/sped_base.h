// The pieces every block writer of the EFD ICMS/IPI file shares: the block base TDfxSPED (period,
// written flag, line events, record gates, and what the component asks of a block to write and
// count it), the opening-record base TOpenBlocos, the owning record lists, the named layout
// versions with the gate row TVigencia, the 9900 row tables and the writer's exception classes.
//
// A block keeps its own tables in its .cc: one kVigencia struct with a named TVigencia row per record
// or field whose presence depends on the layout or the period, and one kLinhas9900 table of its
// counters in file order, which its Registros9900 hands to AddLinhas9900. Counters grow only for
// lines really added (AddRecordLine tells), so the 9900 rows always describe the file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "sped/efd/txt_class.h"

KRO_DECLARE_EXCEPTION(EDfxSPEDException, Exception);
KRO_DECLARE_EXCEPTION(EDfxSPEDFiscalException, EDfxSPEDException);

//! Receives a record's line (record code and fields, no closing delimiter) and may change it.
using TWriteRegistroEvent = std::function<void(std::string& ALinha)>;

//! Where the records of the lists live: a file may hold millions of them, created one by one and
//! released together once written. Slots of a few sizes are carved from large blocks, a released
//! slot serves the next record of its size, and the blocks are all given back when no list record
//! is left, as after every file; one glibc allocation per record would cost, when the tree is
//! released, as much as writing it. Thread-safe.
class TMemoriaRegistros {
 public:
  static void* Aloca(size_t size);
  static void Libera(void* p, size_t size) noexcept;
};

//! Root of the record classes that a check event receives.
class TRegistro {
 public:
  virtual ~TRegistro() = default;
};

//! Receives a record about to be written; setting AAbortar leaves it out of the file.
using TCheckRegistroEvent = std::function<void(TRegistro& ARegistro, bool& AAbortar)>;

//! IND_MOV of an opening record: 0 the block has data, 1 it has none.
enum class TDfxIndicadorMovimento : uint8_t { imComDados = 0, imSemDados = 1 };

//! Base of every block-opening record (0001, B001 ... 9001).
class TOpenBlocos : public TRegistro {
 public:
  explicit TOpenBlocos(TDfxIndicadorMovimento ind_mov = TDfxIndicadorMovimento::imSemDados)
      : IND_MOV(ind_mov) {}
  TDfxIndicadorMovimento IND_MOV;
  bool ComDados() const { return IND_MOV == TDfxIndicadorMovimento::imComDados; }
};

//! An owning list of records of one code; items live until the list is cleared or destroyed.
template <typename T>
class TRegistroList {
  //! Gives a record of the list back to TMemoriaRegistros.
  struct TLibera {
    void operator()(T* p) const noexcept {
      p->~T();
      TMemoriaRegistros::Libera(p, sizeof(T));
    }
  };

 public:
  //! Creates a record, appends it and returns it (owned by the list).
  template <typename... Args>
  T* New(Args&&... args) {
    // Room first, so that a record once made is always owned.
    if (items_.size() == items_.capacity()) items_.reserve(items_.empty() ? 1 : 2 * items_.size());
    void* memoria = TMemoriaRegistros::Aloca(sizeof(T));
    T* item;
    try {
      item = new (memoria) T(std::forward<Args>(args)...);
    } catch (...) {
      TMemoriaRegistros::Libera(memoria, sizeof(T));
      throw;
    }
    items_.emplace_back(item);
    return item;
  }
  //! The record at a 0-based index; EListError outside the list.
  T* GetItem(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) {
      throw EListError(Format("List index out of bounds (%d)", index));
    }
    return items_[static_cast<size_t>(index)].get();
  }
  T* operator[](int index) const { return GetItem(index); }
  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  T* Last() const { return items_.empty() ? nullptr : items_.back().get(); }
  //! The last record, as the accessors that add under the newest parent need it; EListError
  //! "List index out of bounds (-1)" when the list is empty.
  T* LastItem() const { return GetItem(Count() - 1); }
  void Clear() { items_.clear(); }
  //! Hands each record to f in order and frees it right after, while its memory is still in the
  //! cache: freeing a large tree in a second pass costs as much as writing it. The list is empty
  //! afterwards; when f raises, the records not yet handed over stay.
  template <typename F>
  void Consume(F f) {
    size_t done = 0;
    try {
      for (; done < items_.size(); ++done) {
        f(*items_[done]);
        items_[done].reset();
      }
    } catch (...) {
      items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(done));
      throw;
    }
    items_.clear();
  }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<T, TLibera>> items_;
};

//! Layout versions of the file by the index the writer keeps (record 0000's COD_VER ordinal):
//! "001" is 0 ... "020" is 19. Each version took effect on the first day of a period.
inline constexpr uint8_t kLeiaute001 = 0, kLeiaute002 = 1, kLeiaute003 = 2, kLeiaute004 = 3, kLeiaute005 = 4,
                         kLeiaute006 = 5, kLeiaute007 = 6, kLeiaute008 = 7, kLeiaute009 = 8, kLeiaute010 = 9,
                         kLeiaute011 = 10, kLeiaute012 = 11, kLeiaute013 = 12, kLeiaute014 = 13,
                         kLeiaute015 = 14, kLeiaute016 = 15, kLeiaute017 = 16, kLeiaute018 = 17,
                         kLeiaute019 = 18, kLeiaute020 = 19;

//! The period-date gates of the layout compare the date part only; yyyymmdd 0 passes every date.
inline bool DateFrom(TDateTime value, int year, int month, int day) {
  return static_cast<int64_t>(value) >= static_cast<int64_t>(EncodeDate(year, month, day));
}
inline bool DateFrom(TDateTime value, int yyyymmdd) {
  return yyyymmdd == 0 || DateFrom(value, yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
}

//! From when a record, or a field of a record, exists in the file: a first layout version and a
//! first period day. Every block keeps one table of these, one named row per record or field.
struct TVigencia {
  //! The period date that `desde` is compared with.
  enum TReferencia : uint8_t { kInicio, kFim };
  uint8_t leiaute = kLeiaute001;  // first layout index that has it
  int desde = 0;                  // first period day (yyyymmdd) that has it; 0 every period
  TReferencia referencia = kInicio;
};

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

//! Base of the block writers: the period, the written flag, the line-event protocol, the record
//! gates, and what the writer component asks of every block to write it and count it.
class TDfxSPED : public TDfxTXTClass {
 public:
  TDateTime DT_INI = 0;
  TDateTime DT_FIN = 0;
  bool Written = false;

  virtual void CreateRecords() {}
  virtual void FreeRecords() {}
  //! After it the block holds what a new block holds.
  virtual void ResetRecords() {
    FreeRecords();
    ClearBuffer();
    CreateRecords();
  }

  //! Writes the opening record and, when it says the block has data, the block's records.
  virtual void WriteAbertura() {}
  //! Writes the closing record xx990 with the block's line count.
  virtual void WriteEncerramento() {}
  //! The block's 9900 rows in file order, from its opening record to its closing one; asked after
  //! the closing line is written, so that every row counts lines really in the file.
  virtual void Registros9900(const TAdd9900&) const {}
  //! Lines of the block written so far: its xx990 count.
  virtual int QtdLinhas() const { return 0; }
  //! Sets the xx990 count back to 0 for a new file.
  virtual void ZeraQtdLinhas() {}
  //! Whether the opening record says the block has data (IND_MOV 0).
  virtual bool ComDados() const { return false; }
  //! Layout index of the file the block belongs to (record 0000's COD_VER).
  virtual uint8_t Leiaute() const { return kLeiaute001; }

  //! True when the record or field exists in the layout and period of this file.
  bool Vigente(const TVigencia& v) const {
    return Leiaute() >= v.leiaute && DateFrom(v.referencia == TVigencia::kFim ? DT_FIN : DT_INI, v.desde);
  }

 protected:
  //! Before/After event: a non-empty line the handler returns is added, counted nowhere.
  void FireEventLine(const TWriteRegistroEvent& event);
  //! Adds a record's line after its OnWrite handler (when assigned) has seen and maybe changed it.
  //! False when the handler emptied it: nothing is in the file, so nothing may be counted.
  bool AddRecordLine(std::string_view line, const TWriteRegistroEvent& on_write = nullptr);
};

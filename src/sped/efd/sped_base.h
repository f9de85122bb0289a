// The pieces every block writer of the EFD ICMS/IPI file shares: the block base TDfxSPED (period,
// written flag, line events), the opening-record base TOpenBlocos, the owning record lists and the
// writer's exception classes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "sped/efd/txt_class.h"

KRO_DECLARE_EXCEPTION(EDfxSPEDException, Exception);
KRO_DECLARE_EXCEPTION(EDfxSPEDFiscalException, EDfxSPEDException);
// An index outside a record list.
KRO_DECLARE_EXCEPTION(EListError, Exception);

//! Receives a record's line (record code and fields, no closing delimiter) and may change it.
using TWriteRegistroEvent = std::function<void(std::string& ALinha)>;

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
 public:
  //! Creates a record, appends it and returns it (owned by the list).
  template <typename... Args>
  T* New(Args&&... args) {
    items_.push_back(std::make_unique<T>(std::forward<Args>(args)...));
    return items_.back().get();
  }
  //! The record at a 0-based index; EListError outside the list.
  T* GetItem(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) {
      throw EListError(Format("Índice da lista fora dos limites (%d)", index));
    }
    return items_[static_cast<size_t>(index)].get();
  }
  T* operator[](int index) const { return GetItem(index); }
  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  T* Last() const { return items_.empty() ? nullptr : items_.back().get(); }
  void Clear() { items_.clear(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<T>> items_;
};

//! Base of the block writers: the period, the written flag and the line-event protocol.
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

 protected:
  //! Before/After event: a non-empty line the handler returns is added, counted nowhere.
  void FireEventLine(const TWriteRegistroEvent& event);
  //! Adds a record's line after its OnWrite handler (when assigned) has seen and maybe changed it.
  void AddRecordLine(std::string line, const TWriteRegistroEvent& on_write = nullptr);
};

//! The period-date gates of the layout compare the date part only.
inline bool DateFrom(TDateTime value, int year, int month, int day) {
  return static_cast<int64_t>(value) >= static_cast<int64_t>(EncodeDate(year, month, day));
}

// The records of the EFD ICMS/IPI file as the writer holds them: the allocator their lists draw
// from, the root record class a check event receives, the block-opening record base and the owning
// list of records of one code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/format.h"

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


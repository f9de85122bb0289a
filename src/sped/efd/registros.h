// The records of the EFD ICMS/IPI file as the writer holds them: the arena their lists draw from,
// the root record class a check event receives, the block-opening record base and the owning list
// of records of one code.
#pragma once

#include <cstddef>
#include <array>
#include <atomic>
#include <condition_variable>
#include <stop_token>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/callback.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"

//! Where the records of a writer's lists live: a file may hold millions of them, created one by
//! one and released together once written. Slots of a few sizes are carved from large blocks, a
//! released slot serves the next record of its size (a block written in batches reuses the slots
//! of the batch before), and the blocks go back all at once when no record is left, as after every
//! file, or when the arena goes; one general allocation per record would cost, when the tree is
//! released, as much as writing it. The writer component owns one, and one writer serves one
//! thread at a time, so the arena takes no lock, but while a TCompartilhada scope is open.
//!
//! The lists learn their arena when they are built: a list built while a TEmUso scope is open on its
//! thread draws from that scope's arena, and the lists inside a record draw from the arena of the
//! list that made the record. A list built outside any scope (a block used on its own) draws from
//! the general allocator.
class TArenaRegistros {
 public:
  TArenaRegistros() = default;
  TArenaRegistros(const TArenaRegistros&) = delete;
  TArenaRegistros& operator=(const TArenaRegistros&) = delete;
  //! Every record drawn from the arena must be gone before it.
  ~TArenaRegistros();

  void* Aloca(size_t size);
  void Libera(void* p, size_t size) noexcept;
  //! Slots drawn and not yet released: the records and their lists' arrays.
  size_t Vivos() const { return vivos_; }

  //! While it lives, the arena (none: nothing to do) may be used by two threads at once: a list
  //! releasing its written records on a thread of its own while the writer goes on.
  class TCompartilhada {
   public:
    explicit TCompartilhada(TArenaRegistros* arena) noexcept : arena_(arena) {
      if (arena_ != nullptr) arena_->compartilhada_ = true;
    }
    ~TCompartilhada() {
      if (arena_ != nullptr) arena_->compartilhada_ = false;
    }
    TCompartilhada(const TCompartilhada&) = delete;
    TCompartilhada& operator=(const TCompartilhada&) = delete;

   private:
    TArenaRegistros* arena_;
  };
  //! Bytes of the blocks held now.
  size_t Reservado() const { return blocos_.size() * kBloco; }

  //! While it lives, the lists built on this thread draw from `arena` (none: the general allocator).
  class TEmUso {
   public:
    explicit TEmUso(TArenaRegistros* arena) noexcept : anterior_(atual_) { atual_ = arena; }
    ~TEmUso() { atual_ = anterior_; }
    TEmUso(const TEmUso&) = delete;
    TEmUso& operator=(const TEmUso&) = delete;

   private:
    TArenaRegistros* anterior_;
  };
  //! The arena of the innermost open TEmUso on this thread; null outside any.
  static TArenaRegistros* EmUso() noexcept { return atual_; }

 private:
  static constexpr size_t kPasso = 16;        // slot sizes are multiples of this (and so aligned to it)
  static constexpr size_t kMaiorSlot = 2048;  // larger records come from the general allocator
  static constexpr size_t kBloco = 1 << 20;   // the blocks the slots are carved from
  static inline thread_local TArenaRegistros* atual_ = nullptr;

  void Esvazia() noexcept;
  void* AlocaSo(size_t size);
  void LiberaSo(void* p, size_t size) noexcept;

  //! Set and cleared only while no other thread uses the arena (before a releasing thread starts
  //! and after it is joined); while set, every use takes the lock.
  bool compartilhada_ = false;
  std::atomic_flag trava_ = ATOMIC_FLAG_INIT;

  std::array<void*, kMaiorSlot / kPasso + 1> livres_{};  // released slots by size, linked through their first bytes
  std::vector<std::unique_ptr<std::byte[]>> blocos_;
  std::byte* cursor_ = nullptr;  // the unused rest of the newest block
  size_t restante_ = 0;
  size_t vivos_ = 0;
};

//! Root of the record classes that a check event receives.
class TRegistro {
 public:
  virtual ~TRegistro() = default;
};

//! Receives a record about to be written; setting AAbortar leaves it out of the file.
using TCheckRegistroEvent = TCallback<void(TRegistro& ARegistro, bool& AAbortar)>;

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

//! The allocator of a list's array of records: the arena's slots when the list has an arena, the
//! general allocator when not; so the small arrays of the many nested lists grow and go without a
//! general allocation each.
template <typename T>
class TAlocadorArena {
 public:
  using value_type = T;
  explicit TAlocadorArena(TArenaRegistros* arena) noexcept : arena_(arena) {}
  template <typename U>
  TAlocadorArena(const TAlocadorArena<U>& outro) noexcept : arena_(outro.Arena()) {}
  T* allocate(size_t n) {
    const size_t bytes = n * sizeof(T);
    return static_cast<T*>(arena_ != nullptr ? arena_->Aloca(bytes) : ::operator new(bytes));
  }
  void deallocate(T* p, size_t n) noexcept {
    if (arena_ != nullptr) {
      arena_->Libera(p, n * sizeof(T));
    } else {
      ::operator delete(p);
    }
  }
  TArenaRegistros* Arena() const noexcept { return arena_; }
  friend bool operator==(const TAlocadorArena& a, const TAlocadorArena& b) noexcept { return a.arena_ == b.arena_; }

 private:
  TArenaRegistros* arena_;
};

//! An owning list of records of one code; items live until the list is cleared or destroyed. It
//! draws them from the arena in use where it was built (see TArenaRegistros).
template <typename T>
class TRegistroList {
 public:
  TRegistroList() noexcept : arena_(TArenaRegistros::EmUso()), items_(TAlocadorArena<T*>(arena_)) {}
  TRegistroList(const TRegistroList&) = delete;
  TRegistroList& operator=(const TRegistroList&) = delete;
  ~TRegistroList() { Clear(); }

  //! Creates a record, appends it and returns it (owned by the list).
  template <typename... Args>
  T* New(Args&&... args) {
    // Room first, so that a record once made is always owned.
    if (items_.size() == items_.capacity()) items_.reserve(items_.empty() ? 1 : 2 * items_.size());
    void* memoria = arena_ != nullptr ? arena_->Aloca(sizeof(T)) : ::operator new(sizeof(T));
    T* item;
    try {
      // The lists inside the record draw from the same arena.
      const TArenaRegistros::TEmUso uso(arena_);
      item = new (memoria) T(std::forward<Args>(args)...);
    } catch (...) {
      Devolve(memoria);
      throw;
    }
    items_.push_back(item);
    return item;
  }
  //! The record at a 0-based index; EListError outside the list.
  T* GetItem(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) {
      throw EListError(Format("List index out of bounds (%d)", index));
    }
    return items_[static_cast<size_t>(index)];
  }
  T* operator[](int index) const { return GetItem(index); }
  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  T* Last() const { return items_.empty() ? nullptr : items_.back(); }
  //! The last record, as the accessors that add under the newest parent need it; EListError
  //! "List index out of bounds (-1)" when the list is empty.
  T* LastItem() const { return GetItem(Count() - 1); }
  void Clear() noexcept {
    for (T* item : items_) Destroi(item);
    items_.clear();
  }
  //! Hands each record to f in order and frees it right after, while its memory is still in the
  //! cache: freeing a large tree in a second pass costs as much as writing it. The list is empty
  //! afterwards; when f raises, the records not yet handed over stay.
  template <typename F>
  void Consume(F f) {
    size_t done = 0;
    try {
      for (; done < items_.size(); ++done) {
        f(*items_[done]);
        Destroi(items_[done]);
      }
    } catch (...) {
      items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(done));
      throw;
    }
    items_.clear();
  }
  //! Consume, the records released on a thread of their own, a batch at a time, while f writes the
  //! next ones: releasing a large tree takes a good share of the time of writing it, and neither
  //! needs the other. f must not keep a reference to a record after it returns. A short list is
  //! consumed on the calling thread alone.
  template <typename F>
  void ConsumeLiberandoAoLado(F f) {
    if (items_.size() < kMinimoLiberacaoAoLado) {
      Consume(f);
      return;
    }
    const TArenaRegistros::TCompartilhada compartilhada(arena_);
    std::mutex mutex;
    std::condition_variable_any mudou;
    std::vector<T*> entregues;  // written records the thread has not taken yet
    // Stopped and joined on every path, the records handed over all released, before the arena is
    // private again.
    std::jthread liberacao([&](std::stop_token parar) {
      std::vector<T*> lote;
      std::unique_lock lock(mutex);
      while (mudou.wait(lock, parar, [&] { return !entregues.empty(); })) {
        lote.swap(entregues);
        lock.unlock();
        for (T* item : lote) Destroi(item);
        lote.clear();
        lock.lock();
      }
    });
    size_t done = 0, entregue = 0;
    auto entrega = [&] {
      {
        const std::lock_guard lock(mutex);
        entregues.insert(entregues.end(), items_.begin() + static_cast<std::ptrdiff_t>(entregue),
                         items_.begin() + static_cast<std::ptrdiff_t>(done));
      }
      mudou.notify_one();
      entregue = done;
    };
    try {
      while (done < items_.size()) {
        f(*items_[done]);
        ++done;
        if (done - entregue == kLoteLiberacaoAoLado) entrega();
      }
      entrega();
    } catch (...) {
      entrega();
      items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(done));
      throw;
    }
    items_.clear();
  }
  //! Iterates the records as pointers, in order.
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  void Destroi(T* item) noexcept {
    item->~T();
    Devolve(item);
  }
  void Devolve(void* memoria) noexcept {
    if (arena_ != nullptr) {
      arena_->Libera(memoria, sizeof(T));
    } else {
      ::operator delete(memoria);
    }
  }

  static constexpr size_t kMinimoLiberacaoAoLado = 256;
  static constexpr size_t kLoteLiberacaoAoLado = 64;

  TArenaRegistros* arena_;
  std::vector<T*, TAlocadorArena<T*>> items_;
};

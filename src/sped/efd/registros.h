// The records of the EFD ICMS/IPI file as the writer holds them: the arena their lists draw from,
// the root record class a check event receives, the block-opening record base and the owning list
// of records of one code.
#pragma once

#include <cstddef>
#include <algorithm>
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
  //! While it lives, this thread holds the shared arena (none: nothing to do) for every use it
  //! makes: the thread that releases records a batch at a time takes the lock once per batch.
  class TTravada {
   public:
    explicit TTravada(TArenaRegistros* arena) noexcept;
    ~TTravada();
    TTravada(const TTravada&) = delete;
    TTravada& operator=(const TTravada&) = delete;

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
  static inline thread_local const TArenaRegistros* travada_ = nullptr;  // the arena this thread holds, if any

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

//! An owning list of records of one code; items live until the list is cleared or destroyed. It
//! draws them from the arena in use where it was built (see TArenaRegistros).
//!
//! The list is one word: most lists of a file stay empty (a C170 has eleven child lists, nearly
//! always all empty), and the records' memory is paid three times: filling it, reading it when it
//! is released and giving it back to the system. An empty list holds its arena, tagged; the first
//! record brings an array that starts with the arena, the count and the room.
template <typename T>
class TRegistroList {
 public:
  TRegistroList() noexcept : estado_(reinterpret_cast<uintptr_t>(TArenaRegistros::EmUso()) | kSemArray) {}
  TRegistroList(const TRegistroList&) = delete;
  TRegistroList& operator=(const TRegistroList&) = delete;
  ~TRegistroList() {
    if (estado_ & kSemArray) return;
    Clear();
    LiberaArray(Array());
  }

  //! Creates a record, appends it and returns it (owned by the list).
  template <typename... Args>
  T* New(Args&&... args) {
    // Room first, so that a record once made is always owned.
    if (Contagem() == Capacidade()) Cresce();
    TArray* array = Array();
    TArenaRegistros* arena = array->arena;
    void* memoria = arena != nullptr ? arena->Aloca(sizeof(T)) : ::operator new(sizeof(T));
    T* item;
    try {
      // The lists inside the record draw from the same arena.
      const TArenaRegistros::TEmUso uso(arena);
      item = new (memoria) T(std::forward<Args>(args)...);
    } catch (...) {
      Devolve(arena, memoria);
      throw;
    }
    Itens(array)[array->count++] = item;
    return item;
  }
  //! The record at a 0-based index; EListError outside the list.
  T* GetItem(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
    return Itens()[index];
  }
  T* operator[](int index) const { return GetItem(index); }
  int Count() const { return static_cast<int>(Contagem()); }
  bool Empty() const { return Count() == 0; }
  T* Last() const { return Empty() ? nullptr : Itens()[Count() - 1]; }
  //! The last record, as the accessors that add under the newest parent need it; EListError
  //! "List index out of bounds (-1)" when the list is empty.
  T* LastItem() const { return GetItem(Count() - 1); }
  //! Releases every record; the array stays for the next ones.
  void Clear() noexcept {
    if (estado_ & kSemArray) return;
    TArray* array = Array();
    for (uint32_t i = 0; i < array->count; ++i) Destroi(array->arena, Itens(array)[i]);
    array->count = 0;
  }
  //! Hands each record to f in order and frees it right after, while its memory is still in the
  //! cache: freeing a large tree in a second pass costs as much as writing it. The list is empty
  //! afterwards; when f raises, the records not yet handed over stay.
  template <typename F>
  void Consume(F f) {
    uint32_t done = 0;
    try {
      for (; done < Contagem(); ++done) {
        f(*Itens()[done]);
        Destroi(Array()->arena, Itens()[done]);
      }
    } catch (...) {
      Descarta(done);
      throw;
    }
    if (!(estado_ & kSemArray)) Array()->count = 0;
  }
  //! Consume, the records released on a thread of their own, a batch at a time, while f writes the
  //! next ones: releasing a large tree takes a good share of the time of writing it, and neither
  //! needs the other. f must not keep a reference to a record after it returns. A short list is
  //! consumed on the calling thread alone.
  template <typename F>
  void ConsumeLiberandoAoLado(F f) {
    if (Contagem() < kMinimoLiberacaoAoLado) {
      Consume(f);
      return;
    }
    TArenaRegistros* arena = Array()->arena;
    const TArenaRegistros::TCompartilhada compartilhada(arena);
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
        {
          // One hold of the arena for the whole batch rather than one per slot given back.
          const TArenaRegistros::TTravada travada(arena);
          for (T* item : lote) Destroi(arena, item);
        }
        lote.clear();
        lock.lock();
      }
    });
    uint32_t done = 0, entregue = 0;
    auto entrega = [&] {
      {
        const std::lock_guard lock(mutex);
        entregues.insert(entregues.end(), Itens() + entregue, Itens() + done);
      }
      mudou.notify_one();
      entregue = done;
    };
    try {
      while (done < Contagem()) {
        f(*Itens()[done]);
        ++done;
        if (done - entregue == kLoteLiberacaoAoLado) entrega();
      }
      entrega();
    } catch (...) {
      entrega();
      Descarta(done);
      throw;
    }
    Array()->count = 0;
  }
  //! Iterates the records as pointers, in order.
  T* const* begin() const { return Itens(); }
  T* const* end() const { return Itens() + Count(); }

 private:
  //! The records' array, as one slot: the arena and sizes first, then the pointers.
  struct TArray {
    TArenaRegistros* arena;
    uint32_t count;
    uint32_t capacidade;
  };
  static_assert(sizeof(TArray) % alignof(T*) == 0, "the pointers follow the array's head");
  static constexpr uintptr_t kSemArray = 1;  // estado_ holds the arena (or null), not an array

  TArray* Array() const noexcept { return reinterpret_cast<TArray*>(estado_); }
  static T** Itens(TArray* array) noexcept { return reinterpret_cast<T**>(array + 1); }
  T** Itens() const noexcept { return estado_ & kSemArray ? nullptr : Itens(Array()); }
  uint32_t Contagem() const noexcept { return estado_ & kSemArray ? 0 : Array()->count; }
  uint32_t Capacidade() const noexcept { return estado_ & kSemArray ? 0 : Array()->capacidade; }
  static size_t Bytes(uint32_t capacidade) noexcept { return sizeof(TArray) + capacidade * sizeof(T*); }

  void Cresce() {
    const bool sem_array = estado_ & kSemArray;
    TArenaRegistros* arena = sem_array ? reinterpret_cast<TArenaRegistros*>(estado_ & ~kSemArray) : Array()->arena;
    const uint32_t count = sem_array ? 0 : Array()->count;
    const uint32_t capacidade = count == 0 ? 1 : 2 * count;
    const size_t bytes = Bytes(capacidade);
    auto* novo = static_cast<TArray*>(arena != nullptr ? arena->Aloca(bytes) : ::operator new(bytes));
    novo->arena = arena;
    novo->count = count;
    novo->capacidade = capacidade;
    if (!sem_array) {
      std::copy_n(Itens(Array()), count, Itens(novo));
      LiberaArray(Array());
    }
    estado_ = reinterpret_cast<uintptr_t>(novo);
  }
  static void LiberaArray(TArray* array) noexcept {
    if (array->arena != nullptr) {
      array->arena->Libera(array, Bytes(array->capacidade));
    } else {
      ::operator delete(array);
    }
  }
  //! Drops the first n records, already released, from the array.
  void Descarta(uint32_t n) noexcept {
    if (estado_ & kSemArray) return;
    TArray* array = Array();
    std::copy(Itens(array) + n, Itens(array) + array->count, Itens(array));
    array->count -= n;
  }
  static void Destroi(TArenaRegistros* arena, T* item) noexcept {
    item->~T();
    Devolve(arena, item);
  }
  static void Devolve(TArenaRegistros* arena, void* memoria) noexcept {
    if (arena != nullptr) {
      arena->Libera(memoria, sizeof(T));
    } else {
      ::operator delete(memoria);
    }
  }

  static constexpr size_t kMinimoLiberacaoAoLado = 256;
  static constexpr uint32_t kLoteLiberacaoAoLado = 64;

  uintptr_t estado_;
};

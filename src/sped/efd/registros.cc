/*
 * Serves the record arena: sizes up to 2048 bytes round up to 16-byte classes, taken from
 * per-class free lists or carved from 1 MiB blocks, and larger ones use the general allocator.
 * While the arena is shared, each call takes a non-reentrant spin lock unless this thread already
 * holds it through TTravada.
 */
#include "sped/efd/registros.h"

TArenaRegistros::~TArenaRegistros() = default;

namespace {

void Trava(std::atomic_flag& flag) noexcept {
  while (flag.test_and_set(std::memory_order_acquire)) flag.wait(true, std::memory_order_relaxed);
}

void Destrava(std::atomic_flag& flag) noexcept {
  flag.clear(std::memory_order_release);
  flag.notify_one();
}

class TTrava {
 public:
  explicit TTrava(std::atomic_flag& flag) noexcept : flag_(flag) { Trava(flag_); }
  ~TTrava() { Destrava(flag_); }
  TTrava(const TTrava&) = delete;
  TTrava& operator=(const TTrava&) = delete;

 private:
  std::atomic_flag& flag_;
};

}  // namespace

TArenaRegistros::TTravada::TTravada(TArenaRegistros* arena) noexcept : arena_(arena) {
  if (arena_ == nullptr) return;
  Trava(arena_->trava_);
  // Marking this thread as the holder lets its own Aloca and Libera calls skip the lock, which
  // would otherwise wait on itself.
  travada_ = arena_;
}

TArenaRegistros::TTravada::~TTravada() {
  if (arena_ == nullptr) return;
  travada_ = nullptr;
  Destrava(arena_->trava_);
}

void* TArenaRegistros::Aloca(size_t size) {
  if (!compartilhada_ || travada_ == this) return AlocaSo(size);
  const TTrava trava(trava_);
  return AlocaSo(size);
}

void TArenaRegistros::Libera(void* p, size_t size) noexcept {
  if (!compartilhada_ || travada_ == this) return LiberaSo(p, size);
  const TTrava trava(trava_);
  LiberaSo(p, size);
}

void* TArenaRegistros::AlocaSo(size_t size) {
  if (size > kMaiorSlot) return ::operator new(size);
  // Size 40 gives class 3, a 48-byte slot; each free slot stores the next one's address in its
  // first bytes.
  const size_t classe = (size + kPasso - 1) / kPasso;
  void* slot = livres_[classe];
  if (slot != nullptr) {
    livres_[classe] = *static_cast<void**>(slot);
  } else {
    const size_t bytes = classe * kPasso;
    // Whatever is left of a block too short for the slot stays unused.
    if (restante_ < bytes) {
      blocos_.push_back(std::make_unique_for_overwrite<std::byte[]>(kBloco));
      cursor_ = blocos_.back().get();
      restante_ = kBloco;
    }
    slot = cursor_;
    cursor_ += bytes;
    restante_ -= bytes;
  }
  ++vivos_;
  return slot;
}

void TArenaRegistros::LiberaSo(void* p, size_t size) noexcept {
  if (size > kMaiorSlot) {
    ::operator delete(p);
    return;
  }
  void*& livre = livres_[(size + kPasso - 1) / kPasso];
  *static_cast<void**>(p) = livre;
  livre = p;
  // Once no slot is live, the blocks go, together with every free list pointing into them.
  if (--vivos_ == 0) Esvazia();
}

void TArenaRegistros::Esvazia() noexcept {
  blocos_.clear();
  livres_.fill(nullptr);
  cursor_ = nullptr;
  restante_ = 0;
}

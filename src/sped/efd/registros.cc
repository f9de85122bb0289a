#include "sped/efd/registros.h"

TArenaRegistros::~TArenaRegistros() = default;

namespace {

class TTrava {
 public:
  explicit TTrava(std::atomic_flag& flag) noexcept : flag_(flag) {
    while (flag_.test_and_set(std::memory_order_acquire)) flag_.wait(true, std::memory_order_relaxed);
  }
  ~TTrava() {
    flag_.clear(std::memory_order_release);
    flag_.notify_one();
  }
  TTrava(const TTrava&) = delete;
  TTrava& operator=(const TTrava&) = delete;

 private:
  std::atomic_flag& flag_;
};

}  // namespace

void* TArenaRegistros::Aloca(size_t size) {
  if (!compartilhada_) return AlocaSo(size);
  const TTrava trava(trava_);
  return AlocaSo(size);
}

void TArenaRegistros::Libera(void* p, size_t size) noexcept {
  if (!compartilhada_) return LiberaSo(p, size);
  const TTrava trava(trava_);
  LiberaSo(p, size);
}

void* TArenaRegistros::AlocaSo(size_t size) {
  if (size > kMaiorSlot) return ::operator new(size);
  const size_t classe = (size + kPasso - 1) / kPasso;
  void* slot = livres_[classe];
  if (slot != nullptr) {
    livres_[classe] = *static_cast<void**>(slot);
  } else {
    const size_t bytes = classe * kPasso;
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
  if (--vivos_ == 0) Esvazia();
}

void TArenaRegistros::Esvazia() noexcept {
  blocos_.clear();
  livres_.fill(nullptr);
  cursor_ = nullptr;
  restante_ = 0;
}

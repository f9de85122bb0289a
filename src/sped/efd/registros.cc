#include "sped/efd/registros.h"

#include <array>
#include <mutex>

namespace {

constexpr size_t kPasso = 16;         // slot sizes are multiples of this (and so aligned to it)
constexpr size_t kMaiorSlot = 2048;   // larger records come from the general allocator
constexpr size_t kBloco = 1 << 20;    // the blocks the slots are carved from

struct TMemoria {
  std::mutex mutex;
  std::array<void*, kMaiorSlot / kPasso + 1> livres{};  // released slots by size, linked through their first bytes
  std::vector<std::unique_ptr<std::byte[]>> blocos;
  std::byte* cursor = nullptr;  // the unused rest of the newest block
  size_t restante = 0;
  size_t vivos = 0;  // records not yet released
};

TMemoria& Memoria() {
  // Never destroyed: a record held by a static object may be released after static destruction.
  static TMemoria* memoria = new TMemoria;
  return *memoria;
}

}  // namespace

void* TMemoriaRegistros::Aloca(size_t size) {
  if (size > kMaiorSlot) return ::operator new(size);
  const size_t classe = (size + kPasso - 1) / kPasso;
  TMemoria& m = Memoria();
  const std::lock_guard<std::mutex> lock(m.mutex);
  void* slot = m.livres[classe];
  if (slot != nullptr) {
    m.livres[classe] = *static_cast<void**>(slot);
  } else {
    const size_t bytes = classe * kPasso;
    if (m.restante < bytes) {
      m.blocos.push_back(std::make_unique_for_overwrite<std::byte[]>(kBloco));
      m.cursor = m.blocos.back().get();
      m.restante = kBloco;
    }
    slot = m.cursor;
    m.cursor += bytes;
    m.restante -= bytes;
  }
  ++m.vivos;
  return slot;
}

void TMemoriaRegistros::Libera(void* p, size_t size) noexcept {
  if (size > kMaiorSlot) {
    ::operator delete(p);
    return;
  }
  TMemoria& m = Memoria();
  const std::lock_guard<std::mutex> lock(m.mutex);
  void*& livre = m.livres[(size + kPasso - 1) / kPasso];
  *static_cast<void**>(p) = livre;
  livre = p;
  if (--m.vivos == 0) {
    m.blocos.clear();
    m.livres.fill(nullptr);
    m.cursor = nullptr;
    m.restante = 0;
  }
}


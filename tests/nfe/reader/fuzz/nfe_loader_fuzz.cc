// libFuzzer entry over the whole loading road: text preparation, splitting, parsing and reading.
// Any input may be refused with an exception; nothing may crash, leak, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "nfe/reader/dfx_nfe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TDfxNFe componente;
  try {
    componente.Notas().CarregarDeTexto(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const std::exception&) {
    // A refused document is a correct outcome.
  }
  return 0;
}

#include "erp/ipi.h"

#include <array>
#include <utility>

#include "foundation/exceptions.h"

namespace {

// Entry CST, exit CST.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kParesCSTIPI = {{
    {"00", "50"}, {"01", "51"}, {"02", "52"}, {"03", "53"}, {"04", "54"}, {"05", "55"}, {"49", "99"}}};

}  // namespace

std::string InverterCSTIPI(std::string_view cst) {
  for (const auto& [entrada, saida] : kParesCSTIPI) {
    if (cst == entrada) return std::string(saida);
    if (cst == saida) return std::string(entrada);
  }
  throw Exception("CST de IPI inválido: " + std::string(cst));
}

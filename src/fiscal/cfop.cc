/*
 * Classifies CFOP codes by their first character, which GrupoDoCFOP looks up in kGruposCFOP. That
 * lookup feeds each direction and reach test. Membership in the full table is a binary search over
 * kCFOPs, whose sorted order the static_assert checks at compile time. CFOPBemFormado checks the
 * form only, so a well-formed code can still be absent from the table.
 */
#include "fiscal/cfop.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

enum class TSentidoCFOP { Entrada, Saida };

// One row per first digit that the CFOP table uses; the other digits name no operation.
struct TGrupoCFOP {
  char digito;
  TSentidoCFOP sentido;
  bool exterior;  // with another country: an import or an export
};
constexpr TGrupoCFOP kGruposCFOP[] = {
    {'1', TSentidoCFOP::Entrada, false}, {'2', TSentidoCFOP::Entrada, false}, {'3', TSentidoCFOP::Entrada, true},
    {'5', TSentidoCFOP::Saida, false},   {'6', TSentidoCFOP::Saida, false},   {'7', TSentidoCFOP::Saida, true},
};

constexpr std::string_view kCFOPs[] = {
#include "fiscal/cfop_tabela.inc"
};
static_assert(std::is_sorted(std::begin(kCFOPs), std::end(kCFOPs)), "cfop_tabela.inc is kept sorted");

// Only the first character is examined: "5X" has a group, and the full form is checked by
// CFOPBemFormado alone.
std::optional<TGrupoCFOP> GrupoDoCFOP(std::string_view cfop) {
  if (cfop.empty()) return std::nullopt;
  for (const TGrupoCFOP& grupo : kGruposCFOP)
    if (grupo.digito == cfop.front()) return grupo;
  return std::nullopt;
}

bool NoPais(std::string_view cfop, TSentidoCFOP sentido) {
  const std::optional<TGrupoCFOP> grupo = GrupoDoCFOP(cfop);
  // The exterior groups '3' and '7' are excluded here, as is any code without a group.
  return grupo && grupo->sentido == sentido && !grupo->exterior;
}

}  // namespace

bool EhCFOPSaida(std::string_view cfop) {
  const std::optional<TGrupoCFOP> grupo = GrupoDoCFOP(cfop);
  // A missing group counts as an exit: "" or "4102" give true, "3101" gives false.
  return !grupo || grupo->sentido == TSentidoCFOP::Saida;
}

bool CFOPDeSaidaNoPais(std::string_view cfop) { return NoPais(cfop, TSentidoCFOP::Saida); }

bool CFOPDeEntradaNoPais(std::string_view cfop) { return NoPais(cfop, TSentidoCFOP::Entrada); }

bool CFOPDeEntrada(std::string_view cfop) {
  const std::optional<TGrupoCFOP> grupo = GrupoDoCFOP(cfop);
  return grupo && grupo->sentido == TSentidoCFOP::Entrada;
}

bool CFOPDeSaida(std::string_view cfop) {
  const std::optional<TGrupoCFOP> grupo = GrupoDoCFOP(cfop);
  return grupo && grupo->sentido == TSentidoCFOP::Saida;
}

bool CFOPBemFormado(std::string_view cfop) {
  // "5102" passes; "5.102" fails on size and "5A02" on the digit check.
  return cfop.size() == 4 && GrupoDoCFOP(cfop).has_value() &&
         std::all_of(cfop.begin(), cfop.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool CFOPNaTabela(std::string_view cfop) {
  // Correct only because kCFOPs is sorted, which the static_assert above enforces; the comparison
  // is exact.
  return std::binary_search(std::begin(kCFOPs), std::end(kCFOPs), cfop);
}

bool CFOPTituloDeGrupo(std::string_view cfop) {
  // The last two characters of a four-digit code: "5400" and "6350" are titles, "5405" is not.
  return CFOPBemFormado(cfop) && (cfop.substr(2) == "00" || cfop.substr(2) == "50");
}

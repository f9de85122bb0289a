/*
 * Checks an IBGE municipality code by binary search over a sorted table of code texts compiled in
 * from an include file. The static_assert keeps that order, which the search needs.
 */
#include "fiscal/municipios_ibge.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "foundation/text.h"

namespace {

// Sorted ascending; its last entry, 9999999, is the code for abroad.
constexpr std::string_view kMunicipios[] = {
#include "fiscal/municipios_ibge.inc"
};
static_assert(std::is_sorted(std::begin(kMunicipios), std::end(kMunicipios)), "binary search needs order");

}  // namespace

bool IsValidMunicipalityCode(long long code) {
  // The search compares texts, so table entries must be written as IntToStr writes the code.
  const std::string text = IntToStr(code);
  return std::binary_search(std::begin(kMunicipios), std::end(kMunicipios), std::string_view(text));
}

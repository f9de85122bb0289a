#include "fiscal/municipios_ibge.h"

#include <gtest/gtest.h>

namespace {

TEST(MunicipiosIBGE, SevenDigitCodesOfTheTable) {
  const struct {
    long long code;
    bool valid;
  } cases[] = {
      {3550308, true},   // São Paulo
      {9999999, true},   // abroad
      {1100015, true},   // lowest code of the table
      {5300108, true},   // Brasília, highest before abroad
      {5006275, true},   // Paraíso das Águas, created in 2013: the table is of that edition on
      {5101837, true},   // Boa Esperança do Norte, installed in 2025
      {0, false},
      {3550307, false},  // seven digits, no such municipality
      {35503080, false},
      {-3550308, false},
      {1000000, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidMunicipalityCode(c.code), c.valid) << c.code;
}

}  // namespace

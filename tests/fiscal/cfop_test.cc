#include "fiscal/cfop.h"

#include <gtest/gtest.h>

namespace {

// The questions read one table of first digits: a general exit (anything not known to be an entry),
// the entries and exits within the country, which leave imports and exports out, and the entries and
// exits of any reach, which know no direction for an unknown code.
TEST(CFOPTest, DirectionAndReachByTheFirstDigit) {
  const struct {
    const char* cfop;
    bool eh_saida;
    bool de_saida_no_pais;
    bool de_entrada_no_pais;
    bool de_entrada;
    bool de_saida;
  } cases[] = {
      {"1102", false, false, true, true, false}, {"2102", false, false, true, true, false},
      {"3101", false, false, false, true, false}, {"5102", true, true, false, false, true},
      {"6108", true, true, false, false, true},  {"7101", true, false, false, false, true},
      {"", true, false, false, false, false},    {"4102", true, false, false, false, false},
      {"9999", true, false, false, false, false}, {"1", false, false, true, true, false},
      {"X102", true, false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EhCFOPSaida(c.cfop), c.eh_saida) << "'" << c.cfop << "'";
    EXPECT_EQ(CFOPDeSaidaNoPais(c.cfop), c.de_saida_no_pais) << "'" << c.cfop << "'";
    EXPECT_EQ(CFOPDeEntradaNoPais(c.cfop), c.de_entrada_no_pais) << "'" << c.cfop << "'";
    EXPECT_EQ(CFOPDeEntrada(c.cfop), c.de_entrada) << "'" << c.cfop << "'";
    EXPECT_EQ(CFOPDeSaida(c.cfop), c.de_saida) << "'" << c.cfop << "'";
  }
}

}  // namespace

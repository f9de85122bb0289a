#include "fiscal/cfop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "fiscal/apuracao_icms.h"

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

// The form is the first digit's table and four digits; the list holds the codes of the official
// table, not its group titles (1100) nor well-formed codes it never had (1990).
TEST(CFOPTest, FormAndTable) {
  const struct {
    const char* cfop;
    bool bem_formado;
    bool na_tabela;
  } cases[] = {
      {"1102", true, true},  {"2353", true, true},   {"3949", true, true},   {"5929", true, true},
      {"6108", true, true},  {"7101", true, true},   {"1990", true, false},  {"1100", true, false},
      {"5990", true, false}, {"4102", false, false}, {"8102", false, false}, {"0102", false, false},
      {"510", false, false}, {"51020", false, false}, {"5.102", false, false}, {"51a2", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CFOPBemFormado(c.cfop), c.bem_formado) << "'" << c.cfop << "'";
    EXPECT_EQ(CFOPNaTabela(c.cfop), c.na_tabela) << "'" << c.cfop << "'";
  }
}

// Every CFOP the shared tables single out and every CFOP the demonstration database writes is in
// the list: otherwise the files the product generates would carry a warning of their own making.
TEST(CFOPTest, TheListHoldsEveryCodeTheRepositoryUses) {
  std::set<std::string> usados;
  for (int n = 1000; n <= 7999; ++n) {
    const std::string cfop = std::to_string(n);
    const TLadoApuracao pelo_digito = CFOPDeEntrada(cfop) ? TLadoApuracao::kCredito : TLadoApuracao::kDebito;
    if (!CFOPBemFormado(cfop)) continue;
    if (CFOPSemCreditoST(cfop) || LadoDaApuracao(cfop) != pelo_digito) usados.insert(cfop);
  }
  EXPECT_GE(usados.size(), 18u);  // the ST returns and fuels (14), the balance transfers and 5929/6929
  // The generator names its CFOPs on lines about them, or in the rows (code, description) of the
  // ERP's CFOP register.
  const std::regex codigo("\"([1-7][0-9]{3})\"");
  const std::regex linha_de_cfop("cfop|\\(\"[1-7][0-9]{3}\", \"", std::regex::icase);
  size_t do_demo = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TESSARAN_TEST_DB_DIR "/demo")) {
    if (entry.path().extension() != ".py") continue;
    std::ifstream in(entry.path());
    for (std::string linha; std::getline(in, linha);) {
      if (!std::regex_search(linha, linha_de_cfop)) continue;
      for (std::sregex_iterator it(linha.begin(), linha.end(), codigo), fim; it != fim; ++it) {
        usados.insert((*it)[1]);
        ++do_demo;
      }
    }
  }
  EXPECT_GE(do_demo, 4u) << "the demo's CFOPs were not found in db/demo";
  for (const std::string& cfop : usados) EXPECT_TRUE(CFOPNaTabela(cfop)) << cfop;
}

}  // namespace

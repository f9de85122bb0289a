// Where an analytic record's ICMS counts in E110, as the validator sums it, and the obligation codes
// of E116.
#include "fiscal/apuracao_icms.h"

#include <gtest/gtest.h>

namespace {

TEST(ApuracaoIcmsTest, AnAnalyticRecordsIcmsCountsByItsCfopAsTheValidatorSumsIt) {
  using L = TLadoApuracao;
  struct Caso {
    const char* cfop;
    L lado;
  };
  const Caso casos[] = {
      {"5102", L::kDebito},  {"6403", L::kDebito},  {"7101", L::kDebito},   {"1102", L::kCredito},
      {"2353", L::kCredito}, {"3102", L::kCredito}, {"1605", L::kDebito},   {"5605", L::kCredito},
      {"5929", L::kNenhum},  {"6929", L::kNenhum},  {"", L::kNenhum},       {"4102", L::kNenhum},
  };
  for (const Caso& c : casos) EXPECT_EQ(LadoDaApuracao(c.cfop), c.lado) << c.cfop;
}

TEST(ApuracaoIcmsTest, AnObligationCodeIsOneOfTable54) {
  for (const char* codigo : {"000", "003", "004", "005", "006", "090"}) EXPECT_TRUE(CodigoObrigacaoICMS(codigo));
  for (const char* codigo : {"", "0", "001", "002", "091", "00 ", "abc"}) EXPECT_FALSE(CodigoObrigacaoICMS(codigo));
}

}  // namespace

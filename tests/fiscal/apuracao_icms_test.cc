// Where an analytic record's ICMS counts in E110, as the validator sums it, and the obligation codes
// of E116.
#include "fiscal/apuracao_icms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// Over every four-digit code: the entries whose ST is no credit are those of goods received under
// substitution (1410, 1411, 1414, 1415, 1660 to 1662 and their interstate 2xxx); a code with blanks
// or another length is none.
TEST(ApuracaoIcmsTest, OnlyTheSubstitutionEntriesListedGiveNoStCredit) {
  const std::vector<std::string> sem_credito = {"1410", "1411", "1414", "1415", "1660", "1661", "1662",
                                                "2410", "2411", "2414", "2415", "2660", "2661", "2662"};
  for (int n = 0; n < 10000; ++n) {
    std::string cfop = std::to_string(n);
    cfop.insert(0, 4 - cfop.size(), '0');
    EXPECT_EQ(CFOPSemCreditoST(cfop), std::find(sem_credito.begin(), sem_credito.end(), cfop) != sem_credito.end()) << cfop;
  }
  for (const char* outro : {"", "141", "14100", " 1410", "1410 "}) EXPECT_FALSE(CFOPSemCreditoST(outro)) << outro;
}

TEST(ApuracaoIcmsTest, AnObligationCodeIsOneOfTable54) {
  for (const char* codigo : {"000", "003", "004", "005", "006", "090"}) EXPECT_TRUE(CodigoObrigacaoICMS(codigo));
  for (const char* codigo : {"", "0", "001", "002", "091", "00 ", "abc"}) EXPECT_FALSE(CodigoObrigacaoICMS(codigo));
}

}  // namespace

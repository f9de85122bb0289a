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

// The entry CFOPs whose ST is no credit moved here from the generation: over every four-digit code
// the answer is the generation's former list, and a code with blanks or another length is none.
TEST(ApuracaoIcmsTest, TheEntriesWithoutStCreditAreTheGenerationsFormerList) {
  const std::vector<std::string> antiga = {"1410", "1411", "1414", "1415", "1660", "1661", "1662",
                                           "2410", "2411", "2414", "2415", "2660", "2661", "2662"};
  for (int n = 0; n < 10000; ++n) {
    std::string cfop = std::to_string(n);
    cfop.insert(0, 4 - cfop.size(), '0');
    EXPECT_EQ(CFOPSemCreditoST(cfop), std::find(antiga.begin(), antiga.end(), cfop) != antiga.end()) << cfop;
  }
  for (const char* outro : {"", "141", "14100", " 1410", "1410 "}) EXPECT_FALSE(CFOPSemCreditoST(outro)) << outro;
}

TEST(ApuracaoIcmsTest, AnObligationCodeIsOneOfTable54) {
  for (const char* codigo : {"000", "003", "004", "005", "006", "090"}) EXPECT_TRUE(CodigoObrigacaoICMS(codigo));
  for (const char* codigo : {"", "0", "001", "002", "091", "00 ", "abc"}) EXPECT_FALSE(CodigoObrigacaoICMS(codigo));
}

}  // namespace

// The fixed rules of the generation: layout version by period, document filters, profile, IBGE
// state codes, the E110 total of an E111 adjustment, the H020 CST of an ICMS type, the amounts
// computed from a rate or a quantity.
#include "sped/generation/regras_sped.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sped/efd/conversoes_efd.h"
#include "sped/generation/sped_fiscal.h"

namespace {

using ::testing::ThrowsMessage;

TEST(RegrasSpedTest, TheLayoutVersionIsTheOneInForceOnThePeriodsFirstDay) {
  struct Caso {
    int ano, mes, dia;
    const char* versao;
  };
  const Caso casos[] = {
      {2007, 12, 1, "001"},  {2008, 1, 1, "001"},   {2008, 12, 31, "001"}, {2009, 1, 1, "002"},
      {2010, 12, 31, "003"}, {2011, 1, 1, "004"},   {2012, 1, 1, "005"},   {2012, 6, 30, "005"},
      {2012, 7, 1, "006"},   {2012, 12, 31, "006"}, {2013, 1, 1, "007"},   {2014, 1, 1, "008"},
      {2015, 6, 30, "009"},  {2016, 1, 1, "010"},   {2016, 12, 31, "010"}, {2017, 1, 1, "011"},   {2021, 12, 1, "015"},  {2022, 1, 1, "016"},
      {2024, 5, 1, "018"},   {2025, 2, 1, "019"},   {2025, 12, 31, "019"}, {2026, 1, 1, "020"},
      {2026, 3, 1, "020"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(CodVerToStr(VersaoLeiautePorData(EncodeDate(c.ano, c.mes, c.dia))), c.versao)
        << c.ano << "-" << c.mes << "-" << c.dia;
  }
  // The time of day does not move a period into the next version.
  EXPECT_EQ(CodVerToStr(VersaoLeiautePorData(EncodeDateTime(2012, 6, 30, 23, 59, 59, 999))), "005");
}

TEST(RegrasSpedTest, ADocumentIsACnpjWithFourteenCharactersAndACpfWithElevenDigits) {
  struct Caso {
    const char* texto;
    const char* cnpj;
    const char* cpf;
  };
  const Caso casos[] = {
      {"12.345.678/0001-95", "12345678000195", ""},
      {"529.982.247-25", "", "52998224725"},
      {"1234567890123", "", ""},  // thirteen digits: neither
      // Letters are part of a CNPJ since July 2026; its 11 digits never make it a CPF.
      {"12.ABC.345/0001-88", "12ABC345000188", ""},
      {"12.abc.345/01de-35", "12ABC34501DE35", ""},
      {"12.ABC.345/0001-8X", "", ""},  // the check digits are digits
      {"ABC.345.678-90", "", ""},
      {"", "", ""},
      {"ISENTO", "", ""},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(FiltrarCNPJ(c.texto), c.cnpj) << c.texto;
    EXPECT_EQ(FiltrarCPF(c.texto), c.cpf) << c.texto;
  }
}

TEST(RegrasSpedTest, OnlyTheProfilesABAndCAreValid) {
  EXPECT_EQ(IndicadorPerfil("A"), 0);
  EXPECT_EQ(IndicadorPerfil("B"), 1);
  EXPECT_EQ(IndicadorPerfil("C"), 2);
  EXPECT_EQ(IndicadorPerfil("Bx"), 1);  // the first character decides
  for (const char* perfil : {"b", "D", "", " A"}) {
    EXPECT_THAT([&] { IndicadorPerfil(perfil); },
                ThrowsMessage<EErroSped>("Perfil da Empresa é inválido !!!\r\nVerifique nos parametros do SPED"))
        << "perfil \"" << perfil << "\"";
  }
}

TEST(RegrasSpedTest, IbgeStateCodesGiveTheirStates) {
  EXPECT_EQ(UFDoCodigoIBGE(35), "SP");
  EXPECT_EQ(UFDoCodigoIBGE(51), "MT");
  EXPECT_EQ(UFDoCodigoIBGE(53), "DF");
  EXPECT_EQ(UFDoCodigoIBGE(11), "RO");
  for (int codigo : {0, 10, 20, 34, 54, 99}) EXPECT_EQ(UFDoCodigoIBGE(codigo), "") << codigo;
}

TEST(RegrasSpedTest, AnAdjustmentGoesIntoTheTotalItsFourthCharacterNames) {
  struct Caso {
    const char* codigo;
    Currency TTotaisE110::*total;
  };
  const Caso casos[] = {
      {"MT000001", &TTotaisE110::VL_TOT_AJ_DEBITOS}, {"MT010001", &TTotaisE110::VL_ESTORNOS_CRED},
      {"MT020001", &TTotaisE110::VL_TOT_AJ_CREDITOS}, {"SP030001", &TTotaisE110::VL_ESTORNOS_DEB},
      {"SP040001", &TTotaisE110::VL_TOT_DED},         {"SP050001", &TTotaisE110::DEB_ESP},
  };
  for (const Caso& c : casos) {
    TTotaisE110 totais;
    ASSERT_TRUE(SomarAjusteE110(totais, c.codigo, Currency::FromDouble(12.34))) << c.codigo;
    ASSERT_TRUE(SomarAjusteE110(totais, c.codigo, Currency::FromDouble(0.66))) << c.codigo;
    EXPECT_EQ(totais.*c.total, Currency::FromInt(13)) << c.codigo;
    // Nothing else moved.
    Currency soma;
    for (Currency TTotaisE110::*campo :
         {&TTotaisE110::VL_TOT_DEBITOS, &TTotaisE110::VL_AJ_DEBITOS, &TTotaisE110::VL_TOT_AJ_DEBITOS,
          &TTotaisE110::VL_ESTORNOS_CRED, &TTotaisE110::VL_TOT_CREDITOS, &TTotaisE110::VL_AJ_CREDITOS,
          &TTotaisE110::VL_TOT_AJ_CREDITOS, &TTotaisE110::VL_ESTORNOS_DEB, &TTotaisE110::VL_SLD_CREDOR_ANT,
          &TTotaisE110::VL_TOT_DED, &TTotaisE110::VL_ICMS_RECOLHER, &TTotaisE110::DEB_ESP}) {
      soma += totais.*campo;
    }
    EXPECT_EQ(soma, Currency::FromInt(13)) << c.codigo;
  }
  for (const char* codigo : {"MT060001", "MT0X0001", "MT0", ""}) {
    TTotaisE110 totais;
    EXPECT_FALSE(SomarAjusteE110(totais, codigo, Currency::FromInt(1))) << codigo;
    EXPECT_EQ(totais.VL_TOT_AJ_DEBITOS, Currency()) << codigo;
  }
}


// A computed amount is the exact product rounded once to the cent, half to even. The ties are the
// cases that matter: in binary floating point 1.65, 0.005 or 1.505 are a hair off, and the cent with
// them.
TEST(RegrasSpedTest, AComputedAmountIsTheExactProductRoundedOnceToTheEvenCent) {
  const auto r = [](long double valor) { return Currency::FromDouble(valor); };
  struct Percentual {
    long double base, aliquota, esperado;
  };
  const Percentual percentuais[] = {
      {30, 1.65L, 0.5L},     {10, 1.65L, 0.16L},   {12.5L, 1, 0.12L},     {11.25L, 18, 2.02L},
      {1.18L, 25, 0.3L},     {54.5L, 17, 9.26L},   {-30, 1.65L, -0.5L},   {100, 7.6L, 7.6L},
      {0.0001L, 99.9999L, 0}, {0, 18, 0},         {922337203685.47L, 100, 922337203685.47L},
  };
  for (const Percentual& c : percentuais) {
    EXPECT_EQ(PercentualEmCentavos(r(c.base), r(c.aliquota)), r(c.esperado)) << c.base << " a " << c.aliquota;
  }
  struct Valor {
    double quantidade;
    long double preco, esperado;
  };
  const Valor valores[] = {
      {3, 1.505L, 4.52L}, {1, 0.005L, 0},    {1, 0.015L, 0.02L},   {1, 0.025L, 0.02L},
      {2.5, 0.333L, 0.83L}, {0.125, 0.2L, 0.02L}, {-3, 1.505L, -4.52L}, {1234.5678, 0, 0},
  };
  for (const Valor& c : valores) {
    EXPECT_EQ(ValorEmCentavos(c.quantidade, r(c.preco)), r(c.esperado)) << c.quantidade << " x " << c.preco;
  }
  // An amount past what money holds is an error naming it, never a wrapped value.
  EXPECT_THROW(PercentualEmCentavos(r(900000000000000), r(200)), ECurrencyRangeError);
  EXPECT_THROW(ValorEmCentavos(1e12, r(1000000)), ECurrencyRangeError);
  EXPECT_THROW(ValorEmCentavos(1e300, r(1)), ECurrencyRangeError);
}

TEST(RegrasSpedTest, TheInventoryCstFollowsTheIcmsTypeAndAnUnknownTypeIsExempt) {
  EXPECT_EQ(CSTDoTipoICMS(0), "000");
  EXPECT_EQ(CSTDoTipoICMS(2), "060");
  EXPECT_EQ(CSTDoTipoICMS(3), "010");
  EXPECT_EQ(CSTDoTipoICMS(14), "053");
  for (std::optional<int> tipo : {std::optional<int>(), std::optional<int>(-1), std::optional<int>(15)}) {
    EXPECT_EQ(CSTDoTipoICMS(tipo), "040");
  }
}

TEST(RegrasSpedTest, ProgressShowsTheNumberAndTheTotalWithFiveDigits) {
  EXPECT_EQ(ProgressoSped(3, 120), "00003/00120");
  EXPECT_EQ(ProgressoSped(0, 2), "00000/00002");
}

// The month's ICMS is due on the day the ERP holds of the next month; a day the month lacks is its last.
TEST(RegrasSpedTest, TheIcmsIsDueOnTheDayOfTheNextMonthOrItsLastDay) {
  struct Caso {
    int ano, mes, dia;
    int ano_vcto, mes_vcto, dia_vcto;
  };
  const Caso casos[] = {
      {2025, 2, 10, 2025, 3, 10}, {2025, 1, 31, 2025, 2, 28}, {2024, 1, 30, 2024, 2, 29},
      {2024, 12, 20, 2025, 1, 20}, {2025, 3, 31, 2025, 4, 30},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(VencimentoNoMesSeguinte(EncodeDate(c.ano, c.mes, 1), c.dia),
              EncodeDate(c.ano_vcto, c.mes_vcto, c.dia_vcto))
        << c.ano << "-" << c.mes << " dia " << c.dia;
  }
}

}  // namespace

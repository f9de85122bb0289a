// The analytic totals of a note: one row per CST, CFOP and written rate, in first-appearance order.
#include "sped/generation/acumulador_c190.h"

#include <gtest/gtest.h>

#include "foundation/format.h"

namespace {

Currency M(long double valor) { return Currency::FromDouble(valor); }

TItemNota Item(const char* cst, const char* cfop, long double aliquota, long double bruto) {
  TItemNota item;
  item.CST = cst;
  item.CFOP = cfop;
  item.AliquotaICMS = M(aliquota);
  item.TotalBruto = M(bruto);
  return item;
}

std::string Texto(const TLinhaC190& l) {
  return Format("%s|%s|%s|%s|%s|%s", l.CST, l.CFOP, CurrToStr(l.ALIQ_ICMS), CurrToStr(l.VL_OPR),
                CurrToStr(l.VL_BC_ICMS), CurrToStr(l.VL_ICMS));
}

TEST(AcumuladorC190Test, ItemsOfTheSameCstCfopAndRateAddUpAndOthersOpenRowsInOrder) {
  TItemNota primeiro = Item("000", "5102", 18, 100);
  primeiro.BaseICMS = M(100);
  primeiro.ValorICMS = M(18);
  TItemNota mesmo = Item("000", "5102", 18, 50.5);
  mesmo.BaseICMS = M(50.5);
  mesmo.ValorICMS = M(9.09);
  TAcumuladorC190 c190;
  for (const TItemNota& item : {primeiro, Item("060", "5405", 0, 30), mesmo, Item("000", "5102", 12, 10),
                                Item("0600", "54051", 0, 1)}) {
    c190.Acumular(item);
  }
  ASSERT_EQ(c190.Linhas().size(), 3u);
  EXPECT_EQ(Texto(c190.Linhas()[0]), "000|5102|18|150,5|150,5|27,09");
  EXPECT_EQ(Texto(c190.Linhas()[1]), "060|5405|0|31|0|0");  // the texts are cut to 3 and 4 characters
  EXPECT_EQ(Texto(c190.Linhas()[2]), "000|5102|12|10|0|0");

  c190.Limpar();
  EXPECT_TRUE(c190.Linhas().empty());
  c190.Acumular(Item("060", "5405", 0, 7));
  ASSERT_EQ(c190.Linhas().size(), 1u);
  EXPECT_EQ(c190.Linhas()[0].VL_OPR, Currency::FromInt(7));
}

// The validator reads the rate as the file writes it, at two decimals: rates written alike are one
// row, holding the written rate and the exact sums, and a rate written apart is a row of its own.
TEST(AcumuladorC190Test, RatesWrittenAlikeShareOneRowWithTheWrittenRate) {
  TItemNota quebrada = Item("000", "5102", 12.004, 50.05);
  quebrada.BaseICMS = M(50.05);
  quebrada.ValorICMS = M(6.0080);
  TItemNota inteira = Item("000", "5102", 12, 100);
  inteira.BaseICMS = M(100);
  inteira.ValorICMS = M(12);
  TAcumuladorC190 c190;
  for (const TItemNota& item : {quebrada, Item("000", "5102", 12.005, 10), inteira}) c190.Acumular(item);
  ASSERT_EQ(c190.Linhas().size(), 2u);
  EXPECT_EQ(Texto(c190.Linhas()[0]), "000|5102|12|150,05|150,05|18,008");
  EXPECT_EQ(Texto(c190.Linhas()[1]), "000|5102|12,01|10|0|0");
}

TEST(AcumuladorC190Test, TheOperationValueTakesChargesTaxesAndDeductionsButNotTheImportTax) {
  TItemNota item = Item("010", "1403", 18, 100);
  item.ValorSTTotais = M(12);
  item.ValorICMSST = M(11);  // the record's ST value; the operation takes ValorSTTotais
  item.BaseICMSST = M(60);
  item.Frete = M(5);
  item.Seguro = M(2);
  item.Acrescimo = M(1);
  item.Outros = M(3);
  item.ValorIPI = M(4);
  item.ValorFCPST = M(0.5);
  item.Desconto = M(7);
  item.ValorDesoneracao = M(1.25);
  item.ValorII = M(1000);
  item.ReducaoBaseICMS = M(8);
  TAcumuladorC190 c190;
  c190.Acumular(item);
  c190.Acumular(item);
  const TLinhaC190& l = c190.Linhas().at(0);
  // 100 + 12 + 5 + 2 + 1 + 3 + 4 + 0.5 - 7 - 1.25 = 119.25, twice.
  EXPECT_EQ(l.VL_OPR, Currency::FromDouble(238.5));
  EXPECT_EQ(l.VL_BC_ICMS_ST, Currency::FromInt(120));
  EXPECT_EQ(l.VL_ICMS_ST, Currency::FromInt(22));
  EXPECT_EQ(l.VL_RED_BC, Currency::FromInt(16));
  EXPECT_EQ(l.VL_IPI, Currency::FromInt(8));
  EXPECT_EQ(l.VL_FCP_RET, Currency::FromInt(1));
  EXPECT_EQ(l.VL_FCP_ST + l.VL_FCP_OP, Currency());
  EXPECT_EQ(l.COD_OBS, "");
}

}  // namespace

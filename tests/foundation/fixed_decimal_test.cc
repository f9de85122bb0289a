#include "foundation/fixed_decimal.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/format.h"

namespace {

std::string Texto(TDecimal6 v, int casas) {
  char text[64];
  return std::string(text, v.FormatTo(text, casas));
}

std::string TextoDouble(double v, int casas) {
  std::string out;
  AppendFixed(out, v, casas);
  return out;
}

// Each unit value as the file writes it, and what the same value printed through a double gave
// where the double cannot hold its digits.
struct CasoQuociente {
  int64_t custo;  // ten-thousandths
  double quantidade;
  const char* escrito;
  const char* pelo_double;
};

TEST(TFixedDecimal, AQuotientIsRoundedOnceAtSixDecimalsHalvesAwayFromZero) {
  const CasoQuociente casos[] = {
      {10'0000, 8, "1,250000", "1,250000"},
      {1'0000, 3, "0,333333", "0,333333"},
      {2'0000, 3, "0,666667", "0,666667"},
      {3, 16, "0,000019", "0,000019"},          // 0.00001875: a half at the seventh decimal
      {-3, 16, "-0,000019", "-0,000019"},
      {1, 400, "0,000000", "0,000000"},          // 0.00000025: below the half
      {5, 1'000, "0,000001", "0,000001"},        // 0.0000005: a half, away from zero
      // 12499999999.9999875: fifteen digits of a double end before the sixth decimal.
      {999'999'999'999'999, 8, "12499999999,999988", "12500000000,000000"},
      {123'456'789'012'3455, 2.5, "49382715604,938200", "49382715604,938200"},
  };
  for (const auto& c : casos) {
    const TDecimal6 v = TDecimal6::Quotient(Currency::FromRaw(c.custo), c.quantidade);
    EXPECT_EQ(Texto(v, 6), c.escrito) << c.custo << " / " << c.quantidade;
    const double pelo_double = Currency::FromRaw(c.custo).ToDouble() / c.quantidade;
    EXPECT_EQ(TextoDouble(pelo_double, 6), c.pelo_double) << c.custo << " / " << c.quantidade;
  }
}

TEST(TFixedDecimal, FewerPlacesRoundHalvesAwayAndMorePlacesPadWithZeros) {
  const struct {
    int64_t raw;
    int casas;
    const char* texto;
  } casos[] = {
      {2'675000, 2, "2,68"},  {-2'675000, 2, "-2,68"}, {2'674999, 2, "2,67"}, {1'234500, 3, "1,235"},
      {-4000, 2, "0,00"},     {999'999500, 3, "1000,000"}, {1'500000, 0, "2"},  {1'250000, 8, "1,25000000"},
      {0, 6, "0,000000"},     {INT64_MIN, 6, "-9223372036854,775808"},
  };
  for (const auto& c : casos) EXPECT_EQ(Texto(TDecimal6::FromRaw(c.raw), c.casas), c.texto) << c.raw;
}

TEST(TFixedDecimal, ADoubleReadsAsTheWriterPrintedItAndOneOutOfRangeIsAnError) {
  EXPECT_EQ(TDecimal6::FromDouble(25.1234565).Raw(), 25'123457);
  EXPECT_EQ(TDecimal6::FromDouble(-2.5).Raw(), -2'500000);
  EXPECT_EQ(TDecimal6::FromCurrency(Currency::FromRaw(-1'2345)).Raw(), -1'234500);
  EXPECT_THROW(TDecimal6::FromDouble(1e20), EConvertError);
  EXPECT_THROW(TDecimal6::Quotient(Currency::FromInt(1), 0.0000001), EConvertError);
  EXPECT_THROW(TDecimal6::FromCurrency(Currency::FromRaw(INT64_MAX)), EConvertError);
}

}  // namespace

/*
 * Tests the foundation's value types. These are mask-driven number formatting and its fast
 * fixed-decimal form, the Currency fixed-point type with its range checks, and the day-count
 * calendar with its formatting. The UTF-8 and Windows-1252 text helpers, the Format routine and
 * Variant are tested too. Default formatting writes a comma as the decimal separator and a dot for
 * thousands, while SQLFormatSettings gives a dot as the decimal separator. The fixed-decimal test
 * draws random values from a seed that it traces on every failure, so a failing run can be
 * repeated.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

#include "foundation/currency.h"
#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/text.h"
#include "foundation/variant.h"
#include "support/test_seed.h"

// Ties round away from zero on the value's decimal digits, not on its binary value: 2.675 and
// 1.005, stored slightly below the tie, still give 2,68 and 1,01. A negative value that rounds to
// zero prints with no sign, and 999.995 carries into a new integer digit.
TEST(FormatFloat, RoundsHalfAwayFromZeroOnDecimalDigits) {
  struct Case { const char* mask; double value; const char* expected; };
  const Case cases[] = {
      {"0.00", 0.125, "0,13"},         {"0", 2.5, "3"},
      {"0.00", 2.675, "2,68"},         {"0.00", 1.005, "1,01"},
      {"#,##0.00", 1234567.891, "1.234.567,89"},
      {"0.00", -0.001, "0,00"},        {"0.00", -1.235, "-1,24"},
      {"#,##0.", 1234.5, "1.235"},     {"000000", 42, "000042"},
      {"0.##", 1.5, "1,5"},            {"#,##0.00", 0, "0,00"},
      {"##0.000", 0.0005, "0,001"},    {"0.00", 999.995, "1000,00"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.mask, c.value), c.expected) << c.mask << " " << c.value;
  EXPECT_EQ(FormatFloat("0.00", 1234.5, SQLFormatSettings()), "1234.50");
}

// The appending form is the fast path of the "0.000" masks: it must give FormatFloat's text for
// every value, ties, carries, tiny and huge magnitudes, 17-digit doubles and non-finite ones alike.
TEST(FormatFloat, AppendFixedGivesTheMaskText) {
  // Fixed edge values: exact ties, carries, a sum that is not exact in binary, values at the 17th
  // significant digit, the smallest subnormal and largest finite doubles, infinity and NaN.
  std::vector<double> values = {0.0, -0.0, 1.5, 2.5, -2.5, 0.125, 2.675, 1.005, -1.235, 999.995, -0.001,
                                0.0005, 0.1 + 0.2, 1e-20, -4.9999999e-7, 1e20, 123456789.123456789,
                                9.9999999999999995, 0.49999999999999994, 5e-324, 1.7976931348623157e308,
                                -1e300, std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  // The seed from TestSeed is attached to every assertion below by SCOPED_TRACE, so the random
  // values of a failing run can be reproduced.
  const unsigned seed = tessaran::testing::TestSeed(20261212);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937_64 random(seed);
  for (int i = 0; i < 3000; ++i) {
    // Random decimals: an integer in ±1000000000 divided by 10 to a power from 0 to 8. Values with
    // few decimal digits, and so exact ties, come up often.
    const int64_t units = static_cast<int64_t>(random() % 2000000001) - 1000000000;
    values.push_back(static_cast<double>(units) / std::pow(10.0, static_cast<int>(random() % 9)));
    // Random binary values: a 53-bit integer from the generator's top bits, scaled by 2 to a power
    // from -90 to 29. This reaches tiny fractions and values whose binary expansion is long.
    values.push_back(std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 120) - 90));
  }
  for (double v : values) {
    for (int decimals : {0, 1, 2, 3, 4, 5, 6, 8, 12, 15, 16, 20}) {
      // Zero decimals give the mask "0" with no point. Any other count gives "0." followed by that
      // many zeros, the text AppendFixed must reproduce.
      const std::string mask = decimals > 0 ? "0." + std::string(static_cast<size_t>(decimals), '0') : "0";
      // The "|" prefix checks that AppendFixed appends to the string and keeps what was already
      // there.
      std::string appended = "|";
      AppendFixed(appended, v, decimals);
      ASSERT_EQ(appended, "|" + FormatFloat(mask, v)) << std::setprecision(17) << v << " " << decimals;
    }
  }
  // The six bytes cannot hold "1234,50", so FormatFixedTo returns nullptr instead of writing part
  // of the text.
  char small[6];
  EXPECT_EQ(FormatFixedTo(small, small + sizeof small, 1234.5, 2), nullptr);
  EXPECT_EQ(FormatFixed(1234.5L, 2, SQLFormatSettings()), "1234.50");
  EXPECT_EQ(FormatFixed(-0.004L, 2), "0,00");
}

// Currency counts ten-thousandths, so the raw value is the amount times 10000. FromDouble sends a
// half at the fifth decimal to the even count: 0.5 gives 0, 1.5 gives 2, -2.5 gives -2. FormatCurr
// instead rounds the -0,0050 tie away from zero, to -0,01.
TEST(CurrencyType, FromDoubleRoundsHalfToEven) {
  EXPECT_EQ(Currency::FromDouble(0.00005L).Raw(), 0);
  EXPECT_EQ(Currency::FromDouble(0.00015L).Raw(), 2);
  EXPECT_EQ(Currency::FromDouble(-0.00025L).Raw(), -2);
  EXPECT_EQ(FormatCurr("#,##0.00", Currency::FromRaw(12345)), "1,23");
  EXPECT_EQ(FormatCurr("0.00", Currency::FromRaw(-50)), "-0,01");
}

// Money never wraps: a conversion, a sum or a difference past the 64-bit count of ten-thousandths
// raises, and the values next to the edge still convert and add.
TEST(CurrencyType, ValuesOutsideTheRangeRaiseInsteadOfWrapping) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  struct Conversion { long double value; bool fits; int64_t raw; };
  // 922337203685477.5 times 10000 is kMax − 807 and fits, and its negative is kMin + 808. One
  // tenth further in either direction passes the edge.
  const Conversion conversions[] = {
      {922337203685477.5L, true, kMax - 807},
      {-922337203685477.5L, true, kMin + 808},
      {922337203685477.6L, false, 0},
      {-922337203685477.6L, false, 0},
      {99999999999.9999L * 99999999999.9999L, false, 0},  // an inventory row at the columns' maximum
      {std::numeric_limits<long double>::infinity(), false, 0},
      {std::numeric_limits<long double>::quiet_NaN(), false, 0},
  };
  for (const Conversion& c : conversions) {
    if (c.fits) {
      EXPECT_EQ(Currency::FromDouble(c.value).Raw(), c.raw) << static_cast<double>(c.value);
    } else {
      EXPECT_THROW(Currency::FromDouble(c.value), ECurrencyRangeError) << static_cast<double>(c.value);
    }
  }
  struct Sum { int64_t a, b; bool fits; };
  // kMax plus kMin fits, giving -1, since the operands have opposite signs.
  const Sum sums[] = {{kMax - 1, 1, true}, {kMax, 1, false}, {kMin, -1, false}, {kMin + 1, -1, true}, {kMax, kMin, true}};
  for (const Sum& c : sums) {
    Currency total = Currency::FromRaw(c.a);
    if (c.fits) {
      EXPECT_EQ((Currency::FromRaw(c.a) + Currency::FromRaw(c.b)).Raw(), c.a + c.b);
      EXPECT_EQ((total += Currency::FromRaw(c.b)).Raw(), c.a + c.b);
    } else {
      EXPECT_THROW(Currency::FromRaw(c.a) + Currency::FromRaw(c.b), ECurrencyRangeError) << c.a << " + " << c.b;
      EXPECT_THROW(total += Currency::FromRaw(c.b), ECurrencyRangeError);
      // A += that throws leaves its left operand untouched.
      EXPECT_EQ(total.Raw(), c.a);  // the running total is left as it was
      // Subtracting the negated operand is the same overflow reached by the other operator.
      EXPECT_THROW(Currency::FromRaw(c.a) - Currency::FromRaw(-c.b), ECurrencyRangeError);
    }
  }
  // The most negative count has no positive counterpart. FromInt takes whole units, so kMax / 1000
  // units is about ten times the range. 1e15 units already exceeds the range.
  EXPECT_THROW(-Currency::FromRaw(kMin), ECurrencyRangeError);
  EXPECT_THROW(Currency::FromInt(kMax / 1000), ECurrencyRangeError);
  EXPECT_THROW(Currency::FromDouble(1e15L) * 10, ECurrencyRangeError);
  // The message shows the limit with thousands grouping, and both operands in full
  // ten-thousandths: raw 5 is 0,0005.
  EXPECT_THAT([&] { Currency::FromRaw(kMax) + Currency::FromRaw(5); },
              ::testing::ThrowsMessage<ECurrencyRangeError>(
                  "Soma fora do limite de um valor monetário (o limite é ±922.337.203.685.477,5807): "
                  "922337203685477,5807 + 0,0005"));
}

// EncodeDate counts days from the zero fixed by the first check. The loop round-trips each month's
// last day across century years with and without a leap day.
TEST(DateTimeCalendar, EncodesAndDecodesDayCounts) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(2024, 1, 1), 45292);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  for (int y : {1600, 1899, 1900, 2000, 2024, 2026}) {
    for (int m = 1; m <= 12; ++m) {
      const TDateParts p = DecodeDate(EncodeDate(y, m, DaysInMonth(y, m)));
      EXPECT_EQ(p.year, y);
      EXPECT_EQ(p.month, m);
      EXPECT_EQ(p.day, DaysInMonth(y, m));
    }
  }
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 12)), 7);  // Saturday
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss.zzz", EncodeDateTime(2026, 2, 3, 4, 5, 6, 7)),
            "03/02/2026 04:05:06.007");
  EXPECT_EQ(FormatDateTime("yyyymmdd", EncodeDate(2026, 11, 2)), "20261102");
  // An impossible day raises EConvertError rather than rolling into the next month.
  EXPECT_THROW(EncodeDate(2026, 2, 29), EConvertError);
}

// Characters that Windows-1252 holds, the euro sign and curly quotes among them, survive the round
// trip. Any other character becomes a single "?", even a four-byte one. ToUtf8Guess reads bytes
// that are not valid UTF-8 as Windows-1252.
TEST(Text, Win1252RoundTripAndUnmappableCharacters) {
  const std::string utf = "Ação € “x” ñ";
  EXPECT_EQ(Win1252ToUtf8(Utf8ToWin1252(utf)), utf);
  EXPECT_EQ(Utf8ToWin1252("a→b"), "a?b");
  EXPECT_EQ(Utf8ToWin1252("\xF0\x9F\x98\x80"), "?");
  EXPECT_EQ(ToUtf8Guess("\xE7\xE3o"), "ção");
}

// The utf8 helpers count characters, not bytes. Copy and Pos are 1-based and count characters too,
// so Copy("São Paulo", 2, 3) is "ão ". UpperCase changes only ASCII letters, while AnsiUpperCase
// also changes accented ones. Trim drops control characters as well as spaces.
TEST(Text, CountsAndCutsCharactersNotBytes) {
  EXPECT_EQ(utf8::Length("ação"), 4u);
  EXPECT_EQ(utf8::Left("ação", 2), "aç");
  EXPECT_EQ(utf8::PadLeft("ã", 3, '0'), "00ã");
  EXPECT_EQ(Copy("São Paulo", 2, 3), "ão ");
  EXPECT_EQ(Pos("Paulo", "São Paulo"), 5);
  EXPECT_EQ(Trim("\t\r\n x \x01"), "x");
  EXPECT_EQ(UpperCase("ação"), "AçãO");
  EXPECT_EQ(AnsiUpperCase("ação"), "AÇÃO");
  EXPECT_TRUE(SameText("Abc", "aBC"));
}

TEST(FormatRoutine, DelphiStyleSpecs) {
  // %5.3d pads the integer to three digits with zeros, then to width five with spaces. %.2f rounds
  // as FormatFloat does and writes the comma.
  EXPECT_EQ(Format("%s-%d-%.2f-%5.3d-%%", "a", 7, 2.675, 4), "a-7-2,68-  004-%");
  EXPECT_EQ(Format("%-4s|", "ab"), "ab  |");
}

// The extremes of a 64-bit integer, which a database amount can reach: the most negative one has no
// positive counterpart to negate.
TEST(FormatRoutine, IntegersAtTheirLimits) {
  EXPECT_EQ(Format("%d", std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(Format("%.20d", std::numeric_limits<int64_t>::min()), "-09223372036854775808");
  EXPECT_EQ(Format("%d", std::numeric_limits<int64_t>::max()), "9223372036854775807");
}

TEST(VariantType, KeepsKindAndConverts) {
  EXPECT_TRUE(Variant(5).IsInteger());
  EXPECT_TRUE(Variant(2.5).IsFloat());
  EXPECT_TRUE(Variant::Null().IsNull());
  EXPECT_EQ(Variant("12").AsInt64(), 12);
  // AsString writes a float with the comma separator.
  EXPECT_EQ(Variant(2.5).AsString(), "2,5");
}

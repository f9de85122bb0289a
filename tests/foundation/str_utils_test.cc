/*
 * Tests the string helpers (splitting, zero padding, accent removal, Brazilian document masks,
 * number formatting, SQL literals), the kro_math numeric helpers (SafeDiv, RoundUp, Variant
 * conversions, parsing of Brazilian numbers) and stream copying. Most tests walk a table of cases
 * and stream the input or expected text into the failure message, so a failure names the row that
 * broke.
 */
#include "foundation/str_utils.h"

#include <cmath>

#include <gtest/gtest.h>

#include "foundation/exceptions.h"
#include "foundation/kro_math.h"
#include "foundation/streams.h"

namespace {

// Pieces are trimmed, empty pieces are kept (also after a trailing delimiter), empty text gives no
// pieces, and CRLF or LF also cuts, so ';' stays inside "z;w".
TEST(StrUtilsTest, SplitCutsAtTheDelimiterAndAtLineBreaks) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  } table[] = {
      {"a, b,,c", {"a", "b", "", "c"}},
      {"a,", {"a", ""}},
      {"", {}},
      {" solo ", {"solo"}},
      {"x\r\ny\nz;w", {"x", "y", "z;w"}},
  };
  for (const Case& c : table) EXPECT_EQ(Split(c.text, ','), c.pieces) << c.text;
}

// Only digits are kept and then left-padded: "12.345-6" gives 123456, padded to 00123456. Null or
// empty input counts as no digits, at least one 0 is always produced, and 12.9 loses its fraction
// instead of being rounded.
TEST(StrUtilsTest, ZeroPad) {
  struct Case {
    Variant value;
    int width;
    const char* expected;
  } table[] = {
      {Variant("12.345-6"), 8, "00123456"},
      {Variant::Null(), 3, "000"},
      {Variant(), 0, "0"},
      {Variant(42), 5, "00042"},
      {Variant(12.9), 4, "0012"},
      {Variant("123456"), 3, "123456"},  // never cut
      {Variant(""), 3, "000"},
  };
  for (const Case& c : table) EXPECT_EQ(ZeroPad(c.value, c.width), c.expected) << c.expected;
}

TEST(StrUtilsTest, RemoveAccentsAndOnlyNumbers) {
  EXPECT_EQ(RemoveAccents("São João, AÇÃO à úñü ÿ"), "Sao Joao, ACAO a unu y");
  // Anything left outside printable ASCII, BS, LF and CR is one blank per character.
  EXPECT_EQ(RemoveAccents("Nº 5\t€\r\n"), "N  5  \r\n");
  EXPECT_EQ(OnlyNumbers("CNPJ 12.345.678/0001-90 ç"), "12345678000190");
  EXPECT_EQ(OnlyNumbers("sem dígitos"), "");
}

// Only upper-case "S" or "1" reads as true.
TEST(StrUtilsTest, FlagsMasksAndSmallHelpers) {
  EXPECT_TRUE(SNToBool("S"));
  EXPECT_TRUE(SNToBool("1"));
  EXPECT_FALSE(SNToBool("s"));
  EXPECT_FALSE(SNToBool(""));
  EXPECT_EQ(BoolToSN(true) + BoolToSN(false), "SN");
  // The mask is chosen by length: 11 digits for a CPF, 14 for a CNPJ, and any other text is
  // returned unchanged.
  EXPECT_EQ(FormatCpfCnpj("12345678901"), "123.456.789-01");
  EXPECT_EQ(FormatCpfCnpj("12345678000190"), "12.345.678/0001-90");
  EXPECT_EQ(FormatCpfCnpj("1234"), "1234");
  EXPECT_EQ(FormatCEP("01310-100"), "01.310-100");
  // Short input still fills the whole mask, with blanks where digits are missing.
  EXPECT_EQ(FormatCEP("013"), "01.3  -   ");
  EXPECT_EQ(NumericText("R$ -1.234,56"), "-1234,56");
  // Digits, a leading minus and the first comma are kept. Later commas and an inner minus are
  // dropped, so "-1,2,3-4" gives "-1,234", and text with no digits gives "0".
  EXPECT_EQ(NumericText("-1,2,3-4"), "-1,234");
  EXPECT_EQ(NumericText("abc"), "0");
  // Positions count characters, not UTF-8 bytes, and start at 1. Position 0 or a position past the
  // end gives 0.
  EXPECT_EQ(CharAt("ação", 2), U'ç');
  EXPECT_EQ(CharAt("ação", 0), 0);
  EXPECT_EQ(CharAt("ação", 5), 0);
  EXPECT_EQ(TrimLeftChar("000120", '0'), "120");
  // With true, each replaced character is doubled.
  EXPECT_EQ(ReplaceChar("a'b'", '\'', '"', true), "a\"\"b\"\"");
  // The match ignores case.
  EXPECT_TRUE(StrInArray("nfe", {"CTe", "NFe"}));
  EXPECT_FALSE(StrInArray("nfce", {"CTe", "NFe"}));
  EXPECT_EQ(JoinArray({"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(DefaultIfBlank(" \t", "padrão"), "padrão");
}

TEST(StrUtilsTest, NumberFormatsRoundHalfAwayOnTheDecimals) {
  // Thousands are grouped with dots and the decimal separator is a comma. A half rounds away from
  // zero, so 1234.5 with 0 decimals gives 1.235, and 2.675 gives 2,68 even though its binary value
  // is below the tie.
  EXPECT_EQ(FormatNumber(2, 1234.5), "1.234,50");
  EXPECT_EQ(FormatNumber(0, 1234.5), "1.235");
  EXPECT_EQ(FormatDecimals(2, 2.675), "2,68");
  EXPECT_EQ(FormatDecimals(-1, 0.05), "0,1");
  EXPECT_EQ(FormatDecimals(4, 1234.56785), "1234,5679");
  EXPECT_EQ(FormatDecimals(12, 1.5), "1,500000000000");
}

// Texts are trimmed and their single quotes doubled, booleans become 'S' or 'N', a Currency shows
// four decimals (raw 12345678 gives 1234.5678), and a date gives empty text.
TEST(StrUtilsTest, SQLLiteralsKeepTheValueAndQuoteTexts) {
  struct Case {
    Variant value;
    const char* expected;
  } table[] = {
      {Variant(), "NULL"},
      {Variant::Null(), "NULL"},
      {Variant(42), "42"},
      {Variant(int64_t{-9000000000}), "-9000000000"},
      {Variant(12.5), "12.5"},
      {Variant(Currency::FromRaw(12345678)), "1234.5678"},
      {Variant(true), "'S'"},
      {Variant(false), "'N'"},
      {Variant(" O'Brien "), "'O''Brien'"},
      {Variant("x'; DROP TABLE EMPRESA; --"), "'x''; DROP TABLE EMPRESA; --'"},
      {Variant::FromDate(46091.5), ""},
  };
  for (const Case& c : table) EXPECT_EQ(VarToSQLLiteral(c.value), c.expected) << c.expected;
}

// Unlike FormatDecimals, 2.675 gives 2.67 here. A divisor of zero or below returns the default (7
// / -2 gives 1.5), and -1 decimals leaves the quotient unrounded.
TEST(KroMathTest, SafeDivRoundsTiesToEvenInExtendedPrecision) {
  struct Case {
    long double dividend, divisor;
    double def;
    int decimals;
    double expected;
  } table[] = {
      {2.675, 1, 0, 2, 2.67},  // 2.675 is a little below the tie
      {0.125, 1, 0, 2, 0.12},  // an exact tie goes to even
      {0.135, 1, 0, 2, 0.14},  // a little above the tie
      {10, 4, 0, 0, 2},        // 2.5 -> 2
      {7, 0, 3.14159, 2, 3.14},
      {7, -2, 1.5, -1, 1.5},
  };
  for (const Case& c : table)
    EXPECT_DOUBLE_EQ(SafeDiv(c.dividend, c.divisor, Currency::FromDouble(c.def), c.decimals), c.expected)
        << static_cast<double>(c.dividend) << "/" << static_cast<double>(c.divisor);
  EXPECT_DOUBLE_EQ(SafeDiv(1, 3, Currency(), -1), 1.0 / 3.0);
}

// Traced: 1515 / 1500 = 1.01 is left as it is and truncates to 1, while 1516 / 1500 ≈ 1.0107 is
// raised to 2.
TEST(KroMathTest, RoundUpGivesTheArchiveCount) {
  // Invoices at 1500 per archive; a remainder of up to 15 invoices stays in the last archive.
  const struct {
    int invoices;
    long long archives;
  } table[] = {{1, 1}, {1500, 1}, {1515, 1}, {1516, 2}, {3015, 2}, {3016, 3}, {4515, 3}, {4516, 4}};
  for (const auto& c : table) {
    const long long count = static_cast<long long>(std::trunc(RoundUp(c.invoices / 1500.0L)));
    // 1 / 1500 is small enough that RoundUp leaves it and trunc gives 0, so max lifts the count to
    // one archive.
    EXPECT_EQ(std::max(1LL, count), c.archives) << c.invoices;
  }
  EXPECT_DOUBLE_EQ(RoundUp(1.005), 1.005);
  EXPECT_DOUBLE_EQ(RoundUp(1.02), 2);
  EXPECT_DOUBLE_EQ(RoundUp(3), 3);
}

// Blanks around digits are accepted, but partial, empty or null input gives the default.
// VarToFloatDef reads a decimal comma yet throws on non-numeric text instead of returning the
// default.
TEST(KroMathTest, VariantConversions) {
  EXPECT_EQ(VarToIntDef(Variant(" 12 "), -1), 12);
  EXPECT_EQ(VarToIntDef(Variant("12a"), -1), -1);
  EXPECT_EQ(VarToIntDef(Variant(""), -1), -1);
  EXPECT_EQ(VarToIntDef(Variant::Null(), -1), -1);
  EXPECT_EQ(VarToIntDef(Variant(int64_t{7}), -1), 7);
  EXPECT_DOUBLE_EQ(VarToFloatDef(Variant(""), 2.5), 2.5);
  EXPECT_DOUBLE_EQ(VarToFloatDef(Variant(), 2.5), 2.5);
  EXPECT_DOUBLE_EQ(VarToFloatDef(Variant("1,5"), 0), 1.5);
  EXPECT_THROW(VarToFloatDef(Variant("abc"), 0), EConvertError);
  EXPECT_TRUE(IsVarInteger(Variant(1)));
  EXPECT_FALSE(IsVarInteger(Variant(1.0)));
  EXPECT_TRUE(IsVarFloat(Variant(Currency::FromInt(1))));
  EXPECT_FALSE(IsVarFloat(Variant("1.0")));
}

// Dots are dropped as thousands separators, a repeated comma counts once, letters are skipped
// ("3,1a4" gives 3.14), and text with no digits gives 0.
TEST(KroMathTest, StrToFloatLocalReadsBrazilianNumbers) {
  struct Case {
    const char* text;
    long double expected;
  } table[] = {{"1.234,56", 1234.56L}, {"-12,5", -12.5L}, {"1,,5", 1.5L}, {"1.234.567", 1234567},
               {"3,1a4", 3.14L},       {"abc", 0},        {"", 0}};
  for (const Case& c : table)
    EXPECT_NEAR(static_cast<double>(StrToFloatLocal(c.text)), static_cast<double>(c.expected), 1e-12) << c.text;
}

// The copy starts at the beginning despite seekg(4), keeps the embedded NUL, and is unaffected
// when the source is later replaced.
TEST(StreamsTest, CopyReadsFromTheStartAndOwnsItsBytes) {
  std::stringstream source(std::string("abc\0def", 7));
  source.seekg(4);
  auto copy = CopyToMemoryStream(source);
  EXPECT_EQ(StreamToString(*copy), std::string("abc\0def", 7));
  source.str("changed");
  EXPECT_EQ(StreamToString(*copy), std::string("abc\0def", 7));
  std::stringstream empty;
  EXPECT_EQ(StreamToString(*CopyToMemoryStream(empty)), "");
}

}  // namespace

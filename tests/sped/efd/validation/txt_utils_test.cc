/*
 * Checks the document, code and padding helpers used by validation, through their results alone:
 * CNPJ, CPF, UF, IE and CEP checks, the two-digit genero code, the consumption class allowed per
 * model, and left padding with zeros.
 */
#include "sped/efd/validation/txt_utils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TxtUtils, EmptyDocumentsPassOnlyForCNPJAndCPF) {
  EXPECT_TRUE(IsValidCNPJ(""));
  EXPECT_TRUE(IsValidCPF(""));
  EXPECT_FALSE(IsValidUF(""));
  EXPECT_FALSE(IsValidIEForUF("", "SP"));
  EXPECT_FALSE(IsValidCEPForUF("", "SP"));
}

TEST(TxtUtils, DocumentChecksAskTheValidator) {
  EXPECT_TRUE(IsValidCNPJ("11222333000181"));
  EXPECT_FALSE(IsValidCNPJ("11222333000182"));
  EXPECT_FALSE(IsValidCNPJ(" "));  // blank is not empty: the validator finds nothing in it
  EXPECT_TRUE(IsValidCPF("52998224725"));
  EXPECT_FALSE(IsValidCPF("52998224724"));
  EXPECT_TRUE(IsValidUF("SP"));
  EXPECT_FALSE(IsValidUF("EX"));
  // The same IE number passes for SP and fails for RJ, so the check depends on the state; "ISENTO"
  // passes for BA.
  EXPECT_TRUE(IsValidIEForUF("110042490114", "SP"));
  EXPECT_FALSE(IsValidIEForUF("110042490114", "RJ"));
  EXPECT_TRUE(IsValidIEForUF("ISENTO", "BA"));
  EXPECT_TRUE(IsValidCEPForUF("01310100", "SP"));
  EXPECT_FALSE(IsValidCEPForUF("20040020", "SP"));
}

TEST(TxtUtils, GeneroCodesAreExactlyTwoDigits) {
  // Only exactly two digits pass; a blank at either end, one digit, three digits or a letter fail.
  for (const char* code : {"00", "05", "50", "99"}) EXPECT_TRUE(IsValidGeneroCode(code)) << code;
  for (const char* code : {"5", "", "100", " 5", "5 ", "A1"}) EXPECT_FALSE(IsValidGeneroCode(code)) << code;
}

TEST(TxtUtils, ConsumptionClassPerModel) {
  const struct {
    const char* model;
    const char* cls;
    bool valid;
  } cases[] = {
      {"06", "01", true},  {"06", "08", true},  {"06", "09", false}, {"06", "00", false}, {"06", "", false},
      {"28", "08", true},  {"28", "80", false}, {"29", "00", true},  {"29", "80", true},  {"29", "99", true},
      {"29", "08", false}, {"29", "98", false}, {"55", "X", true},   {"", "", true},      {"6", "99", true},
  };
  // Model 06 takes 01 to 08, 28 takes 08, 29 takes 00, 80 and 99; models outside these cases, such
  // as "55", "6" or empty, pass any class.
  for (const auto& c : cases)
    EXPECT_EQ(IsValidConsumptionClass(c.model, c.cls), c.valid) << c.model << " / " << c.cls;
}

TEST(TxtUtils, PadLeftZeros) {
  const struct {
    const char* text;
    int width;
    const char* expected;
  } cases[] = {
      {"7", 2, "07"}, {"123", 2, "123"}, {"12", 2, "12"}, {"", 3, "000"},
      {"7", 0, "7"},  {"7", -1, "7"},    {"Á", 3, "00Á"},  // counts characters, not bytes
  };
  // A width at or below the text's length, zero or negative, leaves it unchanged; "Á" is one
  // character, so it gets two zeros.
  for (const auto& c : cases) EXPECT_EQ(PadLeftZeros(c.text, c.width), c.expected) << c.text;
}

}  // namespace

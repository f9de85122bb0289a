#include "foundation/scrambler.h"

#include <random>

#include <gtest/gtest.h>

#include "foundation/text.h"
#include "support/test_seed.h"

namespace {

TEST(ScramblerTest, DefaultsAreTheDocumentedValues) {
  const TScramblerSettings d = TScramblerSettings::Defaults();
  EXPECT_EQ(d.Multiplier, 28469);
  EXPECT_EQ(d.Addend, 15133);
  EXPECT_EQ(d.ConfigKey, 23100);
  EXPECT_EQ(d.PasswordKey, 11921);
}

// Stored INI files and user rows were written with these bytes: the scheme must not drift.
TEST(ScramblerTest, FixedVectors) {
  const TScramblerSettings d = TScramblerSettings::Defaults();
  struct Case {
    const char* plain;
    uint16_t key;
    const char* hex;
  } table[] = {
      {"abc", d.ConfigKey, "3BECEE"},
      {"SYSDBA", d.ConfigKey, "098FA5889762"},
      {"masterkey", d.ConfigKey, "37B00A4817E26079B3"},
      {"senha", d.PasswordKey, "5D4183FE17"},
      {"", d.ConfigKey, ""},
  };
  for (const Case& c : table) {
    EXPECT_EQ(HexEncode(Scramble(c.plain, c.key, d)), c.hex) << c.plain;
    EXPECT_EQ(Unscramble(HexDecode(c.hex), c.key, d), c.plain) << c.plain;
  }
  EXPECT_EQ(EncodeConfigSecret("SYSDBA", d), "098FA5889762");
  EXPECT_EQ(DecodeConfigSecret("098fa5889762", d), "SYSDBA");
  EXPECT_EQ(EncodeScrambled("senha", d), "X5D4183FE17");
}

TEST(ScramblerTest, RoundTripOverRandomBytesKeysAndSettings) {
  const unsigned seed = tessaran::testing::TestSeed(20260310);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> word(0, 65535);
  for (int round = 0; round < 200; ++round) {
    std::string text(static_cast<size_t>(round), '\0');
    for (char& c : text) c = static_cast<char>(byte(random));
    TScramblerSettings s;
    s.Multiplier = static_cast<uint16_t>(word(random));
    s.Addend = static_cast<uint16_t>(word(random));
    const auto key = static_cast<uint16_t>(word(random));
    const std::string scrambled = Scramble(text, key, s);
    ASSERT_EQ(scrambled.size(), text.size());
    ASSERT_EQ(Unscramble(scrambled, key, s), text) << "round " << round;
    ASSERT_EQ(HexDecode(HexEncode(scrambled)), scrambled);
  }
}

TEST(ScramblerTest, OneChangedByteChangesEveryLaterByte) {
  const TScramblerSettings d = TScramblerSettings::Defaults();
  const std::string a = Scramble("AAAAAAAAAAAAAAAA", 1234, d);
  const std::string b = Scramble("AAAABAAAAAAAAAAA", 1234, d);
  EXPECT_EQ(a.substr(0, 4), b.substr(0, 4));
  for (size_t i = 4; i < a.size(); ++i) EXPECT_NE(a[i], b[i]) << i;
}

TEST(ScramblerTest, StoredPasswords) {
  const TScramblerSettings d = TScramblerSettings::Defaults();
  EXPECT_EQ(EncodeScrambled("", d), "X");
  EXPECT_EQ(DecodeScrambled(EncodeScrambled("minha senha", d), d), "MINHA SENHA");
  // Without the leading upper-case X the stored text is unscrambled as it stands (its bytes come
  // from the database as text, so they arrive here in their UTF-8 form).
  const std::string raw = Win1252ToUtf8(Scramble("abc", d.PasswordKey, d));
  EXPECT_EQ(DecodeScrambled(raw, d), "ABC");
  const std::string lower_x = "x" + HexEncode(Scramble("abc", d.PasswordKey, d));
  EXPECT_EQ(DecodeScrambled(lower_x, d), AnsiUpperCase(Win1252ToUtf8(Unscramble(lower_x, d.PasswordKey, d))));
  EXPECT_NE(DecodeScrambled(lower_x, d), "ABC");
}

// The ERP scrambles one Windows-1252 byte per character: an accented secret must give (and be read
// back from) exactly those bytes, whatever the program's UTF-8 form of it.
TEST(ScramblerTest, AccentedSecretsUseTheirWindows1252Bytes) {
  const TScramblerSettings d = TScramblerSettings::Defaults();
  const std::string erp_bytes = "a\xE7\xE3o";  // "ação" as the ERP holds it
  const std::string stored = "X" + HexEncode(Scramble(erp_bytes, d.PasswordKey, d));
  EXPECT_EQ(EncodeScrambled("ação", d), stored);
  EXPECT_EQ(DecodeScrambled(stored, d), "AÇÃO");
  EXPECT_EQ(DecodeScrambled(Win1252ToUtf8(Scramble(erp_bytes, d.PasswordKey, d)), d), "AÇÃO");

  const std::string ini_value = HexEncode(Scramble("senh\xE1", d.ConfigKey, d));
  EXPECT_EQ(EncodeConfigSecret("senhá", d), ini_value);
  EXPECT_EQ(DecodeConfigSecret(ini_value, d), "senhá");
}

// Each routine uses the keys of the settings it is given, the ones of the installation's defaults
// file: another installation's numbers give other bytes, and read back only with those numbers.
TEST(ScramblerTest, TheSettingsGivenAreTheOnesUsed) {
  TScramblerSettings other = TScramblerSettings::Defaults();
  other.PasswordKey = 777;
  other.ConfigKey = 888;
  EXPECT_EQ(EncodeScrambled("abc", other), "X" + HexEncode(Scramble("abc", 777, other)));
  EXPECT_NE(EncodeScrambled("abc", other), EncodeScrambled("abc", TScramblerSettings::Defaults()));
  EXPECT_EQ(DecodeScrambled(EncodeScrambled("abc", other), other), "ABC");
  EXPECT_EQ(EncodeConfigSecret("segredo", other), HexEncode(Scramble("segredo", 888, other)));
  EXPECT_EQ(DecodeConfigSecret(EncodeConfigSecret("segredo", other), other), "segredo");
  std::string plain;
  EXPECT_TRUE(TryDecodeConfigSecret(EncodeConfigSecret("segredo", other), plain, other));
  EXPECT_EQ(plain, "segredo");
}

TEST(ScramblerTest, HexDecodeIgnoresAnOddDigitAndStopsAtANonDigit) {
  EXPECT_EQ(HexDecode("41a"), "A");
  EXPECT_EQ(HexDecode("4a4B"), "JK");
  EXPECT_EQ(HexDecode("41zz42"), "A");
}

}  // namespace

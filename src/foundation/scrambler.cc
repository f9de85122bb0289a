#include "foundation/scrambler.h"

#include "foundation/exceptions.h"
#include "foundation/text.h"

namespace {

// The state advances on the scrambled byte in both directions, which makes Unscramble the inverse.
uint16_t NextState(uint16_t state, unsigned char scrambled, const TScramblerSettings& s) {
  return static_cast<uint16_t>((static_cast<uint32_t>(scrambled) + state) * s.Multiplier + s.Addend);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

TScramblerSettings TScramblerSettings::Defaults() {
  TScramblerSettings s;
  s.Multiplier = 0x6F35;
  s.Addend = 0x3B1D;
  s.ConfigKey = 0x5A3C;
  s.PasswordKey = 0x2E91;
  return s;
}

std::string Scramble(std::string_view text, uint16_t key, const TScramblerSettings& settings) {
  std::string out(text.size(), '\0');
  uint16_t state = key;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto scrambled = static_cast<unsigned char>(static_cast<unsigned char>(text[i]) ^ (state >> 8));
    out[i] = static_cast<char>(scrambled);
    state = NextState(state, scrambled, settings);
  }
  return out;
}

std::string Unscramble(std::string_view text, uint16_t key, const TScramblerSettings& settings) {
  std::string out(text.size(), '\0');
  uint16_t state = key;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto scrambled = static_cast<unsigned char>(text[i]);
    out[i] = static_cast<char>(scrambled ^ (state >> 8));
    state = NextState(state, scrambled, settings);
  }
  return out;
}

std::string HexEncode(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

std::string HexDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 2);
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int high = HexValue(text[i]);
    const int low = HexValue(text[i + 1]);
    if (high < 0 || low < 0) break;  // like the platform's conversion: stop at the first non-digit
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

// The ERP scrambles the Windows-1252 bytes of a text, one byte per character: an accented
// password must give the bytes the ERP wrote and reads, never those of its UTF-8 form.
std::string EncodeScrambled(std::string_view password, const TScramblerSettings& settings) {
  return "X" + HexEncode(Scramble(Utf8ToWin1252(password), settings.PasswordKey, settings));
}

std::string DecodeScrambled(std::string_view stored, const TScramblerSettings& settings) {
  // Without the "X" the scrambled bytes themselves were stored; read back from the database
  // they arrive as UTF-8 text and go back to the bytes they were.
  const std::string plain = !stored.empty() && stored[0] == 'X'
                                ? Unscramble(HexDecode(stored.substr(1)), settings.PasswordKey, settings)
                                : Unscramble(Utf8ToWin1252(stored), settings.PasswordKey, settings);
  return AnsiUpperCase(Win1252ToUtf8(plain));
}

std::string EncodeConfigSecret(std::string_view plain, const TScramblerSettings& settings) {
  return HexEncode(Scramble(Utf8ToWin1252(plain), settings.ConfigKey, settings));
}

std::string DecodeConfigSecret(std::string_view stored, const TScramblerSettings& settings) {
  return Win1252ToUtf8(Unscramble(HexDecode(stored), settings.ConfigKey, settings));
}

bool TryDecodeConfigSecret(std::string_view stored, std::string& plain, const TScramblerSettings& settings) {
  if (stored.empty() || stored.size() % 2 != 0) return false;
  for (char c : stored)
    if (HexValue(c) < 0) return false;
  const std::string bytes = Unscramble(HexDecode(stored), settings.ConfigKey, settings);
  for (unsigned char c : bytes)
    if (c < 0x20 || c == 0x7F) return false;
  plain = Win1252ToUtf8(bytes);
  return true;
}

/*
 * UTF-8 routines and the Windows-1252 conversion. SeqLen validates one UTF-8 sequence and DecodeAt
 * reads it; the utf8 functions count, cut and pad by characters on top of them, and each malformed
 * byte counts as one character (U+FFFD when decoded). Win1252ToUtf8 and Utf8ToWin1252 map the
 * bytes 0x80..0x9F through kCp1252High and every other byte to the same code point, with '?' for
 * what has no byte. The remaining helpers use 1-based character positions, fold case in ASCII only
 * (except the Ansi variants), and the Def parsers return defaults instead of raising.
 */
#include "foundation/text.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "foundation/exceptions.h"

namespace {

// Windows-1252 0x80..0x9F; 0 marks the five undefined bytes, kept as the C1 control of that value.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Length of the UTF-8 sequence at s[i], or 0 when it is not well formed.
size_t SeqLen(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n;
  char32_t min;
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) { n = 2; min = 0x80; }
  else if ((c & 0xF0) == 0xE0) { n = 3; min = 0x800; }
  else if ((c & 0xF8) == 0xF0) { n = 4; min = 0x10000; }
  else return 0;
  if (i + n > s.size()) return 0;
  // Keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  char32_t cp = c & (0xFF >> (n + 1));
  for (size_t k = 1; k < n; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Rejects overlong forms (C0 80 gives 0, below the minimum of 0x80), values past U+10FFFF and
  // surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Expects n from a successful SeqLen; it checks nothing itself.
char32_t DecodeAt(std::string_view s, size_t i, size_t n) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (n == 1) return c;
  char32_t cp = c & (0xFF >> (n + 1));
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return cp;
}

// Byte offset of the character with 0-based index `chars`, or s.size().
size_t OffsetOf(std::string_view s, size_t chars) {
  size_t i = 0;
  while (i < s.size() && chars > 0) {
    const size_t n = SeqLen(s, i);
    // A malformed byte counts as one character, so the walk always advances.
    i += n == 0 ? 1 : n;
    --chars;
  }
  return i;
}

int Cp1252FromCodePoint(char32_t cp) {
  // ASCII and U+00A0..U+00FF share their byte values in Windows-1252.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int k = 0; k < 32; ++k) {
    // cp != 0 stops the zero entries from matching.
    if (kCp1252High[k] == cp && cp != 0) return 0x80 + k;
  }
  // A C1 control whose slot is undefined keeps its own byte, the inverse of Win1252ToUtf8.
  if (cp >= 0x80 && cp < 0xA0 && kCp1252High[cp - 0x80] == 0) return static_cast<int>(cp);
  return -1;
}

char32_t UpperLatin1(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // Latin-1 lower case sits 32 above upper case, except ÷ (U+00F7), which is skipped.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  // Example: U+0161 becomes U+0160.
  if (c == 0x0161 || c == 0x0153 || c == 0x017E) return c - 1;  // š œ ž
  if (c == 0xFF) return 0x0178;
  return c;
}

char32_t LowerLatin1(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // × (U+00D7) has no case and is skipped.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x0160 || c == 0x0152 || c == 0x017D) return c + 1;
  if (c == 0x0178) return 0xFF;
  return c;
}

}  // namespace

namespace utf8 {

bool IsValid(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = SeqLen(s, i);
    // One malformed sequence makes the whole text invalid.
    if (n == 0) return false;
    i += n;
  }
  return true;
}

size_t Length(std::string_view s) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++count) {
    const size_t n = SeqLen(s, i);
    i += n == 0 ? 1 : n;
  }
  return count;
}

std::string Sub(std::string_view s, size_t start, size_t count) {
  const size_t b = OffsetOf(s, start);
  if (count == std::string::npos) return std::string(s.substr(b));
  // The end offset is counted from b, within the rest of the text.
  const size_t e = b + OffsetOf(s.substr(b), count);
  return std::string(s.substr(b, e - b));
}

std::string Left(std::string_view s, size_t count) { return Sub(s, 0, count); }

std::string PadLeft(std::string_view s, size_t width, char fill) {
  const size_t len = Length(s);
  // Widths count characters, so "ação" padded to 5 gets one fill character.
  return len >= width ? std::string(s) : std::string(width - len, fill) + std::string(s);
}

std::string PadRight(std::string_view s, size_t width, char fill) {
  const size_t len = Length(s);
  return len >= width ? std::string(s) : std::string(s) + std::string(width - len, fill);
}

std::u32string Decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t n = SeqLen(s, i);
    if (n == 0) {
      // Each malformed byte becomes its own U+FFFD.
      out.push_back(0xFFFD);
      ++i;
    } else {
      out.push_back(DecodeAt(s, i, n));
      i += n;
    }
  }
  return out;
}

std::string Encode(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string Encode(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) out += Encode(c);
  return out;
}

}  // namespace utf8

std::string Win1252ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0xA0) {
      const char32_t cp = kCp1252High[c - 0x80];
      // An undefined byte becomes the C1 control of the same value.
      out += utf8::Encode(cp == 0 ? static_cast<char32_t>(c) : cp);
    } else {
      // Bytes from 0xA0 up equal their code points: 0xE9 becomes C3 A9.
      out += utf8::Encode(static_cast<char32_t>(c));
    }
  }
  return out;
}

std::string Utf8ToWin1252(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t n = SeqLen(s, i);
    if (n == 0) {
      // A malformed byte and a character with no Windows-1252 byte both become '?'.
      out += '?';
      ++i;
      continue;
    }
    const int b = Cp1252FromCodePoint(DecodeAt(s, i, n));
    out += b < 0 ? '?' : static_cast<char>(b);
    i += n;
  }
  return out;
}

std::string ToUtf8Guess(std::string_view s) {
  // Valid UTF-8 is kept; anything else is taken as Windows-1252. Pure ASCII is identical either
  // way.
  return utf8::IsValid(s) ? std::string(s) : Win1252ToUtf8(s);
}

std::string Copy(std::string_view s, long index, long count) {
  if (count <= 0) return {};
  // An index below 1 is moved to 1 without reducing the count. Example: Copy("ação", 2, 2) gives
  // "ça".
  if (index < 1) index = 1;
  return utf8::Sub(s, static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

long Pos(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  const size_t at = s.find(sub);
  if (at == std::string_view::npos) return 0;
  // The byte offset of the match becomes a 1-based character position.
  return static_cast<long>(utf8::Length(s.substr(0, at))) + 1;
}

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

std::string TrimLeft(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(0, e));
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

std::string AnsiUpperCase(std::string_view s) {
  std::u32string u = utf8::Decode(s);
  // U+00E0..U+00FE, š, œ, ž and ÿ are folded too, unlike UpperCase.
  for (char32_t& c : u) c = UpperLatin1(c);
  return utf8::Encode(u);
}

std::string AnsiLowerCase(std::string_view s) {
  std::u32string u = utf8::Decode(s);
  for (char32_t& c : u) c = LowerLatin1(c);
  return utf8::Encode(u);
}

int CompareText(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    // Bytes are compared unsigned, so non-ASCII bytes sort after ASCII ones.
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareText(a, b) == 0;
}

bool StartsText(std::string_view prefix, std::string_view s) {
  return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

bool EndsText(std::string_view suffix, std::string_view s) {
  return s.size() >= suffix.size() && SameText(s.substr(s.size() - suffix.size()), suffix);
}

std::string StringReplaceAll(std::string_view s, std::string_view from, std::string_view to,
                             bool ignore_case) {
  if (from.empty()) return std::string(s);
  // ASCII upper-casing keeps every byte in place, so offsets found in hay are valid in s.
  const std::string hay = ignore_case ? UpperCase(s) : std::string(s);
  const std::string needle = ignore_case ? UpperCase(from) : std::string(from);
  std::string out;
  size_t i = 0;
  while (true) {
    const size_t at = hay.find(needle, i);
    if (at == std::string::npos) break;
    out.append(s.substr(i, at - i));
    out.append(to);
    // Matches do not overlap: replacing "aa" in "aaa" happens once.
    i = at + from.size();
  }
  out.append(s.substr(i));
  return out;
}

std::string StringOfChar(char c, size_t count) { return std::string(count, c); }

long long StrToInt64Def(std::string_view s, long long def) {
  const std::string t = Trim(s);
  if (t.empty()) return def;
  const char* b = t.data();
  const char* e = t.data() + t.size();
  // from_chars rejects a leading '+', so it is skipped here. Example: " +12 " gives 12, while
  // "12x" or an overflowing value gives def.
  if (*b == '+') ++b;
  long long v = 0;
  const auto r = std::from_chars(b, e, v);
  if (r.ec != std::errc() || r.ptr != e) return def;
  return v;
}

int StrToIntDef(std::string_view s, int def) {
  // For any int def, the sentinel lies below INT32_MIN, so it cannot be mistaken for a parsed int;
  // failures and out-of-range values both return def.
  const long long v = StrToInt64Def(s, static_cast<long long>(def) - (1LL << 40));
  if (v == static_cast<long long>(def) - (1LL << 40) || v < INT32_MIN || v > INT32_MAX) return def;
  return static_cast<int>(v);
}

long long StrToInt64(std::string_view s) {
  constexpr long long kSentinel = INT64_MIN;
  const long long v = StrToInt64Def(s, kSentinel);
  // A text that cannot be parsed raises EConvertError instead of returning a default.
  if (v == kSentinel) throw EConvertError("'" + std::string(s) + "' não é um valor inteiro válido");
  return v;
}

std::string IntToStr(long long value) { return std::to_string(value); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

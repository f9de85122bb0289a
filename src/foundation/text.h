// Text helpers shared by every module. Strings hold UTF-8; the ERP database and the SPED file use
// Windows-1252, converted only at those borders. Positions are 1-based where the ERP's routines are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace utf8 {
//! Whether the bytes are well-formed UTF-8.
bool IsValid(std::string_view s);
//! Number of characters (code points); an invalid byte counts as one character.
size_t Length(std::string_view s);
//! Characters [start, start+count) with start 0-based, never splitting a character.
std::string Sub(std::string_view s, size_t start, size_t count = std::string::npos);
//! The first `count` characters.
std::string Left(std::string_view s, size_t count);
//! Fills on the left with `fill` up to `width` characters (longer texts stay as they are).
std::string PadLeft(std::string_view s, size_t width, char fill = ' ');
std::string PadRight(std::string_view s, size_t width, char fill = ' ');
//! Decodes into code points; an invalid byte becomes U+FFFD.
std::u32string Decode(std::string_view s);
std::string Encode(std::u32string_view s);
std::string Encode(char32_t c);
}  // namespace utf8

//! Windows-1252 bytes to UTF-8 (undefined bytes 0x81 0x8D 0x8F 0x90 0x9D map to the C1 controls).
std::string Win1252ToUtf8(std::string_view s);
//! UTF-8 to Windows-1252; a character with no Windows-1252 form becomes '?', one for one.
std::string Utf8ToWin1252(std::string_view s);
//! UTF-8 when the bytes are valid UTF-8, else taken as Windows-1252 and converted.
std::string ToUtf8Guess(std::string_view s);

// Delphi-style string routines, on UTF-8 text counted in characters.
//! Copy(s, index, count): 1-based, counted in characters, clipped to the text.
std::string Copy(std::string_view s, long index, long count);
//! Pos(sub, s): 1-based character position of the first occurrence, 0 when absent.
long Pos(std::string_view sub, std::string_view s);
//! Removes every leading and trailing character up to and including blank (controls too).
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
//! ASCII letters only.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
//! Accented letters too (Latin-1 range).
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
//! ASCII case-insensitive equality and comparison.
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
bool StartsText(std::string_view prefix, std::string_view s);
bool EndsText(std::string_view suffix, std::string_view s);
std::string StringReplaceAll(std::string_view s, std::string_view from, std::string_view to,
                             bool ignore_case = false);
std::string StringOfChar(char c, size_t count);
//! Integer from text; the default when the text is not a whole decimal integer.
long long StrToInt64Def(std::string_view s, long long def);
int StrToIntDef(std::string_view s, int def);
//! Integer from text; raises EConvertError when the text is not an integer.
long long StrToInt64(std::string_view s);
std::string IntToStr(long long value);
bool IsDigit(char c);

// Text helpers of the ERP: digits only, "S"/"N" flags, masks, splitting, joining and the SQL literal
// of a Variant. Texts are UTF-8; positions are 1-based and count characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/variant.h"

inline std::string IfThenStr(bool condition, std::string when_true, std::string when_false = "") {
  return condition ? when_true : when_false;
}
inline long long IfThenInt(bool condition, long long when_true, long long when_false = 0) {
  return condition ? when_true : when_false;
}
inline double IfThenFloat(bool condition, double when_true, double when_false = 0) {
  return condition ? when_true : when_false;
}
inline Variant IfThenVar(bool condition, const Variant& when_true, const Variant& when_false) {
  return condition ? when_true : when_false;
}

//! The digits of the text, in order.
std::string OnlyNumbers(std::string_view text);
//! A CPF or CNPJ in the one form the program compares, names files with and writes: its digits and
//! ASCII letters, the letters in upper case (a CNPJ may carry letters since July 2026); the mask,
//! blanks and anything else dropped.
std::string NormalizarCpfCnpj(std::string_view text);
//! Digits of a text or the integer value of a number, left-padded with "0" to at least `width`.
std::string ZeroPad(const Variant& value, int width);
std::string BoolToSN(bool value);
//! True when the first character is "1" or an upper-case "S".
bool SNToBool(std::string_view text);
//! Every `c` becomes `replacement` (twice when `doubled`).
std::string ReplaceChar(std::string_view text, char c, char replacement, bool doubled = false);
//! "#,##0" plus the decimals, with the Brazilian separators.
std::string FormatNumber(int decimals, double number);
//! "##0" plus up to nine decimals; other counts go to FormatNumber; empty on error.
std::string FormatDecimals(int decimals, double number);
//! 11 digits as a CPF (999.999.999-99), 14 as a CNPJ (99.999.999/9999-99), otherwise unchanged.
std::string FormatCpfCnpj(std::string_view digits);
//! The digits in the mask 99.999-999, positions without a digit left blank.
std::string FormatCEP(std::string_view text);
//! Digits, the first "-" and the first "," as the decimal separator; "0" when nothing is left.
std::string NumericText(std::string_view text);
//! Whether an item equals the text, ignoring ASCII case.
bool StrInArray(std::string_view text, const std::vector<std::string>& items);
//! Pieces cut at the delimiter and at line breaks, each trimmed; empty text gives no piece.
std::vector<std::string> Split(std::string_view text, char delimiter);
//! Accented letters to plain ones; anything else outside printable ASCII, BS, LF and CR to a blank.
std::string RemoveAccents(std::string_view text);
//! The character at a 1-based position, or 0 outside the text.
char32_t CharAt(std::string_view text, long position);
//! The text without every leading `c`.
std::string TrimLeftChar(std::string_view text, char c);
std::string JoinStrings(const std::vector<std::string>& items, std::string_view separator);
std::string JoinArray(const std::vector<std::string>& items, std::string_view separator);
//! The text, or `def` when the trimmed text is empty.
std::string DefaultIfBlank(std::string_view text, std::string_view def);
//! The one helper for putting outside text into a statement: single quotes doubled, whole quoted.
std::string QuotedStr(std::string_view text);
//! An SQL literal: NULL, integers, decimals with ".", 'S'/'N', texts quoted; empty for other kinds.
std::string VarToSQLLiteral(const Variant& value);

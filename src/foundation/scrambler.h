// Keeps short secrets out of plain sight: the database credentials of the INI file and the users'
// passwords of the ERP. A byte-wise XOR key stream whose state is fed back from the scrambled bytes,
// plus a hexadecimal text form. An obfuscation of the ERP's own, not a cipher: it hides, it does
// not protect.
//
// The four numbers of the scheme are settings, not literals of the code. The values the ERP has
// always used, and that every stored INI file and user row depends on, are those of
// TScramblerSettings::Defaults():
//   Multiplier  = 28469 (0x6F35)  state update factor
//   Addend      = 15133 (0x3B1D)  state update increment
//   ConfigKey   = 23100 (0x5A3C)  key of the INI file's database credentials
//   PasswordKey = 11921 (0x2E91)  key of the user passwords of the ERP
// The settings come from the defaults settings file: the configuration read at start-up owns them
// (TConfigDefaults::Scrambler) and whoever scrambles or unscrambles is handed them; no value is
// assumed here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TScramblerSettings {
  uint16_t Multiplier = 0;
  uint16_t Addend = 0;
  uint16_t ConfigKey = 0;
  uint16_t PasswordKey = 0;

  //! The documented values above.
  static TScramblerSettings Defaults();
  bool operator==(const TScramblerSettings&) const = default;
};

//! Same length as the text; the key's low 16 bits start the state.
std::string Scramble(std::string_view text, uint16_t key, const TScramblerSettings& settings);
//! The inverse of Scramble with the same key and settings.
std::string Unscramble(std::string_view text, uint16_t key, const TScramblerSettings& settings);
//! Two upper-case hexadecimal digits per byte.
std::string HexEncode(std::string_view bytes);
//! Half as many bytes as digits (an odd last digit is ignored); decoding stops at the
//! first pair that is not hexadecimal.
std::string HexDecode(std::string_view text);
//! "X" + HexEncode(Scramble(password, PasswordKey)): the stored form of a user's password. Texts
//! here are UTF-8; what is scrambled is their Windows-1252 form, as the ERP does.
std::string EncodeScrambled(std::string_view password, const TScramblerSettings& settings);
//! A stored password (UTF-8, as read from the database) back in plain upper case; a text without
//! the leading "X" is unscrambled whole.
std::string DecodeScrambled(std::string_view stored, const TScramblerSettings& settings);
//! The INI file's form of a credential: hexadecimal digits of the text scrambled with ConfigKey.
std::string EncodeConfigSecret(std::string_view plain, const TScramblerSettings& settings);
//! The INI file's credential back in plain text.
std::string DecodeConfigSecret(std::string_view stored, const TScramblerSettings& settings);
//! DecodeConfigSecret of a stored text that is a scrambled credential: an even, non-zero number of
//! hexadecimal digits whose plain text holds no control character. False for anything else, such
//! as a credential typed in plain text (`plain` is then left as it was); a plain text made of
//! hexadecimal digits alone may still pass, as nothing in the form tells it apart.
bool TryDecodeConfigSecret(std::string_view stored, std::string& plain, const TScramblerSettings& settings);

#include "nfe/reader/xml_char_refs.h"

#include <charconv>
#include <cstdint>

#include "foundation/text.h"

namespace {

struct NamedRef {
  std::string_view name;  // between "&" and ";"
  std::string_view text;  // UTF-8
};

// The names issuers actually write: the markup characters, a few symbols and the accented letters
// of Portuguese (and their neighbours), each in capital and small form.
constexpr NamedRef kNamedRefs[] = {
    {"nbsp", " "},     {"amp", "&"},      {"lt", "<"},       {"gt", ">"},       {"quot", "\""},
    {"#39", "'"},      {"cent", "¢"},     {"pound", "£"},    {"yen", "¥"},      {"euro", "€"},
    {"copy", "©"},     {"reg", "®"},      {"Agrave", "À"},   {"Aacute", "Á"},   {"Acirc", "Â"},
    {"Atilde", "Ã"},   {"Auml", "Ä"},     {"Ccedil", "Ç"},   {"Egrave", "È"},   {"Eacute", "É"},
    {"Ecirc", "Ê"},    {"Euml", "Ë"},     {"Igrave", "Ì"},   {"Iacute", "Í"},   {"Icirc", "Î"},
    {"Iuml", "Ï"},     {"Ograve", "Ò"},   {"Oacute", "Ó"},   {"Ocirc", "Ô"},    {"Otilde", "Õ"},
    {"Ouml", "Ö"},     {"Ugrave", "Ù"},   {"Uacute", "Ú"},   {"Ucirc", "Û"},    {"Uuml", "Ü"},
    {"agrave", "à"},   {"aacute", "á"},   {"acirc", "â"},    {"atilde", "ã"},   {"auml", "ä"},
    {"ccedil", "ç"},   {"egrave", "è"},   {"eacute", "é"},   {"ecirc", "ê"},    {"euml", "ë"},
    {"igrave", "ì"},   {"iacute", "í"},   {"icirc", "î"},    {"iuml", "ï"},     {"ograve", "ò"},
    {"oacute", "ó"},   {"ocirc", "ô"},    {"otilde", "õ"},   {"ouml", "ö"},     {"ugrave", "ù"},
    {"uacute", "ú"},   {"ucirc", "û"},    {"uuml", "ü"},
};

// The character of a numeric reference body ("#233" or "#xE9"), or false when it does not convert.
bool DecodeNumeric(std::string_view body, std::string& out) {
  if (body.size() < 2 || body[0] != '#') return false;
  int base = 10;
  std::string_view digits = body.substr(1);
  if (digits[0] == 'x' || digits[0] == 'X') {
    base = 16;
    digits.remove_prefix(1);
  }
  if (digits.empty()) return false;
  uint32_t code = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, base);
  if (ec != std::errc() || end != digits.data() + digits.size() || code == 0) return false;
  if (code < 256) {
    // Codes below 256 name the 8-bit code page's characters, as the ERP's issuers mean them.
    const char byte = static_cast<char>(code);
    out = Win1252ToUtf8(std::string_view(&byte, 1));
    return true;
  }
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  out = utf8::Encode(static_cast<char32_t>(code));
  return true;
}

}  // namespace

std::string DecodeXmlCharRefs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, amp - i));
    const size_t semi = text.find(';', amp + 1);
    const size_t next_amp = text.find('&', amp + 1);
    if (semi == std::string_view::npos || (next_amp != std::string_view::npos && next_amp < semi)) {
      // No reference starts here: the "&" is a plain character.
      out += '&';
      i = amp + 1;
      continue;
    }
    const std::string_view body = text.substr(amp + 1, semi - amp - 1);
    std::string decoded;
    bool known = DecodeNumeric(body, decoded);
    for (size_t k = 0; !known && k < std::size(kNamedRefs); ++k) {
      if (kNamedRefs[k].name == body) {
        decoded = kNamedRefs[k].text;
        known = true;
      }
    }
    out.append(known ? std::string_view(decoded) : text.substr(amp, semi - amp + 1));
    i = semi + 1;
  }
  return out;
}

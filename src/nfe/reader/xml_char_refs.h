// Decoding of XML character references left in a value after parsing. Some issuers escape names
// twice ("&amp;amp;"), so the parsed text of a recipient's or carrier's name still holds references
// that a person must not see.
#pragma once

#include <string>
#include <string_view>

//! `text` with every known reference ("&#233;", "&#xE9;", "&amp;", "&eacute;" ...) replaced by its
//! character; unknown or malformed references and a lone "&" stay as written.
std::string DecodeXmlCharRefs(std::string_view text);

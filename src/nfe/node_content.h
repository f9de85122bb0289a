// Typed reading of an element's content: every value the NF-e reader takes from the XML passes
// through ReadTypedNodeContent, so the rules here decide how each text, number, date and flag of the
// document model is obtained. An absent node is allowed and reads as the kind's empty value.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/callback.h"
#include "foundation/currency.h"
#include "foundation/variant.h"
#include "nfe/xml_document.h"

enum TNodeContentType : uint8_t {
  nctText = 0,
  nctInteger = 1,
  nctInt64 = 2,
  nctDate = 3,
  nctDateTime = 4,
  nctCodeText = 5,
  nctDec1 = 6,
  nctDec2 = 7,
  nctDec3 = 8,
  nctDec4 = 9,
  nctDec5 = 10,
  nctDec6 = 11,
  nctDec7 = 12,
  nctDec8 = 13,
  nctDec10 = 14,
  nctTime = 15,
  nctDateAlt = 16,
  nctTimeCompact = 17,
  nctDateBR = 18,
  nctDateAlt2 = 19,
  nctBoolean = 20,
  nctTextAlt = 21,
  nctTextAlt2 = 22,
  nctDateUS = 23,
  nctBooleanAlt = 24,
  nctDateCompact = 25,
};

//! Replaces the built-in conversion when it sets `handled`: receives the node (may be null), the
//! kind, the trimmed text, the result to fill and the flag (false on entry).
using TNodeContentHook = TCallback<void(const TDfxXmlNode* node, TNodeContentType kind,
                                            const std::string& text, Variant& result, bool& handled)>;
//! Process-wide; empty at start and never set by the system itself.
extern TNodeContentHook NodeContentHook;

//! The trimmed content of `node` converted by `kind`: a text (String), Integer, Int64, Double,
//! Date or Boolean variant. Numbers never raise on bad text (0 instead); malformed dates and times
//! raise EConvertError; a kind outside the enumeration raises Exception.
Variant ReadTypedNodeContent(const TDfxXmlNode* node, TNodeContentType kind);

//! The content of `node` trimmed as the typed reading trims it (empty for a null node), without a
//! copy when the content is a single piece; otherwise built in `storage`, which the view then uses.
std::string_view TrimmedContent(const TDfxXmlNode* node, std::string& storage);

//! The content of the child "CNPJ", trimmed; when empty, that of the child "CPF".
std::string ReadCNPJCPF(const TDfxXmlNode* node);
//! The attribute's value trimmed; empty for a null attribute.
std::string ReadAttributeText(const TDfxXmlAttribute* attribute);
//! "True" when the text in lower case is "true", else "False".
std::string TrueFalseText(std::string_view text);

//! Tolerant number reading: "." and "," both read as the decimal separator and every separator
//! but the last is dropped ("1.234,56" is 1234.56); any text that is not a number gives `def`.
double TolerantStrToFloat(std::string_view text, double def);

//! A decimal kind read straight into money: the decimal text is rounded to four places half to
//! even on its written digits, so "1.00005" is 1.0000 and "1.00015" is 1.0002 (a detour through a
//! double would push such ties up or down at random). Same tolerance as the decimal kinds: bad text
//! or a value outside the money range gives 0. Other kinds convert their variant result.
Currency ReadCurrencyContent(const TDfxXmlNode* node, TNodeContentType kind);
//! The money value of a decimal text, with the tolerant separators and the rounding above.
Currency TolerantStrToCurrency(std::string_view text);
//! As TolerantStrToCurrency, but false (and `value` untouched) for a number beyond the money range
//! instead of 0, for callers that refuse such an amount.
bool TryTolerantStrToCurrency(std::string_view text, Currency& value);
//! Whether ReadCurrencyContent reads this node's text itself: a decimal kind, no content hook and
//! no implied decimals. Otherwise the value comes from ReadTypedNodeContent.
bool IsPlainDecimalContent(const TDfxXmlNode* node, TNodeContentType kind);

//! Cleans a value that is written into XML: optionally maps accented letters to their base letter
//! and blanks every character outside the printable ASCII range (backspace, line feed and carriage
//! return stay); optionally collapses double blanks; optionally normalises line breaks to line
//! feeds and then to `line_break` (when it is not itself a line feed); the result is trimmed.
std::string NormalizeWrittenText(bool collapse_blanks, std::string_view text, bool clean_unprintable,
                                 bool replace_line_breaks, std::string_view line_break);

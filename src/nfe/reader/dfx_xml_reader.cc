#include "nfe/reader/dfx_xml_reader.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "foundation/exceptions.h"
#include "foundation/text.h"

Variant TDfxXmlReader::ReadContent(const TDfxXmlNode* node, TNodeContentType kind) {
  return ReadTypedNodeContent(node, kind);
}

std::string TDfxXmlReader::ReadCNPJorCPF(const TDfxXmlNode* node) {
  std::string value = Trim(Text(node, "CNPJ"));
  if (value.empty()) value = Text(node, "CPF");
  return value;
}

const TDfxXmlNode* TDfxXmlReader::Child(const TDfxXmlNode* parent, std::string_view name) {
  return parent ? parent->Children().Find(name) : nullptr;
}

const TDfxXmlNode* TDfxXmlReader::ChildByLocalName(const TDfxXmlNode* parent, std::string_view name) {
  return parent ? parent->Children().FindByLocalName(name) : nullptr;
}

// Most tags a group may hold are absent from a given document (an ICMS group alone lists some sixty).
// Without a content hook an absent node reads as its kind's empty value, so the helpers answer it
// directly instead of building and converting a variant for each.

std::string TDfxXmlReader::TextOf(const TDfxXmlNode* node, TNodeContentType kind) {
  if (!node && !NodeContentHook) return {};
  // A text kind without a hook is the trimmed content itself: no variant needed.
  if (!NodeContentHook && (kind == nctText || kind == nctCodeText || kind == nctTextAlt || kind == nctTextAlt2)) {
    std::string storage;
    return std::string(TrimmedContent(node, storage));
  }
  return ReadContent(node, kind).AsString();
}

// Without a hook an integer is read from the digits in place, by the rule of its kind: only the
// digits count, and a number beyond int's range reads as 0.
int TDfxXmlReader::IntOf(const TDfxXmlNode* node) {
  if (NodeContentHook) return static_cast<int>(ReadContent(node, nctInteger).AsInt64());
  if (!node) return 0;
  std::string storage;
  uint64_t value = 0;
  for (const char c : node->ContentView(storage)) {
    if (c < '0' || c > '9') continue;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > static_cast<uint64_t>(INT32_MAX)) return 0;
  }
  return static_cast<int>(value);
}

Currency TDfxXmlReader::MoneyOf(const TDfxXmlNode* node, TNodeContentType kind) {
  if (!node && !NodeContentHook) return Currency();
  // Money holds about 922 trillion; a larger amount is no amount this system could have issued.
  constexpr double kLimit = 9.2233720368547e14;
  constexpr int64_t kLimitRaw = 9223372036854700000;
  Currency money;
  if (IsPlainDecimalContent(node, kind)) {
    // The written digits are rounded exactly: through a double, "1.00005" would come out 1.0001.
    std::string storage;
    if (TryTolerantStrToCurrency(node->ContentView(storage), money) && money.Raw() < kLimitRaw && money.Raw() > -kLimitRaw)
      return money;
  } else {
    const double value = ReadContent(node, kind).AsDouble();
    if (std::isfinite(value) && std::fabs(value) < kLimit) return Currency::FromDouble(value);
  }
  throw EConvertError("'" + ReadContent(node, nctText).AsString() + "' não é um valor monetário válido");
}

double TDfxXmlReader::FloatOf(const TDfxXmlNode* node, TNodeContentType kind) {
  if (!node && !NodeContentHook) return 0;
  // A plain decimal is the tolerant number of its trimmed text, read in place.
  if (IsPlainDecimalContent(node, kind)) {
    std::string storage;
    return TolerantStrToFloat(TrimmedContent(node, storage), 0);
  }
  return ReadContent(node, kind).AsDouble();
}

TDateTime TDfxXmlReader::DateTimeOf(const TDfxXmlNode* node, TNodeContentType kind) {
  if (!node && !NodeContentHook) return 0;
  return ReadContent(node, kind).AsDateTime();
}

/*
 * Fills the tax-reform model groups from their XML elements. Most groups go entirely through
 * ReadFields. ReadIBSCBS also sets each competApur from CompetenciaToDate. The repeated references
 * become one model entry per matching child element. A malformed competence raises EConvertError
 * out of the reader.
 */
#include "nfe/reader/dfe_rtc_xml_reader.h"

#include <vector>

#include "foundation/exceptions.h"
#include "foundation/text.h"
#include "nfe/dfe_conversao.h"

// Item groups ---------------------------------------------------------------------------------------

void TDFeRTCXmlReader::ReadIBSCBS(const TDfxXmlNode* node, TIBSCBS& value) {
  if (!node) return;
  ReadFields(node, value);
  if (const TDfxXmlNode* g = Child(node, "gAjusteCompet"))
    value.gAjusteCompet.competApur = CompetenciaToDate(Text(g, "competApur"));
  if (const TDfxXmlNode* g = Child(node, "gCredPresIBSZFM"))
    value.gCredPresIBSZFM.competApur = CompetenciaToDate(Text(g, "competApur"));
}

void TDFeRTCXmlReader::ReadIS(const TDfxXmlNode* node, TgIS& value) { ReadFields(node, value); }

void TDFeRTCXmlReader::ReadDFeReferenciado(const TDfxXmlNode* node, TDFeReferenciado& value) {
  ReadFields(node, value);
}

// Total groups --------------------------------------------------------------------------------------

void TDFeRTCXmlReader::ReadISTot(const TDfxXmlNode* node, TISTot& value) { ReadFields(node, value); }

void TDFeRTCXmlReader::ReadIBSCBSTot(const TDfxXmlNode* node, TIBSCBSTot& value) { ReadFields(node, value); }

// Identification groups -----------------------------------------------------------------------------

void TDFeRTCXmlReader::ReadgCompraGov(const TDfxXmlNode* node, TgCompraGov& value) {
  if (!node) return;
  ReadFields(node, value);
  // Emptied first, so a value that is read again does not keep references from an earlier read.
  value.refDFeAnt.Clear();
  for (const TDfxXmlNode* ref : node->Children().FindAll("refDFeAnt"))
    value.refDFeAnt.New().refDFeAnt = ReadContent(ref, nctText).AsString();
}

void TDFeRTCXmlReader::ReadgPagAntecipado(const TDfxXmlNode* node, TgPagAntecipado& value) {
  if (!node) return;
  // Unlike refDFeAnt, the refNFe list is not cleared, so entries are appended to whatever value
  // already holds.
  for (const TDfxXmlNode* ref : node->Children().FindAll("refNFe"))
    value.refNFe.New().refNFe = ReadContent(ref, nctText).AsString();
}

// Competence dates ----------------------------------------------------------------------------------

TDateTime TDFeRTCXmlReader::CompetenciaToDate(std::string_view text) {
  // The layout writes a year and a month; the first day of that month stands for it. Any of ". - /"
  // separates the parts, as the date conversion of the ERP's platform accepts.
  const std::string full = std::string(text) + "-01";
  // The list starts with one empty part, so characters before the first separator have somewhere
  // to go. A year and month with one separator become exactly three parts. A text that already has
  // a day gives four parts and is refused.
  std::vector<std::string> parts(1);
  for (char c : full) {
    if (c == '-' || c == '.' || c == '/') parts.emplace_back();
    else parts.back() += c;
  }
  // Gives -1 for an empty, overlong or non-digit part, which the date encoding then refuses. The
  // digit limit also keeps stoi within int range.
  const auto number = [](const std::string& s, size_t max_digits) {
    if (s.empty() || s.size() > max_digits) return -1;
    for (char c : s)
      if (!IsDigit(c)) return -1;
    return std::stoi(s);
  };
  TDateTime date = 0;
  if (parts.size() != 3 ||
      !TryEncodeDate(number(parts[0], 4), number(parts[1], 2), number(parts[2], 2), date))
    throw EConvertError("'" + full + "' não é uma data válida");
  return date;
}

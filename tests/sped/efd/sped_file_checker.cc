/*
 * Reads a written file for the tests and turns what the product checker finds into texts.
 * ReadSpedFile keeps the raw bytes, splits them into UTF-8 lines, and runs the checker on the same
 * bytes; each error finding goes to problems and each other finding to warnings. Fields and
 * LinesOf split and pick lines by their '|' delimiters, and ProblemsBesides leaves out error
 * findings that match a known fault.
 */
#include "sped/efd/sped_file_checker.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "foundation/text.h"

// Skips the leading '|' and takes each text up to the next '|'; anything after the last '|' is
// dropped, so "|0990|4|" gives {"0990", "4"}, and a line under two characters gives none.
std::vector<std::string> SpedFile::Fields(const std::string& line) {
  std::vector<std::string> out;
  if (line.size() < 2) return out;
  size_t start = 1;
  while (start < line.size()) {
    const size_t bar = line.find('|', start);
    if (bar == std::string::npos) break;
    out.push_back(line.substr(start, bar - start));
    start = bar + 1;
  }
  return out;
}

std::vector<std::string> SpedFile::LinesOf(const std::string& reg) const {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    // Only a four-character code can match: characters 1 to 4 must equal reg and character 5 must
    // be '|', so "|C1001|" is not a C100 line.
    if (line.size() > 5 && line.compare(1, 4, reg) == 0 && line[5] == '|') out.push_back(line);
  }
  return out;
}

std::map<std::string, int> SpedFile::CountByRecord() const {
  std::map<std::string, int> out;
  for (const std::string& line : lines) {
    // Counts any line of six or more characters by its characters 1 to 4, without checking the
    // delimiters.
    if (line.size() >= 6) ++out[line.substr(1, 4)];
  }
  return out;
}

std::vector<std::string> SpedFile::ProblemsBesides(const std::vector<KnownFault>& known) const {
  std::vector<std::string> out;
  for (const sped_check::TAchado& finding : report.achados) {
    if (finding.severidade != sped_check::TSeveridade::kErro) continue;
    // An empty value or field acts as a wildcard: {kRegra0000Ie, ""} matches every IE finding,
    // whatever its value. Only kErro findings get here.
    const bool is_known = std::any_of(known.begin(), known.end(), [&](const KnownFault& k) {
      return finding.regra == k.rule && (*k.value == '\0' || finding.valor == k.value) &&
             (*k.field == '\0' || finding.campo == k.field);
    });
    if (!is_known) out.push_back(sped_check::Descrever(finding));
  }
  // A file that could not be read has no findings of the checker but a problem of its own.
  if (report.achados.empty() && !problems.empty()) return problems;
  return out;
}

SpedFile ReadSpedFile(const std::string& path, SpedChecks checks) {
  SpedFile f;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    f.problems.push_back("arquivo não encontrado: " + path);
    return f;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  f.bytes = ss.str();
  size_t start = 0;
  while (start < f.bytes.size()) {
    size_t lf = f.bytes.find('\n', start);
    if (lf == std::string::npos) lf = f.bytes.size();
    // Drops a CR before the LF, so CR LF and bare LF both end a line; a last line without LF is
    // still taken, and a final LF adds no empty line.
    const size_t end = (lf > start && f.bytes[lf - 1] == '\r') ? lf - 1 : lf;
    f.lines.push_back(Win1252ToUtf8(std::string_view(f.bytes).substr(start, end - start)));
    start = lf + 1;
  }
  // The checker gets the Windows-1252 bytes, not the converted lines.
  f.report = sped_check::ChecarBytesSped(
      f.bytes, checks == SpedChecks::kLeiaute ? sped_check::TEscopo::kLeiaute : sped_check::TEscopo::kArquivoCompleto);
  for (const sped_check::TAchado& finding : f.report.achados) {
    (finding.severidade == sped_check::TSeveridade::kErro ? f.problems : f.warnings)
        .push_back(sped_check::Descrever(finding));
  }
  return f;
}

#include "sped/check/sped_file_check.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "foundation/text.h"
#include "sped/check/sped_check_records.h"

namespace sped_check {

namespace {

using detail::Record;

// The file's lines as records; a line ended by LF alone, a CR inside a line or a last line
// without CR LF is a finding of its own, and the line is still checked.
std::vector<Record> ReadRecords(std::string_view bytes, detail::Sink& sink) {
  std::vector<Record> records;
  records.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t lf = bytes.find('\n', start);
    const bool last = lf == std::string_view::npos;
    const size_t stop = last ? bytes.size() : lf;
    const bool has_cr = stop > start && bytes[stop - 1] == '\r';
    const std::string_view raw = bytes.substr(start, stop - start - (has_cr ? 1 : 0));
    Record r;
    r.line = static_cast<long long>(records.size()) + 1;
    r.text = Win1252ToUtf8(raw);
    r.f = detail::SplitFields(r.text);
    if (!r.f.empty() && r.f.front().size() == 4 && r.text.size() > 5 && r.text[5] == '|') r.code = r.f.front();
    const std::string where = "linha " + std::to_string(r.line);
    if (last) {
      sink.File(kRegraArquivo, "a última linha não termina em CR LF");
    } else if (!has_cr) {
      sink.File(kRegraArquivo, where + " termina em LF sem CR");
    }
    if (raw.find('\r') != std::string_view::npos) sink.File(kRegraArquivo, where + " contém CR no meio");
    records.push_back(std::move(r));
    start = last ? bytes.size() : lf + 1;
  }
  return records;
}

}  // namespace

std::size_t Report::Errors() const {
  return static_cast<std::size_t>(
      std::count_if(findings.begin(), findings.end(), [](const Finding& f) { return f.severity == Severity::kError; }));
}

std::size_t Report::Warnings() const { return findings.size() - Errors(); }

const std::vector<Rule>& Rules() {
  static const std::vector<Rule> rules(std::begin(kRegras), std::end(kRegras));
  return rules;
}

Report CheckSpedBytes(std::string_view bytes) { return CheckSpedBytes(bytes, Scope::kArquivoCompleto); }

Report CheckSpedBytes(std::string_view bytes, Scope scope) {
  Report report;
  detail::Sink sink(report.findings);
  const std::vector<Record> records = ReadRecords(bytes, sink);
  if (records.empty()) {
    sink.File(kRegraArquivo, "o arquivo não tem linhas");
    return report;
  }
  detail::Header header;
  detail::CheckLayout(records, header, sink);
  detail::CheckTables(records, header, sink, scope == Scope::kArquivoCompleto);
  if (scope == Scope::kArquivoCompleto) {
    detail::CheckContents(records, header, sink);
    detail::CheckCodes(records, header, sink);
    detail::CheckCrossRecords(records, header, sink);
  }
  // In the order of the lines, so that a reader goes through the file once.
  std::stable_sort(report.findings.begin(), report.findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return report;
}

Report CheckSpedFile(const std::filesystem::path& file) {
  std::error_code ec;
  std::ifstream in;
  if (std::filesystem::is_regular_file(file, ec)) in.open(file, std::ios::binary);
  std::ostringstream ss;
  if (in.is_open()) ss << in.rdbuf();
  if (!in.is_open() || in.bad()) {
    Report report;
    report.findings.push_back({Severity::kError, kRegraArquivo, "", 0, "", file.string(),
                               "arquivo não encontrado ou ilegível: " + file.string()});
    return report;
  }
  return CheckSpedBytes(ss.str());
}

std::string Describe(const Finding& finding) {
  if (finding.line <= 0) return finding.message;
  std::string out = "linha " + std::to_string(finding.line) + ": ";
  if (!finding.record.empty()) out += finding.record + " ";
  return out + finding.message;
}

}  // namespace sped_check

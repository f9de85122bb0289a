#include "sped/check/sped_file_check.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace sped_check {

std::size_t Report::Errors() const {
  return static_cast<std::size_t>(std::count_if(findings.begin(), findings.end(),
                                                [](const Finding& f) { return f.severity == Severity::kError; }));
}

std::size_t Report::Warnings() const { return findings.size() - Errors(); }

const std::vector<Rule>& Rules() {
  static const std::vector<Rule> rules;
  return rules;
}

Report CheckSpedBytes(std::string_view bytes) { return CheckSpedBytes(bytes, Scope::kArquivoCompleto); }

Report CheckSpedBytes(std::string_view bytes, Scope) {
  Report report;
  if (bytes.empty()) {
    report.findings.push_back({Severity::kError, kRegraArquivo, "", 0, "", "", "o arquivo não tem linhas"});
  }
  return report;
}

Report CheckSpedFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Report report;
    report.findings.push_back(
        {Severity::kError, kRegraArquivo, "", 0, "", file.string(), "arquivo não encontrado: " + file.string()});
    return report;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return CheckSpedBytes(ss.str());
}

std::string Describe(const Finding& finding) {
  if (finding.line <= 0) return finding.message;
  std::string out = "linha " + std::to_string(finding.line) + ": ";
  if (!finding.record.empty()) out += finding.record + " ";
  return out + finding.message;
}

}  // namespace sped_check

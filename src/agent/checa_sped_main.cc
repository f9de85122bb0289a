// tessaran-checa-sped: checks SPED Fiscal files as the agent does before it delivers one, and prints
// each finding and the counts per file. Exit code 0 when no file has an error, 1 when one has, 2 on
// wrong use. The demo runs it on the files the agent wrote.
#include <cstdio>
#include <string>

#include "sped/check/sped_file_check.h"

namespace {

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("uso: tessaran-checa-sped <arquivo SPED> [<arquivo SPED> ...]\n", stderr);
    return 2;
  }
  bool any_error = false;
  for (int i = 1; i < argc; ++i) {
    const sped_check::Report report = sped_check::CheckSpedFile(argv[i]);
    for (const sped_check::Finding& finding : report.findings)
      Print(std::string(finding.severity == sped_check::Severity::kError ? "ERRO " : "AVISO ") +
            sped_check::Describe(finding));
    Print(std::string(argv[i]) + ": " + std::to_string(report.Errors()) + " erro(s), " +
          std::to_string(report.Warnings()) + " aviso(s)");
    any_error = any_error || report.Errors() > 0;
  }
  std::fflush(stdout);
  return any_error ? 1 : 0;
}

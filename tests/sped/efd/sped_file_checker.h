// The tests' view of a written EFD ICMS/IPI file: its bytes, its lines as UTF-8 and what the
// product's file checker (sped/check/sped_file_check.h) finds in it, one text per finding. The
// writer tests, which fill only the records they are about, check the layout of lines and blocks;
// a whole file, as the SPED generation writes it, is checked against every rule.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "sped/check/sped_file_check.h"

struct SpedFile {
  //! Raw bytes as on disk (Windows-1252).
  std::string bytes;
  //! Lines without CR LF, converted to UTF-8.
  std::vector<std::string> lines;
  //! Every error found ("linha 57: E111 ..."); empty for a file the validator accepts.
  std::vector<std::string> problems;
  //! Every warning found, in the same form: the validator accepts the file with a notice.
  std::vector<std::string> warnings;
  //! The checker's findings themselves, errors and warnings.
  sped_check::Report report;

  //! Fields of a line between its delimiters: "|0990|4|" gives {"0990", "4"}.
  static std::vector<std::string> Fields(const std::string& line);
  //! The lines whose record code is reg, in file order.
  std::vector<std::string> LinesOf(const std::string& reg) const;
  //! Number of lines per record code.
  std::map<std::string, int> CountByRecord() const;
};

//! What ReadSpedFile checks: the layout of each line and block, or every rule of a whole file.
enum class SpedChecks { kLeiaute, kArquivoCompleto };

//! Reads and checks the file at path; a missing file is a problem, never an exception.
SpedFile ReadSpedFile(const std::string& path, SpedChecks checks = SpedChecks::kLeiaute);

// Reads a written EFD ICMS/IPI file and checks the invariants a tax validator checks first: every
// line |REG|...| ended by CR LF, the blocks of the period's layout in order, each opened by xx001
// (IND_MOV 0 or 1, and 1 only for a block with nothing inside) and closed by its xx990 with the
// block's line count, one 9900 row per record type with its real count, 9990 and 9999; and, for
// the records of blocks 0, B, C, D, E, G, H, K, 1 and 9, the number of fields and their forms
// (digits, ddmmyyyy dates, decimal comma with no more decimals than the layout allows) by layout
// version and period. The writer tests, which fill only the records they are about, check that
// much; a whole file, as the SPED generation writes it, is also checked against the rules that tie
// its records together (sped_file_cross_records.h).
#pragma once

#include <map>
#include <string>
#include <vector>

struct SpedFile {
  //! Raw bytes as on disk (Windows-1252).
  std::string bytes;
  //! Lines without CR LF, converted to UTF-8.
  std::vector<std::string> lines;
  //! Every violation found, one message each; empty for a sound file.
  std::vector<std::string> problems;

  //! Fields of a line between its delimiters: "|0990|4|" gives {"0990", "4"}.
  static std::vector<std::string> Fields(const std::string& line);
  //! The lines whose record code is reg, in file order.
  std::vector<std::string> LinesOf(const std::string& reg) const;
  //! Number of lines per record code.
  std::map<std::string, int> CountByRecord() const;
};

//! What ReadSpedFile checks: the layout of each line and block, or that and the rules across records.
enum class SpedChecks { kLeiaute, kArquivoCompleto };

//! Reads and checks the file at path; a missing file is a problem, never an exception.
SpedFile ReadSpedFile(const std::string& path, SpedChecks checks = SpedChecks::kLeiaute);

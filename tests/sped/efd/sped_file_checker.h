// The tests' view of a written EFD ICMS/IPI file: its bytes, its lines as UTF-8 and what the
// product's file checker (sped/check/sped_checagem.h) finds in it, one text per finding. The
// writer tests, which fill only the records they are about, check the layout of lines and blocks;
// a whole file, as the SPED generation writes it, is checked against every rule.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "sped/check/sped_checagem.h"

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
  sped_check::TRelatorio report;

  //! Fields of a line between its delimiters: "|0990|4|" gives {"0990", "4"}.
  static std::vector<std::string> Fields(const std::string& line);
  //! The lines whose record code is reg, in file order.
  std::vector<std::string> LinesOf(const std::string& reg) const;
  //! Number of lines per record code.
  std::map<std::string, int> CountByRecord() const;

  //! A fault the checker finds in data a test fixture holds: the rule and the offending value
  //! (empty for any value of that rule).
  struct KnownFault {
    const char* rule;
    const char* value;
    const char* field = "";  // any field when empty
  };
  //! The errors, less those of the known faults.
  std::vector<std::string> ProblemsBesides(const std::vector<KnownFault>& known) const;
};

//! ERP data of the generation's and the agent's fixtures that the validator refuses and the
//! generation writes as it finds it: the adjustment code of parameter 480's built-in value (of
//! Mato Grosso, for companies of São Paulo), made-up access keys, registrations with wrong check
//! digits and a company without name, CNPJ and IE. The file checker reports them as errors (the agent
//! stops such a file); the tests of what the generation writes set them apart until the fixtures
//! hold valid data.
inline const std::vector<SpedFile::KnownFault> kFaltasDosDadosDeTeste = {
    {sped_check::kRegraE111Uf, "MT020001"},
    {sped_check::kRegraChaveDv, ""},
    {sped_check::kRegra0000Ie, "123456"},
    {sped_check::kRegra0000Ie, ""},
    {sped_check::kRegra0000Cnpj, ""},
    {sped_check::kRegra0000Cnpj, "44555666000172"},
    {sped_check::kRegra0150Cnpj, "22333444000150"},
    {sped_check::kRegraObrigatorio, "", "NOME"},
};

//! What ReadSpedFile checks: the layout of each line and block, or every rule of a whole file.
enum class SpedChecks { kLeiaute, kArquivoCompleto };

//! Reads and checks the file at path; a missing file is a problem, never an exception.
SpedFile ReadSpedFile(const std::string& path, SpedChecks checks = SpedChecks::kLeiaute);

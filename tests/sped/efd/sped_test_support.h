// Small helpers of the writer tests: a temporary folder removed at the end, whole-file reading, and
// a component set up for one period in that folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/date_time.h"
#include "sped/efd/sped_file_checker.h"
#include "sped/efd/escritor_efd.h"

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "spedwriter-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The lines of a sound file of January 2024, layout 018, with every block empty, written by hand:
// what the writer must make of an empty month, and a file the checker must accept.
inline std::vector<std::string> ArquivoVazioJaneiro2024(const std::string& nome) {
  return {"|0000|018|0|01012024|31012024|" + nome + "|11222333000181||SP|110042490114|3550308|||A|1|",
          "|0001|1|", "|0990|3|",
          "|B001|1|", "|B990|2|", "|C001|1|", "|C990|2|", "|D001|1|", "|D990|2|", "|E001|1|", "|E990|2|",
          "|G001|1|", "|G990|2|", "|H001|1|", "|H990|2|", "|K001|1|", "|K990|2|", "|1001|1|", "|1990|2|",
          "|9001|0|",
          "|9900|0000|1|", "|9900|0001|1|", "|9900|0990|1|", "|9900|B001|1|", "|9900|B990|1|",
          "|9900|C001|1|", "|9900|C990|1|", "|9900|D001|1|", "|9900|D990|1|", "|9900|E001|1|",
          "|9900|E990|1|", "|9900|G001|1|", "|9900|G990|1|", "|9900|H001|1|", "|9900|H990|1|",
          "|9900|K001|1|", "|9900|K990|1|", "|9900|1001|1|", "|9900|1990|1|", "|9900|9001|1|",
          "|9900|9900|23|", "|9900|9990|1|", "|9900|9999|1|",
          "|9990|26|", "|9999|45|"};
}

//! A component for the month of (year, month), writing "sped.txt" into dir, messages into errors.
inline void SetUpPeriod(TDfxSPEDFiscal& sped, const TempDir& dir, int year, int month,
                        std::vector<std::string>* errors = nullptr) {
  sped.SetPath(dir.path());
  sped.SetArquivo("sped.txt");
  sped.SetDT_INI(EncodeDate(year, month, 1));
  sped.SetDT_FIN(EncodeDate(year, month, DaysInMonth(year, month)));
  if (errors != nullptr) {
    sped.SetOnError([errors](const std::string& msg) { errors->push_back(msg); });
  }
}

//! Record 0000 of a company of the given state at the given layout index, enough for a sound file.
inline void FillCompany(TRegistro0000& r, uint8_t layout, const std::string& uf = "SP") {
  r.COD_VER = layout;
  r.NOME = "EMPRESA";
  r.CNPJ = "11222333000181";
  r.UF = uf;
  r.IE = "110042490114";
  r.COD_MUN = 3550308;
  r.IND_PERFIL = 0;
  r.IND_ATIV = 1;
}

//! One month's file of a company in São Paulo with the profile (0 A, 1 B, 2 C), written into a folder of its own; Grava writes it and reads
//! it back through the file checker. Messages of the writer are kept in errors.
struct ArquivoSped {
  ArquivoSped(int year, int month, uint8_t layout, uint8_t perfil = 1) {
    SetUpPeriod(sped, dir, year, month, &errors);
    FillCompany(*sped.Bloco_0().Reg0000(), layout);
    sped.Bloco_0().Reg0000()->IND_PERFIL = perfil;
  }
  SpedFile Grava() {
    sped.SalvarArquivoSped();
    return ReadSpedFile(dir.File("sped.txt"));
  }
  TempDir dir;
  TDfxSPEDFiscal sped;
  std::vector<std::string> errors;
};

//! The lines of one block (by its letter), in file order.
inline std::vector<std::string> LinhasDoBloco(const SpedFile& f, char block) {
  std::vector<std::string> out;
  for (const std::string& l : f.lines) {
    if (l.size() > 1 && l[1] == block) out.push_back(l);
  }
  return out;
}

//! The count of a record's 9900 row; 0 when the file has no row for it.
inline int Row9900(const SpedFile& f, const std::string& reg) {
  for (const std::string& l : f.LinesOf("9900")) {
    const std::vector<std::string> fields = SpedFile::Fields(l);
    if (fields.size() == 3 && fields[1] == reg) return std::stoi(fields[2]);
  }
  return 0;
}

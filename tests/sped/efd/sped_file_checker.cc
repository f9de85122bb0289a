#include "sped/efd/sped_file_checker.h"

#include <fstream>
#include <sstream>

#include "foundation/text.h"

namespace {

const std::string kBlockOrder = "0BCDEGHK19";

int BlockRank(char block) {
  const size_t pos = kBlockOrder.find(block);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

bool IsNonNegativeInteger(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

class Checker {
 public:
  explicit Checker(SpedFile& file) : f_(file) {}

  void Run() {
    SplitLines();
    if (f_.lines.empty()) {
      Problem("o arquivo não tem linhas");
      return;
    }
    CheckLineShapes();
    CheckBlocks();
    Check9900();
    Check9999();
  }

 private:
  void Problem(const std::string& text) { f_.problems.push_back(text); }

  void SplitLines() {
    const std::string& b = f_.bytes;
    size_t start = 0;
    while (start < b.size()) {
      const size_t lf = b.find('\n', start);
      if (lf == std::string::npos) {
        Problem("a última linha não termina em CR LF");
        f_.lines.push_back(Win1252ToUtf8(b.substr(start)));
        return;
      }
      if (lf == start || b[lf - 1] != '\r') {
        Problem("linha " + std::to_string(f_.lines.size() + 1) + " termina em LF sem CR");
      }
      const size_t end = (lf > start && b[lf - 1] == '\r') ? lf - 1 : lf;
      const std::string raw = b.substr(start, end - start);
      if (raw.find('\r') != std::string::npos) {
        Problem("linha " + std::to_string(f_.lines.size() + 1) + " contém CR no meio");
      }
      f_.lines.push_back(Win1252ToUtf8(raw));
      start = lf + 1;
    }
  }

  void CheckLineShapes() {
    for (size_t i = 0; i < f_.lines.size(); ++i) {
      const std::string& line = f_.lines[i];
      const std::string where = "linha " + std::to_string(i + 1) + " (" + line + ")";
      if (line.size() < 7 || line.front() != '|' || line.back() != '|' || line[5] != '|') {
        Problem(where + ": não tem a forma |REG|...|");
        continue;
      }
      if (BlockRank(line[1]) < 0) Problem(where + ": bloco desconhecido");
    }
  }

  static std::string Reg(const std::string& line) { return line.size() >= 5 ? line.substr(1, 4) : ""; }

  static int IntField(const std::string& line, size_t index) {
    const std::vector<std::string> fields = SpedFile::Fields(line);
    if (index >= fields.size() || !IsNonNegativeInteger(fields[index])) return -1;
    return std::stoi(fields[index]);
  }

  void CheckBlocks() {
    if (Reg(f_.lines.front()) != "0000") Problem("a primeira linha não é 0000");
    int last_rank = -1;
    size_t i = 0;
    const size_t n = f_.lines.size();
    while (i < n) {
      const char block = f_.lines[i][1];
      const int rank = BlockRank(block);
      if (rank <= last_rank) Problem(std::string("bloco ") + block + " fora de ordem ou repetido");
      last_rank = rank;
      size_t end = i;
      while (end < n && f_.lines[end][1] == block) ++end;
      CheckOneBlock(block, i, end);
      i = end;
    }
  }

  void CheckOneBlock(char block, size_t begin, size_t end) {
    const std::string prefix(1, block);
    const std::string open = prefix + "001";
    const std::string close = prefix + "990";
    size_t first = begin;
    if (block == '0') ++first;  // 0000 precedes 0001
    if (first >= end || Reg(f_.lines[first]) != open) Problem("bloco " + prefix + " não abre com " + open);
    size_t last = end - 1;
    if (block == '9') {
      if (Reg(f_.lines[last]) != "9999") Problem("o arquivo não termina com 9999");
      if (last == begin) return;
      --last;
    }
    if (Reg(f_.lines[last]) != close) {
      Problem("bloco " + prefix + " não fecha com " + close);
      return;
    }
    const int declared = IntField(f_.lines[last], 1);
    const int real = static_cast<int>(end - begin);
    if (declared != real) {
      Problem(close + " declara " + std::to_string(declared) + " linhas e o bloco tem " + std::to_string(real));
    }
    for (size_t k = begin; k < end; ++k) {
      const std::string reg = Reg(f_.lines[k]);
      if ((reg == open || reg == close) && k != first && k != last) Problem(reg + " repetido");
    }
  }

  void Check9900() {
    const std::map<std::string, int> real = f_.CountByRecord();
    std::map<std::string, int> declared;
    for (const std::string& line : f_.LinesOf("9900")) {
      const std::vector<std::string> fields = SpedFile::Fields(line);
      if (fields.size() != 3 || !IsNonNegativeInteger(fields[2])) {
        Problem("9900 malformado: " + line);
        continue;
      }
      if (declared.count(fields[1])) Problem("9900 repetido para " + fields[1]);
      declared[fields[1]] = std::stoi(fields[2]);
    }
    for (const auto& [reg, count] : real) {
      auto it = declared.find(reg);
      if (it == declared.end()) {
        Problem("falta o 9900 de " + reg);
      } else if (it->second != count) {
        Problem("9900 de " + reg + " declara " + std::to_string(it->second) + " e o arquivo tem " +
                std::to_string(count));
      }
    }
    for (const auto& [reg, count] : declared) {
      if (!real.count(reg)) Problem("9900 de " + reg + " sem nenhuma linha " + reg);
    }
  }

  void Check9999() {
    const std::vector<std::string> rows = f_.LinesOf("9999");
    if (rows.size() != 1) {
      Problem("o arquivo deve ter exatamente um 9999");
      return;
    }
    const int declared = IntField(rows.front(), 1);
    if (declared != static_cast<int>(f_.lines.size())) {
      Problem("9999 declara " + std::to_string(declared) + " linhas e o arquivo tem " +
              std::to_string(f_.lines.size()));
    }
  }

  SpedFile& f_;
};

}  // namespace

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
    if (line.compare(1, 4, reg) == 0 && line.size() > 5 && line[5] == '|') out.push_back(line);
  }
  return out;
}

std::map<std::string, int> SpedFile::CountByRecord() const {
  std::map<std::string, int> out;
  for (const std::string& line : lines) {
    if (line.size() >= 6) ++out[line.substr(1, 4)];
  }
  return out;
}

SpedFile ReadSpedFile(const std::string& path) {
  SpedFile f;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    f.problems.push_back("arquivo não encontrado: " + path);
    return f;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  f.bytes = ss.str();
  Checker(f).Run();
  return f;
}

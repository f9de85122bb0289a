// A sound month of January 2024 written by hand for the checker's tests, and the helpers that spoil
// it in one place and close its blocks and block 9: the file the checker must accept, and from it
// the files it must refuse.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "foundation/text.h"
#include "sped/check/sped_checagem.h"

namespace sped_check_test {

using Lines = std::vector<std::string>;
using sped_check::TSeveridade;

inline const std::string kCompra =
    "|C100|0|1|F000001|55|00|1|123|35240111444777000161550010000001231000001238|02012024|03012024|100,00|1|"
    "0,00|0,00|100,00|9|0,00|0,00|0,00|100,00|18,00|0,00|0,00|0,00|||||";
inline const std::string kItem =
    "|C170|001|000001|ITEM|1,00000|UN|100,00|0,00|0|000|1102|1|100,00|18,00|18,00|0,00|0,00|0,00|0|||"
    "0,00|0,00|0,00|||||||||||||||";
inline const std::string kCancelada =
    "|C100|1|0||55|02|1|124|35240111222333000181550010000001241000001243|||||||||||||||||||||";
inline const std::string kFrete =
    "|D100|0|1|F000001|57|00|1||321|35240111444777000161570010000003211000003218|10012024|12012024|0||85,00|0,00|1|"
    "85,00|85,00|10,20|0,00|||3550308|3304557|";

// A month of January 2024 of a company of São Paulo, block by block without the closing lines: a
// purchase with its item, a cancelled sale, a freight bill and the apportionment with one
// adjustment of São Paulo. Every value is one the validator accepts.
inline Lines WholeMonth() {
  return {"|0000|018|0|01012024|31012024|EMPRESA|11222333000181||SP|110042490114|3550308|||A|1|",
          "|0001|0|",
          "|0005|EMPRESA|01001000|PRAÇA DA SÉ|1||SÉ|1133334444|||",
          "|0100|CONTADOR|11144477735|1SP123456|||||||||contador@example.com|3550308|",
          "|0150|F000001|FORNECEDOR|1058|11444777000161|||3304557||RUA A|1||CENTRO|",
          "|0190|UN|UNIDADE|",
          "|0200|000001|ITEM|||UN|00|22021000||22||0,00||",
          "|0400|1|COMPRA|",
          "|B001|1|",
          "|C001|0|",
          kCompra,
          kItem,
          "|C190|000|1102|18,00|100,00|100,00|18,00|0,00|0,00|0,00|0,00||",
          kCancelada,
          "|D001|0|",
          kFrete,
          "|D190|000|2352|12,00|85,00|85,00|10,20|0,00||",
          "|E001|0|",
          "|E100|01012024|31012024|",
          "|E110|0,00|0,00|0,00|0,00|28,20|0,00|5,00|0,00|0,00|0,00|0,00|0,00|33,20|0,00|",
          "|E111|SP020001|CREDITO PRESUMIDO|5,00|",
          "|G001|1|",
          "|H001|1|",
          "|K001|1|",
          "|1001|0|",
          "|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|"};
}

// The body's blocks closed by their xx990 and block 9 counting every record.
inline Lines ClosedLines(const Lines& body) {
  Lines out;
  std::map<std::string, int> counts;
  auto add = [&](const std::string& line) {
    out.push_back(line);
    ++counts[line.substr(1, 4)];
  };
  for (size_t i = 0; i < body.size(); ++i) {
    add(body[i]);
    const char block = body[i][1];
    if (i + 1 == body.size() || body[i + 1][1] != block) {
      const auto in_block = std::count_if(out.begin(), out.end(), [&](const std::string& l) { return l[1] == block; });
      add("|" + std::string(1, block) + "990|" + std::to_string(in_block + 1) + "|");
    }
  }
  const size_t before_9 = out.size();
  add("|9001|0|");
  std::map<std::string, int> rows = counts;
  for (const char* reg : {"9900", "9990", "9999"}) rows[reg] = 1;
  rows["9900"] = static_cast<int>(rows.size());
  for (const auto& [reg, n] : rows) add("|9900|" + reg + "|" + std::to_string(n) + "|");
  out.push_back("|9990|" + std::to_string(out.size() - before_9 + 2) + "|");
  out.push_back("|9999|" + std::to_string(out.size() + 1) + "|");
  return out;
}

// The same file as Windows-1252 with CR LF, as it would be on disk.
inline std::string Closed(const Lines& body) {
  std::string bytes;
  for (const std::string& l : ClosedLines(body)) bytes += Utf8ToWin1252(l) + "\r\n";
  return bytes;
}

inline std::string Describe(const sped_check::TRelatorio& report) {
  std::string out;
  for (const sped_check::TAchado& f : report.achados) out += "\n  [" + f.regra + "] " + sped_check::Descrever(f);
  return out;
}

inline void Replace(Lines& lines, const std::string& from, const std::string& to) {
  for (std::string& line : lines) {
    const size_t at = line.find(from);
    if (at != std::string::npos) {
      line.replace(at, from.size(), to);
      return;
    }
  }
  FAIL() << from << " not in the file";
}

//! An access key of 43 positions with its check digit: mod 11, weights 2 to 9 from the right.
inline std::string WithCheckDigit(const std::string& first43) {
  int sum = 0, weight = 2;
  for (size_t i = first43.size(); i-- > 0;) {
    sum += (first43[i] - '0') * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  const int rest = sum % 11;
  return first43 + std::to_string(rest < 2 ? 0 : 11 - rest);
}

//! Inserts `added` before the first line that starts with `before_prefix`.
inline void Insert(Lines& lines, const std::string& before_prefix, const Lines& added) {
  const auto at = std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.rfind(before_prefix, 0) == 0; });
  ASSERT_NE(at, lines.end()) << before_prefix;
  lines.insert(at, added.begin(), added.end());
}

}  // namespace sped_check_test

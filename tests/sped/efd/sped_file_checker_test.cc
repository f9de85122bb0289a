#include "sped/efd/sped_file_checker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "foundation/text.h"
#include "sped_test_support.h"

namespace {

// A sound file of January 2024 with every block empty, written by hand rather than by the writer
// so that the checker is judged on its own.
std::vector<std::string> SoundFile() {
  return {"|0000|018|0|01012024|31012024|EMPRESA|11222333000181||SP|110042490114|3550308|||A|1|",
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

SpedFile Check(const TempDir& dir, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& l : lines) bytes += Utf8ToWin1252(l) + "\r\n";
  const std::string path = dir.File("sped.txt");
  std::ofstream(path, std::ios::binary) << bytes;
  return ReadSpedFile(path);
}

void Replace(std::vector<std::string>& lines, const std::string& from, const std::string& to) {
  auto it = std::find(lines.begin(), lines.end(), from);
  ASSERT_NE(it, lines.end()) << from;
  *it = to;
}

void Remove(std::vector<std::string>& lines, const std::string& line) {
  auto it = std::find(lines.begin(), lines.end(), line);
  ASSERT_NE(it, lines.end()) << line;
  lines.erase(it);
}

void InsertAfter(std::vector<std::string>& lines, const std::string& after, const std::string& line) {
  auto it = std::find(lines.begin(), lines.end(), after);
  ASSERT_NE(it, lines.end()) << after;
  lines.insert(it + 1, line);
}

TEST(SpedFileChecker, ASoundFileHasNoProblem) {
  TempDir dir;
  const SpedFile f = Check(dir, SoundFile());
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  EXPECT_EQ(f.lines.size(), 45u);
}

TEST(SpedFileChecker, FindsWhatAValidatorRejects) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::function<void(Lines&)> spoil;
    std::string problem;  // a text one of the reported problems contains
  };
  const Case cases[] = {
      {[](Lines& l) { Replace(l, "|C990|2|", "|C990|3|"); }, "C990 declara 3 linhas e o bloco tem 2"},
      {[](Lines& l) { Replace(l, "|9900|0001|1|", "|9900|0001|2|"); }, "9900 de 0001 declara 2"},
      {[](Lines& l) { Remove(l, "|9900|9990|1|"); }, "falta o 9900 de 9990"},
      {[](Lines& l) { Replace(l, "|9900|9900|23|", "|9900|9900|22|"); }, "9900 de 9900 declara 22"},
      {[](Lines& l) { Replace(l, "|9990|26|", "|9990|25|"); }, "9990 declara 25 linhas e o bloco tem 26"},
      {[](Lines& l) { Replace(l, "|9999|45|", "|9999|44|"); }, "9999 declara 44 linhas e o arquivo tem 45"},
      {[](Lines& l) { Replace(l, "|9900|K990|1|", "|9900|K99|1|"); }, "9900 malformado"},
      {[](Lines& l) { Replace(l, "|0990|3|", "|0990|3||"); }, "0990 tem 3 campos e o leiaute pede 2"},
      {[](Lines& l) { InsertAfter(l, "|D990|2|", ""); }, "linha 10 (): não tem a forma |REG|...|"},
      {[](Lines& l) { Replace(l, "|H001|1|", "|H001|2|"); }, "H001 com IND_MOV inválido: 2"},
      {[](Lines& l) { Replace(l, "|9001|0|", "|9001|1|"); }, "9001 deve ter IND_MOV 0"},
      {[](Lines& l) { InsertAfter(l, "|H001|1|", "|H005|31122023|0,00|01|"); },
       "H001 declara IND_MOV 1 e o bloco tem H005"},
      {[](Lines& l) { InsertAfter(l, "|0990|3|", "|0000|018|0|01012024|31012024|X|||SP||3550308|||A|1|"); },
       "0000 aparece mais de uma vez"},
      {[](Lines& l) {
         Replace(l, "|0001|1|", "|0001|0|");
         InsertAfter(l, "|0001|0|", "|0200|1|ITEM||||00|||||18,00|");
       },
       "0200 tem 12 campos e o leiaute pede 13"},
      {[](Lines& l) {
         Replace(l, "|H001|1|", "|H001|0|");
         InsertAfter(l, "|H001|0|", "|H005|31122023|0,00|");
       },
       "H005 tem 3 campos e o leiaute pede 4"},
      {[](Lines& l) {
         Replace(l, "|H001|1|", "|H001|0|");
         InsertAfter(l, "|H001|0|", "|H010|1|UN|1,000|1,000000|1,00|0||||");
       },
       "H010 tem 10 campos e o leiaute pede 11"},
      {[](Lines& l) {
         Replace(l, "|H001|1|", "|H001|0|");
         InsertAfter(l, "|H001|0|", "|H010|1|UN|1,0005|1.000000|1,00|0||||0,00|");
       },
       "H010 campo 4 (1,0005) deveria ser um número com até 3 decimais"},
      {[](Lines& l) {
         Replace(l, "|H001|1|", "|H001|0|");
         InsertAfter(l, "|H001|0|", "|H010|1|UN|1,000|1.000000|1,00|0||||0,00|");
       },
       "H010 campo 5 (1.000000) deveria ser um número com até 6 decimais"},
      {[](Lines& l) {
         Replace(l, "|H001|1|", "|H001|0|");
         InsertAfter(l, "|H001|0|", "|H005|3112023|0,00|01|");
       },
       "H005 campo 2 (3112023) deveria ser uma data ddmmyyyy"},
      {[](Lines& l) {
         Replace(l, "|0001|1|", "|0001|0|");
         InsertAfter(l, "|0001|0|", "|0300|B1|X||||48|");
       },
       "0300 campo 3 (X) deveria ser só dígitos"},
      {[](Lines& l) {
         Remove(l, "|B001|1|");
         Remove(l, "|B990|2|");
       },
       "falta o bloco B"},
      {[](Lines& l) { l[0] = "|0000|012|0|01122018|31122018|EMPRESA|11222333000181||SP|110042490114|3550308|||A|1|"; },
       "bloco B não existe no leiaute do período"},
      {[](Lines& l) { l[0] = "|0000|018|0|01132024|31012024|EMPRESA|11222333000181||SP|110042490114|3550308|||A|1|"; },
       "0000 com datas inválidas"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Lines lines = SoundFile();
    c.spoil(lines);
    const SpedFile f = Check(dir, lines);
    const bool found = std::any_of(f.problems.begin(), f.problems.end(), [&](const std::string& p) {
      return p.find(c.problem) != std::string::npos;
    });
    EXPECT_TRUE(found) << c.problem << " not in " << testing::PrintToString(f.problems);
  }
}

}  // namespace

/*
 * Tests the file checker on hand-written lines, encoded as the writer's files are and read back
 * through ReadSpedFile. The empty sound file must give no problem. Copies of it changed in one
 * place by Replace, Remove or InsertAfter must report a problem that contains an expected text. A
 * whole month with a purchase, a cancelled sale, the apportionment and an inventory must pass
 * kArquivoCompleto. Each spoiled copy of that month must fail that scope yet pass the layout scope
 * alone.
 */
#include "sped/efd/sped_file_checker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

#include "foundation/text.h"
#include "sped/check/sped_check_test_files.h"
#include "sped_test_support.h"

namespace {

// A sound file of January 2024 with every block empty, written by hand rather than by the writer
// so that the checker is judged on its own.
std::vector<std::string> SoundFile() { return ArquivoVazioJaneiro2024("EMPRESA"); }

// Encodes every line as Windows-1252 and ends it with CR LF. The path is always dir's "sped.txt",
// so a second call in the same dir overwrites the first file.
SpedFile Check(const TempDir& dir, const std::vector<std::string>& lines, SpedChecks checks = SpedChecks::kLeiaute) {
  std::string bytes;
  for (const std::string& l : lines) bytes += Utf8ToWin1252(l) + "\r\n";
  const std::string path = dir.File("sped.txt");
  std::ofstream(path, std::ios::binary) << bytes;
  return ReadSpedFile(path, checks);
}

// The records of a whole month of January 2024, block by block without their closing lines: a
// purchase with its item and analytic record, a cancelled sale, the apportionment, an inventory.
std::vector<std::string> WholeMonth() {
  // Later tests pick lines by index: 10 is the purchase C100, 13 its C170, 14 its C190, 15 the
  // cancelled C100 and 19 the E110. A line added or removed above them shifts these indices.
  return {"|0000|018|0|01012024|31012024|EMPRESA|11222333000181||SP|110042490114|3550308|||A|1|",
          "|0001|0|",
          "|0005|EMPRESA|01001000|PRAÇA DA SÉ|1||SÉ||||",
          "|0100|CONTADOR|11144477735|1SP123456|||||||||contador@example.com|3550308|",
          "|0150|F000001|FORNECEDOR|1058|11222333000181||110042490114|3550308||RUA A|1||CENTRO|",
          "|0190|UN|UNIDADE|",
          "|0200|000001|ITEM|||UN|00|22021000||22||0,00||",
          "|0400|1|COMPRA|",
          "|B001|1|",
          "|C001|0|",
          "|C100|0|1|F000001|55|00|1|123|35240111222333000181550010000001231000001238|02012024|03012024|100,00|1|"
          "0,00|0,00|100,00|9|0,00|0,00|0,00|100,00|18,00|0,00|0,00|0,00|||||",
          "|C140|1|00||123|01|100,00|",
          "|C141|01|02022024|100,00|",
          "|C170|001|000001|ITEM|1,00000|UN|100,00|0,00|0|000|1102|1|100,00|18,00|18,00|0,00|0,00|0,00|0|||"
          "0,00|0,00|0,00|||||||||||||||",
          "|C190|000|1102|18,00|100,00|100,00|18,00|0,00|0,00|0,00|0,00||",
          "|C100|1|0||55|02|1|124|35240111222333000181550010000001241000001243|||||||||||||||||||||",
          "|D001|1|",
          "|E001|0|",
          "|E100|01012024|31012024|",
          "|E110|0,00|0,00|0,00|0,00|18,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|18,00|0,00|",
          "|E200|SP|01012024|31012024|",
          "|E210|0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
          "|G001|1|",
          "|H001|0|",
          "|H005|31122023|50,00|01|",
          "|H010|000001|UN|10,000|5,000000|50,00|0|||1.1|0,00|",
          "|K001|1|",
          "|1001|0|",
          "|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|"};
}

// The body's blocks closed by their xx990 and block 9 counting every record, as the checker's own
// tests close theirs.
std::vector<std::string> Closed(const std::vector<std::string>& body) { return sped_check_test::ClosedLines(body); }

// ASSERT_NE in a void helper returns only from the helper. A missing line fails the test, and that
// case then checks the file unchanged.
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

// Inserts after the first match only; inserting a line after itself makes a duplicate.
void InsertAfter(std::vector<std::string>& lines, const std::string& after, const std::string& line) {
  auto it = std::find(lines.begin(), lines.end(), after);
  ASSERT_NE(it, lines.end()) << after;
  lines.insert(it + 1, line);
}

TEST(SpedFileChecker, ASoundFileHasNoProblem) {
  TempDir dir;
  const SpedFile f = Check(dir, SoundFile());
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  // 45 is the total that the hand-written |9999|45| line declares.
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
      {[](Lines& l) { InsertAfter(l, "|D990|2|", ""); }, "linha 10: não tem a forma |REG|...|"},
      {[](Lines& l) { Replace(l, "|H001|1|", "|H001|2|"); }, "H001 com IND_MOV inválido: 2"},
      {[](Lines& l) { Replace(l, "|9001|0|", "|9001|1|"); }, "9001 deve ter IND_MOV 0"},
      {[](Lines& l) { InsertAfter(l, "|H001|1|", "|H005|31122023|0,00|01|"); },
       "H001 declara IND_MOV 1 e o bloco tem H005"},
      {[](Lines& l) { InsertAfter(l, "|0990|3|", "|0000|018|0|01012024|31012024|X|||SP||3550308|||A|1|"); },
       "0000 aparece mais de uma vez"},
      {[](Lines& l) {
         // 0001 goes to 0 so that block 0 may hold the short 0200; 12 fields against 13 is then
         // its fault.
         Replace(l, "|0001|1|", "|0001|0|");
         InsertAfter(l, "|0001|0|", "|0200|1|ITEM||||00|||||18,00|");
       },
       "0200 tem 12 campos e o leiaute pede 13"},
      {[](Lines& l) {
         // H001 goes to 0 so that an H005 or H010 is allowed in the block; only the inserted line
         // is malformed.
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
         // The line breaks both QTD and VL_UNIT; any_of needs only QTD's text to appear.
         InsertAfter(l, "|H001|0|", "|H010|1|UN|1,0005|1.000000|1,00|0||||0,00|");
       },
       "H010 QTD (1,0005) deveria ser um número com até 3 decimais"},
      {[](Lines& l) {
         Replace(l, "|H001|1|", "|H001|0|");
         InsertAfter(l, "|H001|0|", "|H010|1|UN|1,000|1.000000|1,00|0||||0,00|");
       },
       "H010 VL_UNIT (1.000000) deveria ser um número com até 6 decimais"},
      {[](Lines& l) {
         Replace(l, "|H001|1|", "|H001|0|");
         InsertAfter(l, "|H001|0|", "|H005|3112023|0,00|01|");
       },
       "H005 DT_INV (3112023) deveria ser uma data ddmmyyyy"},
      {[](Lines& l) {
         Replace(l, "|0001|1|", "|0001|0|");
         InsertAfter(l, "|0001|0|", "|0300|B1|1|BEM||1.1|A|");
       },
       "0300 NR_PARC (A) deveria ser só dígitos"},
      {[](Lines& l) {
         // Block B's records go, while its 9900 rows stay; only "falta o bloco B" is looked for.
         Remove(l, "|B001|1|");
         Remove(l, "|B990|2|");
       },
       "falta o bloco B"},
      {[](Lines& l) { l[0] = "|0000|012|0|01122018|31122018|EMPRESA|11222333000181||SP|110042490114|3550308|||A|1|"; },
       "bloco B não existe no leiaute do período"},
      {[](Lines& l) { l[0] = "|0000|018|0|01132024|31012024|EMPRESA|11222333000181||SP|110042490114|3550308|||A|1|"; },
       "0000 com datas inválidas"},
  };
  // Every case starts from a fresh SoundFile in its own TempDir.
  for (const Case& c : cases) {
    TempDir dir;
    Lines lines = SoundFile();
    c.spoil(lines);
    const SpedFile f = Check(dir, lines);
    // A substring match, so other problems may appear as long as one contains the text.
    const bool found = std::any_of(f.problems.begin(), f.problems.end(), [&](const std::string& p) {
      return p.find(c.problem) != std::string::npos;
    });
    EXPECT_TRUE(found) << c.problem << " not in " << testing::PrintToString(f.problems);
  }
}

TEST(SpedFileChecker, AWholeMonthAgreesAcrossItsRecords) {
  TempDir dir;
  // Closed adds each block's closing line and block 9, and kArquivoCompleto runs every rule, not
  // only the layout.
  const SpedFile f = Check(dir, Closed(WholeMonth()), SpedChecks::kArquivoCompleto);
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
}

TEST(SpedFileChecker, FindsRecordsThatDisagreeWithEachOther) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::function<void(Lines&)> spoil;
    std::string problem;
  };
  // The lines are taken from fresh WholeMonth results before any change; the lambdas capture them
  // by reference.
  const std::string compra = WholeMonth()[10], item = WholeMonth()[13], analitico = WholeMonth()[14];
  const std::string cancelada = WholeMonth()[15], e110 = WholeMonth()[19];
  // Replaces only the first occurrence of de. If de is absent, find gives npos and
  // std::string::replace throws std::out_of_range.
  auto trocar = [](std::string linha, const std::string& de, const std::string& para) {
    return linha.replace(linha.find(de), de.size(), para);
  };
  const Case cases[] = {
      {[&](Lines& l) { Replace(l, compra, trocar(compra, "F000001", "F000002")); }, "COD_PART F000002 sem o seu 0150"},
      {[](Lines& l) { InsertAfter(l, "|0190|UN|UNIDADE|", "|0190|KG|QUILO|"); },
       "unidade KG que nenhum registro referencia"},
      {[](Lines& l) { InsertAfter(l, "|0400|1|COMPRA|", "|0400|2|VENDA|"); },
       "natureza 2 que nenhum registro referencia"},
      {[&](Lines& l) { Replace(l, item, trocar(item, "|UN|", "|KG|")); }, "C170 UNID KG sem o seu 0190"},
      {[&](Lines& l) { Replace(l, item, trocar(item, "|1102|1|", "|1102|2|")); }, "C170 COD_NAT 2 sem o seu 0400"},
      {[](Lines& l) {
         Replace(l, "|H010|000001|UN|10,000|5,000000|50,00|0|||1.1|0,00|",
                 "|H010|000002|UN|10,000|5,000000|50,00|0|||1.1|0,00|");
       },
       "H010 COD_ITEM 000002 sem o seu 0200"},
      {[](Lines& l) {
         // A second 0150 with the same code F000001 but another name.
         InsertAfter(l, "|0150|F000001|FORNECEDOR|1058|11222333000181||110042490114|3550308||RUA A|1||CENTRO|",
                     "|0150|F000001|OUTRO|1058||||||RUA B||||");
       },
       "participante repetido: F000001"},
      {[&](Lines& l) { Replace(l, compra, trocar(compra, "|100,00|18,00|0,00|", "|100,00|18,01|0,00|")); },
       "C100 VL_ICMS 18,01 e a soma dos C190 18,00"},
      {[&](Lines& l) { Replace(l, item, trocar(item, "|18,00|18,00|", "|18,00|17,00|")); },
       "C190 VL_ICMS 18,00 e a soma dos seus C170 17,00"},
      {[&](Lines& l) { Replace(l, item, trocar(item, "|000|1102|", "|090|1102|")); },
       "C190 sem C170 do mesmo CST, CFOP e alíquota"},
      {[&](Lines& l) {
         // Without its C170 and C190, the situation-00 purchase has no analytic record.
         Remove(l, item);
         Remove(l, analitico);
       },
       "C100 de situação 00 sem C190"},
      {[&](Lines& l) { InsertAfter(l, analitico, analitico); }, "C190 repetido para CST 000, CFOP 1102"},
      {[&](Lines& l) {
         // Both item and analytic change, so they still agree; what is left is the CFOP against
         // the document's IND_OPER 0.
         Replace(l, item, trocar(item, "|1102|", "|5102|"));
         Replace(l, analitico, trocar(analitico, "|1102|", "|5102|"));
       },
       "C190 com CFOP 5102 num documento de IND_OPER 0"},
      {[](Lines& l) { Replace(l, "|C140|1|00||123|01|100,00|", "|C140|1|00||123|02|100,00|"); },
       "C140 com QTD_PARC 02 e 1 C141"},
      {[&](Lines& l) { Replace(l, cancelada, trocar(cancelada, "1243|||", "1243|||100,00")); },
       "C100 de situação 02 com VL_DOC preenchido (100,00)"},
      {[&](Lines& l) { InsertAfter(l, cancelada, "|C190|000|5102|18,00|10,00|10,00|1,80|0,00|0,00|0,00|0,00||"); },
       "C190 sob um C100 de situação 02"},
      {[&](Lines& l) { Replace(l, cancelada, trocar(cancelada, "|02|", "|05|")); },
       "C100 de numeração inutilizada com chave"},
      {[&](Lines& l) { InsertAfter(l, cancelada, cancelada); }, "C100 repetido (mesma chave de documento)"},
      {[&](Lines& l) { Replace(l, compra, trocar(compra, "|F000001|55|", "|F000001|65|")); },
       "C100 de NFC-e com COD_PART (F000001)"},
      {[&](Lines& l) { Replace(l, compra, trocar(compra, "|F000001|55|", "|F000001|65|")); }, "C170 sob uma NFC-e"},
      {[&](Lines& l) { Replace(l, e110, trocar(e110, "|E110|0,00|", "|E110|1,00|")); },
       "E110 VL_TOT_DEBITOS 1,00 e o ICMS dos registros analíticos de saída 0,00"},
      {[&](Lines& l) { InsertAfter(l, e110, "|E111|SP020001||5,00|"); },
       "VL_TOT_AJ_CREDITOS 0,00 e os E111 do tipo 2 somam 5,00"},
      {[&](Lines& l) { InsertAfter(l, e110, "|E111|SP100001||0,00|"); }, "que não é de um ajuste do ICMS próprio"},
      {[&](Lines& l) {
         // Only VL_SLD_CREDOR_TRANSPORTAR changes to 17,00, while the balance the checker computes
         // is -18,00.
         Replace(l, e110, "|E110|0,00|0,00|0,00|0,00|18,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|17,00|0,00|");
       },
       "VL_SLD_CREDOR_TRANSPORTAR 17,00 e o saldo -18,00"},
      {[](Lines& l) {
         // The fifth value becomes 5,00, so the declared balance to carry (0,00) no longer matches
         // -5,00.
         Replace(l, "|E210|0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
                 "|E210|0|0,00|0,00|0,00|5,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|");
       },
       "E210 VL_SLD_CRED_ST_TRANSPORTAR 0,00 e o saldo -5,00"},
      {[](Lines& l) {
         // A second E200 for SP, placed after the first one's E210.
         InsertAfter(l, "|E210|0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
                     "|E200|SP|01012024|31012024|");
       },
       "E200 repetido para a UF SP"},
      {[](Lines& l) { Replace(l, "|H005|31122023|50,00|01|", "|H005|31122023|51,00|01|"); },
       "H005 VL_INV 51,00 e a soma dos H010 50,00"},
      // A change of taxation (02) gives H020 only to the items it changed; the other motives to every item.
      {[](Lines& l) { Replace(l, "|H005|31122023|50,00|01|", "|H005|31122023|50,00|03|"); },
       "H010 sem H020 num inventário de motivo 03"},
      {[](Lines& l) { Replace(l, "|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|", "|1010|N|N|N|N|N|N|S|N|N|N|N|N|N|"); },
       "1010 com IND_CART S e sem o registro 1601 ou 1600"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Lines body = WholeMonth();
    c.spoil(body);
    // Closed recomputes the closing counts from the spoiled body, so the only fault left is the
    // cross-record one, not a count mismatch.
    const SpedFile f = Check(dir, Closed(body), SpedChecks::kArquivoCompleto);
    const bool found = std::any_of(f.problems.begin(), f.problems.end(),
                                   [&](const std::string& p) { return p.find(c.problem) != std::string::npos; });
    EXPECT_TRUE(found) << c.problem << " not in " << testing::PrintToString(f.problems);
    // The layout alone knows nothing of these rules.
    EXPECT_EQ(Check(dir, Closed(body)).problems, std::vector<std::string>{}) << c.problem;
  }
}

}  // namespace

/*
 * Tests blocks B and G. Whole-file tests set up a period, fill 0000 through FillEntity, fill one
 * block, save and read the file back. The others build a lone TBloco_B or TBloco_G on block 0, set
 * the delimiter, call the write methods for the opening and closing records in order, and inspect
 * Buffer. Block B's tree comes out only for the Distrito Federal. Block G's field counts and G126
 * follow the layout index, and G140 items are matched against 0200.
 */
#include <gtest/gtest.h>

#include "sped/efd/bloco_b.h"
#include "sped/efd/bloco_g.h"
#include "sped/efd/sped_file_checker.h"
#include "sped/efd/escritor_efd.h"
#include "sped_test_support.h"

namespace {

// Sets only version, name, state and activity of 0000, which is all these tests rely on.
void FillEntity(TRegistro0000& r, const std::string& uf, uint8_t layout) {
  r.COD_VER = layout;
  r.NOME = "EMPRESA";
  r.UF = uf;
  r.IND_ATIV = 1;
}

// Picks lines by their second character, the block letter right after the leading delimiter, so
// "|B001|1|" lands in the 'B' list.
std::vector<std::string> BlockLines(const SpedFile& f, char block) {
  std::vector<std::string> out;
  for (const std::string& l : f.lines) {
    if (l[1] == block) out.push_back(l);
  }
  return out;
}

// One B030 with a B035, plus a B420. VL_ISS FromRaw(12'3450) is 12.345 and prints as 12,35, and
// DT_DOC prints as 10012024.
void FillBlockB(TBloco_B& b) {
  TRegistroB001& r = *b.RegB001();
  r.IND_MOV = TDfxIndicadorMovimento::imComDados;
  TRegistroB030* doc = r.RegB030.New();
  doc->COD_MOD = "03";
  doc->SER = "1";
  doc->NUM_DOC_INI = "10";
  doc->NUM_DOC_FIN = "20";
  doc->DT_DOC = EncodeDate(2024, 1, 10);
  doc->VL_ISS = Currency::FromRaw(12'3450);
  TRegistroB035* det = doc->RegB035.New();
  det->VL_CONT_P = Currency::FromInt(100);
  det->COD_SERV = "0101";
  r.RegB420.New()->COD_SERV = "0101";
}

TEST(BlocoB, OnlyTheDistritoFederalWritesItsTree) {
  // For SP, IND_MOV says data yet only B001 with 1 and B990 with 2 come out. For DF the tree is
  // written and B990 counts B001, B030, B035, B420 and itself: 5.
  for (const std::string uf : {"SP", "DF"}) {
    TempDir dir;
    TDfxSPEDFiscal sped;
    SetUpPeriod(sped, dir, 2024, 1);
    FillEntity(*sped.Bloco_0().Reg0000(), uf, 17);
    FillBlockB(sped.Bloco_B());
    sped.SalvarArquivoSped();
    const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
    SCOPED_TRACE(uf);
    EXPECT_EQ(f.problems, std::vector<std::string>{});
    if (uf == "SP") {
      EXPECT_EQ(BlockLines(f, 'B'), (std::vector<std::string>{"|B001|1|", "|B990|2|"}));
      EXPECT_TRUE(f.LinesOf("9900").size() == 23u);
    } else {
      EXPECT_EQ(BlockLines(f, 'B'),
                (std::vector<std::string>{"|B001|0|", "|B030|03|1|10|20|10012024|0||||12,35||",
                                          "|B035|100,00|0,00|0,00|0,00|0,00|0101|",
                                          "|B420|0,00|0,00|0,00|0,00|0,00|0101|", "|B990|5|"}));
    }
  }
}

TEST(BlocoB, ConvertersWriteTheLayoutCodes) {
  TDfxSPEDFiscal sped;
  TBloco_0& b0 = sped.Bloco_0();
  b0.Reg0000()->UF = "DF";
  // No period is set up; UF is DF, as in the whole-file case that writes the tree, and
  // SetCurMascara gives the two-decimal amounts.
  TBloco_B b(b0);
  b.SetDelimitador("|");
  b.SetCurMascara("#0.00");
  TRegistroB001& r = *b.RegB001();
  r.IND_MOV = TDfxIndicadorMovimento::imComDados;
  TRegistroB020* doc = r.RegB020.New();
  doc->IND_OPER = 1;
  doc->COD_SIT = 2;
  doc->COD_MOD = "NS";
  TRegistroB460* ded = r.RegB460.New();
  ded->IND_DED = 3;
  ded->IND_PROC = 3;
  ded->IND_OBR = 2;
  r.RegB440.New()->IND_OPER = 1;
  // B001 then B990, called by hand. Buffer holds B001 at index 0, and then B020, B440 and B460 in
  // that order, even though B460 was added before B440.
  b.WriteRegistroB001();
  b.WriteRegistroB990();
  EXPECT_EQ(b.Buffer().at(1), "|B020|1|0||NS|02||||||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||");
  EXPECT_EQ(b.Buffer().at(2), "|B440|1||0,00|0,00|0,00|");
  // IND_DED 3 and IND_PROC 3 both print as 9, and IND_OBR 2 as 2.
  EXPECT_EQ(b.Buffer().at(3), "|B460|9|0,00||9|||2|");
  EXPECT_EQ(b.Buffer().back(), "|B990|5|");
  EXPECT_EQ(b.CountB020, 1);
  // The document lists are emptied once written.
  EXPECT_EQ(r.RegB020.Count(), 0);
  // Only the document list is emptied; B460 stays in its list after being written.
  EXPECT_EQ(r.RegB460.Count(), 1);
}

// Every record of block B once, as a Distrito Federal file would carry them: each line must have
// the layout's fields in their forms, and each record type its 9900 row.
TEST(BlocoB, EveryRecordKeepsTheLayoutForm) {
  // VL_CONT 1'234'5678 is 1234.5678 and prints as 1234,57. B350's CTA_COSIF "7110" is padded to
  // eight digits and COD_SERV "101" to four.
  TempDir dir;
  TDfxSPEDFiscal sped;
  SetUpPeriod(sped, dir, 2024, 1);
  FillEntity(*sped.Bloco_0().Reg0000(), "DF", 17);
  TRegistroB001& r = *sped.Bloco_B().RegB001();
  r.IND_MOV = TDfxIndicadorMovimento::imComDados;
  TRegistroB020* doc = r.RegB020.New();
  doc->COD_MOD = "03";
  doc->NUM_DOC = "15";
  doc->DT_DOC = EncodeDate(2024, 1, 3);
  doc->COD_MUN_SERV = "5300108";
  doc->VL_CONT = Currency::FromRaw(1'234'5678);
  doc->RegB025.New()->ALIQ_ISS = Currency::FromInt(5);
  // FillBlockB adds its records to the same B001 that already holds this B020.
  FillBlockB(sped.Bloco_B());
  TRegistroB350* fin = r.RegB350.New();
  fin->CTA_COSIF = "7110";
  fin->COD_SERV = "101";
  r.RegB440.New()->VL_ISS_RT = Currency::FromRaw(1'0050);
  r.RegB460.New()->VL_DED = Currency::FromInt(3);
  r.RegB470.New()->VL_ISS = Currency::FromInt(7);
  TRegistroB500* prof = r.RegB500.New();
  prof->VL_REC = Currency::FromInt(1000);
  prof->RegB510.New()->CPF = "11144477735";
  sped.SalvarArquivoSped();

  const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
  EXPECT_EQ(f.problems, std::vector<std::string>{});
  const std::map<std::string, int> counts = f.CountByRecord();
  for (const char* reg : {"B020", "B025", "B030", "B035", "B350", "B420", "B440", "B460", "B470", "B500", "B510"}) {
    EXPECT_EQ(counts.count(reg), 1u) << reg;
  }
  EXPECT_EQ(f.LinesOf("B020").at(0), "|B020|0|0||03|00||15||03012024|5300108|1234,57|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||");
  EXPECT_EQ(f.LinesOf("B350").at(0), "|B350|||00007110|0|0101|0,00|0,00|0,00|0,00||");
  EXPECT_EQ(SpedFile::Fields(f.LinesOf("B470").at(0)).size(), 15u);
  // B990 must equal the number of lines whose block letter is B, with B001 and B990 included.
  EXPECT_EQ(f.LinesOf("B990").at(0), "|B990|" + std::to_string(BlockLines(f, 'B').size()) + "|");
}

void FillBlockG(TBloco_G& g, TBloco_0& b0) {
  // Item 000001 goes into 0200. The two G140 under one G130 name that item and 999999, which no
  // 0200 holds, so the item check sees one match and one miss.
  b0.AddRecord0200()->COD_ITEM = "000001";
  TRegistroG001& r = *g.RegG001();
  r.IND_MOV = TDfxIndicadorMovimento::imComDados;
  TRegistroG110* apur = r.RegG110.New();
  apur->DT_INI = EncodeDate(2024, 1, 1);
  apur->DT_FIN = EncodeDate(2024, 1, 31);
  apur->MODO_CIAP = "C";
  apur->SOM_PARC = Currency::FromInt(100);
  // Written with eight decimals, rounded to 0,12345679.
  apur->IND_PER_SAI = 0.123456785;
  TRegistroG125* mov = apur->RegG125.New();
  mov->COD_IND_BEM = "BEM1";
  mov->DT_MOV = EncodeDate(2024, 1, 5);
  mov->TIPO_MOV = 1;
  mov->NUM_PARC = 1;
  mov->RegG126.New()->NUM_PARC = 2;
  TRegistroG130* doc = mov->RegG130.New();
  doc->COD_PART = "F000001";
  doc->COD_MOD = "55";
  doc->NUM_DOC = "123";
  doc->NUM_DA = "DA1";
  TRegistroG140* item = doc->RegG140.New();
  item->NUM_ITEM = "1";
  item->COD_ITEM = "000001";
  TRegistroG140* missing = doc->RegG140.New();
  missing->NUM_ITEM = "2";
  missing->COD_ITEM = "999999";
}

TEST(BlocoG, FormsByLayoutAndTheItemCheck) {
  struct Case {
    uint8_t layout;
    size_t g110_fields, g125_fields, g130_fields, g140_fields;
    bool has_g126;
  };
  // The counts exclude the record name, hence the + 1 below. Layout 2 has 11 G110 fields, 10 G125
  // fields and no G126. Layout 3 has 9 and 9 and adds G126. Layout 13 widens G130 and G140 to 8.
  const Case cases[] = {
      {2, 11, 10, 7, 2, false},
      {3, 9, 9, 7, 2, true},
      {12, 9, 9, 7, 2, true},
      {13, 9, 9, 8, 8, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> errors;
    TDfxSPEDFiscal sped;
    SetUpPeriod(sped, dir, 2024, 1, &errors);
    FillEntity(*sped.Bloco_0().Reg0000(), "SP", c.layout);
    FillBlockG(sped.Bloco_G(), sped.Bloco_0());
    sped.SalvarArquivoSped();
    const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
    SCOPED_TRACE("layout " + std::to_string(c.layout));
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    EXPECT_EQ(SpedFile::Fields(f.LinesOf("G110").at(0)).size(), c.g110_fields + 1);
    EXPECT_EQ(SpedFile::Fields(f.LinesOf("G125").at(0)).size(), c.g125_fields + 1);
    EXPECT_EQ(SpedFile::Fields(f.LinesOf("G130").at(0)).size(), c.g130_fields + 1);
    EXPECT_EQ(SpedFile::Fields(f.LinesOf("G140").at(0)).size(), c.g140_fields + 1);
    EXPECT_EQ(f.LinesOf("G126").size(), c.has_g126 ? 1u : 0u);
    EXPECT_EQ(f.LinesOf("G140").size(), 2u);
    // TIPO_MOV 1 is written as IM, and the first G140's NUM_ITEM "1" as 001.
    EXPECT_EQ(f.LinesOf("G125").at(0).substr(0, 31), "|G125|BEM1|05012024|IM|0,00|0,0");
    EXPECT_NE(f.LinesOf("G110").at(0).find("|0,12345679|"), std::string::npos);
    EXPECT_EQ(f.LinesOf("G140").at(0).substr(0, 17), "|G140|001|000001|");
    bool reported = false;
    for (const std::string& e : errors) {
      EXPECT_NE(e, "(G-G140) ITENS: O código do item \"000001\" não existe no registro 0200!");
      // Only the missing item may be reported; a message naming 000001 fails the case.
      reported |= e == "(G-G140) ITENS: O código do item \"999999\" não existe no registro 0200!";
    }
    EXPECT_TRUE(reported);
  }
}

TEST(BlocoG, NoDataIsTwoLines) {
  TDfxSPEDFiscal sped;
  TBloco_0& b0 = sped.Bloco_0();
  TBloco_G g(b0);
  g.SetDelimitador("|");
  // No period is set up and G001 keeps its default of no data, so the G110 is neither written nor
  // counted.
  g.RegG001()->RegG110.New();  // ignored while the block says it has no data
  g.WriteRegistroG001();
  g.WriteRegistroG990();
  EXPECT_EQ(g.Buffer(), (std::vector<std::string>{"|G001|1|", "|G990|2|"}));
  EXPECT_EQ(g.CountG110, 0);
}

}  // namespace

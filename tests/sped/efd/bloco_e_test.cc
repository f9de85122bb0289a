/*
 * Checks how block E of the EFD file is written. Most tests fill records through TBloco_E, save
 * the whole file and read it back with ReadSpedFile. They then compare the E lines, single fields
 * or 9900 counter rows with the expected text, after asserting that the reader found no problems.
 * The cases cover the own ICMS apportionment, how E001's movement indicator follows what was
 * added, record forms that change with layout index and period, two renderings of the process
 * indicator, the IPI apportionment and the parents that AddRecordE111 and AddRecordE210 need.
 */
#include "sped/efd/bloco_e.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "sped/efd/sped_file_checker.h"
#include "sped/efd/escritor_efd.h"
#include "sped_test_support.h"

namespace {

using ::testing::ThrowsMessage;

// Wraps ArquivoSped for a given year, month and layout index; e() hands out that file's block E so
// a test can fill it before calling Grava.
struct Arquivo : ArquivoSped {
  Arquivo(int year, int month, uint8_t layout) : ArquivoSped(year, month, layout) {}
  TBloco_E& e() { return sped.Bloco_E(); }
};

std::vector<std::string> BlockE(const SpedFile& f) { return LinhasDoBloco(f, 'E'); }

// Matches whole lines only, so a 9900 row must agree in every field, count included.
bool HasLine(const SpedFile& f, const std::string& line) {
  return std::find(f.lines.begin(), f.lines.end(), line) != f.lines.end();
}

TEST(BlocoE, OwnIcmsWithOneAdjustment) {
  Arquivo a(2024, 3, 17);
  TBloco_E& e = a.e();
  e.RegE001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  TRegistroE100* e100 = e.AddRecordE100();
  e100->DT_INI = EncodeDate(2024, 3, 1);
  // The end carries a time of day, yet the E100 line prints only the date 31032024.
  e100->DT_FIN = EncodeDateTime(2024, 3, 31, 23, 59, 59, 999);
  // The raw value 10000050 is 1000.0050 with four decimals, written rounded to two as 1000,01.
  e.RegE110()->VL_TOT_DEBITOS = Currency::FromRaw(1'000'0050);
  // This is the seventh value field of E110, the 1000,00 in the expected line; every field left
  // unset prints 0,00.
  e.RegE110()->VL_TOT_AJ_CREDITOS = Currency::FromInt(1000);
  // The adjustment goes under the E110 of the latest E100.
  TRegistroE111* aj = e.AddRecordE111();
  aj->COD_AJ_APUR = "MT020001";
  aj->DESCR_COMPL_AJ = "CRÉDITO PRESUMIDO";
  aj->VL_AJ_APUR = Currency::FromInt(1000);
  const SpedFile f = a.Grava();
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  // E990 counts its block's lines, E001 and E990 included: five here.
  EXPECT_EQ(BlockE(f), (std::vector<std::string>{
                           "|E001|0|", "|E100|01032024|31032024|",
                           "|E110|1000,01|0,00|0,00|0,00|0,00|0,00|1000,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
                           "|E111|MT020001|CRÉDITO PRESUMIDO|1000,00|", "|E990|5|"}));
  // Each record type added once must have a 9900 row with count 1.
  for (const char* reg : {"|9900|E100|1|", "|9900|E110|1|", "|9900|E111|1|"}) EXPECT_TRUE(HasLine(f, reg)) << reg;
}

// The written E001 indicator follows the records, not only the value set: an E100 turns it to 0,
// while an E500 under a block marked without data is not written at all.
TEST(BlocoE, MovementIndicatorAndTheOwnApportionment) {
  struct Case {
    TDfxIndicadorMovimento ind_mov;
    bool with_e100, with_e500;
    std::vector<std::string> block;
  };
  // An E110 nobody filled still follows its E100, with every value field at 0,00.
  const std::string e110 = "|E110|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|";
  const Case cases[] = {
      {TDfxIndicadorMovimento::imSemDados, false, true, {"|E001|1|", "|E990|2|"}},
      {TDfxIndicadorMovimento::imComDados, false, false, {"|E001|0|", "|E990|2|"}},
      // The apportionment the caller added reaches the file even when E001 was left without data.
      {TDfxIndicadorMovimento::imSemDados, true, false, {"|E001|0|", "|E100|||", e110, "|E990|4|"}},
  };
  for (const Case& c : cases) {
    Arquivo a(2024, 3, 17);
    a.e().RegE001()->IND_MOV = c.ind_mov;
    // An E100 with no dates set writes both date fields empty, as in the third case.
    if (c.with_e100) a.e().AddRecordE100();
    if (c.with_e500) a.e().RegE001()->RegE500.New();
    const SpedFile f = a.Grava();
    // Among others: the 9900 rows of E100 and E110 stand exactly where their lines are.
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    EXPECT_EQ(BlockE(f), c.block);
  }
}

// Gives an adjustment one E112 process, number 123 with the given indicator, and one E113
// document. The same filler serves E220 entries, so RegE220.New() yields something bindable to
// TRegistroE111&; under E220 the document is expected as the E240 line.
void FillAdjustments(TRegistroE111& aj, TDfxIndicadorProcesso ind_proc) {
  TRegistroE112* proc = aj.RegE112.New();
  proc->NUM_PROC = "123";
  proc->IND_PROC = ind_proc;
  TRegistroE113* doc = aj.RegE113.New();
  doc->COD_PART = "F000001";
  doc->COD_MOD = "55";
  doc->NUM_DOC = "10";
  doc->DT_DOC = EncodeDate(2016, 12, 5);
  doc->CHV_DOCe = "35161211222333000181550010000000101000000108";
  doc->COD_ITEM = "000001";
}

// Builds one full block E per layout index and period and checks which records are written and in
// which form. The E113 and E240 lines gain or lose the document key, E116 gains a last field, E250
// changes its field count, and E300/E310 appear only at layouts 10 and 11, with the 2017 E310 form
// carrying more value fields than the 2016 one.
TEST(BlocoE, RecordFormsByLayoutAndPeriod) {
  struct Case {
    uint8_t layout;
    int year, month;
    std::string e113, e116, e240, e250, e310;  // empty: no line
  };
  const std::string e310_2016 = "|E310|1|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|";
  const std::string e310_2017 =
      "|E310|1|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|";
  const Case cases[] = {
      {1, 2010, 6, "|E113|F000001|55|||10|05122016|000001|0,00|", "", "|E240|F000001|55|||10|05122016|000001|0,00|",
       "", ""},
      {2, 2010, 12, "|E113|F000001|55|||10|05122016|35161211222333000181550010000000101000000108|000001|0,00|", "|E116|001|0,00||||9|||", "",
       "|E250|002|0,00|||||||", ""},
      {3, 2011, 6, "|E113|F000001|55|||10|05122016|000001|0,00|", "|E116|001|0,00||||9|||032024|",
       "|E240|F000001|55|||10|05122016|000001|0,00|", "|E250|002|0,00||||||||", ""},
      {4, 2012, 1, "|E113|F000001|55|||10|05122016|000001|0,00|", "|E116|001|0,00||||9|||032024|",
       "|E240|F000001|55|||10|05122016|000001|0,00|35161211222333000181550010000000101000000108|", "|E250|002|0,00||||||||", ""},
      {8, 2015, 12, "|E113|F000001|55|||10|05122016|000001|0,00|", "|E116|001|0,00||||9|||032024|",
       "|E240|F000001|55|||10|05122016|000001|0,00|35161211222333000181550010000000101000000108|", "|E250|002|0,00||||||||", ""},
      // The period's end carries its time of day: December 2016 still takes the form of 2016.
      {10, 2016, 12, "|E113|F000001|55|||10|05122016|000001|0,00|", "|E116|001|0,00||||9|||032024|",
       "|E240|F000001|55|||10|05122016|000001|0,00|35161211222333000181550010000000101000000108|", "|E250|002|0,00||||||||", e310_2016},
      {11, 2017, 1, "|E113|F000001|55|||10|05122016|000001|0,00|35161211222333000181550010000000101000000108|", "|E116|001|0,00||||9|||032024|",
       "|E240|F000001|55|||10|05122016|000001|0,00|35161211222333000181550010000000101000000108|", "|E250|002|0,00||||||||", e310_2017},
  };
  // Each case builds its own TDfxSPEDFiscal in a temporary directory, because layout index and
  // period differ per case.
  for (const Case& c : cases) {
    SCOPED_TRACE("layout index " + std::to_string(c.layout));
    TempDir dir;
    TDfxSPEDFiscal sped;
    sped.SetPath(dir.path());
    sped.SetArquivo("sped.txt");
    sped.SetDT_INI(EncodeDate(c.year, c.month, 1));
    sped.SetDT_FIN(EncodeDateTime(c.year, c.month, DaysInMonth(c.year, c.month), 23, 59, 59, 999));
    FillCompany(*sped.Bloco_0().Reg0000(), c.layout);
    TBloco_E& e = sped.Bloco_E();
    e.RegE001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
    e.AddRecordE100();
    FillAdjustments(*e.AddRecordE111(), TDfxIndicadorProcesso::ipOutros);
    // E116 hangs off the E110 of the latest E100; its expected line shows IND_PROC ipOutros as 9.
    TRegistroE116* obr = e.RegE110()->RegE116.New();
    obr->COD_OR = "001";
    obr->IND_PROC = TDfxIndicadorProcesso::ipOutros;
    obr->MES_REF = "032024";
    e.AddRecordE200()->UF = "SP";
    FillAdjustments(*e.AddRecordE210()->RegE220.New(), TDfxIndicadorProcesso::ipNenhum);
    // E250 is reached by walking the lists from E001, because the block offers no AddRecord for
    // it; it shares the E116 record type.
    TRegistroE116* st = e.RegE001()->RegE200.GetItem(0)->RegE210.GetItem(0)->RegE250.New();
    st->COD_OR = "002";
    st->IND_PROC = TDfxIndicadorProcesso::ipNenhum;
    TRegistroE300* difal = e.RegE001()->RegE300.New();
    difal->UF = "RJ";
    // E300/E310 are added in every case, yet only some layouts write them, which the E300 count
    // below checks.
    difal->RegE310.New()->IND_MOV_FCP_DIFAL = 1;
    sped.SalvarArquivoSped();
    const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    // Pointers into the case avoid copying the expected strings; an empty one means the record
    // must be absent.
    const std::pair<const char*, const std::string*> forms[] = {
        {"E113", &c.e113}, {"E116", &c.e116}, {"E250", &c.e250}, {"E310", &c.e310}};
    for (const auto& [reg, expected] : forms) {
      const std::vector<std::string> lines = f.LinesOf(reg);
      if (expected->empty()) {
        EXPECT_TRUE(lines.empty()) << reg;
      } else {
        // ASSERT stops this case before lines[0] is read when the count differs.
        ASSERT_EQ(lines.size(), 1u) << reg;
        EXPECT_EQ(lines[0], *expected);
      }
    }
    // An empty e240 skips the check instead of asserting absence.
    if (!c.e240.empty()) {
      EXPECT_EQ(f.LinesOf("E240").at(0), c.e240);
    }
    EXPECT_EQ(f.LinesOf("E300").size(), c.e310.empty() ? 0u : 1u);
  }
}

// The same indicator is rendered two ways: in E112 and E316 ipNenhum writes an empty field, while
// in E230, E312 and E530 it writes 9. The other values print their digit in both.
TEST(BlocoE, ProcessIndicatorAsTextAndAsInteger) {
  struct Case {
    TDfxIndicadorProcesso value;
    std::string text, integer;
  };
  const Case cases[] = {{TDfxIndicadorProcesso::ip0, "0", "0"},
                        {TDfxIndicadorProcesso::ip3, "3", "3"},
                        {TDfxIndicadorProcesso::ipOutros, "9", "9"},
                        {TDfxIndicadorProcesso::ipNenhum, "", "9"}};
  for (const Case& c : cases) {
    Arquivo a(2024, 3, 17);
    TBloco_E& e = a.e();
    e.RegE001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
    e.AddRecordE100();
    e.AddRecordE111()->RegE112.New()->IND_PROC = c.value;
    e.AddRecordE200();
    // This E112 under an E220 is the only source of the E230 line read below.
    e.AddRecordE210()->RegE220.New()->RegE112.New()->IND_PROC = c.value;
    TRegistroE310* e310 = e.RegE001()->RegE300.New()->RegE310.New();
    // Likewise this E112 under an E311 is the only source of the E312 line.
    e310->RegE311.New()->RegE112.New()->IND_PROC = c.value;
    e310->RegE316.New()->IND_PROC = c.value;
    TRegistroE530* e530 = e.RegE001()->RegE500.New()->RegE520.New()->RegE530.New();
    e530->IND_DOC = c.value;
    e530->RegE531.New();
    const SpedFile f = a.Grava();
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    // Indexes are positions in SpedFile::Fields of the line; at(0) throws if the record is
    // missing, failing the case.
    EXPECT_EQ(SpedFile::Fields(f.LinesOf("E112").at(0))[3], c.text);
    EXPECT_EQ(SpedFile::Fields(f.LinesOf("E316").at(0))[6], c.text);
    EXPECT_EQ(SpedFile::Fields(f.LinesOf("E230").at(0))[3], c.integer);
    EXPECT_EQ(SpedFile::Fields(f.LinesOf("E312").at(0))[3], c.integer);
    EXPECT_EQ(SpedFile::Fields(f.LinesOf("E530").at(0))[4], c.integer);
  }
}

// A five-character CFOP 51021 is written as its first four, 5102, and an E510 without CFOP writes
// 0000. The raw 123450 is 12.3450 and prints as 12,35. E500's first field, never set, prints 0.
TEST(BlocoE, IpiApportionment) {
  Arquivo a(2024, 3, 17);
  TBloco_E& e = a.e();
  e.RegE001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  TRegistroE500* ipi = e.RegE001()->RegE500.New();
  ipi->DT_INI = EncodeDate(2024, 3, 1);
  ipi->DT_FIN = EncodeDate(2024, 3, 31);
  ipi->RegE510.New()->CFOP = "51021";
  ipi->RegE510.New()->CST_IPI = "50";
  ipi->RegE520.New()->VL_DEB_IPI = Currency::FromRaw(12'3450);
  const SpedFile f = a.Grava();
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  EXPECT_EQ(BlockE(f), (std::vector<std::string>{"|E001|0|", "|E500|0|01032024|31032024|",
                                                  "|E510|5102||0,00|0,00|0,00|", "|E510|0000|50|0,00|0,00|0,00|",
                                                  "|E520|0,00|12,35|0,00|0,00|0,00|0,00|0,00|", "|E990|6|"}));
}

// An E200 does not satisfy AddRecordE111 and an E100 does not satisfy AddRecordE210. Each case
// gets a fresh block over the same TDfxSPEDFiscal and block 0.
TEST(BlocoE, ChildrenNeedTheirParents) {
  struct Case {
    std::function<void(TBloco_E&)> setup;
    std::function<void(TBloco_E&)> add;
    std::string message;
  };
  const std::string e111 = "O registro E111 deve ser filho do registro E110, e não existe nenhum E110 pai!";
  const std::string e210 = "O registro E210 deve ser filho do registro E200, e não existe nenhum E200 pai!";
  const Case cases[] = {
      {[](TBloco_E&) {}, [](TBloco_E& x) { x.AddRecordE111(); }, e111},
      {[](TBloco_E&) {}, [](TBloco_E& x) { x.AddRecordE210(); }, e210},
      {[](TBloco_E& x) { x.AddRecordE200(); }, [](TBloco_E& x) { x.AddRecordE111(); }, e111},
      {[](TBloco_E& x) { x.AddRecordE100(); }, [](TBloco_E& x) { x.AddRecordE210(); }, e210},
  };
  TDfxSPEDFiscal sped;
  TBloco_0& b0 = sped.Bloco_0();
  for (const Case& c : cases) {
    TBloco_E block(sped, b0);
    c.setup(block);
    EXPECT_THAT([&] { c.add(block); }, ThrowsMessage<Exception>(c.message));
  }
  TBloco_E block(sped, b0);
  // With no E100 there is no E110, and RegE110 fails with EListError rather than the parent
  // message.
  EXPECT_THROW(block.RegE110(), EListError);
  block.AddRecordE100();
  TRegistroE111* novo_e111 = block.AddRecordE111();
  // Once an E100 exists, the new E111 is the first child of the E110 that RegE110 returns.
  EXPECT_EQ(novo_e111, block.RegE110()->RegE111.GetItem(0));
  block.AddRecordE200();
  TRegistroE210* novo_e210 = block.AddRecordE210();
  EXPECT_EQ(novo_e210, block.RegE001()->RegE200.GetItem(0)->RegE210.GetItem(0));
}

}  // namespace

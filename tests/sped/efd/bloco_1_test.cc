/*
 * Tests how block 1 of the fiscal file is written. Each test fills records under 1001 for one
 * month's component, saves it, reads the file back, and compares its lines, field counts, 1990 and
 * 9900 counts and the checker's problems. Arquivo1 does all the setup in its constructor, so
 * records are only added after it, and Salva writes the whole file with block 1 in it.
 * Table-driven tests build one component per case under SCOPED_TRACE. The cases vary layout index,
 * year, month and state to show which records and fields each layout and period carries.
 */
#include "sped/efd/bloco_1.h"

#include <gtest/gtest.h>

#include "sped/efd/sped_file_checker.h"
#include "sped/efd/escritor_efd.h"
#include "sped_test_support.h"

namespace {

// A component for one month of a company in uf at a layout index; the test fills block 1.
struct Arquivo1 {
  // Sets up the period with errors collecting generation messages, fills 0000 with the layout
  // index and state, and opens block 1 for data. A test that wants the empty form sets IND_MOV
  // back itself, as the first test does.
  explicit Arquivo1(uint8_t layout = 17, const std::string& uf = "SP", int year = 2024, int month = 1) {
    SetUpPeriod(sped, dir, year, month, &errors);
    FillCompany(*sped.Bloco_0().Reg0000(), layout, uf);
    sped.Bloco_1().Reg1001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  }
  // Dereferences Reg1001 on every call, so the reference is always the block's current 1001.
  TRegistro1001& r1001() { return *sped.Bloco_1().Reg1001(); }
  // Writes the whole file into dir and parses dir's "sped.txt". The returned problems hold the
  // checker's findings, while messages raised during generation go to errors.
  SpedFile Salva() {
    sped.SalvarArquivoSped();
    return ReadSpedFile(dir.File("sped.txt"));
  }

  // dir and errors are declared before sped, so they are constructed before it and destroyed after
  // it; SetUpPeriod keeps errors' address and writes into dir.
  TempDir dir;
  std::vector<std::string> errors;
  TDfxSPEDFiscal sped;
};

// SpedFile::Fields puts the record name first. So "|1400|000001|2611606|0,00|" has four fields,
// and the 17 of layout 12's 1391 means the name plus 16 values.
size_t Fields(const std::string& line) { return SpedFile::Fields(line).size(); }

// With imSemDados the block is only 1001 carrying 1 and 1990 counting those two lines, even though
// a 1010 was added through the accessor.
TEST(Bloco1, WithoutDataTheBlockIsItsTwoLines) {
  Arquivo1 a;
  a.r1001().IND_MOV = TDfxIndicadorMovimento::imSemDados;
  a.sped.Bloco_1().AddRecord1010();  // a list is never written for a block that says it has none
  const SpedFile f = a.Salva();
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  EXPECT_EQ(f.LinesOf("1001"), (std::vector<std::string>{"|1001|1|"}));
  EXPECT_EQ(f.LinesOf("1990"), (std::vector<std::string>{"|1990|2|"}));
  EXPECT_TRUE(f.LinesOf("1010").empty());
}

TEST(Bloco1, The1010IndicatorsOfEachLayout) {
  struct Case {
    uint8_t layout;
    int year;
    std::string line;
  };
  // Layout 11 writes nine indicators, IND_EXP through IND_AER. Layout 12 adds IND_GIAF1, IND_GIAF3
  // and IND_GIAF4, and layout 13 adds IND_REST_RESSARC_COMPL_ICMS. Each "S" marks where one of
  // these groups ends: position 1 and 9 at layout 11, then 12, then 13.
  const Case cases[] = {
      {11, 2018, "|1010|S|N|N|N|N|N|N|N|S|"},
      {12, 2019, "|1010|S|N|N|N|N|N|N|N|S|N|N|S|"},
      {13, 2020, "|1010|S|N|N|N|N|N|N|N|S|N|N|S|S|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    Arquivo1 a(c.layout, "SP", c.year);
    TRegistro1010* r = a.sped.Bloco_1().AddRecord1010();
    // Every indicator starts at "N", so only the four set to "S" on the next line differ. A layout
    // that writes fewer indicators shows up as a shorter line, not a different value.
    for (std::string* ind : {&r->IND_EXP, &r->IND_CCRF, &r->IND_COMB, &r->IND_USINA, &r->IND_VA, &r->IND_EE,
                             &r->IND_CART, &r->IND_FORM, &r->IND_AER, &r->IND_GIAF1, &r->IND_GIAF3,
                             &r->IND_GIAF4, &r->IND_REST_RESSARC_COMPL_ICMS}) {
      *ind = "N";
    }
    r->IND_EXP = r->IND_AER = r->IND_GIAF4 = r->IND_REST_RESSARC_COMPL_ICMS = "S";
    const SpedFile f = a.Salva();
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    EXPECT_EQ(f.LinesOf("1010"), (std::vector<std::string>{c.line}));
    // With data 1001 carries 0, and 1990 counts 1001, 1010 and itself: 3.
    EXPECT_EQ(f.LinesOf("1001"), (std::vector<std::string>{"|1001|0|"}));
    EXPECT_EQ(f.LinesOf("1990"), (std::vector<std::string>{"|1990|3|"}));
  }
}

TEST(Bloco1, PernambucoStatementsOnlyThereFromLayout013) {
  struct Case {
    const char* uf;
    uint8_t layout;
    int year;
    bool written;
  };
  // Only PE at layout 12 writes the statement records; PE at layout 11 and SP at layout 12 both
  // leave them out of the file and out of 9900.
  const Case cases[] = {{"PE", 12, 2019, true}, {"PE", 11, 2018, false}, {"SP", 12, 2019, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.uf) + " " + std::to_string(c.layout));
    Arquivo1 a(c.layout, c.uf, c.year);
    a.r1001().Reg1960.New()->G1_01 = Currency::FromInt(1);
    TRegistro1970* r1970 = a.r1001().Reg1970.New();
    // Two 1975 under one 1970, so the written case gives 1990 as 7: 1001, 1960, 1970, two 1975,
    // 1980 and 1990. Without them it is 2.
    r1970->Reg1975.New();
    r1970->Reg1975.New();
    a.r1001().Reg1980.New()->IND_AP = "01";
    const SpedFile f = a.Salva();
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    const std::map<std::string, int> counts = f.CountByRecord();
    for (const char* reg : {"1960", "1970", "1980"}) EXPECT_EQ(counts.count(reg), c.written ? 1u : 0u) << reg;
    EXPECT_EQ(f.LinesOf("1975").size(), c.written ? 2u : 0u);
    EXPECT_EQ(f.LinesOf("1990").front(), c.written ? "|1990|7|" : "|1990|2|");
    if (c.written) {
      // Only G1_01 was set; it prints as 1,00 and the other amounts of 1960 as 0,00.
      EXPECT_EQ(f.LinesOf("1960").front(), "|1960||1,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|");
    }
  }
}

TEST(Bloco1, The1391FormsOfEachLayout) {
  struct Case {
    uint8_t layout;
    int year;
    int tp_residuo;
    size_t fields;
    std::string tail;  // the last fields of the line
  };
  // Layout 12 ends with an amount and OBS, 17 fields. Layout 13 appends COD_ITEM, TP_RESIDUO and
  // QTD_RESIDUO for 20, and from layout 16 a TP_RESIDUO of 0 prints as an empty field. Layout 17
  // appends three more for 23: QTD_RESIDUO_DDG 0.005 rounds to 0,01 and QTD_RESIDUO_CANA 3 prints
  // as 3,00.
  const Case cases[] = {
      {12, 2019, 2, 17, "|0,00|OBS|"},
      {13, 2020, 2, 20, "|OBS|000009|2|1,50|"},
      {16, 2023, 0, 20, "|OBS|000009||1,50|"},
      {17, 2024, 0, 23, "|OBS|000009||1,50|0,01|0,00|3,00|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    Arquivo1 a(c.layout, "SP", c.year);
    TRegistro1390* usina = a.r1001().Reg1390.New();
    usina->COD_PROD = "01";
    TRegistro1391* dia = usina->Reg1391.New();
    dia->DT_REGISTRO = EncodeDate(c.year, 1, 15);
    dia->QTD_MOID = Currency::FromInt(100);
    dia->OBS = "OBS";
    dia->COD_ITEM = "000009";
    dia->TP_RESIDUO = c.tp_residuo;
    dia->QTD_RESIDUO = 1.5L;
    dia->QTD_RESIDUO_DDG = 0.005L;
    dia->QTD_RESIDUO_CANA = 3;
    const SpedFile f = a.Salva();
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    // at(0) throws std::out_of_range when no 1391 line was written, so the case fails instead of
    // reading past the end.
    const std::string line = f.LinesOf("1391").at(0);
    EXPECT_EQ(Fields(line), c.fields) << line;
    EXPECT_TRUE(line.ends_with(c.tail)) << line;
  }
}

TEST(Bloco1, The1310TankFieldFrom2026) {
  // Both years use layout index 19, so the tank capacity field depends on the period's year alone.
  // It is written only in 2026, as 030000 after the other fields.
  for (int year : {2025, 2026}) {
    SCOPED_TRACE(year);
    Arquivo1 a(19, "SP", year, year == 2025 ? 12 : 1);
    TRegistro1300* r1300 = a.r1001().Reg1300.New();
    r1300->COD_ITEM = "000007";
    r1300->DT_FECH = EncodeDate(year, year == 2025 ? 12 : 1, 31);
    TRegistro1310* tanque = r1300->Reg1310.New();
    tanque->NUM_TANQUE = "1";
    // ESTQ_ABERT 1000.5 prints with three decimals as 1000,500.
    tanque->ESTQ_ABERT = 1000.5;
    tanque->CAP_TANQUE = 30000;
    tanque->Reg1320.New()->NUM_BICO = "1";
    const SpedFile f = a.Salva();
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    const std::string line = f.LinesOf("1310").at(0);
    EXPECT_EQ(line, year == 2025 ? "|1310|1|1000,500|0,000|0,000|0,000|0,000|0,000|0,000|0,000|"
                                 : "|1310|1|1000,500|0,000|0,000|0,000|0,000|0,000|0,000|0,000|030000|");
    // 1990 counts 1001, 1300, 1310, 1320 and itself.
    EXPECT_EQ(f.LinesOf("1990").front(), "|1990|5|");
  }
}

TEST(Bloco1, FiscalDeviceNumberingIsCheckedAndWrittenAnyway) {
  // The numbering checks report to errors, yet both records are still written in full. The checker
  // then finds two problems, each containing ": 17".
  Arquivo1 a;
  TRegistro1700* r = a.r1001().Reg1700.New();
  r->COD_DISP = 4;
  r->COD_MOD = "2";
  r->SER = "1";
  r->SUB = "2";
  // Leading and trailing spaces are trimmed and the number is zero-padded to twelve characters,
  // giving 00000000012A. " 12A ", "" and "30-1" are reported, while "500", "40" and "41" are not.
  r->NUM_DOC_INI = " 12A ";
  r->NUM_DOC_FIN = "500";
  r->NUM_AUT = "7";
  TRegistro1710* cancelado = r->Reg1710.New();
  cancelado->NUM_DOC_INI = "";
  cancelado->NUM_DOC_FIN = "30-1";
  TRegistro1710* outro = r->Reg1710.New();
  outro->NUM_DOC_INI = "40";
  outro->NUM_DOC_FIN = "41";
  const SpedFile f = a.Salva();
  // A validator rejects what the checks reported; nothing else of the file is wrong.
  EXPECT_EQ(f.problems.size(), 2u) << testing::PrintToString(f.problems);
  for (const std::string& p : f.problems) EXPECT_TRUE(p.find(": 17") != std::string::npos) << p;
  EXPECT_EQ(a.errors, (std::vector<std::string>{
                          "(1-1700) Documento Fiscal: Numeração incorreta \" 12A \" para Documento Inicial",
                          "(1-1710) Documento Fiscal Cancelado: Numeração incorreta \"\" para Documento Inicial",
                          "(1-1710) Documento Fiscal Cancelado: Numeração incorreta \"30-1\" para Documento Final",
                      }));
  // The series goes as stored: "1" and "0001" are different series.
  EXPECT_EQ(f.LinesOf("1700"), (std::vector<std::string>{"|1700|04|02|1|2|00000000012A|000000000500|" +
                                                         std::string(59, '0') + "7|"}));
  EXPECT_EQ(f.LinesOf("1710"), (std::vector<std::string>{"|1710|000000000000|0000000030-1|",
                                                         "|1710|000000000040|000000000041|"}));
}

// Record 1601 exists from the layout of 2022 ("016"); before it the list stays out of the file and
// out of 9900, like any record the period's layout lacks.
TEST(Bloco1, CardReceiptsThroughTheAccessorInTheLayoutsThatHaveThem) {
  struct Case {
    uint8_t layout;
    int year;
    bool written;
  };
  // Layout 15 of 2022 and layout 19 write 1601; layout 14 of 2021 does not. TemRegistro1601
  // answers the same before any record exists. AddRecord1601 still takes records there without
  // throwing.
  for (const Case& c : {Case{15, 2022, true}, Case{19, 2026, true}, Case{14, 2021, false}}) {
    SCOPED_TRACE(c.year);
    Arquivo1 a(c.layout, "SP", c.year);
    EXPECT_EQ(a.sped.Bloco_1().TemRegistro1601(), c.written);
    TRegistro1010* r1010 = a.sped.Bloco_1().AddRecord1010();
    r1010->IND_CART = "S";
    for (const char* acquirer : {"A000001", "A000002"}) {
      TRegistro1601* r = a.sped.Bloco_1().AddRecord1601();
      r->COD_PART_IP = acquirer;
      // FromRaw counts ten-thousandths, so 1234'5650 is 1234.5650 and prints rounded to two
      // decimals as 1234,57.
      r->TOT_VS = Currency::FromRaw(1234'5650);
      r->TOT_OUTROS = Currency::FromInt(10);
    }
    const SpedFile f = a.Salva();
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    if (c.written) {
      EXPECT_EQ(f.LinesOf("1601"), (std::vector<std::string>{"|1601|A000001||1234,57|0,00|10,00|",
                                                             "|1601|A000002||1234,57|0,00|10,00|"}));
      // Five lines: 1001, 1010, two 1601 and 1990. Without 1601 the count is 3.
      EXPECT_EQ(f.LinesOf("1990"), (std::vector<std::string>{"|1990|5|"}));
    } else {
      EXPECT_TRUE(f.LinesOf("1601").empty());
      EXPECT_EQ(f.CountByRecord().count("1601"), 0u);
      EXPECT_EQ(f.LinesOf("1990"), (std::vector<std::string>{"|1990|3|"}));
    }
  }
}

TEST(Bloco1, RecordFormsAndCodes) {
  Arquivo1 a(17, "PE", 2024);
  TRegistro1001& r = a.r1001();
  TRegistro1100* exp1 = r.Reg1100.New();
  exp1->TP_CHC = 4;
  exp1->PAIS = "586";
  r.Reg1100.New()->TP_CHC = 21;
  TRegistro1500* energia = r.Reg1500.New();
  energia->COD_SIT = 8;
  energia->COD_CONS = 7;
  energia->COD_GRUPO_TENSAO = 3;
  energia->TP_LIGACAO = 3;
  energia->Reg1510.New()->CST_ICMS = "60";
  TRegistro1500* sem_grupo = r.Reg1500.New();
  sem_grupo->TP_LIGACAO = 9;
  r.Reg1800.New();
  r.Reg1800.New()->IND_RAT = 0.123456;
  TRegistro1400* ipm = r.Reg1400.New();
  ipm->COD_ITEM = " 000001 ";
  ipm->MUN = " 2611606 ";
  const SpedFile f = a.Salva();
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  // Stored codes are written in the layout's form. TP_CHC 4 becomes 06 and 21 becomes 99; COD_SIT
  // 8 becomes 08; COD_CONS 7 gives 08 at index 8; CST_ICMS 60 becomes 060.
  const std::vector<std::string> r1100 = f.LinesOf("1100");
  EXPECT_EQ(SpedFile::Fields(r1100.at(0))[10], "06");
  EXPECT_EQ(SpedFile::Fields(r1100.at(1))[10], "99");
  const std::vector<std::string> r1500 = f.LinesOf("1500");
  EXPECT_EQ(SpedFile::Fields(r1500.at(0))[5], "08");
  EXPECT_EQ(SpedFile::Fields(r1500.at(0))[8], "08");
  EXPECT_TRUE(r1500.at(0).ends_with("|0,00|0,00|3|03|")) << r1500.at(0);
  // The first 1500 ends with 3 and 03. The second, given TP_LIGACAO 9 and no tension group, ends
  // with 1 and an empty field.
  EXPECT_TRUE(r1500.at(1).ends_with("|0,00|0,00|1||")) << r1500.at(1);
  EXPECT_EQ(SpedFile::Fields(f.LinesOf("1510").at(0))[8], "060");
  // An 1800 with nothing set writes ten empty fields, and IND_RAT keeps six decimals.
  EXPECT_EQ(f.LinesOf("1800"), (std::vector<std::string>{"|1800" + std::string(10, '|'), "|1800||||0,123456||||||"}));
  // COD_ITEM and MUN lose their surrounding spaces, and the unset amount prints as 0,00.
  EXPECT_EQ(f.LinesOf("1400"), (std::vector<std::string>{"|1400|000001|2611606|0,00|"}));
}

// One record of every type of block 1, each under its parent, with values of the right forms.
void FillEveryRecord(TBloco_1& bloco, TDateTime dia) {
  // 1010 and 1601 go through the block's accessors; every other record goes through New on its
  // parent's list. Every date comes from dia, which the one caller sets to the tenth of the
  // period's month.
  TRegistro1001& r = *bloco.Reg1001();
  TRegistro1010* r1010 = bloco.AddRecord1010();
  r1010->IND_EXP = r1010->IND_CART = "S";
  TRegistro1100* r1100 = r.Reg1100.New();
  r1100->DT_DE = r1100->DT_RE = r1100->DT_CHC = r1100->DT_AVB = dia;
  TRegistro1105* r1105 = r1100->Reg1105.New();
  r1105->NUM_DOC = "123";
  r1105->DT_DOC = dia;
  r1105->Reg1110.New()->QTD = 2.5;
  r.Reg1200.New()->Reg1210.New()->VL_CRED_UTIL = Currency::FromInt(5);
  r.Reg1250.New()->Reg1255.New()->COD_MOT_REST_COMPL = "SP000";
  TRegistro1300* r1300 = r.Reg1300.New();
  r1300->DT_FECH = dia;
  TRegistro1310* r1310 = r1300->Reg1310.New();
  r1310->CAP_TANQUE = 15000;
  r1310->Reg1320.New()->CNPJ_INTERV = "11222333000181";
  TRegistro1350* r1350 = r.Reg1350.New();
  r1350->Reg1360.New()->DT_APLICACAO = dia;
  r1350->Reg1370.New();
  r.Reg1390.New()->Reg1391.New()->DT_REGISTRO = dia;
  r.Reg1400.New()->MUN = "2611606";
  TRegistro1500* r1500 = r.Reg1500.New();
  r1500->DT_DOC = r1500->DT_E_S = dia;
  r1500->Reg1510.New()->CFOP = "1253";
  r.Reg1600.New()->TOT_CREDITO = Currency::FromInt(1);
  bloco.AddRecord1601()->TOT_VS = Currency::FromInt(2);
  TRegistro1700* r1700 = r.Reg1700.New();
  r1700->NUM_DOC_INI = "1";
  r1700->NUM_DOC_FIN = "9";
  r1700->NUM_AUT = "123";
  TRegistro1710* r1710 = r1700->Reg1710.New();
  r1710->NUM_DOC_INI = r1710->NUM_DOC_FIN = "5";
  r.Reg1800.New()->VL_CARGA = Currency::FromInt(3);
  TRegistro1910* r1910 = r.Reg1900.New()->Reg1910.New();
  r1910->DT_INI = r1910->DT_FIN = dia;
  TRegistro1920* r1920 = r1910->Reg1920.New();
  TRegistro1921* r1921 = r1920->Reg1921.New();
  r1921->Reg1922.New();
  r1921->Reg1923.New()->DT_DOC = dia;
  r1920->Reg1925.New();
  r1920->Reg1926.New()->DT_VCTO = dia;
  r.Reg1960.New();
  r.Reg1970.New()->Reg1975.New();
  r.Reg1980.New();
}

// Each case fills every block 1 record plus a K100 tree over the month. It then requires no
// checker problems and no "(1-" message, and the counts confirm 1391 and K235, with 1960 only for
// PE from layout 12.
TEST(Bloco1, FilesHoldingBlocksKAnd1PassTheChecker) {
  struct Case {
    int year, month;
    uint8_t layout;
    const char* uf;
  };
  const Case cases[] = {{2017, 6, 10, "PE"}, {2019, 1, 12, "PE"}, {2024, 1, 17, "PE"}, {2026, 1, 19, "SP"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    Arquivo1 a(c.layout, c.uf, c.year, c.month);
    const TDateTime dia = EncodeDate(c.year, c.month, 10);
    FillEveryRecord(a.sped.Bloco_1(), dia);
    TRegistroK001& k001 = *a.sped.Bloco_K().RegK001();
    k001.IND_MOV = TDfxIndicadorMovimento::imComDados;
    k001.RegK010->IND_TP_LEIAUTE = TTipoLeiauteK::tlCompleto;
    TRegistroK100* k100 = k001.RegK100.New();
    k100->DT_INI = EncodeDate(c.year, c.month, 1);
    // DaysInMonth makes K100 end on the month's last day, and K200's stock date reuses that day.
    k100->DT_FIN = EncodeDate(c.year, c.month, DaysInMonth(c.year, c.month));
    k100->RegK200.New()->DT_EST = k100->DT_FIN;
    TRegistroK230* k230 = k100->RegK230.New();
    k230->DT_INI_OP = dia;
    k230->COD_DOC_OP = "OP1";
    k230->QTD_ENC = 1.25;
    k230->RegK235.New()->DT_SAIDA = dia;
    const SpedFile f = a.Salva();
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    for (const std::string& e : a.errors) EXPECT_FALSE(e.starts_with("(1-")) << e;
    const std::map<std::string, int> counts = f.CountByRecord();
    EXPECT_EQ(counts.at("1391"), 1);
    EXPECT_EQ(counts.count("1960"), c.layout >= 12 && std::string(c.uf) == "PE" ? 1u : 0u);
    EXPECT_EQ(counts.at("K235"), 1);
  }
}

}  // namespace

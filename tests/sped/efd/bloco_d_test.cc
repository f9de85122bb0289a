/*
 * Tests the writer of block D of a monthly SPED fiscal file. Most tests fill records through the
 * Arquivo helper, write the file with Grava, and compare the written lines, field counts, D990
 * totals, 9900 rows and reported errors. Two tests use a bare TBloco_D instead. The fill helpers
 * build a fixed D100, an NFCom group (D700/D750) and a D600 group, so each case changes only the
 * fields it is about. Case tables are looped under SCOPED_TRACE so that a failing case names
 * itself. The checks cover how period, layout, document situation, profile and write events change
 * which records and fields are written.
 */
#include "sped/efd/bloco_d.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sped/efd/sped_file_checker.h"
#include "sped/efd/escritor_efd.h"
#include "sped_test_support.h"

namespace {

using ::testing::ThrowsMessage;

// A file of the month with block D opened with data.
struct Arquivo : ArquivoSped {
  // Sets D001 to "with data" so that the block's records are written; without it only D001 and
  // D990 come out, as NoDataWritesOnlyOpeningAndClosing shows. perfil defaults to 1, and only the
  // profile-rule test passes 0.
  Arquivo(int year, int month, uint8_t layout, uint8_t perfil = 1) : ArquivoSped(year, month, layout, perfil) {
    d().RegD001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  }
  // Returns the block held by the sped object inside ArquivoSped, so records added here are the
  // ones Grava writes.
  TBloco_D& d() { return sped.Bloco_D(); }
};

// Only COD_SIT varies between callers; tests overwrite IND_FRT or VL_DOC afterwards when a case
// needs them. The two dates come out as "28122017" and "29122017", day first, as the expected
// lines show.
void FillD100(TRegistroD100& r, uint8_t cod_sit) {
  r.IND_OPER = 0;
  r.IND_EMIT = 1;
  r.COD_PART = "F000012";
  r.COD_MOD = "57";
  r.COD_SIT = cod_sit;
  r.SER = "1";
  r.NUM_DOC = "000004512";
  r.CHV_CTE = "35180111222333000181570010000045121000045120";
  r.DT_DOC = EncodeDate(2017, 12, 28);
  r.DT_A_P = EncodeDate(2017, 12, 29);
  r.TP_CTe = "0";
  r.IND_FRT = 0;
  r.COD_MUN_ORIG = "3550308";
  r.COD_MUN_DEST = "3304557";
}

// Each expected line is head, the two-digit situation, doc, the key (left out for situation 05),
// dates, and then the amounts and freight code that the case varies.
TEST(BlocoD, D100FormsByPeriodAndSituation) {
  struct Case {
    int year, month;
    uint8_t cod_sit, ind_frt;
    Currency vl_doc;
    std::string expected;
  };
  const std::string key = "35180111222333000181570010000045121000045120";
  const std::string head = "|D100|0|1|F000012|57|";
  const std::string doc = "|1||000004512|";
  const std::string dates = "|28122017|29122017|0||";
  // Worked trace from the cases: IND_FRT 0 is written as "1" in June 2012 but as "0" in July 2012,
  // and 6 before July is written empty while 5 after it becomes "9". Situation 03 keeps VL_DOC
  // ("7,00") but empties every other amount.
  const Case cases[] = {
      // A regular document writes its zero amounts; a cancelled one leaves them empty.
      {2017, 12, 0, 0, Currency::FromInt(150), head + "00" + doc + key + dates + "150,00|0,00|0|0,00|0,00|0,00|0,00|||"},
      {2017, 12, 2, 0, Currency(), head + "02" + doc + key + dates + "||0|||||||"},
      {2017, 12, 3, 0, Currency::FromInt(7), head + "03" + doc + key + dates + "7,00||0|||||||"},
      // An unused number has no key, whatever the record holds.
      {2017, 12, 5, 0, Currency(), head + "05" + doc + dates + "||0|||||||"},
      // Who pays the freight was coded otherwise before July 2012; "none" is always empty.
      {2012, 6, 0, 0, Currency(), head + "00" + doc + key + dates + "0,00|0,00|1|0,00|0,00|0,00|0,00|||"},
      {2012, 7, 0, 0, Currency(), head + "00" + doc + key + dates + "0,00|0,00|0|0,00|0,00|0,00|0,00|||"},
      {2012, 6, 0, 6, Currency(), head + "00" + doc + key + dates + "0,00|0,00||0,00|0,00|0,00|0,00|||"},
      {2012, 7, 0, 5, Currency(), head + "00" + doc + key + dates + "0,00|0,00|9|0,00|0,00|0,00|0,00|||"},
      // From 2018 the cities of origin and destination close the record.
      {2018, 1, 0, 1, Currency(), head + "00" + doc + key + dates + "0,00|0,00|1|0,00|0,00|0,00|0,00|||3550308|3304557|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Picks the layout argument from the year: 2018 and later get 11, 2017 gets 10, and earlier
    // years get 5.
    Arquivo a(c.year, c.month, c.year >= 2018 ? 11 : c.year >= 2017 ? 10 : 5);
    TRegistroD100* r = a.d().AddRecordD100();
    FillD100(*r, c.cod_sit);
    // Set after FillD100, so the case's freight code and amount replace the helper's values.
    r->IND_FRT = c.ind_frt;
    r->VL_DOC = c.vl_doc;
    const SpedFile f = a.Grava();
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    // ASSERT ends the case before indexing [0] when no D100 line was written.
    ASSERT_EQ(f.LinesOf("D100").size(), 1u);
    EXPECT_EQ(f.LinesOf("D100")[0], c.expected);
  }
}

// SetCFOP keeps only digits: " 6-10(8)/," loses the space, hyphen, parentheses, slash and comma
// and becomes "6108", and a value that is already all digits is stored unchanged.
TEST(BlocoD, D190CfopSetterDropsPunctuation) {
  TRegistroD190 r;
  r.SetCFOP("5.102");
  EXPECT_EQ(r.CFOP(), "5102");
  r.SetCFOP(" 6-10(8)/,");
  EXPECT_EQ(r.CFOP(), "6108");
  r.SetCFOP("6108");
  EXPECT_EQ(r.CFOP(), "6108");
}

TEST(BlocoD, FreightDocumentWithChildren) {
  Arquivo a(2024, 3, 17);
  TBloco_D& d = a.d();
  FillD100(*d.AddRecordD100(), 0);
  // AddRecordD190 needs a D100 already in the block; AnalyticTotalsNeedTheirDocument shows it
  // throws EListError otherwise.
  TRegistroD190* d190 = d.AddRecordD190();
  d190->CST_ICMS = "90";
  d190->SetCFOP("1.352");
  d190->ALIQ_ICMS = Currency::FromInt(12);
  // FromRaw takes four implied decimals, so 1'234'5650 is 1234.5650 and is written rounded as
  // "1234,57".
  d190->VL_OPR = Currency::FromRaw(1'234'5650);
  // The D100 added above is fetched back by index so its child lists can be filled.
  TRegistroD100* d100 = d.RegD001()->RegD100.GetItem(0);
  TRegistroD110* d110 = d100->RegD110.New();
  d110->NUM_ITEM = 7;
  d110->COD_ITEM = "000003";
  d110->RegD120.New()->COD_MUN_ORIG = "3550308";
  d100->RegD101.New();
  d100->RegD130.New()->IND_FRT_RED = 3;
  d100->RegD150.New()->IND_TFA = 4;
  TRegistroD160* d160 = d100->RegD160.New();
  d160->CNPJ_CPF_REM = "11.222.333/0001-81";
  d160->IE_REM = "110.042.490.114";
  d160->RegD161.New()->IND_CARGA = 6;
  d160->RegD162.New()->QTD_VOL = 3;
  d100->RegD195.New()->COD_OBS = "OBS1";
  d100->RegD195.GetItem(0)->RegD197.New()->COD_AJ = "SP10090001";
  const SpedFile f = a.Grava();
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  // CST "90" is written as "090" and the masked CFOP "1.352" as "1352".
  EXPECT_EQ(f.LinesOf("D190").at(0), "|D190|090|1352|12,00|1234,57|0,00|0,00|0,00||");
  EXPECT_EQ(f.LinesOf("D110").at(0), "|D110|007|000003|0,00|0,00|");
  // IND_FRT_RED 3 is written as "9" in the fourth field; the D150 and D161 checks below show the
  // same for IND_TFA 4 and IND_CARGA 6.
  EXPECT_EQ(f.LinesOf("D130").at(0), "|D130|||9||||0,00|0,00|0,00|0,00|0,00|0,00||");
  EXPECT_EQ(SpedFile::Fields(f.LinesOf("D150").at(0))[5], "9");
  EXPECT_EQ(SpedFile::Fields(f.LinesOf("D161").at(0))[1], "9");
  // Registrations are written without their mask.
  EXPECT_EQ(SpedFile::Fields(f.LinesOf("D160").at(0))[2], "11222333000181");
  EXPECT_EQ(SpedFile::Fields(f.LinesOf("D160").at(0))[3], "110042490114");
  // The block order follows record codes, not insertion order: D190 was added before the D100
  // children but is written after D162 and before D195.
  const std::vector<std::string> regs = {"D001", "D100", "D101", "D110", "D120", "D130", "D150", "D160",
                                         "D161", "D162", "D190", "D195", "D197", "D990"};
  const std::vector<std::string> block = LinhasDoBloco(f, 'D');
  ASSERT_EQ(block.size(), regs.size());
  for (size_t i = 0; i < regs.size(); ++i) EXPECT_EQ(block[i].substr(1, 4), regs[i]);
  // D990 counts all 14 block lines, including D001 and itself.
  EXPECT_EQ(block.back(), "|D990|14|");
}

TEST(BlocoD, CommunicationBillForms) {
  Arquivo a(2024, 3, 17);
  TBloco_D& d = a.d();
  TRegistroD500* bill = d.AddRecordD500();
  bill->IND_EMIT = 1;
  bill->COD_PART = "F000020";
  bill->COD_MOD = "22";
  bill->NUM_DOC = "000000101";
  bill->DT_DOC = EncodeDate(2024, 3, 5);
  // 99'9000 raw is 99.90, written "99,90".
  bill->VL_DOC = Currency::FromRaw(99'9000);
  bill->VL_SERV = Currency::FromRaw(99'9000);
  TRegistroD590* total = d.AddRecordD590();
  total->CST_ICMS = "90";
  total->CFOP = "1303";
  total->ALIQ_ICMS = Currency::FromInt(25);
  total->VL_OPR = Currency::FromRaw(99'9000);
  TRegistroD510* item = bill->RegD510.New();
  item->NUM_ITEM = "1";
  // 1.2345 is written with three decimals as "1,235".
  item->QTD = Currency::FromRaw(1'2345);
  // IND_REC 6 is written as "9", and so is IND_SERV 5 on the next line (checked at D530 field 1).
  item->IND_REC = 6;
  bill->RegD530.New()->IND_SERV = 5;
  // A cancelled bill and one whose subscriber type is given.
  TRegistroD500* cancelled = d.AddRecordD500();
  cancelled->COD_MOD = "21";
  cancelled->COD_SIT = 2;
  cancelled->NUM_DOC = "000000102";
  // TP_ASSINANTE is the last field and is kept on the cancelled bill, while its amounts are left
  // empty.
  cancelled->TP_ASSINANTE = 3;
  const SpedFile f = a.Grava();
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  const std::vector<std::string> d500 = f.LinesOf("D500");
  ASSERT_EQ(d500.size(), 2u);
  EXPECT_EQ(SpedFile::Fields(d500[0]),
            (std::vector<std::string>{"D500", "0", "1", "F000020", "22", "00", "", "", "000000101", "05032024", "",
                                      "99,90", "0,00", "99,90", "0,00", "0,00", "0,00", "0,00", "0,00", "", "", "",
                                      "", ""}));
  // Void: the eight amounts empty; PIS and COFINS are empty whenever they are zero.
  EXPECT_EQ(SpedFile::Fields(d500[1]),
            (std::vector<std::string>{"D500", "0", "0", "", "21", "02", "", "", "000000102", "", "", "", "", "", "",
                                      "", "", "", "", "", "", "", "", "3"}));
  // CST "90" is written padded as "090".
  EXPECT_EQ(f.LinesOf("D590").at(0), "|D590|090|1303|25,00|99,90|0,00|0,00|0,00|0,00|0,00||");
  EXPECT_EQ(f.LinesOf("D510").at(0),
            "|D510|1|||1,235||0,00|0,00|000|0000|0,00|0,00|0,00|0,00|0,00|9||0,00|0,00||");
  EXPECT_EQ(SpedFile::Fields(f.LinesOf("D530").at(0))[1], "9");
  // Row9900 counts both D500 lines, the regular one and the cancelled one.
  EXPECT_EQ(Row9900(f, "D500"), 2);
  EXPECT_EQ(Row9900(f, "D510"), 1);
}

// On a bare block, D590 is accepted once any D500 exists, but D190 still throws because it needs a
// D100 specifically.
TEST(BlocoD, AnalyticTotalsNeedTheirDocument) {
  TDfxSPEDFiscal sped;
  TBloco_0& b0 = sped.Bloco_0();
  TBloco_D d(sped, b0);
  EXPECT_THROW(d.AddRecordD190(), EListError);
  EXPECT_THROW(d.AddRecordD590(), EListError);
  d.AddRecordD500();
  EXPECT_NO_THROW(d.AddRecordD590());
  EXPECT_THROW(d.AddRecordD190(), EListError);
}

// With "no data", the D100 added here is not written: D001 carries "1" and D990 counts only the
// two lines.
TEST(BlocoD, NoDataWritesOnlyOpeningAndClosing) {
  Arquivo a(2024, 3, 17);
  a.d().RegD001()->IND_MOV = TDfxIndicadorMovimento::imSemDados;
  a.d().AddRecordD100();
  const SpedFile f = a.Grava();
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  EXPECT_EQ(LinhasDoBloco(f, 'D'), (std::vector<std::string>{"|D001|1|", "|D990|2|"}));
}

TEST(BlocoD, LineEventsOfD100D110AndD510) {
  Arquivo a(2024, 3, 17);
  TEventsBloco_D& ev = a.sped.EventsBloco_D();
  // The before and after handlers replace the line; the writer still appends the closing
  // delimiter, giving "|ANTES D100|".
  ev.SetOnBeforeWriteRegistroD100([](std::string& l) { l = "|ANTES D100"; });
  ev.SetOnAfterWriteRegistroD100([](std::string& l) { l = "|DEPOIS D100"; });
  ev.SetOnWriteRegistroD110([](std::string& l) { l += "|X"; });
  // A handler that empties a line leaves the record out of the file and out of every count.
  ev.SetOnWriteRegistroD510([](std::string& l) { l.clear(); });
  FillD100(*a.d().AddRecordD100(), 0);
  a.d().RegD001()->RegD100.GetItem(0)->RegD110.New()->NUM_ITEM = 1;
  a.d().AddRecordD500()->RegD510.New();
  const SpedFile f = a.Grava();
  const std::vector<std::string> block = LinhasDoBloco(f, 'D');
  ASSERT_GE(block.size(), 3u);
  EXPECT_EQ(f.LinesOf("D110").at(0), "|D110|001||0,00|0,00|X|");
  EXPECT_TRUE(f.LinesOf("D510").empty());
  EXPECT_EQ(Row9900(f, "D510"), 0);
  // Event lines are counted as the block's lines, under their own record code.
  EXPECT_EQ(block.back(), "|D990|7|");
  EXPECT_EQ(Row9900(f, "ANTES D100"), 1);
  // D001 reads "0" here because the block has data. The offsets below show the after event comes
  // only after the D100's child D110.
  size_t d001 = 0;
  while (f.lines[d001] != "|D001|0|") ++d001;
  EXPECT_EQ(f.lines[d001 + 1], "|ANTES D100|");
  EXPECT_EQ(f.lines[d001 + 4], "|DEPOIS D100|");
}

// With no D100 at all, the before handler still runs once; "|DXXX|1" gets its closing delimiter,
// and D990 counts 3.
TEST(BlocoD, BeforeEventIsWrittenForAnEmptyD100List) {
  Arquivo a(2024, 3, 17);
  a.sped.EventsBloco_D().SetOnBeforeWriteRegistroD100([](std::string& l) { l = "|DXXX|1"; });
  const SpedFile f = a.Grava();
  EXPECT_EQ(LinhasDoBloco(f, 'D'), (std::vector<std::string>{"|D001|0|", "|DXXX|1|", "|D990|3|"}));
}

// Builds one D700 with D730/D731 and D735/D737 children and one D750 with D760/D761. Only the
// model and situation vary, which the checker test uses to trigger messages. NUM_DOC "88" is
// written padded to "000000088".
void FillNfcom(TRegistroD001& d001, const std::string& cod_mod, uint8_t cod_sit) {
  TRegistroD700* nf = d001.RegD700.New();
  nf->IND_OPER = 0;
  nf->IND_EMIT = 1;
  nf->COD_PART = "F000030";
  nf->COD_MOD = cod_mod;
  nf->COD_SIT = cod_sit;
  nf->SER = "1";
  nf->NUM_DOC = "88";
  nf->DT_DOC = EncodeDate(2024, 3, 2);
  nf->VL_DOC = Currency::FromInt(80);
  nf->CHV_DOCe = "35240311222333000181620010000000881000000880";
  nf->TIP_FAT = 1;
  TRegistroD730* total = nf->RegD730.New();
  total->CST_ICMS = "00";
  total->CFOP = "1303";
  total->RegD731.New()->VL_FCP_OP = Currency::FromInt(1);
  nf->RegD735.New()->RegD737.New();
  TRegistroD750* cons = d001.RegD750.New();
  cons->COD_MOD = "62";
  cons->DT_DOC = EncodeDate(2024, 3, 31);
  cons->QTD_CONS = Currency::FromInt(12);
  cons->RegD760.New()->RegD761.New();
}

// Layout 15 writes no NFCom records and no 9900 rows for them. Layout 16 writes D700 with 31
// fields and D750 with 16, and 18 writes 32 and 17. The D750 field at index 14 is "0,00" under 16
// but empty under 18.
TEST(BlocoD, NfcomGroupsByLayout) {
  struct Case {
    uint8_t layout;
    size_t d700_fields, d750_fields;  // 0: not written
    std::string fin_doce, tip_fat, vl_pis_d750;
  };
  const Case cases[] = {
      {15, 0, 0, "", "", ""},
      {16, 31, 16, "", "1", "0,00"},
      {18, 32, 17, "", "1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("layout index " + std::to_string(c.layout));
    Arquivo a(2024, 3, c.layout);
    FillNfcom(*a.d().RegD001(), "62", 0);
    const SpedFile f = a.Grava();
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    EXPECT_TRUE(a.errors.empty()) << testing::PrintToString(a.errors);
    const std::vector<std::string> d700 = f.LinesOf("D700");
    const std::vector<std::string> d750 = f.LinesOf("D750");
    // One line of each record is expected when the case has a field count, and none otherwise.
    const size_t expected = c.d700_fields == 0 ? 0 : 1;
    ASSERT_EQ(d700.size(), expected);
    ASSERT_EQ(d750.size(), expected);
    for (const char* reg : {"D730", "D731", "D735", "D737", "D760", "D761"}) {
      EXPECT_EQ(f.LinesOf(reg).size(), expected) << reg;
      EXPECT_EQ(Row9900(f, reg), static_cast<int>(expected)) << reg;
    }
    if (expected == 0) continue;
    const std::vector<std::string> nf = SpedFile::Fields(d700[0]);
    ASSERT_EQ(nf.size(), c.d700_fields);
    EXPECT_EQ(nf[4], "62");
    EXPECT_EQ(nf[7], "000000088");
    EXPECT_EQ(nf[22], c.fin_doce);
    EXPECT_EQ(nf[23], c.tip_fat);
    const std::vector<std::string> cons = SpedFile::Fields(d750[0]);
    ASSERT_EQ(cons.size(), c.d750_fields);
    EXPECT_EQ(cons[4], "12");
    EXPECT_EQ(cons[14], c.vl_pis_d750);
    // CST "00" is written as "000".
    EXPECT_EQ(f.LinesOf("D730")[0], "|D730|000|1303|0,00|0,00|0,00|0,00|0,00||");
  }
}

TEST(BlocoD, NfcomPurposeCodes) {
  struct Case {
    uint8_t fin_doce;
    std::string code;
  };
  // FIN_DOCe maps 0 to empty, 1 to "0", 2 to "3" and 3 to "4".
  for (const Case& c : {Case{0, ""}, Case{1, "0"}, Case{2, "3"}, Case{3, "4"}}) {
    Arquivo a(2025, 1, 18);
    FillNfcom(*a.d().RegD001(), "62", 0);
    a.d().RegD001()->RegD700.GetItem(0)->FIN_DOCe = c.fin_doce;
    const SpedFile f = a.Grava();
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    EXPECT_EQ(SpedFile::Fields(f.LinesOf("D700").at(0))[22], c.code);
  }
  Arquivo a(2025, 1, 18);
  FillNfcom(*a.d().RegD001(), "62", 0);
  a.d().RegD001()->RegD700.GetItem(0)->FIN_DOCe = 4;
  // SalvarArquivoSped is called directly so that the exception for FIN_DOCe 4 reaches the matcher
  // instead of being caught by Grava.
  EXPECT_THAT([&] { a.sped.SalvarArquivoSped(); },
              ThrowsMessage<EDfxSPEDFiscalException>("TDfxFinEmissaoFaturaEletronica com valor inválido"));
}

// The checker reports a model "57" outside [62] and situation 2, shown as "02", outside [00, 08]
// into a.errors. The D700 is still written.
TEST(BlocoD, NfcomChecksReportAndTheInvoiceIsWritten) {
  Arquivo a(2024, 3, 16);
  FillNfcom(*a.d().RegD001(), "57", 2);
  const SpedFile f = a.Grava();
  EXPECT_EQ(f.LinesOf("D700").size(), 1u);
  EXPECT_EQ(a.errors, (std::vector<std::string>{
                          "Registro D700: O código do modelo \"57\" não está na lista de valores válidos \"[62]\"!",
                          "Registro D700: O código da situação do documento fiscal \"02\" não está na lista de "
                          "valores válidos \"[00, 08]\"!"}));
}

// Writes D001 directly on a bare block, so the delimiter and currency mask are set first. Under
// COD_VER 15 the D700/D750 lists are kept and their counters stay 0. Under 16 they are written,
// emptied and counted.
TEST(BlocoD, NfcomListsAreEmptiedOnlyWhenWritten) {
  TDfxSPEDFiscal sped;
  TBloco_0& b0 = sped.Bloco_0();
  TBloco_D d(sped, b0);
  d.SetDelimitador("|");
  d.SetCurMascara("#0.00");
  d.RegD001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  FillNfcom(*d.RegD001(), "62", 0);
  b0.Reg0000()->COD_VER = 15;
  d.WriteRegistroD001();
  EXPECT_EQ(d.RegD001()->RegD700.Count(), 1);
  EXPECT_EQ(d.RegD001()->RegD750.Count(), 1);
  EXPECT_EQ(d.CountD700 + d.CountD750, 0);
  d.ResetRecords();
  d.RegD001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  FillNfcom(*d.RegD001(), "62", 0);
  b0.Reg0000()->COD_VER = 16;
  d.WriteRegistroD001();
  EXPECT_TRUE(d.RegD001()->RegD700.Empty());
  EXPECT_TRUE(d.RegD001()->RegD750.Empty());
  EXPECT_EQ(d.CountD700, 1);
  EXPECT_EQ(d.CountD761, 1);
}

// QTD 2.5005 raw is written "2,501", COD_CONS 1 as "01", and CST "0" as "000", as the expected
// D600 and D610 lines show.
void FillD600(TRegistroD001& d001) {
  TRegistroD600* d600 = d001.RegD600.New();
  d600->COD_MOD = "21";
  d600->COD_MUN = "3550308";
  d600->SER = "1";
  d600->COD_CONS = 1;
  d600->QTD_CONS = 40;
  d600->DT_DOC = EncodeDate(2024, 3, 31);
  TRegistroD610* item = d600->RegD610.New();
  item->COD_CLASS = 101;
  item->QTD = Currency::FromRaw(2'5005);
  item->CST_ICMS = "0";
  item->CFOP = "5303";
  d600->RegD690.New()->CFOP = "5303";
}

TEST(BlocoD, ConsolidatedBillsAndTheProfileRule) {
  const std::string rule = "O RegistroD600, não deve ser gerado em movimentações de entrada nem saída, no PerfilA";
  struct Case {
    uint8_t perfil;
    bool with_d600;
    std::vector<std::string> errors;
  };
  // Profile 0 with a D600 reports the rule. Profile 0 without one, or profile 1 with one, reports
  // nothing.
  const Case cases[] = {{0, false, {}}, {0, true, {rule}}, {1, true, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.perfil) + (c.with_d600 ? " com D600" : " sem D600"));
    Arquivo a(2024, 3, 17, c.perfil);
    if (c.with_d600) FillD600(*a.d().RegD001());
    const SpedFile f = a.Grava();
    // A rule of the profile is reported; the records are written all the same.
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    EXPECT_EQ(a.errors, c.errors);
    EXPECT_EQ(f.LinesOf("D600").size(), c.with_d600 ? 1u : 0u);
    if (!c.with_d600) continue;
    EXPECT_EQ(f.LinesOf("D600")[0],
              "|D600|21|3550308|1||01|40|31032024|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|");
    EXPECT_EQ(f.LinesOf("D610")[0],
              "|D610|101||2,501||0,00|0,00|000|5303|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||");
    EXPECT_EQ(f.LinesOf("D690").size(), 1u);
  }
}

// D355 pads CRO 1 to "001" and CRZ 12 and COO 345 to six digits, and D695 pads NRO_ORD_INI to
// nine. FillD600 runs after D695 is added, yet D600 is written first because of its code.
TEST(BlocoD, PassengerAndConsolidatedGroupsPassTheChecker) {
  Arquivo a(2024, 3, 17);
  TRegistroD001& d001 = *a.d().RegD001();
  TRegistroD300* d300 = d001.RegD300.New();
  d300->COD_MOD = "13";
  d300->CST_ICMS = "40";
  d300->DT_DOC = EncodeDate(2024, 3, 3);
  d300->RegD301.New()->NUM_DOC_CANC = "15";
  d300->RegD310.New()->COD_MUN_ORIG = "3550308";
  TRegistroD350* ecf = d001.RegD350.New();
  ecf->COD_MOD = "2E";
  ecf->ECF_CX = "1";
  TRegistroD355* z = ecf->RegD355.New();
  z->DT_DOC = EncodeDate(2024, 3, 4);
  z->CRO = 1;
  z->CRZ = 12;
  z->NUM_COO_FIN = 345;
  z->RegD360.New();
  z->RegD365.New()->RegD370.New()->QTD_BILH = 3;
  z->RegD390.New()->CST_ICMS = "040";
  TRegistroD400* d400 = d001.RegD400.New();
  d400->COD_MOD = "18";
  d400->RegD410.New()->RegD411.New()->NUM_DOC_CANC = "7";
  d400->RegD420.New();
  TRegistroD695* d695 = d001.RegD695.New();
  d695->COD_MOD = "21";
  d695->NRO_ORD_INI = 1;
  d695->NRO_ORD_FIN = 99;
  d695->RegD696.New()->RegD697.New()->UF = "RJ";
  FillD600(d001);
  const SpedFile f = a.Grava();
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  EXPECT_EQ(f.LinesOf("D355").at(0), "|D355|04032024|001|000012|000345|0,00|0,00|");
  EXPECT_EQ(SpedFile::Fields(f.LinesOf("D695").at(0))[3], "000000001");
  const std::vector<std::string> regs = {"D001", "D300", "D301", "D310", "D350", "D355", "D360", "D365",
                                         "D370", "D390", "D400", "D410", "D411", "D420", "D600", "D610",
                                         "D690", "D695", "D696", "D697", "D990"};
  const std::vector<std::string> block = LinhasDoBloco(f, 'D');
  ASSERT_EQ(block.size(), regs.size());
  for (size_t i = 0; i < regs.size(); ++i) EXPECT_EQ(block[i].substr(1, 4), regs[i]);
}

}  // namespace

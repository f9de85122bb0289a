/*
 * Tests block C. Arquivo sets up a month with a full 0000 and block C open for data, NotaCompra
 * adds a purchase NF-e, and Grava writes and reads the file back. Checks compare lines, fields by
 * index through Campos, the checker's problems and the messages in errors. The AddRecordC1xx
 * accessors attach each record under the newest parent of its kind, so call order shapes the tree.
 * Other tests write in passes with WriteBlockC, hook write and check events, and track how codes
 * and forms change with layout and period.
 */
#include "sped/efd/bloco_c.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "foundation/text.h"
#include "sped/efd/sped_file_checker.h"
#include "sped/efd/escritor_efd.h"
#include "sped_test_support.h"

namespace {

using ::testing::ThrowsMessage;

// A component for one month with the entity filled and block C open for data.
struct Arquivo {
  // uf is taken by value and moved into UF; the other 0000 fields are fixed. IND_MOV imComDados
  // lets the records added afterwards be written.
  Arquivo(int year, int month, uint8_t layout, std::string uf = "SP") {
    SetUpPeriod(sped, dir, year, month, &errors);
    TRegistro0000& r = *sped.Bloco_0().Reg0000();
    r.COD_VER = layout;
    r.NOME = "EMPRESA DEMONSTRAÇÃO LTDA";
    r.CNPJ = "11222333000181";
    r.UF = std::move(uf);
    r.IE = "110042490114";
    r.COD_MUN = 3550308;
    r.IND_ATIV = 1;
    sped.Bloco_C().RegC001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  }
  TBloco_C& c() { return sped.Bloco_C(); }
  //! Writes the file and reads it back; the checker's findings are in problems.
  SpedFile Grava() {
    sped.SalvarArquivoSped();
    return ReadSpedFile(dir.File("sped.txt"));
  }

  // dir and errors are constructed before sped and outlive it; SetUpPeriod keeps errors' address.
  TempDir dir;
  std::vector<std::string> errors;
  TDfxSPEDFiscal sped;
};

// A regular NF-e of purchase with every amount filled.
TRegistroC100* NotaCompra(TBloco_C& c, const std::string& num_doc = "123") {
  // AddRecordC100 makes this the newest C100, so later AddRecordC140, C170 and C190 calls land
  // under it. VL_DOC 1150.50 is VL_MERC 1000 plus VL_FRT 150.50.
  TRegistroC100* r = c.AddRecordC100();
  r->IND_OPER = 0;
  r->IND_EMIT = 1;
  r->COD_PART = "F000001";
  r->COD_MOD = "55";
  r->SER = "1";
  r->NUM_DOC = num_doc;
  r->CHV_NFE = "35240111222333000181550010000001231000001230";
  r->DT_DOC = EncodeDate(2024, 1, 10);
  r->DT_E_S = EncodeDate(2024, 1, 12);
  r->VL_DOC = Currency::FromDouble(1150.5);
  r->IND_PGTO = 1;
  r->VL_MERC = Currency::FromInt(1000);
  r->IND_FRT = 0;
  r->VL_FRT = Currency::FromDouble(150.5);
  r->VL_BC_ICMS = Currency::FromInt(1000);
  r->VL_ICMS = Currency::FromInt(180);
  return r;
}

// at(i) throws std::out_of_range when the record has fewer than i + 1 lines. Index 0 of the result
// is the record name, so C100's NUM_DOC sits at 7.
std::vector<std::string> Campos(const SpedFile& f, const std::string& reg, size_t i = 0) {
  return SpedFile::Fields(f.LinesOf(reg).at(i));
}

TEST(BlocoCRecords, AccessorsAddUnderTheNewestParent) {
  TDfxSPEDFiscal sped;
  TBloco_C& c = sped.Bloco_C();
  // A fresh block starts with no data and QTD_LIN_C 0.
  EXPECT_EQ(c.RegC001()->IND_MOV, TDfxIndicadorMovimento::imSemDados);
  EXPECT_EQ(c.RegC990()->QTD_LIN_C, 0);
  TRegistroC100* first = c.AddRecordC100();
  c.AddRecordC170();
  TRegistroC100* second = c.AddRecordC100();
  c.AddRecordC170();
  c.AddRecordC170();
  c.AddRecordC140();
  c.AddRecordC140();
  // C141 goes under the newest C140 of the newest C100: the second C140 gets it and the first gets
  // none. C191 likewise joins the newest C190.
  c.AddRecordC141();
  c.AddRecordC190();
  c.AddRecordC191();
  EXPECT_EQ(first->RegC170.Count(), 1);
  EXPECT_EQ(second->RegC170.Count(), 2);
  EXPECT_EQ(second->RegC140.GetItem(0)->RegC141.Count(), 0);
  EXPECT_EQ(second->RegC140.GetItem(1)->RegC141.Count(), 1);
  EXPECT_EQ(second->RegC190.GetItem(0)->RegC191.Count(), 1);
  TRegistroC500* bill = c.AddRecordC500();
  c.AddRecordC590();
  EXPECT_EQ(bill->RegC590.Count(), 1);

  c.CountC100 = 3;
  c.RegC001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  // Sets IND_MOV back to no data, empties C100 and C500 and zeros CountC100.
  c.ResetRecords();
  EXPECT_EQ(c.RegC001()->IND_MOV, TDfxIndicadorMovimento::imSemDados);
  EXPECT_TRUE(c.RegC001()->RegC100.Empty());
  EXPECT_TRUE(c.RegC001()->RegC500.Empty());
  EXPECT_EQ(c.CountC100, 0);
}

TEST(BlocoCRecords, AnAccessorWithoutItsParentRaisesAndAddsNothing) {
  using Add = std::function<void(TBloco_C&)>;
  struct Case {
    const char* what;
    Add prepare;
    Add add;
  };
  const Case cases[] = {
      {"C140 sem C100", [](TBloco_C&) {}, [](TBloco_C& c) { c.AddRecordC140(); }},
      {"C141 sem C100", [](TBloco_C&) {}, [](TBloco_C& c) { c.AddRecordC141(); }},
      {"C141 sem C140", [](TBloco_C& c) { c.AddRecordC100(); }, [](TBloco_C& c) { c.AddRecordC141(); }},
      {"C170 sem C100", [](TBloco_C&) {}, [](TBloco_C& c) { c.AddRecordC170(); }},
      {"C190 sem C100", [](TBloco_C&) {}, [](TBloco_C& c) { c.AddRecordC190(); }},
      {"C191 sem C190", [](TBloco_C& c) { c.AddRecordC100(); }, [](TBloco_C& c) { c.AddRecordC191(); }},
      // The newest C100 decides, even when an older one has a C190.
      {"C191 sob C100 novo",
       [](TBloco_C& c) {
         c.AddRecordC100();
         c.AddRecordC190();
         c.AddRecordC100();
       },
       [](TBloco_C& c) { c.AddRecordC191(); }},
      {"C590 sem C500", [](TBloco_C&) {}, [](TBloco_C& c) { c.AddRecordC590(); }},
  };
  // Each case prepares a fresh block, expects the accessor to throw EListError with that text,
  // then counts what the lists hold.
  for (const Case& k : cases) {
    TDfxSPEDFiscal sped;
    TBloco_C& c = sped.Bloco_C();
    k.prepare(c);
    EXPECT_THAT([&] { k.add(c); }, ThrowsMessage<EListError>("List index out of bounds (-1)")) << k.what;
    int total = 0;
    for (const auto& c100 : c.RegC001()->RegC100) {
      total += c100->RegC140.Count() + c100->RegC170.Count() + c100->RegC190.Count();
      for (const auto& c190 : c100->RegC190) total += c190->RegC191.Count();
    }
    // Only the case with an older C190 leaves a record behind, and it is that C190 from
    // preparation, not anything the failed call added.
    EXPECT_EQ(total, k.what == std::string("C191 sob C100 novo") ? 1 : 0) << k.what;
  }
}

TEST(BlocoC, C100LineByKindOfDocument) {
  struct Case {
    const char* what;
    std::function<void(TRegistroC100&)> change;
    std::string line;
  };
  // Regular form: every amount is written, and IND_PGTO 1 and IND_FRT 0 appear as stored at
  // indexes 12 and 16.
  const std::string regular =
      "|C100|0|1|F000001|55|00|1|123|35240111222333000181550010000001231000001230|10012024|12012024|1150,50|1|"
      "0,00|0,00|1000,00|0|150,50|0,00|0,00|1000,00|180,00|0,00|0,00|0,00|||||";
  // For COD_SIT 02 to 05 the dates, IND_PGTO, IND_FRT and the zero amounts go empty. The amounts
  // that were set (1150,50, 1000,00, 150,50, 1000,00 and 180,00) stay.
  auto cancelada = [](const char* code) {
    return "|C100|0|1|F000001|55|" + std::string(code) +
           "|1|123|35240111222333000181550010000001231000001230|||1150,50||||1000,00||150,50|||1000,00|180,00||||"
           "||||";
  };
  // COD_SIT 06 keeps the regular form. For model 65 every field after VL_ICMS is empty, where
  // model 55 writes three 0,00 before the empty ones.
  const Case cases[] = {
      {"modelo 55", [](TRegistroC100&) {}, regular},
      {"cancelada 02", [](TRegistroC100& r) { r.COD_SIT = 2; }, cancelada("02")},
      {"cancelada extemporânea 03", [](TRegistroC100& r) { r.COD_SIT = 3; }, cancelada("03")},
      {"denegada 04", [](TRegistroC100& r) { r.COD_SIT = 4; }, cancelada("04")},
      {"inutilizada 05", [](TRegistroC100& r) { r.COD_SIT = 5; }, cancelada("05")},
      {"complementar 06", [](TRegistroC100& r) { r.COD_SIT = 6; },
       "|C100|0|1|F000001|55|06|1|123|35240111222333000181550010000001231000001230|10012024|12012024|1150,50|1|"
       "0,00|0,00|1000,00|0|150,50|0,00|0,00|1000,00|180,00|0,00|0,00|0,00|||||"},
      {"NFC-e 65",
       [](TRegistroC100& r) {
         r.IND_OPER = 1;
         r.IND_EMIT = 0;
         r.COD_MOD = "65";
       },
       "|C100|1|0|F000001|65|00|1|123|35240111222333000181550010000001231000001230|10012024|12012024|1150,50|1|"
       "0,00|0,00|1000,00|0|150,50|0,00|0,00|1000,00|180,00||||||||"},
  };
  for (const Case& k : cases) {
    Arquivo a(2024, 1, kLeiaute018);
    TRegistroC100* r = NotaCompra(a.c());
    k.change(*r);
    const SpedFile f = a.Grava();
    EXPECT_TRUE(f.problems.empty()) << k.what << testing::PrintToString(f.problems);
    EXPECT_EQ(f.LinesOf("C100").at(0), k.line) << k.what;
    EXPECT_TRUE(a.errors.empty()) << k.what << testing::PrintToString(a.errors);
  }
}

TEST(BlocoC, ACancelledDocumentLosesItsDatesAndIndicatorsInTheRecordToo) {
  Arquivo a(2024, 1, kLeiaute018);
  TRegistroC100* r = NotaCompra(a.c());
  r->COD_SIT = 2;
  // Seen while its children are written, after the change and before the list is freed.
  TDateTime dt_doc = -1, dt_e_s = -1;
  int ind_frt = -1, ind_pgto = -1;
  // The event fires once the document's C170 part is written, even though this document has no
  // item, so the values seen are those left after the change.
  a.sped.EventsBloco_C().SetOnBeforeWriteRegistroC170([&](std::string&) {
    dt_doc = r->DT_DOC;
    dt_e_s = r->DT_E_S;
    ind_frt = r->IND_FRT;
    ind_pgto = r->IND_PGTO;
  });
  a.Grava();
  // COD_SIT 2 zeroes DT_DOC and DT_E_S and sets IND_FRT to 6 and IND_PGTO to 4 on the record
  // object itself, not only in its line.
  EXPECT_EQ(dt_doc, 0);
  EXPECT_EQ(dt_e_s, 0);
  EXPECT_EQ(ind_frt, 6);
  EXPECT_EQ(ind_pgto, 4);
}

TEST(BlocoC, AnNFeWithoutItsKeyIsReportedAndWrittenAllTheSame) {
  struct Case {
    uint8_t cod_sit;
    std::string chave;
    bool reported;
  };
  // Reported for COD_SIT 0 with an empty or all-blank key. Not reported for COD_SIT 5 without a
  // key, nor for the short key "3524". The line is written in every case.
  const Case cases[] = {{0, "", true}, {0, "   ", true}, {5, "", false}, {0, "3524", false}};
  for (const Case& k : cases) {
    Arquivo a(2024, 1, kLeiaute018);
    TRegistroC100* r = NotaCompra(a.c());
    r->COD_SIT = k.cod_sit;
    r->CHV_NFE = k.chave;
    const SpedFile f = a.Grava();
    EXPECT_EQ(f.LinesOf("C100").size(), 1u);
    if (!k.reported) {
      EXPECT_TRUE(a.errors.empty()) << testing::PrintToString(a.errors);
      continue;
    }
    // ASSERT ends the case before errors[0] is read when nothing was reported.
    ASSERT_EQ(a.errors.size(), 1u);
    // Each part ends in \r\n and the later parts are indented nine spaces; the key is quoted as
    // stored, blanks included.
    EXPECT_EQ(a.errors[0],
              "(C-C100) Nota: 123\r\n         Série: 1\r\n         Emitida no dia: 10/01/2024\r\n"
              "         Modelo: 55\r\n         ChaveNF: " +
                  k.chave + "\r\n");
  }
}

TEST(BlocoC, FreightAndPaymentCodesFollowThePeriod) {
  struct Case {
    int year, month;
    uint8_t ind_frt;
    std::string frt;
  };
  // Every case uses kLeiaute005, so the code follows the period alone. Through 2011-12, values 0
  // to 4 give 1, 2, 0, 1, 2. From 2012-01 to 2017-12, 0 to 2 stay and 3 and 4 give 0 and 1. From
  // 2018-01, 0 to 4 stay. 5 gives 9 and 6 gives an empty field in both 2011-12 and 2024.
  const Case frete[] = {
      {2011, 12, 0, "1"}, {2011, 12, 1, "2"}, {2011, 12, 2, "0"}, {2011, 12, 3, "1"}, {2011, 12, 4, "2"},
      {2011, 12, 5, "9"}, {2011, 12, 6, ""},  {2012, 1, 0, "0"},  {2012, 1, 2, "2"},  {2012, 1, 3, "0"},
      {2017, 12, 4, "1"}, {2018, 1, 3, "3"},  {2018, 1, 4, "4"},  {2024, 1, 5, "9"},  {2024, 1, 6, ""},
  };
  for (const Case& k : frete) {
    Arquivo a(k.year, k.month, kLeiaute005);
    NotaCompra(a.c())->IND_FRT = k.ind_frt;
    EXPECT_EQ(Campos(a.Grava(), "C100")[16], k.frt) << k.year << "-" << k.month << " IND_FRT " << int(k.ind_frt);
  }
  struct Pgto {
    int year, month;
    uint8_t ind_pgto;
    std::string code;
  };
  // Through 2012-06, 0 and 1 stay, 3 gives 9, and 2 and 4 go empty. From 2012-07, 0 to 2 stay and
  // 3 and 4 go empty.
  const Pgto pagamento[] = {
      {2012, 6, 0, "0"}, {2012, 6, 1, "1"}, {2012, 6, 2, ""},  {2012, 6, 3, "9"}, {2012, 6, 4, ""},
      {2012, 7, 0, "0"}, {2012, 7, 1, "1"}, {2012, 7, 2, "2"}, {2012, 7, 3, ""},  {2012, 7, 4, ""},
  };
  for (const Pgto& k : pagamento) {
    Arquivo a(k.year, k.month, kLeiaute006);
    NotaCompra(a.c())->IND_PGTO = k.ind_pgto;
    EXPECT_EQ(Campos(a.Grava(), "C100")[12], k.code) << k.year << "-" << k.month << " IND_PGTO " << int(k.ind_pgto);
  }
}

TEST(BlocoC, ItemLineFormsByLayoutAndPeriod) {
  struct Case {
    int year;
    uint8_t layout;
    size_t fields;
    std::string aliq_pis;
  };
  // Layout 4 of 2011 prints the PIS and COFINS rates with two decimals (1,65 and 7,60); from
  // layout 5 they carry four. Layout 13 adds one field, 38 against 37.
  const Case cases[] = {
      {2011, kLeiaute004, 37, "1,65"},
      {2012, kLeiaute005, 37, "1,6500"},
      {2019, kLeiaute012, 37, "1,6500"},
      {2019, kLeiaute013, 38, "1,6500"},
  };
  for (const Case& k : cases) {
    Arquivo a(k.year, 12, k.layout);
    NotaCompra(a.c());
    TRegistroC170* item = a.c().AddRecordC170();
    item->NUM_ITEM = "1";
    item->COD_ITEM = "000001";
    item->QTD = 2.123456;
    item->UNID = "UN";
    item->VL_ITEM = Currency::FromInt(1000);
    item->CST_ICMS = "60";
    item->CFOP = "5102";
    item->IND_APUR = 2;
    item->ALIQ_PIS = Currency::FromDouble(1.65);
    item->CST_COFINS = "50";
    item->VL_BC_COFINS = Currency::FromInt(1000);
    item->ALIQ_COFINS = Currency::FromDouble(7.6);
    item->QUANT_BC_COFINS = 1.2345;
    item->VL_COFINS = Currency::FromInt(76);
    const SpedFile f = a.Grava();
    SCOPED_TRACE(std::to_string(k.year) + " layout " + std::to_string(k.layout));
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    const std::vector<std::string> c = Campos(f, "C170");
    ASSERT_EQ(c.size(), k.fields);
    EXPECT_EQ(c[4], "2,12346");  // QTD keeps its fifth decimal
    // CST_ICMS "60" is padded to 060.
    EXPECT_EQ(c[9], "060");
    EXPECT_EQ(c[10], "5102");
    EXPECT_EQ(c[18], "");  // IND_APUR "none" is a blank, trimmed
    EXPECT_EQ(c[19], "");  // an empty CST_IPI stays empty, never "00"
    EXPECT_EQ(c[24], "");
    EXPECT_EQ(c[26], k.aliq_pis);
    EXPECT_EQ(c[30], "50");
    EXPECT_EQ(c[32], k.aliq_pis == "1,65" ? "7,60" : "7,6000");
    EXPECT_EQ(c[33], "1,235");  // QUANT_BC_COFINS with three decimals
  }
}

TEST(BlocoC, LayoutGatesOfTheItemAndTotalChildren) {
  struct Case {
    int year;
    uint8_t layout;
    std::string uf;
    size_t c176_fields;
    bool c177, c191;
  };
  // C176 has 9 fields at layout 10, 26 at layout 11 and 27 from layout 13. C191 comes out from
  // layout 13. C177 comes out in the PE cases and not in the SP case at layout 18.
  const Case cases[] = {
      {2016, kLeiaute010, "PE", 9, true, false},  {2017, kLeiaute011, "PE", 26, true, false},
      {2019, kLeiaute013, "PE", 27, true, true},  {2024, kLeiaute018, "SP", 27, false, true},
  };
  for (const Case& k : cases) {
    Arquivo a(k.year, 12, k.layout, k.uf);
    NotaCompra(a.c());
    TRegistroC170* item = a.c().AddRecordC170();
    item->RegC176.New()->QUANT_ULT_E = 1;
    item->RegC177.New()->COD_INF_ITEM = "INF";
    // AddRecordC190 first, so AddRecordC191 has a C190 to attach to.
    a.c().AddRecordC190()->CST_ICMS = "0";
    a.c().AddRecordC191()->VL_FCP_OP = Currency::FromInt(1);
    const SpedFile f = a.Grava();
    SCOPED_TRACE(std::to_string(k.year) + " layout " + std::to_string(k.layout));
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    EXPECT_EQ(Campos(f, "C176").size(), k.c176_fields);
    EXPECT_EQ(f.LinesOf("C177").size(), k.c177 ? 1u : 0u);
    EXPECT_EQ(f.LinesOf("C191").size(), k.c191 ? 1u : 0u);
  }
}

TEST(BlocoC, TheUnitValuesOfTheLastEntryAreWrittenFromTheirExactAmounts) {
  Arquivo a(2024, 1, kLeiaute018);
  NotaCompra(a.c());
  TRegistroC176* r = a.c().AddRecordC170()->RegC176.New();
  // Sixteen significant digits: a double kept fifteen and printed 12345678901234,600.
  const Currency grande = Currency::FromRaw(12345678901234'5675);
  r->VL_UNIT_ULT_E = grande;
  // Amounts round half up at the field's decimals. 12345678901234.5675 at three decimals gives
  // 12345678901234,568, 2.0005 gives 2,001, and 1.0050 at two decimals gives 1,01.
  r->VL_UNIT_BC_ST = Currency::FromRaw(2'0005);
  r->VL_UNIT_BC_ICMS_ULT_E = Currency::FromRaw(1'0050);
  r->VL_UNIT_ICMS_ULT_E = -grande;
  r->VL_UNIT_RES = Currency::FromRaw(-4);
  const std::vector<std::string> c = Campos(a.Grava(), "C176");
  ASSERT_EQ(c.size(), 27u);
  EXPECT_EQ(c[7], "12345678901234,568");
  EXPECT_EQ(c[8], "2,001");
  EXPECT_EQ(c[11], "1,01");
  EXPECT_EQ(c[12], "");  // a zero rate with the field's "empty when zero"
  EXPECT_EQ(c[14], "-12345678901234,568");
  EXPECT_EQ(c[16], "0,000");  // rounds to zero: no sign
}

TEST(BlocoC, WrittenInPassesWithOneOpeningLine) {
  Arquivo a(2024, 1, kLeiaute018);
  int before = 0, after = 0;
  a.sped.EventsBloco_C().SetOnBeforeWriteRegistroC170([&](std::string&) { ++before; });
  a.sped.EventsBloco_C().SetOnAfterWriteRegistroC170([&](std::string& l) {
    ++after;
    l = "|C17X|evento";
  });
  // IniciaGeracao opens the file before the first pass. Each WriteBlockC(false) writes and empties
  // the documents held so far. Grava then writes the rest and closes the block, so C001 appears
  // once.
  a.sped.IniciaGeracao();
  NotaCompra(a.c(), "1");
  a.c().AddRecordC170()->NUM_ITEM = "1";
  NotaCompra(a.c(), "2");
  a.sped.WriteBlockC(false);
  EXPECT_TRUE(a.c().RegC001()->RegC100.Empty());
  NotaCompra(a.c(), "3");
  a.sped.WriteBlockC(false);
  NotaCompra(a.c(), "4");
  const SpedFile f = a.Grava();
  EXPECT_EQ(f.LinesOf("C001"), (std::vector<std::string>{"|C001|0|"}));
  std::vector<std::string> numeros;
  for (const std::string& l : f.LinesOf("C100")) numeros.push_back(SpedFile::Fields(l)[7]);
  EXPECT_EQ(numeros, (std::vector<std::string>{"1", "2", "3", "4"}));
  // Both events fire once per document, four times for four documents though only the first has an
  // item. The text the after event leaves in l appears in the file as C17X.
  EXPECT_EQ(before, 4);
  EXPECT_EQ(after, 4);
  EXPECT_EQ(f.LinesOf("C17X").size(), 4u);
  // The event lines are in the file and counted, whichever pass wrote them.
  EXPECT_TRUE(std::find(f.lines.begin(), f.lines.end(), "|9900|C100|4|") != f.lines.end());
  EXPECT_TRUE(std::find(f.lines.begin(), f.lines.end(), "|9900|C17X|4|") != f.lines.end());
  EXPECT_TRUE(std::find(f.lines.begin(), f.lines.end(), "|C990|11|") != f.lines.end());
}

TEST(BlocoC, AVetoedDocumentLeavesNothingAndTheFlagStartsClearForEach) {
  Arquivo a(2024, 1, kLeiaute018);
  std::vector<bool> received;
  // Sets the flag for the second document and never clears it.
  a.sped.ChecksBloco_C().SetOnCheckRegistroC100([&](TRegistro& reg, bool& abortar) {
    received.push_back(abortar);
    if (static_cast<TRegistroC100&>(reg).NUM_DOC == "2") abortar = true;
  });
  for (const char* num : {"1", "2", "3"}) {
    NotaCompra(a.c(), num);
    a.c().AddRecordC170()->NUM_ITEM = "1";
    a.c().AddRecordC190()->CST_ICMS = "000";
  }
  const SpedFile f = a.Grava();
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  // abortar arrives false on every call, even after the second document set it.
  EXPECT_EQ(received, (std::vector<bool>{false, false, false}));
  ASSERT_EQ(f.LinesOf("C100").size(), 2u);
  EXPECT_EQ(Campos(f, "C100", 0)[7], "1");
  EXPECT_EQ(Campos(f, "C100", 1)[7], "3");
  // The vetoed document loses its C100, C170 and C190 lines while the first and third keep theirs.
  EXPECT_EQ(f.LinesOf("C170").size(), 2u);
  EXPECT_EQ(f.LinesOf("C190").size(), 2u);
}

// A utility bill as the generation fills it, at the three forms of the record.
TEST(BlocoC, UtilityBillFormsConversionsAndChecks) {
  struct Case {
    uint8_t layout;
    size_t fields;
  };
  // C500 has 27 fields at layout 13, 33 at layout 14 and 40 at layout 16.
  for (const Case& k : {Case{kLeiaute013, 27}, Case{kLeiaute014, 33}, Case{kLeiaute016, 40}}) {
    Arquivo a(2024, 1, k.layout);
    TRegistroC500* r = a.c().AddRecordC500();
    r->IND_OPER = 1;
    r->IND_EMIT = 0;
    r->COD_PART = "C000001";
    r->COD_MOD = "06";
    r->COD_SIT = 0;
    r->COD_CONS = "01";
    r->NUM_DOC = "4567";
    r->DT_DOC = EncodeDate(2024, 1, 5);
    r->VL_DOC = Currency::FromInt(300);
    r->TP_LIGACAO = 2;
    r->COD_GRUPO_TENSAO = 3;
    r->IND_DEST = 2;
    TRegistroC590* total = a.c().AddRecordC590();
    total->CST_ICMS = "0";
    total->CFOP = "1253";
    total->ALIQ_ICMS = Currency::FromInt(18);
    total->VL_OPR = Currency::FromInt(300);
    const SpedFile f = a.Grava();
    SCOPED_TRACE("layout " + std::to_string(k.layout));
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    const std::vector<std::string> c = Campos(f, "C500");
    ASSERT_EQ(c.size(), k.fields);
    EXPECT_EQ(c[4], "06");
    EXPECT_EQ(c[5], "00");
    // NUM_DOC is zero-padded to nine digits. At indexes 25 and 26, TP_LIGACAO 2 prints as 2 and
    // COD_GRUPO_TENSAO 3 as 03.
    EXPECT_EQ(c[9], "000004567");
    EXPECT_EQ(c[25], "2");
    EXPECT_EQ(c[26], "03");
    if (k.fields >= 33) {
      EXPECT_EQ(c[28], "");   // FIN_DOCe only for model 66
      EXPECT_EQ(c[30], "9");  // IND_DEST of an exit
    }
    if (k.fields == 40) {
      EXPECT_EQ(c[38], "");  // unassigned ENER_INJET and OUTRAS_DED
      EXPECT_EQ(c[39], "");
    }
    // CST_ICMS "0" prints as 000, ALIQ_ICMS 18 as 18,00, and the unset amounts as 0,00.
    EXPECT_EQ(f.LinesOf("C590").at(0), "|C590|000|1253|18,00|300,00|0,00|0,00|0,00|0,00|0,00||");
    EXPECT_TRUE(a.errors.empty()) << testing::PrintToString(a.errors);
  }

  // Model 21 and COD_CONS 09 under model 06 are both reported, yet both C500 lines are written;
  // IND_DEST 2 on an entry comes out empty.
  Arquivo a(2024, 1, kLeiaute018);
  TRegistroC500* r = a.c().AddRecordC500();
  r->COD_MOD = "21";
  r->IND_OPER = 0;
  r->IND_DEST = 2;
  TRegistroC500* bad = a.c().AddRecordC500();
  bad->COD_MOD = "06";
  bad->COD_CONS = "09";
  const SpedFile f = a.Grava();
  EXPECT_EQ(f.LinesOf("C500").size(), 2u);
  EXPECT_EQ(Campos(f, "C500")[30], "");  // IND_DEST of an entry
  EXPECT_EQ(a.errors, (std::vector<std::string>{
                          "Registro C500 : O código do modelo \"21\" não está na lista de valores válidos "
                          "\"[06, 28, 29, 66]\" !",
                          "Registro C500 : Se o modelo for 06 (energia elétrica) ou 28 (gás canalizado), os "
                          "valores válidos são \"[01, 02, 03, 04, 05, 06, 07, 08]\". Se o modelo for 29 (água "
                          "canalizada), o valor deve constar da Tabela 4.4.2 do Ato COTEPE/ICMS nº 09, de 18 de "
                          "abril de 2008. !"}));
}

TEST(BlocoC, AnOutOfRangeBillPurposeStopsTheFile) {
  Arquivo a(2024, 1, kLeiaute018);
  TRegistroC500* r = a.c().AddRecordC500();
  r->COD_MOD = "66";
  r->FIN_DOCe = 7;
  // The out-of-range FIN_DOCe throws out of SalvarArquivoSped, and no sped.txt is left in dir.
  EXPECT_THAT([&] { a.sped.SalvarArquivoSped(); },
              ThrowsMessage<EDfxSPEDFiscalException>("TDfxFinalidadeEmissaoDocumentoEletronico com valor inválido."));
  EXPECT_FALSE(std::filesystem::exists(a.dir.File("sped.txt")));
}

TEST(BlocoC, ClosingLineCountsTheBlock) {
  Arquivo empty(2024, 1, kLeiaute018);
  empty.c().RegC001()->IND_MOV = TDfxIndicadorMovimento::imSemDados;
  NotaCompra(empty.c());  // ignored: the block says it has no data
  SpedFile f = empty.Grava();
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  EXPECT_EQ(f.LinesOf("C001"), (std::vector<std::string>{"|C001|1|"}));
  // Without data, C990 counts only C001 and itself.
  EXPECT_EQ(f.LinesOf("C990"), (std::vector<std::string>{"|C990|2|"}));
  EXPECT_TRUE(f.LinesOf("C100").empty());

  Arquivo a(2024, 1, kLeiaute018);
  a.c().AddRecordC500()->COD_MOD = "06";
  a.c().AddRecordC590()->CST_ICMS = "090";
  a.c().AddRecordC590()->CST_ICMS = "000";
  f = a.Grava();
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  // C001, C500, two C590 and C990 make 5.
  EXPECT_EQ(f.LinesOf("C990"), (std::vector<std::string>{"|C990|5|"}));
}

// One of every record block C writes: the file passes the checker (forms, field counts, 9900 rows
// against a recount, C990 and 9999).
void FillEveryRecord(TBloco_C& c) {
  // C140, C141, C170, C190, C191, C500 and C590 go through the accessors that attach to the newest
  // parent; the rest go through New on their parent's list.
  TRegistroC100* nota = NotaCompra(c);
  nota->RegC101.New()->VL_FCP_UF_DEST = Currency::FromInt(1);
  nota->RegC105.New()->UF = "SP";
  TRegistroC110* inf = nota->RegC110.New();
  inf->COD_INF = "1";
  inf->RegC111.New()->NUM_PROC = "123";
  inf->RegC112.New()->UF = "SP";
  inf->RegC113.New()->NUM_DOC = "1";
  inf->RegC114.New()->NUM_DOC = "1";
  inf->RegC115.New()->CNPJ_COL = "11.222.333/0001-81";
  inf->RegC116.New()->NR_SAT = "900000001";
  nota->RegC120.New()->NUM_DOC_IMP = "1";
  nota->RegC130.New()->VL_SERV_NT = Currency::FromInt(1);
  c.AddRecordC140()->QTD_PARC = 3;
  c.AddRecordC141()->NUM_PARC = "1";
  nota->RegC160.New()->QTD_VOL = 1;
  nota->RegC165.New()->CPF = "111.444.777-35";
  TRegistroC170* item = c.AddRecordC170();
  item->NUM_ITEM = "1";
  item->CST_ICMS = "000";
  item->CFOP = "1102";
  item->RegC171.New()->NUM_TANQUE = "1";
  item->RegC172.New();
  item->RegC173.New()->QTD_ITEM = 1;
  item->RegC174.New();
  item->RegC175.New()->CNPJ = "11222333000181";
  item->RegC176.New();
  item->RegC177.New()->COD_INF_ITEM = "X";
  item->RegC178.New();
  item->RegC179.New();
  item->RegC180.New()->QUANT_CONV = 1.5;
  item->RegC181.New()->VL_UNIT_ICMS_ST_CONV_REST = Variant(0.123456789);
  nota->RegC185.New()->VL_UNIT_ICMS_OP_CONV = Variant(1.5);
  nota->RegC186.New()->QUANT_CONV = 2;
  c.AddRecordC190()->CST_ICMS = "000";
  c.AddRecordC191();
  nota->RegC195.New()->COD_OBS = "1";
  // C197 is reached through GetItem(0) of the C195 list, the one C195 just added.
  nota->RegC195.GetItem(0)->RegC197.New()->COD_AJ = "SP10090";

  TRegistroC001& c001 = *c.RegC001();
  TRegistroC300* c300 = c001.RegC300.New();
  c300->RegC310.New()->NUM_DOC_CANC = "1";
  TRegistroC320* c320 = c300->RegC320.New();
  // C330's QUANT_CONV keeps six decimals, 1,123456.
  c320->RegC321.New()->RegC330.New()->QUANT_CONV = 1.123456;
  TRegistroC350* c350 = c001.RegC350.New();
  c350->CNPJ_CPF = "11144477735";
  TRegistroC380* c380 = c350->RegC370.New()->RegC380.New();
  c380->CST_ICMS = "060";
  c380->CFOP = "5405";
  c350->RegC390.New();
  TRegistroC405* c405 = c001.RegC400.New()->RegC405.New();
  c405->NUM_COO_FIN = 1;
  c405->RegC410.New();
  TRegistroC420* c420 = c405->RegC420.New();
  c420->RegC425.New()->RegC430.New()->VL_UNIT_CONV = TDecimal6::FromRaw(2'500000);
  TRegistroC460* c460 = c405->RegC460.New();
  c460->RegC465.New()->NUM_CCF = "1";
  c460->RegC470.New()->RegC480.New()->UNID = "UN";
  c405->RegC490.New();
  c001.RegC495.New()->QTD = 1;

  TRegistroC500* c500 = c.AddRecordC500();
  c500->COD_MOD = "06";
  c500->COD_CONS = "01";
  c500->RegC510.New()->NUM_ITEM = "1";
  c.AddRecordC590();
  c500->RegC590.GetItem(0)->RegC591.New();
  c500->RegC595.New()->RegC597.New();
  TRegistroC600* c600 = c001.RegC600.New();
  c600->COD_MUN = "3550308";
  c600->RegC601.New();
  c600->RegC610.New()->QTD = 1.5;
  c600->RegC690.New();
  c001.RegC700.New()->RegC790.New()->RegC791.New()->UF = "SP";
  TRegistroC800* c800 = c001.RegC800.New();
  c800->COD_MOD = "59";
  c800->RegC810.New()->QTD = 1.5;
  c800->RegC850.New();
  c800->RegC855.New()->RegC857.New();
  TRegistroC860* c860 = c001.RegC860.New();
  c860->RegC870.New()->QTD = 2;
  c860->RegC890.New();
  c860->RegC895.New()->RegC897.New();
}

TEST(BlocoC, AFileWithEveryRecordAgreesWithItsCounts) {
  Arquivo a(2024, 1, kLeiaute018, "PE");
  a.sped.Bloco_0().Reg0000()->IND_PERFIL = 2;  // profile C, where C300 to C690 pass their checks
  FillEveryRecord(a.c());
  const SpedFile f = a.Grava();
  EXPECT_EQ(f.problems, std::vector<std::string>{});
  const std::map<std::string, int> counts = f.CountByRecord();
  // C815 and C880 are expected once each although FillEveryRecord adds neither.
  for (const char* reg : {"C100", "C101", "C105", "C110", "C111", "C112", "C113", "C114", "C115", "C116", "C120",
                          "C130", "C140", "C141", "C160", "C165", "C170", "C171", "C172", "C173", "C174", "C175",
                          "C176", "C177", "C178", "C179", "C180", "C181", "C185", "C186", "C190", "C191", "C195",
                          "C197", "C300", "C310", "C320", "C321", "C330", "C350", "C370", "C380", "C390", "C400",
                          "C405", "C410", "C420", "C425", "C430", "C460", "C465", "C470", "C480", "C490", "C495",
                          "C500", "C510", "C590", "C591", "C595", "C597", "C600", "C601", "C610", "C690", "C700",
                          "C790", "C791", "C800", "C810", "C815", "C850", "C855", "C857", "C860", "C870", "C880",
                          "C890", "C895", "C897"}) {
    EXPECT_EQ(counts.count(reg) ? counts.at(reg) : 0, 1) << reg;
  }
  // 82 is the 80 types listed plus C001 and C990, one line each.
  EXPECT_EQ(f.LinesOf("C990"), (std::vector<std::string>{"|C990|82|"}));
  EXPECT_EQ(Campos(f, "C330")[2], "1,123456");
  // C181's 0.123456789 rounds to six decimals as 0,123457. C610 QTD prints as 1,500 and C810 QTD
  // as 1,50000. C140 QTD_PARC 3 is padded to 03.
  EXPECT_EQ(Campos(f, "C181")[17], "0,123457");
  EXPECT_EQ(Campos(f, "C610")[3], "1,500");
  EXPECT_EQ(Campos(f, "C810")[3], "1,50000");
  EXPECT_EQ(Campos(f, "C140")[5], "03");
  // An entry document with transport and service records, refund records under profile C and an
  // item missing from 0200: reported, and written all the same.
  std::vector<std::string> bloco_c;
  for (const std::string& e : a.errors) {
    // rfind at position 0 tests only the prefix; messages starting "(0-" are dropped so only block
    // C's remain, in the order they were raised.
    if (e.rfind("(0-", 0) != 0) bloco_c.push_back(e);
  }
  const char* entrada = "não deve ser gerado em movimentações de entrada, no PerfilA e no PerfilB, conforme ATO COTEPE 09/08";
  const char* saida = "não deve ser gerado em movimentações de saída ou PerfilC, conforme ATO COTEPE 09/08";
  EXPECT_EQ(bloco_c, (std::vector<std::string>{std::string("O RegistroC130, ") + entrada,
                                               std::string("O RegistroC160, ") + entrada,
                                               std::string("O RegistroC165, ") + entrada,
                                               std::string("O RegistroC180, ") + saida,
                                               std::string("O RegistroC181, ") + saida,
                                               "(C-C425) ITENS: O código do item \"\" não existe no registro 0200!"}));
}

}  // namespace

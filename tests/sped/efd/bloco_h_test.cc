/*
 * Checks how block H is written and when its Add methods refuse to run. The writing tests fill
 * records through TBloco_H of a TDfxSPEDFiscal, save the file, read it back and compare H lines,
 * field counts or record presence, per layout index, profile and period. The last test writes a
 * bare block into its buffer and checks that AddRecordH010 and AddRecordH020 throw when the newest
 * H005 or H010 they need is missing.
 */
#include "sped/efd/bloco_h.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sped/efd/sped_file_checker.h"
#include "sped/efd/escritor_efd.h"
#include "sped_test_support.h"

namespace {

using ::testing::ThrowsMessage;

// Fills record 0000 with a fixed company; the layout index and profile are the inputs the record
// forms depend on.
void FillEntity(TRegistro0000& r, uint8_t layout, uint8_t perfil = 0) {
  r.COD_VER = layout;
  r.NOME = "EMPRESA";
  r.CNPJ = "11222333000181";
  r.UF = "SP";
  r.IE = "110042490114";
  r.COD_MUN = 3550308;
  r.IND_PERFIL = perfil;
  r.IND_ATIV = 1;
}

TEST(BlocoH, WritesTheInventory) {
  TempDir dir;
  TDfxSPEDFiscal sped;
  SetUpPeriod(sped, dir, 2024, 2);
  FillEntity(*sped.Bloco_0().Reg0000(), 17);
  TBloco_H& h = sped.Bloco_H();
  h.RegH001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  TRegistroH005* inv = h.AddRecordH005();
  inv->DT_INV = EncodeDate(2023, 12, 31);
  // Raw 151234500 with four decimals is 15123.45, the H005 value.
  inv->VL_INV = Currency::FromRaw(15'123'4500);
  inv->MOT_INV = 0;
  TRegistroH010* arroz = h.AddRecordH010();
  arroz->COD_ITEM = "000001";
  arroz->UNID = "UN";
  // QTD prints with three decimals: 100.0005 becomes 100,001.
  arroz->QTD = 100.0005;
  // TDecimal6 raw values carry six decimals, so 25123457 prints as 25,123457.
  arroz->VL_UNIT = TDecimal6::FromRaw(25'123457);
  arroz->VL_ITEM = Currency::FromRaw(2'512'3450);
  arroz->IND_PROP = 0;
  arroz->VL_ITEM_IR = Currency::FromRaw(2'512'3450);
  TRegistroH020* icms = h.AddRecordH020();
  icms->CST_ICMS = "060";
  icms->BC_ICMS = Currency::FromInt(100);
  icms->VL_ICMS = Currency::FromRaw(18'0050);
  // H011 and H030 are added after H020, yet the expected lines read H010, H011, H020, H030, so the
  // written order does not follow the order of adding.
  arroz->RegH011.New()->TXT = "COMPLEMENTO";
  TRegistroH030* st = arroz->RegH030.New();
  st->VL_ICMS_OP = TDecimal6::FromRaw(1'500000);
  TRegistroH010* feijao = h.AddRecordH010();
  feijao->COD_ITEM = "000002";
  feijao->UNID = "KG";
  feijao->QTD = 2.5;
  feijao->VL_UNIT = TDecimal6::FromRaw(10'000000);
  feijao->VL_ITEM = Currency::FromInt(25);
  feijao->IND_PROP = 1;
  // Second item: IND_PROP 1 with a participant; its unset VL_ITEM_IR prints 0,00.
  feijao->COD_PART = "F000001";
  sped.SalvarArquivoSped();

  const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  std::vector<std::string> block;
  for (const std::string& l : f.lines) {
    // Every line begins with the delimiter, so index 1 is the first letter of the record code.
    if (l[1] == 'H') block.push_back(l);
  }
  const std::vector<std::string> expected = {
      "|H001|0|",
      "|H005|31122023|15123,45|01|",
      "|H010|000001|UN|100,001|25,123457|2512,35|0||||2512,35|",
      "|H011|COMPLEMENTO|",
      "|H020|060|100,00|18,01|",
      "|H030|1,500000|0,000000|0,000000|0,000000|",
      "|H010|000002|KG|2,500|10,000000|25,00|1|F000001|||0,00|",
      "|H990|8|"};
  EXPECT_EQ(block, expected);
  EXPECT_EQ(f.LinesOf("9900").size(), 3u + 16u + 5u + 4u);
}

// The table maps MOT_INV 0, 1, 4 and 9 to 01, 02, 05 and 01. Layout 3 writes MOT_INV only with
// profile 3, layout 5 leaves it out, and layout 6 on writes it. H010 grows from 10 to 11 fields at
// layout 9, H020 first appears at layout 6, and H030 at layout 13.
TEST(BlocoH, RecordFormsByLayoutAndPeriod) {
  struct Case {
    uint8_t layout, perfil;
    int year, month;
    uint8_t mot_inv;
    std::string h005;
    size_t h010_fields;  // with the record code
    bool details;
    bool h030;  // from layout "014", with the records of the tax-substitution refund
  };
  const Case cases[] = {
      {3, 1, 2012, 2, 4, "|H005|31122011|10,00|", 10, false, false},
      {3, 3, 2012, 2, 4, "|H005|31122011|10,00|05|", 10, false, false},
      {5, 0, 2012, 6, 4, "|H005|31122011|10,00|", 10, false, false},
      {6, 0, 2012, 7, 4, "|H005|31122011|10,00|05|", 10, true, false},
      {17, 0, 2024, 1, 1, "|H005|31122011|10,00|02|", 11, true, true},
      {17, 0, 2024, 1, 9, "|H005|31122011|10,00|01|", 11, true, true},
      {8, 0, 2014, 12, 0, "|H005|31122011|10,00|01|", 10, true, false},
      {9, 0, 2015, 1, 0, "|H005|31122011|10,00|01|", 11, true, false},
      {12, 0, 2019, 12, 0, "|H005|31122011|10,00|01|", 11, true, false},
      {13, 0, 2020, 1, 0, "|H005|31122011|10,00|01|", 11, true, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    TDfxSPEDFiscal sped;
    SetUpPeriod(sped, dir, c.year, c.month);
    FillEntity(*sped.Bloco_0().Reg0000(), c.layout, c.perfil);
    TBloco_H& h = sped.Bloco_H();
    h.RegH001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
    TRegistroH005* inv = h.AddRecordH005();
    inv->DT_INV = EncodeDate(2011, 12, 31);
    inv->VL_INV = Currency::FromInt(10);
    inv->MOT_INV = c.mot_inv;
    h.AddRecordH010()->COD_ITEM = "1";
    h.AddRecordH020()->CST_ICMS = "000";
    // H030 and H011 are reached through the lists from H001, under the first H005's first item.
    sped.Bloco_H().RegH001()->RegH005.GetItem(0)->RegH010.GetItem(0)->RegH030.New();
    sped.Bloco_H().RegH001()->RegH005.GetItem(0)->RegH010.GetItem(0)->RegH011.New();
    sped.SalvarArquivoSped();
    const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
    SCOPED_TRACE("layout " + std::to_string(c.layout) + " " + std::to_string(c.year));
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    EXPECT_EQ(f.LinesOf("H005").at(0), c.h005);
    EXPECT_EQ(SpedFile::Fields(f.LinesOf("H010").at(0)).size(), c.h010_fields);
    EXPECT_EQ(f.LinesOf("H020").size(), c.details ? 1u : 0u);
    EXPECT_EQ(f.LinesOf("H030").size(), c.h030 ? 1u : 0u);
  }
}

TEST(BlocoH, NoDataAndMissingParents) {
  TDfxSPEDFiscal sped;
  TBloco_0& b0 = sped.Bloco_0();
  // A block built alone gets its delimiter set explicitly; with no records H001 says no data and
  // H990 counts two lines.
  TBloco_H h(b0);
  h.SetDelimitador("|");
  h.WriteRegistroH001();
  h.WriteRegistroH990();
  EXPECT_EQ(h.Buffer(), (std::vector<std::string>{"|H001|1|", "|H990|2|"}));

  struct Case {
    std::function<void(TBloco_H&)> setup;
    std::function<void(TBloco_H&)> add;
    std::string message;
  };
  const std::string h010 = "O registro H010 deve ser filho do registro H005, e não existe nenhum H005 pai!";
  const std::string h020 = "O registro H020 deve ser filho do registro H010, e não existe nenhum H010 pai!";
  const Case cases[] = {
      {[](TBloco_H&) {}, [](TBloco_H& x) { x.AddRecordH010(); }, h010},
      {[](TBloco_H&) {}, [](TBloco_H& x) { x.AddRecordH020(); }, h020},
      {[](TBloco_H& x) { x.AddRecordH005(); }, [](TBloco_H& x) { x.AddRecordH020(); }, h020},
      // The newest H005 decides, even when an older one has items.
      {[](TBloco_H& x) {
         x.AddRecordH005();
         x.AddRecordH010();
         x.AddRecordH005();
       },
       [](TBloco_H& x) { x.AddRecordH020(); }, h020},
  };
  for (const Case& c : cases) {
    TBloco_H block(b0);
    c.setup(block);
    EXPECT_THAT([&] { c.add(block); }, ThrowsMessage<Exception>(c.message));
  }
}

}  // namespace

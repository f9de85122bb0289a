// A month's file filled as the generation fills it: purchases in block C, freight and communication
// bills in block D, the ICMS ledgers in block E.
#include <gtest/gtest.h>

#include "sped/efd/conversoes_efd.h"
#include "sped/efd/sped_file_checker.h"
#include "sped/efd/escritor_efd.h"
#include "sped_test_support.h"

namespace {

// Turns block 0 on and adds the three participants whose codes the C100, D100 and D500 documents
// below refer to, plus the unit and the item that the C170 line uses.
void Participantes(TBloco_0& b0) {
  b0.Reg0001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  for (const char* cod : {"F000001", "F000002", "F000003"}) {
    TRegistro0150* p = b0.AddRecord0150();
    p->COD_PART = cod;
    p->NOME = std::string("FORNECEDOR ") + cod;
    p->COD_PAIS = "1058";
    p->CNPJ = "11222333000181";
    p->COD_MUN = 3550308;
  }
  TRegistro0190* un = b0.AddRecord0190();
  un->UNID = "UN";
  un->DESCR = "UNIDADE";
  TRegistro0200* item = b0.AddRecord0200();
  item->COD_ITEM = "000001";
  item->DESCR_ITEM = "MERCADORIA";
  item->UNID_INV = "UN";
}

// One purchase note with one item and one analytic total; the C190 repeats the note's base of 1000
// and ICMS of 180, the same 180 that Apuracao sets by hand as the month's credit in E110.
void Compra(TBloco_C& c) {
  c.RegC001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  TRegistroC100* nf = c.AddRecordC100();
  nf->IND_EMIT = 1;
  nf->COD_PART = "F000001";
  nf->COD_MOD = "55";
  nf->SER = "1";
  nf->NUM_DOC = "123";
  nf->CHV_NFE = "35240311222333000181550010000001231000001230";
  nf->DT_DOC = EncodeDate(2024, 3, 4);
  nf->DT_E_S = EncodeDate(2024, 3, 5);
  nf->VL_DOC = Currency::FromInt(1000);
  nf->VL_MERC = Currency::FromInt(1000);
  nf->VL_BC_ICMS = Currency::FromInt(1000);
  nf->VL_ICMS = Currency::FromInt(180);
  TRegistroC170* it = c.AddRecordC170();
  it->NUM_ITEM = "1";
  it->COD_ITEM = "000001";
  it->QTD = 10;
  it->UNID = "UN";
  it->VL_ITEM = Currency::FromInt(1000);
  it->CST_ICMS = "000";
  it->CFOP = "1102";
  TRegistroC190* total = c.AddRecordC190();
  total->CST_ICMS = "000";
  total->CFOP = "1102";
  total->ALIQ_ICMS = Currency::FromInt(18);
  total->VL_OPR = Currency::FromInt(1000);
  total->VL_BC_ICMS = Currency::FromInt(1000);
  total->VL_ICMS = Currency::FromInt(180);
}

// Adds a freight document with its analytic total and a communication bill with its analytic line;
// FromRaw amounts carry four decimal places, so 89'9000 is written as 89,90.
void FreteEComunicacao(TBloco_D& d) {
  d.RegD001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  TRegistroD100* cte = d.AddRecordD100();
  cte->IND_EMIT = 1;
  cte->COD_PART = "F000002";
  cte->COD_MOD = "57";
  cte->SER = "1";
  cte->NUM_DOC = "000000077";
  cte->CHV_CTE = "35240311222333000181570010000000771000000770";
  cte->DT_DOC = EncodeDate(2024, 3, 4);
  cte->DT_A_P = EncodeDate(2024, 3, 5);
  cte->TP_CTe = "0";
  cte->VL_DOC = Currency::FromInt(150);
  cte->IND_FRT = StrToIndFrt("1");
  cte->VL_BC_ICMS = Currency::FromInt(150);
  cte->VL_ICMS = Currency::FromInt(18);
  cte->COD_MUN_ORIG = "3550308";
  cte->COD_MUN_DEST = "3304557";
  TRegistroD190* total = d.AddRecordD190();
  total->CST_ICMS = "000";
  // The CFOP goes in masked, and the expected D190 line carries it as 1352.
  total->SetCFOP("1.352");
  total->ALIQ_ICMS = Currency::FromInt(12);
  total->VL_OPR = Currency::FromInt(150);
  total->VL_BC_ICMS = Currency::FromInt(150);
  total->VL_ICMS = Currency::FromInt(18);
  TRegistroD500* conta = d.AddRecordD500();
  conta->IND_EMIT = 1;
  conta->COD_PART = "F000003";
  conta->COD_MOD = "22";
  conta->NUM_DOC = "000004567";
  conta->DT_DOC = EncodeDate(2024, 3, 10);
  conta->DT_A_P = EncodeDate(2024, 3, 12);
  conta->VL_DOC = Currency::FromRaw(89'9000);
  conta->VL_SERV = Currency::FromRaw(89'9000);
  conta->TP_ASSINANTE = StrToTpAssinante("1");
  TRegistroD590* analitico = d.AddRecordD590();
  // Two digits in, three out: the expected D590 line writes this CST as 090.
  analitico->CST_ICMS = "90";
  analitico->CFOP = "1303";
  analitico->VL_OPR = Currency::FromRaw(89'9000);
}

// E110 is reached through RegE110 rather than added, while E100, E111, E200 and E210 are added;
// the E200 period copies E100's.
void Apuracao(TBloco_E& e) {
  e.RegE001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  TRegistroE100* e100 = e.AddRecordE100();
  e100->DT_INI = EncodeDate(2024, 3, 1);
  // The closing moment runs to the end of the day, yet only the date 31032024 reaches the E100
  // line.
  e100->DT_FIN = EncodeDateTime(2024, 3, 31, 23, 59, 59, 999);
  TRegistroE110& e110 = *e.RegE110();
  e110.VL_TOT_CREDITOS = Currency::FromInt(180);
  e110.VL_SLD_CREDOR_TRANSPORTAR = Currency::FromInt(180);
  TRegistroE111* aj = e.AddRecordE111();
  aj->COD_AJ_APUR = "SP020001";
  aj->DESCR_COMPL_AJ = "AJUSTE";
  TRegistroE200* st = e.AddRecordE200();
  st->UF = "SP";
  st->DT_INI = e100->DT_INI;
  st->DT_FIN = e100->DT_FIN;
  e.AddRecordE210()->IND_MOV_ST = 0;
}

TEST(ArquivoCDE, AFileWithBlocksCDAndEPassesTheChecker) {
  ArquivoSped a(2024, 3, kLeiaute018);
  Participantes(a.sped.Bloco_0());
  Compra(a.sped.Bloco_C());
  FreteEComunicacao(a.sped.Bloco_D());
  Apuracao(a.sped.Bloco_E());
  const SpedFile f = a.Grava();
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  // Block 0 reports what this small entity lacks; blocks C, D and E report nothing.
  for (const std::string& e : a.errors) EXPECT_EQ(e.rfind("(0-", 0), 0u) << e;
  // Block C holds C001, C100, C170, C190 and C990, hence five lines.
  EXPECT_EQ(LinhasDoBloco(f, 'C').size(), 5u);
  // Fields the generation leaves empty are written with defaults: the situation code as 00,
  // unfilled amounts as 0,00; D990 counts its block's six lines, D001 and D990 included.
  EXPECT_EQ(LinhasDoBloco(f, 'D'), (std::vector<std::string>{
      "|D001|0|",
      "|D100|0|1|F000002|57|00|1||000000077|35240311222333000181570010000000771000000770|04032024|05032024|0||"
      "150,00|0,00|1|0,00|150,00|18,00|0,00|||3550308|3304557|",
      "|D190|000|1352|12,00|150,00|150,00|18,00|0,00||",
      "|D500|0|1|F000003|22|00|||000004567|10032024|12032024|89,90|0,00|89,90|0,00|0,00|0,00|0,00|0,00|||||1|",
      "|D590|090|1303|0,00|89,90|0,00|0,00|0,00|0,00|0,00||",
      "|D990|6|"}));
  // E990 counts seven lines, opening and closing records included; every unfilled E110 and E210
  // amount comes out as 0,00.
  EXPECT_EQ(LinhasDoBloco(f, 'E'), (std::vector<std::string>{
      "|E001|0|",
      "|E100|01032024|31032024|",
      "|E110|0,00|0,00|0,00|0,00|180,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|180,00|0,00|",
      "|E111|SP020001|AJUSTE|0,00|",
      "|E200|SP|01032024|31032024|",
      "|E210|0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
      "|E990|7|"}));
  // Each record added once must show a count of exactly 1 in block 9.
  for (const char* reg : {"C100", "C170", "C190", "D100", "D190", "D500", "D590", "E100", "E110", "E111", "E200",
                          "E210"}) {
    EXPECT_EQ(Row9900(f, reg), 1) << reg;
  }
}

}  // namespace

/*
 * Tests block 0 of the fiscal file end to end. Each test fills a TDfxSPEDFiscal, sets its period
 * and output folder with SetUpPeriod, calls SalvarArquivoSped and reads the written file back with
 * ReadSpedFile. The checks then compare block 0 lines, the 9900 counts of block 9 and the error
 * messages gathered while saving. Helpers fill a valid entity, a full block 0 or one item with
 * every child record. The last test saves nothing and only exercises the lookups of the record
 * lists.
 */
#include "sped/efd/bloco_0.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "sped/efd/sped_file_checker.h"
#include "sped/efd/escritor_efd.h"
#include "sped_test_support.h"

namespace {

// A valid entity shared by most tests; no period dates are set here, so the dates in the 0000 line
// come from SetUpPeriod.
void FillEntity(TRegistro0000& r) {
  r.COD_VER = 17;
  r.NOME = "EMPRESA DEMONSTRAÇÃO LTDA";
  r.CNPJ = "11222333000181";
  r.UF = "SP";
  r.IE = "110042490114";
  r.COD_MUN = 3550308;
  r.IND_ATIV = 1;
}

// Keeps block 0's lines: each line opens with '|', so the second character is the first of the
// record code, and the size check skips empty lines.
std::vector<std::string> Block0Lines(const SpedFile& f) {
  std::vector<std::string> out;
  for (const std::string& l : f.lines) {
    if (l.size() > 1 && l[1] == '0') out.push_back(l);
  }
  return out;
}

// A block 0 as the generation fills it: entity, complement, accountant, participants, units,
// items, natures, plus accounts and cost centres, some of them with faults the checks must report.
void FillBlock0(TDfxSPEDFiscal& sped) {
  TBloco_0& b = sped.Bloco_0();
  FillEntity(*b.Reg0000());
  b.Reg0001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  TRegistro0005& r0005 = *b.Reg0005();
  r0005.FANTASIA = "DEMO";
  r0005.CEP = "01310100";
  r0005.END = "AV PAULISTA";
  r0005.NUM = "1000";
  r0005.BAIRRO = "BELA VISTA";
  r0005.FONE = "1133334444";
  r0005.EMAIL = "contato@demo.com.br";
  TRegistro0100& r0100 = *b.Reg0100();
  r0100.NOME = "CONTADOR DEMO";
  r0100.CPF = "11144477735";
  r0100.CRC = "1SP123456";
  r0100.CEP = "01310100";
  r0100.END = "AV PAULISTA";
  r0100.NUM = "1000";
  r0100.BAIRRO = "BELA VISTA";
  r0100.EMAIL = "contador@demo.com.br";
  r0100.COD_MUN = 3550308;

  TRegistro0150* p1 = b.AddRecord0150();
  p1->COD_PART = "F000001";
  p1->NOME = "FORNECEDOR ÁGUA";
  // The five-digit country code is written exactly as given.
  p1->COD_PAIS = "01058";
  p1->CNPJ = "11444777000161";
  p1->COD_MUN = 3550308;
  p1->END = "RUA A";
  p1->NUM = "10";
  p1->BAIRRO = "CENTRO";
  // Dated December 2023, outside the January 2024 period, this 0175 yields the first expected
  // error.
  TRegistro0175* alt = p1->Reg0175.New();
  alt->DT_ALT = EncodeDate(2023, 12, 20);
  alt->NR_CAMPO = "3";
  alt->CONT_ANT = "NOME ANTIGO";
  TRegistro0150* p2 = b.AddRecord0150();
  p2->COD_PART = "C000002";
  p2->NOME = "CLIENT ABROAD";
  // A foreign country: the expected line writes COD_MUN as 9999999 although 3550308 is set, and
  // leaves CNPJ and CPF empty.
  p2->COD_PAIS = "00132";
  p2->COD_MUN = 3550308;
  p2->END = "MAIN ST";
  p2->NUM = "1";
  // C000003 has no name or address and a CPF that fails its check, giving three errors; its unset
  // COD_MUN is written as 0000000.
  TRegistro0150* p3 = b.AddRecord0150();
  p3->COD_PART = "C000003";
  p3->COD_PAIS = "1058";
  p3->CPF = "12345678900";

  TRegistro0190* un = b.AddRecord0190();
  un->UNID = "UN";
  un->DESCR = "UNIDADE";
  TRegistro0190* kg = b.AddRecord0190();
  kg->UNID = "KG";
  kg->DESCR = "QUILOGRAMA";

  TRegistro0200* i1 = b.AddRecord0200();
  i1->COD_ITEM = "000001";
  i1->DESCR_ITEM = "ARROZ 5KG";
  i1->COD_BARRA = "7891234567895";
  i1->UNID_INV = "UN";
  i1->COD_NCM = "10063021";
  i1->COD_GEN = "5";
  // Written as 18,00, while the second item's Null gives an empty field; FAT_CONV 5 below becomes
  // 5,000000.
  i1->ALIQ_ICMS = Variant(18.0);
  TRegistro0220* conv = i1->Reg0220.New();
  conv->UNID_CONV = "KG";
  conv->FAT_CONV = 5;
  TRegistro0200* i2 = b.AddRecord0200();
  i2->COD_ITEM = "000002";
  i2->DESCR_ITEM = "FEIJÃO";
  // The expected line writes TIPO_ITEM 11 as 99, while the first item, with TIPO_ITEM unset, gets
  // 00; COD_GEN 123 is reported as invalid, whereas 5 is written as 05.
  i2->TIPO_ITEM = 11;
  i2->COD_GEN = "123";
  i2->ALIQ_ICMS = Variant::Null();

  TRegistro0400* nat = b.AddRecord0400();
  nat->COD_NAT = "5102";
  nat->DESCR_NAT = "VENDA";

  // Accounts and cost centres are created on Reg0001's lists directly, with no AddRecord helper;
  // the second account's nature 07 and type X each produce an error.
  TRegistro0500* c1 = b.Reg0001()->Reg0500.New();
  c1->DT_ALT = EncodeDate(2024, 1, 1);
  c1->COD_NAT_CC = "01";
  c1->IND_CTA = "A";
  c1->NIVEL = "1";
  c1->COD_CTA = "1.01";
  c1->NOME_CTA = "CAIXA";
  TRegistro0500* c2 = b.Reg0001()->Reg0500.New();
  c2->DT_ALT = EncodeDate(2024, 1, 1);
  c2->COD_NAT_CC = "07";
  c2->IND_CTA = "X";
  c2->NIVEL = "2";
  c2->COD_CTA = "2.01";
  c2->NOME_CTA = "OUTRA";
  TRegistro0600* cc = b.Reg0001()->Reg0600.New();
  cc->DT_ALT = EncodeDate(2024, 1, 1);
  cc->COD_CCUS = "CC1";
  cc->CCUS = "ADMINISTRAÇÃO";
}

TEST(Bloco0, WritesTheFilledTreeAndReportsItsChecks) {
  TempDir dir;
  std::vector<std::string> errors;
  TDfxSPEDFiscal sped;
  // Passing the errors vector makes the check messages raised during saving land there.
  SetUpPeriod(sped, dir, 2024, 1, &errors);
  FillBlock0(sped);
  sped.SalvarArquivoSped();

  const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
  // The file checker must find nothing even though the content has faults; those faults go to
  // errors instead.
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  // Eighteen lines from 0000 up to 0990 itself, hence 0990|18|; NR_CAMPO 3 is padded to 03.
  const std::vector<std::string> expected = {
      "|0000|018|0|01012024|31012024|EMPRESA DEMONSTRAÇÃO LTDA|11222333000181||SP|110042490114|3550308|||A|1|",
      "|0001|0|",
      "|0005|DEMO|01310100|AV PAULISTA|1000||BELA VISTA|1133334444||contato@demo.com.br|",
      "|0100|CONTADOR DEMO|11144477735|1SP123456||01310100|AV PAULISTA|1000||BELA VISTA|||contador@demo.com.br|"
      "3550308|",
      "|0150|F000001|FORNECEDOR ÁGUA|01058|11444777000161|||3550308||RUA A|10||CENTRO|",
      "|0175|20122023|03|NOME ANTIGO|",
      "|0150|C000002|CLIENT ABROAD|00132||||9999999||MAIN ST|1|||",
      "|0150|C000003||1058||12345678900||0000000||||||",
      "|0190|UN|UNIDADE|",
      "|0190|KG|QUILOGRAMA|",
      "|0200|000001|ARROZ 5KG|7891234567895||UN|00|10063021||05||18,00||",
      "|0220|KG|5,000000||",
      "|0200|000002|FEIJÃO||||99|||123||||",
      "|0400|5102|VENDA|",
      "|0500|01012024|01|A|1|1.01|CAIXA|",
      "|0500|01012024|07|X|2|2.01|OUTRA|",
      "|0600|01012024|CC1|ADMINISTRAÇÃO|",
      "|0990|18|"};
  EXPECT_EQ(Block0Lines(f), expected);
  const std::vector<std::string> rows = f.LinesOf("9900");
  // Block 9 must carry a count for each record type, child records such as 0175 and 0220 included.
  for (const char* row : {"|9900|0100|1|", "|9900|0150|3|", "|9900|0175|1|", "|9900|0200|2|", "|9900|0220|1|",
                          "|9900|0500|2|", "|9900|0600|1|"}) {
    EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row;
  }

  // Messages follow the order in which records are written, so the 0175 of F000001 comes before
  // the faults of C000003; the text, the 0-150 prefix included, must match exactly.
  const std::vector<std::string> expected_errors = {
      "(0-0175) ALTERAÇÃO NO CADASTRO DE CLIENTES/FORNECEDORES: A data da alteração deve estar no intervalo "
      "de: 01/01/2024 a 31/01/2024!",
      "(0-0150) C000003-, o CPF \"12345678900\" digitado é inválido!",
      "(0-0150) O nome do participante com CPF/CNPJ 12345678900 é obrigatório!",
      "(0-150) O Endereço do participante \"C000003 -  - CPF/CNPJ 12345678900\" é obrigatório!",
      "(0-0200) O código do gênero \"123\" digitado é inválido! Produto  FEIJÃO",
      "(0-0500) O código da natureza da conta/grupo de contas \"07\" digitado é inválido!",
      "(0-0500) O indicador \"X\" do tipo de conta, deve ser informado  S ou A!"};
  EXPECT_EQ(errors, expected_errors);
}

// Every entity field here fails a check and the accountant has only a bad CNPJ; each failure must
// be reported while the file is still written with no structural problem.
TEST(Bloco0, EntityAndAccountantChecks) {
  TempDir dir;
  std::vector<std::string> errors;
  TDfxSPEDFiscal sped;
  SetUpPeriod(sped, dir, 2024, 1, &errors);
  TRegistro0000& r = *sped.Bloco_0().Reg0000();
  r.CNPJ = "11222333000180";
  r.CPF = "11144477736";
  r.UF = "XX";
  r.IE = "123";
  r.COD_MUN = 0;
  r.IND_ATIV = 1;
  sped.Bloco_0().Reg0001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  sped.Bloco_0().Reg0005()->FANTASIA = "LOJA";
  sped.Bloco_0().Reg0100()->CNPJ = "1";
  sped.SalvarArquivoSped();
  const std::vector<std::string> expected = {
      "(0-0000) ENTIDADE: O CNPJ \"11222333000180\" digitado é inválido!",
      "(0-0000) ENTIDADE: O CPF \"11144477736\" digitado é inválido!",
      "(0-0000) ENTIDADE: A UF \"XX\" digitada é inválido!",
      "(0-0000) ENTIDADE: A inscrição estadual \"123\" digitada é inválida!",
      "(0-0000) ENTIDADE: O código do município \"0\" digitado é inválido!",
      "(0-0005) COMPLEMENTO DA ENTIDADE \"LOJA\": O CEP \"\" digitada é inválido para a unidade de federação "
      "\"XX\"!",
      "(0-0100) CONTADOR: , o CNPJ \"1\" digitado é inválido!",
      "(0-0100) CONTADOR: , o código do município \"0\" digitado é inválido!",
      "(0-0100) CONTADOR: O nome do contabilista/escritório é obrigatório!"};
  EXPECT_EQ(errors, expected);
  const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  // Fields puts the record code at index 0, so index 10 is COD_MUN; a zero code is written as
  // seven zeros.
  EXPECT_EQ(SpedFile::Fields(f.lines[0])[10], "0000000");
  // An empty CEP is still eight characters wide.
  EXPECT_EQ(f.LinesOf("0005").at(0), "|0005|LOJA|00000000||||||||");
}

// IND_MOV is left unset, so block 0 holds only 0000, 0001 and 0990, and the filled accountant and
// participant are left out.
TEST(Bloco0, NoDataWritesOnlyTheOpeningLine) {
  TempDir dir;
  TDfxSPEDFiscal sped;
  SetUpPeriod(sped, dir, 2024, 1);
  FillEntity(*sped.Bloco_0().Reg0000());
  sped.Bloco_0().Reg0100()->NOME = "CONTADOR";
  sped.Bloco_0().AddRecord0150()->COD_PART = "F000001";
  sped.SalvarArquivoSped();
  const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  EXPECT_EQ(Block0Lines(f).size(), 3u);
  EXPECT_TRUE(f.LinesOf("0100").empty());
  EXPECT_TRUE(f.LinesOf("0150").empty());
}

// One item with every child, one fixed asset, one account, for a period and a layout.
SpedFile WriteForms(const TempDir& dir, int year, int month, uint8_t layout) {
  TDfxSPEDFiscal sped;
  SetUpPeriod(sped, dir, year, month);
  TBloco_0& b = sped.Bloco_0();
  FillEntity(*b.Reg0000());
  b.Reg0000()->COD_VER = layout;
  b.Reg0001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  TRegistro0200* item = b.AddRecord0200();
  item->COD_ITEM = "000001";
  item->COD_CEST = "0100100";
  item->Reg0205.New()->DESCR_ANT_ITEM = "ANTIGO";
  item->Reg0206.New()->COD_COMB = "910101001";
  item->Reg0210.New()->QTD_COMP = 1.5;
  item->Reg0220.New()->FAT_CONV = 12;
  item->Reg0221.New()->QTD_CONTIDA = 2;
  // Two fixed assets, and only B1's 0305 is complete; whenever 0300 is written the cases expect a
  // single 0305 line, B1's.
  TRegistro0300* bem = b.Reg0001()->Reg0300.New();
  bem->COD_IND_BEM = "B1";
  bem->NR_PARC = 48;
  bem->Reg0305->COD_CCUS = "CC1";
  bem->Reg0305->FUNC = "PRODUCAO";
  bem->Reg0305->VIDA_UTIL = 120;
  TRegistro0300* sem_0305 = b.Reg0001()->Reg0300.New();
  sem_0305->COD_IND_BEM = "B2";
  sem_0305->Reg0305->COD_CCUS = "CC1";
  // An account is added so the 0500 count shows whether the period writes it.
  b.Reg0001()->Reg0500.New()->COD_NAT_CC = "01";
  sped.SalvarArquivoSped();
  return ReadSpedFile(dir.File("sped.txt"));
}

TEST(Bloco0, RecordFormsFollowThePeriodAndTheLayout) {
  struct Case {
    int year, month;
    uint8_t layout;
    size_t fields_0200, fields_0220;
    bool has_0221, has_0300;
  };
  // The 0200 field count follows the period (2016-12 gives 12 and 2017-01 gives 13, both on layout
  // 14); the 0220 count follows the layout (14 gives 3, 15 gives 4 in 2017-01); only the 2024
  // layout 16 case writes 0221.
  const Case cases[] = {
      {2016, 12, 14, 12, 3, false, true},
      {2017, 1, 14, 13, 3, false, true},
      {2017, 1, 15, 13, 4, false, true},
      {2024, 1, 16, 13, 4, true, true},
      {2010, 6, 3, 12, 3, false, false},
      // From July 2010 the fixed-asset and account records are written, and so are their 9900 rows.
      {2010, 8, 3, 12, 3, false, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const SpedFile f = WriteForms(dir, c.year, c.month, c.layout);
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + " layout " + std::to_string(c.layout));
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    ASSERT_EQ(f.LinesOf("0200").size(), 1u);
    EXPECT_EQ(SpedFile::Fields(f.LinesOf("0200")[0]).size(), c.fields_0200);
    EXPECT_EQ(SpedFile::Fields(f.LinesOf("0220").at(0)).size(), c.fields_0220);
    EXPECT_EQ(f.LinesOf("0221").size(), c.has_0221 ? 1u : 0u);
    EXPECT_EQ(f.LinesOf("0300").size(), c.has_0300 ? 2u : 0u);
    EXPECT_EQ(f.LinesOf("0305").size(), c.has_0300 ? 1u : 0u);
    EXPECT_EQ(f.LinesOf("0500").size(), c.has_0300 ? 1u : 0u);
    // Written in every case, with QTD_COMP at six decimals and the unset loss at four.
    EXPECT_EQ(f.LinesOf("0210").at(0), "|0210||1,500000|0,0000|");
    if (c.has_0300) {
      // NR_PARC 48 lands in the last 0300 field; the 0305 carries cost centre, function and useful
      // life.
      EXPECT_EQ(f.LinesOf("0300")[0], "|0300|B1|0||||48|");
      EXPECT_EQ(f.LinesOf("0305")[0], "|0305|CC1|PRODUCAO|120|");
    }
  }
}

TEST(Bloco0, LineEventsAndTheirCounting) {
  TempDir dir;
  TDfxSPEDFiscal sped;
  SetUpPeriod(sped, dir, 2024, 1);
  FillEntity(*sped.Bloco_0().Reg0000());
  TBloco_0& b = sped.Bloco_0();
  b.Reg0001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  b.AddRecord0200()->COD_ITEM = "1";
  b.AddRecord0200()->COD_ITEM = "2";
  b.Reg0001()->Reg0500.New()->COD_NAT_CC = "01";
  b.Reg0001()->Reg0500.New()->COD_NAT_CC = "02";
  // With two items and two accounts, the before-write handler for 0200 is expected once and the
  // write handler for 0500 twice.
  int before_0200 = 0;
  int write_0500 = 0;
  sped.EventsBloco_0().SetOnBeforeWriteRegistro0200([&](std::string&) { ++before_0200; });
  sped.EventsBloco_0().SetOnWriteRegistro0500([&](std::string&) { ++write_0500; });
  // A handler that empties a line suppresses it, and a line not in the file is counted nowhere.
  sped.EventsBloco_0().SetOnWriteRegistro0200([](std::string& l) {
    // Emptying item 2's line drops it from the file.
    if (l.find("|0200|2|") == 0) l.clear();
  });
  sped.SalvarArquivoSped();
  EXPECT_EQ(before_0200, 1);
  EXPECT_EQ(write_0500, 2);
  const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
  EXPECT_EQ(f.LinesOf("0200").size(), 1u);
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  // 0000, 0001, 0005, 0100, one 0200, two 0500 and 0990 make eight lines; in block 9 the fifth
  // row, after 0000, 0001, 0005 and 0100, counts a single 0200.
  EXPECT_EQ(f.LinesOf("0990").at(0), "|0990|8|");
  EXPECT_EQ(f.LinesOf("9900").at(4), "|9900|0200|1|");
}

// Masked documents pass their checks (the validator ignores the mask) and so must be written
// without it: the layout has no room for ". - /" and a CEP cut to 8 characters loses a digit.
TEST(Bloco0, DocumentFieldsAreWrittenWithoutTheirMask) {
  TempDir dir;
  std::vector<std::string> errors;
  TDfxSPEDFiscal sped;
  SetUpPeriod(sped, dir, 2024, 1, &errors);
  TBloco_0& b = sped.Bloco_0();
  FillEntity(*b.Reg0000());
  b.Reg0000()->CNPJ = "11.222.333/0001-81";
  b.Reg0000()->IE = "110.042.490.114";
  b.Reg0001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  b.Reg0005()->FANTASIA = "DEMO";
  b.Reg0005()->CEP = "01310-100";
  b.Reg0001()->Reg0015.New()->UF_ST = "MG";
  b.Reg0001()->Reg0015.GetItem(0)->IE_ST = "062.307.904/0081";
  TRegistro0100& r0100 = *b.Reg0100();
  r0100.NOME = "CONTADOR DEMO";
  r0100.CPF = "111.444.777-35";
  // A space is stripped as well: 01310 100 is written as 01310100.
  r0100.CEP = "01310 100";
  r0100.COD_MUN = 3550308;
  TRegistro0150* p = b.AddRecord0150();
  p->COD_PART = "F000001";
  p->NOME = "FORNECEDOR";
  p->COD_PAIS = "1058";
  // An alphanumeric CNPJ keeps its letters and loses only the mask characters, giving
  // 12ABC34501DE35.
  p->CNPJ = "12.ABC.345/01DE-35";
  p->IE = "P-01100424.3/002";
  p->COD_MUN = 3550308;
  p->END = "RUA A";
  sped.SalvarArquivoSped();

  const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  const std::vector<std::string> r0000 = SpedFile::Fields(f.LinesOf("0000").at(0));
  EXPECT_EQ(r0000[6], "11222333000181");
  EXPECT_EQ(r0000[9], "110042490114");
  EXPECT_EQ(SpedFile::Fields(f.LinesOf("0005").at(0))[2], "01310100");
  // IE_ST 062.307.904/0081 loses its dots and slash, leaving 13 characters.
  EXPECT_EQ(f.LinesOf("0015").at(0), "|0015|MG|0623079040081|");
  const std::vector<std::string> r0100_fields = SpedFile::Fields(f.LinesOf("0100").at(0));
  EXPECT_EQ(r0100_fields[2], "11144477735");
  EXPECT_EQ(r0100_fields[5], "01310100");
  const std::vector<std::string> r0150 = SpedFile::Fields(f.LinesOf("0150").at(0));
  EXPECT_EQ(r0150[4], "12ABC34501DE35");
  EXPECT_EQ(r0150[6], "P011004243002");
}

// The records the generation never fills still keep the layout's form, their place in the block
// and their 9900 rows.
TEST(Bloco0, SubstituteRegistrationsAndObservations) {
  TempDir dir;
  std::vector<std::string> errors;
  TDfxSPEDFiscal sped;
  SetUpPeriod(sped, dir, 2024, 1, &errors);
  TBloco_0& b = sped.Bloco_0();
  FillEntity(*b.Reg0000());
  b.Reg0001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  TRegistro0015* st = b.Reg0001()->Reg0015.New();
  st->UF_ST = "ZZ";
  st->IE_ST = "1";
  TRegistro0450* inf = b.Reg0001()->Reg0450.New();
  inf->COD_INF = "1";
  inf->TXT = "INFORMAÇÃO COMPLEMENTAR";
  TRegistro0460* obs = b.Reg0001()->Reg0460.New();
  obs->COD_OBS = "OBS1";
  obs->TXT = "OBSERVAÇÃO";
  b.AddRecord0400()->COD_NAT = "5102";
  sped.SalvarArquivoSped();

  const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  const std::vector<std::string> lines = Block0Lines(f);
  // The accountant, never filled here, is still written with CEP as eight zeros and COD_MUN as
  // seven; 0400 keeps an empty description.
  const std::vector<std::string> expected = {"|0015|ZZ|1|", "|0100|||||00000000||||||||0000000|", "|0400|5102||",
                                             "|0450|1|INFORMAÇÃO COMPLEMENTAR|", "|0460|OBS1|OBSERVAÇÃO|"};
  // 0000, 0001, 0005 come first and 0990 last.
  ASSERT_EQ(lines.size(), expected.size() + 4);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end() - 1), expected);
  // Nine lines: 0000, 0001, 0005, the five expected ones and 0990 itself.
  EXPECT_EQ(lines.back(), "|0990|9|");
  for (const char* row : {"|9900|0015|1|", "|9900|0450|1|", "|9900|0460|1|"}) {
    EXPECT_EQ(std::count(f.lines.begin(), f.lines.end(), row), 1) << row;
  }
  // UF ZZ and IE 1 are reported, yet 0015 is still written and counted.
  EXPECT_NE(std::find(errors.begin(), errors.end(), "(0-0015) CONTRIBUINTE SUBSTITUTO: A UF \"ZZ\" digitada é inválido!"),
            errors.end());
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "(0-0015) CONTRIBUINTE SUBSTITUTO: A Inscrição Estadual \"1\" digitada é inválida!"),
            errors.end());
}

// Saves nothing: Find on the participant list matches a CNPJ, a CPF or a code, case-sensitively,
// and GetItem on this two-item list throws EListError for 2 and -1.
TEST(Bloco0, Lookups) {
  TDfxSPEDFiscal sped;
  TBloco_0& b = sped.Bloco_0();
  TRegistro0150* p = b.AddRecord0150();
  p->COD_PART = "F000001";
  p->CNPJ = "11222333000181";
  TRegistro0150* q = b.AddRecord0150();
  q->COD_PART = "12345678901";  // a code as long as a CPF is looked up as a CPF
  q->CPF = "11144477735";
  const TRegistro0150List& list = b.Reg0001()->Reg0150;
  EXPECT_TRUE(list.Find("11222333000181"));
  EXPECT_TRUE(list.Find("F000001"));
  EXPECT_TRUE(list.Find("11144477735"));
  // This code is looked up as a CPF, and q's CPF is another number, so the code itself is not
  // found.
  EXPECT_FALSE(list.Find("12345678901"));
  EXPECT_FALSE(list.Find("f000001"));
  b.AddRecord0190()->UNID = "UN";
  EXPECT_TRUE(b.Reg0001()->Reg0190.Find("UN"));
  EXPECT_FALSE(b.Reg0001()->Reg0190.Find("un"));
  b.AddRecord0200()->COD_ITEM = "000001";
  EXPECT_TRUE(b.Reg0001()->Reg0200.Find("000001"));
  // Item codes must match exactly; 1 does not find 000001 through padding.
  EXPECT_FALSE(b.Reg0001()->Reg0200.Find("1"));
  b.AddRecord0400()->COD_NAT = "5102";
  EXPECT_TRUE(b.Reg0001()->Reg0400.Find("5102"));
  EXPECT_EQ(list.GetItem(1), q);
  EXPECT_THROW(list.GetItem(2), EListError);
  EXPECT_THROW(list.GetItem(-1), EListError);
}

}  // namespace

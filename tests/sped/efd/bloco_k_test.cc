/*
 * Checks block K. Each test builds a one-month file through ArquivoK or a bare TDfxSPEDFiscal,
 * fills K records, saves and reads the file back. The cases cover the empty block, when K010 is
 * written, the rules that stop saving with a given exception class and message, whole-day date
 * comparisons, records left out by reduced layouts, and quantity decimals per layout index. After
 * a stopped save the K100 list is empty; after a finished one CountK210 and QTD_LIN_K are back to
 * zero.
 */
#include "sped/efd/bloco_k.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "sped/efd/sped_file_checker.h"
#include "sped/efd/escritor_efd.h"
#include "sped_test_support.h"
#include "support/exception_matchers.h"

namespace {

using ::tessaran::testing::ExceptionIs;
using ::testing::Throws;

// A component for one month whose block K has data and one K100 for the whole month; each test
// adds under it the records it needs.
struct ArquivoK {
  // Defaults are layout index 17, the complete K layout and January 2024; the K100 spans day 1 to
  // the month's last day, so dates made with Dia stay inside it.
  explicit ArquivoK(uint8_t layout = 17, TTipoLeiauteK tipo = TTipoLeiauteK::tlCompleto, int year = 2024,
                    int month = 1)
      : year_(year), month_(month) {
    SetUpPeriod(sped, dir, year, month);
    FillCompany(*sped.Bloco_0().Reg0000(), layout);
    TRegistroK001& k001 = *sped.Bloco_K().RegK001();
    k001.IND_MOV = TDfxIndicadorMovimento::imComDados;
    k001.RegK010->IND_TP_LEIAUTE = tipo;
    k100 = k001.RegK100.New();
    k100->DT_INI = Dia(1);
    k100->DT_FIN = Dia(DaysInMonth(year, month));
  }
  // Midnight of the given day in the fixture's month.
  TDateTime Dia(int day) const { return EncodeDate(year_, month_, day); }
  // Saving is kept apart from construction so a test can add or spoil records in between.
  SpedFile Salva() {
    sped.SalvarArquivoSped();
    return ReadSpedFile(dir.File("sped.txt"));
  }
  // The size check keeps lines shorter than two characters from being indexed.
  static std::vector<std::string> BlocoK(const SpedFile& f) {
    std::vector<std::string> out;
    for (const std::string& l : f.lines) {
      if (l.size() > 1 && l[1] == 'K') out.push_back(l);
    }
    return out;
  }

  TempDir dir;
  TDfxSPEDFiscal sped;
  // Points at the K100 made in the constructor; tests add children through it.
  TRegistroK100* k100 = nullptr;

 private:
  int year_, month_;
};

// One record of every type of block K under the fixture's K100, each valid for January 2024.
void FillEveryRecord(ArquivoK& a) {
  TRegistroK100& k100 = *a.k100;
  TRegistroK200* k200 = k100.RegK200.New();
  // K200's DT_EST must equal K100's DT_FIN, here day 31.
  k200->DT_EST = a.Dia(31);
  k200->COD_ITEM = "000001";
  k200->QTD = 10;
  TRegistroK210* k210 = k100.RegK210.New();
  // Both DT_INI_OS and COD_DOC_OS are set, since either one alone breaks a rule.
  k210->DT_INI_OS = a.Dia(2);
  k210->COD_DOC_OS = "OS1";
  k210->COD_ITEM_ORI = "000001";
  k210->QTD_ORI = 1;
  k210->RegK215.New()->COD_ITEM_DES = "000002";
  TRegistroK220* k220 = k100.RegK220.New();
  k220->DT_MOV = a.Dia(3);
  TRegistroK230* k230 = k100.RegK230.New();
  k230->DT_INI_OP = a.Dia(4);
  k230->COD_DOC_OP = "OP1";
  // DT_SAIDA on day 5 is on or after DT_INI_OP on day 4, as K235 requires.
  k230->RegK235.New()->DT_SAIDA = a.Dia(5);
  TRegistroK250* k250 = k100.RegK250.New();
  k250->DT_PROD = a.Dia(6);
  k250->RegK255.New()->DT_CONS = a.Dia(6);
  TRegistroK260* k260 = k100.RegK260.New();
  k260->DT_SAIDA = a.Dia(7);
  k260->RegK265.New();
  TRegistroK270* k270 = k100.RegK270.New();
  k270->RegK275.New();
  // K280 corrects an earlier stock, so its date must come before K100's DT_INI.
  k100.RegK280.New()->DT_EST = EncodeDate(2023, 12, 31);
  TRegistroK290* k290 = k100.RegK290.New();
  k290->DT_INI_OP = a.Dia(8);
  k290->COD_DOC_OP = "OP2";
  // K291, K292, K301 and K302 quantities must be above zero, so each gets 1.
  k290->RegK291.New()->QTD = 1;
  k290->RegK292.New()->QTD = 1;
  TRegistroK300* k300 = k100.RegK300.New();
  k300->DT_PROD = a.Dia(9);
  k300->RegK301.New()->QTD = 1;
  k300->RegK302.New()->QTD = 1;
}

// With layout index 9 in January 2016 and nothing added, block K still appears as K001 with
// indicator 1 and K990 counting two lines, each with one 9900 row.
TEST(BlocoK, AnEmptyBlockIsItsTwoLinesFrom2016) {
  TempDir dir;
  TDfxSPEDFiscal sped;
  SetUpPeriod(sped, dir, 2016, 1);
  FillCompany(*sped.Bloco_0().Reg0000(), 9);
  sped.SalvarArquivoSped();
  const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  EXPECT_EQ(ArquivoK::BlocoK(f), (std::vector<std::string>{"|K001|1|", "|K990|2|"}));
  for (const char* row : {"|9900|K001|1|", "|9900|K990|1|"}) {
    EXPECT_EQ(std::count(f.lines.begin(), f.lines.end(), row), 1) << row;
  }
}

// Layout index 15 writes no K010; 16 and 17 do, with the K layout type as its field: 0 for
// tlSimplificado, 2 for tlRestritoSaldos. K990 counts the extra line.
TEST(BlocoK, K010FromLayout017) {
  struct Case {
    uint8_t layout;
    TTipoLeiauteK tipo;
    std::vector<std::string> block;
  };
  const Case cases[] = {
      {15, TTipoLeiauteK::tlSimplificado, {"|K001|0|", "|K100|01012024|31012024|", "|K990|3|"}},
      {16, TTipoLeiauteK::tlSimplificado, {"|K001|0|", "|K010|0|", "|K100|01012024|31012024|", "|K990|4|"}},
      {17, TTipoLeiauteK::tlRestritoSaldos, {"|K001|0|", "|K010|2|", "|K100|01012024|31012024|", "|K990|4|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    ArquivoK a(c.layout, c.tipo);
    const SpedFile f = a.Salva();
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    EXPECT_EQ(ArquivoK::BlocoK(f), c.block);
  }
}

// Starts from a file where every rule holds, breaks one thing per case and expects
// SalvarArquivoSped to throw the named class with the exact message. A zero date means an unset
// field. Where several rules break, the first one checked wins: a missing COD_DOC_OS before
// reversed dates, the K100 start before its end, the K200 date before its participant.
TEST(BlocoK, EachRuleRaisesItsClassAndMessage) {
  struct Case {
    const char* name;
    std::function<void(ArquivoK&)> spoil;
    const char* classe;
    std::string message;
  };
  // Class names as ExceptionIs compares them; the K210 rules raise EDfxSPEDFiscalException and the
  // others the general Exception.
  const char* const kGeral = "Exception";
  const char* const kSped = "EDfxSPEDFiscalException";
  const std::string kForaK100 =
      "A data deve estar compreendida no período informado nos campos DT_INI e DT_FIN do Registro K100";
  // k210 returns nothing; the k230, k290 and k300 helpers return the new record so a case can add
  // children under it.
  auto k210 = [](ArquivoK& a, TDateTime ini, TDateTime fin, const char* doc) {
    TRegistroK210* r = a.k100->RegK210.New();
    r->DT_INI_OS = ini;
    r->DT_FIN_OS = fin;
    r->COD_DOC_OS = doc;
  };
  auto k230 = [](ArquivoK& a, TDateTime ini, TDateTime fin, const char* doc) {
    TRegistroK230* r = a.k100->RegK230.New();
    r->DT_INI_OP = ini;
    r->DT_FIN_OP = fin;
    r->COD_DOC_OP = doc;
    return r;
  };
  auto k290 = [](ArquivoK& a, TDateTime ini, TDateTime fin, const char* doc) {
    TRegistroK290* r = a.k100->RegK290.New();
    r->DT_INI_OP = ini;
    r->DT_FIN_OP = fin;
    r->COD_DOC_OP = doc;
    return r;
  };
  auto k300 = [](ArquivoK& a) {
    TRegistroK300* r = a.k100->RegK300.New();
    r->DT_PROD = a.Dia(5);
    return r;
  };
  const Case cases[] = {
      {"K100 DT_INI", [](ArquivoK& a) { a.k100->DT_INI = EncodeDate(2023, 12, 31); }, kGeral,
       "A data inicial está fora do periodo do EFD!"},
      {"K100 DT_FIN", [](ArquivoK& a) { a.k100->DT_FIN = EncodeDate(2024, 2, 1); }, kGeral,
       "A data final está fora do periodo do EFD!"},
      {"K200 DT_EST", [](ArquivoK& a) { a.k100->RegK200.New()->DT_EST = a.Dia(30); }, kGeral,
       "A data do estoque deve ser igual à data final do período de apuração – campo DT_FIN do Registro K100"},
      {"K200 COD_PART",
       [](ArquivoK& a) {
         TRegistroK200* r = a.k100->RegK200.New();
         r->DT_EST = a.Dia(31);
         r->IND_EST = TIndEstoqueK::ieTerceiroEmPoder;
         // A COD_PART made of blanks counts as missing when IND_EST calls for a participant.
         r->COD_PART = "  ";
       },
       kGeral, "O campo COD_PART será obrigatório conforme informação do campo IND_EST"},
      {"K210 DT_INI_OS", [&](ArquivoK& a) { k210(a, 0, a.Dia(5), ""); }, kSped,
       "O campo DT_INI_OS será obrigatório quando informado o campo COD_DOC_OS ou DT_FIN_OS"},
      {"K210 COD_DOC_OS", [&](ArquivoK& a) { k210(a, a.Dia(5), 0, ""); }, kSped,
       "O campo COD_DOC_OS será obrigatório quando informado o campo DT_INI_OS."},
      {"K210 DT_INI_OS after K100", [&](ArquivoK& a) { k210(a, EncodeDate(2024, 2, 1), 0, "OS1"); }, kSped,
       "O campo DT_INI_OS deve ser menor ou igual a DT_FIN do registro K100."},
      {"K210 DT_FIN_OS outside K100", [&](ArquivoK& a) { k210(a, EncodeDate(2023, 11, 1), EncodeDate(2023, 12, 1), "OS1"); },
       kSped, "O campo DT_FIN_OS deve estar compreendido no período de apuração do Registro K100"},
      {"K210 DT_FIN_OS before DT_INI_OS", [&](ArquivoK& a) { k210(a, a.Dia(10), a.Dia(9), "OS1"); }, kSped,
       "O campo DT_INI_OS não pode ser maior do que o campo DT_FIN_OS"},
      {"K220 DT_MOV", [](ArquivoK& a) { a.k100->RegK220.New()->DT_MOV = EncodeDate(2024, 2, 1); }, kGeral, kForaK100},
      {"K230 DT_INI_OP", [&](ArquivoK& a) { k230(a, 0, 0, "OP1"); }, kGeral,
       "O campo DT_INI_OS será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP"},
      {"K230 DT_FIN_OP alone", [&](ArquivoK& a) { k230(a, 0, a.Dia(5), ""); }, kGeral,
       "O campo DT_INI_OS será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP"},
      {"K230 COD_DOC_OP with DT_INI_OP", [&](ArquivoK& a) { k230(a, a.Dia(5), 0, ""); }, kGeral,
       "O campo COD_DOC_OP será obrigatório conforme informação do campo DT_INI_OS ou DT_FIN_OS"},
      {"K235 DT_SAIDA", [&](ArquivoK& a) { k230(a, a.Dia(5), 0, "OP1")->RegK235.New()->DT_SAIDA = a.Dia(4); },
       kGeral,
       "A data de saída deve ser igual ou posterior ao início da produção, informado em DT_INI_OP do Registro K230"},
      {"K250 DT_PROD", [](ArquivoK& a) { a.k100->RegK250.New()->DT_PROD = EncodeDate(2023, 12, 31); }, kGeral,
       kForaK100},
      {"K260 DT_SAIDA", [](ArquivoK& a) { a.k100->RegK260.New()->DT_SAIDA = EncodeDate(2024, 2, 1); }, kGeral,
       "A data de saída deve ser menor ou igual a DT_FIN do Registro K100"},
      {"K280 DT_EST", [](ArquivoK& a) { a.k100->RegK280.New()->DT_EST = a.Dia(1); }, kGeral,
       "A data do estoque que está sendo corrigido deve ser anterior à data informada no campo DT_INI do Registro "
       "K100"},
      {"K290 DT_INI_OP", [&](ArquivoK& a) { k290(a, 0, a.Dia(5), "OP2"); }, kGeral,
       "O campo DT_INI_OP será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP"},
      {"K290 DT_FIN_OP alone", [&](ArquivoK& a) { k290(a, 0, a.Dia(5), ""); }, kGeral,
       "O campo DT_INI_OP será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP"},
      {"K290 COD_DOC_OP with DT_INI_OP", [&](ArquivoK& a) { k290(a, a.Dia(5), 0, ""); }, kGeral,
       "O campo COD_DOC_OP será obrigatório conforme informação do campo DT_INI_OP ou DT_FIN_OP"},
      {"K291 QTD", [&](ArquivoK& a) { k290(a, a.Dia(5), 0, "OP2")->RegK291.New()->QTD = 0; }, kGeral,
       "Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do Registro K291"},
      {"K292 QTD", [&](ArquivoK& a) { k290(a, a.Dia(5), 0, "OP2")->RegK292.New()->QTD = -1; }, kGeral,
       "Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do Registro K292"},
      {"K300 DT_PROD", [](ArquivoK& a) { a.k100->RegK300.New()->DT_PROD = EncodeDate(2024, 2, 1); }, kGeral,
       kForaK100},
      {"K301 QTD", [&](ArquivoK& a) { k300(a)->RegK301.New(); }, kGeral,
       "Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do Registro K301"},
      {"K302 QTD", [&](ArquivoK& a) { k300(a)->RegK302.New(); }, kGeral,
       "Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do Registro K302"},
      // The first broken rule of a record decides.
      {"K210 first rule", [&](ArquivoK& a) { k210(a, a.Dia(10), a.Dia(9), ""); }, kSped,
       "O campo COD_DOC_OS será obrigatório quando informado o campo DT_INI_OS."},
      {"K100 both dates",
       [](ArquivoK& a) {
         // Both ends lie outside the EFD period, yet only the start is reported.
         a.k100->DT_INI = EncodeDate(2023, 12, 1);
         a.k100->DT_FIN = EncodeDate(2024, 2, 29);
       },
       kGeral, "A data inicial está fora do periodo do EFD!"},
      {"K200 date and participant",
       [](ArquivoK& a) {
         TRegistroK200* r = a.k100->RegK200.New();
         r->DT_EST = a.Dia(1);
         // DT_EST is wrong and IND_EST needs a COD_PART that stays unset.
         r->IND_EST = TIndEstoqueK::ieProprioComTerceiro;
       },
       kGeral,
       "A data do estoque deve ser igual à data final do período de apuração – campo DT_FIN do Registro K100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArquivoK a;
    FillEveryRecord(a);
    c.spoil(a);
    // Throws matches an Exception, and ExceptionIs then checks its class name and message.
    EXPECT_THAT([&] { a.sped.SalvarArquivoSped(); }, Throws<Exception>(ExceptionIs(c.classe, c.message)));
    // A stopped file leaves nothing that looks finished, and the next file starts from scratch.
    EXPECT_FALSE(std::filesystem::exists(a.dir.File("sped.txt")));
    EXPECT_EQ(a.sped.Bloco_K().RegK001()->RegK100.Count(), 0);
  }
}

// Dates are compared by whole day. The SPED and K100 ends carry times of day, yet a K220 at 18:00
// on the 31st passes although K100 ends at noon, and a K200 dated midnight of the 31st matches
// K100's DT_FIN. An order opened in December with no DT_FIN_OS also passes, because DT_INI_OS only
// has to be on or before K100's end.
TEST(BlocoK, OpenOrdersAndWholeDaysPass) {
  ArquivoK a;
  a.sped.SetDT_FIN(EncodeDate(2024, 1, 31) + 0.999);  // the period ends at the last instant of its day
  a.k100->DT_FIN = EncodeDate(2024, 1, 31) + 0.5;
  FillEveryRecord(a);
  // An order opened last month and still open.
  TRegistroK210* aberta = a.k100->RegK210.New();
  aberta->DT_INI_OS = EncodeDate(2023, 12, 20);
  aberta->COD_DOC_OS = "OS2";
  aberta->COD_ITEM_ORI = "000001";
  aberta->QTD_ORI = 2;
  a.k100->RegK220.New()->DT_MOV = EncodeDate(2024, 1, 31) + 0.75;
  TRegistroK200* saldo = a.k100->RegK200.New();
  saldo->DT_EST = EncodeDate(2024, 1, 31);
  saldo->IND_EST = TIndEstoqueK::ieProprioComTerceiro;
  saldo->COD_PART = "F000001";
  const SpedFile f = a.Salva();
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  // at(1) because FillEveryRecord already added a K210; the open order prints an empty DT_FIN_OS
  // and QTD_ORI with six decimals.
  EXPECT_EQ(f.LinesOf("K210").at(1), "|K210|20122023||OS2|000001|2,000000|");
  // COD_ITEM and QTD are unset here, so they print empty and 0,000; IND_EST prints 1.
  EXPECT_EQ(f.LinesOf("K200").at(1), "|K200|31012024||0,000|1|F000001|");
}

// Only layout index 17 with the simplified or balances-only K type counts as reduced; then the
// listed order and consumption records are left out and the rest stay. Layout 16 with the
// simplified type is not reduced.
TEST(BlocoK, TheReducedLayoutsLeaveOrdersAndConsumptionOut) {
  const std::vector<std::string> kOmitidos = {"K210", "K215", "K235", "K255", "K260",
                                              "K265", "K275", "K292", "K302"};
  struct Case {
    uint8_t layout;
    TTipoLeiauteK tipo;
    bool reduzido;
  };
  const Case cases[] = {
      {17, TTipoLeiauteK::tlSimplificado, true},
      {17, TTipoLeiauteK::tlRestritoSaldos, true},
      {17, TTipoLeiauteK::tlCompleto, false},
      {16, TTipoLeiauteK::tlSimplificado, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.layout) + " " + std::to_string(static_cast<int>(c.tipo)));
    ArquivoK a(c.layout, c.tipo);
    FillEveryRecord(a);
    EXPECT_EQ(a.sped.Bloco_K().IsReducedLayout(), c.reduzido);
    const SpedFile f = a.Salva();
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    const std::map<std::string, int> counts = f.CountByRecord();
    // In the full form each omitted type appears, since FillEveryRecord adds one of each.
    for (const std::string& reg : kOmitidos) EXPECT_EQ(counts.count(reg), c.reduzido ? 0u : 1u) << reg;
    for (const char* reg : {"K100", "K200", "K220", "K230", "K250", "K270", "K280", "K290", "K291", "K300", "K301"}) {
      EXPECT_EQ(counts.count(reg), 1u) << reg;
    }
    // Nothing of the file is left in the block for the next one.
    EXPECT_EQ(a.sped.Bloco_K().CountK210, 0);
    EXPECT_EQ(a.sped.Bloco_K().RegK990()->QTD_LIN_K, 0);
  }
}

// Decimal places per layout index: at 10, K220 has no QTD_DEST and quantities have three decimals;
// 11 adds QTD_DEST; 12 moves K210 and K220 to six decimals while K200 keeps three.
TEST(BlocoK, QuantityFormsFollowTheLayoutAndThePeriod) {
  struct Case {
    int year, month;
    uint8_t layout;
    std::string k210, k200, k220;
  };
  const Case cases[] = {
      {2017, 12, 10, "|K210|01122017||OS1|000001|1,500|", "|K200|31122017|000001|1,500|0||",
       "|K220|01122017|A|B|1,500|"},
      {2018, 12, 11, "|K210|01122018||OS1|000001|1,500|", "|K200|31122018|000001|1,500|0||",
       "|K220|01122018|A|B|1,500|2,250|"},
      {2019, 1, 12, "|K210|01012019||OS1|000001|1,500000|", "|K200|31012019|000001|1,500|0||",
       "|K220|01012019|A|B|1,500000|2,250000|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    ArquivoK a(c.layout, TTipoLeiauteK::tlCompleto, c.year, c.month);
    TRegistroK210* k210 = a.k100->RegK210.New();
    k210->DT_INI_OS = a.Dia(1);
    k210->COD_DOC_OS = "OS1";
    k210->COD_ITEM_ORI = "000001";
    k210->QTD_ORI = 1.5;
    TRegistroK200* k200 = a.k100->RegK200.New();
    k200->DT_EST = a.Dia(DaysInMonth(c.year, c.month));
    k200->COD_ITEM = "000001";
    k200->QTD = 1.5;
    TRegistroK220* k220 = a.k100->RegK220.New();
    k220->DT_MOV = a.Dia(1);
    k220->COD_ITEM_ORI = "A";
    k220->COD_ITEM_DEST = "B";
    k220->QTD_ORI = 1.5;
    k220->QTD_DEST = 2.25;
    a.k100->RegK270.New();
    TRegistroK280* k280 = a.k100->RegK280.New();
    // A correction date before every tested period, as K280 requires; the negative QTD_COR_NEG
    // prints as -2,000.
    k280->DT_EST = EncodeDate(2017, 1, 31);
    k280->QTD_COR_NEG = -2;
    const SpedFile f = a.Salva();
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    EXPECT_EQ(f.LinesOf("K210"), (std::vector<std::string>{c.k210}));
    EXPECT_EQ(f.LinesOf("K200"), (std::vector<std::string>{c.k200}));
    EXPECT_EQ(f.LinesOf("K220"), (std::vector<std::string>{c.k220}));
    // A K270 with nothing set writes every field empty.
    EXPECT_EQ(f.LinesOf("K270"), (std::vector<std::string>{"|K270||||||||"}));
    EXPECT_EQ(f.LinesOf("K280"), (std::vector<std::string>{"|K280|31012017|||-2,000|0||"}));
  }
}

}  // namespace

// The guide's rules the checker holds a file to beyond its forms, family by family: registrations and
// codes of block 0 against the tables the guide makes binding, the documents and reduction Z of block
// C, and the apportionments and inventory of blocks D, E and H. Each fault spoils the sound month in one
// place and is refused with its rule, record, field, value and message; each edge case the guide
// allows is accepted.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "sped/check/sped_checagem.h"
#include "sped_check_test_files.h"

namespace {

using sped_check_test::Closed;
using sped_check_test::Describe;
using sped_check_test::Insert;
using sped_check_test::Lines;
using sped_check_test::WithCheckDigit;
using sped_check_test::Replace;
using sped_check_test::WholeMonth;
using sped_check::TSeveridade;


// A day of a coupon printer: its reduction Z, the day's total of 18 % and its analytic record.
void ReducaoZ(Lines& l, const std::string& totalizador = "|C420|T1800|100,00|||",
              const std::string& analitico = "|C490|000|5102|18,00|100,00|100,00|18,00||") {
  Insert(l, "|D001|", {"|C400|2D|ECF|FAB123|1|", "|C405|15012024|1|10|100|1000,00|100,00|", totalizador, analitico});
}

// The reduction Z with its one coupon and item (profile A gives the coupons).
void ReducaoZComCupom(Lines& l, const std::string& analitico) {
  ReducaoZ(l, "|C420|T1800|100,00|||", analitico);
  Insert(l, "|C490|", {"|C460|2D|00|1|15012024|100,00|||||", "|C470|000001|1,000||UN|100,00|000|5102|18,00|||"});
}

// A CF-e-SAT of the company of 100,00 at 18 %, whose PIS and COFINS retained by substitution are
// given as the fields say (a taxpayer of the EFD-Contribuições leaves them empty).
void CupomSat(Lines& l, const std::string& pis_cofins_st, const std::string& analitico) {
  const std::string chave = WithCheckDigit("3524011122233300018159900000001000123000001");
  Insert(l, "|D001|", {"|C800|59|00|000123|15012024|100,00||||900000001|" + chave + "|0,00|100,00|0,00|18,00|" +
                                pis_cofins_st + "|",
                            analitico});
}

// An energy bill bought (model 06) of the supplier, with its analytic record.
void ContaDeEnergia(Lines& l, const std::string& analitico) {
  //                C500 IND_OPER IND_EMIT COD_PART COD_MOD COD_SIT SER SUB COD_CONS NUM_DOC DT_DOC DT_E_S
  const std::string c500 = "|C500|0|1|F000001|06|00|1||01|5555|10012024|12012024|"
                           // VL_DOC VL_DESC VL_FORN VL_SERV_NT VL_TERC VL_DA VL_BC_ICMS VL_ICMS VL_BC_ICMS_ST VL_ICMS_ST
                           "100,00|0,00|100,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"
                           // COD_INF VL_PIS VL_COFINS TP_LIGACAO COD_GRUPO_TENSAO CHV_DOCe FIN_DOCe CHV_DOCe_REF
                           "||||||||"
                           // IND_DEST COD_MUN_DEST COD_CTA COD_MOD_DOC_REF HASH SER_REF NUM_REF MES_REF ENER OUTRAS
                           "||||||||||";
  Insert(l, "|D001|", {c500, analitico});
}

// The apportionment of the ICMS-ST of a state whose 5,00 of other debits (E220) leave 5,00 to pay,
// with its obligation of the code given.
void ApuracaoSt(Lines& l, const std::string& uf, const std::string& cod_or) {
  Insert(l, "|G001|",
              {"|E200|" + uf + "|01012024|31012024|",
               "|E210|0|0,00|0,00|0,00|0,00|0,00|0,00|5,00|0,00|5,00|0,00|5,00|0,00|0,00|",
               "|E220|" + uf + "100001|OUTRO DEBITO|5,00|", "|E250|" + cod_or + "|5,00|10022024|100048|||||012024|"});
}

// The purchase's ICMS-ST (5,00, of its supplier's state, RJ) in the document, its item and its
// analytic record, and RJ's apportionment with the other credits given and the E220s.
void CompraComSt(Lines& l, const std::string& vl_out_cred_st, const Lines& e220 = {}) {
  Replace(l, "|100,00|18,00|0,00|0,00|0,00|||||", "|100,00|18,00|50,00|5,00|0,00|||||");
  Replace(l, "|100,00|18,00|18,00|0,00|0,00|0,00|0|", "|100,00|18,00|18,00|50,00|10,00|5,00|0|");
  Replace(l, "|C190|000|1102|18,00|100,00|100,00|18,00|0,00|0,00|", "|C190|000|1102|18,00|100,00|100,00|18,00|50,00|5,00|");
  Lines e2xx = {"|E200|RJ|01012024|31012024|",
                "|E210|0|0,00|0,00|0,00|" + vl_out_cred_st + "|0,00|0,00|0,00|0,00|0,00|0,00|0,00|" + vl_out_cred_st +
                    "|0,00|"};
  e2xx.insert(e2xx.end(), e220.begin(), e220.end());
  Insert(l, "|G001|", e2xx);
}

// An inventory of the one item, of the motive given, with the lines that follow its item.
void Inventario(Lines& l, const std::string& motivo, const Lines& depois_do_item = {}) {
  Replace(l, "|H001|1|", "|H001|0|");
  Lines h = {"|H005|31122023|100,00|" + motivo + "|", "|H010|000001|UN|1,000|100,000000|100,00|0|||1.1.04|100,00|"};
  h.insert(h.end(), depois_do_item.begin(), depois_do_item.end());
  Insert(l, "|K001|", h);
}

struct Falta {
  const char* what;
  std::function<void(Lines&)> spoil;
  const char* rule;
  const char* record;
  const char* field;  // nullptr: not asserted (the field's name of block 0's references is being reworded)
  const char* value;
  const char* message;
  std::set<std::string> also = {};  // other rules the same fault breaks by necessity
};

void ConfereFaltas(const std::vector<Falta>& cases) {
  for (const Falta& c : cases) {
    Lines lines = WholeMonth();
    c.spoil(lines);
    const sped_check::TRelatorio report = sped_check::ChecarBytesSped(Closed(lines));
    const auto it = std::find_if(report.achados.begin(), report.achados.end(),
                                 [&](const sped_check::TAchado& f) { return f.regra == c.rule; });
    ASSERT_NE(it, report.achados.end()) << c.what << ": " << c.rule << " not in" << Describe(report);
    EXPECT_EQ(it->severidade, TSeveridade::kErro) << c.what;
    EXPECT_EQ(it->registro, c.record) << c.what;
    if (c.field != nullptr) {
      EXPECT_EQ(it->campo, c.field) << c.what;
    }
    EXPECT_EQ(it->valor, c.value) << c.what;
    EXPECT_NE(it->mensagem.find(c.message), std::string::npos) << c.what << ": " << it->mensagem;
    for (const sped_check::TAchado& f : report.achados) {
      EXPECT_TRUE(f.regra == c.rule || c.also.count(f.regra) == 1) << c.what << Describe(report);
    }
  }
}

struct Aceito {
  const char* what;
  std::function<void(Lines&)> change;
};

void ConfereAceitos(const std::vector<Aceito>& cases) {
  for (const Aceito& c : cases) {
    Lines lines = WholeMonth();
    c.change(lines);
    const sped_check::TRelatorio report = sped_check::ChecarBytesSped(Closed(lines));
    EXPECT_EQ(report.Erros(), 0u) << c.what << Describe(report);
  }
}

// Block 0: municipalities, registrations and codes by the tables the guide makes binding, the records
// a profile or an activity does not present, and the registers nobody names.
TEST(RegrasDoGuiaNaChecagemSped, Bloco0RefusesWhatItsTablesDoNotHold) {
  ConfereFaltas({
      {"the company's municipality of the right state and check digit but not in the IBGE's table",
       [](Lines& l) { Replace(l, "|110042490114|3550308|", "|110042490114|3550019|"); },
       sped_check::kRegraMunicipioDesconhecido, "0000", "COD_MUN", "3550019",
       "com COD_MUN 3550019, que tem a forma e o dígito de um código IBGE mas não existe na tabela de municípios do IBGE"},
      {"a freight's origin not in the IBGE's table",
       [](Lines& l) { Replace(l, "|||3550308|3304557|", "|||3550019|3304557|"); }, sped_check::kRegraMunicipioDesconhecido,
       "D100", "COD_MUN", "3550019", "não existe na tabela de municípios do IBGE"},
      {"a participant's SUFRAMA with a wrong check digit",
       [](Lines& l) { Replace(l, "|3304557||RUA A|", "|3304557|200106024|RUA A|"); }, sped_check::kRegraIdentificacao,
       "0150", "SUFRAMA", "200106024", "com SUFRAMA 200106024, que não é uma inscrição na SUFRAMA válida"},
      {"the IPI apportioned by a company that is no industry",
       [](Lines& l) {
         Insert(l, "|G001|", {"|E500|0|01012024|31012024|", "|E520|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"});
       },
       sped_check::kRegraRegistroIndevido, "E500", "", "", "que não é apresentado (com 0000.IND_ATIV 1)"},
      {"an item's former code in 0200", [](Lines& l) { Replace(l, "|ITEM|||UN|", "|ITEM||ANTIGO|UN|"); },
       sped_check::kRegraPreenchimento, "0200", "COD_ANT_ITEM", "ANTIGO",
       "com COD_ANT_ITEM ANTIGO, que não é informado (o código anterior do item é informado no registro 0205)"},
      {"a CEST of no segment of its table", [](Lines& l) { Replace(l, "|22||0,00||", "|22||0,00|9999999|"); },
       sped_check::kRegraCodigoTabela, "0200", "CEST", "9999999",
       "com CEST 9999999, que não é um código CEST da estrutura da tabela do Convênio ICMS 142/18"},
      {"an information nobody names", [](Lines& l) { Insert(l, "|B001|", {"|0450|INF1|INFORMACAO|"}); },
       sped_check::kRegraReferencias, "0450", nullptr, "INF1", "informação INF1 que nenhum registro referencia"},
      {"an observation nobody names", [](Lines& l) { Insert(l, "|B001|", {"|0460|OBS1|OBSERVACAO|"}); },
       sped_check::kRegraReferencias, "0460", nullptr, "OBS1", "observação OBS1 que nenhum registro referencia"},
      {"an item of the product list nobody names",
       [](Lines& l) { Insert(l, "|0400|", {"|0200|000002|OUTRO ITEM|||UN|00|22021000||22||0,00||"}); },
       sped_check::kRegraReferencias, "0200", "COD_ITEM", "000002",
       "item 000002 que nenhum registro referencia: o 0200 só vai no arquivo com o documento, o inventário ou outro "
       "registro que cite o item, ou com o seu 0205, 0220 ou 0221"},
  });
  ConfereAceitos({
      {"a participant's SUFRAMA with its check digit",
       [](Lines& l) { Replace(l, "|3304557||RUA A|", "|3304557|200106023|RUA A|"); }},
      {"a CEST of segment 17", [](Lines& l) { Replace(l, "|22||0,00||", "|22||0,00|1700100|"); }},
      {"an item nobody names with its conversion factor (0220)",
       [](Lines& l) {
         Insert(l, "|0400|", {"|0200|000002|OUTRO ITEM|||UN|00|22021000||22||0,00||", "|0220|UN|1,000000||"});
       }},
      {"an item nobody names with its former description (0205)",
       [](Lines& l) {
         Insert(l, "|0400|", {"|0200|000002|OUTRO ITEM|||UN|00|22021000||22||0,00||",
                              "|0205|ITEM ANTIGO|01012023|31122023||"});
       }},
      {"an item named only as the atomic item of another (0221)",
       [](Lines& l) {
         Insert(l, "|0400|", {"|0221|000002|6,000000|", "|0200|000002|OUTRO ITEM|||UN|00|22021000||22||0,00||"});
       }},
      {"an observation an analytic record names",
       [](Lines& l) {
         Insert(l, "|B001|", {"|0460|OBS1|OBSERVACAO|"});
         Replace(l, "|C190|000|1102|18,00|100,00|100,00|18,00|0,00|0,00|0,00|0,00||",
                 "|C190|000|1102|18,00|100,00|100,00|18,00|0,00|0,00|0,00|0,00|OBS1|");
       }},
  });
}

// Block C: CFOPs of the table (never a group's title), the situations in force, the reduction Z's
// totals by table 4.4.6 and its ICMS by rate and base, and the ICMS a tax situation allows.
TEST(RegrasDoGuiaNaChecagemSped, BlocoCRefusesCodesOutOfTheirTablesAndIcmsOutOfItsSituation) {
  ConfereFaltas({
      {"an item's CFOP that is a group's title",
       [](Lines& l) {
         Replace(l, "|0|000|1102|", "|0|000|1100|");
         Replace(l, "|C190|000|1102|", "|C190|000|1100|");
       },
       sped_check::kRegraCfopDesconhecido, "C170", "CFOP", "1100",
       "com CFOP 1100, que é o título de um grupo da tabela de CFOP (terminado em 00 ou 50)"},
      {"a freight's CFOP that is a group's title", [](Lines& l) { Replace(l, "|D190|000|2352|", "|D190|000|2350|"); },
       sped_check::kRegraCfopDesconhecido, "D190", "CFOP", "2350", "que é o título de um grupo da tabela de CFOP"},
      {"a voided number in a file of 2024", [](Lines& l) { Replace(l, "|C100|1|0||55|02|", "|C100|1|0||55|05|"); },
       sped_check::kRegraValores, "C100", "COD_SIT", "05",
       "COD_SIT 05 num arquivo de período a partir de 01/2023: a tabela 4.1.2 não tem mais as situações 04",
       {sped_check::kRegraDocumentos}},
      {"a partial total outside table 4.4.6", [](Lines& l) { ReducaoZ(l, "|C420|X1800|100,00|||"); },
       sped_check::kRegraCodigoTabela, "C420", "COD_TOT_PAR", "X1800",
       "com COD_TOT_PAR X1800, que não é um código de totalizador parcial da Redução Z da tabela 4.4.6",
       {sped_check::kRegraC400}},
      {"a day's ICMS that is not its rate on its base",
       [](Lines& l) { ReducaoZ(l, "|C420|T1800|100,00|||", "|C490|000|5102|18,00|100,00|100,00|17,00||"); },
       sped_check::kRegraSomaRegistros, "C490", "VL_ICMS", "17,00",
       "com VL_ICMS 17,00, e ALIQ_ICMS 18,00 sobre VL_BC_ICMS 100,00 dá 18,00"},
      {"a day's base of profile A that is not its coupons' items",
       [](Lines& l) { ReducaoZComCupom(l, "|C490|000|5102|18,00|100,00|90,00|16,20||"); },
       sped_check::kRegraSomaRegistros, "C490", "VL_BC_ICMS", "90,00",
       "com VL_BC_ICMS 90,00, e os C470 de CST|CFOP|alíquota 000|5102|18,00 somam 100,00"},
      {"an energy bill bought of CST 040 with ICMS",
       [](Lines& l) { ContaDeEnergia(l, "|C590|040|1253|18,00|100,00|100,00|18,00|0,00|0,00|0,00||"); },
       sped_check::kRegraCstValores, "C590", "VL_BC_ICMS", "100,00",
       "de CST 040 com VL_BC_ICMS 100,00, que deve ser zero nesta situação tributária",
       {sped_check::kRegraE110Creditos, sped_check::kRegraTotaisC100C190}},
      {"a CF-e-SAT's analytic record of CST 000 at rate zero",
       [](Lines& l) { CupomSat(l, "|", "|C850|000|5102|0,00|100,00|100,00|18,00||"); }, sped_check::kRegraCstValores,
       "C850", "ALIQ_ICMS", "0,00", "de CST 000 com ALIQ_ICMS 0,00, que deve ser maior que zero"},
  });
  ConfereAceitos({
      {"a partial total numbered by the printer", [](Lines& l) { ReducaoZ(l, "|C420|01T1800|100,00|01||"); }},
      {"a day's ICMS within a cent of its rate on its base",
       [](Lines& l) {
         ReducaoZ(l, "|C420|T1800|33,33|||", "|C490|000|5102|18,00|33,33|33,33|5,99||");
         Replace(l, "|1000,00|100,00|", "|1000,00|33,33|");
       }},
      {"a day's base of profile A equal to its coupons' items",
       [](Lines& l) { ReducaoZComCupom(l, "|C490|000|5102|18,00|100,00|100,00|18,00||"); }},
      {"an energy bill bought of CST 040 without ICMS",
       [](Lines& l) { ContaDeEnergia(l, "|C590|040|1253|0,00|100,00|0,00|0,00|0,00|0,00|0,00||"); }},
      {"a CF-e-SAT of a taxpayer of the EFD-Contribuições, its PIS and COFINS by substitution empty",
       [](Lines& l) { CupomSat(l, "|", "|C850|000|5102|18,00|100,00|100,00|18,00||"); }},
      {"a CF-e-SAT with its PIS and COFINS by substitution given",
       [](Lines& l) { CupomSat(l, "0,00|0,00", "|C850|000|5102|18,00|100,00|100,00|18,00||"); }},
  });
}

// Blocks D, E and H: a service's date, the models of the adjustments' documents, the ICMS-ST by state
// and its obligations by table 5.4, and the inventory of a change of taxation.
TEST(RegrasDoGuiaNaChecagemSped, BlocosDEHRefuseWhatTheirRecordsDoNotAddUpTo) {
  ConfereFaltas({
      {"a freight bought before its document", [](Lines& l) { Replace(l, "|10012024|12012024|", "|10012024|09012024|"); },
       sped_check::kRegraDataRelacao, "D100", "DT_A_P", "09012024", "com DT_A_P 09012024 anterior a DT_DOC 10012024"},
      {"an adjustment's document of a model outside table 4.1.1",
       [](Lines& l) { Insert(l, "|G001|", {"|E113|F000001|99|1||123|02012024||5,00||"}); },
       sped_check::kRegraCodigoTabela, "E113", "COD_MOD", "99",
       "com COD_MOD 99, que não é um código de modelo de documento fiscal da tabela 4.1.1"},
      {"an adjustment's NF-e without its participant",
       [](Lines& l) {
         Insert(l, "|G001|", {"|E113||55|1||123|02012024||5,00|" +
                                  WithCheckDigit("3324011144477700016155001000000123100000123") + "|"});
       },
       sped_check::kRegraCampoCondicional, "E113", "COD_PART", "", "sem COD_PART com COD_MOD 55"},
      {"the other credits of ICMS-ST above the entries' ST without an adjustment",
       [](Lines& l) { CompraComSt(l, "7,00"); }, sped_check::kRegraE210, "E210", "VL_OUT_CRED_ST", "7,00",
       "da UF RJ com VL_OUT_CRED_ST 7,00, e o ICMS-ST das demais entradas (C190 de CFOP 1xxx e 2xxx) e os outros "
       "créditos e estornos de débito dos E220 somam 5,00"},
      {"the other credits of ICMS-ST below the entries' ST", [](Lines& l) { CompraComSt(l, "4,00"); },
       sped_check::kRegraE210, "E210", "VL_OUT_CRED_ST", "4,00", "somam 5,00"},
      {"the other credits of ICMS-ST below their own adjustments (E220), told once",
       [](Lines& l) { CompraComSt(l, "1,00", {"|E220|RJ120001|OUTRO CREDITO|2,00|"}); }, sped_check::kRegraE210,
       "E210", "VL_OUT_CRED_ST", "1,00", "créditos e estornos de débito dos E220 somam 7,00"},
      {"the ICMS-ST owed to another state under the code of the company's own",
       [](Lines& l) { ApuracaoSt(l, "RJ", "002"); }, sped_check::kRegraE250, "E250", "COD_OR", "002",
       "com COD_OR 002 na apuração do ICMS-ST de RJ, outra UF que a do 0000 (SP): o ICMS-ST devido a outra UF tem o "
       "código 999 na tabela 5.4"},
      {"the ICMS-ST owed to the company's own state under the code of another's",
       [](Lines& l) { ApuracaoSt(l, "SP", "999"); }, sped_check::kRegraE250, "E250", "COD_OR", "999",
       "com COD_OR 999 na apuração do ICMS-ST de SP, a UF da empresa: 999 é o ICMS-ST das saídas para outra UF"},
      {"an inventory of a change of taxation without the items' ICMS", [](Lines& l) { Inventario(l, "02"); },
       sped_check::kRegraInventario, "H005", "MOT_INV", "02", "de MOT_INV 02 (mudança da tributação do ICMS) sem nenhum H020"},
  });
  ConfereAceitos({
      {"a freight bought on the day of its document",
       [](Lines& l) { Replace(l, "|10012024|12012024|", "|10012024|10012024|"); }},
      {"an adjustment's document of model 01", [](Lines& l) { Insert(l, "|G001|", {"|E113|F000001|01|1||123|02012024||5,00||"}); }},
      {"an adjustment's energy bill without its participant",
       [](Lines& l) { Insert(l, "|G001|", {"|E113||06|1||123|02012024||5,00||"}); }},
      {"the entries' ST with an adjustment of other credits besides",
       [](Lines& l) { CompraComSt(l, "7,00", {"|E220|RJ120001|OUTRO CREDITO|2,00|"}); }},
      {"the ICMS-ST owed to another state under 999", [](Lines& l) { ApuracaoSt(l, "RJ", "999"); }},
      {"the ICMS-ST owed to the company's own state by its exits", [](Lines& l) { ApuracaoSt(l, "SP", "002"); }},
      {"an inventory of a change of taxation with the ICMS of the item that changed",
       [](Lines& l) { Inventario(l, "02", {"|H020|000|100,00|18,00|"}); }},
  });
}

}  // namespace

// The statements of the guide on the records of blocks E, G, H, K and 1 that a reader checks field
// against field: a field that another one makes mandatory or forbids, an amount or a number that must
// be above zero, a date that must fall within the file's period or its production period (K100), an
// apportionment's total that is its adjustments' sum, the DIFAL and FCP of the documents (C101,
// D101) in their states' apportionments, and the inventories and the CIAP the file's other records
// call for. Rules that are data are rows of the tables below.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sped/check/sped_familias_de_regras.h"
#include "sped/check/sped_registros_do_arquivo.h"
#include "sped/check/sped_leiaute_tabelas.h"

namespace sped_check::detail {

namespace {

bool EmBranco(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// Fields whose name the guide's text breaks across its table's columns, so that the generated row
// holds a piece of it: their place in the record.
struct TCampoPartido {
  std::string_view reg, campo;
  size_t indice;
};
constexpr TCampoPartido kCamposPartidos[] = {
    {"E310", "VL_SLD_CRED_TRANSPORTAR_FCP", 20},
    {"E310", "DEB_ESP_FCP", 21},
};

//! The field's index in the guide's row of the record, or 0 when it has no such field.
size_t IndiceDoCampo(std::string_view reg, std::string_view name) {
  for (const TCampoPartido& c : kCamposPartidos) {
    if (c.reg == reg && c.campo == name) return c.indice;
  }
  const TRegistroLeiaute* r = RegistroDoLeiaute(reg);
  if (r == nullptr) return 0;
  for (size_t k = 1; k < r->campos; ++k) {
    if (name == kCamposLeiaute[r->primeiro + k].nome) return k;
  }
  return 0;
}

int NivelDe(std::string_view reg) {
  const TRegistroLeiaute* r = RegistroDoLeiaute(reg);
  return r == nullptr ? -1 : r->nivel;
}

// ---------------------------------------------------------------- fields that depend on another
enum class TCondicao {
  kObrigatorioSe,  // `campo` is filled when `outro` holds one of `valores`
  kVazioSe,        // `campo` is empty when `outro` holds one of `valores`
  kUmSo,           // `campo` and `outro` are never both filled
  kAoMenosUm,      // `campo` or `outro` is filled
  kDiferente,      // `campo` differs from `outro`
  kZeroSe,         // `campo` is not above zero when `outro` holds one of `valores`
};
// `valores`: a list "1|2"; "!1|2" a filled value out of the list; "*" any filled value; "" an empty
// one; ">0" an amount above zero, "=0" one of zero. An
// `outro` of the form "0000.X" is field X of the file's 0000.
struct TCampoCondicional {
  std::string_view reg, campo;
  TCondicao condicao;
  std::string_view outro, valores;
  const char* motivo;
};
constexpr TCampoCondicional kCamposCondicionais[] = {
    {"H010", "COD_PART", TCondicao::kObrigatorioSe, "IND_PROP", "1|2",
     "o item em poder de terceiros ou de propriedade de terceiros nomeia o participante"},
    {"H010", "COD_CTA", TCondicao::kObrigatorioSe, "0000.IND_PERFIL", "A|B",
     "a conta contábil do item é obrigatória nos perfis A e B"},
    {"K200", "COD_PART", TCondicao::kObrigatorioSe, "IND_EST", "1|2",
     "o estoque em poder de terceiros ou de propriedade de terceiros nomeia o participante"},
    {"K280", "COD_PART", TCondicao::kObrigatorioSe, "IND_EST", "1|2",
     "o estoque em poder de terceiros ou de propriedade de terceiros nomeia o participante"},
    {"E116", "IND_PROC", TCondicao::kObrigatorioSe, "NUM_PROC", "*", "o processo informado diz a sua origem"},
    {"E116", "PROC", TCondicao::kObrigatorioSe, "NUM_PROC", "*", "o processo informado é descrito"},
    {"E250", "IND_PROC", TCondicao::kObrigatorioSe, "NUM_PROC", "*", "o processo informado diz a sua origem"},
    {"E250", "PROC", TCondicao::kObrigatorioSe, "NUM_PROC", "*", "o processo informado é descrito"},
    {"E250", "IND_PROC", TCondicao::kVazioSe, "NUM_PROC", "", "sem número de processo não há origem dele"},
    {"E250", "PROC", TCondicao::kVazioSe, "NUM_PROC", "", "sem número de processo não há descrição dele"},
    {"E316", "IND_PROC", TCondicao::kObrigatorioSe, "NUM_PROC", "*", "o processo informado diz a sua origem"},
    {"E316", "PROC", TCondicao::kObrigatorioSe, "NUM_PROC", "*", "o processo informado é descrito"},
    {"E316", "IND_PROC", TCondicao::kVazioSe, "NUM_PROC", "", "sem número de processo não há origem dele"},
    {"E316", "PROC", TCondicao::kVazioSe, "NUM_PROC", "", "sem número de processo não há descrição dele"},
    {"1926", "IND_PROC", TCondicao::kObrigatorioSe, "NUM_PROC", "*", "o processo informado diz a sua origem"},
    {"1926", "PROC", TCondicao::kObrigatorioSe, "NUM_PROC", "*", "o processo informado é descrito"},
    {"E113", "COD_PART", TCondicao::kVazioSe, "COD_MOD", "59|63|65",
     "o CF-e SAT, o BP-e e a NFC-e não nomeiam participante"},
    {"E113", "COD_PART", TCondicao::kObrigatorioSe, "COD_MOD", "!06|59|63|65|66",
     "o documento do ajuste nomeia o seu participante, exceto a conta de energia (06), a NF3e (66), o CF-e SAT, o "
     "BP-e e a NFC-e"},
    {"1923", "COD_PART", TCondicao::kVazioSe, "COD_MOD", "65", "a NFC-e não nomeia participante"},
    {"E531", "SER", TCondicao::kObrigatorioSe, "COD_MOD", "55", "a NF-e informa a série (000 quando não tem)"},
    {"E531", "CHV_NFE", TCondicao::kObrigatorioSe, "COD_MOD", "55", "a NF-e informa a sua chave"},
    {"1105", "CHV_NFE", TCondicao::kObrigatorioSe, "COD_MOD", "55", "a NF-e informa a sua chave"},
    {"G125", "NUM_PARC", TCondicao::kObrigatorioSe, "VL_PARC_PASS", ">0",
     "uma parcela passível de apropriação diz o seu número"},
    {"K210", "DT_INI_OS", TCondicao::kObrigatorioSe, "COD_DOC_OS", "*", "a ordem de serviço informa o seu início"},
    {"K210", "DT_INI_OS", TCondicao::kObrigatorioSe, "DT_FIN_OS", "*", "a ordem de serviço encerrada informa o seu início"},
    {"K210", "COD_DOC_OS", TCondicao::kObrigatorioSe, "DT_INI_OS", "*", "a ordem de serviço iniciada informa o seu código"},
    {"K230", "DT_INI_OP", TCondicao::kObrigatorioSe, "COD_DOC_OP", "*", "a ordem de produção informa o seu início"},
    {"K230", "DT_INI_OP", TCondicao::kObrigatorioSe, "DT_FIN_OP", "*", "a ordem de produção encerrada informa o seu início"},
    {"K230", "COD_DOC_OP", TCondicao::kObrigatorioSe, "DT_INI_OP", "*", "a ordem de produção iniciada informa o seu código"},
    {"K290", "DT_INI_OP", TCondicao::kObrigatorioSe, "COD_DOC_OP", "*", "a ordem de produção informa o seu início"},
    {"K290", "DT_INI_OP", TCondicao::kObrigatorioSe, "DT_FIN_OP", "*", "a ordem de produção encerrada informa o seu início"},
    {"K290", "COD_DOC_OP", TCondicao::kObrigatorioSe, "DT_INI_OP", "*", "a ordem de produção iniciada informa o seu código"},
    {"K260", "QTD_RET", TCondicao::kObrigatorioSe, "DT_RET", "*", "o retorno do reprocessamento informa a quantidade"},
    {"K265", "QTD_CONS", TCondicao::kAoMenosUm, "QTD_RET", "", "a mercadoria informa o consumo ou o retorno"},
    {"K270", "QTD_COR_POS", TCondicao::kUmSo, "QTD_COR_NEG", "", "a correção é positiva ou negativa, não as duas"},
    {"K275", "QTD_COR_POS", TCondicao::kUmSo, "QTD_COR_NEG", "", "a correção é positiva ou negativa, não as duas"},
    {"K280", "QTD_COR_POS", TCondicao::kUmSo, "QTD_COR_NEG", "", "a correção é positiva ou negativa, não as duas"},
    {"K220", "COD_ITEM_DEST", TCondicao::kDiferente, "COD_ITEM_ORI", "",
     "a reclassificação vai de um item a outro"},
    {"1391", "QTD_RESIDUO_DDG", TCondicao::kZeroSe, "TP_RESIDUO", "01|03", "o tipo de resíduo não produz DDG"},
    {"1391", "QTD_RESIDUO_WDG", TCondicao::kZeroSe, "TP_RESIDUO", "01|02", "o tipo de resíduo não produz WDG"},
    {"1391", "QTD_RESIDUO_CANA", TCondicao::kZeroSe, "TP_RESIDUO", "02|03|04",
     "o tipo de resíduo não é bagaço de cana"},
    {"1960", "G1_07", TCondicao::kZeroSe, "G1_06", "=0",
     "sem saldo devedor na faixa incentivada não há crédito presumido do frete"},
};

// ---------------------------------------------------------------- dates
enum class TRelacao {
  kNoPeriodo,         // within DT_INI and DT_FIN of 0000
  kAteOFim,           // up to DT_FIN of 0000
  kAntesDoInicio,     // before DT_INI of 0000
  kNoK100,            // within the production period (K100) it stands under
  kAteOFimDoK100,     // up to the end of that period
  kFimDoK100,         // the last day of that period
  kNaoAntesDe,        // not before `outro` of the same record
  kMesAteOInicio,     // a month mmyyyy not after the month of DT_INI of 0000
};
struct TDataDoRegistro {
  std::string_view reg, campo;
  TRelacao relacao;
  std::string_view outro;
};
constexpr TDataDoRegistro kDatas[] = {
    {"K100", "DT_INI", TRelacao::kNoPeriodo, ""},
    {"K100", "DT_FIN", TRelacao::kNoPeriodo, ""},
    {"K100", "DT_FIN", TRelacao::kNaoAntesDe, "DT_INI"},
    {"K200", "DT_EST", TRelacao::kFimDoK100, ""},
    {"K210", "DT_INI_OS", TRelacao::kAteOFimDoK100, ""},
    {"K210", "DT_FIN_OS", TRelacao::kNoK100, ""},
    {"K210", "DT_FIN_OS", TRelacao::kNaoAntesDe, "DT_INI_OS"},
    {"K220", "DT_MOV", TRelacao::kNoK100, ""},
    {"K230", "DT_INI_OP", TRelacao::kAteOFimDoK100, ""},
    {"K230", "DT_FIN_OP", TRelacao::kAteOFimDoK100, ""},
    {"K230", "DT_FIN_OP", TRelacao::kNaoAntesDe, "DT_INI_OP"},
    {"K250", "DT_PROD", TRelacao::kNoK100, ""},
    {"K255", "DT_CONS", TRelacao::kNoK100, ""},
    {"K235", "DT_SAÍDA", TRelacao::kNoK100, ""},
    {"K260", "DT_SAÍDA", TRelacao::kAteOFimDoK100, ""},
    {"K260", "DT_RET", TRelacao::kNoK100, ""},
    {"K260", "DT_RET", TRelacao::kNaoAntesDe, "DT_SAÍDA"},
    {"K270", "DT_INI_AP", TRelacao::kAntesDoInicio, ""},
    {"K270", "DT_FIN_AP", TRelacao::kAntesDoInicio, ""},
    {"K280", "DT_EST", TRelacao::kAntesDoInicio, ""},
    {"K290", "DT_INI_OP", TRelacao::kAteOFimDoK100, ""},
    {"K290", "DT_FIN_OP", TRelacao::kAteOFimDoK100, ""},
    {"K290", "DT_FIN_OP", TRelacao::kNaoAntesDe, "DT_INI_OP"},
    {"K300", "DT_PROD", TRelacao::kNoK100, ""},
    {"1100", "DT_DE", TRelacao::kAteOFim, ""},
    {"1100", "DT_RE", TRelacao::kAteOFim, ""},
    {"1100", "DT_CHC", TRelacao::kAteOFim, ""},
    {"1100", "DT_AVB", TRelacao::kAteOFim, ""},
    {"1105", "DT_DOC", TRelacao::kAteOFim, ""},
    {"1300", "DT_FECH", TRelacao::kNoPeriodo, ""},
    {"1391", "DT_REGISTRO", TRelacao::kAteOFim, ""},
    {"1910", "DT_INI", TRelacao::kNoPeriodo, ""},
    {"1910", "DT_FIN", TRelacao::kNoPeriodo, ""},
    {"1910", "DT_FIN", TRelacao::kNaoAntesDe, "DT_INI"},
    {"E250", "MES_REF", TRelacao::kMesAteOInicio, ""},
    {"E316", "MES_REF", TRelacao::kMesAteOInicio, ""},
    {"1926", "MES_REF", TRelacao::kMesAteOInicio, ""},
};

// ---------------------------------------------------------------- totals of a record's children
// A field of a record (or the sum of several, "A+B") against the sum of one field of its children,
// those whose adjustment code (their field 2) has the third and fourth characters given (empty: any).
// A floor where other sources add to the total; a ceiling where the children detail part of it, and
// only when there are children.
enum class TComparacao { kIgual, kPiso, kTeto };
struct TSomaDosFilhos {
  std::string_view pai, campos_pai, filho, campo_filho;
  std::string_view terceiro, quarto;
  TComparacao comparacao;
  const char* regra;
  int desde;
};
constexpr TComparacao kIgual = TComparacao::kIgual, kPiso = TComparacao::kPiso, kTeto = TComparacao::kTeto;
// E210's VL_OUT_CRED_ST is not here: the ICMS-ST apportionment holds it to the entries' ST and these
// E220s together, exactly, and one fault would be told twice.
constexpr TSomaDosFilhos kSomas[] = {
    {"E210", "VL_OUT_DEB_ST", "E220", "VL_AJ_APUR", "1", "01", kIgual, kRegraAjustesApuracao, 0},
    {"E210", "VL_DEDUÇÕES_ST", "E220", "VL_AJ_APUR", "1", "4", kPiso, kRegraAjustesApuracao, 0},
    {"E210", "DEB_ESP_ST", "E220", "VL_AJ_APUR", "1", "5", kPiso, kRegraAjustesApuracao, 0},
    {"E310", "VL_OUT_DEB_DIFAL", "E311", "VL_AJ_APUR", "2", "01", kIgual, kRegraAjustesApuracao, 20170101},
    {"E310", "VL_OUT_CRED_DIFAL", "E311", "VL_AJ_APUR", "2", "23", kIgual, kRegraAjustesApuracao, 20170101},
    {"E310", "VL_DEDUÇÕES_DIFAL", "E311", "VL_AJ_APUR", "2", "4", kPiso, kRegraAjustesApuracao, 20170101},
    {"E310", "DEB_ESP_DIFAL", "E311", "VL_AJ_APUR", "2", "5", kPiso, kRegraAjustesApuracao, 20170101},
    {"E310", "VL_OUT_DEB_FCP", "E311", "VL_AJ_APUR", "3", "01", kIgual, kRegraAjustesApuracao, 20170101},
    {"E310", "VL_OUT_CRED_FCP", "E311", "VL_AJ_APUR", "3", "23", kIgual, kRegraAjustesApuracao, 20170101},
    {"E310", "VL_DEDUÇÕES_FCP", "E311", "VL_AJ_APUR", "3", "4", kPiso, kRegraAjustesApuracao, 20170101},
    {"E310", "DEB_ESP_FCP", "E311", "VL_AJ_APUR", "3", "5", kPiso, kRegraAjustesApuracao, 20170101},
    {"E310", "VL_RECOL_DIFAL+DEB_ESP_DIFAL+VL_RECOL_FCP+DEB_ESP_FCP", "E316", "VL_OR", "", "", kIgual, kRegraE316,
     20170101},
    {"1920", "VL_TOT_AJ_DEBITOS_OA", "1921", "VL_AJ_APUR", "0", "0", kIgual, kRegraSomasBloco1, 0},
    {"1920", "VL_ESTORNOS_CRED_OA", "1921", "VL_AJ_APUR", "0", "1", kIgual, kRegraSomasBloco1, 0},
    {"1920", "VL_TOT_AJ_CREDITOS_OA", "1921", "VL_AJ_APUR", "0", "2", kIgual, kRegraSomasBloco1, 0},
    {"1920", "VL_ESTORNOS_DEB_OA", "1921", "VL_AJ_APUR", "0", "3", kIgual, kRegraSomasBloco1, 0},
    {"1920", "VL_ICMS_RECOLHER_OA+DEB_ESP_OA", "1926", "VL_OR", "", "", kIgual, kRegraSomasBloco1, 0},
    {"1200", "CRED_UTIL", "1210", "VL_CRED_UTIL", "", "", kIgual, kRegraSomasBloco1, 0},
    {"1250", "VL_CREDITO_ICMS_OP", "1255", "VL_CREDITO_ICMS_OP_MOT", "", "", kIgual, kRegraSomasBloco1, 0},
    {"1250", "VL_ICMS_ST_REST", "1255", "VL_ICMS_ST_REST_MOT", "", "", kIgual, kRegraSomasBloco1, 0},
    {"1250", "VL_FCP_ST_REST", "1255", "VL_FCP_ST_REST_MOT", "", "", kIgual, kRegraSomasBloco1, 0},
    {"1250", "VL_ICMS_ST_COMPL", "1255", "VL_ICMS_ST_COMPL_MOT", "", "", kIgual, kRegraSomasBloco1, 0},
    {"1250", "VL_FCP_ST_COMPL", "1255", "VL_FCP_ST_COMPL_MOT", "", "", kIgual, kRegraSomasBloco1, 0},
    {"1300", "FECH_FISICO", "1310", "FECH_FISICO", "", "", kIgual, kRegraSomasBloco1, 0},
    {"G125", "VL_IMOB_ICMS_OP", "G140", "VL_ICMS_OP_APLICADO", "", "", kTeto, kRegraG110, 0},
    {"G125", "VL_IMOB_ICMS_ST", "G140", "VL_ICMS_ST_APLICADO", "", "", kTeto, kRegraG110, 0},
    {"G125", "VL_IMOB_ICMS_FRT", "G140", "VL_ICMS_FRT_APLICADO", "", "", kTeto, kRegraG110, 0},
    {"G125", "VL_IMOB_ICMS_DIF", "G140", "VL_ICMS_DIF_APLICADO", "", "", kTeto, kRegraG110, 0},
};

// A field that is the others of its record added and subtracted ("A+B-C").
struct TFormula {
  std::string_view reg, campo, expressao;
  const char* regra;
};
constexpr TFormula kFormulas[] = {
    {"1200", "SLD_CRED_FIM", "SLD_CRED+CRED_APR+CRED_RECEB-CRED_UTIL", kRegraSomasBloco1},
    {"1391", "QTD_RESIDUO", "QTD_RESIDUO_DDG+QTD_RESIDUO_WDG+QTD_RESIDUO_CANA", kRegraSomasBloco1},
    {"1960", "G1_08", "G1_06-G1_07", kRegraGiaf},
    {"1960", "G1_10", "G1_07+G1_09", kRegraGiaf},
    {"1960", "G1_11", "G1_05-G1_10", kRegraGiaf},
    {"1970", "G3_09", "G3_08-G3_T", kRegraGiaf},
    {"1980", "G4_10", "G4_08+G4_09", kRegraGiaf},
    {"1980", "G4_11", "G4_07-G4_10", kRegraGiaf},
};

// ---------------------------------------------------------------- incentives' guides (GIAF)
// A presumed credit at most its percentage of its base; `percentual` a field of the record or a fixed
// rate ("5").
struct TTetoGiaf {
  std::string_view reg, campo, percentual, base;
};
constexpr TTetoGiaf kTetosGiaf[] = {
    {"1960", "G1_07", "5", "G1_04"},     {"1960", "G1_09", "G1_01", "G1_08"},
    {"1970", "G3_07", "G3_04", "G3_06"}, {"1975", "G3_12", "ALIQ_IMP_BASE", "G3_11"},
    {"1980", "G4_08", "G4_01", "G4_03"}, {"1980", "G4_09", "G4_04", "G4_06"},
};
// Percentages the distribution centre's incentive lies between.
struct TFaixaGiaf {
  std::string_view reg, campo;
  long long minimo, maximo;  // in whole units
};
constexpr TFaixaGiaf kFaixasGiaf[] = {{"1980", "G4_01", 3, 4}, {"1980", "G4_04", 2, 4}};
// The deduction of each guide is the apportionment's adjustment (E111) of code UF04XX and the suffix,
// XX the sub-apportionment of IND_AP.
struct TDeducaoGiaf {
  std::string_view reg, campo, sufixo;
};
constexpr TDeducaoGiaf kDeducoesGiaf[] = {{"1960", "G1_10", "11"}, {"1970", "G3_T", "13"}, {"1980", "G4_10", "14"}};
// The import guide (1970) has one 1975 for each rate on the imports, zero or not.
constexpr std::string_view kAliquotasGiaf = "3,50|6,00|8,00|10,00";

// ---------------------------------------------------------------- refunds and complements by motive
// The records of block C that give an ICMS-ST refund or complement per unit: where their motive,
// converted quantity and the four unit amounts stand (refund, its FCP, complement, its FCP). By
// position, since the guide's tables cut some of these names.
struct TRessarcimentoPorMotivo {
  std::string_view reg;
  size_t motivo, quantidade, valores[4];
};
constexpr TRessarcimentoPorMotivo kRessarcimentos[] = {
    {"C181", 1, 2, {17, 18, 19, 20}}, {"C185", 5, 6, {14, 15, 16, 17}}, {"C330", 1, 2, {10, 11, 12, 13}},
    {"C380", 1, 2, {10, 11, 12, 13}}, {"C430", 1, 2, {10, 11, 12, 13}}, {"C480", 1, 2, {10, 11, 12, 13}},
    {"C815", 1, 2, {10, 11, 12, 13}}, {"C880", 1, 2, {10, 11, 12, 13}},
};
// 1255's fields that add those amounts up, in the same order.
constexpr size_t kTotaisDoMotivo[4] = {3, 4, 5, 6};

// ---------------------------------------------------------------- items of block K
// The kinds of item (TIPO_ITEM of 0200) a record of production or stock may name, and the record whose
// item it must differ from: its parent (`irmaos` false) or any of the records of that code under the
// same parent (the products of a joint production).
constexpr std::string_view kInsumos = "00|01|02|03|04|05|10";
constexpr std::string_view kProduzidos = "03|04";
struct TItemDoBlocoK {
  std::string_view reg, campo;
  std::string_view tipos;  // empty: any kind
  std::string_view outro_reg, outro_campo;
  bool irmaos;
};
constexpr TItemDoBlocoK kItensDoBlocoK[] = {
    {"K200", "COD_ITEM", "00|01|02|03|04|05|06|10", "", "", false},
    {"K280", "COD_ITEM", "00|01|02|03|04|05|06|10", "", "", false},
    {"K215", "COD_ITEM_DES", "", "K210", "COD_ITEM_ORI", false},
    {"K235", "COD_ITEM", kInsumos, "K230", "COD_ITEM", false},
    {"K250", "COD_ITEM", kProduzidos, "", "", false},
    {"K255", "COD_ITEM", kInsumos, "K250", "COD_ITEM", false},
    {"K265", "COD_ITEM", kInsumos, "K260", "COD_ITEM", false},
    {"K275", "COD_ITEM", kInsumos, "", "", false},
    {"K291", "COD_ITEM", kProduzidos, "", "", false},
    {"K292", "COD_ITEM", kInsumos, "K291", "COD_ITEM", true},
    {"K301", "COD_ITEM", kProduzidos, "", "", false},
    {"K302", "COD_ITEM", kInsumos, "K301", "COD_ITEM", true},
};

// ---------------------------------------------------------------- keys
// The fields that identify a record among its kin under the same parent (the guide's "chave do
// registro"): two records with the same values in them are one record written twice. An optional
// field of the key takes part empty when it is not given, as the guide's "quando houver" keys say;
// `preenchido` leaves out the records whose first key field is empty (a key only when identified).
struct TChaveDoRegistro {
  std::string_view reg, campos;
  bool preenchido;
};
constexpr TChaveDoRegistro kChaves[] = {
    {"E510", "CFOP|CST_IPI", false},
    {"G130", "IND_EMIT|COD_PART|COD_MOD|SERIE|NUM_DOC|CHV_NFE_CTE", false},
    {"G140", "NUM_ITEM|COD_ITEM", false},
    {"K210", "COD_DOC_OS|COD_ITEM_ORI", false},
    {"K215", "COD_ITEM_DES", false},
    {"K220", "DT_MOV|COD_ITEM_ORI|COD_ITEM_DEST", false},
    {"K230", "COD_DOC_OP|COD_ITEM", false},
    {"K235", "DT_SAÍDA|COD_ITEM|COD_INS_SUBST", false},
    {"K250", "DT_PROD|COD_ITEM", false},
    {"K255", "DT_CONS|COD_ITEM|COD_INS_SUBST", false},
    {"K260", "COD_OP_OS|COD_ITEM|DT_RET", false},
    {"K265", "COD_ITEM", false},
    {"K275", "COD_ITEM", false},
    {"K280", "DT_EST|COD_ITEM|IND_EST|COD_PART", false},
    {"K290", "COD_DOC_OP", true},
    {"K291", "COD_ITEM", false},
    {"K292", "COD_ITEM", false},
    {"K301", "COD_ITEM", false},
    {"K302", "COD_ITEM", false},
    {"1390", "COD_PROD", false},
    {"1391", "DT_REGISTRO|COD_ITEM", false},
    {"1900", "IND_APUR_ICMS", false},
    {"1975", "ALIQ_IMP_BASE", false},
    {"1960", "IND_AP", false},
    {"1970", "IND_AP", false},
};

// Records whose presence asks for an inventory of goods under substitution (MOT_INV 06) of the
// day before the period, holding each of their items (from 2020; C181 and C186 from 2021): the
// item is the record's own or the one of the item record above it.
struct TPedeInventarioSt {
  std::string_view reg;
  std::string_view reg_item;  // the record that names the item: the record itself or its parent
  size_t campo_item;          // COD_ITEM's index there
  int desde;
};
constexpr TPedeInventarioSt kPedemInventarioSt[] = {
    {"C180", "C170", 2, 20200101}, {"C181", "C170", 2, 20210101}, {"C185", "C185", 2, 20200101},
    {"C186", "C186", 2, 20210101}, {"C330", "C321", 1, 20200101}, {"C380", "C370", 2, 20200101},
    {"C430", "C425", 1, 20200101}, {"C480", "C470", 1, 20200101}, {"C815", "C810", 2, 20200101},
    {"C870", "C870", 1, 20200101},
};

// C101 and D101: the FCP and the DIFAL of the destination, and the DIFAL of the origin.
constexpr size_t kFcpDest = 1, kIcmsDest = 2, kIcmsRem = 3;

class TRegrasDeBlocos {
 public:
  TRegrasDeBlocos(const TLinhas& records, const TCabecalho& header, TColetor& sink)
      : records_(records), header_(header), sink_(sink) {}

  void Executar() {
    if (header_.r0000 == nullptr || header_.dt_ini == 0 || header_.dt_fin == 0) return;
    uf_ = header_.r0000->at(8);
    ChecarCampos();
    ChecarSomas();
    ChecarDifalDosDocumentos();
    ChecarSaldoDoDifal();
    ChecarInscricoesDeSubstituto();
    ChecarInventarios();
    ChecarCiap();
    ChecarItensDoBlocoK();
    ChecarAjustesDosDocumentosNasApuracoes();
    ChecarChaves();
    ChecarIpiDosDocumentos();
    ChecarOrdensDeProducao();
    ChecarSaldosDaApuracaoEmSeparado();
    ChecarPeriodosEmSeparado();
    ChecarTransferenciasDaApuracaoEmSeparado();
    ChecarRessarcimentosPorMotivo();
    ChecarGiaf();
  }

  // A separate apportionment (1920) takes from the documents' adjustments (C197, D197) whose fourth
  // character is its IND_APUR_ICMS: the debits transferred (third 2) of its period, the credits (third
  // 5) and the deductions (third 6, with its own of kind 4) of its period or, for an extemporaneous
  // document, of its first period. A document counts by its entry or exit date (DT_E_S, DT_A_P), else
  // by its issue date.
  void ChecarTransferenciasDaApuracaoEmSeparado() {
    struct TAjusteDeDocumento {
      char kind, ind;
      int date;
      bool extemporaneous;
      long long value;
    };
    std::vector<TAjusteDeDocumento> adjustments;
    // Of the C100 or D100 the adjustments hang on: its block, the date that places it and its situation.
    struct Documento {
      char bloco;
      std::string when, situation;
    };
    std::optional<Documento> document;
    std::map<char, int> first_period;  // IND_APUR_ICMS -> earliest DT_INI of its 1910
    char ind = 0;
    for (const TRegistro& r : records_) {
      const std::string& reg = r.reg();
      if (reg == "C100" || reg == "D100") {
        const bool c100 = reg == "C100";
        const size_t entry_exit = IndiceDoCampo(reg, c100 ? "DT_E_S" : "DT_A_P");
        const size_t issue = IndiceDoCampo(reg, "DT_DOC");
        document = Documento{reg[0], EmBranco(r.at(entry_exit)) ? r.at(issue) : r.at(entry_exit), r.at(5)};
      }
      if (reg == "1900") ind = r.at(1).size() == 1 ? r.at(1)[0] : 0;
      if (reg == "1910" && ind != 0 && DataNumerica(r.at(1)) != 0) {
        auto [it, added] = first_period.emplace(ind, DataNumerica(r.at(1)));
        if (!added) it->second = std::min(it->second, DataNumerica(r.at(1)));
      }
      if ((reg != "C197" && reg != "D197") || !document || document->bloco != reg[0]) continue;
      const std::string& code = r.at(1);
      if (code.size() < 4 || (code[2] != '2' && code[2] != '5' && code[2] != '6') || code[3] < '3' || code[3] > '8')
        continue;
      const std::string& when = document->when;
      const std::string& situation = document->situation;
      adjustments.push_back(
          {code[2], code[3], DataNumerica(when), situation == "01" || situation == "07", Quantia(r.at(6))});
    }
    const TRegistro* r1910 = nullptr;
    ind = 0;
    for (size_t i = 0; i < records_.size(); ++i) {
      const TRegistro& r = records_[i];
      if (r.reg() == "1900") ind = r.at(1).size() == 1 ? r.at(1)[0] : 0;
      if (r.reg() == "1910") r1910 = &r;
      if (r.reg() != "1920" || r1910 == nullptr || ind == 0 || r.size() < 13) continue;
      const int ini = DataNumerica(r1910->at(1)), fin = DataNumerica(r1910->at(2));
      if (ini == 0 || fin == 0) continue;
      const bool first = first_period[ind] == ini;
      long long sums[3] = {0, 0, 0};  // debits, credits, deductions
      for (const TAjusteDeDocumento& a : adjustments) {
        if (a.ind != ind) continue;
        const bool in_period = a.date >= ini && a.date <= fin;
        if (a.kind == '2' && !a.extemporaneous && in_period) sums[0] += a.value;
        if (a.kind != '2' && (a.extemporaneous ? first : in_period)) sums[a.kind == '5' ? 1 : 2] += a.value;
      }
      for (size_t k = i + 1; k < records_.size() && NivelDe(records_[k].reg()) > 4; ++k) {
        const TRegistro& child = records_[k];
        if (child.reg() == "1921" && child.at(1).size() == 8 && child.at(1)[2] == '0' && child.at(1)[3] == '4')
          sums[2] += Quantia(child.at(3));
      }
      const std::pair<size_t, const char*> fields[3] = {
          {1, "os ajustes a débito dos documentos (C197, D197, terceiro caractere 2)"},
          {4, "os ajustes a crédito dos documentos (C197, D197, terceiro caractere 5)"},
          {9, "as deduções dos documentos (C197, D197, terceiro caractere 6) e dos 1921 de tipo 4"}};
      for (size_t f = 0; f < 3; ++f) {
        const auto [k, what] = fields[f];
        if (Quantia(r.at(k)) == sums[f]) continue;
        const std::string name = kCamposLeiaute[RegistroDoLeiaute("1920")->primeiro + k].nome;
        sink_.Apontar(kRegraSomasBloco1, r, name, r.at(k),
                 "da apuração em separado " + std::string(1, ind) + " com " + name + " " + EmReais(Quantia(r.at(k))) +
                     ", e " + what + " dessa apuração no período de " + r1910->at(1) + " a " + r1910->at(2) +
                     " somam " + EmReais(sums[f]));
      }
    }
  }

  // Each motive's refunds and complements (1255) are the unit amounts by the converted quantity of the
  // block C records of that motive. The guide does not say where the products are rounded: each record
  // may move the total by a cent.
  void ChecarRessarcimentosPorMotivo() {
    struct TTotaisDoMotivo {
      __int128 exact[4] = {0, 0, 0, 0};  // in millionths of millionths
      long long records = 0;
    };
    std::map<std::string, TTotaisDoMotivo> by_motive;
    for (const TRegistro& r : records_) {
      for (const TRessarcimentoPorMotivo& row : kRessarcimentos) {
        if (row.reg != r.reg()) continue;
        const TRegistroLeiaute* registro = RegistroDoLeiaute(row.reg);
        if (registro == nullptr || !LinhaDoGuiaVale(*registro, header_)) return;  // another layout: not added up
        if (r.size() != registro->campos) return;  // the field count's own finding
        TTotaisDoMotivo& t = by_motive[r.at(row.motivo)];
        ++t.records;
        const __int128 quantity = Quantia(r.at(row.quantidade));
        for (size_t k = 0; k < 4; ++k) t.exact[k] += quantity * Quantia(r.at(row.valores[k]));
      }
    }
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() != "1255" || r.size() < 7) continue;
      const auto it = by_motive.find(r.at(1));
      const TTotaisDoMotivo t = it == by_motive.end() ? TTotaisDoMotivo{} : it->second;
      const __int128 tolerance = static_cast<__int128>(std::max(1LL, t.records)) * 10000 * 1000000;
      for (size_t k = 0; k < 4; ++k) {
        const size_t field = kTotaisDoMotivo[k];
        const __int128 declared = static_cast<__int128>(Quantia(r.at(field))) * 1000000;
        const __int128 difference = declared > t.exact[k] ? declared - t.exact[k] : t.exact[k] - declared;
        if (difference < tolerance) continue;
        const std::string name = kCamposLeiaute[RegistroDoLeiaute("1255")->primeiro + field].nome;
        const long long expected = static_cast<long long>((t.exact[k] + (t.exact[k] >= 0 ? 500000 : -500000)) / 1000000);
        sink_.Apontar(kRegraSomasBloco1, r, name, r.at(field),
                 "do motivo " + r.at(1) + " com " + name + " " + EmReais(Quantia(r.at(field))) +
                     ", e os valores unitários pela quantidade dos registros do bloco C desse motivo (C181, C185, "
                     "C330, C380, C430, C480, C815, C880) somam " + EmReais(expected));
      }
    }
  }

  // ---------------------------------------------------------------- GIAF
  void ChecarGiaf() {
    std::map<std::string, long long> e111;
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() == "E111") e111[r.at(1)] += Quantia(r.at(3));
    }
    const TRegistro* r1970 = nullptr;
    std::set<std::string> rates;
    auto close_1970 = [&] {
      if (r1970 == nullptr) return;
      std::string missing;
      for (std::string_view value : ValoresDaLista(kAliquotasGiaf)) {
        const std::string rate(value);
        if (rates.count(rate) == 0) missing += (missing.empty() ? "" : ", ") + rate;
      }
      if (!missing.empty()) {
        sink_.Apontar(kRegraGiaf, *r1970, "", "1975",
                 "sem o 1975 das alíquotas " + missing + ": há um para cada ALIQ_IMP_BASE, ainda que zerado");
      }
      r1970 = nullptr;
    };
    for (const TRegistro& r : records_.Guardados()) {
      const std::string& reg = r.reg();
      if (reg == "1975") rates.insert(r.at(1));
      if (!reg.empty() && reg[0] == '1' && NivelDe(reg) <= 2 && reg != "1975") close_1970();
      if (reg == "1970") {
        r1970 = &r;
        rates.clear();
      }
      if (reg.size() != 4 || reg[0] != '1' || reg[1] != '9' || reg[2] < '6') continue;
      const TRegistroLeiaute* registro = RegistroDoLeiaute(reg);
      if (registro == nullptr || r.size() != registro->campos) continue;
      for (const TTetoGiaf& t : kTetosGiaf) {
        if (t.reg == reg) ChecarTetoDoGiaf(t, r);
      }
      for (const TFaixaGiaf& f : kFaixasGiaf) {
        if (f.reg != reg) continue;
        const size_t k = IndiceDoCampo(reg, f.campo);
        const long long v = Quantia(r.at(k));
        if (v >= f.minimo * 1000000 && v <= f.maximo * 1000000) continue;
        sink_.Apontar(kRegraGiaf, r, std::string(f.campo), r.at(k),
                 "com " + std::string(f.campo) + " " + r.at(k) + ", e o percentual de incentivo vai de " +
                     std::to_string(f.minimo) + " a " + std::to_string(f.maximo));
      }
      for (const TDeducaoGiaf& d : kDeducoesGiaf) {
        if (d.reg != reg) continue;
        const size_t k = IndiceDoCampo(reg, d.campo);
        const std::string code = uf_ + "04" + r.at(1) + std::string(d.sufixo);
        const auto it = e111.find(code);
        const long long adjusted = it == e111.end() ? 0 : it->second;
        if (Quantia(r.at(k)) == adjusted) continue;
        sink_.Apontar(kRegraGiaf, r, std::string(d.campo), r.at(k),
                 "com " + std::string(d.campo) + " " + EmReais(Quantia(r.at(k))) + ", e o ajuste " + code +
                     " da apuração (E111) soma " + EmReais(adjusted));
      }
    }
    close_1970();
    ChecarDeducaoDeImportacao();
  }

  // The import guide's deduction (G3_T) is its credit on the exits to other states and those of its
  // internal exits (1975 G3_12).
  void ChecarDeducaoDeImportacao() {
    for (size_t i = 0; i < records_.size(); ++i) {
      const TRegistro& r = records_[i];
      if (r.reg() != "1970" || r.size() < 12) continue;
      long long sum = Quantia(r.at(8));  // G3_07
      for (size_t k = i + 1; k < records_.size() && records_[k].reg() == "1975"; ++k) sum += Quantia(records_[k].at(4));
      if (Quantia(r.at(9)) == sum) continue;
      sink_.Apontar(kRegraGiaf, r, "G3_T", r.at(9),
               "com G3_T " + EmReais(Quantia(r.at(9))) + ", e G3_07 mais o G3_12 dos seus 1975 dão " + EmReais(sum));
    }
  }

  void ChecarTetoDoGiaf(const TTetoGiaf& t, const TRegistro& r) {
    const size_t k = IndiceDoCampo(t.reg, t.campo), base = IndiceDoCampo(t.reg, t.base);
    const size_t pct = SoDigitos(t.percentual) ? 0 : IndiceDoCampo(t.reg, t.percentual);
    if (k == 0 || base == 0 || (pct == 0 && !SoDigitos(t.percentual))) return;
    const __int128 percent = pct == 0 ? Quantia(t.percentual) : Quantia(r.at(pct));
    // A percentage of the base, within a cent for the rounding the guide leaves open.
    const __int128 ceiling = percent * Quantia(r.at(base)) / 100000000;
    if (Quantia(r.at(k)) <= ceiling + 10000) return;
    sink_.Apontar(kRegraGiaf, r, std::string(t.campo), r.at(k),
             "com " + std::string(t.campo) + " " + EmReais(Quantia(r.at(k))) + ", acima de " +
                 (pct == 0 ? std::string(t.percentual) + "%" : std::string(t.percentual) + " " + r.at(pct) + "%") +
                 " de " + std::string(t.base) + " " + EmReais(Quantia(r.at(base))) + " (" +
                 EmReais(static_cast<long long>(ceiling)) + ")");
  }

  // The periods of each separate apportionment (1910 under its 1900) cover the file's period with
  // no gap and no overlap, as E100's do.
  void ChecarPeriodosEmSeparado() {
    std::map<std::string, std::vector<std::pair<int, const TRegistro*>>> by_kind;
    std::string kind;
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() == "1900") kind = r.at(1);
      if (r.reg() == "1910" && DataNumerica(r.at(1)) != 0 && DataNumerica(r.at(2)) != 0)
        by_kind[kind].emplace_back(DataNumerica(r.at(1)), &r);
    }
    for (auto& [ind, periods] : by_kind) {
      std::stable_sort(periods.begin(), periods.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      int expected = header_.dt_ini;
      for (const auto& [ini, r] : periods) {
        if (ini != expected) {
          sink_.Apontar(kRegraDataRegistro, *r, "DT_INI", r->at(1),
                   (ini > expected ? "deixa de fora os dias desde " : "sobrepõe os dias desde ") +
                       Ddmmaaaa(std::min(ini, expected)) + " na apuração em separado " + ind);
        }
        expected = DiaSeguinte(DataNumerica(r->at(2)));
      }
      const TRegistro& last = *periods.back().second;
      if (DataNumerica(last.at(2)) < header_.dt_fin) {
        sink_.Apontar(kRegraDataRegistro, last, "DT_FIN", last.at(2),
                 "termina antes do fim do período do arquivo (" + Ddmmaaaa(header_.dt_fin) +
                     "): falta período na apuração em separado " + ind);
      }
    }
  }

  // A separate apportionment (1920) adds up as the ICMS's own: debits less credits is the balance
  // owed, or the credit carried when negative, and what is paid is the balance less the deductions.
  void ChecarSaldosDaApuracaoEmSeparado() {
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() != "1920" || r.size() < 13) continue;
      long long v[13] = {};
      for (size_t k = 1; k < 13; ++k) v[k] = Quantia(r.at(k));
      const long long balance = v[1] + v[2] + v[3] - (v[4] + v[5] + v[6] + v[7]);
      if (v[8] != std::max(balance, 0LL) || v[11] != std::max(-balance, 0LL)) {
        sink_.Apontar(kRegraSomasBloco1, r, "VL_SLD_APURADO_OA", r.at(8),
                 "com VL_SLD_APURADO_OA " + EmReais(v[8]) + " e VL_SLD_CREDOR_TRANSP_OA " + EmReais(v[11]) +
                     ", e débitos menos créditos dão " + EmReais(balance));
      } else if (v[8] >= v[9] && v[10] != v[8] - v[9]) {
        sink_.Apontar(kRegraSomasBloco1, r, "VL_ICMS_RECOLHER_OA", r.at(10),
                 "com VL_ICMS_RECOLHER_OA " + EmReais(v[10]) + ", e o saldo apurado menos as deduções é " +
                     EmReais(v[8] - v[9]));
      }
    }
  }

  // A production order's quantity (K230 QTD_ENC) is above zero when the order lies within the
  // production period or is not identified, and zero when it ended before the file's period; its
  // consumption (K235) is dated within the order.
  void ChecarOrdensDeProducao() {
    const TRegistro* k100 = nullptr;
    const TRegistro* k230 = nullptr;
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() == "K100") k100 = &r;
      if (r.reg() == "K230" && r.size() >= 6) {
        k230 = &r;
        const int ini = DataNumerica(r.at(1)), fin = DataNumerica(r.at(2));
        const int k_ini = k100 == nullptr ? 0 : DataNumerica(k100->at(1)), k_fin = k100 == nullptr ? 0 : DataNumerica(k100->at(2));
        const long long qtd = Quantia(r.at(5));  // QTD_ENC
        const bool inside = ini != 0 && fin != 0 && k_ini != 0 && ini >= k_ini && fin <= k_fin;
        const bool unidentified = EmBranco(r.at(1)) && EmBranco(r.at(2)) && EmBranco(r.at(3));
        if ((inside || unidentified) && qtd <= 0) {
          sink_.Apontar(kRegraValorPositivo, r, "QTD_ENC", r.at(5),
                   "com QTD_ENC " + r.at(5) + (unidentified ? " sem ordem de produção identificada"
                                                             : " de uma ordem iniciada e encerrada no período") +
                       ": a quantidade produzida é maior que zero");
        } else if (fin != 0 && fin < header_.dt_ini && qtd != 0) {
          sink_.Apontar(kRegraValorPositivo, r, "QTD_ENC", r.at(5),
                   "com QTD_ENC " + r.at(5) + " de uma ordem encerrada em " + r.at(2) +
                       ", antes do período: a quantidade é zero");
        }
      } else if (r.reg() == "K235" && k230 != nullptr) {
        const int saida = DataNumerica(r.at(1)), ini = DataNumerica(k230->at(1)), fin = DataNumerica(k230->at(2));
        if (saida != 0 && ((ini != 0 && saida < ini) || (fin != 0 && saida > fin))) {
          sink_.Apontar(kRegraDataRegistro, r, "DT_SAÍDA", r.at(1),
                   "com DT_SAÍDA " + r.at(1) + " fora da ordem de produção do K230 (" + k230->at(1) + " a " +
                       k230->at(2) + ")");
        }
      } else if (!r.reg().empty() && r.reg()[0] == 'K' && NivelDe(r.reg()) <= 3) {
        k230 = nullptr;
      }
    }
  }

  // The IPI of the consolidation (E510) is the documents' (C190), debits of the exits and credits of
  // the entries. Several periods share the documents by their dates: not added up here.
  void ChecarIpiDosDocumentos() {
    long long documents[2] = {0, 0}, consolidated[2] = {0, 0};  // exits, entries
    const TRegistro* e500 = nullptr;
    int periods = 0;
    for (const TRegistro& r : records_) {
      const std::string& reg = r.reg();
      if (reg == "E500") {
        e500 = &r;
        ++periods;
      }
      if (reg != "C190" && reg != "E510") continue;
      const std::string& cfop = r.at(reg == "C190" ? 2 : 1);
      const long long ipi = Quantia(r.at(reg == "C190" ? 10 : 5));
      if (cfop.empty()) continue;
      const int side = cfop[0] == '5' || cfop[0] == '6' ? 0 : cfop[0] >= '1' && cfop[0] <= '3' ? 1 : -1;
      if (side < 0) continue;
      (reg == "C190" ? documents : consolidated)[side] += ipi;
    }
    if (e500 == nullptr || periods != 1) return;
    for (int side = 0; side < 2; ++side) {
      if (documents[side] == consolidated[side]) continue;
      sink_.Apontar(kRegraE520, *e500, "VL_IPI", EmReais(consolidated[side]),
               std::string("com o IPI ") + (side == 0 ? "das saídas" : "das entradas") + " dos E510 " +
                   EmReais(consolidated[side]) + ", e o dos documentos (C190) " + EmReais(documents[side]));
    }
  }

 private:
  // ---------------------------------------------------------------- record by record
  void ChecarCampos() {
    const TRegistro* k100 = nullptr;
    const TRegistro* e530 = nullptr;
    for (const TRegistro& r : records_) {
      if (r.reg().empty()) continue;
      const TRegistroLeiaute* registro = RegistroDoLeiaute(r.reg());
      if (registro == nullptr || r.size() != registro->campos || !LinhaDoGuiaVale(*registro, header_)) continue;
      if (r.reg() == "K100") k100 = &r;
      if (r.reg() == "K001" || r.reg() == "K990") k100 = nullptr;
      if (r.reg() == "E530") e530 = &r;
      if (r.reg() == "E531" && e530 != nullptr && e530->at(4) != "3") {
        sink_.Apontar(kRegraCampoCondicional, r, "IND_DOC", e530->at(4),
                 "sob um E530 de IND_DOC " + e530->at(4) +
                     ": as informações do documento do ajuste só são dadas para IND_DOC 3 (documento fiscal)");
      }
      for (const TCampoCondicional& c : kCamposCondicionais) {
        if (c.reg == r.reg()) ChecarCondicao(c, r);
      }
      for (const TDataDoRegistro& d : kDatas) {
        if (d.reg == r.reg()) ChecarData(d, r, k100);
      }
    }
  }

  void ChecarCondicao(const TCampoCondicional& c, const TRegistro& r) {
    const size_t k = IndiceDoCampo(c.reg, c.campo);
    if (k == 0) return;
    std::string outro_valor;
    std::string outro_nome(c.outro);
    if (c.outro.rfind("0000.", 0) == 0) {
      const size_t j = IndiceDoCampo("0000", c.outro.substr(5));
      if (j == 0) return;
      outro_valor = header_.r0000->at(j);
    } else {
      const size_t j = IndiceDoCampo(c.reg, c.outro);
      if (j == 0) return;
      outro_valor = r.at(j);
    }
    const std::string& valor = r.at(k);
    const bool preenchido = !EmBranco(valor), outro_preenchido = !EmBranco(outro_valor);
    auto matches = [&] {
      if (c.valores == "*") return outro_preenchido;
      if (c.valores.empty()) return !outro_preenchido;
      if (c.valores == ">0") return Quantia(outro_valor) > 0;
      if (c.valores == "=0") return Quantia(outro_valor) == 0;
      if (c.valores.front() == '!') return outro_preenchido && !NaLista(c.valores.substr(1), outro_valor);
      return NaLista(c.valores, outro_valor);
    };
    const std::string campo(c.campo);
    std::string problema;
    switch (c.condicao) {
      case TCondicao::kObrigatorioSe:
        if (!preenchido && matches())
          problema = "sem " + campo + " com " + outro_nome + " " + (outro_preenchido ? outro_valor : "vazio");
        break;
      case TCondicao::kVazioSe:
        if (preenchido && matches())
          problema = "com " + campo + " " + valor + " e " + outro_nome + " " + (outro_preenchido ? outro_valor : "vazio");
        break;
      case TCondicao::kUmSo:
        if (preenchido && outro_preenchido) problema = "com " + campo + " e " + outro_nome + " preenchidos";
        break;
      case TCondicao::kAoMenosUm:
        if (!preenchido && !outro_preenchido) problema = "sem " + campo + " nem " + outro_nome;
        break;
      case TCondicao::kZeroSe:
        if (Quantia(valor) > 0 && matches()) problema = "com " + campo + " " + valor + " e " + outro_nome + " " + outro_valor;
        break;
      case TCondicao::kDiferente:
        if (preenchido && valor == outro_valor) problema = "com " + campo + " igual a " + outro_nome + " (" + valor + ")";
        break;
    }
    if (!problema.empty()) sink_.Apontar(kRegraCampoCondicional, r, campo, valor, problema + ": " + c.motivo);
  }

  void ChecarData(const TDataDoRegistro& d, const TRegistro& r, const TRegistro* k100) {
    const size_t k = IndiceDoCampo(d.reg, d.campo);
    if (k == 0 || EmBranco(r.at(k))) return;
    const std::string& valor = r.at(k);
    const std::string campo(d.campo);
    if (d.relacao == TRelacao::kMesAteOInicio) {
      if (valor.size() != 6 || !SoDigitos(valor)) return;
      const int month = std::stoi(valor.substr(2)) * 100 + std::stoi(valor.substr(0, 2));
      if (month > header_.dt_ini / 100) {
        sink_.Apontar(kRegraMesRef, r, campo, valor,
                 "com " + campo + " " + valor + " posterior ao mês do arquivo (" + Ddmmaaaa(header_.dt_ini).substr(2) +
                     ")");
      }
      return;
    }
    const int date = DataNumerica(valor);
    if (date == 0) return;  // the field's form is the layout's rule
    const int k_ini = k100 == nullptr ? 0 : DataNumerica(k100->at(1)), k_fin = k100 == nullptr ? 0 : DataNumerica(k100->at(2));
    const std::string periodo = Ddmmaaaa(header_.dt_ini) + " a " + Ddmmaaaa(header_.dt_fin);
    const std::string producao = k100 == nullptr ? "" : k100->at(1) + " a " + k100->at(2);
    std::string problema;
    switch (d.relacao) {
      case TRelacao::kNoPeriodo:
        if (date < header_.dt_ini || date > header_.dt_fin) problema = "fora do período do arquivo (" + periodo + ")";
        break;
      case TRelacao::kAteOFim:
        if (date > header_.dt_fin) problema = "posterior ao fim do período do arquivo (" + Ddmmaaaa(header_.dt_fin) + ")";
        break;
      case TRelacao::kAntesDoInicio:
        if (date >= header_.dt_ini)
          problema = "que não é anterior ao início do período do arquivo (" + Ddmmaaaa(header_.dt_ini) + ")";
        break;
      case TRelacao::kNoK100:
        if (k_ini != 0 && k_fin != 0 && (date < k_ini || date > k_fin))
          problema = "fora do período de apuração do K100 (" + producao + ")";
        break;
      case TRelacao::kAteOFimDoK100:
        if (k_fin != 0 && date > k_fin) problema = "posterior ao fim do período de apuração do K100 (" + producao + ")";
        break;
      case TRelacao::kFimDoK100:
        if (k_fin != 0 && date != k_fin) problema = "diferente do último dia do período de apuração do K100 (" + producao + ")";
        break;
      case TRelacao::kNaoAntesDe: {
        const size_t j = IndiceDoCampo(d.reg, d.outro);
        const int other = j == 0 ? 0 : DataNumerica(r.at(j));
        if (other != 0 && date < other) problema = "anterior a " + std::string(d.outro) + " (" + r.at(j) + ")";
        break;
      }
      case TRelacao::kMesAteOInicio:
        break;
    }
    if (!problema.empty()) sink_.Apontar(kRegraDataRegistro, r, campo, valor, "com " + campo + " " + valor + " " + problema);
  }

  // ---------------------------------------------------------------- totals of children
  // Every row goes through the records in one walk: each keeps its own parent and sum, and a
  // record may close or feed several rows (E310's eight).
  void ChecarSomas() {
    struct TSomaAberta {
      const TSomaDosFilhos* s;
      int nivel_pai;
      size_t k_filho;
      std::vector<size_t> k_pai;
      const TRegistro* pai = nullptr;
      long long soma = 0;
      int filhos = 0;
    };
    std::vector<TSomaAberta> abertas;
    for (const TSomaDosFilhos& s : kSomas) {
      if (s.desde != 0 && header_.dt_ini < s.desde) continue;
      const int nivel_pai = NivelDe(s.pai);
      const size_t k_filho = IndiceDoCampo(s.filho, s.campo_filho);
      std::vector<size_t> k_pai;
      for (size_t start = 0; start <= s.campos_pai.size();) {
        const size_t plus = std::min(s.campos_pai.find('+', start), s.campos_pai.size());
        k_pai.push_back(IndiceDoCampo(s.pai, s.campos_pai.substr(start, plus - start)));
        start = plus + 1;
      }
      if (nivel_pai < 0 || k_filho == 0 || std::count(k_pai.begin(), k_pai.end(), size_t{0}) != 0) continue;
      abertas.push_back({&s, nivel_pai, k_filho, std::move(k_pai)});
    }
    auto close = [&](TSomaAberta& a) {
      if (a.pai == nullptr) return;
      const TSomaDosFilhos& s = *a.s;
      long long declarado = 0;
      for (size_t k : a.k_pai) declarado += Quantia(a.pai->at(k));
      const bool falha = s.comparacao == kIgual   ? declarado != a.soma
                         : s.comparacao == kPiso ? declarado < a.soma
                                                 : a.filhos > 0 && declarado > a.soma;
      if (falha) {
        const std::string filtro =
            s.terceiro.empty() ? std::string()
                               : " de código com terceiro caractere " + std::string(s.terceiro) + " e quarto " +
                                     std::string(s.quarto);
        // The finding names the first field of a sum of several.
        const std::string_view primeiro = s.campos_pai.substr(0, s.campos_pai.find('+'));
        sink_.Apontar(s.regra, *a.pai, std::string(primeiro), EmReais(declarado),
                      "com " + std::string(s.campos_pai) + " " + EmReais(declarado) +
                          (s.comparacao == kPiso ? ", menor que " : s.comparacao == kTeto ? ", maior que " : ", e ") +
                          "a soma do " + std::string(s.campo_filho) + " dos " + std::string(s.filho) + filtro +
                          (s.comparacao == kIgual ? ", " + EmReais(a.soma) : " (" + EmReais(a.soma) + ")"));
      }
      a.pai = nullptr;
    };
    // The rows' codes are of blocks E to 1: a walk of the records kept, unless a row names a
    // document's record.
    bool so_guardados = true;
    for (const TSomaAberta& a : abertas)
      so_guardados = so_guardados && !TLinhas::DeDocumento(a.s->pai) && !TLinhas::DeDocumento(a.s->filho);
    for (const TRegistro& r : so_guardados ? records_.Guardados() : records_.Todos()) {
      if (r.reg().empty()) continue;
      const int nivel = NivelDe(r.reg());
      for (TSomaAberta& a : abertas) {
        const TSomaDosFilhos& s = *a.s;
        if (r.reg() == s.pai) {
          close(a);
          const TRegistroLeiaute* registro = RegistroDoLeiaute(r.reg());
          if (registro != nullptr && r.size() == registro->campos) a.pai = &r;
          a.soma = 0;
          a.filhos = 0;
          continue;
        }
        if (nivel >= 0 && nivel <= a.nivel_pai) {
          close(a);
          continue;
        }
        if (a.pai == nullptr || r.reg() != s.filho) continue;
        const std::string& codigo = r.at(1);
        if (!s.terceiro.empty() && (codigo.size() < 4 || s.terceiro.find(codigo[2]) == std::string_view::npos ||
                                    s.quarto.find(codigo[3]) == std::string_view::npos))
          continue;
        a.soma += Quantia(r.at(a.k_filho));
        ++a.filhos;
      }
    }
    for (TSomaAberta& a : abertas) close(a);
    ChecarFormulas();
  }

  // A field that is the others of its record added and subtracted: every row in one walk, the rows
  // of a record in their order.
  void ChecarFormulas() {
    struct TFormulaLida {
      const TFormula* f;
      size_t k;
      std::vector<std::pair<size_t, int>> termos;  // field, sign
    };
    std::vector<TFormulaLida> lidas;
    bool so_guardados = true;
    for (const TFormula& f : kFormulas) {
      const size_t k = IndiceDoCampo(f.reg, f.campo);
      std::vector<std::pair<size_t, int>> termos;
      int sinal = 1;
      for (size_t start = 0; start <= f.expressao.size();) {
        const size_t next = std::min(f.expressao.find_first_of("+-", start), f.expressao.size());
        termos.emplace_back(IndiceDoCampo(f.reg, f.expressao.substr(start, next - start)), sinal);
        if (next < f.expressao.size()) sinal = f.expressao[next] == '-' ? -1 : 1;
        start = next + 1;
      }
      if (k == 0 || std::any_of(termos.begin(), termos.end(), [](const auto& t) { return t.first == 0; })) continue;
      so_guardados = so_guardados && !TLinhas::DeDocumento(f.reg);
      lidas.push_back({&f, k, std::move(termos)});
    }
    if (lidas.empty()) return;
    for (const TRegistro& r : so_guardados ? records_.Guardados() : records_.Todos()) {
      for (const TFormulaLida& l : lidas) {
        const TFormula& f = *l.f;
        if (r.reg() != f.reg || EmBranco(r.at(l.k))) continue;
        long long esperado = 0;
        for (const auto& [campo, sinal_do_termo] : l.termos) esperado += sinal_do_termo * Quantia(r.at(campo));
        if (Quantia(r.at(l.k)) == esperado) continue;
        sink_.Apontar(f.regra, r, std::string(f.campo), r.at(l.k),
                      "com " + std::string(f.campo) + " " + EmReais(Quantia(r.at(l.k))) + ", e " +
                          std::string(f.expressao) + " dá " + EmReais(esperado));
      }
    }
  }

  // ---------------------------------------------------------------- DIFAL and FCP of the documents
  // Each state's apportionment (E300, E310) holds the DIFAL and the FCP the documents (C101, D101)
  // give it: an exit's destination part and FCP go to the participant's state (the municipality of
  // destination of a freight), its origin part to the company's (the freight's origin); an entry's
  // are credits the other way round.
  struct TDifalDaUf {
    long long debitos = 0, creditos = 0, debitos_fcp = 0, creditos_fcp = 0;
    std::optional<TMarca> primeiro;  // the first record that asks for the state's apportionment
    std::string valor_primeiro;      // and its VL_ICMS_UF_DEST
  };

  void ChecarDifalDosDocumentos() {
    std::unordered_map<std::string, std::string> uf_of_part;
    std::map<std::string, TDifalDaUf> by_uf;
    // Of the C100 or D100 the DIFAL hangs on: what places its states, and its operation and situation.
    struct Documento {
      bool c100;
      std::string ind_oper, cod_part, situation, orig, dest;
    };
    std::optional<Documento> document;
    for (const TRegistro& r : records_) {
      const std::string& reg = r.reg();
      if (reg == "0150" && r.at(7).size() == 7) {
        uf_of_part[r.at(1)] = std::string(UfDoPrefixoIbge(std::string_view(r.at(7)).substr(0, 2)));
      } else if (reg == "C100" || reg == "D100") {
        const bool c100 = reg == "C100";
        document = Documento{c100, r.at(1), r.at(3), r.at(5), c100 ? std::string() : std::string(r.at(23)),
                             c100 ? std::string() : std::string(r.at(24))};
      } else if ((reg == "C101" || reg == "D101") && document) {
        std::string other, own = uf_;
        if (document->c100) {
          const auto it = uf_of_part.find(document->cod_part);
          if (it != uf_of_part.end()) other = it->second;
        } else {
          const bool exit = document->ind_oper == "1";
          const std::string& dest = document->dest;
          const std::string& orig = document->orig;
          const std::string& far = exit ? dest : orig;
          const std::string& near = exit ? orig : dest;
          if (far.size() == 7) other = std::string(UfDoPrefixoIbge(std::string_view(far).substr(0, 2)));
          if (near.size() == 7) own = std::string(UfDoPrefixoIbge(std::string_view(near).substr(0, 2)));
        }
        const long long fcp = Quantia(r.at(kFcpDest)), dest = Quantia(r.at(kIcmsDest)), rem = Quantia(r.at(kIcmsRem));
        const std::string& situation = document->situation;
        if (document->ind_oper == "1") {
          if (situation == "01" || situation == "07") continue;  // extemporaneous: DEB_ESP_DIFAL
          by_uf[own].debitos += rem;
          if (other.empty()) continue;
          TDifalDaUf& d = by_uf[other];
          d.debitos += dest;
          if (other != uf_) d.debitos_fcp += fcp;  // the company's own state's FCP is never here
          if (!d.primeiro && (dest > 0 || fcp > 0) && other != uf_) {
            d.primeiro = sink_.Marcar(r);
            d.valor_primeiro = r.at(kIcmsDest);
          }
        } else {
          by_uf[own].creditos += dest;
          if (other.empty()) continue;
          by_uf[other].creditos += rem;
          if (other != uf_) by_uf[other].creditos_fcp += fcp;
        }
      } else if (!reg.empty() && reg[0] != 'C' && reg[0] != 'D') {
        document.reset();
      }
    }
    std::map<std::string, std::vector<const TRegistro*>> e310_by_uf;
    std::string current;
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() == "E300") current = r.at(1);
      if (r.reg() == "E310") e310_by_uf[current].push_back(&r);
    }
    for (const auto& [uf, d] : by_uf) {
      if (d.primeiro && e310_by_uf.count(uf) == 0 && !TemE300(uf)) {
        sink_.Apontar(kRegraE300, *d.primeiro, "VL_ICMS_UF_DEST", d.valor_primeiro,
                 "com DIFAL ou FCP da UF " + uf + ", e o bloco E não tem a apuração do DIFAL e do FCP dessa UF (E300 "
                 "e E310)");
      }
    }
    if (header_.dt_ini < 20170101) return;  // the earlier E310 kept the two taxes together
    for (const auto& [uf, list] : e310_by_uf) {
      // Several periods of a state share the documents by their dates: not added up here.
      if (list.size() != 1 || list.front()->size() < 22) continue;
      const TRegistro& e310 = *list.front();
      const auto it = by_uf.find(uf);
      const TDifalDaUf d = it == by_uf.end() ? TDifalDaUf{} : it->second;
      const std::pair<size_t, long long> totals[] = {
          {3, d.debitos}, {5, d.creditos}, {13, d.debitos_fcp}, {15, d.creditos_fcp}};
      for (const auto& [k, expected] : totals) {
        if (Quantia(e310.at(k)) == expected) continue;
        const std::string name = kCamposLeiaute[RegistroDoLeiaute("E310")->primeiro + k].nome;
        sink_.Apontar(kRegraE300, e310, name, e310.at(k),
                 "da UF " + uf + " com " + name + " " + EmReais(Quantia(e310.at(k))) +
                     ", e o DIFAL e o FCP dos documentos (C101, D101) dessa UF somam " + EmReais(expected));
      }
    }
  }

  bool TemE300(const std::string& uf) const {
    return std::any_of(records_.begin(), records_.end(),
                       [&](const TRegistro& r) { return r.reg() == "E300" && r.at(1) == uf; });
  }

  // What is left to carry to the next period: the credits and deductions beyond the debits.
  void ChecarSaldoDoDifal() {
    if (header_.dt_ini < 20170101) return;
    struct TSaldoATransportar {
      const char* tax;
      size_t previous, debits, other_debits, credits, other_credits, deductions, carry;
      const char* name;
    };
    static constexpr TSaldoATransportar kCarries[] = {{"DIFAL", 2, 3, 4, 5, 6, 8, 10, "VL_SLD_CRED_TRANSPORTAR_DIFAL"},
                                         {"FCP", 12, 13, 14, 15, 16, 18, 20, "VL_SLD_CRED_TRANSPORTAR_FCP"}};
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() != "E310" || r.size() < 22) continue;
      for (const TSaldoATransportar& c : kCarries) {
        const long long balance = Quantia(r.at(c.previous)) + Quantia(r.at(c.credits)) + Quantia(r.at(c.other_credits)) +
                                  Quantia(r.at(c.deductions)) - Quantia(r.at(c.debits)) - Quantia(r.at(c.other_debits));
        const long long expected = std::max(balance, 0LL);
        if (Quantia(r.at(c.carry)) == expected) continue;
        const std::string name = c.name;
        sink_.Apontar(kRegraE310, r, name, r.at(c.carry),
                 "com o saldo credor a transportar do " + std::string(c.tax) + " " + EmReais(Quantia(r.at(c.carry))) +
                     ", e créditos e deduções menos débitos dão " + EmReais(expected));
      }
    }
  }

  // A state where the company is registered as a substitute (0015) has its ICMS-ST apportionment.
  void ChecarInscricoesDeSubstituto() {
    std::set<std::string> e200;
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() == "E200") e200.insert(r.at(1));
    }
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() == "0015" && e200.count(r.at(1)) == 0) {
        sink_.Apontar(kRegraE200, r, "UF_ST", r.at(1),
                 "com inscrição de substituto tributário na UF " + r.at(1) +
                     ", e o bloco E não tem a apuração do ICMS-ST dessa UF (E200 e E210)");
      }
    }
  }

  // ---------------------------------------------------------------- block H
  // H020 completes the items of an inventory of motive 02 to 05, H030 those of motive 06 (each of
  // them); a file with the ICMS-ST refund records has the inventory of motive 06 of the day before.
  void ChecarInventarios() {
    const TRegistro* h005 = nullptr;
    const TRegistro* item = nullptr;
    bool item_has_h030 = false;
    auto close_item = [&] {
      if (item != nullptr && h005 != nullptr && h005->at(3) == "06" && !item_has_h030) {
        sink_.Apontar(kRegraInventario, *item, "COD_ITEM", item->at(1),
                 "sem H030 num inventário de motivo 06 (mercadorias sujeitas à substituição tributária)");
      }
      item = nullptr;
    };
    std::optional<TMarca> first_asking;
    bool has_st_inventory = false;
    bool st_stock = false;  // an inventory of motive 06 with value: without one, no item is asked for
    // The last record of each code that names the items above: its fields 1 and 2.
    std::map<std::string, std::pair<std::string, std::string>> last_of;
    std::map<std::string, TMarca> st_items;  // item -> first record asking for it
    std::set<std::string> inventoried;       // items of an inventory of motive 06 with value
    for (const TRegistro& r : records_) {
      const std::string& reg = r.reg();
      if (!reg.empty() && reg[0] == 'C') {
        for (const TPedeInventarioSt& p : kPedemInventarioSt) {
          if (p.reg_item != reg) continue;
          last_of[reg] = {r.at(1), r.at(2)};
          break;
        }
      }
      for (const TPedeInventarioSt& p : kPedemInventarioSt) {
        if (p.reg != reg || header_.dt_ini < p.desde) continue;
        if (!first_asking) first_asking = sink_.Marcar(r);
        const auto source = last_of.find(std::string(p.reg_item));
        if (source == last_of.end()) continue;
        const std::string& item = p.campo_item == 1 ? source->second.first : source->second.second;
        if (!item.empty() && st_items.count(item) == 0) st_items.emplace(item, sink_.Marcar(r));
      }
      if (reg == "H010" && h005 != nullptr && h005->at(3) == "06") inventoried.insert(r.at(1));
      if (reg == "H005") {
        close_item();
        h005 = &r;
        if (r.at(3) == "06" && DataNumerica(r.at(1)) != 0 && DiaSeguinte(DataNumerica(r.at(1))) == header_.dt_ini)
          has_st_inventory = true;
        if (r.at(3) == "06" && Quantia(r.at(2)) > 0) st_stock = true;
      } else if (reg == "H010") {
        close_item();
        item = &r;
        item_has_h030 = false;
      } else if (reg == "H020" && h005 != nullptr && (h005->at(3) == "01" || h005->at(3) == "06")) {
        sink_.Apontar(kRegraInventario, r, "CST_ICMS", r.at(1),
                 "num inventário de motivo " + h005->at(3) + ": o H020 só completa os motivos 02 a 05");
      } else if (reg == "H030") {
        item_has_h030 = true;
        if (h005 != nullptr && h005->at(3) != "06") {
          sink_.Apontar(kRegraInventario, r, "VL_ICMS_OP", r.at(1),
                   "num inventário de motivo " + h005->at(3) + ": o H030 só é informado no motivo 06");
        }
      } else if (!reg.empty() && reg[0] != 'H') {
        close_item();
        h005 = nullptr;
      }
    }
    close_item();
    if (!first_asking) return;
    if (!has_st_inventory) {
      sink_.Apontar(kRegraInventarioSt, *first_asking, "", first_asking->registro,
               "no arquivo, e falta o inventário de motivo 06 (H005) do dia anterior ao início do período, que o "
               "ressarcimento, a restituição ou a complementação do ICMS-ST pedem");
      return;
    }
    for (const auto& [item, r] : st_items) {
      if (!st_stock || inventoried.count(item) != 0) continue;
      sink_.Apontar(kRegraInventarioSt, r, "COD_ITEM", item,
               "do item " + item + ", que não está no inventário de motivo 06 (H010 sob o H005 de MOT_INV 06)");
    }
  }

  // ---------------------------------------------------------------- block G
  // The CIAP's period is one of the ICMS apportionment's; a good's balance at the start of the
  // period (SI) is dated on its first day, and a good has one movement of each kind.
  void ChecarCiap() {
    std::set<std::pair<std::string, std::string>> e100;
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() == "E100") e100.emplace(r.at(1), r.at(2));
    }
    const TRegistro* g110 = nullptr;
    std::set<std::pair<std::string, std::string>> movements;
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() == "G110") {
        g110 = &r;
        movements.clear();
        if (!e100.empty() && e100.count({r.at(1), r.at(2)}) == 0) {
          sink_.Apontar(kRegraG110, r, "DT_INI", r.at(1),
                   "com o período de " + r.at(1) + " a " + r.at(2) + ", que não é o de um período de apuração do "
                   "ICMS (E100)");
        }
        ChecarIndiceDoCiap(r);
      } else if (r.reg() == "G126") {
        // The credit of a document's parcel is at most the parcel by the index of the exits.
        const double ceiling = NumeroDecimal(r.at(4)) * NumeroDecimal(r.at(7));
        if (NumeroDecimal(r.at(8)) > ceiling + 0.01 + 1e-9) {
          sink_.Apontar(kRegraG110, r, "VL_PARC_APROP", r.at(8),
                   "com VL_PARC_APROP " + r.at(8) + " maior que VL_PARC_PASS vezes IND_PER_SAI (" + r.at(4) + " x " +
                       r.at(7) + ")");
        }
      } else if (r.reg() == "G125" && g110 != nullptr) {
        if (!movements.emplace(r.at(1), r.at(3)).second) {
          sink_.Apontar(kRegraG110, r, "TIPO_MOV", r.at(3),
                   "repetido para o bem " + r.at(1) + " com o mesmo tipo de movimentação " + r.at(3));
        }
        if (r.at(3) == "SI" && r.at(2) != g110->at(1)) {
          sink_.Apontar(kRegraG110, r, "DT_MOV", r.at(2),
                   "de saldo inicial (SI) com DT_MOV " + r.at(2) + ", que deve ser o início do período do G110 (" +
                       g110->at(1) + ")");
        }
      }
    }
  }

  // The index of the exits is the taxed exits over all of them (eight decimals, rounded or cut), and
  // the credit of the period the parcels by it (to the cent).
  void ChecarIndiceDoCiap(const TRegistro& g110) {
    const double taxed = NumeroDecimal(g110.at(5)), total = NumeroDecimal(g110.at(6)), index = NumeroDecimal(g110.at(7));
    if (total > 0) {
      const double expected = taxed / total;
      if (std::abs(index - expected) > 1e-8 + 1e-12) {
        sink_.Apontar(kRegraG110, g110, "IND_PER_SAI", g110.at(7),
                 "com IND_PER_SAI " + g110.at(7) + ", e VL_TRIB_EXP por VL_TOTAL dá " + FormatarIndice(expected));
        return;
      }
    }
    const double credit = NumeroDecimal(g110.at(4)) * index;
    if (std::abs(NumeroDecimal(g110.at(8)) - credit) > 0.01 + 1e-9) {
      sink_.Apontar(kRegraG110, g110, "ICMS_APROP", g110.at(8),
               "com ICMS_APROP " + g110.at(8) + ", e SOM_PARC vezes IND_PER_SAI dá " + EmReais(std::llround(credit * 100) * 10000));
    }
  }

  static std::string FormatarIndice(double value) {
    const long long scaled = std::llround(value * 1e8);
    return std::to_string(scaled / 100000000) + "," + std::to_string(scaled % 100000000 + 100000000).substr(1);
  }

  //! A decimal of the file ("0,12345678") as a double, for the ratios the guide states without rounding.
  //! Read by hand rather than by the C library, whose decimal point follows the process's locale.
  static double NumeroDecimal(const std::string& text) {
    double value = 0, scale = 0;
    for (const char c : text) {
      if (c == ',') {
        scale = 1;
      } else if (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
        if (scale != 0) scale *= 10;
      }
    }
    const double number = scale == 0 ? value : value / scale;
    return !text.empty() && text[0] == '-' ? -number : number;
  }

  // ---------------------------------------------------------------- documents' adjustments
  // The documents' adjustments (C197, C597, D197) that the apportionments add up beside their own:
  // the deductions of the ICMS (third position 6, fourth 0) with E111's of kind 4 in VL_TOT_DED, and
  // the ICMS-ST ones (fourth position 1) of a state in its E210, credits (third 0 to 2) and debits
  // (third 3 to 5, an extemporaneous document's going to DEB_ESP_ST). Several periods share the
  // documents by their dates, and the adjustments of other document groups (C857, C897, D737) are
  // not read here: such files are not added up.
  void ChecarAjustesDosDocumentosNasApuracoes() {
    long long deductions = 0;
    std::map<std::string, std::pair<long long, long long>> st_by_uf;  // credits, debits
    std::string situation;
    int e110 = 0;
    std::map<std::string, int> e210;
    std::string current_uf;
    for (const TRegistro& r : records_) {
      const std::string& reg = r.reg();
      if (reg == "C857" || reg == "C897" || reg == "D737") return;
      if (reg == "C100" || reg == "C500" || reg == "D100") situation = r.at(5);
      if (reg == "E110") ++e110;
      if (reg == "E200") current_uf = r.at(1);
      if (reg == "E210") ++e210[current_uf];
      if (reg == "E111" && r.at(1).size() == 8 && r.at(1)[2] == '0' && r.at(1)[3] == '4') deductions += Quantia(r.at(3));
      if (reg != "C197" && reg != "C597" && reg != "D197") continue;
      const std::string& code = r.at(1);
      if (code.size() < 4) continue;
      if (code[2] == '6' && code[3] == '0') deductions += Quantia(r.at(6));
      if (code[3] != '1') continue;
      auto& [credits, debits] = st_by_uf[code.substr(0, 2)];
      if (code[2] >= '0' && code[2] <= '2') credits += Quantia(r.at(6));
      if (code[2] >= '3' && code[2] <= '5' && situation != "01" && situation != "07") debits += Quantia(r.at(6));
    }
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() == "E200") current_uf = r.at(1);
      if (r.reg() == "E110" && e110 == 1 && Quantia(r.at(11)) != deductions) {
        sink_.Apontar(kRegraE110, r, "VL_TOT_DED", r.at(11),
                 "VL_TOT_DED " + EmReais(Quantia(r.at(11))) + " e as deduções dos E111 (tipo 4) e dos ajustes dos "
                 "documentos (terceiro caractere 6) somam " + EmReais(deductions));
      }
      if (r.reg() != "E210" || e210[current_uf] != 1) continue;
      const auto it = st_by_uf.find(current_uf);
      const std::pair<long long, long long> sums = it == st_by_uf.end() ? std::pair<long long, long long>{} : it->second;
      const std::pair<size_t, long long> fields[] = {{6, sums.first}, {9, sums.second}};
      for (const auto& [k, expected] : fields) {
        if (Quantia(r.at(k)) == expected) continue;
        const std::string name = k == 6 ? "VL_AJ_CREDITOS_ST" : "VL_AJ_DEBITOS_ST";
        sink_.Apontar(kRegraE210, r, name, r.at(k),
                 "da UF " + current_uf + " com " + name + " " + EmReais(Quantia(r.at(k))) +
                     ", e os ajustes de ICMS-ST dos documentos (C197, C597, D197) dessa UF somam " + EmReais(expected));
      }
    }
  }

  // ---------------------------------------------------------------- block K
  void ChecarItensDoBlocoK() {
    std::unordered_map<std::string, std::string> tipo_of_item;
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() == "0200") tipo_of_item[r.at(1)] = r.at(6);
    }
    // The items of each code the rows compare with, since the last record above it.
    std::map<std::string, std::vector<std::string>> seen;
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg().empty() || r.reg()[0] != 'K') continue;
      const int nivel = NivelDe(r.reg());
      for (auto& [reg, items] : seen) {
        if (nivel < NivelDe(reg)) items.clear();
      }
      for (const TItemDoBlocoK& k : kItensDoBlocoK) {
        if (k.reg != r.reg()) continue;
        const size_t i = IndiceDoCampo(k.reg, k.campo);
        if (i == 0 || r.at(i).empty()) continue;
        const std::string& item = r.at(i);
        const auto tipo = tipo_of_item.find(item);  // an item without its 0200 is the references' finding
        if (!k.tipos.empty() && tipo != tipo_of_item.end() && !NaLista(k.tipos, tipo->second)) {
          sink_.Apontar(kRegraItemBlocoK, r, std::string(k.campo), item,
                   "com o item " + item + " de tipo " + tipo->second + " (0200), e o registro só admite os tipos " +
                       std::string(k.tipos));
        }
        if (k.outro_reg.empty()) continue;
        const std::vector<std::string>& others = seen[std::string(k.outro_reg)];
        if (std::find(others.begin(), others.end(), item) != others.end()) {
          sink_.Apontar(kRegraItemBlocoK, r, std::string(k.campo), item,
                   "com o item " + item + " igual ao " + std::string(k.outro_campo) + " do " + std::string(k.outro_reg) +
                       ": o insumo ou o destino é outro item");
        }
      }
      for (const TItemDoBlocoK& k : kItensDoBlocoK) {
        if (k.outro_reg != r.reg()) continue;
        std::vector<std::string>& items = seen[std::string(k.outro_reg)];
        if (!k.irmaos) items.clear();
        const size_t i = IndiceDoCampo(k.outro_reg, k.outro_campo);
        if (i != 0) items.push_back(r.at(i));
      }
    }
  }

  // ---------------------------------------------------------------- keys
  void ChecarChaves() {
    struct TChavesVistas {
      const TChaveDoRegistro* chave;
      std::vector<size_t> campos;
      int nivel;
      std::set<std::string> seen;
    };
    std::vector<TChavesVistas> keyed;
    for (const TChaveDoRegistro& c : kChaves) {
      TChavesVistas k{&c, {}, NivelDe(c.reg), {}};
      for (std::string_view campo : ValoresDaLista(c.campos)) k.campos.push_back(IndiceDoCampo(c.reg, campo));
      if (k.nivel >= 0 && std::count(k.campos.begin(), k.campos.end(), size_t{0}) == 0) keyed.push_back(std::move(k));
    }
    for (const TRegistro& r : records_) {
      if (r.reg().empty()) continue;
      const int nivel = NivelDe(r.reg());
      for (TChavesVistas& k : keyed) {
        if (nivel >= 0 && nivel < k.nivel) k.seen.clear();  // a new parent
        if (r.reg() != k.chave->reg) continue;
        if (k.chave->preenchido && EmBranco(r.at(k.campos.front()))) continue;
        std::string key;
        for (size_t i : k.campos) key += r.at(i) + "|";
        if (k.seen.insert(key).second) continue;
        key.pop_back();
        const std::string_view first = k.chave->campos.substr(0, k.chave->campos.find('|'));
        sink_.Apontar(kRegraChaveRegistro, r, std::string(first), key,
                 "repetido com " + std::string(k.chave->campos) + " " + key +
                     ": o leiaute admite um registro por chave sob o mesmo registro pai");
      }
    }
  }

  const TLinhas& records_;
  const TCabecalho& header_;
  TColetor& sink_;
  std::string uf_;
};

}  // namespace

void ChecarRegrasDosBlocos(const TLinhas& records, const TCabecalho& header, TColetor& sink) {
  TRegrasDeBlocos(records, header, sink).Executar();
}

}  // namespace sped_check::detail

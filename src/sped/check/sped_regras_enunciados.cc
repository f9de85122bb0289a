// The guide's statements on single fields of blocks 0, C and D that the file alone decides, kept as
// rows of tables by their shape: an amount or number above zero, a date within the period or not
// before another, a field filled or left empty by another field (of the record, of a record above it
// or of 0000), a total that is its children's, an analytic record that is its items' of the same
// tax situation, CFOP and rate, a CFOP of the direction its record has, a record stated once under
// its parent, a record the operation or the file's profile does not have, the value a document is
// made of, and the registrations, municipalities and states of the records beyond 0000 and 0150.
// Internal to src/sped/check; reads the records once per family and keeps no state between files.
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

#include "fiscal/cfop.h"
#include "fiscal/dfx_validador.h"
#include "fiscal/municipios_ibge.h"
#include "fiscal/tabelas_efd.h"
#include "sped/check/sped_familias_de_regras.h"
#include "sped/check/sped_registros_do_arquivo.h"
#include "sped/check/sped_leiaute_tabelas.h"

namespace sped_check::detail {

namespace {

// A condition on a field of the record itself ("COD_SIT"), of the record above it of that code
// ("C100.IND_OPER") or of 0000 ("0000.IND_PERFIL"). `valores` lists the values that satisfy it,
// "|"-separated: "" is the empty field, "?" stands for any one character ("?20" is a CST of any
// origin ending in 20, "T????" a taxed partial total). An empty `campo` always holds.
struct TCondicaoSe {
  std::string_view campo;
  std::string_view valores;
  bool negado = false;  // holds when the value is not among valores
};

// ---------------------------------------------------------------- the tables

// Fields the guide wants above zero when given (emptiness is the mandatory fields' rule). The
// condition `exceto` names when zero is allowed.
struct TAcimaDeZero {
  std::string_view reg, campo;
  TCondicaoSe exceto = {};
};
constexpr TAcimaDeZero kAcimaDeZero[] = {
    {"0220", "FAT_CONV"},
    {"C100", "NUM_DOC"},
    {"C112", "VL_DA"},
    {"C113", "NUM_DOC"},
    {"C114", "ECF_CX"},
    {"C114", "NUM_DOC"},
    // A complementary document may carry an item without quantity.
    {"C170", "QTD", {"C100.COD_SIT", "06|07"}},
    {"C171", "QTDE"},
    {"C173", "VL_TAB_MAX"},
    {"C176", "NUM_DOC_ULT_E"},
    {"C176", "QUANT_ULT_E"},
    {"C176", "VL_UNIT_ULT_E"},
    {"C176", "VL_UNIT_BC_ST"},
    {"C176", "NUM_ITEM_ULT_E"},
    {"C176", "ALIQ_ST_ULT_E"},
    {"C180", "QUANT_CONV"},
    {"C181", "QUANT_CONV"},
    {"C185", "QUANT_CONV"},
    {"C186", "QUANT_CONV"},
    {"C300", "NUM_DOC_INI"},
    {"C300", "NUM_DOC_FIN"},
    {"C321", "VL_ITEM"},
    {"C330", "QUANT_CONV"},
    {"C380", "QUANT_CONV"},
    {"C405", "CRO"},
    {"C405", "CRZ"},
    {"C405", "NUM_COO_FIN"},
    {"C420", "NR_TOT"},
    {"C425", "QTD"},
    {"C425", "VL_ITEM"},
    {"C430", "QUANT_CONV"},
    {"C460", "NUM_DOC"},
    {"C460", "VL_DOC"},
    {"C465", "NUM_CCF"},
    {"C470", "QTD"},
    {"C470", "VL_ITEM"},
    {"C480", "QUANT_CONV"},
    {"C495", "QTD"},
    {"C495", "VL_ITEM"},
    {"C500", "NUM_DOC"},
    {"C500", "NUM_DOC_REF"},
    {"C600", "QTD_CONS"},
    {"C601", "NUM_DOC_CANC"},
    {"C610", "QTD"},
    {"C700", "NRO_ORD_INI"},
    {"C815", "QUANT_CONV"},
    {"C870", "QTD"},
    {"C880", "QUANT_CONV"},
    {"D100", "NUM_DOC"},
    // A freight of a carrier says its value, unless the document says there is none (IND_FRT 9).
    {"D130", "VL_LIQ_FRT", {"D100.IND_FRT", "9"}},
    {"D130", "VL_FRT", {"D100.IND_FRT", "9"}},
    {"D162", "NUM_DOC"},
    {"D162", "VL_MERC"},
    {"D180", "NUM_DOC"},
    {"D300", "NUM_DOC_INI"},
    {"D300", "NUM_DOC_FIN"},
    {"D300", "VL_OPR"},
    {"D300", "VL_SERV"},
    {"D301", "NUM_DOC_CANC"},
    {"D350", "ECF_CX"},
    {"D355", "CRO"},
    {"D355", "CRZ"},
    {"D355", "NUM_COO_FIN"},
    {"D400", "NUM_DOC"},
    {"D400", "VL_DOC"},
    // Series 9999 (tickets without a number) starts at zero.
    {"D410", "NUM_DOC_INI", {"SER", "9999"}},
    {"D410", "NUM_DOC_FIN"},
    {"D411", "NUM_DOC_CANC"},
    {"D500", "NUM_DOC"},
    {"D600", "QTD_CONS"},
    {"D700", "NUM_DOC"},
    {"D700", "NUM_DOC_REF"},
    // Block 1: the energy bills of other states and the forms used.
    {"1500", "NUM_DOC"},
    {"1500", "VL_DOC"},
    {"1500", "VL_FORN"},
    // Blocks E and K and the documents named in block 1.
    {"E113", "NUM_DOC"},
    {"E240", "NUM_DOC"},
    {"E313", "NUM_DOC"},
    {"E313", "VL_AJ_ITEM"},
    {"E531", "NUM_DOC"},
    {"1105", "NUM_DOC"},
    {"1923", "NUM_DOC"},
    {"E220", "VL_AJ_APUR"},
    {"E311", "VL_AJ_APUR"},
    {"K220", "QTD_ORI"},
    {"K220", "QTD_DEST"},
    {"K291", "QTD"},
    {"K292", "QTD"},
    {"K301", "QTD"},
    {"K302", "QTD"},
};

// Dates the guide bounds: by the period of 0000 or by another date of the record or of the record
// above it. A date after DT_FIN is the documents' date rule; the others are the relations'.
enum class TLimite : uint8_t { kAteDtFin, kDesdeDtIni, kAteOutra, kDesdeOutra, kAntesDe };
struct TDataLimitada {
  std::string_view reg, campo;
  TLimite limite;
  std::string_view outra = {};  // "C100.DT_DOC" or a field of the record
  TCondicaoSe se = {};                   // kAntesDe: the documents it applies to
  int antes_de = 0;             // kAntesDe: yyyymmdd
};
constexpr TDataLimitada kDatas[] = {
    {"0175", "DT_ALT", TLimite::kDesdeDtIni},
    {"0175", "DT_ALT", TLimite::kAteDtFin},
    {"0205", "DT_FIM", TLimite::kAteDtFin},
    {"0500", "DT_ALT", TLimite::kAteDtFin},
    {"0600", "DT_ALT", TLimite::kAteDtFin},
    {"C113", "DT_DOC", TLimite::kAteOutra, "C100.DT_DOC"},
    {"C114", "DT_DOC", TLimite::kAteOutra, "C100.DT_DOC"},
    {"C141", "DT_VCTO", TLimite::kDesdeOutra, "C100.DT_DOC"},
    {"C176", "DT_ULT_E", TLimite::kAteOutra, "C100.DT_DOC"},
    {"C181", "DT_DOC_SAIDA", TLimite::kAteDtFin},
    {"C186", "DT_DOC_ENTRADA", TLimite::kAteDtFin},
    {"C300", "DT_DOC", TLimite::kAteDtFin},
    {"C460", "DT_DOC", TLimite::kAteDtFin},
    {"C600", "DT_DOC", TLimite::kAteDtFin},
    {"C700", "DT_DOC_INI", TLimite::kDesdeDtIni},
    {"C700", "DT_DOC_INI", TLimite::kAteOutra, "DT_DOC_FIN"},
    {"C700", "DT_DOC_FIN", TLimite::kAteDtFin},
    {"C800", "DT_DOC", TLimite::kAteDtFin},
    // A service bought or rendered is on or after the day of its document.
    {"D100", "DT_A_P", TLimite::kDesdeOutra, "DT_DOC"},
    {"C860", "DT_DOC", TLimite::kAteDtFin},
    // The printed transport documents replaced by the CT-e and the BP-e end with 2018.
    {"D100", "DT_DOC", TLimite::kAntesDe, {}, {"COD_MOD", "07|09|10|11|26|27"}, 20190101},
    {"D162", "DT_DOC", TLimite::kAteDtFin},
    {"D180", "DT_DOC", TLimite::kAteDtFin},
    {"D300", "DT_DOC", TLimite::kAteDtFin},
    {"D355", "DT_DOC", TLimite::kAteDtFin},
    {"D400", "DT_DOC", TLimite::kAteDtFin},
    {"D410", "DT_DOC", TLimite::kAteDtFin},
    {"D530", "DT_INI_SERV", TLimite::kAteDtFin},
    {"D530", "DT_FIN_SERV", TLimite::kAteDtFin},
    {"D600", "DT_DOC", TLimite::kAteDtFin},
    {"D695", "DT_DOC_INI", TLimite::kAteDtFin},
    {"D695", "DT_DOC_FIN", TLimite::kAteDtFin},
    {"D700", "DT_DOC", TLimite::kAteDtFin},
    {"D700", "DT_E_S", TLimite::kAteDtFin},
    {"1500", "DT_DOC", TLimite::kAteDtFin},
};

// Two numbers of a record in order: a range's start not after its end, what is cancelled not
// beyond what there is. The reduction Z's grand total below its day's sale is only a notice (a
// restarted printer); the transport's is refused.
struct TOrdem {
  std::string_view reg, menor, maior;
  bool estrito;  // menor < maior rather than <=
  const char* regra;
};
constexpr TOrdem kOrdens[] = {
    {"C300", "NUM_DOC_INI", "NUM_DOC_FIN", false, kRegraComparacao},
    {"C405", "VL_BRT", "GT_FIN", false, kRegraC405GtFin},
    {"C470", "QTD_CANC", "QTD", true, kRegraComparacao},
    {"C600", "QTD_CANC", "QTD_CONS", false, kRegraComparacao},
    {"C700", "NRO_ORD_INI", "NRO_ORD_FIN", false, kRegraComparacao},
    {"C860", "DOC_INI", "DOC_FIM", false, kRegraComparacao},
    {"D355", "VL_BRT", "GT_FIN", false, kRegraComparacao},
    // Block 1: the ranges of forms used and voided, and the parts of the incentives' totals (GIAF).
    {"1700", "NUM_DOC_INI", "NUM_DOC_FIN", false, kRegraComparacao},
    {"1710", "NUM_DOC_INI", "NUM_DOC_FIN", false, kRegraComparacao},
    {"1960", "G1_04", "G1_03", false, kRegraGiaf},
    {"1960", "G1_06", "G1_05", false, kRegraGiaf},
    {"1970", "G3_02", "G3_01", false, kRegraGiaf},
    {"1970", "G3_06", "G3_05", false, kRegraGiaf},
};

// Ranges of documents that may not overlap within their group (series, subseries, model), and
// numbers that fall within the range of the record above them.
struct TIntervalo {
  std::string_view reg, ini, fim, grupo;
  TCondicaoSe exceto = {};
};
constexpr TIntervalo kIntervalos[] = {
    {"C300", "NUM_DOC_INI", "NUM_DOC_FIN", "SER|SUB"},
    // The NF3e (66) of a utility may repeat its order numbers.
    {"C700", "NRO_ORD_INI", "NRO_ORD_FIN", "SER", {"COD_MOD", "66"}},
    {"D300", "NUM_DOC_INI", "NUM_DOC_FIN", "COD_MOD|SER|SUB"},
    {"D695", "NRO_ORD_INI", "NRO_ORD_FIN", "COD_MOD|SER"},
};
struct TNoIntervalo {
  std::string_view reg, campo, ini, fim;  // ini and fim of the record above: "C300.NUM_DOC_INI"
};
constexpr TNoIntervalo kNosIntervalos[] = {
    {"C310", "NUM_DOC_CANC", "C300.NUM_DOC_INI", "C300.NUM_DOC_FIN"},
    {"D411", "NUM_DOC_CANC", "D410.NUM_DOC_INI", "D410.NUM_DOC_FIN"},
    // The forms voided are some of those the range above them used.
    {"1710", "NUM_DOC_INI", "1700.NUM_DOC_INI", "1700.NUM_DOC_FIN"},
    {"1710", "NUM_DOC_FIN", "1700.NUM_DOC_INI", "1700.NUM_DOC_FIN"},
};

// What a field must hold when the conditions hold: filled, empty, zero (or empty), above zero or one
// of the values `exigidos`.
// `campo` may name two fields of which exactly one is filled ("CNPJ|CPF"); an empty `campo` with
// kAusente says the record itself must not stand there.
enum class TExigencia : uint8_t { kPreenchido, kVazio, kZero, kAcimaDeZero, kUmDosDois, kAusente, kComFilho, kEntre };
struct TCondicional {
  std::string_view reg, campo;
  TExigencia exigencia;
  TCondicaoSe se;
  TCondicaoSe e = {};
  const char* regra = kRegraPreenchimento;
  std::string_view filho = {};  // kComFilho: the record it must have below it
  TCondicaoSe tambem = {};               // a third condition
  std::string_view exigidos = {};  // kEntre: the values the field may hold
  std::string_view motivo = {};    // why, for a row without a condition
};
// CSTs of the ICMS (any origin) and CSOSNs under which the guide lets the analytic record's FCP be given.
constexpr std::string_view kCstFcpOp = "?00|?10|?20|?51|?70|?90";
constexpr std::string_view kCstFcpSt = "?10|?30|?70|?90|201|202|203|900";
constexpr std::string_view kCstFcpRet = "?60|500";
// Brazil, and an empty country (the mandatory fields' finding) read as Brazil, as its registrations say.
constexpr std::string_view kBrasil = "01058|1058|";
// Records the file's profile (0000 IND_PERFIL) does not present: the consumer notes and coupons
// summarised by day (C300, C350) are profile B's and A's alone, the coupons' items (C460) and the
// utilities' items (C510) are profile A's, the consolidations (C600, D600) profile B's.
constexpr TCondicional kCondicionais[] = {
    // A participant of Brazil has exactly one of CNPJ and CPF and its municipality; one abroad has
    // neither, and its municipality empty or 9999999.
    {"0150", "CNPJ|CPF", TExigencia::kUmDosDois, {"COD_PAIS", kBrasil}, {}, kRegra0150Cnpj},
    {"0150", "CNPJ", TExigencia::kVazio, {"COD_PAIS", kBrasil, true}, {}, kRegra0150Cnpj},
    {"0150", "CPF", TExigencia::kVazio, {"COD_PAIS", kBrasil, true}, {}, kRegra0150Cnpj},
    {"0150", "COD_MUN", TExigencia::kVazio, {"COD_PAIS", kBrasil, true}, {"COD_MUN", "|9999999", true},
     kRegra0150CodMun},
    // The IE is judged by the state of the municipality, and SUFRAMA is a registration of Brazil's: a
    // participant abroad has neither.
    {"0150", "IE", TExigencia::kVazio, {"COD_PAIS", kBrasil, true}, {}, kRegra0150Ie},
    {"0150", "SUFRAMA", TExigencia::kVazio, {"COD_PAIS", kBrasil, true}},
    // An industry (IND_ATIV 0) gives the NCM of the goods it makes or buys to make them; goods of
    // use and consumption, fixed assets, services, other inputs and others are spared.
    {"0200", "COD_NCM", TExigencia::kPreenchido, {"0000.IND_ATIV", "0"}, {"TIPO_ITEM", "00|01|02|03|04|05|06"}},
    // The item's former code goes in its change record (0205), never in 0200.
    {"0200", "COD_ANT_ITEM", TExigencia::kVazio, {}, {}, kRegraPreenchimento, {}, {}, {},
     "o código anterior do item é informado no registro 0205"},
    // A product's atomic items are those of goods for resale.
    {"0221", "", TExigencia::kAusente, {"0200.TIPO_ITEM", "00", true}, {}, kRegraRegistroIndevido},
    {"C112", "COD_AUT", TExigencia::kPreenchido, {"NUM_DA", ""}},
    // A referenced document of a third party is an entry, and not a coupon.
    {"C113", "IND_OPER", TExigencia::kEntre, {"IND_EMIT", "1"}, {}, kRegraPreenchimento, {}, {}, "0"},
    {"C113", "COD_MOD", TExigencia::kVazio, {"COD_MOD", "02|2D|2E"}, {}, kRegraValores},
    {"C175", "CNPJ", TExigencia::kPreenchido, {"IND_VEIC_OPER", "1"}},
    {"C176", "CHAVE_NFE_ULT_E", TExigencia::kPreenchido, {"COD_MOD_ULT_E", "55"}},
    {"C176", "CHAVE_NFE_RET", TExigencia::kVazio, {"COD_RESP_RET", "2", true}},
    {"C176", "COD_PART_NFE_RET", TExigencia::kVazio, {"COD_RESP_RET", "2", true}},
    {"C176", "COD_PART_NFE_RET", TExigencia::kVazio, {"CHAVE_NFE_RET", "", true}},
    {"C176", "SER_NFE_RET", TExigencia::kVazio, {"CHAVE_NFE_RET", "", true}},
    {"C176", "NUM_NFE_RET", TExigencia::kVazio, {"CHAVE_NFE_RET", "", true}},
    {"C176", "SER_NFE_RET", TExigencia::kPreenchido, {"COD_PART_NFE_RET", "", true}},
    {"C176", "NUM_NFE_RET", TExigencia::kPreenchido, {"COD_PART_NFE_RET", "", true}},
    {"C176", "ITEM_NFE_RET", TExigencia::kPreenchido, {"CHAVE_NFE_RET", "", true}},
    {"C176", "ITEM_NFE_RET", TExigencia::kPreenchido, {"COD_PART_NFE_RET", "", true}},
    {"C181", "SERIE_SAIDA", TExigencia::kVazio, {"COD_MOD_SAIDA", "01|1B|04", true}},
    {"C181", "ECF_FAB_SAIDA", TExigencia::kVazio, {"COD_MOD_SAIDA", "02|2D", true}},
    {"C181", "NUM_DOC_SAIDA", TExigencia::kVazio, {"COD_MOD_SAIDA", "01|1B|02|2D|04", true}},
    {"C181", "CHV_DFE_SAIDA", TExigencia::kPreenchido, {"COD_MOD_SAIDA", "55|59|60|65"}},
    {"C186", "SERIE_ENTRADA", TExigencia::kVazio, {"COD_MOD_ENTRADA", "55"}},
    {"C186", "NUM_DOC_ENTRADA", TExigencia::kVazio, {"COD_MOD_ENTRADA", "55"}},
    {"C186", "CHV_DFE_ENTRADA", TExigencia::kPreenchido, {"COD_MOD_ENTRADA", "55"}},
    // The FCP of an analytic record follows the tax situation of its parent.
    {"C191", "VL_FCP_OP", TExigencia::kZero, {"C190.CST_ICMS", kCstFcpOp, true}},
    {"C191", "VL_FCP_ST", TExigencia::kZero, {"C190.CST_ICMS", kCstFcpSt, true}},
    {"C191", "VL_FCP_RET", TExigencia::kZero, {"C190.CST_ICMS", kCstFcpRet, true}},
    // A taxed partial total numbered by the printer ("01T1800") says its number.
    {"C420", "NR_TOT", TExigencia::kPreenchido, {"COD_TOT_PAR", "??T????|??S????"}},
    {"C420", "DESCR_NR_TOT", TExigencia::kVazio, {"NR_TOT", ""}},
    // The items of a reduction Z's taxed, substituted, exempt and untaxed totals; profile A gives
    // them coupon by coupon (C470) instead.
    {"C420", "", TExigencia::kComFilho, {"COD_TOT_PAR", "T????|??T????|F?|I?|N?"}, {"0000.IND_PERFIL", "A", true},
     kRegraRegistroObrigatorio, "C425"},
    {"C425", "", TExigencia::kAusente, {"C420.COD_TOT_PAR", "OPNF|Can-T|Can-S|Can-O"}, {}, kRegraRegistroIndevido},
    // A cancelled coupon keeps its model, situation and number, and no items.
    {"C460", "DT_DOC", TExigencia::kVazio, {"COD_SIT", "02"}},
    {"C460", "VL_DOC", TExigencia::kVazio, {"COD_SIT", "02"}},
    {"C460", "CPF_CNPJ", TExigencia::kVazio, {"COD_SIT", "02"}},
    {"C460", "NOM_ADQ", TExigencia::kVazio, {"COD_SIT", "02"}},
    {"C470", "", TExigencia::kAusente, {"C460.COD_SIT", "02"}, {}, kRegraRegistroIndevido},
    {"C470", "", TExigencia::kAusente, {"C460.COD_MOD", "60"}, {}, kRegraRegistroIndevido},
    // The class of consumption of an energy or gas bill is of the guide's list; an NF3e has none.
    {"C500", "COD_CONS", TExigencia::kEntre, {"COD_MOD", "06|28"}, {"COD_CONS", "", true}, kRegraValores, {}, {},
     "01|02|03|04|05|06|07|08"},
    {"C500", "COD_CONS", TExigencia::kVazio, {"COD_MOD", "66"}},
    {"C600", "COD_CONS", TExigencia::kEntre, {"COD_MOD", "06|28"}, {"COD_CONS", "", true}, kRegraValores, {}, {},
     "01|02|03|04|05|06|07|08"},
    {"C500", "SUB", TExigencia::kVazio, {"COD_MOD", "66"}},
    {"C500", "TP_LIGACAO", TExigencia::kPreenchido, {"COD_MOD", "06"}, {"IND_OPER", "1"}},
    {"C500", "COD_GRUPO_TENSAO", TExigencia::kPreenchido, {"COD_MOD", "06"}, {"IND_OPER", "1"}},
    {"C500", "TP_LIGACAO", TExigencia::kVazio, {"COD_MOD", "66"}},
    {"C500", "COD_GRUPO_TENSAO", TExigencia::kVazio, {"COD_MOD", "66"}},
    // An NF3e issued names its participant only when the consumer is identified (IND_DEST 1).
    {"C500", "COD_PART", TExigencia::kVazio, {"COD_MOD", "66"}, {"IND_OPER", "1"}, kRegraPreenchimento, {},
     {"IND_DEST", "1", true}},
    {"C500", "COD_MOD_DOC_REF", TExigencia::kPreenchido, {"FIN_DOCe", "2"}},
    {"C500", "COD_MOD_DOC_REF", TExigencia::kVazio, {"FIN_DOCe", "2", true}},
    {"C500", "CHV_DOCe_REF", TExigencia::kPreenchido, {"COD_MOD_DOC_REF", "66"}},
    {"C500", "HASH_DOC_REF", TExigencia::kVazio, {"COD_MOD_DOC_REF", "06", true}},
    {"C500", "SER_DOC_REF", TExigencia::kVazio, {"COD_MOD_DOC_REF", "06", true}},
    {"C500", "NUM_DOC_REF", TExigencia::kVazio, {"COD_MOD_DOC_REF", "06", true}},
    {"C500", "MES_DOC_REF", TExigencia::kVazio, {"COD_MOD_DOC_REF", "06", true}},
    {"C591", "VL_FCP_OP", TExigencia::kZero, {"C590.CST_ICMS", "?00|?20", true}},
    {"C591", "VL_FCP_ST", TExigencia::kZero, {"C590.CST_ICMS", "?10", true}},
    {"C690", "VL_RED_BC", TExigencia::kZero, {"CST_ICMS", "?20|?70", true}, {}, kRegraCstValores},
    {"C790", "VL_RED_BC", TExigencia::kZero, {"CST_ICMS", "?20|?70", true}, {}, kRegraCstValores},
    {"C800", "CNPJ_CPF", TExigencia::kVazio, {}},
    // Where a freight bought starts and ends (9999999 abroad, 9999998 a simplified CT-e).
    {"D100", "COD_MUN_ORIG", TExigencia::kPreenchido, {"IND_OPER", "0"}, {"COD_MOD", "57|63|67"}, kRegraPreenchimento,
     {}, {"COD_SIT", "02|03|04|05", true}},
    {"D100", "COD_MUN_DEST", TExigencia::kPreenchido, {"IND_OPER", "0"}, {"COD_MOD", "57|63|67"}, kRegraPreenchimento,
     {}, {"COD_SIT", "02|03|04|05", true}},
    {"D100", "CHV_CTE_REF", TExigencia::kPreenchido, {"TP_CT-e", "3|6"}},
    {"D100", "CHV_CTE_REF", TExigencia::kVazio, {"TP_CT-e", "3|6", true}},
    {"D300", "VL_RED_BC", TExigencia::kZero, {"CST_ICMS", "?20|?70|?90", true}, {}, kRegraCstValores},
    {"D365", "NR_TOT", TExigencia::kPreenchido, {"COD_TOT_PAR", "??T????"}},
    {"D365", "DESCR_NR_TOT", TExigencia::kVazio, {"NR_TOT", ""}},
    {"D510", "VL_BC_ICMS", TExigencia::kZero, {"IND_REC", "1|5|9"}},
    {"D510", "ALIQ_ICMS", TExigencia::kZero, {"IND_REC", "1|5|9"}},
    {"D510", "VL_ICMS", TExigencia::kZero, {"IND_REC", "1|5|9"}},
    {"D690", "VL_RED_BC", TExigencia::kAcimaDeZero, {"CST_ICMS", "?20|?70"}, {}, kRegraCstValores},
    {"D696", "VL_RED_BC", TExigencia::kAcimaDeZero, {"CST_ICMS", "?20|?70"}, {}, kRegraCstValores},
    {"D700", "COD_PART", TExigencia::kPreenchido, {"IND_OPER", "0"}},
    {"D700", "COD_PART", TExigencia::kVazio, {"IND_OPER", "1"}},
    {"D700", "COD_MOD_DOC_REF", TExigencia::kPreenchido, {"FIN_DOCe", "3"}},
    {"D700", "COD_MOD_DOC_REF", TExigencia::kVazio, {"FIN_DOCe", "3", true}},
    {"D700", "CHV_DOCe_REF", TExigencia::kPreenchido, {"COD_MOD_DOC_REF", "62"}},
    {"D700", "HASH_DOC_REF", TExigencia::kVazio, {"COD_MOD_DOC_REF", "21|22", true}},
    {"D700", "SER_DOC_REF", TExigencia::kVazio, {"COD_MOD_DOC_REF", "21|22", true}},
    {"D700", "NUM_DOC_REF", TExigencia::kVazio, {"COD_MOD_DOC_REF", "21|22", true}},
    {"D700", "MES_DOC_REF", TExigencia::kVazio, {"COD_MOD_DOC_REF", "21|22", true}},
    {"D730", "VL_RED_BC", TExigencia::kAcimaDeZero, {"CST_ICMS", "?20"}, {}, kRegraCstValores},
    {"D760", "VL_RED_BC", TExigencia::kAcimaDeZero, {"CST_ICMS", "?20"}, {}, kRegraCstValores},
    // Complements of a document that belong to one direction of the operation.
    {"C120", "", TExigencia::kAusente, {"C100.IND_OPER", "0", true}, {}, kRegraRegistroIndevido},
    {"C160", "", TExigencia::kAusente, {"C100.IND_OPER", "1", true}, {}, kRegraRegistroIndevido},
    {"C165", "", TExigencia::kAusente, {"C100.IND_OPER", "1", true}, {}, kRegraRegistroIndevido},
    {"C180", "", TExigencia::kAusente, {"C100.IND_OPER", "0", true}, {}, kRegraRegistroIndevido},
    {"C181", "", TExigencia::kAusente, {"C100.IND_OPER", "0", true}, {}, kRegraRegistroIndevido},
    {"C185", "", TExigencia::kAusente, {"C100.IND_OPER", "1", true}, {}, kRegraRegistroIndevido},
    {"C186", "", TExigencia::kAusente, {"C100.IND_OPER", "1", true}, {}, kRegraRegistroIndevido},
    // Only an industry or its equal (IND_ATIV 0) apportions the IPI.
    {"E500", "", TExigencia::kAusente, {"0000.IND_ATIV", "1"}, {}, kRegraRegistroIndevido},
    // The profile's records.
    {"C300", "", TExigencia::kAusente, {"0000.IND_PERFIL", "A"}, {}, kRegraRegistroIndevido},
    {"C350", "", TExigencia::kAusente, {"0000.IND_PERFIL", "B"}, {}, kRegraRegistroIndevido},
    {"C460", "", TExigencia::kAusente, {"0000.IND_PERFIL", "B"}, {}, kRegraRegistroIndevido},
    {"C510", "", TExigencia::kAusente, {"0000.IND_PERFIL", "B"}, {}, kRegraRegistroIndevido},
    {"C600", "", TExigencia::kAusente, {"0000.IND_PERFIL", "A"}, {}, kRegraRegistroIndevido},
    {"D600", "", TExigencia::kAusente, {"0000.IND_PERFIL", "A"}, {}, kRegraRegistroIndevido},
    // Block 1. A mill's day gives the alcohol's conversions for the alcohols (1390 COD_PROD 01, 02)
    // and the residual molasses for the sugar (03) alone.
    {"1391", "ENT_ANID_HID", TExigencia::kVazio, {"1390.COD_PROD", "01|02", true}, {}, kRegraCampoCondicional},
    {"1391", "ESTQ_INI_MEL", TExigencia::kVazio, {"1390.COD_PROD", "03", true}, {}, kRegraCampoCondicional},
    {"1391", "PROD_DIA_MEL", TExigencia::kVazio, {"1390.COD_PROD", "03", true}, {}, kRegraCampoCondicional},
    {"1391", "UTIL_MEL", TExigencia::kVazio, {"1390.COD_PROD", "03", true}, {}, kRegraCampoCondicional},
};

// A total of a record that is the sum of a field of the records below it (their number when the
// field is empty).
struct TSomaDosFilhos {
  std::string_view pai, campo, filho, campo_filho;
  TCondicaoSe se = {};
  TCondicaoSe e = {};
};
constexpr TSomaDosFilhos kSomas[] = {
    {"C300", "VL_DOC", "C321", "VL_ITEM"},
    {"C320", "VL_BC_ICMS", "C321", "VL_BC_ICMS"},
    {"C320", "VL_ICMS", "C321", "VL_ICMS"},
    // Profile B gives a reduction Z's taxed, substituted, exempt and untaxed totals item by item.
    {"C420", "VLR_ACUM_TOT", "C425", "VL_ITEM", {"0000.IND_PERFIL", "B"}, {"COD_TOT_PAR", "T????|??T????|F?|I?|N?"}},
    {"C460", "VL_DOC", "C470", "VL_ITEM", {"COD_SIT", "02", true}},
    {"C600", "QTD_CANC", "C601", ""},
    {"C600", "VL_BC_ICMS", "C610", "VL_BC_ICMS"},
    {"C600", "VL_ICMS", "C610", "VL_ICMS"},
    {"C600", "VL_BC_ICMS_ST", "C610", "VL_BC_ICMS_ST"},
    {"C600", "VL_ICMS_ST", "C610", "VL_ICMS_ST"},
    {"C800", "VL_CFE", "C850", "VL_OPR", {"COD_SIT", "00|01"}},
    {"C800", "VL_ICMS", "C850", "VL_ICMS", {"COD_SIT", "00|01"}},
    // A simplified CT-e issued by the company is its freights.
    {"D100", "VL_SERV", "D130", "VL_FRT", {"COD_MOD", "57"}, {"TP_CT-e", "5|6"}},
    {"D300", "VL_SERV", "D310", "VL_SERV"},
    {"D300", "VL_BC_ICMS", "D310", "VL_BC_ICMS"},
    {"D300", "VL_ICMS", "D310", "VL_ICMS"},
    {"D355", "VL_BRT", "D365", "VLR_ACUM_TOT"},
    {"D365", "VLR_ACUM_TOT", "D370", "VL_SERV", {"COD_TOT_PAR", "T????|??T????"}},
    {"D700", "VL_BC_ICMS", "D730", "VL_BC_ICMS"},
    {"D700", "VL_ICMS", "D730", "VL_ICMS"},
    {"D750", "VL_BC_ICMS", "D760", "VL_BC_ICMS"},
    {"D750", "VL_ICMS", "D760", "VL_ICMS"},
};

// An analytic record against the items of the same CST, CFOP and rate under the same record
// (`grupo`): its combination is theirs and its totals their sums, when the items are given.
struct TCombinacao {
  std::string_view analitico, itens, grupo;
  std::string_view pares;  // "VL_OPR=VL_ITEM|VL_ICMS=VL_ICMS": the analytic field = the items' field
  TCondicaoSe se = {};
  TCondicaoSe do_analitico = {};  // the analytic records the row judges; such a row leaves a missing combination to the others
};
constexpr TCombinacao kCombinacoes[] = {
    // The guide writes the profile A rule on C490's base; it is the operation's value the coupons'
    // items add up to (an exempt item has no base, and C490's own rule keeps its base at zero).
    {"C490", "C470", "C405", "VL_OPR=VL_ITEM", {"0000.IND_PERFIL", "A"}},
    // The guide's own rule, where the situation has a base: the rate is the effective one, so the
    // base is the items' whole value.
    {"C490", "C470", "C405", "VL_BC_ICMS=VL_ITEM", {"0000.IND_PERFIL", "A"}, {"CST_ICMS", "?30|?40|?41|?50|?60", true}},
    {"C590", "C510", "C500", "VL_BC_ICMS=VL_BC_ICMS|VL_ICMS=VL_ICMS|VL_BC_ICMS_ST=VL_BC_ICMS_ST|VL_ICMS_ST=VL_ICMS_ST"},
    {"C690", "C610", "C600", "VL_BC_ICMS=VL_BC_ICMS|VL_ICMS=VL_ICMS|VL_BC_ICMS_ST=VL_BC_ICMS_ST|VL_ICMS_ST=VL_ICMS_ST"},
    {"D590", "D510", "D500", "VL_BC_ICMS=VL_BC_ICMS"},
    {"D690", "D610", "D600", "VL_BC_ICMS=VL_BC_ICMS|VL_ICMS=VL_ICMS|VL_BC_ICMS_UF=VL_BC_ICMS_UF|VL_ICMS_UF=VL_ICMS_UF"},
};

// The CFOP a record may carry: an exit's (of the first digits given, when the guide narrows them),
// or the direction of the document above it (`ind_oper`). `mesmo_grupo`: every item of that record
// starts with the same digit.
struct TCfopDoRegistro {
  std::string_view reg;
  std::string_view primeiros;  // first digits allowed; empty: the document's direction
  std::string_view ind_oper = {};
  std::string_view mesmo_grupo = {};
};
constexpr TCfopDoRegistro kCfops[] = {
    {"C185", "567", {}, "C100"},
    {"C320", "5"},
    {"C390", "5"},
    {"C470", "5"},
    {"C490", "5"},
    {"C510", "", "C500.IND_OPER"},
    {"C610", "567"},
    {"C790", "567"},
    {"C850", "5"},
    {"C890", "5"},
    {"D300", "5"},
    {"D390", "56"},
    {"D410", "56"},
    {"D510", "", "D500.IND_OPER", "D500"},
    {"D610", "567", {}, "D600"},
    {"D690", "567"},
    {"D696", "56"},
    {"D730", "", "D700.IND_OPER"},
    {"D760", "567"},
    // An energy bill of another state is an interstate exit, every item of one group.
    {"1510", "6", {}, "1500"},
};

// A value the guide makes the product of a rate (in percent) and a base, to the cent the file's
// rounding allows.
struct TProdutoDeAliquota {
  std::string_view reg, campo, aliquota, base;
};
constexpr TProdutoDeAliquota kProdutos[] = {
    // "O valor do ICMS corresponde ao resultado da multiplicação da carga tributária efetiva pelo
    // valor da base de cálculo."
    {"C490", "VL_ICMS", "ALIQ_ICMS", "VL_BC_ICMS"},
};

// A record stated once per combination of fields under its parent (`escopo`) or in the whole file.
struct TChaveUnica {
  std::string_view reg, campos, escopo;
  const char* regra = kRegraChaveRegistro;
  TCondicaoSe exceto = {};
};
constexpr TChaveUnica kChaves[] = {
    {"0210", "COD_ITEM_COMP", "0200"},
    {"0220", "UNID_CONV", "0200"},
    {"0221", "COD_ITEM_ATOMICO", "0200"},
    {"0600", "DT_ALT|COD_CCUS", ""},
    // Two printed notes of the same number are accepted with a notice; electronic ones have the
    // document's own rule.
    {"C100", "IND_EMIT|COD_SIT|COD_PART|SER|NUM_DOC", "", kRegraC100Repetido, {"COD_MOD", "55|65"}},
    {"C110", "COD_INF", "C100"},
    {"C113", "IND_EMIT|COD_PART|COD_MOD|SER|NUM_DOC", "C100"},
    {"C111", "NUM_PROC", "C110"},
    {"C114", "ECF_FAB|NUM_DOC|DT_DOC", "C100"},
    {"C116", "NR_SAT|NUM_CFE|DT_DOC", "C100"},
    {"C120", "NUM_DOC_IMP|NUM_ACDRAW", "C100"},
    {"C141", "NUM_PARC", "C140"},
    {"C165", "COD_PART|VEIC_ID", "C100"},
    {"C170", "NUM_ITEM", "C100"},
    {"C171", "NUM_TANQUE", "C170"},
    {"C173", "LOTE_MED|QTD_ITEM", "C170"},
    {"C174", "NUM_ARM", "C170"},
    {"C175", "CHASSI_VEIC", "C170"},
    {"C300", "COD_MOD|SER|SUB|NUM_DOC_INI|NUM_DOC_FIN", ""},
    {"C321", "COD_ITEM", "C320"},
    {"C370", "NUM_ITEM|COD_ITEM", "C350"},
    {"C400", "COD_MOD|ECF_MOD|ECF_FAB", ""},
    {"C420", "COD_TOT_PAR|NR_TOT", "C405"},
    {"C425", "COD_ITEM", "C420"},
    {"C460", "COD_MOD|NUM_DOC|DT_DOC", "C400"},
    {"C490", "CST_ICMS|CFOP|ALIQ_ICMS", "C405"},
    {"C495", "COD_ITEM|ALIQ_ICMS", ""},
    {"C510", "NUM_ITEM|COD_ITEM", "C500"},
    {"C590", "CST_ICMS|CFOP|ALIQ_ICMS", "C500"},
    {"C610", "COD_CLASS|COD_ITEM|ALIQ_ICMS", "C600"},
    {"C690", "CST_ICMS|CFOP|ALIQ_ICMS", "C600"},
    {"C700", "COD_MOD|SER|NRO_ORD_INI|NRO_ORD_FIN", ""},
    {"C790", "CST_ICMS|CFOP|ALIQ_ICMS", "C700"},
    {"C850", "CST_ICMS|CFOP|ALIQ_ICMS", "C800"},
    {"C860", "COD_MOD|NR_SAT|DOC_INI|DOC_FIM", ""},
    {"C890", "CST_ICMS|CFOP|ALIQ_ICMS", "C860"},
    {"D110", "NUM_ITEM", "D100"},
    {"D300", "COD_MOD|SER|SUB|NUM_DOC_INI|NUM_DOC_FIN", ""},
    {"D310", "COD_MUN_ORIG", "D300"},
    {"D365", "COD_TOT_PAR|NR_TOT", "D355"},
    {"D390", "CST_ICMS|CFOP|ALIQ_ICMS", "D355"},
    {"D400", "COD_PART|SER|NUM_DOC|DT_DOC", ""},
    {"D500", "IND_OPER|IND_EMIT|COD_PART|SER|SUB|NUM_DOC|DT_DOC", ""},
    {"D510", "NUM_ITEM|COD_ITEM|COD_CLASS", "D500"},
    {"D590", "CST_ICMS|CFOP|ALIQ_ICMS", "D500"},
    {"D600", "COD_MOD|COD_MUN|SER|SUB|COD_CONS|DT_DOC", ""},
    {"D690", "CST_ICMS|CFOP|ALIQ_ICMS", "D600"},
    {"D695", "COD_MOD|SER|NRO_ORD_INI|NRO_ORD_FIN", ""},
    {"D696", "CST_ICMS|CFOP|ALIQ_ICMS", "D695"},
    {"D700", "IND_OPER|IND_EMIT|COD_PART|SER|NUM_DOC|DT_DOC", ""},
    {"D730", "CST_ICMS|CFOP|ALIQ_ICMS", "D700"},
    {"D750", "COD_MOD|SER|DT_DOC|IND_PREPAGO", ""},
    {"D760", "CST_ICMS|CFOP|ALIQ_ICMS", "D750"},
};

// A value the guide makes of others: the parts added less the deductions, from the period given.
struct TFormula {
  std::string_view reg, campo, mais, menos;
  int desde;
};
constexpr TFormula kFormulas[] = {
    {"D700", "VL_DOC", "VL_SERV|VL_SERV_NT|VL_TERC", "DED", 20250101},
    {"D750", "VL_DOC", "VL_SERV|VL_SERV_NT|VL_TERC", "DED", 20250101},
};

// Registrations, municipalities and states in the records beyond 0000 and 0150: a CNPJ or CPF by its
// check digits (a field of either by its length), an IE by the state of a municipality or state
// field of the record, an IBGE municipality code, a state's abbreviation; and the access keys of the
// documents these records name, by their check digit (the access keys' own rule).
enum class TTipoDeIdentificacao : uint8_t { kCnpj, kCpf, kCnpjOuCpf, kIe, kMunicipio, kUf, kChave, kSuframa };
struct TCampoDeIdentificacao {
  std::string_view reg, campo;
  TTipoDeIdentificacao tipo;
  std::string_view uf_de = {};  // kIe: the field whose state the IE is of (a municipality or a UF)
};
constexpr TCampoDeIdentificacao kIdentificacoes[] = {
    {"0000", "SUFRAMA", TTipoDeIdentificacao::kSuframa},
    {"0150", "SUFRAMA", TTipoDeIdentificacao::kSuframa},
    {"0015", "UF_ST", TTipoDeIdentificacao::kUf},
    {"0015", "IE_ST", TTipoDeIdentificacao::kIe, "UF_ST"},
    {"0100", "CPF", TTipoDeIdentificacao::kCpf},
    {"0100", "CNPJ", TTipoDeIdentificacao::kCnpj},
    {"0100", "COD_MUN", TTipoDeIdentificacao::kMunicipio},
    {"C105", "UF", TTipoDeIdentificacao::kUf},
    {"C112", "UF", TTipoDeIdentificacao::kUf},
    {"C115", "CNPJ_COL", TTipoDeIdentificacao::kCnpj},
    {"C115", "CPF_COL", TTipoDeIdentificacao::kCpf},
    {"C115", "IE_COL", TTipoDeIdentificacao::kIe, "COD_MUN_COL"},
    {"C115", "COD_MUN_COL", TTipoDeIdentificacao::kMunicipio},
    {"C115", "CNPJ_ENTG", TTipoDeIdentificacao::kCnpj},
    {"C115", "CPF_ENTG", TTipoDeIdentificacao::kCpf},
    {"C115", "IE_ENTG", TTipoDeIdentificacao::kIe, "COD_MUN_ENTG"},
    {"C115", "COD_MUN_ENTG", TTipoDeIdentificacao::kMunicipio},
    {"C165", "CPF", TTipoDeIdentificacao::kCpf},
    {"C175", "CNPJ", TTipoDeIdentificacao::kCnpj},
    {"C175", "UF", TTipoDeIdentificacao::kUf},
    {"C350", "CNPJ_CPF", TTipoDeIdentificacao::kCnpjOuCpf},
    {"C460", "CPF_CNPJ", TTipoDeIdentificacao::kCnpjOuCpf},
    {"C600", "COD_MUN", TTipoDeIdentificacao::kMunicipio},
    {"C791", "UF", TTipoDeIdentificacao::kUf},
    {"D120", "COD_MUN_ORIG", TTipoDeIdentificacao::kMunicipio},
    {"D120", "COD_MUN_DEST", TTipoDeIdentificacao::kMunicipio},
    {"D130", "COD_MUN_ORIG", TTipoDeIdentificacao::kMunicipio},
    {"D130", "COD_MUN_DEST", TTipoDeIdentificacao::kMunicipio},
    {"D140", "COD_MUN_ORIG", TTipoDeIdentificacao::kMunicipio},
    {"D140", "COD_MUN_DEST", TTipoDeIdentificacao::kMunicipio},
    {"D150", "COD_MUN_ORIG", TTipoDeIdentificacao::kMunicipio},
    {"D150", "COD_MUN_DEST", TTipoDeIdentificacao::kMunicipio},
    {"D160", "CNPJ_CPF_REM", TTipoDeIdentificacao::kCnpjOuCpf},
    {"D160", "IE_REM", TTipoDeIdentificacao::kIe, "COD_MUN_ORI"},
    {"D160", "CNPJ_CPF_DEST", TTipoDeIdentificacao::kCnpjOuCpf},
    {"D160", "IE_DEST", TTipoDeIdentificacao::kIe, "COD_MUN_DEST"},
    {"D161", "CNPJ_CPF_COL", TTipoDeIdentificacao::kCnpjOuCpf},
    {"D161", "IE_COL", TTipoDeIdentificacao::kIe, "COD_MUN_COL"},
    {"D161", "COD_MUN_COL", TTipoDeIdentificacao::kMunicipio},
    {"D161", "CNPJ_CPF_ENTG", TTipoDeIdentificacao::kCnpjOuCpf},
    {"D161", "IE_ENTG", TTipoDeIdentificacao::kIe, "COD_MUN_ENTG"},
    {"D161", "COD_MUN_ENTG", TTipoDeIdentificacao::kMunicipio},
    {"D170", "COD_MUN_ORIG", TTipoDeIdentificacao::kMunicipio},
    {"D170", "COD_MUN_DEST", TTipoDeIdentificacao::kMunicipio},
    {"D180", "CNPJ_CPF_EMIT", TTipoDeIdentificacao::kCnpjOuCpf},
    {"D180", "UF_EMIT", TTipoDeIdentificacao::kUf},
    {"D180", "IE_EMIT", TTipoDeIdentificacao::kIe, "UF_EMIT"},
    {"D180", "COD_MUN_ORIG", TTipoDeIdentificacao::kMunicipio},
    {"D180", "CNPJ_CPF_TOM", TTipoDeIdentificacao::kCnpjOuCpf},
    {"D180", "UF_TOM", TTipoDeIdentificacao::kUf},
    {"D180", "IE_TOM", TTipoDeIdentificacao::kIe, "UF_TOM"},
    {"D180", "COD_MUN_DEST", TTipoDeIdentificacao::kMunicipio},
    {"D310", "COD_MUN_ORIG", TTipoDeIdentificacao::kMunicipio},
    {"D370", "COD_MUN_ORIG", TTipoDeIdentificacao::kMunicipio},
    {"D420", "COD_MUN_ORIG", TTipoDeIdentificacao::kMunicipio},
    {"D600", "COD_MUN", TTipoDeIdentificacao::kMunicipio},
    {"D697", "UF", TTipoDeIdentificacao::kUf},
    {"C116", "CHV_CFE", TTipoDeIdentificacao::kChave},
    {"C176", "CHAVE_NFE_ULT_E", TTipoDeIdentificacao::kChave},
    {"C176", "CHAVE_NFE_RET", TTipoDeIdentificacao::kChave},
    {"C181", "CHV_DFE_SAIDA", TTipoDeIdentificacao::kChave},
    {"C186", "CHV_DFE_ENTRADA", TTipoDeIdentificacao::kChave},
    {"C465", "CHV_CFE", TTipoDeIdentificacao::kChave},
    {"C800", "CHV_CFE", TTipoDeIdentificacao::kChave},
    {"D700", "CHV_DOCe", TTipoDeIdentificacao::kChave},
    {"D700", "CHV_DOCe_REF", TTipoDeIdentificacao::kChave},
};

// Units of the other records that name an item, by the item's own field or by the item above them:
// one other than the item's stock unit needs its conversion (0220), as a document's item does
// (goods of use and consumption, not kept in stock, aside).
struct TUnidadeDoItem {
  std::string_view reg, unid, item;  // item: "COD_ITEM" or "C170.COD_ITEM"
};
constexpr TUnidadeDoItem kUnidades[] = {
    {"C180", "UNID", "C170.COD_ITEM"}, {"C181", "UNID", "C170.COD_ITEM"}, {"C185", "UNID", "COD_ITEM"},
    {"C186", "UNID", "COD_ITEM"},      {"C330", "UNID", "C321.COD_ITEM"}, {"C380", "UNID", "C370.COD_ITEM"},
    {"C425", "UNID", "COD_ITEM"},      {"C430", "UNID", "C425.COD_ITEM"}, {"C480", "UNID", "C470.COD_ITEM"},
    {"C815", "UNID", "C810.COD_ITEM"}, {"C880", "UNID", "C870.COD_ITEM"},
};

// The records of the ICMS-ST complements and refunds whose item gives, in its 0200, the internal
// rate the refund is figured by (ALIQ_ICMS).
struct TAliquotaDoItem {
  std::string_view reg, item;
};
constexpr TAliquotaDoItem kAliquotasDosItens[] = {
    {"C180", "C170.COD_ITEM"}, {"C185", "COD_ITEM"}, {"C330", "C321.COD_ITEM"}, {"C380", "C370.COD_ITEM"},
    {"C430", "C425.COD_ITEM"}, {"C480", "C470.COD_ITEM"}, {"C810", "COD_ITEM"},     {"C870", "COD_ITEM"},
};

// The CF-e-SAT (model 59) a record names is the company's, of the number the record gives: its key
// holds the issuer's CNPJ at positions 7 to 20 and the coupon's number at 32 to 37.
struct TCupomEletronico {
  std::string_view reg, chave, numero;
};
constexpr TCupomEletronico kCuponsEletronicos[] = {{"C116", "CHV_CFE", "NUM_CFE"}, {"C800", "CHV_CFE", "NUM_CFE"}};

// Records whose field table the guide's text does not give readably, with their fields as the
// guide lists them, in order (REG first).
struct TCamposLidos {
  std::string_view reg, campos;
};
constexpr TCamposLidos kCamposLidos[] = {
    {"C115", "REG|IND_CARGA|CNPJ_COL|IE_COL|CPF_COL|COD_MUN_COL|CNPJ_ENTG|IE_ENTG|CPF_ENTG|COD_MUN_ENTG"},
    {"C191", "REG|VL_FCP_OP|VL_FCP_ST|VL_FCP_RET"},
    {"C500",
     "REG|IND_OPER|IND_EMIT|COD_PART|COD_MOD|COD_SIT|SER|SUB|COD_CONS|NUM_DOC|DT_DOC|DT_E_S|VL_DOC|VL_DESC|VL_FORN|"
     "VL_SERV_NT|VL_TERC|VL_DA|VL_BC_ICMS|VL_ICMS|VL_BC_ICMS_ST|VL_ICMS_ST|COD_INF|VL_PIS|VL_COFINS|TP_LIGACAO|"
     "COD_GRUPO_TENSAO|CHV_DOCe|FIN_DOCe|CHV_DOCe_REF|IND_DEST|COD_MUN_DEST|COD_CTA|COD_MOD_DOC_REF|HASH_DOC_REF|"
     "SER_DOC_REF|NUM_DOC_REF|MES_DOC_REF|ENER_INJET|OUTRAS_DED"},
    {"C591", "REG|VL_FCP_OP|VL_FCP_ST"},
    {"D690", "REG|CST_ICMS|CFOP|ALIQ_ICMS|VL_OPR|VL_BC_ICMS|VL_ICMS|VL_BC_ICMS_UF|VL_ICMS_UF|VL_RED_BC|COD_OBS"},
    {"D700",
     "REG|IND_OPER|IND_EMIT|COD_PART|COD_MOD|COD_SIT|SER|NUM_DOC|DT_DOC|DT_E_S|VL_DOC|VL_DESC|VL_SERV|VL_SERV_NT|"
     "VL_TERC|VL_DA|VL_BC_ICMS|VL_ICMS|COD_INF|VL_PIS|VL_COFINS|CHV_DOCe|FIN_DOCe|TIP_FAT|COD_MOD_DOC_REF|"
     "CHV_DOCe_REF|HASH_DOC_REF|SER_DOC_REF|NUM_DOC_REF|MES_DOC_REF|COD_MUN_DEST|DED"},
};

constexpr std::string_view kUfs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                                     "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};

// ---------------------------------------------------------------- helpers

// "?" stands for any one character.
bool Casa(std::string_view pattern, std::string_view value) {
  if (pattern.size() != value.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != value[i]) return false;
  }
  return true;
}

bool EntreOsValores(std::string_view valores, std::string_view value) {
  for (std::string_view v : ValoresDaLista(valores)) {
    if (Casa(v, value)) return true;
  }
  return false;
}

std::string Legivel(std::string_view valores) {
  std::string out;
  for (std::string_view v : ValoresDaLista(valores)) {
    if (!out.empty()) out += ", ";
    out += v.empty() ? std::string("vazio") : std::string(v);
  }
  return out;
}

// "567" as "5, 6 ou 7".
std::string Digitos(std::string_view digits) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0) out += i + 1 == digits.size() ? " ou " : ", ";
    out += digits[i];
  }
  return out;
}

std::string Mostravel(const std::string& value) { return value.empty() ? "vazio" : value; }

// The record's fields by name, as the guide's table (or its reading of a garbled one) gives them,
// for the version of the header; empty when the record's form in that version is another.
class TNomesDosCampos {
 public:
  explicit TNomesDosCampos(const TCabecalho& h) : header_(h) {}

  //! The field's index in the record, or 0 when the record has no such field in this version.
  size_t De(std::string_view reg, std::string_view campo) {
    const std::vector<std::string_view>& names = NomesDe(reg);
    for (size_t k = 1; k < names.size(); ++k) {
      if (names[k] == campo) return k;
    }
    return 0;
  }

 private:
  const std::vector<std::string_view>& NomesDe(std::string_view reg) {
    auto it = cache_.find(std::string(reg));
    if (it != cache_.end()) return it->second;
    std::vector<std::string_view> names;
    const bool lido = std::any_of(std::begin(kCamposLidos), std::end(kCamposLidos), [&](const TCamposLidos& c) {
      if (c.reg != reg) return false;
      names = ValoresDaLista(c.campos);
      return true;
    });
    if (lido) {
      if (CamposNoLeiaute(reg, header_) != names.size()) names.clear();
    } else if (const TRegistroLeiaute* registro = RegistroDoLeiaute(reg);
               registro != nullptr && LinhaDoGuiaVale(*registro, header_)) {
      for (size_t k = 0; k < registro->campos; ++k) names.push_back(kCamposLeiaute[registro->primeiro + k].nome);
    }
    return cache_.emplace(std::string(reg), std::move(names)).first->second;
  }

  const TCabecalho& header_;
  std::unordered_map<std::string, std::vector<std::string_view>> cache_;  // by record code (a line's is let go)
};

class TRegrasDeEnunciados {
 public:
  TRegrasDeEnunciados(const TLinhas& records, const TCabecalho& header, TColetor& sink)
      : header_(header), sink_(sink), names_(header), records_(records) {
    for (const TRegistro& r : records) {
      if (r.reg() == "0200") {
        last_item_ = &stock_[r.at(1)];
        last_item_->unid_inv = r.at(5);
        last_item_->tipo_item = r.at(6);
        last_item_->r0200 = &r;
      } else if (r.reg() == "0220" && last_item_ != nullptr) {
        last_item_->conversions.insert(r.at(1));
      }
    }
  }

  void Executar() {
    if (header_.dt_fin == 0) return;  // a file without its period is refused by the layout
    for (size_t i = 0; i < records_.size(); ++i) {
      if (!EhItem(i)) continue;
      const TRegistroSobOPai item = ItemEm(i);
      ChecarAcimaDeZero(item);
      ChecarDatas(item);
      ChecarOrdens(item);
      ChecarCondicionais(i);
      ChecarSomas(i);
      ChecarCombinacoes(i);
      ChecarTotaisDoTransporte(i);
      ChecarCfops(i);
      ChecarFormulas(item);
      ChecarProdutos(item);
      ChecarIdentificacoes(item);
      ChecarUnidades(item);
      ChecarAliquotaDoItem(item);
      ChecarDentroDoIntervalo(item);
      ChecarChaveDoCupom(item);
      ChecarItemAtomico(item);
      ChecarNumeracaoDosItens(item);
    }
    ChecarChaves();
    ChecarIntervalos();
  }

 private:
  // A record of the guide's hierarchy and the one it stands under (both by their index in the
  // file's lines); the record is valid while the rule reads its document.
  struct TRegistroSobOPai {
    const TRegistro* r;
    int level;
    long long index;
    long long parent;  // -1 for none
  };

  //! Whether the line at `k` is a record of the guide's hierarchy.
  bool EhItem(size_t k) const { return records_[k].nivel() >= 0; }
  TRegistroSobOPai ItemEm(size_t k) const {
    const TRegistro& r = records_[k];
    return {&r, r.nivel(), static_cast<long long>(k), r.pai()};
  }

  //! The record the item stands under, nullptr for none.
  const TRegistro* Pai(const TRegistroSobOPai& item) const {
    return item.parent < 0 ? nullptr : &records_[static_cast<size_t>(item.parent)];
  }
  //! Whether the record at `index` is one of the records the item stands under.
  bool Abaixo(const TRegistroSobOPai& item, long long index) const {
    for (long long p = item.parent; p >= 0; p = records_[static_cast<size_t>(p)].pai()) {
      if (p == index) return true;
    }
    return false;
  }

  // ------------------------------------------------ reading fields and conditions
  // The record a reference "C100.DT_DOC" (or "DT_DOC", the record itself) reads, and its field.
  std::pair<const TRegistro*, size_t> Resolver(const TRegistroSobOPai& item, std::string_view reference) {
    const size_t dot = reference.find('.');
    const TRegistro* r = item.r;
    std::string_view campo = reference;
    if (dot != std::string_view::npos) {
      const std::string_view reg = reference.substr(0, dot);
      campo = reference.substr(dot + 1);
      r = nullptr;
      if (reg == "0000") {
        r = header_.r0000;
      } else if (reg == item.r->reg()) {
        r = item.r;
      } else {
        for (long long p = item.parent; p >= 0; p = records_[static_cast<size_t>(p)].pai()) {
          if (records_[static_cast<size_t>(p)].reg() == reg) {
            r = &records_[static_cast<size_t>(p)];
            break;
          }
        }
      }
    }
    if (r == nullptr) return {nullptr, 0};
    return {r, names_.De(r->reg(), campo)};
  }

  // Whether a condition holds; one whose record or field is not there never holds.
  bool Vale(const TRegistroSobOPai& item, const TCondicaoSe& se) {
    if (se.campo.empty()) return true;
    const auto [r, k] = Resolver(item, se.campo);
    if (r == nullptr || k == 0) return false;
    return EntreOsValores(se.valores, r->at(k)) != se.negado;
  }

  std::string Descrever(const TRegistroSobOPai& item, const TCondicaoSe& se) {
    if (se.campo.empty()) return "";
    const auto [r, k] = Resolver(item, se.campo);
    const std::string value = r == nullptr ? std::string() : r->at(k);
    return std::string(se.campo) + " " + Mostravel(value);
  }

  size_t Campo(const TRegistro& r, std::string_view campo) { return names_.De(r.reg(), campo); }

  // ------------------------------------------------ amounts above zero
  void ChecarAcimaDeZero(const TRegistroSobOPai& item) {
    const TRegistro& r = *item.r;
    for (const TAcimaDeZero& row : kAcimaDeZero) {
      if (row.reg != r.reg()) continue;
      const size_t k = Campo(r, row.campo);
      // A negative amount is the negative amounts' own rule.
      if (k == 0 || r.at(k).empty() || Quantia(r.at(k)) != 0) continue;
      if (!row.exceto.campo.empty() && Vale(item, row.exceto)) continue;
      sink_.Apontar(kRegraValorPositivo, r, std::string(row.campo), r.at(k),
               "com " + std::string(row.campo) + " " + r.at(k) + ", que deve ser maior que zero");
    }
  }

  // ------------------------------------------------ dates
  void ChecarDatas(const TRegistroSobOPai& item) {
    const TRegistro& r = *item.r;
    for (const TDataLimitada& row : kDatas) {
      if (row.reg != r.reg()) continue;
      const size_t k = Campo(r, row.campo);
      const int date = k == 0 ? 0 : DataNumerica(r.at(k));
      if (date == 0) continue;  // an empty or malformed date is the form's rule
      const std::string campo(row.campo);
      switch (row.limite) {
        case TLimite::kAteDtFin:
          if (date > header_.dt_fin) {
            sink_.Apontar(kRegraDataDocumento, r, campo, r.at(k),
                     "com " + campo + " " + r.at(k) + " posterior ao fim do período (" + Ddmmaaaa(header_.dt_fin) + ")");
          }
          break;
        case TLimite::kDesdeDtIni:
          if (date < header_.dt_ini) {
            sink_.Apontar(kRegraDataRelacao, r, campo, r.at(k),
                     "com " + campo + " " + r.at(k) + " anterior ao início do período (" + Ddmmaaaa(header_.dt_ini) +
                         ")");
          }
          break;
        case TLimite::kAntesDe:
          if (date >= row.antes_de && Vale(item, row.se)) {
            sink_.Apontar(kRegraDataRelacao, r, campo, r.at(k),
                     "com " + campo + " " + r.at(k) + " " + "(" + Descrever(item, row.se) +
                         "), e o modelo só é aceito para datas anteriores a " + Ddmmaaaa(row.antes_de));
          }
          break;
        case TLimite::kAteOutra:
        case TLimite::kDesdeOutra: {
          const auto [other, ko] = Resolver(item, row.outra);
          const int limit = other == nullptr || ko == 0 ? 0 : DataNumerica(other->at(ko));
          const bool after = row.limite == TLimite::kAteOutra;
          if (limit == 0 || (after ? date <= limit : date >= limit)) break;
          sink_.Apontar(kRegraDataRelacao, r, campo, r.at(k),
                   "com " + campo + " " + r.at(k) + (after ? " posterior a " : " anterior a ") + std::string(row.outra) +
                       " " + other->at(ko));
          break;
        }
      }
    }
  }

  // ------------------------------------------------ numbers in order
  void ChecarOrdens(const TRegistroSobOPai& item) {
    const TRegistro& r = *item.r;
    for (const TOrdem& row : kOrdens) {
      if (row.reg != r.reg()) continue;
      const size_t a = Campo(r, row.menor), b = Campo(r, row.maior);
      if (a == 0 || b == 0 || r.at(a).empty() || r.at(b).empty()) continue;
      const long long menor = Quantia(r.at(a)), maior = Quantia(r.at(b));
      if (row.estrito ? menor < maior : menor <= maior) continue;
      sink_.Apontar(row.regra, r, std::string(row.menor), r.at(a),
               "com " + std::string(row.menor) + " " + r.at(a) + (row.estrito ? ", que deve ser menor que " : ", maior que ") +
                   std::string(row.maior) + " " + r.at(b));
    }
  }

  // ------------------------------------------------ fields filled or empty by other fields
  void ChecarCondicionais(size_t i) {
    const TRegistroSobOPai item = ItemEm(i);
    const TRegistro& r = *item.r;
    for (const TCondicional& row : kCondicionais) {
      if (row.reg != r.reg() || !Vale(item, row.se) || !Vale(item, row.e) || !Vale(item, row.tambem)) continue;
      const std::string why = Porque(item, row);
      switch (row.exigencia) {
        case TExigencia::kAusente:
          sink_.Apontar(row.regra, r, "", "", "que não é apresentado " + why);
          continue;
        case TExigencia::kComFilho:
          if (!TemFilho(i, row.filho)) {
            sink_.Apontar(row.regra, r, "", std::string(row.filho), "sem o registro " + std::string(row.filho) + " " + why);
          }
          continue;
        case TExigencia::kUmDosDois: {
          const std::vector<std::string_view> pair = ValoresDaLista(row.campo);
          const size_t a = Campo(r, pair[0]), b = Campo(r, pair[1]);
          if (a == 0 || b == 0 || r.at(a).empty() != r.at(b).empty()) continue;
          const std::string both = std::string(pair[0]) + " e " + std::string(pair[1]);
          sink_.Apontar(row.regra, r, std::string(pair[0]), r.at(a) + r.at(b),
                   (r.at(a).empty() ? "sem " + std::string(pair[0]) + " nem " + std::string(pair[1])
                                    : "com " + both + " ao mesmo tempo") +
                       ": " + both + " se excluem e um deles é obrigatório " + why);
          continue;
        }
        default:
          break;
      }
      const size_t k = Campo(r, row.campo);
      if (k == 0) continue;
      const std::string& value = r.at(k);
      const std::string campo(row.campo);
      std::string fault;
      switch (row.exigencia) {
        case TExigencia::kPreenchido:
          if (value.empty()) fault = "sem " + campo + ", obrigatório " + why;
          break;
        case TExigencia::kVazio:
          if (!value.empty()) fault = "com " + campo + " " + value + ", que não é informado " + why;
          break;
        case TExigencia::kZero:
          if (Quantia(value) != 0) fault = "com " + campo + " " + value + ", que só é informado em outra situação " + why;
          break;
        case TExigencia::kAcimaDeZero:
          if (Quantia(value) <= 0) fault = "com " + campo + " " + Mostravel(value) + ", que deve ser maior que zero " + why;
          break;
        case TExigencia::kEntre:
          if (!EntreOsValores(row.exigidos, value)) {
            fault = "com " + campo + " " + Mostravel(value) + ", que deve ser " + Legivel(row.exigidos) + " " + why;
          }
          break;
        default:
          break;
      }
      if (!fault.empty()) sink_.Apontar(row.regra, r, campo, value, fault);
    }
  }

  std::string Porque(const TRegistroSobOPai& item, const TCondicional& row) {
    std::string out = "com " + Descrever(item, row.se);
    if (!row.e.campo.empty()) out += " e " + Descrever(item, row.e);
    if (row.se.campo.empty()) out = row.motivo.empty() ? std::string("neste registro") : std::string(row.motivo);
    return "(" + out + ")";
  }

  // ------------------------------------------------ what stands below a record
  // The indexes of the records below the record at i, up to the next of its level or above (lines
  // outside the hierarchy among them are never its children: no rule asks for their codes).
  std::pair<size_t, size_t> Abaixo(size_t i) const {
    const int level = records_[i].nivel();
    size_t end = i + 1;
    while (end < records_.size() && (records_[end].nivel() < 0 || records_[end].nivel() > level)) ++end;
    return {i + 1, end};
  }

  bool TemFilho(size_t i, std::string_view reg) const {
    const auto [begin, end] = Abaixo(i);
    for (size_t k = begin; k < end; ++k) {
      if (records_[k].reg() == reg) return true;
    }
    return false;
  }

  void ChecarSomas(size_t i) {
    const TRegistroSobOPai item = ItemEm(i);
    const TRegistro& r = *item.r;
    for (const TSomaDosFilhos& row : kSomas) {
      if (row.pai != r.reg() || !Vale(item, row.se) || !Vale(item, row.e)) continue;
      const size_t k = Campo(r, row.campo);
      if (k == 0) continue;
      long long sum = 0;
      size_t field = 0;
      const auto [begin, end] = Abaixo(i);
      for (size_t c = begin; c < end; ++c) {
        const TRegistro& child = records_[c];
        if (child.reg() != row.filho) continue;
        if (row.campo_filho.empty()) {
          sum += Quantia("1");
          field = 1;
          continue;
        }
        if (field == 0) field = Campo(child, row.campo_filho);
        if (field != 0) sum += Quantia(child.at(field));
      }
      if (field == 0 && sum == 0 && Quantia(r.at(k)) == 0) continue;
      if (Quantia(r.at(k)) == sum) continue;
      if (row.campo_filho.empty()) {
        sink_.Apontar(kRegraSomaRegistros, r, std::string(row.campo), r.at(k),
                 "com " + std::string(row.campo) + " " + r.at(k) + ", e tem " + std::to_string(sum / Quantia("1")) + " " +
                     std::string(row.filho));
        continue;
      }
      sink_.Apontar(kRegraSomaRegistros, r, std::string(row.campo), r.at(k),
               "com " + std::string(row.campo) + " " + EmReais(Quantia(r.at(k))) + ", e o " + std::string(row.campo_filho) +
                   " dos seus " + std::string(row.filho) + " soma " + EmReais(sum));
    }
  }

  // ------------------------------------------------ analytic records against their items
  std::string Combinacao(const TRegistro& r) {
    const size_t cst = Campo(r, "CST_ICMS"), cfop = Campo(r, "CFOP"), aliq = Campo(r, "ALIQ_ICMS");
    if (cst == 0 || cfop == 0 || aliq == 0) return "";
    return r.at(cst) + "|" + r.at(cfop) + "|" + EmReais(Quantia(r.at(aliq)));
  }

  void ChecarCombinacoes(size_t i) {
    const TRegistroSobOPai item = ItemEm(i);
    for (const TCombinacao& row : kCombinacoes) {
      if (row.grupo != item.r->reg() || !Vale(item, row.se)) continue;
      const std::vector<std::string_view> pares = ValoresDaLista(row.pares);
      std::map<std::string, std::vector<long long>> by_combination;
      std::vector<const TRegistro*> analytic;
      const bool conditioned = !row.do_analitico.campo.empty();
      const auto [begin, end] = Abaixo(i);
      for (size_t c = begin; c < end; ++c) {
        const TRegistro& child = records_[c];
        if (child.reg() == row.analitico && (!conditioned || Vale(ItemEm(c), row.do_analitico))) {
          analytic.push_back(&child);
        }
        if (child.reg() != row.itens) continue;
        std::vector<long long>& sums = by_combination[Combinacao(child)];
        sums.resize(pares.size());
        for (size_t p = 0; p < pares.size(); ++p) {
          const size_t k = Campo(child, pares[p].substr(pares[p].find('=') + 1));
          if (k != 0) sums[p] += Quantia(child.at(k));
        }
      }
      if (by_combination.empty()) continue;  // without items the analytic records stand alone
      for (const TRegistro* a : analytic) {
        const std::string combination = Combinacao(*a);
        const auto it = by_combination.find(combination);
        if (it == by_combination.end()) {
          if (conditioned) continue;
          sink_.Apontar(kRegraSomaRegistros, *a, "CST_ICMS", a->at(Campo(*a, "CST_ICMS")),
                   "de CST|CFOP|alíquota " + combination + " sem " + std::string(row.itens) + " da mesma combinação");
          continue;
        }
        for (size_t p = 0; p < pares.size(); ++p) {
          const std::string_view campo = pares[p].substr(0, pares[p].find('='));
          const size_t k = Campo(*a, campo);
          if (k == 0 || Quantia(a->at(k)) == it->second[p]) continue;
          sink_.Apontar(kRegraSomaRegistros, *a, std::string(campo), a->at(k),
                   "com " + std::string(campo) + " " + EmReais(Quantia(a->at(k))) + ", e os " + std::string(row.itens) +
                       " de CST|CFOP|alíquota " + combination + " somam " + EmReais(it->second[p]));
        }
      }
    }
  }

  // A taxed total of a transport's reduction Z ("T1800", "01T1800") is the base of the day's analytic
  // records (D390) of its rate.
  void ChecarTotaisDoTransporte(size_t i) {
    if (records_[i].reg() != "D355") return;
    std::map<long long, long long> base_by_rate;
    std::vector<std::pair<const TRegistro*, long long>> taxed;  // D365 and its rate
    const auto [begin, end] = Abaixo(i);
    for (size_t c = begin; c < end; ++c) {
      const TRegistro& r = records_[c];
      if (r.reg() == "D390") {
        const size_t aliq = Campo(r, "ALIQ_ICMS"), bc = Campo(r, "VL_BC_ICMS");
        if (aliq != 0 && bc != 0) base_by_rate[Quantia(r.at(aliq))] += Quantia(r.at(bc));
      } else if (r.reg() == "D365") {
        std::string_view code = r.at(Campo(r, "COD_TOT_PAR"));
        if (code.size() == 7) code.remove_prefix(2);
        if (code.size() == 5 && code[0] == 'T' && SoDigitos(code.substr(1))) {
          taxed.emplace_back(&r, Quantia(std::string(code.substr(1, 2)) + "," + std::string(code.substr(3))));
        }
      }
    }
    for (const auto& [r, rate] : taxed) {
      const size_t k = Campo(*r, "VLR_ACUM_TOT");
      if (k == 0 || Quantia(r->at(k)) == base_by_rate[rate]) continue;
      sink_.Apontar(kRegraSomaRegistros, *r, "VLR_ACUM_TOT", r->at(k),
               "do totalizador " + r->at(Campo(*r, "COD_TOT_PAR")) + " com " + EmReais(Quantia(r->at(k))) +
                   ", e a base (VL_BC_ICMS) dos D390 da alíquota soma " + EmReais(base_by_rate[rate]));
    }
  }

  // ------------------------------------------------ CFOPs
  void ChecarCfops(size_t i) {
    const TRegistroSobOPai item = ItemEm(i);
    const TRegistro& r = *item.r;
    for (const TCfopDoRegistro& row : kCfops) {
      if (row.reg == r.reg()) ChecarCfop(item, row);
      if (!row.mesmo_grupo.empty() && row.mesmo_grupo == r.reg()) ChecarMesmoGrupo(i, row.reg);
    }
  }

  void ChecarCfop(const TRegistroSobOPai& item, const TCfopDoRegistro& row) {
    const TRegistro& r = *item.r;
    const size_t k = Campo(r, "CFOP");
    if (k == 0 || r.at(k).empty()) return;
    const std::string& cfop = r.at(k);
    if (!row.primeiros.empty()) {
      if (CFOPDeSaida(cfop) && row.primeiros.find(cfop[0]) != std::string_view::npos) return;
      sink_.Apontar(kRegraCfopRegistro, r, "CFOP", cfop,
               "com CFOP " + cfop + ", e o registro só admite CFOP de saída iniciado por " + Digitos(row.primeiros));
      return;
    }
    const auto [doc, ko] = Resolver(item, row.ind_oper);
    if (doc == nullptr || ko == 0) return;
    const std::string& ind_oper = doc->at(ko);
    if ((ind_oper == "0" && !CFOPDeEntrada(cfop)) || (ind_oper == "1" && !CFOPDeSaida(cfop))) {
      sink_.Apontar(kRegraCfopRegistro, r, "CFOP", cfop,
               "com CFOP " + cfop + " num documento de IND_OPER " + ind_oper +
                   (ind_oper == "0" ? " (entrada: 1, 2 ou 3)" : " (saída: 5, 6 ou 7)"));
    }
  }

  void ChecarMesmoGrupo(size_t i, std::string_view reg) {
    char first = 0;
    const auto [begin, end] = Abaixo(i);
    for (size_t c = begin; c < end; ++c) {
      const TRegistro& child = records_[c];
      if (child.reg() != reg) continue;
      const size_t k = Campo(child, "CFOP");
      if (k == 0 || child.at(k).empty()) continue;
      if (first == 0) first = child.at(k)[0];
      if (child.at(k)[0] == first) continue;
      sink_.Apontar(kRegraCfopRegistro, child, "CFOP", child.at(k),
               "com CFOP " + child.at(k) + " de outro grupo que o do primeiro item do documento (" +
                   std::string(1, first) + "xxx)");
    }
  }

  // ------------------------------------------------ values made of others
  void ChecarFormulas(const TRegistroSobOPai& item) {
    const TRegistro& r = *item.r;
    for (const TFormula& row : kFormulas) {
      if (row.reg != r.reg() || header_.dt_ini < row.desde) continue;
      const size_t k = Campo(r, row.campo);
      if (k == 0) continue;
      long long expected = 0;
      for (std::string_view c : ValoresDaLista(row.mais)) expected += Quantia(r.at(Campo(r, c)));
      for (std::string_view c : ValoresDaLista(row.menos)) expected -= Quantia(r.at(Campo(r, c)));
      if (Quantia(r.at(k)) == expected) continue;
      sink_.Apontar(kRegraSomaRegistros, r, std::string(row.campo), r.at(k),
               "com " + std::string(row.campo) + " " + EmReais(Quantia(r.at(k))) + ", e " + Legivel(row.mais) +
                   " menos " + Legivel(row.menos) + " dão " + EmReais(expected));
    }
  }

  void ChecarProdutos(const TRegistroSobOPai& item) {
    const TRegistro& r = *item.r;
    for (const TProdutoDeAliquota& row : kProdutos) {
      if (row.reg != r.reg()) continue;
      const size_t k = Campo(r, row.campo), ka = Campo(r, row.aliquota), kb = Campo(r, row.base);
      if (k == 0 || ka == 0 || kb == 0) continue;
      // Millionths of a percent by millionths of money: 128 bits, then back to millionths of money.
      const __int128 exact = static_cast<__int128>(Quantia(r.at(ka))) * Quantia(r.at(kb));
      const long long expected = static_cast<long long>((exact + 50000000) / 100000000);
      const long long declared = Quantia(r.at(k));
      if (declared - expected <= 10000 && expected - declared <= 10000) continue;  // a cent of rounding
      sink_.Apontar(kRegraSomaRegistros, r, std::string(row.campo), r.at(k),
               "com " + std::string(row.campo) + " " + EmReais(declared) + ", e " + std::string(row.aliquota) + " " +
                   r.at(ka) + " sobre " + std::string(row.base) + " " + EmReais(Quantia(r.at(kb))) + " dá " +
                   EmReais(expected));
    }
  }

  // ------------------------------------------------ registrations, municipalities, states
  void ChecarIdentificacoes(const TRegistroSobOPai& item) {
    const TRegistro& r = *item.r;
    for (const TCampoDeIdentificacao& row : kIdentificacoes) {
      if (row.reg != r.reg()) continue;
      const size_t k = Campo(r, row.campo);
      if (k == 0 || r.at(k).empty()) continue;
      const std::string& value = r.at(k);
      const std::string fault = Falta(r, row, value);
      const char* regra = row.tipo == TTipoDeIdentificacao::kChave ? kRegraChaveDv : kRegraIdentificacao;
      if (!fault.empty()) sink_.Apontar(regra, r, std::string(row.campo), value, fault);
    }
  }

  std::string Falta(const TRegistro& r, const TCampoDeIdentificacao& row, const std::string& value) {
    const std::string campo(row.campo);
    switch (row.tipo) {
      case TTipoDeIdentificacao::kCnpj:
        return TDfxValidador::CNPJValido(value) ? "" : "com " + campo + " " + value + " inválido (dígitos verificadores)";
      case TTipoDeIdentificacao::kCpf:
        return TDfxValidador::CPFValido(value) ? "" : "com " + campo + " " + value + " inválido (dígitos verificadores)";
      case TTipoDeIdentificacao::kCnpjOuCpf:
        if (value.size() == 14) {
          return TDfxValidador::CNPJValido(value) ? "" : "com " + campo + " " + value + ", CNPJ inválido";
        }
        if (value.size() == 11) {
          return TDfxValidador::CPFValido(value) ? "" : "com " + campo + " " + value + ", CPF inválido";
        }
        return "com " + campo + " " + value + ", que não tem 14 (CNPJ) nem 11 (CPF) caracteres";
      case TTipoDeIdentificacao::kIe: {
        const size_t ku = Campo(r, row.uf_de);
        std::string uf = ku == 0 ? std::string() : r.at(ku);
        if (uf.size() == 7) uf = std::string(UfDoPrefixoIbge(std::string_view(uf).substr(0, 2)));
        if (uf.size() != 2) return "";  // the state's own field is at fault
        return TDfxValidador::InscEstValida(value, uf) && value != "ISENTO"
                   ? ""
                   : "com " + campo + " " + value + ", que não é uma inscrição estadual válida para a UF " + uf;
      }
      case TTipoDeIdentificacao::kMunicipio:
        if (value.size() == 7 && SoDigitos(value) && IsValidMunicipalityCode(std::stoll(value))) return "";
        return "com " + campo + " " + value + ", que não é um código de município da tabela do IBGE (7 dígitos)";
      case TTipoDeIdentificacao::kChave:
        return ChaveDeAcessoValida(value) ? ""
                                     : "com " + campo + " " + value +
                                           ", que não é uma chave de acesso de 44 posições com dígito verificador válido";
      case TTipoDeIdentificacao::kSuframa:
        return InscricaoSUFRAMAValida(value)
                   ? ""
                   : "com " + campo + " " + value + ", que não é uma inscrição na SUFRAMA válida (nove dígitos, dígito "
                     "verificador)";
      case TTipoDeIdentificacao::kUf:
        return std::find(std::begin(kUfs), std::end(kUfs), value) != std::end(kUfs)
                   ? ""
                   : "com " + campo + " " + value + ", que não é a sigla de uma UF";
    }
    return "";
  }

  void ChecarAliquotaDoItem(const TRegistroSobOPai& item) {
    for (const TAliquotaDoItem& row : kAliquotasDosItens) {
      if (row.reg != item.r->reg()) continue;
      const auto [holder, ki] = Resolver(item, row.item);
      if (holder == nullptr || ki == 0) continue;
      const auto it = stock_.find(holder->at(ki));
      if (it == stock_.end() || it->second.r0200 == nullptr || it->second.rate_told) continue;
      const TRegistro& r0200 = *it->second.r0200;
      const size_t k = Campo(r0200, "ALIQ_ICMS");
      if (k == 0 || !r0200.at(k).empty()) continue;
      it->second.rate_told = true;
      sink_.Apontar(kRegraPreenchimento, r0200, "ALIQ_ICMS", "",
               "do item " + holder->at(ki) + " sem ALIQ_ICMS, obrigatória para o item de um " + std::string(row.reg) +
                   " (linha " + std::to_string(item.r->linha) + ")");
    }
  }

  // A product holds at least one of its atomic item, and exactly one when the atomic item is the
  // product itself.
  void ChecarItemAtomico(const TRegistroSobOPai& item) {
    const TRegistro& r = *item.r;
    const TRegistro* pai = Pai(item);
    if (r.reg() != "0221" || pai == nullptr || pai->reg() != "0200") return;
    const size_t k = Campo(r, "QTD_CONTIDA"), atomico = Campo(r, "COD_ITEM_ATOMICO");
    if (k == 0 || atomico == 0 || r.at(k).empty() || Quantia(r.at(k)) < 0) return;  // the mandatory and negative rules'
    const TCampo item_pai = pai->at(1);
    if (r.at(atomico) == item_pai && Quantia(r.at(k)) != 1000000) {
      sink_.Apontar(kRegraCampoCondicional, r, "QTD_CONTIDA", r.at(k),
               "com QTD_CONTIDA " + r.at(k) + " e COD_ITEM_ATOMICO igual ao item do 0200 (" + item_pai +
                   "): o item atômico contém a si mesmo uma vez (1)");
    } else if (Quantia(r.at(k)) < 1000000) {
      sink_.Apontar(kRegraValorPositivo, r, "QTD_CONTIDA", r.at(k),
               "com QTD_CONTIDA " + r.at(k) + ", que deve ser maior ou igual a 1");
    }
  }

  // The items of a consumer note (C370 under C350) are numbered 1, 2, 3... in order.
  void ChecarNumeracaoDosItens(const TRegistroSobOPai& item) {
    const TRegistro& r = *item.r;
    if (r.reg() == "C350") next_c370_ = 1;
    if (r.reg() != "C370") return;
    const size_t k = Campo(r, "NUM_ITEM");
    if (k == 0 || !SoDigitos(r.at(k))) return;  // the form's rule
    const long long number = Quantia(r.at(k)) / 1000000;
    if (number != next_c370_) {
      sink_.Apontar(kRegraComparacao, r, "NUM_ITEM", r.at(k),
               "com NUM_ITEM " + r.at(k) + ", e os itens do documento são numerados a partir de 1, de um em um (este "
               "seria o " + std::to_string(next_c370_) + ")");
    }
    next_c370_ = number + 1;
  }

  void ChecarChaveDoCupom(const TRegistroSobOPai& item) {
    const TRegistro& r = *item.r;
    for (const TCupomEletronico& row : kCuponsEletronicos) {
      if (row.reg != r.reg()) continue;
      const size_t kc = Campo(r, row.chave), kn = Campo(r, row.numero);
      if (kc == 0 || kn == 0 || !ChaveDeAcessoValida(r.at(kc))) continue;  // a bad key is its check digit's finding
      const std::string& key = r.at(kc);
      const std::string cnpj = header_.r0000 == nullptr ? std::string() : header_.r0000->at(6);
      std::string fault;
      // A wrong company CNPJ is the 0000's finding, not one more per coupon.
      if (!cnpj.empty() && TDfxValidador::CNPJValido(cnpj) && key.compare(6, 14, cnpj) != 0) {
        fault = ": a chave traz CNPJ " + key.substr(6, 14) + ", e a empresa é " + cnpj;
      } else if (!r.at(kn).empty() && Quantia(key.substr(31, 6)) != Quantia(r.at(kn))) {
        fault = ": a chave traz número " + key.substr(31, 6) + ", e o registro, " + std::string(row.numero) + " " + r.at(kn);
      }
      if (!fault.empty()) sink_.Apontar(kRegraChaveDocumento, r, std::string(row.chave), key, "com " + std::string(row.chave) + fault);
    }
  }

  // ------------------------------------------------ ranges of documents
  void ChecarDentroDoIntervalo(const TRegistroSobOPai& item) {
    const TRegistro& r = *item.r;
    for (const TNoIntervalo& row : kNosIntervalos) {
      if (row.reg != r.reg()) continue;
      const size_t k = Campo(r, row.campo);
      const auto [holder, ki] = Resolver(item, row.ini);
      const auto [holder_fim, kf] = Resolver(item, row.fim);
      if (k == 0 || r.at(k).empty() || holder == nullptr || ki == 0 || holder_fim == nullptr || kf == 0) continue;
      const long long n = Quantia(r.at(k));
      if (n >= Quantia(holder->at(ki)) && n <= Quantia(holder_fim->at(kf))) continue;
      sink_.Apontar(kRegraComparacao, r, std::string(row.campo), r.at(k),
               "com " + std::string(row.campo) + " " + r.at(k) + " fora do intervalo do " + holder->reg() + " (" +
                   holder->at(ki) + " a " + holder_fim->at(kf) + ")");
    }
  }

  // Each range is kept by its bounds and line; the records that overlap an earlier one are read
  // again, in the order of the file, to be told.
  void ChecarIntervalos() {
    struct Faixa {
      std::pair<long long, long long> bounds;
      size_t index;
    };
    // The ranges of every row, gathered in one walk; each row's overlaps are told in turn after it.
    std::vector<std::map<std::string, std::vector<Faixa>>> by_group_of_row(std::size(kIntervalos));
    for (size_t i = 0; i < records_.size(); ++i) {
      if (!EhItem(i)) continue;
      const TRegistroSobOPai item = ItemEm(i);
      const TRegistro& r = *item.r;
      for (size_t j = 0; j < std::size(kIntervalos); ++j) {
        const TIntervalo& row = kIntervalos[j];
        if (r.reg() != row.reg || (!row.exceto.campo.empty() && Vale(item, row.exceto))) continue;
        const size_t a = Campo(r, row.ini), b = Campo(r, row.fim);
        if (a == 0 || b == 0 || r.at(a).empty() || r.at(b).empty()) continue;
        std::string group;
        for (std::string_view campo : ValoresDaLista(row.grupo)) group += r.at(Campo(r, campo)) + "|";
        by_group_of_row[j][group].push_back({{Quantia(r.at(a)), Quantia(r.at(b))}, i});
      }
    }
    for (size_t j = 0; j < std::size(kIntervalos); ++j) {
      const TIntervalo& row = kIntervalos[j];
      std::map<std::string, std::vector<Faixa>>& by_group = by_group_of_row[j];
      std::vector<std::pair<size_t, size_t>> overlaps;  // the record, and the one whose range it overlaps
      for (auto& [group, ranges] : by_group) {
        std::stable_sort(ranges.begin(), ranges.end(),
                         [](const Faixa& x, const Faixa& y) { return x.bounds.first < y.bounds.first; });
        for (size_t i = 1; i < ranges.size(); ++i) {
          const Faixa& previous = ranges[i - 1];
          const Faixa& current = ranges[i];
          // The same range twice is the keys' finding.
          if (current.bounds == previous.bounds || current.bounds.first > previous.bounds.second) continue;
          overlaps.emplace_back(current.index, previous.index);
        }
      }
      std::stable_sort(overlaps.begin(), overlaps.end());
      for (const auto& [index, before] : overlaps) {
        const TRegistro& r = records_[index];
        const size_t a = Campo(r, row.ini), b = Campo(r, row.fim);
        sink_.Apontar(kRegraChaveRegistro, r, std::string(row.ini), r.at(a),
                 "com o intervalo " + r.at(a) + " a " + r.at(b) + ", que se sobrepõe ao da linha " +
                     std::to_string(records_.LinhaDe(before)) + " (" + Legivel(row.grupo) + " iguais)");
      }
    }
  }

  // ------------------------------------------------ units of items
  void ChecarUnidades(const TRegistroSobOPai& item) {
    const TRegistro& r = *item.r;
    for (const TUnidadeDoItem& row : kUnidades) {
      if (row.reg != r.reg()) continue;
      const size_t k = Campo(r, row.unid);
      const auto [holder, ki] = Resolver(item, row.item);
      if (k == 0 || holder == nullptr || ki == 0) continue;
      const std::string& unid = r.at(k);
      const auto it = stock_.find(holder->at(ki));
      // An item without a stock unit, or not in 0200, is another rule's finding.
      if (unid.empty() || it == stock_.end() || it->second.unid_inv.empty() || unid == it->second.unid_inv ||
          it->second.tipo_item == "07" || it->second.conversions.count(unid) != 0) {
        continue;
      }
      sink_.Apontar(kRegraUnidadeConversao, r, std::string(row.unid), unid,
               "do item " + holder->at(ki) + " na unidade " + unid + ", diferente da unidade de estoque " +
                   it->second.unid_inv + " do 0200, sem o fator de conversão (0220) para " + unid);
    }
  }

  // ------------------------------------------------ records stated once
  // Every row in one walk, each with its keys seen and its scope; a record reaches the rows of its
  // code, or whose scope it opens, in the rows' order.
  void ChecarChaves() {
    struct TChaveVista {
      std::set<std::string> seen;
      long long scope = -1;
    };
    std::vector<TChaveVista> vistas(std::size(kChaves));
    std::unordered_map<std::string_view, std::vector<size_t>> rows_of;
    for (size_t j = 0; j < std::size(kChaves); ++j) {
      rows_of[kChaves[j].reg].push_back(j);
      if (!kChaves[j].escopo.empty() && kChaves[j].escopo != kChaves[j].reg) rows_of[kChaves[j].escopo].push_back(j);
    }
    for (auto& [reg, rows] : rows_of) std::sort(rows.begin(), rows.end());
    for (size_t i = 0; i < records_.size(); ++i) {
      if (!EhItem(i)) continue;
      const TRegistroSobOPai item = ItemEm(i);
      const TRegistro& r = *item.r;
      const auto found = rows_of.find(std::string_view(r.reg()));
      if (found == rows_of.end()) continue;
      for (size_t j : found->second) {
        const TChaveUnica& row = kChaves[j];
        TChaveVista& vista = vistas[j];
        if (!row.escopo.empty() && r.reg() == row.escopo) {
          vista.scope = item.index;
          vista.seen.clear();
        }
        if (r.reg() != row.reg || (!row.exceto.campo.empty() && Vale(item, row.exceto))) continue;
        if (!row.escopo.empty() && (vista.scope < 0 || !Abaixo(item, vista.scope))) {
          continue;  // a child without its parent is the hierarchy's rule
        }
        std::string key;
        bool complete = true;
        for (std::string_view campo : ValoresDaLista(row.campos)) {
          const size_t k = Campo(r, campo);
          complete = complete && k != 0;
          key += (k == 0 ? std::string() : r.at(k)) + "|";
        }
        if (!complete || vista.seen.insert(key).second) continue;
        sink_.Apontar(row.regra, r, std::string(ValoresDaLista(row.campos).front()), key.substr(0, key.size() - 1),
                 "repetido com " + Legivel(row.campos) + " " + key.substr(0, key.size() - 1) +
                     (row.escopo.empty() ? " no arquivo" : " sob o mesmo " + std::string(row.escopo)));
      }
    }
  }

  // What the units of the records need of an item of 0200.
  struct TItemDo0200 {
    std::string unid_inv, tipo_item;
    std::set<std::string> conversions;
    const TRegistro* r0200 = nullptr;
    bool rate_told = false;  // its missing rate reported once
  };

  const TCabecalho& header_;
  TColetor& sink_;
  TNomesDosCampos names_;
  const TLinhas& records_;
  std::unordered_map<std::string, TItemDo0200> stock_;
  TItemDo0200* last_item_ = nullptr;
  long long next_c370_ = 1;
};

}  // namespace

void ChecarEnunciados(const TLinhas& records, const TCabecalho& header, TColetor& sink) {
  TRegrasDeEnunciados(records, header, sink).Executar();
}

}  // namespace sped_check::detail

// The records of block C of the EFD ICMS/IPI file, fields in the layout's order (the order the
// writers emit them). Money is Currency (TDecimal6 for the unit values of six decimals), quantities
// double, Variant a number or Null when the value may be absent, enumerations their one-byte
// ordinal. A record owns its child lists and their items.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/currency.h"
#include "foundation/fixed_decimal.h"
#include "foundation/variant.h"
#include "sped/efd/bloco_base.h"

// ---- C100 tree: goods invoices with their items and totals.

class TRegistroC101 : public TRegistro {
 public:
  // No child lists. Each instance is held in a C100's RegC101, which is where the writers reach
  // it.
  Currency VL_FCP_UF_DEST, VL_ICMS_UF_DEST, VL_ICMS_UF_REM;
};

class TRegistroC105 : public TRegistro {
 public:
  uint8_t OPER = 0;  // 0 "0", 1 "1", 2 "2"
  std::string UF;
};

class TRegistroC111 : public TRegistro {
 public:
  std::string NUM_PROC;
  // Ordinals 3 and 4 are both written as code 9, so the file alone cannot tell them apart. Keep
  // the ordinal in memory if the distinction matters.
  uint8_t IND_PROC = 0;  // 0, 1, 2 their code; 3 and 4 code 9
};

class TRegistroC112 : public TRegistro {
 public:
  uint8_t COD_DA = 0;
  std::string UF, NUM_DA, COD_AUT;
  Currency VL_DA;
  // Both dates start at 0, like every TDateTime in this header, until a caller sets them.
  TDateTime DT_VCTO = 0, DT_PGTO = 0;
};

class TRegistroC113 : public TRegistro {
 public:
  uint8_t IND_OPER = 0, IND_EMIT = 0;
  std::string COD_PART, COD_MOD, SER, SUB, NUM_DOC;
  TDateTime DT_DOC = 0;
  // Whether this key goes into the file depends on the row kVigenciaC.C113_CHV_DOCe, which is tied
  // to layout kLeiaute011.
  std::string CHV_DOCe;
};

class TRegistroC114 : public TRegistro {
 public:
  std::string COD_MOD, ECF_FAB, ECF_CX, NUM_DOC;
  TDateTime DT_DOC = 0;
};

class TRegistroC115 : public TRegistro {
 public:
  uint8_t IND_CARGA = 0;  // 0 to 5 their code; 6 code 9
  std::string CNPJ_COL, IE_COL, CPF_COL, COD_MUN_COL, CNPJ_ENTG, IE_ENTG, CPF_ENTG, COD_MUN_ENTG;
};

class TRegistroC116 : public TRegistro {
 public:
  std::string COD_MOD, NR_SAT, CHV_CFE, NUM_CFE;
  TDateTime DT_DOC = 0;
};

using TRegistroC111List = TRegistroList<TRegistroC111>;
using TRegistroC112List = TRegistroList<TRegistroC112>;
using TRegistroC113List = TRegistroList<TRegistroC113>;
using TRegistroC114List = TRegistroList<TRegistroC114>;
using TRegistroC115List = TRegistroList<TRegistroC115>;
using TRegistroC116List = TRegistroList<TRegistroC116>;

// Holds text plus six child lists, one per record type C111 to C116. The list aliases are declared
// above because these members name them.
class TRegistroC110 : public TRegistro {
 public:
  std::string COD_INF, TXT_COMPL;
  TRegistroC111List RegC111;
  TRegistroC112List RegC112;
  TRegistroC113List RegC113;
  TRegistroC114List RegC114;
  TRegistroC115List RegC115;
  TRegistroC116List RegC116;
};

class TRegistroC120 : public TRegistro {
 public:
  uint8_t COD_DOC_IMP = 0;
  std::string NUM_DOC_IMP;
  Currency PIS_IMP, COFINS_IMP;
  std::string NUM_ACDRAW;
};

class TRegistroC130 : public TRegistro {
 public:
  // All seven values are Currency. The record has no child lists.
  Currency VL_SERV_NT, VL_BC_ISSQN, VL_ISSQN, VL_BC_IRRF, VL_IRRF, VL_BC_PREV, VL_PREV;
};

class TRegistroC141 : public TRegistro {
 public:
  std::string NUM_PARC;
  TDateTime DT_VCTO = 0;
  Currency VL_PARC;
};
using TRegistroC141List = TRegistroList<TRegistroC141>;

class TRegistroC140 : public TRegistro {
 public:
  // IND_EMIT is an ordinal, as in C100 and C113. Its written code depends on the writers, not on
  // this type.
  uint8_t IND_EMIT = 0;
  uint8_t IND_TIT = 0;  // 0 to 4: "00", "01", "02", "03", "99"
  std::string DESC_TIT, NUM_TIT;
  // QTD_PARC is a field of its own and is not derived from RegC141's size. Nothing in this type
  // keeps the two in step, so whoever fills the record must set both.
  int QTD_PARC = 0;
  Currency VL_TIT;
  TRegistroC141List RegC141;
};

class TRegistroC160 : public TRegistro {
 public:
  std::string COD_PART, VEIC_ID;
  // The volume count is an int, while the weights below are Currency.
  int QTD_VOL = 0;
  Currency PESO_BRT, PESO_LIQ;
  std::string UF_ID;
};

class TRegistroC165 : public TRegistro {
 public:
  std::string COD_PART, VEIC_ID, COD_AUT, NR_PASSE, HORA, TEMPER;
  int QTD_VOL = 0;
  Currency PESO_BRT, PESO_LIQ;
  std::string NOM_MOT, CPF, UF_ID;
};

class TRegistroC171 : public TRegistro {
 public:
  std::string NUM_TANQUE;
  // The quantity is a plain double, with no fixed number of decimals as the Currency fields have.
  double QTDE = 0;
};

class TRegistroC172 : public TRegistro {
 public:
  // The rate is held as Currency, like the amounts, rather than as a double.
  Currency VL_BC_ISSQN, ALIQ_ISSQN, VL_ISSQN;
};

class TRegistroC173 : public TRegistro {
 public:
  std::string LOTE_MED;
  double QTD_ITEM = 0;
  TDateTime DT_FAB = 0, DT_VAL = 0;
  // Both IND_MED and TP_PROD are one-byte ordinals that start at 0. The mapping from ordinal to
  // code lies in the writers.
  uint8_t IND_MED = 0, TP_PROD = 0;
  Currency VL_TAB_MAX;
};

class TRegistroC174 : public TRegistro {
 public:
  uint8_t IND_ARM = 0;
  std::string NUM_ARM, DESCR_COMPL;
};

class TRegistroC175 : public TRegistro {
 public:
  uint8_t IND_VEIC_OPER = 0;  // 0 to 3 their code; 4 code 9
  std::string CNPJ, UF, CHASSI_VEIC;
};

class TRegistroC176 : public TRegistro {
 public:
  std::string COD_MOD_ULT_E, NUM_DOC_ULT_E, SER_ULT_E;
  // The fields about the last entry depend on the row kVigenciaC.C176_ULTIMA_ENTRADA.
  TDateTime DT_ULT_E = 0;
  std::string COD_PART_ULT_E;
  double QUANT_ULT_E = 0;
  // Three decimals fit in a Currency, unlike the six-decimal unit values of C180, C186 and C330,
  // which use TDecimal6.
  Currency VL_UNIT_ULT_E, VL_UNIT_BC_ST;  // three decimals
  std::string CHAVE_NFE_ULT_E, NUM_ITEM_ULT_E;
  Currency VL_UNIT_BC_ICMS_ULT_E, ALIQ_ICMS_ULT_E, VL_UNIT_LIMITE_BC_ICMS_ULT_E, VL_UNIT_ICMS_ULT_E, ALIQ_ST_ULT_E,
      VL_UNIT_RES;
  std::string COD_RESP_RET;
  uint8_t COD_MOT_RES = 0;  // CodigoC176ToStr
  std::string CHAVE_NFE_RET, COD_PART_NFE_RET, SER_NFE_RET, NUM_NFE_RET, ITEM_NFE_RET, COD_DA, NUM_DA;
  // Whether this field is written depends on kVigenciaC.C176_VL_UNIT_RES_FCP_ST, tied to layout
  // kLeiaute013.
  Currency VL_UNIT_RES_FCP_ST;
};

class TRegistroC177 : public TRegistro {
 public:
  std::string COD_SELO;
  // QT_SELO is a Currency, not a double. The seal fields are the form the row
  // kVigenciaC.C177_COD_INF_ITEM says came before COD_INF_ITEM.
  Currency QT_SELO;
  // Whether this field is present depends on kVigenciaC.C177_COD_INF_ITEM, tied to layout
  // kLeiaute013.
  std::string COD_INF_ITEM;
};

class TRegistroC178 : public TRegistro {
 public:
  std::string CL_ENQ;
  Currency VL_UNID;
  double QUANT_PAD = 0;
};

class TRegistroC179 : public TRegistro {
 public:
  Currency BC_ST_ORIG_DEST, ICMS_ST_REP, ICMS_ST_COMPL, BC_RET, ICMS_RET;
};

class TRegistroC180 : public TRegistro {
 public:
  std::string COD_RESP_RET;
  double QUANT_CONV = 0;
  std::string UNID;
  // These five unit values are TDecimal6, so they are always present and keep six decimals. C181
  // uses Variant instead where a value may be left out.
  TDecimal6 VL_UNIT_CONV, VL_UNIT_ICMS_OP_CONV, VL_UNIT_BC_ICMS_ST_CONV, VL_UNIT_ICMS_ST_CONV, VL_UNIT_FCP_ST_CONV;
  std::string COD_DA, NUM_DA;
};

class TRegistroC181 : public TRegistro {
 public:
  std::string COD_MOT_REST_COMPL;
  double QUANT_CONV = 0;
  std::string UNID, COD_MOD_SAIDA, SERIE_SAIDA, ECF_FAB_SAIDA, NUM_DOC_SAIDA, CHV_DFE_SAIDA;
  TDateTime DT_DOC_SAIDA = 0;
  std::string NUM_ITEM_SAIDA;
  // The unit value of the exit is a TDecimal6 and cannot be absent. The nine values below are
  // Variant and can be Null.
  TDecimal6 VL_UNIT_CONV_SAIDA;
  // A Null Variant marks a value the record leaves empty. A zero means the number zero, so do not
  // write 0 in place of Null.
  Variant VL_UNIT_ICMS_OP_ESTOQUE_SAIDA, VL_UNIT_ICMS_ST_ESTOQUE_SAIDA, VL_UNIT_FCP_ICMS_ST_ESTOQUE_SAIDA,
      VL_UNIT_ICMS_NA_OPERACAO_CONV_SAIDA, VL_UNIT_ICMS_OP_CONV_SAIDA, VL_UNIT_ICMS_ST_CONV_REST,
      VL_UNIT_FCP_ST_CONV_REST, VL_UNIT_ICMS_ST_CONV_COMPL, VL_UNIT_FCP_ST_CONV_COMPL;
};

using TRegistroC171List = TRegistroList<TRegistroC171>;
using TRegistroC172List = TRegistroList<TRegistroC172>;
using TRegistroC173List = TRegistroList<TRegistroC173>;
using TRegistroC174List = TRegistroList<TRegistroC174>;
using TRegistroC175List = TRegistroList<TRegistroC175>;
using TRegistroC176List = TRegistroList<TRegistroC176>;
using TRegistroC177List = TRegistroList<TRegistroC177>;
using TRegistroC178List = TRegistroList<TRegistroC178>;
using TRegistroC179List = TRegistroList<TRegistroC179>;
using TRegistroC180List = TRegistroList<TRegistroC180>;
using TRegistroC181List = TRegistroList<TRegistroC181>;

// The item line of a C100. It owns eleven child lists, C171 to C181, one per child record type.
class TRegistroC170 : public TRegistro {
 public:
  std::string NUM_ITEM, COD_ITEM, DESCR_COMPL;
  // QTD is a double, while the money fields that follow are Currency.
  double QTD = 0;
  std::string UNID;
  Currency VL_ITEM, VL_DESC;
  uint8_t IND_MOV = 0;  // 0 goods moved, 1 not moved
  std::string CST_ICMS, CFOP, COD_NAT;
  Currency VL_BC_ICMS, ALIQ_ICMS, VL_ICMS, VL_BC_ICMS_ST, ALIQ_ST, VL_ICMS_ST;
  uint8_t IND_APUR = 0;  // 0 monthly, 1 ten-day, 2 none
  std::string CST_IPI, COD_ENQ;
  Currency VL_BC_IPI, ALIQ_IPI, VL_IPI;
  std::string CST_PIS;
  // How many decimals the percentage rates are written with depends on the row
  // kVigenciaC.C170_ALIQ_QUATRO_DECIMAIS. From that point they have four.
  Currency VL_BC_PIS, ALIQ_PIS;  // ALIQ_PIS a percentage
  // The quantity base is a double. It is paired with ALIQ_PIS_QUANT, the per-unit rate, in place
  // of the percentage pair above.
  double QUANT_BC_PIS = 0;
  Currency ALIQ_PIS_QUANT;  // reais per unit, four decimals
  Currency VL_PIS;
  std::string CST_COFINS;
  Currency VL_BC_COFINS, ALIQ_COFINS;
  // COFINS repeats the PIS pattern: a percentage pair, a quantity base and a per-unit rate.
  double QUANT_BC_COFINS = 0;
  Currency ALIQ_COFINS_QUANT;
  Currency VL_COFINS;
  std::string COD_CTA;
  // Whether VL_ABAT_NT is written depends on kVigenciaC.C170_VL_ABAT_NT, tied to layout
  // kLeiaute013.
  Currency VL_ABAT_NT;
  TRegistroC171List RegC171;
  TRegistroC172List RegC172;
  TRegistroC173List RegC173;
  TRegistroC174List RegC174;
  TRegistroC175List RegC175;
  TRegistroC176List RegC176;
  TRegistroC177List RegC177;
  TRegistroC178List RegC178;
  TRegistroC179List RegC179;
  TRegistroC180List RegC180;
  TRegistroC181List RegC181;
};

// Has no child lists. VL_UNIT_CONV is a TDecimal6 and always present, while the nine values after
// it are Variant and may be Null.
class TRegistroC185 : public TRegistro {
 public:
  std::string NUM_ITEM, COD_ITEM, CST_ICMS, CFOP, COD_MOT_REST_COMPL;
  double QUANT_CONV = 0;
  std::string UNID;
  TDecimal6 VL_UNIT_CONV;
  Variant VL_UNIT_ICMS_NA_OPERACAO_CONV, VL_UNIT_ICMS_OP_CONV, VL_UNIT_ICMS_OP_ESTOQUE_CONV,
      VL_UNIT_ICMS_ST_ESTOQUE_CONV, VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV, VL_UNIT_ICMS_ST_CONV_REST,
      VL_UNIT_FCP_ST_CONV_REST, VL_UNIT_ICMS_ST_CONV_COMPL, VL_UNIT_FCP_ST_CONV_COMPL;
};

// Unlike C185, all five unit values of the entry are TDecimal6, so none of them can be absent.
class TRegistroC186 : public TRegistro {
 public:
  std::string NUM_ITEM, COD_ITEM, CST_ICMS, CFOP, COD_MOT_REST_COMPL;
  double QUANT_CONV = 0;
  std::string UNID, COD_MOD_ENTRADA, SERIE_ENTRADA, NUM_DOC_ENTRADA, CHV_DFE_ENTRADA;
  TDateTime DT_DOC_ENTRADA = 0;
  std::string NUM_ITEM_ENTRADA;
  TDecimal6 VL_UNIT_CONV_ENTRADA, VL_UNIT_ICMS_OP_CONV_ENTRADA, VL_UNIT_BC_ICMS_ST_CONV_ENTRADA,
      VL_UNIT_ICMS_ST_CONV_ENTRADA, VL_UNIT_FCP_ST_CONV_ENTRADA;
};

// The whole record depends on the row kVigenciaC.C191, tied to layout kLeiaute013. Each instance
// lives in a C190's RegC191.
class TRegistroC191 : public TRegistro {
 public:
  Currency VL_FCP_OP, VL_FCP_ST, VL_FCP_RET;
};
using TRegistroC191List = TRegistroList<TRegistroC191>;

// The summary line of a C100 by CST_ICMS, CFOP and rate. Its only child list is RegC191.
class TRegistroC190 : public TRegistro {
 public:
  std::string CST_ICMS, CFOP;
  Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_RED_BC, VL_IPI;
  std::string COD_OBS;
  TRegistroC191List RegC191;
};

// C597, C857 and C897 are aliases of this type, so a field added or changed here changes all four
// records.
class TRegistroC197 : public TRegistro {
 public:
  std::string COD_AJ, DESCR_COMPL_AJ, COD_ITEM;
  Currency VL_BC_ICMS, ALIQ_ICMS, VL_ICMS, VL_OUTROS;
};
using TRegistroC197List = TRegistroList<TRegistroC197>;

// Holds an observation code and its text, and owns the C197 adjustments that hang from it.
class TRegistroC195 : public TRegistro {
 public:
  std::string COD_OBS, TXT_COMPL;
  TRegistroC197List RegC197;
};

using TRegistroC101List = TRegistroList<TRegistroC101>;
using TRegistroC105List = TRegistroList<TRegistroC105>;
using TRegistroC110List = TRegistroList<TRegistroC110>;
using TRegistroC120List = TRegistroList<TRegistroC120>;
using TRegistroC130List = TRegistroList<TRegistroC130>;
using TRegistroC140List = TRegistroList<TRegistroC140>;
using TRegistroC160List = TRegistroList<TRegistroC160>;
using TRegistroC165List = TRegistroList<TRegistroC165>;
using TRegistroC170List = TRegistroList<TRegistroC170>;
using TRegistroC185List = TRegistroList<TRegistroC185>;
using TRegistroC186List = TRegistroList<TRegistroC186>;
using TRegistroC190List = TRegistroList<TRegistroC190>;
using TRegistroC195List = TRegistroList<TRegistroC195>;

// The invoice record. It owns thirteen child lists, one for each child record type from C101 to
// C195.
class TRegistroC100 : public TRegistro {
 public:
  uint8_t IND_OPER = 0, IND_EMIT = 0;  // 0 entry / own issue, 1 exit / third party
  std::string COD_PART, COD_MOD;
  // C460 and C800 reuse this ordinal mapping.
  uint8_t COD_SIT = 0;  // 0 to 8: "00" to "08"
  std::string SER, NUM_DOC, CHV_NFE;
  TDateTime DT_DOC = 0, DT_E_S = 0;
  Currency VL_DOC;
  // The code each ordinal is written as depends on the row kVigenciaC.C100_IND_PGTO_2012, which
  // notes that code "2" was added and "9" dropped.
  uint8_t IND_PGTO = 0;  // 0 cash, 1 term, 2 other, 3 no payment, 4 none
  Currency VL_DESC, VL_ABAT_NT, VL_MERC;
  // The written code for each ordinal depends on two rows, kVigenciaC.C100_IND_FRT_2012 and
  // C100_IND_FRT_2018.
  uint8_t IND_FRT = 0;  // 0 issuer, 1 recipient, 2 third parties, 3 and 4 own transport, 5 no freight, 6 none
  // Twelve Currency totals for the document. Nothing here derives them from the C170 or C190
  // children.
  Currency VL_FRT, VL_SEG, VL_OUT_DA, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_IPI, VL_PIS, VL_COFINS,
      VL_PIS_ST, VL_COFINS_ST;
  TRegistroC101List RegC101;
  TRegistroC105List RegC105;
  TRegistroC110List RegC110;
  TRegistroC120List RegC120;
  TRegistroC130List RegC130;
  TRegistroC140List RegC140;
  TRegistroC160List RegC160;
  TRegistroC165List RegC165;
  TRegistroC170List RegC170;
  TRegistroC185List RegC185;
  TRegistroC186List RegC186;
  TRegistroC190List RegC190;
  TRegistroC195List RegC195;
};
using TRegistroC100List = TRegistroList<TRegistroC100>;

// ---- C300 to C495: summaries of consumer sales and fiscal-printer records.

class TRegistroC310 : public TRegistro {
 public:
  // A single text field, held in a C300's RegC310.
  std::string NUM_DOC_CANC;
};
using TRegistroC310List = TRegistroList<TRegistroC310>;

//! The unit values of a tax-substitution refund or complement (C330, and with CST and CFOP C380,
//! C430 and C480).
class TRegistroC330 : public TRegistro {
 public:
  // C380 inherits every field of this type and adds CST_ICMS and CFOP. C430 and C480 are aliases
  // of C380, so a change here reaches all four records.
  std::string COD_MOT_REST_COMPL;
  double QUANT_CONV = 0;
  std::string UNID;
  // Six decimals in the layout, more than a Currency holds.
  TDecimal6 VL_UNIT_CONV, VL_UNIT_ICMS_NA_OPERACAO_CONV, VL_UNIT_ICMS_OP_CONV, VL_UNIT_ICMS_OP_ESTOQUE_CONV,
      VL_UNIT_ICMS_ST_ESTOQUE_CONV, VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV;
  // These four values are Variant and become Null when the record leaves them empty. The six
  // TDecimal6 values above cannot be absent.
  Variant VL_UNIT_ICMS_ST_CONV_REST, VL_UNIT_FCP_ST_CONV_REST, VL_UNIT_ICMS_ST_CONV_COMPL,
      VL_UNIT_FCP_ST_CONV_COMPL;
};
using TRegistroC330List = TRegistroList<TRegistroC330>;

// Owns RegC330. The item's quantity is a double and its amounts are Currency.
class TRegistroC321 : public TRegistro {
 public:
  std::string COD_ITEM;
  double QTD = 0;
  std::string UNID;
  Currency VL_ITEM, VL_DESC, VL_BC_ICMS, VL_ICMS, VL_PIS, VL_COFINS;
  TRegistroC330List RegC330;
};
using TRegistroC321List = TRegistroList<TRegistroC321>;

// Owns the C321 items that sit under this summary line, which is why C390's comment sets C320
// apart.
class TRegistroC320 : public TRegistro {
 public:
  std::string CST_ICMS, CFOP;
  Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_RED_BC;
  std::string COD_OBS;
  TRegistroC321List RegC321;
};
using TRegistroC320List = TRegistroList<TRegistroC320>;

// Covers a range of document numbers given as text. Owns C310 and C320.
class TRegistroC300 : public TRegistro {
 public:
  std::string COD_MOD, SER, SUB, NUM_DOC_INI, NUM_DOC_FIN;
  TDateTime DT_DOC = 0;
  Currency VL_DOC, VL_PIS, VL_COFINS;
  std::string COD_CTA;
  TRegistroC310List RegC310;
  TRegistroC320List RegC320;
};
using TRegistroC300List = TRegistroList<TRegistroC300>;

// C430 and C480 are this same type under other names, so their lists hold TRegistroC380 objects.
class TRegistroC380 : public TRegistroC330 {
 public:
  std::string CST_ICMS, CFOP;
};
using TRegistroC380List = TRegistroList<TRegistroC380>;
using TRegistroC430 = TRegistroC380;
using TRegistroC430List = TRegistroList<TRegistroC430>;
using TRegistroC480 = TRegistroC380;
using TRegistroC480List = TRegistroList<TRegistroC480>;

// Owns RegC380, so the C380 records hang under the item they refine.
class TRegistroC370 : public TRegistro {
 public:
  std::string NUM_ITEM, COD_ITEM;
  double QTD = 0;
  std::string UNID;
  Currency VL_ITEM, VL_DESC;
  TRegistroC380List RegC380;
};
using TRegistroC370List = TRegistroList<TRegistroC370>;

//! A summary of ICMS by CST, CFOP and rate (C390; C320 with its items, C590, C690, C790 differ).
class TRegistroC390 : public TRegistro {
 public:
  std::string CST_ICMS, CFOP;
  Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_RED_BC;
  std::string COD_OBS;
};
using TRegistroC390List = TRegistroList<TRegistroC390>;

// Owns RegC370 items and RegC390 summaries.
class TRegistroC350 : public TRegistro {
 public:
  std::string SER, SUB_SER, NUM_DOC;
  TDateTime DT_DOC = 0;
  std::string CNPJ_CPF;
  Currency VL_MERC, VL_DOC, VL_DESC, VL_PIS, VL_COFINS;
  std::string COD_CTA;
  TRegistroC370List RegC370;
  TRegistroC390List RegC390;
};
using TRegistroC350List = TRegistroList<TRegistroC350>;

// The only fields are two Currency totals.
class TRegistroC410 : public TRegistro {
 public:
  Currency VL_PIS, VL_COFINS;
};
using TRegistroC410List = TRegistroList<TRegistroC410>;

// RegC430 holds TRegistroC380 objects through the alias.
class TRegistroC425 : public TRegistro {
 public:
  std::string COD_ITEM;
  double QTD = 0;
  std::string UNID;
  Currency VL_ITEM, VL_PIS, VL_COFINS;
  TRegistroC430List RegC430;
};
using TRegistroC425List = TRegistroList<TRegistroC425>;

// NR_TOT is an int, while the accumulated value is Currency. Owns RegC425.
class TRegistroC420 : public TRegistro {
 public:
  std::string COD_TOT_PAR;
  Currency VLR_ACUM_TOT;
  int NR_TOT = 0;
  std::string DESCR_NR_TOT;
  TRegistroC425List RegC425;
};
using TRegistroC420List = TRegistroList<TRegistroC420>;

class TRegistroC465 : public TRegistro {
 public:
  std::string CHV_CFE, NUM_CCF;
};
using TRegistroC465List = TRegistroList<TRegistroC465>;

// QTD_CANC is a double, like QTD. Owns RegC480, which holds TRegistroC380 objects.
class TRegistroC470 : public TRegistro {
 public:
  std::string COD_ITEM;
  double QTD = 0, QTD_CANC = 0;
  std::string UNID;
  Currency VL_ITEM;
  std::string CST_ICMS, CFOP;
  Currency ALIQ_ICMS, VL_PIS, VL_COFINS;
  TRegistroC480List RegC480;
};
using TRegistroC470List = TRegistroList<TRegistroC470>;

// Owns RegC465 and RegC470. How NUM_DOC is written depends on the row
// kVigenciaC.C460_NUM_DOC_NOVE_DIGITOS.
class TRegistroC460 : public TRegistro {
 public:
  std::string COD_MOD;
  uint8_t COD_SIT = 0;  // as C100's
  std::string NUM_DOC;
  TDateTime DT_DOC = 0;
  Currency VL_DOC, VL_PIS, VL_COFINS;
  std::string CPF_CNPJ, NOM_ADQ;
  TRegistroC465List RegC465;
  TRegistroC470List RegC470;
};
using TRegistroC460List = TRegistroList<TRegistroC460>;

//! A summary of ICMS by CST, CFOP and rate without reduction (C490, C850, C890).
class TRegistroC490 : public TRegistro {
 public:
  // C850 and C890 are aliases of this type, so a change here affects all three.
  std::string CST_ICMS, CFOP;
  Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS;
  std::string COD_OBS;
};
using TRegistroC490List = TRegistroList<TRegistroC490>;

// Owns four child lists. How NUM_COO_FIN is written depends on the row
// kVigenciaC.C405_NUM_COO_FIN_NOVE_DIGITOS.
class TRegistroC405 : public TRegistro {
 public:
  TDateTime DT_DOC = 0;
  // CRO, CRZ and NUM_COO_FIN are ints, not strings.
  int CRO = 0, CRZ = 0, NUM_COO_FIN = 0;
  Currency GT_FIN, VL_BRT;
  TRegistroC410List RegC410;
  TRegistroC420List RegC420;
  TRegistroC460List RegC460;
  TRegistroC490List RegC490;
};
using TRegistroC405List = TRegistroList<TRegistroC405>;

// Identifies one printer by its four text fields and owns that printer's C405 records.
class TRegistroC400 : public TRegistro {
 public:
  std::string COD_MOD, ECF_MOD, ECF_FAB, ECF_CX;
  TRegistroC405List RegC405;
};
using TRegistroC400List = TRegistroList<TRegistroC400>;

// Sits directly in C001 with no parent record and no child lists. The relation to C425 is decided
// by the row kVigenciaC.C495_BAHIA_EM_C425.
class TRegistroC495 : public TRegistro {
 public:
  Currency ALIQ_ICMS;
  std::string COD_ITEM;
  double QTD = 0, QTD_CANC = 0;
  std::string UNID;
  Currency VL_ITEM, VL_DESC, VL_CANC, VL_ACMO, VL_BC_ICMS, VL_ICMS, VL_ISEN, VL_NT, VL_ICMS_ST;
};
using TRegistroC495List = TRegistroList<TRegistroC495>;

// ---- C500 to C690: energy, water, gas and communication bills.

class TRegistroC510 : public TRegistro {
 public:
  std::string NUM_ITEM, COD_ITEM, COD_CLASS;
  double QTD = 0;
  std::string UNID;
  Currency VL_ITEM, VL_DESC;
  std::string CST_ICMS, CFOP;
  Currency VL_BC_ICMS, ALIQ_ICMS, VL_ICMS, VL_BC_ICMS_ST, ALIQ_ST, VL_ICMS_ST;
  // IND_REC is an ordinal, and its codes are set by the writers.
  uint8_t IND_REC = 0;
  std::string COD_PART;
  Currency VL_PIS, VL_COFINS;
  std::string COD_CTA;
};
using TRegistroC510List = TRegistroList<TRegistroC510>;

class TRegistroC591 : public TRegistro {
 public:
  Currency VL_FCP_OP, VL_FCP_ST;
};
using TRegistroC591List = TRegistroList<TRegistroC591>;

// Owns RegC591. The summary has the same fields as C790 but a different child.
class TRegistroC590 : public TRegistro {
 public:
  std::string CST_ICMS, CFOP;
  Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_RED_BC;
  std::string COD_OBS;
  TRegistroC591List RegC591;
};
using TRegistroC590List = TRegistroList<TRegistroC590>;

using TRegistroC597 = TRegistroC197;
using TRegistroC597List = TRegistroList<TRegistroC597>;

// Its list holds TRegistroC197 objects through the alias.
class TRegistroC595 : public TRegistro {
 public:
  std::string COD_OBS, TXT_COMPL;
  TRegistroC597List RegC597;
};
using TRegistroC595List = TRegistroList<TRegistroC595>;

// Owns RegC510, RegC590 and RegC595. Some of the later fields depend on the rows
// kVigenciaC.C500_NF3E and C500_DOC_REF.
class TRegistroC500 : public TRegistro {
 public:
  uint8_t IND_OPER = 0, IND_EMIT = 0;
  std::string COD_PART, COD_MOD;
  uint8_t COD_SIT = 0;  // written as two digits
  std::string SER, SUB, COD_CONS, NUM_DOC;
  TDateTime DT_DOC = 0, DT_E_S = 0;
  Currency VL_DOC, VL_DESC, VL_FORN, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST;
  std::string COD_INF;
  Currency VL_PIS, VL_COFINS;
  uint8_t TP_LIGACAO = 0;        // 0 none, 1 to 3 their code
  uint8_t COD_GRUPO_TENSAO = 0;  // 0 none, 1 to 14 "01" to "14"
  std::string CHV_DOCe;
  uint8_t FIN_DOCe = 0;  // 0 none, 1 to 3 their code
  std::string CHV_DOCe_REF;
  uint8_t IND_DEST = 0;  // 0, 1, 2: codes 1, 2, 9
  std::string COD_MUN_DEST, COD_CTA, COD_MOD_DOC_REF, HASH_DOC_REF, SER_DOC_REF, NUM_DOC_REF, MES_DOC_REF;
  // Variant, so Null leaves the value out of the record while 0 writes a zero.
  Variant ENER_INJET, OUTRAS_DED;
  TRegistroC510List RegC510;
  TRegistroC590List RegC590;
  TRegistroC595List RegC595;
};
using TRegistroC500List = TRegistroList<TRegistroC500>;

class TRegistroC601 : public TRegistro {
 public:
  std::string NUM_DOC_CANC;
};
using TRegistroC601List = TRegistroList<TRegistroC601>;

class TRegistroC610 : public TRegistro {
 public:
  std::string COD_CLASS, COD_ITEM;
  double QTD = 0;
  std::string UNID;
  Currency VL_ITEM, VL_DESC;
  std::string CST_ICMS, CFOP;
  Currency ALIQ_ICMS, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_PIS, VL_COFINS;
  std::string COD_CTA;
};
using TRegistroC610List = TRegistroList<TRegistroC610>;

class TRegistroC690 : public TRegistro {
 public:
  std::string CST_ICMS, CFOP;
  Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_RED_BC, VL_BC_ICMS_ST, VL_ICMS_ST;
  std::string COD_OBS;
};
using TRegistroC690List = TRegistroList<TRegistroC690>;

// Owns RegC601, RegC610 and RegC690.
class TRegistroC600 : public TRegistro {
 public:
  std::string COD_MOD, COD_MUN, SER, SUB, COD_CONS;
  // QTD_CANC, QTD_DOC and CONS are ints, while the amounts are Currency.
  int QTD_CANC = 0, QTD_DOC = 0;
  TDateTime DT_DOC = 0;
  Currency VL_DOC, VL_DESC;
  int CONS = 0;
  Currency VL_FORN, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_PIS, VL_COFINS;
  TRegistroC601List RegC601;
  TRegistroC610List RegC610;
  TRegistroC690List RegC690;
};
using TRegistroC600List = TRegistroList<TRegistroC600>;

// ---- C700 to C897: consolidated bills and electronic fiscal coupons.

class TRegistroC791 : public TRegistro {
 public:
  std::string UF;
  Currency VL_BC_ICMS_ST, VL_ICMS_ST;
};
using TRegistroC791List = TRegistroList<TRegistroC791>;

// Owns RegC791, one entry per UF with its own base and tax.
class TRegistroC790 : public TRegistro {
 public:
  std::string CST_ICMS, CFOP;
  Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_RED_BC;
  std::string COD_OBS;
  TRegistroC791List RegC791;
};
using TRegistroC790List = TRegistroList<TRegistroC790>;

class TRegistroC700 : public TRegistro {
 public:
  std::string COD_MOD, SER;
  // The order numbers of the range are ints, and the dates bound the same range.
  int NRO_ORD_INI = 0, NRO_ORD_FIN = 0;
  TDateTime DT_DOC_INI = 0, DT_DOC_FIN = 0;
  std::string NOM_MEST, CHV_COD_DIG;
  TRegistroC790List RegC790;
};
using TRegistroC700List = TRegistroList<TRegistroC700>;

//! The unit values of a tax-substitution refund or complement of a coupon item (C815, C880).
class TRegistroC815 : public TRegistro {
 public:
  std::string COD_MOT_REST_COMPL;
  // QUANT_CONV is a long double here and in C880, where other records use double.
  long double QUANT_CONV = 0;
  std::string UNID;
  TDecimal6 VL_UNIT_CONV;  // six decimals in C815, three in C880
  // Nine Variant values, each Null when it is left out.
  Variant VL_UNIT_ICMS_NA_OPERACAO_CONV, VL_UNIT_ICMS_OP_CONV, VL_UNIT_ICMS_OP_ESTOQUE_CONV,
      VL_UNIT_ICMS_ST_ESTOQUE_CONV, VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV, VL_UNIT_ICMS_ST_CONV_REST,
      VL_UNIT_FCP_ST_CONV_REST, VL_UNIT_ICMS_ST_CONV_COMPL, VL_UNIT_FCP_ST_CONV_COMPL;
};
using TRegistroC880 = TRegistroC815;

// Holding a unique_ptr deletes the implicit copy constructor, so a C810 can be moved but not
// copied. After a move, the source's RegC815 is null.
class TRegistroC810 : public TRegistro {
 public:
  std::string NUM_ITEM, COD_ITEM;
  // QTD is a long double, like QUANT_CONV in C815.
  long double QTD = 0;
  std::string UNID;
  Currency VL_ITEM;
  std::string CST_ICMS, CFOP;
  //! Created with the item: every C810 has exactly one.
  std::unique_ptr<TRegistroC815> RegC815 = std::make_unique<TRegistroC815>();
};
using TRegistroC810List = TRegistroList<TRegistroC810>;

using TRegistroC850 = TRegistroC490;
using TRegistroC850List = TRegistroList<TRegistroC850>;
using TRegistroC857 = TRegistroC197;
using TRegistroC857List = TRegistroList<TRegistroC857>;

// The record, with its C857 list, depends on the row kVigenciaC.C855, tied to layout kLeiaute017.
// The same row also covers C895 and C897.
class TRegistroC855 : public TRegistro {
 public:
  std::string COD_OBS, TXT_COMPL;
  TRegistroC857List RegC857;
};
using TRegistroC855List = TRegistroList<TRegistroC855>;

// Owns RegC810, RegC850 and RegC855. It reuses C100's COD_SIT mapping.
class TRegistroC800 : public TRegistro {
 public:
  std::string COD_MOD;
  uint8_t COD_SIT = 0;  // as C100's
  std::string NUM_CFE;
  TDateTime DT_DOC = 0;
  Currency VL_CFE;
  // VL_PIS, VL_COFINS and the ST pair below are Variant and can be Null, while the other amounts
  // are Currency and always hold a number.
  Variant VL_PIS, VL_COFINS;
  std::string CNPJ_CPF, NR_SAT, CHV_CFE;
  Currency VL_DESC, VL_MERC, VL_OUT_DA, VL_ICMS;
  Variant VL_PIS_ST, VL_COFINS_ST;
  TRegistroC810List RegC810;
  TRegistroC850List RegC850;
  TRegistroC855List RegC855;
};
using TRegistroC800List = TRegistroList<TRegistroC800>;

// Has the same single-child pattern as C810: a move leaves the source's RegC880 null, and copying
// is not allowed.
class TRegistroC870 : public TRegistro {
 public:
  std::string COD_ITEM;
  long double QTD = 0;
  std::string UNID, CST_ICMS, CFOP;
  //! Created with the item: every C870 has exactly one.
  std::unique_ptr<TRegistroC880> RegC880 = std::make_unique<TRegistroC880>();
};
using TRegistroC870List = TRegistroList<TRegistroC870>;

using TRegistroC890 = TRegistroC490;
using TRegistroC890List = TRegistroList<TRegistroC890>;
using TRegistroC897 = TRegistroC197;
using TRegistroC897List = TRegistroList<TRegistroC897>;

// Its list holds TRegistroC197 objects through the alias, and kVigenciaC.C855 decides whether it
// is present.
class TRegistroC895 : public TRegistro {
 public:
  std::string COD_OBS, TXT_COMPL;
  TRegistroC897List RegC897;
};
using TRegistroC895List = TRegistroList<TRegistroC895>;

// Owns RegC870, RegC890 and RegC895. DOC_INI and DOC_FIM are text, not numbers.
class TRegistroC860 : public TRegistro {
 public:
  std::string COD_MOD, NR_SAT;
  TDateTime DT_DOC = 0;
  std::string DOC_INI, DOC_FIM;
  TRegistroC870List RegC870;
  TRegistroC890List RegC890;
  TRegistroC895List RegC895;
};
using TRegistroC860List = TRegistroList<TRegistroC860>;

// ---- The block's opening and closing records.

class TRegistroC001 : public TOpenBlocos {
 public:
  // The block's root. It holds the ten top-level lists, and everything else in block C hangs below
  // one of them.
  TRegistroC100List RegC100;
  TRegistroC300List RegC300;
  TRegistroC350List RegC350;
  TRegistroC400List RegC400;
  TRegistroC495List RegC495;
  TRegistroC500List RegC500;
  TRegistroC600List RegC600;
  TRegistroC700List RegC700;
  TRegistroC800List RegC800;
  TRegistroC860List RegC860;
};

class TRegistroC990 : public TRegistro {
 public:
  // The line count is an int that starts at 0. It is a field to set, not a value computed here.
  int QTD_LIN_C = 0;
};

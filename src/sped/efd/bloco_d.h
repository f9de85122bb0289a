// TBloco_D: block D of the EFD ICMS/IPI file, the transport and communication documents (D100
// freight documents, D300 to D420 passenger tickets, D500 to D697 communication bills, D700 and
// D750 the electronic communication invoice of model 62). The generation fills D100/D190 and
// D500/D590 through the accessors; the other groups are appended to their parent's lists. The block
// owns every record; the pointers its accessors return live until ResetRecords.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/currency.h"
#include "sped/efd/bloco_base.h"

class TDfxSPEDFiscal;
class TEventsBloco_D;

class TBloco_0;

// Enumerations travel as one-byte ordinals. COD_SIT: ordinals 0..8 are the codes "00".."08";
// 2 to 5 (cancelled, complementary cancelled, denied, unused number) are void documents.

class TRegistroD101 : public TRegistro {
 public:
  // Written by WriteFilhosD100 in this order, one D101 line per entry, before any other D100
  // child.
  Currency VL_FCP_UF_DEST, VL_ICMS_UF_DEST, VL_ICMS_UF_REM;
};
using TRegistroD101List = TRegistroList<TRegistroD101>;

// Child of D110, written right after its parent D110 line.
class TRegistroD120 : public TRegistro {
 public:
  std::string COD_MUN_ORIG, COD_MUN_DEST, VEIC_ID, UF_ID;
};
using TRegistroD120List = TRegistroList<TRegistroD120>;

class TRegistroD110 : public TRegistro {
 public:
  std::string COD_ITEM;
  // An int here, while NUM_ITEM of D510 is text.
  int NUM_ITEM = 0;
  Currency VL_SERV, VL_OUT;
  TRegistroD120List RegD120;
};
using TRegistroD110List = TRegistroList<TRegistroD110>;

// Road complement of a D100, one D130 line per entry.
class TRegistroD130 : public TRegistro {
 public:
  std::string COD_PART_CONSG, COD_PART_RED;
  uint8_t IND_FRT_RED = 0;  // "0", "1", "2", "9", none
  std::string COD_MUN_ORIG, COD_MUN_DEST, VEIC_ID;
  Currency VL_LIQ_FRT, VL_SEC_CAT, VL_DESP, VL_PEDG, VL_OUT, VL_FRT;
  std::string UF_ID;
};
using TRegistroD130List = TRegistroList<TRegistroD130>;

class TRegistroD140 : public TRegistro {
 public:
  std::string COD_PART_CONSG, COD_MUN_ORIG, COD_MUN_DEST;
  // IND_VEIC and IND_NAV reach the file as plain ordinals, with no code table.
  uint8_t IND_VEIC = 0;
  std::string VEIC_ID;
  uint8_t IND_NAV = 0;
  std::string VIAGEM;
  Currency VL_FRT_LIQ, VL_DESP_PORT, VL_DESP_CAR_DESC, VL_OUT, VL_FRT_BRT, VL_FRT_MM;
};
using TRegistroD140List = TRegistroList<TRegistroD140>;

class TRegistroD150 : public TRegistro {
 public:
  std::string COD_MUN_ORIG, COD_MUN_DEST, VEIC_ID, VIAGEM;
  uint8_t IND_TFA = 0;  // 0, 1, 2; any other ordinal is 9
  Currency VL_PESO_TX, VL_TX_TERR, VL_TX_RED, VL_OUT, VL_TX_ADV;
};
using TRegistroD150List = TRegistroList<TRegistroD150>;

class TRegistroD161 : public TRegistro {
 public:
  uint8_t IND_CARGA = 0;  // 0..5; 6 is 9
  std::string CNPJ_CPF_COL, IE_COL, COD_MUN_COL, CNPJ_CPF_ENTG, IE_ENTG, COD_MUN_ENTG;
};
using TRegistroD161List = TRegistroList<TRegistroD161>;

// Documents of the cargo of one D160, written after all of its D161 lines.
class TRegistroD162 : public TRegistro {
 public:
  std::string COD_MOD, SER, NUM_DOC;
  TDateTime DT_DOC = 0;
  Currency VL_DOC, VL_MERC;
  // QTD_VOL is written as an integer, while the weights are Currency values written by Moeda.
  int QTD_VOL = 0;
  Currency PESO_BRT, PESO_LIQ;
};
using TRegistroD162List = TRegistroList<TRegistroD162>;

// Cargo of a D100; WriteRegistroD160 writes its D161 and D162 lists under each D160.
class TRegistroD160 : public TRegistro {
 public:
  std::string DESPACHO, CNPJ_CPF_REM, IE_REM, COD_MUN_ORI, CNPJ_CPF_DEST, IE_DEST, COD_MUN_DEST;
  TRegistroD161List RegD161;
  TRegistroD162List RegD162;
};
using TRegistroD160List = TRegistroList<TRegistroD160>;

class TRegistroD170 : public TRegistro {
 public:
  std::string COD_PART_CONSG, COD_PART_RED, COD_MUN_ORIG, COD_MUN_DEST, OTM;
  uint8_t IND_NAT_FRT = 0;
  Currency VL_LIQ_FRT, VL_GRIS, VL_PDG, VL_OUT, VL_FRT;
  std::string VEIC_ID, UF_ID;
};
using TRegistroD170List = TRegistroList<TRegistroD170>;

class TRegistroD180 : public TRegistro {
 public:
  std::string NUM_SEQ;
  uint8_t IND_EMIT = 0;
  // The CNPJ_CPF and IE fields go through Documento; the UF, municipality and document fields go
  // through Texto.
  std::string CNPJ_CPF_EMIT, UF_EMIT, IE_EMIT, COD_MUN_ORIG, CNPJ_CPF_TOM, UF_TOM, IE_TOM, COD_MUN_DEST,
      COD_MOD, SER, SUB, NUM_DOC;
  TDateTime DT_DOC = 0;
  Currency VL_DOC;
};
using TRegistroD180List = TRegistroList<TRegistroD180>;

// The CFOP is private so that every value passes through SetCFOP and is stored stripped.
class TRegistroD190 : public TRegistro {
 public:
  std::string CST_ICMS;
  // Empty until SetCFOP is first called.
  const std::string& CFOP() const { return cfop_; }
  //! Stores the code without blanks and the punctuation of a typed CFOP ("5.102" is "5102").
  void SetCFOP(const std::string& value);
  Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_RED_BC;
  std::string COD_OBS;

 private:
  std::string cfop_;
};
using TRegistroD190List = TRegistroList<TRegistroD190>;

// Also serves as D737 through the alias below, and both are written by WriteAjusteD197.
class TRegistroD197 : public TRegistro {
 public:
  std::string COD_AJ, DESCR_COMPL_AJ, COD_ITEM;
  Currency VL_BC_ICMS, ALIQ_ICMS, VL_ICMS, VL_OUTROS;
};
using TRegistroD197List = TRegistroList<TRegistroD197>;

// Observation of a D100; its D197 adjustments follow it in the file.
class TRegistroD195 : public TRegistro {
 public:
  std::string COD_OBS, TXT_COMPL;
  TRegistroD197List RegD197;
};
using TRegistroD195List = TRegistroList<TRegistroD195>;

// Freight document; its child lists are written after its line, in the order they are declared
// here.
class TRegistroD100 : public TRegistro {
 public:
  uint8_t IND_OPER = 0, IND_EMIT = 0;
  std::string COD_PART, COD_MOD;
  // Ordinal turned into text by CodSitToStr; 5 also drops CHV_CTE, and CodSitCancelado reads it
  // for the void rule of the value fields.
  uint8_t COD_SIT = 0;
  std::string SER, SUB, NUM_DOC, CHV_CTE;
  TDateTime DT_DOC = 0, DT_A_P = 0;
  std::string TP_CTe, CHV_CTE_REF;
  Currency VL_DOC, VL_DESC;
  uint8_t IND_FRT = 0;  // the freight enumeration: 5 no freight, 6 none; coded by the period
  Currency VL_SERV, VL_BC_ICMS, VL_ICMS, VL_NT;
  // COD_MUN_ORIG and COD_MUN_DEST reach the file only once kVigencia.D100_COD_MUN is in force.
  std::string COD_INF, COD_CTA, COD_MUN_ORIG, COD_MUN_DEST;
  TRegistroD101List RegD101;
  TRegistroD110List RegD110;
  TRegistroD130List RegD130;
  TRegistroD140List RegD140;
  TRegistroD150List RegD150;
  TRegistroD160List RegD160;
  TRegistroD170List RegD170;
  TRegistroD180List RegD180;
  TRegistroD190List RegD190;
  TRegistroD195List RegD195;
};
using TRegistroD100List = TRegistroList<TRegistroD100>;

// Cancelled numbers of a D300, one line each.
class TRegistroD301 : public TRegistro {
 public:
  std::string NUM_DOC_CANC;
};
using TRegistroD301List = TRegistroList<TRegistroD301>;

// Also used as D420 through the alias below.
class TRegistroD310 : public TRegistro {
 public:
  std::string COD_MUN_ORIG;
  Currency VL_SERV, VL_BC_ICMS, VL_ICMS;
};
using TRegistroD310List = TRegistroList<TRegistroD310>;

class TRegistroD300 : public TRegistro {
 public:
  // CFOP is a plain field here, not stripped as in D190.
  std::string COD_MOD, SER, SUB, NUM_DOC_INI, NUM_DOC_FIN, CST_ICMS, CFOP;
  Currency ALIQ_ICMS;
  TDateTime DT_DOC = 0;
  Currency VL_OPR, VL_DESC, VL_SERV, VL_SEG, VL_OUT_DESP, VL_BC_ICMS, VL_ICMS, VL_RED_BC;
  std::string COD_OBS, COD_CTA;
  TRegistroD301List RegD301;
  TRegistroD310List RegD310;
};
using TRegistroD300List = TRegistroList<TRegistroD300>;

class TRegistroD360 : public TRegistro {
 public:
  Currency VL_PIS, VL_COFINS;
};
using TRegistroD360List = TRegistroList<TRegistroD360>;

class TRegistroD370 : public TRegistro {
 public:
  std::string COD_MUN_ORIG;
  Currency VL_SERV;
  // A whole count, written as an integer between two Currency values.
  int QTD_BILH = 0;
  Currency VL_BC_ICMS, VL_ICMS;
};
using TRegistroD370List = TRegistroList<TRegistroD370>;

// Child of D355; its D370 lines follow it.
class TRegistroD365 : public TRegistro {
 public:
  std::string COD_TOT_PAR;
  Currency VLR_ACUM_TOT;
  std::string NR_TOT, DESCR_NR_TOT;
  TRegistroD370List RegD370;
};
using TRegistroD365List = TRegistroList<TRegistroD365>;

class TRegistroD390 : public TRegistro {
 public:
  std::string CST_ICMS, CFOP;
  Currency ALIQ_ICMS, VL_OPR, VL_BC_ISSQN, ALIQ_ISSQN, VL_ISSQN, VL_BC_ICMS, VL_ICMS;
  std::string COD_OBS;
};
using TRegistroD390List = TRegistroList<TRegistroD390>;

// Child of D350; its D360, D365 and D390 lists are written in that order.
class TRegistroD355 : public TRegistro {
 public:
  TDateTime DT_DOC = 0;
  // Passed with 3, 6 and 6 to Inteiro by WriteRegistroD355.
  int CRO = 0, CRZ = 0, NUM_COO_FIN = 0;
  Currency GT_FIN, VL_BRT;
  TRegistroD360List RegD360;
  TRegistroD365List RegD365;
  TRegistroD390List RegD390;
};
using TRegistroD355List = TRegistroList<TRegistroD355>;

class TRegistroD350 : public TRegistro {
 public:
  std::string COD_MOD, ECF_MOD, ECF_FAB, ECF_CX;
  TRegistroD355List RegD355;
};
using TRegistroD350List = TRegistroList<TRegistroD350>;

class TRegistroD411 : public TRegistro {
 public:
  std::string NUM_DOC_CANC;
};
using TRegistroD411List = TRegistroList<TRegistroD411>;

// Child of D400; its D411 cancelled numbers follow it.
class TRegistroD410 : public TRegistro {
 public:
  std::string COD_MOD, SER, SUB, NUM_DOC_INI, NUM_DOC_FIN;
  TDateTime DT_DOC = 0;
  std::string CST_ICMS, CFOP;
  Currency ALIQ_ICMS, VL_OPR, VL_DESC, VL_SERV, VL_BC_ICMS, VL_ICMS;
  TRegistroD411List RegD411;
};
using TRegistroD410List = TRegistroList<TRegistroD410>;

using TRegistroD420 = TRegistroD310;
using TRegistroD420List = TRegistroList<TRegistroD420>;

// Written with its D410 list first, then its D420 list.
class TRegistroD400 : public TRegistro {
 public:
  std::string COD_PART, COD_MOD;
  uint8_t COD_SIT = 0;
  std::string SER, SUB, NUM_DOC;
  TDateTime DT_DOC = 0;
  Currency VL_DOC, VL_DESC, VL_SERV, VL_BC_ICMS, VL_ICMS, VL_PIS, VL_COFINS;
  std::string COD_CTA;
  TRegistroD410List RegD410;
  TRegistroD420List RegD420;
};
using TRegistroD400List = TRegistroList<TRegistroD400>;

class TRegistroD510 : public TRegistro {
 public:
  // NUM_ITEM and COD_CLASS are text here; D610 keeps COD_CLASS as an int.
  std::string NUM_ITEM, COD_ITEM, COD_CLASS;
  Currency QTD;  // three decimals in the file
  std::string UNID;
  Currency VL_ITEM, VL_DESC;
  // Texto gets 3 with CST_ICMS and 4 with CFOP; this CFOP is not stripped.
  std::string CST_ICMS, CFOP;
  Currency VL_BC_ICMS, ALIQ_ICMS, VL_ICMS, VL_BC_ICMS_UF, VL_ICMS_UF;
  uint8_t IND_REC = 0;  // 0..5; 6 is 9
  std::string COD_PART;
  Currency VL_PIS, VL_COFINS;
  std::string COD_CTA;
};
using TRegistroD510List = TRegistroList<TRegistroD510>;

class TRegistroD530 : public TRegistro {
 public:
  uint8_t IND_SERV = 0;  // 0..4; 5 is 9
  TDateTime DT_INI_SERV = 0, DT_FIN_SERV = 0;
  std::string PER_FISCAL, COD_AREA, TERMINAL;
};
using TRegistroD530List = TRegistroList<TRegistroD530>;

//! The analytic total of a communication bill; D690 and D696 share its fields.
class TRegistroD590 : public TRegistro {
 public:
  std::string CST_ICMS, CFOP;
  Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_UF, VL_ICMS_UF, VL_RED_BC;
  std::string COD_OBS;
};
using TRegistroD590List = TRegistroList<TRegistroD590>;

// Communication bill; its D510, D530 and D590 lists are written in that order.
class TRegistroD500 : public TRegistro {
 public:
  uint8_t IND_OPER = 0, IND_EMIT = 0;
  std::string COD_PART, COD_MOD;
  // Decides the void rule for the eight values from VL_DOC to VL_ICMS only.
  uint8_t COD_SIT = 0;
  std::string SER, SUB, NUM_DOC;
  TDateTime DT_DOC = 0, DT_A_P = 0;
  Currency VL_DOC, VL_DESC, VL_SERV, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS;
  std::string COD_INF;
  // Always written with the flag true, whatever COD_SIT is.
  Currency VL_PIS, VL_COFINS;
  std::string COD_CTA;
  uint8_t TP_ASSINANTE = 0;  // 1..6; 0 none
  TRegistroD510List RegD510;
  TRegistroD530List RegD530;
  TRegistroD590List RegD590;
};
using TRegistroD500List = TRegistroList<TRegistroD500>;

//! An item of a consolidated communication bill, with every field of the official layout.
class TRegistroD610 : public TRegistro {
 public:
  // An int here, while COD_CLASS of D510 is text.
  int COD_CLASS = 0;
  std::string COD_ITEM;
  Currency QTD;  // three decimals in the file
  std::string UNID;
  Currency VL_ITEM, VL_DESC;
  std::string CST_ICMS, CFOP;
  Currency ALIQ_ICMS, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_UF, VL_ICMS_UF, VL_RED_BC, VL_PIS, VL_COFINS;
  std::string COD_CTA;
};
using TRegistroD610List = TRegistroList<TRegistroD610>;

using TRegistroD690 = TRegistroD590;
using TRegistroD690List = TRegistroList<TRegistroD690>;

// Consolidation that a PerfilA file must not contain; WriteRegistroD600 checks this whenever the
// list is not empty.
class TRegistroD600 : public TRegistro {
 public:
  std::string COD_MOD, COD_MUN, SER;
  // SUB is written with the same arguments as TP_ASSINANTE of D500; COD_CONS is passed with 2.
  int SUB = 0, COD_CONS = 0, QTD_CONS = 0;
  TDateTime DT_DOC = 0;
  Currency VL_DOC, VL_DESC, VL_SERV, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS, VL_PIS, VL_COFINS;
  TRegistroD610List RegD610;
  TRegistroD690List RegD690;
};
using TRegistroD600List = TRegistroList<TRegistroD600>;

// Per-state lines of one D696; UF is passed with 2.
class TRegistroD697 : public TRegistro {
 public:
  std::string UF;
  Currency VL_BC_ICMS, VL_ICMS;
};
using TRegistroD697List = TRegistroList<TRegistroD697>;

// Derives from D590, so WriteAnaliticoD590 writes its fields; only the D697 list is added.
class TRegistroD696 : public TRegistroD590 {
 public:
  TRegistroD697List RegD697;
};
using TRegistroD696List = TRegistroList<TRegistroD696>;

class TRegistroD695 : public TRegistro {
 public:
  std::string COD_MOD, SER;
  // Both are passed with 9 to Inteiro.
  int NRO_ORD_INI = 0, NRO_ORD_FIN = 0;
  TDateTime DT_DOC_INI = 0, DT_DOC_FIN = 0;
  std::string NOM_MEST, CHV_COD_DIG;
  TRegistroD696List RegD696;
};
using TRegistroD695List = TRegistroList<TRegistroD695>;

// One line per entry after its parent total; D761 is the same type.
class TRegistroD731 : public TRegistro {
 public:
  Currency VL_FCP_OP;
};
using TRegistroD731List = TRegistroList<TRegistroD731>;
using TRegistroD761 = TRegistroD731;
using TRegistroD761List = TRegistroList<TRegistroD761>;

//! The fields of an analytic total of the electronic communication invoice (D730, D760).
class TRegistroAnaliticoD730 : public TRegistro {
 public:
  std::string CST_ICMS, CFOP;
  Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_RED_BC;
  std::string COD_OBS;
};

// Adds the D731 list to the shared shape; written as "D730" by WriteAnaliticoD730.
class TRegistroD730 : public TRegistroAnaliticoD730 {
 public:
  TRegistroD731List RegD731;
};
using TRegistroD730List = TRegistroList<TRegistroD730>;

// Adds the D761 list; written as "D760" by the same writer as D730.
class TRegistroD760 : public TRegistroAnaliticoD730 {
 public:
  TRegistroD761List RegD761;
};
using TRegistroD760List = TRegistroList<TRegistroD760>;

using TRegistroD737 = TRegistroD197;
using TRegistroD737List = TRegistroList<TRegistroD737>;

// Observation of a D700, followed by its D737 adjustments.
class TRegistroD735 : public TRegistro {
 public:
  std::string COD_OBS, TXT_COMPL;
  TRegistroD737List RegD737;
};
using TRegistroD735List = TRegistroList<TRegistroD735>;

// Written only from the layout of kVigencia.D700, and each record is checked for COD_MOD "62" and
// a situation "00" or "08".
class TRegistroD700 : public TRegistro {
 public:
  uint8_t IND_OPER = 0, IND_EMIT = 0;
  std::string COD_PART, COD_MOD;
  uint8_t COD_SIT = 0;
  // No SUB field, unlike D100 and D500.
  std::string SER, NUM_DOC;
  TDateTime DT_DOC = 0, DT_E_S = 0;
  Currency VL_DOC, VL_DESC, VL_SERV, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS;
  std::string COD_INF;
  Currency VL_PIS, VL_COFINS;
  std::string CHV_DOCe;
  uint8_t FIN_DOCe = 0;  // 0 none, 1 "0" regular, 2 "3" replacement, 3 "4" adjustment
  // Written as the text CodigoD700ToStr gives it.
  uint8_t TIP_FAT = 0;
  std::string COD_MOD_DOC_REF, CHV_DOCe_REF, HASH_DOC_REF, SER_DOC_REF, NUM_DOC_REF, MES_DOC_REF, COD_MUN_DEST;
  // Written, with the flag true, only once the D700_DED layout is in force.
  Currency DED;
  TRegistroD730List RegD730;
  TRegistroD735List RegD735;
};
using TRegistroD700List = TRegistroList<TRegistroD700>;

// Consolidation of model 62 invoices, written only from kVigencia.D750, with its D760 totals after
// it.
class TRegistroD750 : public TRegistro {
 public:
  std::string COD_MOD, SER;
  TDateTime DT_DOC = 0;
  Currency QTD_CONS;  // a count of documents: written without decimals
  uint8_t IND_PREPAGO = 0;
  // DED is written only with the D750_DED layout, and the same layout test is the flag passed with
  // VL_PIS and VL_COFINS.
  Currency VL_DOC, VL_SERV, VL_SERV_NT, VL_TERC, VL_DESC, VL_DA, VL_BC_ICMS, VL_ICMS, VL_PIS, VL_COFINS, DED;
  TRegistroD760List RegD760;
};
using TRegistroD750List = TRegistroList<TRegistroD750>;

// Root of block D; WriteRegistroD001 walks these lists in declaration order. IND_MOV and ComDados,
// which decide whether any list is written, come from the base.
class TRegistroD001 : public TOpenBlocos {
 public:
  TRegistroD100List RegD100;
  TRegistroD300List RegD300;
  TRegistroD350List RegD350;
  TRegistroD400List RegD400;
  TRegistroD500List RegD500;
  TRegistroD600List RegD600;
  TRegistroD695List RegD695;
  TRegistroD700List RegD700;
  TRegistroD750List RegD750;
};

class TRegistroD990 : public TRegistro {
 public:
  // Handed to ContaLinhasEm by CriaRegistros each time the record is replaced.
  int QTD_LIN_D = 0;
};

//! The per-record counters of block D, each the number of lines of its record written.
struct TContadoresBloco_D {
  // Zeroed together by CriaRegistros; a field is reported in 9900 only through its row in
  // kLinhas9900.
  int CountD100 = 0, CountD101 = 0, CountD110 = 0, CountD120 = 0, CountD130 = 0, CountD140 = 0,
      CountD150 = 0, CountD160 = 0, CountD161 = 0, CountD162 = 0, CountD170 = 0, CountD180 = 0,
      CountD190 = 0, CountD195 = 0, CountD197 = 0, CountD300 = 0, CountD301 = 0, CountD310 = 0,
      CountD350 = 0, CountD355 = 0, CountD360 = 0, CountD365 = 0, CountD370 = 0, CountD390 = 0,
      CountD400 = 0, CountD410 = 0, CountD411 = 0, CountD420 = 0, CountD500 = 0, CountD510 = 0,
      CountD530 = 0, CountD590 = 0, CountD600 = 0, CountD610 = 0, CountD690 = 0, CountD695 = 0,
      CountD696 = 0, CountD697 = 0, CountD700 = 0, CountD730 = 0, CountD731 = 0, CountD735 = 0,
      CountD737 = 0, CountD750 = 0, CountD760 = 0, CountD761 = 0;
};

// Inherits the counters so that the pointers to members in kLinhas9900 apply to the block itself,
// and CriaRegistros can reset them as one base object.
class TBloco_D : public TDfxSPED, public TContadoresBloco_D {
 public:
  //! bloco_0 must outlive this block; it gives the layout index and IND_PERFIL.
  //! The owner, whose block D events the writers read each time they fire them, must outlive the block.
  TBloco_D(TDfxSPEDFiscal& owner, TBloco_0& bloco_0) : owner_(&owner), bloco_0_(bloco_0) { CriaRegistros(); }
  // The records go with the unique_ptr members; the owner is never deleted here.
  ~TBloco_D() override { owner_ = nullptr; }

  // The block keeps ownership; the pointer stays valid until CriaRegistros replaces the record.
  TRegistroD001* RegD001() const { return regD001_.get(); }
  TRegistroD990* RegD990() const { return regD990_.get(); }
  // Appends to the D100 list of D001 and returns the new record for filling.
  TRegistroD100* AddRecordD100();
  //! Under the last D100; EListError when there is none.
  TRegistroD190* AddRecordD190();
  TRegistroD500* AddRecordD500();
  //! Under the last D500; EListError when there is none.
  TRegistroD590* AddRecordD590();

  //! D001 and, with IND_MOV 0, every record group.
  void WriteRegistroD001();
  void WriteRegistroD990();

  // What the writer component asks of every block.
  void WriteAbertura() override { WriteRegistroD001(); }
  void WriteEncerramento() override { WriteRegistroD990(); }
  void Registros9900(const TAdd9900& add) const override;
  // The same test that WriteRegistroD001 and Registros9900 apply.
  bool ComDados() const override { return regD001_->ComDados(); }
  uint8_t Leiaute() const override;

  //! The D100 list of a D001 with every child.
  virtual void WriteRegistroD100(TRegistroD001& d001);
  //! The D190 list of one D100.
  virtual void WriteRegistroD190(TRegistroD100& d100);

 private:
  // Also run by the constructor; replaces both records and zeroes the counters.
  void CriaRegistros() override;
  const TEventsBloco_D& Events() const;
  void WriteUmD100(const TRegistroD100& r);
  void WriteFilhosD100(TRegistroD100& r);
  void WriteComplementosD100(TRegistroD100& d100);
  void WriteRegistroD110(TRegistroD100& d100);
  void WriteRegistroD160(TRegistroD100& d100);
  void WriteRegistroD195(TRegistroD100& d100);
  void WriteRegistroD300(TRegistroD001& d001);
  void WriteRegistroD350(TRegistroD001& d001);
  void WriteRegistroD355(TRegistroD350& d350);
  void WriteRegistroD400(TRegistroD001& d001);
  void WriteRegistroD500(TRegistroD001& d001);
  void WriteUmD500(const TRegistroD500& r);
  void WriteRegistroD510(TRegistroD500& d500);
  void WriteRegistroD600(TRegistroD001& d001);
  void WriteRegistroD695(TRegistroD001& d001);
  void WriteRegistroD700(TRegistroD001& d001);
  void WriteUmD700(const TRegistroD700& r);
  void WriteRegistroD750(TRegistroD001& d001);
  // The shapes several records share, each written as a line of `reg` counted in `count`.
  void WriteAnaliticoD590(const char* reg, const TRegistroD590& r, int& count);
  void WriteAnaliticoD730(const char* reg, const TRegistroAnaliticoD730& r, int& count);
  void WriteAjusteD197(const char* reg, const TRegistroD197& r, int& count);

  // Not owned; used only to reach the block D events.
  TDfxSPEDFiscal* owner_;
  // Read for COD_VER and IND_PERFIL of its 0000 record.
  TBloco_0& bloco_0_;
  // Owns the whole record tree below D001.
  std::unique_ptr<TRegistroD001> regD001_;
  std::unique_ptr<TRegistroD990> regD990_;
};

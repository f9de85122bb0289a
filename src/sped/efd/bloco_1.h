// TBloco_1: block 1 of the EFD ICMS/IPI file, the other information of the period (which optional
// information the file has, exports, credit and fuel control, sugar-cane mills, card and electronic
// payments, fiscal-device numbering, sub-assessments, Pernambuco's incentive statements). The
// generation sets 1001's IND_MOV and adds 1010 and 1601 through the accessors; other records are
// appended to the lists of Reg1001. The block owns every record until ResetRecords.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/currency.h"
#include "foundation/date_time.h"
#include "sped/efd/bloco_base.h"

// Only named here; a forward declaration is enough because the block holds block 0 by reference.
class TBloco_0;

// Filled field by field after AddRecord1010; a default-built record has every flag empty.
class TRegistro1010 : public TRegistro {
 public:
  // Each "S" or "N": whether the file holds that kind of other information.
  std::string IND_EXP, IND_CCRF, IND_COMB, IND_USINA, IND_VA, IND_EE, IND_CART, IND_FORM, IND_AER, IND_GIAF1,
      IND_GIAF3, IND_GIAF4, IND_REST_RESSARC_COMPL_ICMS;
};
using TRegistro1010List = TRegistroList<TRegistro1010>;

// Third level of the export tree: each 1110 hangs from a 1105, which hangs from a 1100.
class TRegistro1110 : public TRegistro {
 public:
  std::string COD_PART, COD_MOD, SER, NUM_DOC;
  TDateTime DT_DOC = 0;
  std::string CHV_NFE, NR_MEMO;
  // Quantities here are plain double, unlike the Currency amounts of the money records.
  double QTD = 0;
  std::string UNID;
};
using TRegistro1110List = TRegistroList<TRegistro1110>;

// Middle level of the export tree; its Reg1110 list owns the 1110 records under it.
class TRegistro1105 : public TRegistro {
 public:
  std::string COD_MOD, SERIE, NUM_DOC, CHV_NFE;
  TDateTime DT_DOC = 0;
  std::string COD_ITEM;
  TRegistro1110List Reg1110;
};
using TRegistro1105List = TRegistroList<TRegistro1105>;

// Top of the export tree, kept in 1001's Reg1100; IND_DOC, NAT_EXP and TP_CHC are held as small
// ordinals rather than as the layout's text.
class TRegistro1100 : public TRegistro {
 public:
  uint8_t IND_DOC = 0;
  std::string NRO_DE;
  TDateTime DT_DE = 0;
  uint8_t NAT_EXP = 0;
  std::string NRO_RE;
  TDateTime DT_RE = 0;
  std::string CHC_EMB;
  TDateTime DT_CHC = 0, DT_AVB = 0;
  uint8_t TP_CHC = 0;  // ordinal of the bill-of-lading type: 0 "01" .. 21 "99"
  std::string PAIS;
  TRegistro1105List Reg1105;
};
using TRegistro1100List = TRegistroList<TRegistro1100>;

class TRegistro1210 : public TRegistro {
 public:
  std::string TIPO_UTIL, NR_DOC;
  Currency VL_CRED_UTIL;
  std::string CHV_DOCe;
};
using TRegistro1210List = TRegistroList<TRegistro1210>;

// Its Reg1210 list owns the 1210 records under it; the five Currency fields go with the one
// COD_AJ_APUR.
class TRegistro1200 : public TRegistro {
 public:
  std::string COD_AJ_APUR;
  Currency SLD_CRED, CRED_APR, CRED_RECEB, CRED_UTIL, SLD_CRED_FIM;
  TRegistro1210List Reg1210;
};
using TRegistro1200List = TRegistroList<TRegistro1200>;

class TRegistro1255 : public TRegistro {
 public:
  std::string COD_MOT_REST_COMPL;
  Currency VL_CREDITO_ICMS_OP_MOT, VL_ICMS_ST_REST_MOT, VL_FCP_ST_REST_MOT, VL_ICMS_ST_COMPL_MOT,
      VL_FCP_ST_COMPL_MOT;
};
using TRegistro1255List = TRegistroList<TRegistro1255>;

// Each 1255 under it repeats these five amounts, suffixed _MOT, for one COD_MOT_REST_COMPL.
class TRegistro1250 : public TRegistro {
 public:
  Currency VL_CREDITO_ICMS_OP, VL_ICMS_ST_REST, VL_FCP_ST_REST, VL_ICMS_ST_COMPL, VL_FCP_ST_COMPL;
  TRegistro1255List Reg1255;
};
using TRegistro1250List = TRegistroList<TRegistro1250>;

class TRegistro1320 : public TRegistro {
 public:
  std::string NUM_BICO, NR_INTERV, MOT_INTERV, NOM_INTERV, CNPJ_INTERV, CPF_INTERV;
  double VAL_FECHA = 0, VAL_ABERT = 0, VOL_AFERI = 0, VOL_VENDAS = 0;
};
using TRegistro1320List = TRegistroList<TRegistro1320>;

// Middle of the fuel tree 1300, 1310, 1320: the same eight volume fields as 1300, for one tank.
class TRegistro1310 : public TRegistro {
 public:
  std::string NUM_TANQUE;
  double ESTQ_ABERT = 0, VOL_ENTR = 0, VOL_DISP = 0, VOL_SAIDAS = 0, ESTQ_ESCR = 0, VAL_AJ_PERDA = 0,
         VAL_AJ_GANHO = 0, FECH_FISICO = 0;
  int CAP_TANQUE = 0;  // the tank's capacity, the eleventh field from 2026
  TRegistro1320List Reg1320;
};
using TRegistro1310List = TRegistroList<TRegistro1310>;

// Top of the fuel tree, for one item and closing date; its volumes are doubles, not Currency.
class TRegistro1300 : public TRegistro {
 public:
  std::string COD_ITEM;
  TDateTime DT_FECH = 0;
  double ESTQ_ABERT = 0, VOL_ENTR = 0, VOL_DISP = 0, VOL_SAIDAS = 0, ESTQ_ESCR = 0, VAL_AJ_PERDA = 0,
         VAL_AJ_GANHO = 0, FECH_FISICO = 0;
  TRegistro1310List Reg1310;
};
using TRegistro1300List = TRegistroList<TRegistro1300>;

class TRegistro1360 : public TRegistro {
 public:
  std::string NUM_LACRE;
  TDateTime DT_APLICACAO = 0;
};
using TRegistro1360List = TRegistroList<TRegistro1360>;

class TRegistro1370 : public TRegistro {
 public:
  std::string NUM_BICO, COD_ITEM, NUM_TANQUE;
};
using TRegistro1370List = TRegistroList<TRegistro1370>;

// Has two separate child lists, 1360 and 1370, both owned by this record.
class TRegistro1350 : public TRegistro {
 public:
  std::string SERIE, FABRICANTE, MODELO;
  uint8_t TIPO_MEDICAO = 0;
  TRegistro1360List Reg1360;
  TRegistro1370List Reg1370;
};
using TRegistro1350List = TRegistroList<TRegistro1350>;

// Rows under a 1390; most quantities are Currency and keep its fixed decimals, while the
// QTD_RESIDUO fields are long double.
class TRegistro1391 : public TRegistro {
 public:
  TDateTime DT_REGISTRO = 0;
  Currency QTD_MOID, ESTQ_INI, QTD_PRODUZ, ENT_ANID_HID, OUTR_ENTR, PERDA, CONS, SAI_ANI_HID, SAIDAS, ESTQ_FIN,
      ESTQ_INI_MEL, PROD_DIA_MEL, UTIL_MEL, PROD_ALC_MEL;
  std::string OBS, COD_ITEM;
  int TP_RESIDUO = 0;
  long double QTD_RESIDUO = 0, QTD_RESIDUO_DDG = 0, QTD_RESIDUO_WDG = 0, QTD_RESIDUO_CANA = 0;
};
using TRegistro1391List = TRegistroList<TRegistro1391>;

class TRegistro1390 : public TRegistro {
 public:
  std::string COD_PROD;
  TRegistro1391List Reg1391;
};
using TRegistro1390List = TRegistroList<TRegistro1390>;

class TRegistro1400 : public TRegistro {
 public:
  std::string COD_ITEM, COD_ITEM_IPM, MUN;
  Currency VALOR;
};
using TRegistro1400List = TRegistroList<TRegistro1400>;

// Items of a 1500; rates such as ALIQ_ICMS and ALIQ_ST are held as Currency, like the amounts.
class TRegistro1510 : public TRegistro {
 public:
  std::string NUM_ITEM, COD_ITEM, COD_CLASS;
  double QTD = 0;
  std::string UNID;
  Currency VL_ITEM, VL_DESC;
  std::string CST_ICMS, CFOP;
  Currency VL_BC_ICMS, ALIQ_ICMS, VL_ICMS, VL_BC_ICMS_ST, ALIQ_ST, VL_ICMS_ST;
  uint8_t IND_REC = 0;
  std::string COD_PART;
  Currency VL_PIS, VL_COFINS;
  std::string COD_CTA;
};
using TRegistro1510List = TRegistroList<TRegistro1510>;

// Parent of the 1510 items in Reg1510; COD_SIT, COD_CONS, TP_LIGACAO and COD_GRUPO_TENSAO are
// ordinals, each with its mapping to text given beside it.
class TRegistro1500 : public TRegistro {
 public:
  std::string IND_OPER, IND_EMIT, COD_PART, COD_MOD;
  uint8_t COD_SIT = 0;  // 0 "00" .. 8 "08"
  std::string SER, SUB;
  uint8_t COD_CONS = 0;  // 0 "01" .. 7 "08"
  std::string NUM_DOC;
  TDateTime DT_DOC = 0, DT_E_S = 0;
  Currency VL_DOC, VL_DESC, VL_FORN, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST;
  std::string COD_INF;
  Currency VL_PIS, VL_COFINS;
  uint8_t TP_LIGACAO = 0;        // 2 and 3 as such, every other 1
  uint8_t COD_GRUPO_TENSAO = 0;  // 0 none, 1 "01" .. 14 "14"
  TRegistro1510List Reg1510;
};
using TRegistro1500List = TRegistroList<TRegistro1500>;

class TRegistro1600 : public TRegistro {
 public:
  std::string COD_PART;
  Currency TOT_CREDITO, TOT_DEBITO;
};
using TRegistro1600List = TRegistroList<TRegistro1600>;

// Added only through AddRecord1601, which appends it to 1001's Reg1601; TemRegistro1601 decides
// whether that list reaches the file.
class TRegistro1601 : public TRegistro {
 public:
  std::string COD_PART_IP, COD_PART_IT;
  Currency TOT_VS, TOT_ISS, TOT_OUTROS;
};
using TRegistro1601List = TRegistroList<TRegistro1601>;

class TRegistro1710 : public TRegistro {
 public:
  std::string NUM_DOC_INI, NUM_DOC_FIN;
};
using TRegistro1710List = TRegistroList<TRegistro1710>;

// Its Reg1710 list owns the 1710 records under it.
class TRegistro1700 : public TRegistro {
 public:
  uint8_t COD_DISP = 0;  // 0 "00" .. 5 "05"
  std::string COD_MOD, SER, SUB, NUM_DOC_INI, NUM_DOC_FIN, NUM_AUT;
  TRegistro1710List Reg1710;
};
using TRegistro1700List = TRegistroList<TRegistro1700>;

class TRegistro1800 : public TRegistro {
 public:
  Currency VL_CARGA, VL_PASS, VL_FAT;
  double IND_RAT = 0;  // the apportionment index has six decimals, more than money keeps
  Currency VL_ICMS_ANT, VL_BC_ICMS, VL_ICMS_APUR, VL_BC_ICMS_APUR, VL_DIF;
};
using TRegistro1800List = TRegistroList<TRegistro1800>;

class TRegistro1922 : public TRegistro {
 public:
  std::string NUM_DA, NUM_PROC, IND_PROC, PROC, TXT_COMPL;
};
using TRegistro1922List = TRegistroList<TRegistro1922>;

class TRegistro1923 : public TRegistro {
 public:
  std::string COD_PART, COD_MOD, SER, SUB, NUM_DOC;
  TDateTime DT_DOC = 0;
  std::string COD_ITEM;
  Currency VL_AJ_ITEM;
  std::string CHV_DOCe;
};
using TRegistro1923List = TRegistroList<TRegistro1923>;

class TRegistro1921 : public TRegistro {
 public:
  std::string COD_AJ_APUR, DESCR_COMPL_AJ;
  Currency VL_AJ_APUR;
  TRegistro1922List Reg1922;
  TRegistro1923List Reg1923;
};
using TRegistro1921List = TRegistroList<TRegistro1921>;

class TRegistro1925 : public TRegistro {
 public:
  std::string COD_INF_ADIC;
  Currency VL_INF_ADIC;
  std::string DESCR_COMPL_AJ;
};
using TRegistro1925List = TRegistroList<TRegistro1925>;

class TRegistro1926 : public TRegistro {
 public:
  std::string COD_OR;
  Currency VL_OR;
  TDateTime DT_VCTO = 0;
  std::string COD_REC, NUM_PROC, IND_PROC, PROC, TXT_COMPL, MES_REF;
};
using TRegistro1926List = TRegistroList<TRegistro1926>;

// Holds three child lists, 1921, 1925 and 1926; each 1921 in turn holds 1922 and 1923.
class TRegistro1920 : public TRegistro {
 public:
  Currency VL_TOT_TRANSF_DEBITOS_OA, VL_TOT_AJ_DEBITOS_OA, VL_ESTORNOS_CRED_OA, VL_TOT_TRANSF_CREDITOS_OA,
      VL_TOT_AJ_CREDITOS_OA, VL_ESTORNOS_DEB_OA, VL_SLD_CREDOR_ANT_OA, VL_SLD_APURADO_OA, VL_TOT_DED,
      VL_ICMS_RECOLHER_OA, VL_SLD_CREDOR_TRANSP_OA, DEB_ESP_OA;
  TRegistro1921List Reg1921;
  TRegistro1925List Reg1925;
  TRegistro1926List Reg1926;
};
using TRegistro1920List = TRegistroList<TRegistro1920>;

class TRegistro1910 : public TRegistro {
 public:
  TDateTime DT_INI = 0, DT_FIN = 0;
  TRegistro1920List Reg1920;
};
using TRegistro1910List = TRegistroList<TRegistro1910>;

// Root of the deepest tree of the block: 1900, 1910, 1920, then 1921 with 1922 and 1923, and 1925
// and 1926 beside 1921.
class TRegistro1900 : public TRegistro {
 public:
  std::string IND_APUR_ICMS, DESCR_COMPL_OUT_APUR;
  TRegistro1910List Reg1910;
};
using TRegistro1900List = TRegistroList<TRegistro1900>;

// Pernambuco's statements of tax incentives (GIAF 1, 3 and 4).

class TRegistro1960 : public TRegistro {
 public:
  std::string IND_AP;
  Currency G1_01, G1_02, G1_03, G1_04, G1_05, G1_06, G1_07, G1_08, G1_09, G1_10, G1_11;
};
using TRegistro1960List = TRegistroList<TRegistro1960>;

class TRegistro1975 : public TRegistro {
 public:
  Currency ALIQ_IMP_BASE, G3_10, G3_11, G3_12;
};
using TRegistro1975List = TRegistroList<TRegistro1975>;

// Unlike 1960 and 1980, this record has a child list: each 1975 pairs a rate, ALIQ_IMP_BASE, with
// three more G3 amounts.
class TRegistro1970 : public TRegistro {
 public:
  std::string IND_AP;
  Currency G3_01, G3_02, G3_03, G3_04, G3_05, G3_06, G3_07, G3_T, G3_08, G3_09;
  TRegistro1975List Reg1975;
};
using TRegistro1970List = TRegistroList<TRegistro1970>;

class TRegistro1980 : public TRegistro {
 public:
  std::string IND_AP;
  Currency G4_01, G4_02, G4_03, G4_04, G4_05, G4_06, G4_07, G4_08, G4_09, G4_10, G4_11, G4_12;
};
using TRegistro1980List = TRegistroList<TRegistro1980>;

// Root of block 1: it derives from TOpenBlocos, so it carries the IND_MOV that the generation
// sets, and it owns every top-level list, declared in ascending record order.
class TRegistro1001 : public TOpenBlocos {
 public:
  TRegistro1010List Reg1010;
  TRegistro1100List Reg1100;
  TRegistro1200List Reg1200;
  TRegistro1250List Reg1250;
  TRegistro1300List Reg1300;
  TRegistro1350List Reg1350;
  TRegistro1390List Reg1390;
  TRegistro1400List Reg1400;
  TRegistro1500List Reg1500;
  TRegistro1600List Reg1600;
  TRegistro1601List Reg1601;
  TRegistro1700List Reg1700;
  TRegistro1800List Reg1800;
  TRegistro1900List Reg1900;
  TRegistro1960List Reg1960;
  TRegistro1970List Reg1970;
  TRegistro1980List Reg1980;
};

// Closing record; QTD_LIN_1 is the line total that the 1990 line states.
class TRegistro1990 : public TRegistro {
 public:
  int QTD_LIN_1 = 0;
};

//! The per-record counters of block 1, each the number of lines of its record written.
struct TContadoresBloco_1 {
  // One counter for each record that can repeat; 1001 and 1990 have none.
  int Count1010 = 0, Count1100 = 0, Count1105 = 0, Count1110 = 0, Count1200 = 0, Count1210 = 0,
      Count1250 = 0, Count1255 = 0, Count1300 = 0, Count1310 = 0, Count1320 = 0, Count1350 = 0,
      Count1360 = 0, Count1370 = 0, Count1390 = 0, Count1391 = 0, Count1400 = 0, Count1500 = 0,
      Count1510 = 0, Count1600 = 0, Count1601 = 0, Count1700 = 0, Count1710 = 0, Count1800 = 0,
      Count1900 = 0, Count1910 = 0, Count1920 = 0, Count1921 = 0, Count1922 = 0, Count1923 = 0,
      Count1925 = 0, Count1926 = 0, Count1960 = 0, Count1970 = 0, Count1975 = 0, Count1980 = 0;
};

// The counters are a base class, so they are plain members of the block object; one block holds
// one 1001 tree and one 1990.
class TBloco_1 : public TDfxSPED, public TContadoresBloco_1 {
 public:
  //! bloco_0 must outlive the block: it gives the layout index and the company's UF.
  explicit TBloco_1(TBloco_0& bloco_0) : bloco_0_(bloco_0) { CriaRegistros(); }

  // Non-owning: the block keeps the object in reg1001_, and the generation fills the lists through
  // this pointer.
  TRegistro1001* Reg1001() const { return reg1001_.get(); }
  TRegistro1990* Reg1990() const { return reg1990_.get(); }
  //! A new 1010 at the end of 1001's list, owned by the block.
  TRegistro1010* AddRecord1010();
  //! A new 1601 at the end of 1001's list, owned by the block.
  TRegistro1601* AddRecord1601();
  //! Whether the file's layout has record 1601; in an older one the list is not written.
  bool TemRegistro1601() const;

  //! 1001 and, with IND_MOV 0, the record trees; the numbering checks of 1700 and 1710 report
  //! through OnError and the lines are written all the same.
  void WriteRegistro1001();
  void WriteRegistro1990();

  // What the writer component asks of every block.
  void WriteAbertura() override { WriteRegistro1001(); }
  // Opening and closing delegate to the 1001 and 1990 writers, so the block goes out as 1001 with
  // its trees, then 1990.
  void WriteEncerramento() override { WriteRegistro1990(); }
  void Registros9900(const TAdd9900& add) const override;
  // Decided by the 1001 record alone, through its own ComDados.
  bool ComDados() const override { return reg1001_->ComDados(); }
  uint8_t Leiaute() const override;

 private:
  class TEscrita;
  // Called from the constructor, where the call resolves to this class's own version, as it does
  // in any constructor.
  void CriaRegistros() override;

  // As a reference member, it makes the block non-copy-assignable and can never be rebound to
  // another block 0.
  TBloco_0& bloco_0_;
  // Owns the 1001 record and, through its lists, every record the generation appends.
  std::unique_ptr<TRegistro1001> reg1001_;
  std::unique_ptr<TRegistro1990> reg1990_;
};

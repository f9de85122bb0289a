// TBloco_E: block E of the EFD ICMS/IPI file, the period's apportionment: own ICMS (E100 to E116),
// ICMS withheld by tax substitution per state (E200 to E250), rate difference and poverty fund per
// state (E300 to E316) and IPI (E500 to E531). The generation fills E100/E110/E111 and E200/E210
// through the accessors; the other records are appended to their parent's lists. The block owns
// every record; the pointers its accessors return live until ResetRecords.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/currency.h"
#include "sped/efd/bloco_base.h"

class TDfxSPEDFiscal;
class TEventsBloco_E;

class TBloco_0;

//! IND_PROC (E112, E116, E230, E250, E312, E316) and IND_DOC (E530): the codes 0 to 3, "others"
//! (code 9) and none (no code as text, 9 as an integer).
enum class TDfxIndicadorProcesso : uint8_t { ip0 = 0, ip1, ip2, ip3, ipOutros, ipNenhum };

//! An adjustment's process or document (E112, E230, E312).
class TRegistroE112 : public TRegistro {
 public:
  std::string NUM_DA, NUM_PROC;
  TDfxIndicadorProcesso IND_PROC = TDfxIndicadorProcesso::ip0;
  std::string PROC, TXT_COMPL;
};
using TRegistroE112List = TRegistroList<TRegistroE112>;

//! The fiscal documents of an adjustment (E113, E240, E313).
class TRegistroE113 : public TRegistro {
 public:
  std::string COD_PART, COD_MOD, SER, SUB, NUM_DOC;
  TDateTime DT_DOC = 0;
  std::string CHV_DOCe, COD_ITEM;
  Currency VL_AJ_ITEM;
};
using TRegistroE113List = TRegistroList<TRegistroE113>;

//! An adjustment of an apportionment (E111, E220, E311) with its processes and documents.
class TRegistroE111 : public TRegistro {
 public:
  std::string COD_AJ_APUR, DESCR_COMPL_AJ;
  Currency VL_AJ_APUR;
  TRegistroE112List RegE112;
  TRegistroE113List RegE113;
};
using TRegistroE111List = TRegistroList<TRegistroE111>;

class TRegistroE115 : public TRegistro {
 public:
  std::string COD_INF_ADIC;
  Currency VL_INF_ADIC;
  std::string DESCR_COMPL_AJ;
};
using TRegistroE115List = TRegistroList<TRegistroE115>;

//! An obligation to pay (E116, E250, E316).
class TRegistroE116 : public TRegistro {
 public:
  std::string COD_OR;
  Currency VL_OR;
  TDateTime DT_VCTO = 0;
  std::string COD_REC, NUM_PROC;
  TDfxIndicadorProcesso IND_PROC = TDfxIndicadorProcesso::ip0;
  std::string PROC, TXT_COMPL, MES_REF;
};
using TRegistroE116List = TRegistroList<TRegistroE116>;

class TRegistroE110 : public TRegistro {
 public:
  Currency VL_TOT_DEBITOS, VL_AJ_DEBITOS, VL_TOT_AJ_DEBITOS, VL_ESTORNOS_CRED, VL_TOT_CREDITOS, VL_AJ_CREDITOS,
      VL_TOT_AJ_CREDITOS, VL_ESTORNOS_DEB, VL_SLD_CREDOR_ANT, VL_SLD_APURADO, VL_TOT_DED, VL_ICMS_RECOLHER,
      VL_SLD_CREDOR_TRANSPORTAR, DEB_ESP;
  TRegistroE111List RegE111;
  TRegistroE115List RegE115;
  TRegistroE116List RegE116;
};

//! The period of the own ICMS apportionment; its E110 is created and owned with it.
class TRegistroE100 : public TRegistro {
 public:
  TRegistroE100() : regE110_(std::make_unique<TRegistroE110>()) {}
  TDateTime DT_INI = 0, DT_FIN = 0;
  TRegistroE110* RegE110() const { return regE110_.get(); }

 private:
  std::unique_ptr<TRegistroE110> regE110_;
};
using TRegistroE100List = TRegistroList<TRegistroE100>;

using TRegistroE220 = TRegistroE111;
using TRegistroE220List = TRegistroList<TRegistroE220>;
using TRegistroE230 = TRegistroE112;
using TRegistroE240 = TRegistroE113;
using TRegistroE250 = TRegistroE116;
using TRegistroE250List = TRegistroList<TRegistroE250>;

class TRegistroE210 : public TRegistro {
 public:
  uint8_t IND_MOV_ST = 0;
  Currency VL_SLD_CRED_ANT_ST, VL_DEVOL_ST, VL_RESSARC_ST, VL_OUT_CRED_ST, VL_AJ_CREDITOS_ST, VL_RETENCAO_ST,
      VL_OUT_DEB_ST, VL_AJ_DEBITOS_ST, VL_SLD_DEV_ANT_ST, VL_DEDUCOES_ST, VL_ICMS_RECOL_ST,
      VL_SLD_CRED_ST_TRANSPORTAR, DEB_ESP_ST;
  TRegistroE220List RegE220;
  TRegistroE250List RegE250;
};
using TRegistroE210List = TRegistroList<TRegistroE210>;

class TRegistroE200 : public TRegistro {
 public:
  std::string UF;
  TDateTime DT_INI = 0, DT_FIN = 0;
  TRegistroE210List RegE210;
};
using TRegistroE200List = TRegistroList<TRegistroE200>;

using TRegistroE311 = TRegistroE111;
using TRegistroE311List = TRegistroList<TRegistroE311>;
using TRegistroE312 = TRegistroE112;
using TRegistroE313 = TRegistroE113;
using TRegistroE316 = TRegistroE116;
using TRegistroE316List = TRegistroList<TRegistroE316>;

class TRegistroE310 : public TRegistro {
 public:
  uint8_t IND_MOV_FCP_DIFAL = 0;
  Currency VL_SLD_CRED_ANT_DIFAL, VL_TOT_DEBITOS_DIFAL, VL_OUT_DEB_DIFAL, VL_TOT_DEB_FCP, VL_TOT_CREDITOS_DIFAL,
      VL_TOT_CRED_FCP, VL_OUT_CRED_DIFAL, VL_SLD_DEV_ANT_DIFAL, VL_DEDUCOES_DIFAL, VL_RECOL,
      VL_SLD_CRED_TRANSPORTAR, DEB_ESP_DIFAL;
  TRegistroE311List RegE311;
  TRegistroE316List RegE316;
  // The fields of the form in force from 2017, when the poverty fund got an apportionment of its own.
  Currency VL_SLD_DEV_ANT_FCP, VL_RECOL_DIFAL, VL_SLD_CRED_TRANSPORTAR_DIFAL, VL_SLD_CRED_ANT_FCP, VL_RECOL_FCP,
      VL_SLD_CRED_TRANSPORTAR_FCP, VL_OUT_CRED_FCP, VL_OUT_DEB_FCP, VL_DEDUCOES_FCP, DEB_ESP_FCP;
};
using TRegistroE310List = TRegistroList<TRegistroE310>;

class TRegistroE300 : public TRegistro {
 public:
  std::string UF;
  TDateTime DT_INI = 0, DT_FIN = 0;
  TRegistroE310List RegE310;
};
using TRegistroE300List = TRegistroList<TRegistroE300>;

class TRegistroE510 : public TRegistro {
 public:
  std::string CFOP, CST_IPI;
  Currency VL_CONT_IPI, VL_BC_IPI, VL_IPI;
};
using TRegistroE510List = TRegistroList<TRegistroE510>;

class TRegistroE531 : public TRegistro {
 public:
  std::string COD_PART, COD_MOD, SER, SUB, NUM_DOC;
  TDateTime DT_DOC = 0;
  std::string CHV_NFE, COD_ITEM;
  Currency VL_AJ_ITEM;
};
using TRegistroE531List = TRegistroList<TRegistroE531>;

class TRegistroE530 : public TRegistro {
 public:
  uint8_t IND_AJ = 0;
  Currency VL_AJ;
  std::string COD_AJ;
  TDfxIndicadorProcesso IND_DOC = TDfxIndicadorProcesso::ip0;
  std::string NUM_DOC, DESCR_AJ;
  TRegistroE531List RegE531;
};
using TRegistroE530List = TRegistroList<TRegistroE530>;

class TRegistroE520 : public TRegistro {
 public:
  Currency VL_SD_ANT_IPI, VL_DEB_IPI, VL_CRED_IPI, VL_OD_IPI, VL_OC_IPI, VL_SC_IPI, VL_SD_IPI;
  TRegistroE530List RegE530;
};
using TRegistroE520List = TRegistroList<TRegistroE520>;

class TRegistroE500 : public TRegistro {
 public:
  uint8_t IND_APUR = 0;
  TDateTime DT_INI = 0, DT_FIN = 0;
  TRegistroE510List RegE510;
  TRegistroE520List RegE520;
};
using TRegistroE500List = TRegistroList<TRegistroE500>;

class TRegistroE001 : public TOpenBlocos {
 public:
  TRegistroE100List RegE100;
  TRegistroE200List RegE200;
  TRegistroE300List RegE300;
  TRegistroE500List RegE500;
};

class TRegistroE990 : public TRegistro {
 public:
  int QTD_LIN_E = 0;
};

//! The per-record counters of block E, each the number of lines of its record written.
struct TContadoresBloco_E {
  int CountE100 = 0, CountE110 = 0, CountE111 = 0, CountE112 = 0, CountE113 = 0, CountE115 = 0,
      CountE116 = 0, CountE200 = 0, CountE210 = 0, CountE220 = 0, CountE230 = 0, CountE240 = 0,
      CountE250 = 0, CountE300 = 0, CountE310 = 0, CountE311 = 0, CountE312 = 0, CountE313 = 0,
      CountE316 = 0, CountE500 = 0, CountE510 = 0, CountE520 = 0, CountE530 = 0, CountE531 = 0;
};

class TBloco_E : public TDfxSPED, public TContadoresBloco_E {
 public:
  //! bloco_0 must outlive this block; it gives the layout index.
  //! The owner, whose block E events the writers read each time they fire them, must outlive the block.
  TBloco_E(TDfxSPEDFiscal& owner, TBloco_0& bloco_0) : owner_(&owner), bloco_0_(bloco_0) { CriaRegistros(); }
  ~TBloco_E() override { owner_ = nullptr; }

  TRegistroE001* RegE001() const { return regE001_.get(); }
  TRegistroE990* RegE990() const { return regE990_.get(); }
  //! A new E100 with its E110.
  TRegistroE100* AddRecordE100();
  //! The E110 of the last E100; EListError when there is none.
  TRegistroE110* RegE110() const;
  //! Under the E110 of the last E100; raises Exception when there is none.
  TRegistroE111* AddRecordE111();
  TRegistroE200* AddRecordE200();
  //! Under the last E200; raises Exception when there is none.
  TRegistroE210* AddRecordE210();

  //! E001 and, with data, the whole tree. A block holding an E100 always has data: the own ICMS
  //! apportionment the caller added is never left out of the file.
  void WriteRegistroE001();
  void WriteRegistroE990();

  // What the writer component asks of every block.
  void WriteAbertura() override { WriteRegistroE001(); }
  void WriteEncerramento() override { WriteRegistroE990(); }
  void Registros9900(const TAdd9900& add) const override;
  bool ComDados() const override { return regE001_->ComDados(); }
  uint8_t Leiaute() const override;

 private:
  struct TGrupoAjuste;  // how one adjustment group of the block is written

  void CriaRegistros() override;
  const TEventsBloco_E& Events() const;
  void WriteRegistroE100();
  void WriteRegistroE110(const TRegistroE110& r);
  //! An adjustment list (E111, E220 or E311) with its processes and documents.
  void WriteAjustes(const TRegistroE111List& list, const TGrupoAjuste& grupo);
  void CamposDocumento(TLinhaTXT& l, const TGrupoAjuste& grupo, const TRegistroE113& r) const;
  //! An obligation list (E116, E250 or E316).
  void WriteObrigacoes(const TRegistroE116List& list, const char* reg, int& counter, bool com_mes_ref);
  void WriteRegistroE200();
  void WriteRegistroE300();
  void CamposE310(TLinhaTXT& l, const TRegistroE310& r) const;
  void WriteRegistroE500();

  TDfxSPEDFiscal* owner_;
  TBloco_0& bloco_0_;
  std::unique_ptr<TRegistroE001> regE001_;
  std::unique_ptr<TRegistroE990> regE990_;
  int countE990_ = 0;  // the E990 line in the file: 0 when a handler emptied it
};

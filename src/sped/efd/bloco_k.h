// TBloco_K: block K of the EFD ICMS/IPI file, the production and stock control (stock balances,
// production orders, consumption, corrections). A caller fills it by appending records to the lists
// of RegK001; the block owns them until ResetRecords. Unlike the other blocks its writers enforce the
// layout's date and quantity rules by raising, which stops the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/date_time.h"
#include "sped/efd/bloco_base.h"

class TBloco_0;

//! IND_EST of K200 and K280: whose stock it is and who holds it.
enum class TIndEstoqueK : uint8_t {
  ieProprioEmPoder = 0,     // own stock held by the taxpayer
  ieProprioComTerceiro = 1, // own stock held by third parties
  ieTerceiroEmPoder = 2,    // third parties' stock held by the taxpayer
};

//! IND_TP_LEIAUTE of K010, written as its ordinal.
enum class TTipoLeiauteK : uint8_t { tlSimplificado = 0, tlCompleto = 1, tlRestritoSaldos = 2 };

class TRegistroK010 : public TRegistro {
 public:
  TTipoLeiauteK IND_TP_LEIAUTE = TTipoLeiauteK::tlSimplificado;
};

class TRegistroK200 : public TRegistro {
 public:
  TDateTime DT_EST = 0;
  std::string COD_ITEM;
  double QTD = 0;
  TIndEstoqueK IND_EST = TIndEstoqueK::ieProprioEmPoder;
  std::string COD_PART;
};
using TRegistroK200List = TRegistroList<TRegistroK200>;

class TRegistroK215 : public TRegistro {
 public:
  std::string COD_ITEM_DES;
  double QTD_DES = 0;
};
using TRegistroK215List = TRegistroList<TRegistroK215>;

class TRegistroK210 : public TRegistro {
 public:
  TDateTime DT_INI_OS = 0;
  TDateTime DT_FIN_OS = 0;  // 0 while the order is still open
  std::string COD_DOC_OS, COD_ITEM_ORI;
  double QTD_ORI = 0;
  TRegistroK215List RegK215;
};
using TRegistroK210List = TRegistroList<TRegistroK210>;

class TRegistroK220 : public TRegistro {
 public:
  TDateTime DT_MOV = 0;
  std::string COD_ITEM_ORI, COD_ITEM_DEST;
  double QTD_ORI = 0, QTD_DEST = 0;
};
using TRegistroK220List = TRegistroList<TRegistroK220>;

class TRegistroK235 : public TRegistro {
 public:
  TDateTime DT_SAIDA = 0;
  std::string COD_ITEM;
  double QTD = 0;
  std::string COD_INS_SUBST;
};
using TRegistroK235List = TRegistroList<TRegistroK235>;

class TRegistroK230 : public TRegistro {
 public:
  TDateTime DT_INI_OP = 0, DT_FIN_OP = 0;
  std::string COD_DOC_OP, COD_ITEM;
  double QTD_ENC = 0;
  TRegistroK235List RegK235;
};
using TRegistroK230List = TRegistroList<TRegistroK230>;

class TRegistroK255 : public TRegistro {
 public:
  TDateTime DT_CONS = 0;
  std::string COD_ITEM;
  double QTD = 0;
  std::string COD_INS_SUBST;
};
using TRegistroK255List = TRegistroList<TRegistroK255>;

class TRegistroK250 : public TRegistro {
 public:
  TDateTime DT_PROD = 0;
  std::string COD_ITEM;
  double QTD = 0;
  TRegistroK255List RegK255;
};
using TRegistroK250List = TRegistroList<TRegistroK250>;

class TRegistroK265 : public TRegistro {
 public:
  std::string COD_INS_SUBST;
  double QTD_CONS = 0, QTD_RET = 0;
};
using TRegistroK265List = TRegistroList<TRegistroK265>;

class TRegistroK260 : public TRegistro {
 public:
  std::string COD_OP_OS, COD_ITEM;
  TDateTime DT_SAIDA = 0;
  double QTD_SAIDA = 0;
  TDateTime DT_RET = 0;
  double QTD_RET = 0;
  TRegistroK265List RegK265;
};
using TRegistroK260List = TRegistroList<TRegistroK260>;

class TRegistroK275 : public TRegistro {
 public:
  std::string COD_ITEM;
  double QTD_COR_POS = 0, QTD_COR_NEG = 0;
  std::string COD_INS_SUBST;
};
using TRegistroK275List = TRegistroList<TRegistroK275>;

class TRegistroK270 : public TRegistro {
 public:
  TDateTime DT_INI_AP = 0, DT_FIN_AP = 0;
  std::string COD_OP_OS, COD_ITEM;
  double QTD_COR_POS = 0, QTD_COR_NEG = 0;
  std::string ORIGEM;
  TRegistroK275List RegK275;
};
using TRegistroK270List = TRegistroList<TRegistroK270>;

class TRegistroK280 : public TRegistro {
 public:
  TDateTime DT_EST = 0;
  std::string COD_ITEM;
  double QTD_COR_POS = 0, QTD_COR_NEG = 0;
  int IND_EST = 0;  // as K200's
  std::string COD_PART;
};
using TRegistroK280List = TRegistroList<TRegistroK280>;

//! K291 (co-products) and K292 (consumed inputs) of a K290, and K301/K302 of a K300, share it.
class TRegistroKItemQtd : public TRegistro {
 public:
  std::string COD_ITEM;
  double QTD = 0;
};

class TRegistroK291 : public TRegistroKItemQtd {};
class TRegistroK292 : public TRegistroKItemQtd {};
class TRegistroK301 : public TRegistroKItemQtd {};
class TRegistroK302 : public TRegistroKItemQtd {};
using TRegistroK291List = TRegistroList<TRegistroK291>;
using TRegistroK292List = TRegistroList<TRegistroK292>;
using TRegistroK301List = TRegistroList<TRegistroK301>;
using TRegistroK302List = TRegistroList<TRegistroK302>;

class TRegistroK290 : public TRegistro {
 public:
  TDateTime DT_INI_OP = 0, DT_FIN_OP = 0;
  std::string COD_DOC_OP;
  TRegistroK291List RegK291;
  TRegistroK292List RegK292;
};
using TRegistroK290List = TRegistroList<TRegistroK290>;

class TRegistroK300 : public TRegistro {
 public:
  TDateTime DT_PROD = 0;
  TRegistroK301List RegK301;
  TRegistroK302List RegK302;
};
using TRegistroK300List = TRegistroList<TRegistroK300>;

class TRegistroK100 : public TRegistro {
 public:
  TDateTime DT_INI = 0, DT_FIN = 0;
  TRegistroK200List RegK200;
  TRegistroK210List RegK210;
  TRegistroK220List RegK220;
  TRegistroK230List RegK230;
  TRegistroK250List RegK250;
  TRegistroK260List RegK260;
  TRegistroK270List RegK270;
  TRegistroK280List RegK280;
  TRegistroK290List RegK290;
  TRegistroK300List RegK300;
};
using TRegistroK100List = TRegistroList<TRegistroK100>;

class TRegistroK001 : public TOpenBlocos {
 public:
  std::unique_ptr<TRegistroK010> RegK010 = std::make_unique<TRegistroK010>();
  TRegistroK100List RegK100;
};

class TRegistroK990 : public TRegistro {
 public:
  int QTD_LIN_K = 0;
};

//! The per-record counters of block K, each the number of lines of its record written.
struct TContadoresBloco_K {
  int CountK100 = 0, CountK200 = 0, CountK210 = 0, CountK215 = 0, CountK220 = 0, CountK230 = 0,
      CountK235 = 0, CountK250 = 0, CountK255 = 0, CountK260 = 0, CountK265 = 0, CountK270 = 0,
      CountK275 = 0, CountK280 = 0, CountK290 = 0, CountK291 = 0, CountK292 = 0, CountK300 = 0,
      CountK301 = 0, CountK302 = 0;
};

class TBloco_K : public TDfxSPED, public TContadoresBloco_K {
 public:
  //! bloco_0 must outlive the block: it gives the layout index and the file period.
  explicit TBloco_K(TBloco_0& bloco_0) : bloco_0_(bloco_0) { CriaRegistros(); }

  TRegistroK001* RegK001() const { return regK001_.get(); }
  TRegistroK990* RegK990() const { return regK990_.get(); }

  //! IND_TP_LEIAUTE of K010; the complete layout when K001 has no K010.
  TTipoLeiauteK LayoutKind() const;
  //! From layout "018" on, a file that declares a layout other than the complete one leaves out
  //! the records of production orders, consumption and third-party industrialisation.
  bool IsReducedLayout() const;

  //! K001 and, with IND_MOV 0, K010 (layouts "017" on) and the K100 trees; raises on the first
  //! broken rule (EDfxSPEDFiscalException or Exception, as the layout's rule says).
  void WriteRegistroK001();
  void WriteRegistroK990();

  // What the writer component asks of every block.
  void WriteAbertura() override { WriteRegistroK001(); }
  void WriteEncerramento() override { WriteRegistroK990(); }
  void Registros9900(const TAdd9900& add) const override;
  bool ComDados() const override { return regK001_->ComDados(); }
  uint8_t Leiaute() const override;

 private:
  class TEscrita;
  void CriaRegistros() override;
  //! K010 is written, and counted, from layout "017" in a block with data.
  bool EscreveK010() const;

  TBloco_0& bloco_0_;
  std::unique_ptr<TRegistroK001> regK001_;
  std::unique_ptr<TRegistroK990> regK990_;
};

// TBloco_G: block G of the EFD ICMS/IPI file, the CIAP control of ICMS credits on fixed assets.
// Records are appended to the lists of RegG001 directly; the block owns them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/currency.h"
#include "sped/efd/bloco_base.h"

class TBloco_0;

// Item of a G130 document. Its COD_ITEM must be found in the 0200 list of block 0 before its line
// is written. From layout 014, QTDE (through MoedaReal), UNID and the four applied values follow
// COD_ITEM.
class TRegistroG140 : public TRegistro {
 public:
  std::string NUM_ITEM, COD_ITEM;
  long double QTDE = 0;
  std::string UNID;
  Currency VL_ICMS_OP_APLICADO, VL_ICMS_ST_APLICADO, VL_ICMS_FRT_APLICADO, VL_ICMS_DIF_APLICADO;
};
using TRegistroG140List = TRegistroList<TRegistroG140>;

class TRegistroG130 : public TRegistro {
 public:
  uint8_t IND_EMIT = 0;
  std::string COD_PART, COD_MOD, SERIE, NUM_DOC, CHV_NFE_CTE;
  TDateTime DT_DOC = 0;
  // Written only from layout 014 on.
  std::string NUM_DA;
  TRegistroG140List RegG140;
};
using TRegistroG130List = TRegistroList<TRegistroG130>;

// Written under each G125 only from layout 004. IND_PER_SAI goes out as a double with eight
// decimals.
class TRegistroG126 : public TRegistro {
 public:
  TDateTime DT_INI = 0, DT_FIM = 0;
  int NUM_PARC = 0;
  Currency VL_PARC_PASS, VL_TRIB_OC, VL_TOTAL;
  long double IND_PER_SAI = 0;
  Currency VL_PARC_APROP;
};
using TRegistroG126List = TRegistroList<TRegistroG126>;

class TRegistroG125 : public TRegistro {
 public:
  std::string COD_IND_BEM;
  TDateTime DT_MOV = 0;
  uint8_t TIPO_MOV = 0;  // 0 SI .. 8 OT
  Currency VL_IMOB_ICMS_OP, VL_IMOB_ICMS_ST, VL_IMOB_ICMS_FRT, VL_IMOB_ICMS_DIF;
  int NUM_PARC = 0;
  // VL_PARC_APROP is written only in the layout 003 form; VL_PARC_PASS is written in every layout.
  Currency VL_PARC_PASS, VL_PARC_APROP;
  TRegistroG130List RegG130;
  TRegistroG126List RegG126;
};
using TRegistroG125List = TRegistroList<TRegistroG125>;

class TRegistroG110 : public TRegistro {
 public:
  TDateTime DT_INI = 0, DT_FIN = 0;
  // MODO_CIAP and SALDO_FN_ICMS are written only in the layout 003 form; later layouts drop them
  // and keep SALDO_IN_ICMS.
  std::string MODO_CIAP;
  Currency SALDO_IN_ICMS, SALDO_FN_ICMS, SOM_PARC, VL_TRIB_EXP, VL_TOTAL;
  long double IND_PER_SAI = 0;
  Currency ICMS_APROP, SOM_ICMS_OC;
  TRegistroG125List RegG125;
};
using TRegistroG110List = TRegistroList<TRegistroG110>;

class TRegistroG001 : public TOpenBlocos {
 public:
  TRegistroG110List RegG110;
};

class TRegistroG990 : public TRegistro {
 public:
  int QTD_LIN_G = 0;
};

struct TContadoresBloco_G {
  // Zeroed by CriaRegistros and passed to Linha with each line of their record. The 9900 rows read
  // them through kLinhas9900 in file order, so the order of the fields here does not matter.
  int CountG110 = 0, CountG125 = 0, CountG130 = 0, CountG140 = 0, CountG126 = 0;
};

class TBloco_G : public TDfxSPED, public TContadoresBloco_G {
 public:
  //! bloco_0 must outlive this block; it gives the layout index and the 0200 list.
  explicit TBloco_G(TBloco_0& bloco_0) : bloco_0_(bloco_0) { CriaRegistros(); }

  TRegistroG001* RegG001() const { return regG001_.get(); }
  TRegistroG990* RegG990() const { return regG990_.get(); }

  void WriteRegistroG001();
  void WriteRegistroG990();

  // What the writer component asks of every block.
  void WriteAbertura() override { WriteRegistroG001(); }
  void WriteEncerramento() override { WriteRegistroG990(); }
  void Registros9900(const TAdd9900& add) const override;
  bool ComDados() const override { return regG001_->ComDados(); }
  uint8_t Leiaute() const override;

 private:
  void CriaRegistros() override;
  void WriteRegistroG110();
  void WriteRegistroG125(const TRegistroG110& g110);
  void WriteRegistroG126(const TRegistroG125& g125);
  void WriteRegistroG130(const TRegistroG125& g125);
  void WriteRegistroG140(const TRegistroG130& g130);

  // Read for the layout index (COD_VER of 0000) and for the 0200 list that G140 items are checked
  // against.
  TBloco_0& bloco_0_;
  std::unique_ptr<TRegistroG001> regG001_;
  std::unique_ptr<TRegistroG990> regG990_;
};

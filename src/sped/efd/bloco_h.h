// TBloco_H: block H of the EFD ICMS/IPI file, the stock inventory (H005 per inventory, H010 per item
// with its H011, H020 and H030 details). Built through the accessors, which insist on the parent
// records; the block owns every record until ResetRecords.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/currency.h"
#include "foundation/fixed_decimal.h"
#include "sped/efd/bloco_base.h"

class TBloco_0;

class TRegistroH011 : public TRegistro {
 public:
  std::string TXT;
};
using TRegistroH011List = TRegistroList<TRegistroH011>;

class TRegistroH010;
class TRegistroH020 : public TRegistro {
 public:
  TRegistroH020() = default;
  //! The parent is only named at creation; nothing of it is kept.
  explicit TRegistroH020(const TRegistroH010*) {}
  std::string CST_ICMS;
  Currency BC_ICMS, VL_ICMS;
};
using TRegistroH020List = TRegistroList<TRegistroH020>;

class TRegistroH030 : public TRegistro {
 public:
  TDecimal6 VL_ICMS_OP, VL_BC_ICMS_ST, VL_ICMS_ST, VL_FCP;
};
using TRegistroH030List = TRegistroList<TRegistroH030>;

class TRegistroH010 : public TRegistro {
 public:
  std::string COD_ITEM, UNID;
  double QTD = 0;
  TDecimal6 VL_UNIT;
  Currency VL_ITEM;
  uint8_t IND_PROP = 0;
  std::string COD_PART, TXT_COMPL, COD_CTA;
  Currency VL_ITEM_IR;
  TRegistroH011List RegH011;
  TRegistroH020List RegH020;
  TRegistroH030List RegH030;
};
using TRegistroH010List = TRegistroList<TRegistroH010>;

class TRegistroH005 : public TRegistro {
 public:
  TDateTime DT_INV = 0;
  Currency VL_INV;
  uint8_t MOT_INV = 0;  // 0 "01" .. 5 "06"
  TRegistroH010List RegH010;
};
using TRegistroH005List = TRegistroList<TRegistroH005>;

class TRegistroH001 : public TOpenBlocos {
 public:
  TRegistroH005List RegH005;
};

class TRegistroH990 : public TRegistro {
 public:
  int QTD_LIN_H = 0;
};

struct TContadoresBloco_H {
  int CountH005 = 0, CountH010 = 0, CountH020 = 0, CountH011 = 0, CountH030 = 0;
};

class TBloco_H : public TDfxSPED, public TContadoresBloco_H {
 public:
  //! bloco_0 must outlive this block; it gives the layout index and IND_PERFIL.
  explicit TBloco_H(TBloco_0& bloco_0) : bloco_0_(bloco_0) { CriaRegistros(); }

  TRegistroH001* RegH001() const { return regH001_.get(); }
  TRegistroH990* RegH990() const { return regH990_.get(); }
  TRegistroH005* AddRecordH005();
  //! Under the last H005; raises Exception when there is none.
  TRegistroH010* AddRecordH010();
  //! Under the last H010 of the last H005; raises Exception when there is none.
  TRegistroH020* AddRecordH020();

  void WriteRegistroH001();
  void WriteRegistroH990();

  // What the writer component asks of every block.
  void WriteAbertura() override { WriteRegistroH001(); }
  void WriteEncerramento() override { WriteRegistroH990(); }
  void Registros9900(const TAdd9900& add) const override;
  bool ComDados() const override { return regH001_->ComDados(); }
  uint8_t Leiaute() const override;

 private:
  void CriaRegistros() override;
  void WriteRegistroH005();
  void WriteRegistroH010(const TRegistroH005& h005);
  void WriteRegistroH011(const TRegistroH010& h010);
  void WriteRegistroH020(const TRegistroH010& h010);
  void WriteRegistroH030(const TRegistroH010& h010);

  TBloco_0& bloco_0_;
  std::unique_ptr<TRegistroH001> regH001_;
  std::unique_ptr<TRegistroH990> regH990_;
};

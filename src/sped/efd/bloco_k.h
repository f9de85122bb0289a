// TBloco_K: block K of the EFD ICMS/IPI file, the production and stock control.
// Holds the opening and closing records and the per-record counters the component reads for the
// 9900 rows; each record group adds its records, accessors and writers here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sped/efd/sped_base.h"

class TBloco_0;

class TRegistroK010 : public TRegistro {
 public:
  uint8_t IND_TP_LEIAUTE = 0;
};

class TRegistroK001 : public TOpenBlocos {
 public:
  std::unique_ptr<TRegistroK010> RegK010 = std::make_unique<TRegistroK010>();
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
  //! The referenced objects must outlive the block.
  explicit TBloco_K(TBloco_0& bloco_0) : bloco_0_(bloco_0) { CriaRegistros(); }

  void ResetRecords() override;

  TRegistroK001* RegK001() const { return regK001_.get(); }
  TRegistroK990* RegK990() const { return regK990_.get(); }

  //! K001 and, with IND_MOV 0, K010 (layouts "017" on) and the record trees.
  void WriteRegistroK001();
  void WriteRegistroK990();

  // What the writer component asks of every block.
  void WriteAbertura() override { WriteRegistroK001(); }
  void WriteEncerramento() override { WriteRegistroK990(); }
  void Registros9900(const TAdd9900& add) const override;
  int QtdLinhas() const override { return regK990_->QTD_LIN_K; }
  void ZeraQtdLinhas() override { regK990_->QTD_LIN_K = 0; }
  bool ComDados() const override { return regK001_->ComDados(); }
  uint8_t Leiaute() const override;

 private:
  void CriaRegistros();

  TBloco_0& bloco_0_;
  std::unique_ptr<TRegistroK001> regK001_;
  std::unique_ptr<TRegistroK990> regK990_;
};

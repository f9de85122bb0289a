// TBloco_D: block D of the EFD ICMS/IPI file, the transport and communication documents.
// Holds the opening and closing records and the per-record counters the component reads for the
// 9900 rows; each record group adds its records, accessors and writers here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sped/efd/sped_base.h"

class TBloco_0;

class TRegistroD001 : public TOpenBlocos {
 public:
};

class TRegistroD990 : public TRegistro {
 public:
  int QTD_LIN_D = 0;
};

//! The per-record counters of block D, each the number of lines of its record written.
struct TContadoresBloco_D {
  int CountD100 = 0, CountD101 = 0, CountD110 = 0, CountD120 = 0, CountD130 = 0, CountD140 = 0,
      CountD150 = 0, CountD160 = 0, CountD161 = 0, CountD162 = 0, CountD170 = 0, CountD180 = 0,
      CountD190 = 0, CountD195 = 0, CountD197 = 0, CountD300 = 0, CountD301 = 0, CountD310 = 0,
      CountD350 = 0, CountD355 = 0, CountD360 = 0, CountD365 = 0, CountD370 = 0, CountD390 = 0,
      CountD400 = 0, CountD410 = 0, CountD411 = 0, CountD420 = 0, CountD500 = 0, CountD510 = 0,
      CountD530 = 0, CountD590 = 0, CountD600 = 0, CountD610 = 0, CountD690 = 0, CountD695 = 0,
      CountD696 = 0, CountD697 = 0, CountD700 = 0, CountD730 = 0, CountD731 = 0, CountD735 = 0,
      CountD737 = 0, CountD750 = 0, CountD760 = 0, CountD761 = 0;
};

class TBloco_D : public TDfxSPED, public TContadoresBloco_D {
 public:
  //! The referenced objects must outlive the block.
  explicit TBloco_D(TBloco_0& bloco_0) : bloco_0_(bloco_0) { CriaRegistros(); }

  // Line events, installed by TEventsBloco_D.
  TWriteRegistroEvent OnBeforeWriteRegistroD100, OnBeforeWriteRegistroD110, OnBeforeWriteRegistroD510;
  TWriteRegistroEvent OnWriteRegistroD100, OnWriteRegistroD110, OnWriteRegistroD510;
  TWriteRegistroEvent OnAfterWriteRegistroD100, OnAfterWriteRegistroD110, OnAfterWriteRegistroD510;

  void ResetRecords() override;

  TRegistroD001* RegD001() const { return regD001_.get(); }
  TRegistroD990* RegD990() const { return regD990_.get(); }

  //! D001 and, with IND_MOV 0, the record trees.
  void WriteRegistroD001();
  void WriteRegistroD990();

  // What the writer component asks of every block.
  void WriteAbertura() override { WriteRegistroD001(); }
  void WriteEncerramento() override { WriteRegistroD990(); }
  void Registros9900(const TAdd9900& add) const override;
  int QtdLinhas() const override { return regD990_->QTD_LIN_D; }
  void ZeraQtdLinhas() override { regD990_->QTD_LIN_D = 0; }
  bool ComDados() const override { return regD001_->ComDados(); }
  uint8_t Leiaute() const override;

 private:
  void CriaRegistros();

  TBloco_0& bloco_0_;
  std::unique_ptr<TRegistroD001> regD001_;
  std::unique_ptr<TRegistroD990> regD990_;
};

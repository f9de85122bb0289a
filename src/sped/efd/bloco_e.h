// TBloco_E: block E of the EFD ICMS/IPI file, the ICMS, ICMS-ST, DIFAL/FCP and IPI apportionment.
// Holds the opening and closing records and the per-record counters the component reads for the
// 9900 rows; each record group adds its records, accessors and writers here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sped/efd/sped_base.h"

class TBloco_0;

class TRegistroE001 : public TOpenBlocos {
 public:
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
  //! The referenced objects must outlive the block.
  explicit TBloco_E(TBloco_0& bloco_0) : bloco_0_(bloco_0) { CriaRegistros(); }

  // Line events, installed by TEventsBloco_E.
  TWriteRegistroEvent OnBeforeWriteRegistroE990, OnWriteRegistroE990, OnAfterWriteRegistroE990;

  void ResetRecords() override;

  TRegistroE001* RegE001() const { return regE001_.get(); }
  TRegistroE990* RegE990() const { return regE990_.get(); }

  //! E001 and, with IND_MOV 0, the record trees.
  void WriteRegistroE001();
  void WriteRegistroE990();

  // What the writer component asks of every block.
  void WriteAbertura() override { WriteRegistroE001(); }
  void WriteEncerramento() override { WriteRegistroE990(); }
  void Registros9900(const TAdd9900& add) const override;
  int QtdLinhas() const override { return regE990_->QTD_LIN_E; }
  void ZeraQtdLinhas() override { regE990_->QTD_LIN_E = 0; }
  bool ComDados() const override { return regE001_->ComDados(); }
  uint8_t Leiaute() const override;

 private:
  void CriaRegistros();

  TBloco_0& bloco_0_;
  std::unique_ptr<TRegistroE001> regE001_;
  std::unique_ptr<TRegistroE990> regE990_;
  int countE990_ = 0;  // the E990 line in the file: 0 when a handler emptied it
};

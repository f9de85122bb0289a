// TBloco_1: block 1 of the EFD ICMS/IPI file, the other information of the period.
// Holds the opening and closing records and the per-record counters the component reads for the
// 9900 rows; each record group adds its records, accessors and writers here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sped/efd/sped_base.h"

class TBloco_0;

class TRegistro1001 : public TOpenBlocos {
 public:
};

class TRegistro1990 : public TRegistro {
 public:
  int QTD_LIN_1 = 0;
};

//! The per-record counters of block 1, each the number of lines of its record written.
struct TContadoresBloco_1 {
  int Count1010 = 0, Count1100 = 0, Count1105 = 0, Count1110 = 0, Count1200 = 0, Count1210 = 0,
      Count1250 = 0, Count1255 = 0, Count1300 = 0, Count1310 = 0, Count1320 = 0, Count1350 = 0,
      Count1360 = 0, Count1370 = 0, Count1390 = 0, Count1391 = 0, Count1400 = 0, Count1500 = 0,
      Count1510 = 0, Count1600 = 0, Count1601 = 0, Count1700 = 0, Count1710 = 0, Count1800 = 0,
      Count1900 = 0, Count1910 = 0, Count1920 = 0, Count1921 = 0, Count1922 = 0, Count1923 = 0,
      Count1925 = 0, Count1926 = 0, Count1960 = 0, Count1970 = 0, Count1975 = 0, Count1980 = 0;
};

class TBloco_1 : public TDfxSPED, public TContadoresBloco_1 {
 public:
  //! The referenced objects must outlive the block.
  explicit TBloco_1(TBloco_0& bloco_0) : bloco_0_(bloco_0) { CriaRegistros(); }

  void ResetRecords() override;

  TRegistro1001* Reg1001() const { return reg1001_.get(); }
  TRegistro1990* Reg1990() const { return reg1990_.get(); }

  //! 1001 and, with IND_MOV 0, the record trees.
  void WriteRegistro1001();
  void WriteRegistro1990();

  // What the writer component asks of every block.
  void WriteAbertura() override { WriteRegistro1001(); }
  void WriteEncerramento() override { WriteRegistro1990(); }
  void Registros9900(const TAdd9900& add) const override;
  int QtdLinhas() const override { return reg1990_->QTD_LIN_1; }
  void ZeraQtdLinhas() override { reg1990_->QTD_LIN_1 = 0; }
  bool ComDados() const override { return reg1001_->ComDados(); }
  uint8_t Leiaute() const override;

 private:
  void CriaRegistros();

  TBloco_0& bloco_0_;
  std::unique_ptr<TRegistro1001> reg1001_;
  std::unique_ptr<TRegistro1990> reg1990_;
};

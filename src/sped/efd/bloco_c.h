// TBloco_C: block C of the EFD ICMS/IPI file, the goods documents (C100 tree, utility bills,
// consumer-sale summaries, fiscal coupons).
// Holds the opening and closing records and the per-record counters the component reads for the
// 9900 rows; each record group adds its records, accessors and writers here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sped/efd/sped_base.h"

class TBloco_0;
class TDfxSPEDFiscal;

class TRegistroC001 : public TOpenBlocos {
 public:
};

class TRegistroC990 : public TRegistro {
 public:
  int QTD_LIN_C = 0;
};

//! The per-record counters of block C, each the number of lines of its record written.
struct TContadoresBloco_C {
  int CountC100 = 0, CountC101 = 0, CountC105 = 0, CountC110 = 0, CountC111 = 0, CountC112 = 0,
      CountC113 = 0, CountC114 = 0, CountC115 = 0, CountC116 = 0, CountC120 = 0, CountC130 = 0,
      CountC140 = 0, CountC141 = 0, CountC160 = 0, CountC165 = 0, CountC170 = 0, CountC171 = 0,
      CountC172 = 0, CountC173 = 0, CountC174 = 0, CountC175 = 0, CountC176 = 0, CountC177 = 0,
      CountC178 = 0, CountC179 = 0, CountC180 = 0, CountC181 = 0, CountC185 = 0, CountC186 = 0,
      CountC190 = 0, CountC191 = 0, CountC195 = 0, CountC197 = 0, CountC300 = 0, CountC310 = 0,
      CountC320 = 0, CountC321 = 0, CountC350 = 0, CountC370 = 0, CountC390 = 0, CountC400 = 0,
      CountC405 = 0, CountC410 = 0, CountC420 = 0, CountC425 = 0, CountC460 = 0, CountC465 = 0,
      CountC470 = 0, CountC490 = 0, CountC495 = 0, CountC500 = 0, CountC510 = 0, CountC590 = 0,
      CountC591 = 0, CountC595 = 0, CountC597 = 0, CountC600 = 0, CountC601 = 0, CountC610 = 0,
      CountC690 = 0, CountC700 = 0, CountC790 = 0, CountC791 = 0, CountC800 = 0, CountC810 = 0,
      CountC815 = 0, CountC850 = 0, CountC855 = 0, CountC857 = 0, CountC860 = 0, CountC870 = 0,
      CountC880 = 0, CountC890 = 0, CountC895 = 0, CountC897 = 0;
};

class TBloco_C : public TDfxSPED, public TContadoresBloco_C {
 public:
  //! The referenced objects must outlive the block.
  TBloco_C(TDfxSPEDFiscal& owner, TBloco_0& bloco_0) : owner_(owner), bloco_0_(bloco_0) { CriaRegistros(); }

  void ResetRecords() override;

  TRegistroC001* RegC001() const { return regC001_.get(); }
  TRegistroC990* RegC990() const { return regC990_.get(); }

  //! C001 once per file and, with IND_MOV 0, the record trees it holds (emptied after writing).
  void WriteRegistroC001();
  void WriteRegistroC990();

  // What the writer component asks of every block.
  void WriteAbertura() override { WriteRegistroC001(); }
  void WriteEncerramento() override { WriteRegistroC990(); }
  void Registros9900(const TAdd9900& add) const override;
  int QtdLinhas() const override { return regC990_->QTD_LIN_C; }
  void ZeraQtdLinhas() override { regC990_->QTD_LIN_C = 0; }
  bool ComDados() const override { return regC001_->ComDados(); }
  uint8_t Leiaute() const override;

 private:
  void CriaRegistros();

  // Read each time an event or check is about to fire: the handlers live on the component.
  TDfxSPEDFiscal& owner_;
  TBloco_0& bloco_0_;
  std::unique_ptr<TRegistroC001> regC001_;
  std::unique_ptr<TRegistroC990> regC990_;
};

// TBloco_9: block 9 of the EFD ICMS/IPI file (9001, the 9900 line counts per record, 9990, 9999).
// Filled by the writer component itself while it writes the other blocks; nothing else touches it.
#pragma once

#include <memory>
#include <string>

#include "sped/efd/bloco_base.h"

class TRegistro9001 : public TOpenBlocos {
 public:
  TRegistro9001() : TOpenBlocos(TDfxIndicadorMovimento::imComDados) {}
};

class TRegistro9900 : public TRegistro {
 public:
  TRegistro9900() = default;
  TRegistro9900(std::string reg_blc, int qtd_reg_blc) : REG_BLC(std::move(reg_blc)), QTD_REG_BLC(qtd_reg_blc) {}
  std::string REG_BLC;
  int QTD_REG_BLC = 0;
};
using TRegistro9900List = TRegistroList<TRegistro9900>;

class TRegistro9990 : public TRegistro {
 public:
  int QTD_LIN_9 = 0;
};

class TRegistro9999 : public TRegistro {
 public:
  int QTD_LIN = 0;
};

class TBloco_9 : public TDfxSPED {
 public:
  TBloco_9() { CriaRegistros(); }

  TRegistro9001* Reg9001() const { return reg9001_.get(); }
  TRegistro9900List* Reg9900() const { return reg9900_.get(); }
  TRegistro9990* Reg9990() const { return reg9990_.get(); }
  TRegistro9999* Reg9999() const { return reg9999_.get(); }

  void WriteRegistro9001();
  //! One line per row; QTD_LIN_9 also counts the 9990 and 9999 lines still to come.
  void WriteRegistro9900();
  void WriteRegistro9990();
  void WriteRegistro9999();

 private:
  void CriaRegistros() override;

  std::unique_ptr<TRegistro9001> reg9001_;
  std::unique_ptr<TRegistro9900List> reg9900_;
  std::unique_ptr<TRegistro9990> reg9990_;
  std::unique_ptr<TRegistro9999> reg9999_;
};

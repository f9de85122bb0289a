#include "sped/efd/bloco_9.h"

void TBloco_9::CriaRegistros() {
  reg9001_ = std::make_unique<TRegistro9001>();
  reg9900_ = std::make_unique<TRegistro9900List>();
  reg9990_ = std::make_unique<TRegistro9990>();
  reg9999_ = std::make_unique<TRegistro9999>();
  ContaLinhasEm(reg9990_->QTD_LIN_9);
}

void TBloco_9::WriteRegistro9001() {
  if (!reg9001_) return;
  Linha(TLinhaTXT(*this, "9001").Inteiro(static_cast<int>(reg9001_->IND_MOV)));
}

void TBloco_9::WriteRegistro9900() {
  if (!reg9900_) return;
  for (const auto& r : *reg9900_) Linha(TLinhaTXT(*this, "9900").Texto(r->REG_BLC).Inteiro(r->QTD_REG_BLC));
  // The 9990 and 9999 lines still to come count now: 9990 states them and the file's total is
  // worked out before 9999 is written.
  reg9990_->QTD_LIN_9 += 2;
}

void TBloco_9::WriteRegistro9990() {
  if (!reg9990_) return;
  AppendLine(TLinhaTXT(*this, "9990").Inteiro(reg9990_->QTD_LIN_9).Conteudo(), true);  // counted with 9900
}

void TBloco_9::WriteRegistro9999() {
  if (!reg9999_) return;
  AppendLine(TLinhaTXT(*this, "9999").Inteiro(reg9999_->QTD_LIN).Conteudo(), true);  // counted with 9900
}

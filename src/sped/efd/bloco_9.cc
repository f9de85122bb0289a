#include "sped/efd/bloco_9.h"

void TBloco_9::CriaRegistros() {
  reg9001_ = std::make_unique<TRegistro9001>();
  reg9900_ = std::make_unique<TRegistro9900List>();
  reg9990_ = std::make_unique<TRegistro9990>();
  reg9999_ = std::make_unique<TRegistro9999>();
}

void TBloco_9::ResetRecords() {
  reg9001_.reset();
  reg9900_.reset();
  reg9990_.reset();
  reg9999_.reset();
  ClearBuffer();
  CriaRegistros();
}

void TBloco_9::WriteRegistro9001() {
  if (!reg9001_) return;
  AppendLine(FormataTexto("9001") + FormataInteiro(static_cast<int>(reg9001_->IND_MOV)), true);
  ++reg9990_->QTD_LIN_9;
}

void TBloco_9::WriteRegistro9900() {
  if (!reg9900_) return;
  for (const auto& r : *reg9900_) {
    AppendLine(FormataTexto("9900") + FormataTexto(r->REG_BLC) + FormataInteiro(r->QTD_REG_BLC), true);
  }
  reg9990_->QTD_LIN_9 += reg9900_->Count() + 2;
}

void TBloco_9::WriteRegistro9990() {
  if (!reg9990_) return;
  AppendLine(FormataTexto("9990") + FormataInteiro(reg9990_->QTD_LIN_9), true);
}

void TBloco_9::WriteRegistro9999() {
  if (!reg9999_) return;
  AppendLine(FormataTexto("9999") + FormataInteiro(reg9999_->QTD_LIN), true);
}

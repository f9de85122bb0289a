#include "sped/efd/bloco_d.h"

void TBloco_D::CriaRegistros() {
  regD001_ = std::make_unique<TRegistroD001>();
  regD990_ = std::make_unique<TRegistroD990>();
  static_cast<TContadoresBloco_D&>(*this) = TContadoresBloco_D{};
}

void TBloco_D::ResetRecords() {
  regD001_.reset();
  regD990_.reset();
  ClearBuffer();
  CriaRegistros();
}

void TBloco_D::WriteRegistroD001() {
  if (!regD001_) return;
  AppendLine(FormataTexto("D001") + FormataInteiro(static_cast<int>(regD001_->IND_MOV)), true);
  ++regD990_->QTD_LIN_D;
}

void TBloco_D::WriteRegistroD990() {
  if (!regD990_) return;
  ++regD990_->QTD_LIN_D;
  AppendLine(FormataTexto("D990") + FormataInteiro(regD990_->QTD_LIN_D), true);
}

#include "sped/efd/bloco_1.h"

void TBloco_1::CriaRegistros() {
  reg1001_ = std::make_unique<TRegistro1001>();
  reg1990_ = std::make_unique<TRegistro1990>();
  static_cast<TContadoresBloco_1&>(*this) = TContadoresBloco_1{};
}

void TBloco_1::ResetRecords() {
  reg1001_.reset();
  reg1990_.reset();
  ClearBuffer();
  CriaRegistros();
}

void TBloco_1::WriteRegistro1001() {
  if (!reg1001_) return;
  AppendLine(FormataTexto("1001") + FormataInteiro(static_cast<int>(reg1001_->IND_MOV)), true);
  ++reg1990_->QTD_LIN_1;
}

void TBloco_1::WriteRegistro1990() {
  if (!reg1990_) return;
  ++reg1990_->QTD_LIN_1;
  AppendLine(FormataTexto("1990") + FormataInteiro(reg1990_->QTD_LIN_1), true);
}

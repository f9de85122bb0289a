#include "sped/efd/bloco_e.h"

void TBloco_E::CriaRegistros() {
  regE001_ = std::make_unique<TRegistroE001>();
  regE990_ = std::make_unique<TRegistroE990>();
  static_cast<TContadoresBloco_E&>(*this) = TContadoresBloco_E{};
}

void TBloco_E::ResetRecords() {
  regE001_.reset();
  regE990_.reset();
  ClearBuffer();
  CriaRegistros();
}

void TBloco_E::WriteRegistroE001() {
  if (!regE001_) return;
  AppendLine(FormataTexto("E001") + FormataInteiro(static_cast<int>(regE001_->IND_MOV)), true);
  ++regE990_->QTD_LIN_E;
}

void TBloco_E::WriteRegistroE990() {
  if (!regE990_) return;
  FireEventLine(OnBeforeWriteRegistroE990);
  ++regE990_->QTD_LIN_E;
  AddRecordLine(FormataTexto("E990") + FormataInteiro(regE990_->QTD_LIN_E), OnWriteRegistroE990);
  FireEventLine(OnAfterWriteRegistroE990);
}

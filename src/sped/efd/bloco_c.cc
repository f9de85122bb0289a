#include "sped/efd/bloco_c.h"

void TBloco_C::CriaRegistros() {
  regC001_ = std::make_unique<TRegistroC001>();
  regC990_ = std::make_unique<TRegistroC990>();
  static_cast<TContadoresBloco_C&>(*this) = TContadoresBloco_C{};
}

void TBloco_C::ResetRecords() {
  regC001_.reset();
  regC990_.reset();
  ClearBuffer();
  CriaRegistros();
}

void TBloco_C::WriteRegistroC001() {
  if (!regC001_) return;
  // Block C may be written in batches: the opening line belongs only to the first.
  if (regC990_->QTD_LIN_C == 0) {
    AppendLine(FormataTexto("C001") + FormataInteiro(static_cast<int>(regC001_->IND_MOV)), true);
    ++regC990_->QTD_LIN_C;
  }
}

void TBloco_C::WriteRegistroC990() {
  if (!regC990_) return;
  ++regC990_->QTD_LIN_C;
  AppendLine(FormataTexto("C990") + FormataInteiro(regC990_->QTD_LIN_C), true);
}

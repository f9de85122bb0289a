#include "sped/efd/bloco_k.h"

#include "sped/efd/bloco_0.h"
void TBloco_K::CriaRegistros() {
  regK001_ = std::make_unique<TRegistroK001>();
  regK990_ = std::make_unique<TRegistroK990>();
  static_cast<TContadoresBloco_K&>(*this) = TContadoresBloco_K{};
}

void TBloco_K::ResetRecords() {
  regK001_.reset();
  regK990_.reset();
  ClearBuffer();
  CriaRegistros();
}

void TBloco_K::WriteRegistroK001() {
  if (!regK001_) return;
  AppendLine(FormataTexto("K001") + FormataInteiro(static_cast<int>(regK001_->IND_MOV)), true);
  if (regK001_->ComDados() && bloco_0_.Reg0000()->COD_VER >= 16 && regK001_->RegK010) {
    AppendLine(FormataTexto("K010") + FormataInteiro(regK001_->RegK010->IND_TP_LEIAUTE), true);
    ++regK990_->QTD_LIN_K;
  }
  ++regK990_->QTD_LIN_K;
}

void TBloco_K::WriteRegistroK990() {
  if (!regK990_) return;
  ++regK990_->QTD_LIN_K;
  AppendLine(FormataTexto("K990") + FormataInteiro(regK990_->QTD_LIN_K), true);
}

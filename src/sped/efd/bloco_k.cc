#include "sped/efd/bloco_k.h"

#include "sped/efd/bloco_0.h"

namespace {

// When the records of block K exist.
constexpr struct {
  TVigencia K010{.leiaute = kLeiaute017};
} kVigencia;

// The 9900 rows of block K between K001 and K990, in file order.
constexpr TLinha9900<TContadoresBloco_K> kLinhas9900[] = {
    {"K100", &TContadoresBloco_K::CountK100},
    {"K200", &TContadoresBloco_K::CountK200},
    {"K210", &TContadoresBloco_K::CountK210},
    {"K215", &TContadoresBloco_K::CountK215},
    {"K220", &TContadoresBloco_K::CountK220},
    {"K230", &TContadoresBloco_K::CountK230},
    {"K235", &TContadoresBloco_K::CountK235},
    {"K250", &TContadoresBloco_K::CountK250},
    {"K255", &TContadoresBloco_K::CountK255},
    {"K260", &TContadoresBloco_K::CountK260},
    {"K265", &TContadoresBloco_K::CountK265},
    {"K270", &TContadoresBloco_K::CountK270},
    {"K275", &TContadoresBloco_K::CountK275},
    {"K280", &TContadoresBloco_K::CountK280},
    {"K290", &TContadoresBloco_K::CountK290},
    {"K291", &TContadoresBloco_K::CountK291},
    {"K292", &TContadoresBloco_K::CountK292},
    {"K300", &TContadoresBloco_K::CountK300},
    {"K301", &TContadoresBloco_K::CountK301},
    {"K302", &TContadoresBloco_K::CountK302},
};

}  // namespace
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
  if (regK001_->ComDados() && Vigente(kVigencia.K010) && regK001_->RegK010) {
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

uint8_t TBloco_K::Leiaute() const { return bloco_0_.Reg0000()->COD_VER; }

void TBloco_K::Registros9900(const TAdd9900& add) const {
  add("K001", 1);
  if (regK001_->ComDados() && Vigente(kVigencia.K010) && regK001_->RegK010) add("K010", 1);
  if (regK001_->ComDados()) AddLinhas9900(add, kLinhas9900, *this);
  add("K990", 1);
}

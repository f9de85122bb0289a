#include "sped/efd/bloco_d.h"

#include "sped/efd/bloco_0.h"

namespace {

// The 9900 rows of block D between D001 and D990, in file order.
constexpr TLinha9900<TContadoresBloco_D> kLinhas9900[] = {
    {"D100", &TContadoresBloco_D::CountD100},
    {"D101", &TContadoresBloco_D::CountD101},
    {"D110", &TContadoresBloco_D::CountD110},
    {"D120", &TContadoresBloco_D::CountD120},
    {"D130", &TContadoresBloco_D::CountD130},
    {"D140", &TContadoresBloco_D::CountD140},
    {"D150", &TContadoresBloco_D::CountD150},
    {"D160", &TContadoresBloco_D::CountD160},
    {"D161", &TContadoresBloco_D::CountD161},
    {"D162", &TContadoresBloco_D::CountD162},
    {"D170", &TContadoresBloco_D::CountD170},
    {"D180", &TContadoresBloco_D::CountD180},
    {"D190", &TContadoresBloco_D::CountD190},
    {"D195", &TContadoresBloco_D::CountD195},
    {"D197", &TContadoresBloco_D::CountD197},
    {"D300", &TContadoresBloco_D::CountD300},
    {"D301", &TContadoresBloco_D::CountD301},
    {"D310", &TContadoresBloco_D::CountD310},
    {"D350", &TContadoresBloco_D::CountD350},
    {"D355", &TContadoresBloco_D::CountD355},
    {"D360", &TContadoresBloco_D::CountD360},
    {"D365", &TContadoresBloco_D::CountD365},
    {"D370", &TContadoresBloco_D::CountD370},
    {"D390", &TContadoresBloco_D::CountD390},
    {"D400", &TContadoresBloco_D::CountD400},
    {"D410", &TContadoresBloco_D::CountD410},
    {"D411", &TContadoresBloco_D::CountD411},
    {"D420", &TContadoresBloco_D::CountD420},
    {"D500", &TContadoresBloco_D::CountD500},
    {"D510", &TContadoresBloco_D::CountD510},
    {"D530", &TContadoresBloco_D::CountD530},
    {"D590", &TContadoresBloco_D::CountD590},
    {"D600", &TContadoresBloco_D::CountD600},
    {"D610", &TContadoresBloco_D::CountD610},
    {"D690", &TContadoresBloco_D::CountD690},
    {"D695", &TContadoresBloco_D::CountD695},
    {"D696", &TContadoresBloco_D::CountD696},
    {"D697", &TContadoresBloco_D::CountD697},
    {"D700", &TContadoresBloco_D::CountD700},
    {"D730", &TContadoresBloco_D::CountD730},
    {"D731", &TContadoresBloco_D::CountD731},
    {"D735", &TContadoresBloco_D::CountD735},
    {"D737", &TContadoresBloco_D::CountD737},
    {"D750", &TContadoresBloco_D::CountD750},
    {"D760", &TContadoresBloco_D::CountD760},
    {"D761", &TContadoresBloco_D::CountD761},
};

}  // namespace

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

uint8_t TBloco_D::Leiaute() const { return bloco_0_.Reg0000()->COD_VER; }

void TBloco_D::Registros9900(const TAdd9900& add) const {
  add("D001", 1);
  if (regD001_->ComDados()) AddLinhas9900(add, kLinhas9900, *this);
  add("D990", 1);
}

#include "sped/efd/bloco_e.h"

#include "sped/efd/bloco_0.h"

namespace {

// The 9900 rows of block E between E001 and E990, in file order.
constexpr TLinha9900<TContadoresBloco_E> kLinhas9900[] = {
    {"E100", &TContadoresBloco_E::CountE100, TRegra9900::kSempre},
    {"E110", &TContadoresBloco_E::CountE110, TRegra9900::kSempre},
    {"E111", &TContadoresBloco_E::CountE111},
    {"E112", &TContadoresBloco_E::CountE112},
    {"E113", &TContadoresBloco_E::CountE113},
    {"E115", &TContadoresBloco_E::CountE115},
    {"E116", &TContadoresBloco_E::CountE116},
    {"E200", &TContadoresBloco_E::CountE200},
    {"E210", &TContadoresBloco_E::CountE210},
    {"E220", &TContadoresBloco_E::CountE220},
    {"E230", &TContadoresBloco_E::CountE230},
    {"E240", &TContadoresBloco_E::CountE240},
    {"E250", &TContadoresBloco_E::CountE250},
    {"E300", &TContadoresBloco_E::CountE300},
    {"E310", &TContadoresBloco_E::CountE310},
    {"E311", &TContadoresBloco_E::CountE311},
    {"E312", &TContadoresBloco_E::CountE312},
    {"E313", &TContadoresBloco_E::CountE313},
    {"E316", &TContadoresBloco_E::CountE316},
    {"E500", &TContadoresBloco_E::CountE500},
    {"E510", &TContadoresBloco_E::CountE510},
    {"E520", &TContadoresBloco_E::CountE520},
    {"E530", &TContadoresBloco_E::CountE530},
    {"E531", &TContadoresBloco_E::CountE531},
};

}  // namespace

void TBloco_E::CriaRegistros() {
  regE001_ = std::make_unique<TRegistroE001>();
  regE990_ = std::make_unique<TRegistroE990>();
  static_cast<TContadoresBloco_E&>(*this) = TContadoresBloco_E{};
  countE990_ = 0;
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
  // E990 counts itself; a handler that empties the line takes it out of every count.
  ++regE990_->QTD_LIN_E;
  countE990_ = AddRecordLine(FormataTexto("E990") + FormataInteiro(regE990_->QTD_LIN_E), OnWriteRegistroE990) ? 1 : 0;
  regE990_->QTD_LIN_E -= 1 - countE990_;
  FireEventLine(OnAfterWriteRegistroE990);
}

uint8_t TBloco_E::Leiaute() const { return bloco_0_.Reg0000()->COD_VER; }

void TBloco_E::Registros9900(const TAdd9900& add) const {
  add("E001", 1);
  if (regE001_->ComDados()) AddLinhas9900(add, kLinhas9900, *this);
  if (countE990_ > 0) add("E990", countE990_);
}

#include "sped/efd/bloco_1.h"

#include "sped/efd/bloco_0.h"

namespace {

// The 9900 rows of block 1 between 1001 and 1990, in file order.
constexpr TLinha9900<TContadoresBloco_1> kLinhas9900[] = {
    {"1010", &TContadoresBloco_1::Count1010},
    {"1100", &TContadoresBloco_1::Count1100},
    {"1105", &TContadoresBloco_1::Count1105},
    {"1110", &TContadoresBloco_1::Count1110},
    {"1200", &TContadoresBloco_1::Count1200},
    {"1210", &TContadoresBloco_1::Count1210},
    {"1250", &TContadoresBloco_1::Count1250},
    {"1255", &TContadoresBloco_1::Count1255},
    {"1300", &TContadoresBloco_1::Count1300},
    {"1310", &TContadoresBloco_1::Count1310},
    {"1320", &TContadoresBloco_1::Count1320},
    {"1350", &TContadoresBloco_1::Count1350},
    {"1360", &TContadoresBloco_1::Count1360},
    {"1370", &TContadoresBloco_1::Count1370},
    {"1390", &TContadoresBloco_1::Count1390},
    {"1391", &TContadoresBloco_1::Count1391},
    {"1400", &TContadoresBloco_1::Count1400},
    {"1500", &TContadoresBloco_1::Count1500},
    {"1510", &TContadoresBloco_1::Count1510},
    {"1600", &TContadoresBloco_1::Count1600},
    {"1601", &TContadoresBloco_1::Count1601},
    {"1700", &TContadoresBloco_1::Count1700},
    {"1710", &TContadoresBloco_1::Count1710},
    {"1800", &TContadoresBloco_1::Count1800},
    {"1900", &TContadoresBloco_1::Count1900},
    {"1910", &TContadoresBloco_1::Count1910},
    {"1920", &TContadoresBloco_1::Count1920},
    {"1921", &TContadoresBloco_1::Count1921},
    {"1922", &TContadoresBloco_1::Count1922},
    {"1923", &TContadoresBloco_1::Count1923},
    {"1925", &TContadoresBloco_1::Count1925},
    {"1926", &TContadoresBloco_1::Count1926},
    {"1960", &TContadoresBloco_1::Count1960},
    {"1970", &TContadoresBloco_1::Count1970},
    {"1975", &TContadoresBloco_1::Count1975},
    {"1980", &TContadoresBloco_1::Count1980},
};

}  // namespace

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

uint8_t TBloco_1::Leiaute() const { return bloco_0_.Reg0000()->COD_VER; }

void TBloco_1::Registros9900(const TAdd9900& add) const {
  add("1001", 1);
  if (reg1001_->ComDados()) AddLinhas9900(add, kLinhas9900, *this);
  add("1990", 1);
}

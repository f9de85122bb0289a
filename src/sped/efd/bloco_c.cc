#include "sped/efd/bloco_c.h"

#include "sped/efd/bloco_0.h"

namespace {

// The 9900 rows of block C between C001 and C990, in file order.
constexpr TLinha9900<TContadoresBloco_C> kLinhas9900[] = {
    {"C100", &TContadoresBloco_C::CountC100},
    {"C101", &TContadoresBloco_C::CountC101},
    {"C105", &TContadoresBloco_C::CountC105},
    {"C110", &TContadoresBloco_C::CountC110},
    {"C111", &TContadoresBloco_C::CountC111},
    {"C112", &TContadoresBloco_C::CountC112},
    {"C113", &TContadoresBloco_C::CountC113},
    {"C114", &TContadoresBloco_C::CountC114},
    {"C115", &TContadoresBloco_C::CountC115},
    {"C116", &TContadoresBloco_C::CountC116},
    {"C120", &TContadoresBloco_C::CountC120},
    {"C130", &TContadoresBloco_C::CountC130},
    {"C140", &TContadoresBloco_C::CountC140},
    {"C141", &TContadoresBloco_C::CountC141},
    {"C160", &TContadoresBloco_C::CountC160},
    {"C165", &TContadoresBloco_C::CountC165},
    {"C170", &TContadoresBloco_C::CountC170},
    {"C171", &TContadoresBloco_C::CountC171},
    {"C172", &TContadoresBloco_C::CountC172},
    {"C173", &TContadoresBloco_C::CountC173},
    {"C174", &TContadoresBloco_C::CountC174},
    {"C175", &TContadoresBloco_C::CountC175},
    {"C176", &TContadoresBloco_C::CountC176},
    {"C177", &TContadoresBloco_C::CountC177},
    {"C178", &TContadoresBloco_C::CountC178},
    {"C179", &TContadoresBloco_C::CountC179},
    {"C180", &TContadoresBloco_C::CountC180},
    {"C181", &TContadoresBloco_C::CountC181},
    {"C185", &TContadoresBloco_C::CountC185},
    {"C186", &TContadoresBloco_C::CountC186},
    {"C190", &TContadoresBloco_C::CountC190},
    {"C191", &TContadoresBloco_C::CountC191},
    {"C195", &TContadoresBloco_C::CountC195},
    {"C197", &TContadoresBloco_C::CountC197},
    {"C300", &TContadoresBloco_C::CountC300},
    {"C310", &TContadoresBloco_C::CountC310},
    {"C320", &TContadoresBloco_C::CountC320},
    {"C321", &TContadoresBloco_C::CountC321},
    {"C350", &TContadoresBloco_C::CountC350},
    {"C370", &TContadoresBloco_C::CountC370},
    {"C390", &TContadoresBloco_C::CountC390},
    {"C400", &TContadoresBloco_C::CountC400},
    {"C405", &TContadoresBloco_C::CountC405},
    {"C410", &TContadoresBloco_C::CountC410},
    {"C420", &TContadoresBloco_C::CountC420},
    {"C425", &TContadoresBloco_C::CountC425},
    {"C460", &TContadoresBloco_C::CountC460},
    {"C465", &TContadoresBloco_C::CountC465},
    {"C470", &TContadoresBloco_C::CountC470},
    {"C490", &TContadoresBloco_C::CountC490},
    {"C495", &TContadoresBloco_C::CountC495},
    {"C500", &TContadoresBloco_C::CountC500},
    {"C510", &TContadoresBloco_C::CountC510},
    {"C590", &TContadoresBloco_C::CountC590},
    {"C591", &TContadoresBloco_C::CountC591},
    {"C595", &TContadoresBloco_C::CountC595},
    {"C597", &TContadoresBloco_C::CountC597},
    {"C600", &TContadoresBloco_C::CountC600},
    {"C601", &TContadoresBloco_C::CountC601},
    {"C610", &TContadoresBloco_C::CountC610},
    {"C690", &TContadoresBloco_C::CountC690},
    {"C700", &TContadoresBloco_C::CountC700},
    {"C790", &TContadoresBloco_C::CountC790},
    {"C791", &TContadoresBloco_C::CountC791},
    {"C800", &TContadoresBloco_C::CountC800},
    {"C810", &TContadoresBloco_C::CountC810},
    {"C815", &TContadoresBloco_C::CountC810},
    {"C850", &TContadoresBloco_C::CountC850},
    {"C855", &TContadoresBloco_C::CountC855},
    {"C857", &TContadoresBloco_C::CountC857},
    {"C860", &TContadoresBloco_C::CountC860},
    {"C870", &TContadoresBloco_C::CountC870},
    {"C880", &TContadoresBloco_C::CountC870},
    {"C890", &TContadoresBloco_C::CountC890},
    {"C895", &TContadoresBloco_C::CountC895},
    {"C897", &TContadoresBloco_C::CountC897},
};

}  // namespace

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

uint8_t TBloco_C::Leiaute() const { return bloco_0_.Reg0000()->COD_VER; }

void TBloco_C::Registros9900(const TAdd9900& add) const {
  add("C001", 1);
  if (regC001_->ComDados()) AddLinhas9900(add, kLinhas9900, *this);
  add("C990", 1);
}

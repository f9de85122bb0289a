/*
 * Writes block B of the EFD ICMS/IPI file and reports its 9900 rows. WriteRegistroB001 writes the
 * B001 line and then, only for a company in DF whose B001 has data, the record lists in file
 * order, each child line right after its parent. Every line goes through Linha with its record's
 * counter, and Registros9900 turns those counters into rows through kLinhas9900. The B020 and B030
 * lists are emptied once written, while the other lists keep their records. CriaRegistros rebuilds
 * B001 and B990 and zeroes every counter.
 */
#include "sped/efd/bloco_b.h"

#include "sped/efd/bloco_0.h"
#include "sped/efd/conversoes_efd.h"

namespace {

// The 9900 rows of block B between B001 and B990, in file order.
constexpr TLinha9900<TContadoresBloco_B> kLinhas9900[] = {
    {"B020", &TContadoresBloco_B::CountB020},
    {"B025", &TContadoresBloco_B::CountB025},
    {"B030", &TContadoresBloco_B::CountB030},
    {"B035", &TContadoresBloco_B::CountB035},
    {"B350", &TContadoresBloco_B::CountB350},
    {"B420", &TContadoresBloco_B::CountB420},
    {"B440", &TContadoresBloco_B::CountB440},
    {"B460", &TContadoresBloco_B::CountB460},
    {"B470", &TContadoresBloco_B::CountB470},
    {"B500", &TContadoresBloco_B::CountB500},
    {"B510", &TContadoresBloco_B::CountB510},
};

}  // namespace

namespace {

// The counts of block B (documents cancelled, occurrences, professionals) are whole numbers in the
// layout (N, no decimals), though the records keep them as amounts.
int64_t Quantidade(Currency v) {
  const int64_t raw = v.Raw();
  // Integer division truncates toward zero, so adding a half of the scale with the value's sign
  // rounds half away from zero: a raw of 2.5·kScale becomes 3, and a raw of -2.5·kScale becomes
  // -3.
  const int64_t meio = raw < 0 ? -Currency::kScale / 2 : Currency::kScale / 2;
  return (raw + meio) / Currency::kScale;
}

}  // namespace

void TBloco_B::CriaRegistros() {
  regB001_ = std::make_unique<TRegistroB001>();
  regB990_ = std::make_unique<TRegistroB990>();
  // Assigning a value-initialised base subobject zeroes every counter at once, so a rebuilt block
  // counts from zero along with its new records.
  static_cast<TContadoresBloco_B&>(*this) = TContadoresBloco_B{};
  ContaLinhasEm(regB990_->QTD_LIN_B);
}

void TBloco_B::WriteRegistroB001() {
  // Only the Distrito Federal keeps its ISS in this file; elsewhere the block says it has no data.
  const bool distrito_federal = bloco_0_.Reg0000()->UF == "DF";
  // Setting IND_MOV before anything is written keeps the B001 line, ComDados and Registros9900 in
  // agreement outside DF.
  if (!distrito_federal) regB001_->IND_MOV = TDfxIndicadorMovimento::imSemDados;
  // B001 is written only when the block has no line yet, so it stays the block's first line.
  if (QtdLinhas() == 0) {
    Linha(TLinhaTXT(*this, "B001").Inteiro(static_cast<int>(regB001_->IND_MOV)));
  }
  // The lists are written only when both hold; a DF company whose B001 says no data writes B001
  // alone.
  if (!distrito_federal || !regB001_->ComDados()) return;
  WriteRegistroB020();
  WriteRegistroB030();
  WriteRegistroB350();
  WriteRegistroB420();
  WriteRegistroB440();
  WriteRegistroB460();
  WriteRegistroB470();
  WriteRegistroB500();
}

void TBloco_B::WriteRegistroB020() {
  TRegistroB020List& list = regB001_->RegB020;
  for (const auto& r : list) {
    TLinhaTXT l(*this, "B020");
    // IND_OPER and IND_EMIT go out as integers, while COD_SIT is converted by CodSitToStr.
    l.Inteiro(r->IND_OPER).Inteiro(r->IND_EMIT).Texto(r->COD_PART).Texto(r->COD_MOD).Texto(CodSitToStr(r->COD_SIT));
    l.Texto(r->SER).Texto(r->NUM_DOC).Texto(r->CHV_NFE).Data(r->DT_DOC).Texto(r->COD_MUN_SERV);
    for (Currency v : {r->VL_CONT, r->VL_MAT_TERC, r->VL_SUB, r->VL_ISNT_ISS, r->VL_DED_BC, r->VL_BC_ISS,
                       r->VL_BC_ISS_RT, r->VL_ISS_RT, r->VL_ISS}) {
      l.Moeda(v);
    }
    l.Texto(r->COD_INF_OBS);
    Linha(l, CountB020);
    // Each B020 line is followed at once by its own B025 lines, counted in CountB025.
    WriteRegistroB025(r->RegB025, "B025", CountB025);
  }
  // Emptied once written; B350 through B500 keep their records after writing.
  list.Clear();
}

// Shared by B025 and B035, which have the same fields; reg and count pick the record name and the
// counter to raise.
void TBloco_B::WriteRegistroB025(const TRegistroB025List& list, const char* reg, int& count) {
  for (const auto& r : list) {
    TLinhaTXT l(*this, reg);
    for (Currency v : {r->VL_CONT_P, r->VL_BC_ISS_P, r->ALIQ_ISS, r->VL_ISS_P, r->VL_ISNT_ISS_P}) {
      l.Moeda(v);
    }
    l.Texto(r->COD_SERV);
    Linha(l, count);
  }
}

void TBloco_B::WriteRegistroB030() {
  TRegistroB030List& list = regB001_->RegB030;
  for (const auto& r : list) {
    TLinhaTXT l(*this, "B030");
    l.Texto(r->COD_MOD).Texto(r->SER).Texto(r->NUM_DOC_INI).Texto(r->NUM_DOC_FIN).Data(r->DT_DOC).Inteiro(Quantidade(r->QTD_CANC));
    for (Currency v : {r->VL_CONT, r->VL_ISNT_ISS, r->VL_BC_ISS, r->VL_ISS}) {
      l.Moeda(v, true);
    }
    l.Texto(r->COD_INF_OBS);
    Linha(l, CountB030);
    // The B035 children of a B030 use the B025 writer, with their own name and counter.
    WriteRegistroB025(r->RegB035, "B035", CountB035);
  }
  list.Clear();
}

void TBloco_B::WriteRegistroB350() {
  for (const auto& r : regB001_->RegB350) {
    TLinhaTXT l(*this, "B350");
    l.Texto(r->COD_CTD).Texto(r->CTA_ISS).Texto(r->CTA_COSIF, 8).Inteiro(Quantidade(r->QTD_OCOR)).Texto(r->COD_SERV, 4);
    for (Currency v : {r->VL_CONT, r->VL_BC_ISS, r->ALIQ_ISS, r->VL_ISS}) l.Moeda(v);
    l.Texto(r->COD_INF_OBS);
    Linha(l, CountB350);
  }
}

void TBloco_B::WriteRegistroB420() {
  for (const auto& r : regB001_->RegB420) {
    TLinhaTXT l(*this, "B420");
    for (Currency v : {r->VL_CONT, r->VL_BC_ISS, r->ALIQ_ISS, r->VL_ISNT_ISS, r->VL_ISS}) l.Moeda(v);
    l.Texto(r->COD_SERV);
    Linha(l, CountB420);
  }
}

void TBloco_B::WriteRegistroB440() {
  for (const auto& r : regB001_->RegB440) {
    TLinhaTXT l(*this, "B440");
    l.Texto(IndOperToStr(r->IND_OPER)).Texto(r->COD_PART);
    for (Currency v : {r->VL_CONT_RT, r->VL_BC_ISS_RT, r->VL_ISS_RT}) l.Moeda(v);
    Linha(l, CountB440);
  }
}

void TBloco_B::WriteRegistroB460() {
  for (const auto& r : regB001_->RegB460) {
    TLinhaTXT l(*this, "B460");
    l.Texto(IndDedToStr(r->IND_DED)).Moeda(r->VL_DED).Texto(r->NUM_PROC).Texto(IndProcToStr(r->IND_PROC));
    l.Texto(r->PROC).Texto(r->COD_INF_OBS).Texto(IndObrToStr(r->IND_OBR));
    Linha(l, CountB460);
  }
}

void TBloco_B::WriteRegistroB470() {
  for (const auto& r : regB001_->RegB470) {
    TLinhaTXT l(*this, "B470");
    for (Currency v : {r->VL_CONT, r->VL_MAT_TERC, r->VL_MAT_PROP, r->VL_SUB, r->VL_ISNT, r->VL_DED_BC,
                       r->VL_BC_ISS, r->VL_BC_ISS_RT, r->VL_ISS, r->VL_ISS_RT, r->VL_DED, r->VL_ISS_REC,
                       r->VL_ISS_ST, r->VL_ISS_FIL}) {
      l.Moeda(v);
    }
    Linha(l, CountB470);
  }
}

void TBloco_B::WriteRegistroB500() {
  for (const auto& r : regB001_->RegB500) {
    // Each B500 line is followed by its B510 rows before the next B500.
    Linha(TLinhaTXT(*this, "B500").Moeda(r->VL_REC).Inteiro(Quantidade(r->QTD_PROF)).Moeda(r->VL_OR), CountB500);
    for (const auto& f : r->RegB510) {
      Linha(
          TLinhaTXT(*this, "B510").Texto(f->IND_PROF).Texto(f->IND_ESC).Texto(f->IND_SOC).Texto(f->CPF).Texto(f->NOME),
          CountB510);
    }
  }
}

void TBloco_B::WriteRegistroB990() { LinhaEncerramento("B990"); }

// The layout version of block B is the one that 0000 carries in COD_VER.
uint8_t TBloco_B::Leiaute() const { return bloco_0_.Reg0000()->COD_VER; }

void TBloco_B::Registros9900(const TAdd9900& add) const {
  add("B001", 1);
  // B001 and B990 are each reported once in every case; the counted rows, in kLinhas9900 order,
  // only when B001 has data.
  if (regB001_->ComDados()) AddLinhas9900(add, kLinhas9900, *this);
  add("B990", 1);
}

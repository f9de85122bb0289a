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

void TBloco_B::CriaRegistros() {
  regB001_ = std::make_unique<TRegistroB001>();
  regB990_ = std::make_unique<TRegistroB990>();
  static_cast<TContadoresBloco_B&>(*this) = TContadoresBloco_B{};
}

void TBloco_B::ResetRecords() {
  regB001_.reset();
  regB990_.reset();
  ClearBuffer();
  CriaRegistros();
}

void TBloco_B::Linha(const std::string& line) {
  AppendLine(line, true);
  ++regB990_->QTD_LIN_B;
}

void TBloco_B::WriteRegistroB001() {
  // Only the Distrito Federal keeps its ISS in this file; elsewhere the block says it has no data.
  const bool distrito_federal = bloco_0_.Reg0000()->UF == "DF";
  if (!distrito_federal) regB001_->IND_MOV = TDfxIndicadorMovimento::imSemDados;
  if (regB990_->QTD_LIN_B == 0) {
    Linha(FormataTexto("B001") + FormataInteiro(static_cast<int>(regB001_->IND_MOV)));
  }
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
    std::string line = FormataTexto("B020");
    line += FormataInteiro(r->IND_OPER);
    line += FormataInteiro(r->IND_EMIT);
    line += FormataTexto(r->COD_PART);
    line += FormataTexto(r->COD_MOD);
    line += FormataTexto(CodSitToStr(r->COD_SIT));
    line += FormataTexto(r->SER);
    line += FormataTexto(r->NUM_DOC);
    line += FormataTexto(r->CHV_NFE);
    line += FormataData("ddmmyyyy", r->DT_DOC, true);
    line += FormataTexto(r->COD_MUN_SERV);
    for (Currency v : {r->VL_CONT, r->VL_MAT_TERC, r->VL_SUB, r->VL_ISNT_ISS, r->VL_DED_BC, r->VL_BC_ISS,
                       r->VL_BC_ISS_RT, r->VL_ISS_RT, r->VL_ISS}) {
      line += FormataMoeda(v);
    }
    line += FormataTexto(r->COD_INF_OBS);
    Linha(line);
    WriteRegistroB025(r->RegB025, "B025");
    CountB025 += r->RegB025.Count();
  }
  CountB020 += list.Count();
  list.Clear();
}

void TBloco_B::WriteRegistroB025(const TRegistroB025List& list, const char* reg) {
  for (const auto& r : list) {
    std::string line = FormataTexto(reg);
    for (Currency v : {r->VL_CONT_P, r->VL_BC_ISS_P, r->ALIQ_ISS, r->VL_ISS_P, r->VL_ISNT_ISS_P}) {
      line += FormataMoeda(v);
    }
    line += FormataTexto(r->COD_SERV);
    Linha(line);
  }
}

void TBloco_B::WriteRegistroB030() {
  TRegistroB030List& list = regB001_->RegB030;
  for (const auto& r : list) {
    std::string line = FormataTexto("B030");
    line += FormataTexto(r->COD_MOD);
    line += FormataTexto(r->SER);
    line += FormataTexto(r->NUM_DOC_INI);
    line += FormataTexto(r->NUM_DOC_FIN);
    line += FormataData("ddmmyyyy", r->DT_DOC, true);
    line += FormataMoeda(r->QTD_CANC);
    for (Currency v : {r->VL_CONT, r->VL_ISNT_ISS, r->VL_BC_ISS, r->VL_ISS}) {
      line += FormataMoeda(v, 0, 2, "", '0', true);
    }
    line += FormataTexto(r->COD_INF_OBS);
    Linha(line);
    WriteRegistroB025(r->RegB035, "B035");
    CountB035 += r->RegB035.Count();
  }
  CountB030 += list.Count();
  list.Clear();
}

void TBloco_B::WriteRegistroB350() {
  for (const auto& r : regB001_->RegB350) {
    std::string line = FormataTexto("B350");
    line += FormataTexto(r->COD_CTD);
    line += FormataTexto(r->CTA_ISS);
    line += FormataTexto(r->CTA_COSIF, 8);
    line += FormataMoeda(r->QTD_OCOR);
    line += FormataTexto(r->COD_SERV, 4);
    for (Currency v : {r->VL_CONT, r->VL_BC_ISS, r->ALIQ_ISS, r->VL_ISS}) line += FormataMoeda(v);
    line += FormataTexto(r->COD_INF_OBS);
    Linha(line);
  }
  CountB350 += regB001_->RegB350.Count();
}

void TBloco_B::WriteRegistroB420() {
  for (const auto& r : regB001_->RegB420) {
    std::string line = FormataTexto("B420");
    for (Currency v : {r->VL_CONT, r->VL_BC_ISS, r->ALIQ_ISS, r->VL_ISNT_ISS, r->VL_ISS}) line += FormataMoeda(v);
    line += FormataTexto(r->COD_SERV);
    Linha(line);
  }
  CountB420 += regB001_->RegB420.Count();
}

void TBloco_B::WriteRegistroB440() {
  for (const auto& r : regB001_->RegB440) {
    std::string line = FormataTexto("B440") + FormataTexto(IndOperToStr(r->IND_OPER)) + FormataTexto(r->COD_PART);
    for (Currency v : {r->VL_CONT_RT, r->VL_BC_ISS_RT, r->VL_ISS_RT}) line += FormataMoeda(v);
    Linha(line);
  }
  CountB440 += regB001_->RegB440.Count();
}

void TBloco_B::WriteRegistroB460() {
  for (const auto& r : regB001_->RegB460) {
    std::string line = FormataTexto("B460");
    line += FormataTexto(IndDedToStr(r->IND_DED));
    line += FormataMoeda(r->VL_DED);
    line += FormataTexto(r->NUM_PROC);
    line += FormataTexto(IndProcToStr(r->IND_PROC));
    line += FormataTexto(r->PROC);
    line += FormataTexto(r->COD_INF_OBS);
    line += FormataTexto(IndObrToStr(r->IND_OBR));
    Linha(line);
  }
  CountB460 += regB001_->RegB460.Count();
}

void TBloco_B::WriteRegistroB470() {
  for (const auto& r : regB001_->RegB470) {
    std::string line = FormataTexto("B470");
    for (Currency v : {r->VL_CONT, r->VL_MAT_TERC, r->VL_MAT_PROP, r->VL_SUB, r->VL_ISNT, r->VL_DED_BC,
                       r->VL_BC_ISS, r->VL_BC_ISS_RT, r->VL_ISS, r->VL_ISS_RT, r->VL_DED, r->VL_ISS_REC,
                       r->VL_ISS_ST, r->VL_ISS_FIL}) {
      line += FormataMoeda(v);
    }
    Linha(line);
  }
  CountB470 += regB001_->RegB470.Count();
}

void TBloco_B::WriteRegistroB500() {
  for (const auto& r : regB001_->RegB500) {
    Linha(FormataTexto("B500") + FormataMoeda(r->VL_REC) + FormataMoeda(r->QTD_PROF) + FormataMoeda(r->VL_OR));
    for (const auto& f : r->RegB510) {
      Linha(FormataTexto("B510") + FormataTexto(f->IND_PROF) + FormataTexto(f->IND_ESC) +
            FormataTexto(f->IND_SOC) + FormataTexto(f->CPF) + FormataTexto(f->NOME));
    }
    CountB510 += r->RegB510.Count();
  }
  CountB500 += regB001_->RegB500.Count();
}

void TBloco_B::WriteRegistroB990() {
  ++regB990_->QTD_LIN_B;
  AppendLine(FormataTexto("B990") + FormataInteiro(regB990_->QTD_LIN_B), true);
}

uint8_t TBloco_B::Leiaute() const { return bloco_0_.Reg0000()->COD_VER; }

void TBloco_B::Registros9900(const TAdd9900& add) const {
  add("B001", 1);
  if (regB001_->ComDados()) AddLinhas9900(add, kLinhas9900, *this);
  add("B990", 1);
}

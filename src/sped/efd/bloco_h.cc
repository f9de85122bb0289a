#include "sped/efd/bloco_h.h"

#include <array>

#include "sped/efd/bloco_0.h"

namespace {

// When the records and fields of block H exist. Before layout "005" H005 had no MOT_INV: the
// profile D wrote its fixed reason there instead.
constexpr struct {
  TVigencia H005_MOT_INV{.leiaute = kLeiaute005, .desde = 20120701, .referencia = TVigencia::kFim};
  TVigencia H010_VL_ITEM_IR{.desde = 20150101};
  TVigencia H011{.desde = 20120701};
  TVigencia H020{.leiaute = kLeiaute005, .desde = 20120701};
  // The inventory of goods under tax substitution came with the records of its refund.
  TVigencia H030{.leiaute = kLeiaute014};
} kVigencia;

// The 9900 rows of block H between H001 and H990, in file order.
constexpr TLinha9900<TContadoresBloco_H> kLinhas9900[] = {
    {"H005", &TContadoresBloco_H::CountH005},
    {"H010", &TContadoresBloco_H::CountH010},
    {"H011", &TContadoresBloco_H::CountH011},
    {"H020", &TContadoresBloco_H::CountH020},
    {"H030", &TContadoresBloco_H::CountH030},
};

}  // namespace

namespace {
constexpr std::array<const char*, 6> kMotInv = {"01", "02", "03", "04", "05", "06"};
}

void TBloco_H::CriaRegistros() {
  regH001_ = std::make_unique<TRegistroH001>();
  regH990_ = std::make_unique<TRegistroH990>();
  static_cast<TContadoresBloco_H&>(*this) = TContadoresBloco_H{};
}

void TBloco_H::ResetRecords() {
  regH001_.reset();
  regH990_.reset();
  ClearBuffer();
  CriaRegistros();
}

TRegistroH005* TBloco_H::AddRecordH005() { return regH001_->RegH005.New(); }

TRegistroH010* TBloco_H::AddRecordH010() {
  TRegistroH005* h005 = regH001_->RegH005.Last();
  if (h005 == nullptr) {
    throw Exception("O registro H010 deve ser filho do registro H005, e não existe nenhum H005 pai!");
  }
  return h005->RegH010.New();
}

TRegistroH020* TBloco_H::AddRecordH020() {
  TRegistroH005* h005 = regH001_->RegH005.Last();
  TRegistroH010* h010 = h005 == nullptr ? nullptr : h005->RegH010.Last();
  if (h010 == nullptr) {
    throw Exception("O registro H020 deve ser filho do registro H010, e não existe nenhum H010 pai!");
  }
  return h010->RegH020.New(h010);
}

void TBloco_H::Linha(const std::string& line) {
  AppendLine(line, true);
  ++regH990_->QTD_LIN_H;
}

void TBloco_H::WriteRegistroH001() {
  Linha(FormataTexto("H001") + FormataInteiro(static_cast<int>(regH001_->IND_MOV)));
  if (regH001_->ComDados()) WriteRegistroH005();
}

void TBloco_H::WriteRegistroH005() {
  const TRegistro0000& r0000 = *bloco_0_.Reg0000();
  for (const auto& r : regH001_->RegH005) {
    std::string line = FormataTexto("H005") + FormataData("ddmmyyyy", r->DT_INV, true) + FormataMoeda(r->VL_INV);
    if (Leiaute() < kVigencia.H005_MOT_INV.leiaute) {
      if (r0000.IND_PERFIL == 3) line += FormataTexto("05");
    } else if (Vigente(kVigencia.H005_MOT_INV)) {
      line += FormataTexto(r->MOT_INV < kMotInv.size() ? kMotInv[r->MOT_INV] : "01");
    }
    Linha(line);
    WriteRegistroH010(*r);
  }
  CountH005 += regH001_->RegH005.Count();
}

void TBloco_H::WriteRegistroH010(const TRegistroH005& h005) {
  const bool com_ir = Vigente(kVigencia.H010_VL_ITEM_IR);
  for (const auto& r : h005.RegH010) {
    std::string line = FormataTexto("H010");
    line += FormataTexto(r->COD_ITEM);
    line += FormataTexto(r->UNID);
    line += FormataDecimal(r->QTD, 3);
    line += FormataDecimal(r->VL_UNIT, 6);
    line += FormataMoeda(r->VL_ITEM);
    line += FormataInteiro(r->IND_PROP);
    line += FormataTexto(r->COD_PART);
    line += FormataTexto(r->TXT_COMPL);
    line += FormataTexto(r->COD_CTA);
    if (com_ir) line += FormataMoeda(static_cast<long double>(r->VL_ITEM_IR));
    Linha(line);
    WriteRegistroH011(*r);
    WriteRegistroH020(*r);
    WriteRegistroH030(*r);
  }
  CountH010 += h005.RegH010.Count();
}

void TBloco_H::WriteRegistroH011(const TRegistroH010& h010) {
  if (!Vigente(kVigencia.H011)) return;
  for (const auto& r : h010.RegH011) Linha(FormataTexto("H011") + FormataTexto(r->TXT));
  CountH011 += h010.RegH011.Count();
}

void TBloco_H::WriteRegistroH020(const TRegistroH010& h010) {
  if (!Vigente(kVigencia.H020)) return;
  for (const auto& r : h010.RegH020) {
    Linha(FormataTexto("H020") + FormataTexto(r->CST_ICMS) + FormataMoeda(r->BC_ICMS) + FormataMoeda(r->VL_ICMS));
  }
  CountH020 += h010.RegH020.Count();
}

void TBloco_H::WriteRegistroH030(const TRegistroH010& h010) {
  if (!Vigente(kVigencia.H030)) return;
  for (const auto& r : h010.RegH030) {
    Linha(FormataTexto("H030") + FormataDecimal(r->VL_ICMS_OP, 6) + FormataDecimal(r->VL_BC_ICMS_ST, 6) +
          FormataDecimal(r->VL_ICMS_ST, 6) + FormataDecimal(r->VL_FCP, 6));
  }
  CountH030 += h010.RegH030.Count();
}

void TBloco_H::WriteRegistroH990() {
  ++regH990_->QTD_LIN_H;
  AppendLine(FormataTexto("H990") + FormataInteiro(regH990_->QTD_LIN_H), true);
}

uint8_t TBloco_H::Leiaute() const { return bloco_0_.Reg0000()->COD_VER; }

void TBloco_H::Registros9900(const TAdd9900& add) const {
  add("H001", 1);
  if (regH001_->ComDados()) AddLinhas9900(add, kLinhas9900, *this);
  add("H990", 1);
}

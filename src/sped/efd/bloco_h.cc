/*
 * Writes block H, the stock inventory, as nested lines: H001, then for each H005 its H010 items,
 * each followed by its H011, H020 and H030 details, then H990. The Add methods append a child
 * under the last parent already added, so records must be added in file order. Which records and
 * fields go out depends on the layout index from 0000 and on TVigencia entries. Each line is
 * passed with its counter to Linha, and Registros9900 reports those counters.
 */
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
// MOT_INV 0 to 5 maps to "01" to "06"; any larger value is written as "01".
constexpr std::array<const char*, 6> kMotInv = {"01", "02", "03", "04", "05", "06"};
}

void TBloco_H::CriaRegistros() {
  regH001_ = std::make_unique<TRegistroH001>();
  regH990_ = std::make_unique<TRegistroH990>();
  // Assigning a fresh counter struct to the base subobject zeroes all five counters without
  // touching the TDfxSPED part.
  static_cast<TContadoresBloco_H&>(*this) = TContadoresBloco_H{};
  // It is handed a field of the H990 just made, so this call must follow the creation of regH990_.
  ContaLinhasEm(regH990_->QTD_LIN_H);
}

TRegistroH005* TBloco_H::AddRecordH005() { return regH001_->RegH005.New(); }

TRegistroH010* TBloco_H::AddRecordH010() {
  // Children always go under the most recently added parent, never an earlier one.
  TRegistroH005* h005 = regH001_->RegH005.Last();
  if (h005 == nullptr) {
    throw Exception("O registro H010 deve ser filho do registro H005, e não existe nenhum H005 pai!");
  }
  return h005->RegH010.New();
}

TRegistroH020* TBloco_H::AddRecordH020() {
  TRegistroH005* h005 = regH001_->RegH005.Last();
  // Both a missing H005 and an H005 with no H010 end in the same exception.
  TRegistroH010* h010 = h005 == nullptr ? nullptr : h005->RegH010.Last();
  if (h010 == nullptr) {
    throw Exception("O registro H020 deve ser filho do registro H010, e não existe nenhum H010 pai!");
  }
  return h010->RegH020.New(h010);
}

void TBloco_H::WriteRegistroH001() {
  Linha(TLinhaTXT(*this, "H001").Inteiro(static_cast<int>(regH001_->IND_MOV)));
  if (regH001_->ComDados()) WriteRegistroH005();
}

void TBloco_H::WriteRegistroH005() {
  const TRegistro0000& r0000 = *bloco_0_.Reg0000();
  for (const auto& r : regH001_->RegH005) {
    TLinhaTXT l(*this, "H005");
    l.Data(r->DT_INV).Moeda(r->VL_INV);
    // Before layout 005 the field does not exist: only a file with IND_PERFIL 3 gets a fixed "05"
    // there, and other profiles get nothing. From layout 005 on, MOT_INV is written where its
    // TVigencia applies. For example, 2 becomes "03" and 9 becomes "01".
    if (Leiaute() < kVigencia.H005_MOT_INV.leiaute) {
      if (r0000.IND_PERFIL == 3) l.Texto("05");
    } else if (Vigente(kVigencia.H005_MOT_INV)) {
      l.Texto(r->MOT_INV < kMotInv.size() ? kMotInv[r->MOT_INV] : "01");
    }
    Linha(l, CountH005);
    WriteRegistroH010(*r);
  }
}

void TBloco_H::WriteRegistroH010(const TRegistroH005& h005) {
  // Tested once per H005 rather than once per item.
  const bool com_ir = Vigente(kVigencia.H010_VL_ITEM_IR);
  for (const auto& r : h005.RegH010) {
    TLinhaTXT l(*this, "H010");
    l.Texto(r->COD_ITEM).Texto(r->UNID).Decimal(r->QTD, 3).Decimal(r->VL_UNIT, 6).Moeda(r->VL_ITEM);
    l.Inteiro(r->IND_PROP).Texto(r->COD_PART).Texto(r->TXT_COMPL).Texto(r->COD_CTA);
    if (com_ir) l.Moeda(r->VL_ITEM_IR);
    Linha(l, CountH010);
    // The details follow their H010 in the order H011, H020, H030, which is the file order.
    WriteRegistroH011(*r);
    WriteRegistroH020(*r);
    WriteRegistroH030(*r);
  }
}

void TBloco_H::WriteRegistroH011(const TRegistroH010& h010) {
  // Before its TVigencia applies, no H011 is written and CountH011 stays at zero, so the 9900 rows
  // agree with the file.
  if (!Vigente(kVigencia.H011)) return;
  for (const auto& r : h010.RegH011) Linha(TLinhaTXT(*this, "H011").Texto(r->TXT), CountH011);
}

void TBloco_H::WriteRegistroH020(const TRegistroH010& h010) {
  if (!Vigente(kVigencia.H020)) return;
  for (const auto& r : h010.RegH020) {
    Linha(TLinhaTXT(*this, "H020").Texto(r->CST_ICMS).Moeda(r->BC_ICMS).Moeda(r->VL_ICMS), CountH020);
  }
}

void TBloco_H::WriteRegistroH030(const TRegistroH010& h010) {
  if (!Vigente(kVigencia.H030)) return;
  for (const auto& r : h010.RegH030) {
    TLinhaTXT l(*this, "H030");
    l.Decimal(r->VL_ICMS_OP, 6).Decimal(r->VL_BC_ICMS_ST, 6).Decimal(r->VL_ICMS_ST, 6).Decimal(r->VL_FCP, 6);
    Linha(l, CountH030);
  }
}

void TBloco_H::WriteRegistroH990() { LinhaEncerramento("H990"); }

uint8_t TBloco_H::Leiaute() const { return bloco_0_.Reg0000()->COD_VER; }

void TBloco_H::Registros9900(const TAdd9900& add) const {
  add("H001", 1);
  // Rows for H005 to H030 appear only when the block has data; H001 and H990 are always counted
  // once.
  if (regH001_->ComDados()) AddLinhas9900(add, kLinhas9900, *this);
  add("H990", 1);
}

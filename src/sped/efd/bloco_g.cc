#include "sped/efd/bloco_g.h"

#include "sped/efd/bloco_0.h"
#include "sped/efd/conversoes_efd.h"

namespace {

// When the records and forms of block G exist. Layout "003" is the first with block G; its G110
// and G125 had a form of their own, replaced in "004" by the present one with G126 beside them.
constexpr struct {
  TVigencia G110{.leiaute = kLeiaute003};  // and the whole subtree under it
  TVigencia G110_G125_FORMA_ATUAL{.leiaute = kLeiaute004};
  TVigencia G126{.leiaute = kLeiaute004};
  TVigencia G130_NUM_DA{.leiaute = kLeiaute014};
  TVigencia G140_QUANTIDADES{.leiaute = kLeiaute014};
} kVigencia;

// The 9900 rows of block G between G001 and G990, in file order.
constexpr TLinha9900<TContadoresBloco_G> kLinhas9900[] = {
    {"G110", &TContadoresBloco_G::CountG110},
    {"G125", &TContadoresBloco_G::CountG125},
    {"G126", &TContadoresBloco_G::CountG126},
    {"G130", &TContadoresBloco_G::CountG130},
    {"G140", &TContadoresBloco_G::CountG140},
};

}  // namespace

void TBloco_G::CriaRegistros() {
  regG001_ = std::make_unique<TRegistroG001>();
  regG990_ = std::make_unique<TRegistroG990>();
  static_cast<TContadoresBloco_G&>(*this) = TContadoresBloco_G{};
  ContaLinhasEm(regG990_->QTD_LIN_G);
}

void TBloco_G::WriteRegistroG001() {
  Linha(TLinhaTXT(*this, "G001").Inteiro(static_cast<int>(regG001_->IND_MOV)));
  if (regG001_->ComDados()) WriteRegistroG110();
}

void TBloco_G::WriteRegistroG110() {
  // Earlier layouts have no G110 line, and a subtree without its parent would only break the
  // counts, so nothing of it is written or counted.
  if (!Vigente(kVigencia.G110)) return;
  const bool forma_003 = !Vigente(kVigencia.G110_G125_FORMA_ATUAL);
  for (const auto& r : regG001_->RegG110) {
    TLinhaTXT l(*this, "G110");
    l.Data(r->DT_INI).Data(r->DT_FIN);
    if (forma_003) {
      l.Texto(r->MODO_CIAP).Moeda(r->SALDO_IN_ICMS).Moeda(r->SALDO_FN_ICMS);
    } else {
      l.Moeda(r->SALDO_IN_ICMS);
    }
    l.Moeda(r->SOM_PARC).Moeda(r->VL_TRIB_EXP).Moeda(r->VL_TOTAL).Decimal(static_cast<double>(r->IND_PER_SAI), 8);
    l.Moeda(r->ICMS_APROP).Moeda(r->SOM_ICMS_OC);
    Linha(l, CountG110);
    WriteRegistroG125(*r);
  }
}

void TBloco_G::WriteRegistroG125(const TRegistroG110& g110) {
  const bool forma_003 = !Vigente(kVigencia.G110_G125_FORMA_ATUAL);
  for (const auto& r : g110.RegG125) {
    TLinhaTXT l(*this, "G125");
    l.Texto(r->COD_IND_BEM).Data(r->DT_MOV).Texto(TipoMovToStr(r->TIPO_MOV)).Moeda(r->VL_IMOB_ICMS_OP);
    l.Moeda(r->VL_IMOB_ICMS_ST).Moeda(r->VL_IMOB_ICMS_FRT).Moeda(r->VL_IMOB_ICMS_DIF).Inteiro(r->NUM_PARC, 3);
    l.Moeda(r->VL_PARC_PASS);
    if (forma_003) l.Moeda(r->VL_PARC_APROP);
    Linha(l, CountG125);
    if (Vigente(kVigencia.G126)) WriteRegistroG126(*r);
    WriteRegistroG130(*r);
  }
}

void TBloco_G::WriteRegistroG126(const TRegistroG125& g125) {
  for (const auto& r : g125.RegG126) {
    TLinhaTXT l(*this, "G126");
    l.Data(r->DT_INI).Data(r->DT_FIM).Inteiro(r->NUM_PARC, 3).Moeda(r->VL_PARC_PASS).Moeda(r->VL_TRIB_OC);
    l.Moeda(r->VL_TOTAL).Decimal(static_cast<double>(r->IND_PER_SAI), 8).Moeda(r->VL_PARC_APROP);
    Linha(l, CountG126);
  }
}

void TBloco_G::WriteRegistroG130(const TRegistroG125& g125) {
  for (const auto& r : g125.RegG130) {
    TLinhaTXT l(*this, "G130");
    l.Inteiro(r->IND_EMIT).Texto(r->COD_PART).Texto(r->COD_MOD).Texto(r->SERIE).Texto(r->NUM_DOC);
    l.Texto(r->CHV_NFE_CTE).Data(r->DT_DOC);
    if (Vigente(kVigencia.G130_NUM_DA)) l.Texto(r->NUM_DA);
    Linha(l, CountG130);
    WriteRegistroG140(*r);
  }
}

void TBloco_G::WriteRegistroG140(const TRegistroG130& g130) {
  for (const auto& r : g130.RegG140) {
    CheckCondition(bloco_0_.Reg0001()->Reg0200.Find(r->COD_ITEM),
                   "(G-G140) ITENS: O código do item \"%s\" não existe no registro 0200!", r->COD_ITEM);
    TLinhaTXT l(*this, "G140");
    l.Texto(r->NUM_ITEM, 3).Texto(r->COD_ITEM);
    if (Vigente(kVigencia.G140_QUANTIDADES)) {
      l.MoedaReal(r->QTDE).Texto(r->UNID).Moeda(r->VL_ICMS_OP_APLICADO).Moeda(r->VL_ICMS_ST_APLICADO);
      l.Moeda(r->VL_ICMS_FRT_APLICADO).Moeda(r->VL_ICMS_DIF_APLICADO);
    }
    Linha(l, CountG140);
  }
}

void TBloco_G::WriteRegistroG990() { LinhaEncerramento("G990"); }

uint8_t TBloco_G::Leiaute() const { return bloco_0_.Reg0000()->COD_VER; }

void TBloco_G::Registros9900(const TAdd9900& add) const {
  add("G001", 1);
  if (regG001_->ComDados()) AddLinhas9900(add, kLinhas9900, *this);
  add("G990", 1);
}

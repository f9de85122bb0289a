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
}

void TBloco_G::ResetRecords() {
  regG001_.reset();
  regG990_.reset();
  ClearBuffer();
  CriaRegistros();
}

void TBloco_G::Linha(const std::string& line) {
  AppendLine(line, true);
  ++regG990_->QTD_LIN_G;
}

void TBloco_G::WriteRegistroG001() {
  Linha(FormataTexto("G001") + FormataInteiro(static_cast<int>(regG001_->IND_MOV)));
  if (regG001_->ComDados()) WriteRegistroG110();
}

void TBloco_G::WriteRegistroG110() {
  // Earlier layouts have no G110 line, and a subtree without its parent would only break the
  // counts, so nothing of it is written or counted.
  if (!Vigente(kVigencia.G110)) return;
  const bool forma_003 = !Vigente(kVigencia.G110_G125_FORMA_ATUAL);
  for (const auto& r : regG001_->RegG110) {
    std::string line = FormataTexto("G110");
    line += FormataData("ddmmyyyy", r->DT_INI, true);
    line += FormataData("ddmmyyyy", r->DT_FIN, true);
    if (forma_003) {
      line += FormataTexto(r->MODO_CIAP);
      line += FormataMoeda(r->SALDO_IN_ICMS);
      line += FormataMoeda(r->SALDO_FN_ICMS);
    } else {
      line += FormataMoeda(r->SALDO_IN_ICMS);
    }
    line += FormataMoeda(r->SOM_PARC);
    line += FormataMoeda(r->VL_TRIB_EXP);
    line += FormataMoeda(r->VL_TOTAL);
    line += FormataDecimal(static_cast<double>(r->IND_PER_SAI), 8);
    line += FormataMoeda(r->ICMS_APROP);
    line += FormataMoeda(r->SOM_ICMS_OC);
    Linha(line);
    WriteRegistroG125(*r);
  }
  CountG110 += regG001_->RegG110.Count();
}

void TBloco_G::WriteRegistroG125(const TRegistroG110& g110) {
  const bool forma_003 = !Vigente(kVigencia.G110_G125_FORMA_ATUAL);
  for (const auto& r : g110.RegG125) {
    std::string line = FormataTexto("G125");
    line += FormataTexto(r->COD_IND_BEM);
    line += FormataData("ddmmyyyy", r->DT_MOV, true);
    line += FormataTexto(TipoMovToStr(r->TIPO_MOV));
    line += FormataMoeda(r->VL_IMOB_ICMS_OP);
    line += FormataMoeda(r->VL_IMOB_ICMS_ST);
    line += FormataMoeda(r->VL_IMOB_ICMS_FRT);
    line += FormataMoeda(r->VL_IMOB_ICMS_DIF);
    line += FormataInteiro(r->NUM_PARC, 3);
    line += FormataMoeda(r->VL_PARC_PASS);
    if (forma_003) line += FormataMoeda(r->VL_PARC_APROP);
    Linha(line);
    if (Vigente(kVigencia.G126)) WriteRegistroG126(*r);
    WriteRegistroG130(*r);
  }
  CountG125 += g110.RegG125.Count();
}

void TBloco_G::WriteRegistroG126(const TRegistroG125& g125) {
  for (const auto& r : g125.RegG126) {
    std::string line = FormataTexto("G126");
    line += FormataData("ddmmyyyy", r->DT_INI, true);
    line += FormataData("ddmmyyyy", r->DT_FIM, true);
    line += FormataInteiro(r->NUM_PARC, 3);
    line += FormataMoeda(r->VL_PARC_PASS);
    line += FormataMoeda(r->VL_TRIB_OC);
    line += FormataMoeda(r->VL_TOTAL);
    line += FormataDecimal(static_cast<double>(r->IND_PER_SAI), 8);
    line += FormataMoeda(r->VL_PARC_APROP);
    Linha(line);
  }
  CountG126 += g125.RegG126.Count();
}

void TBloco_G::WriteRegistroG130(const TRegistroG125& g125) {
  for (const auto& r : g125.RegG130) {
    std::string line = FormataTexto("G130");
    line += FormataInteiro(r->IND_EMIT);
    line += FormataTexto(r->COD_PART);
    line += FormataTexto(r->COD_MOD);
    line += FormataTexto(r->SERIE);
    line += FormataTexto(r->NUM_DOC);
    line += FormataTexto(r->CHV_NFE_CTE);
    line += FormataData("ddmmyyyy", r->DT_DOC, true);
    if (Vigente(kVigencia.G130_NUM_DA)) line += FormataTexto(r->NUM_DA);
    Linha(line);
    WriteRegistroG140(*r);
  }
  CountG130 += g125.RegG130.Count();
}

void TBloco_G::WriteRegistroG140(const TRegistroG130& g130) {
  for (const auto& r : g130.RegG140) {
    CheckCondition(bloco_0_.Reg0001()->Reg0200.Find(r->COD_ITEM),
                   "(G-G140) ITENS: O código do item \"%s\" não existe no registro 0200!", r->COD_ITEM);
    std::string line = FormataTexto("G140") + FormataTexto(r->NUM_ITEM, 3) + FormataTexto(r->COD_ITEM);
    if (Vigente(kVigencia.G140_QUANTIDADES)) {
      line += FormataMoeda(r->QTDE);
      line += FormataTexto(r->UNID);
      line += FormataMoeda(r->VL_ICMS_OP_APLICADO);
      line += FormataMoeda(r->VL_ICMS_ST_APLICADO);
      line += FormataMoeda(r->VL_ICMS_FRT_APLICADO);
      line += FormataMoeda(r->VL_ICMS_DIF_APLICADO);
    }
    Linha(line);
  }
  CountG140 += g130.RegG140.Count();
}

void TBloco_G::WriteRegistroG990() {
  ++regG990_->QTD_LIN_G;
  AppendLine(FormataTexto("G990") + FormataInteiro(regG990_->QTD_LIN_G), true);
}

uint8_t TBloco_G::Leiaute() const { return bloco_0_.Reg0000()->COD_VER; }

void TBloco_G::Registros9900(const TAdd9900& add) const {
  add("G001", 1);
  if (regG001_->ComDados()) AddLinhas9900(add, kLinhas9900, *this);
  add("G990", 1);
}

/*
 * Writes block D of the EFD file as text lines, walking the record tree that TBloco_D owns.
 * WriteRegistroD001 writes D001 and, when the tree has data, the nine top-level lists of D001 in
 * file order. Each parent line is followed at once by its children, and every line goes through
 * TLinhaTXT and then Linha with the counter of its own record. Records of the same shape share the
 * WriteAnalitico and WriteAjuste helpers, which take the register name and counter as arguments.
 * Vigente over kVigencia switches fields and whole records on by date or layout index.
 * Registros9900 reads the counters through kLinhas9900, so its totals only mean something after
 * the block has been written.
 */
#include "sped/efd/bloco_d.h"

#include <array>

#include "sped/efd/bloco_0.h"
#include "sped/efd/conversoes_efd.h"
#include "sped/efd/escritor_efd.h"

namespace {

// Indexed by the IND_FRT_RED ordinal of D130 through Codigo, in the order the field's header note
// gives; the last entry, for ordinal 4, leaves the field empty.
constexpr std::array<const char*, 5> kIndFrtRed = {"0", "1", "2", "9", ""};

// The COD_SIT ordinal that, by the header's ordinal-to-code rule, is code "05", the unused number;
// WriteUmD100 compares COD_SIT with it directly.
constexpr uint8_t kNumeracaoInutilizada = 5;

// The quantities of D510 and D610, three decimals; the documents counted in D750, none.
constexpr TMascaraMoeda kMascaraQuantidade = "#0.000";
constexpr TMascaraMoeda kMascaraContagem = "#0";

// When the records and fields of block D exist.
constexpr struct {
  // Who pays the freight got new codes in July 2012.
  TVigencia D100_IND_FRT{.desde = 20120701};
  // Both municipality fields of D100 are appended only from this start on; before it the D100 line
  // ends at COD_CTA.
  TVigencia D100_COD_MUN{.desde = 20180101};
  // The electronic communication invoice (model 62) and its consolidation.
  TVigencia D700{.leiaute = kLeiaute017};
  // Gates the DED field of D700 and the 1, instead of 0, passed with FIN_DOCe and TIP_FAT; it
  // needs a later layout index (kLeiaute019) than D700 itself (kLeiaute017).
  TVigencia D700_DED{.leiaute = kLeiaute019};
  TVigencia D750{.leiaute = kLeiaute017};
  // Likewise gates DED of D750 and the flag passed with its VL_PIS and VL_COFINS.
  TVigencia D750_DED{.leiaute = kLeiaute019};
} kVigencia;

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

// Every other character is kept, letters included: "(6/933)" becomes "6933" and "5a" stays "5a".
// The early return only skips the loop when the value equals the stored code, which, being
// stripped already, would strip to itself.
void TRegistroD190::SetCFOP(const std::string& value) {
  if (value == cfop_) return;
  std::string digits;
  for (char c : value) {
    if (c != ' ' && c != '(' && c != ')' && c != ',' && c != '-' && c != '.' && c != '/') digits += c;
  }
  cfop_ = digits;
}

// Replaces both records, so any pointer the accessors handed out earlier points into destroyed
// records afterwards.
void TBloco_D::CriaRegistros() {
  regD001_ = std::make_unique<TRegistroD001>();
  regD990_ = std::make_unique<TRegistroD990>();
  // Assigning a value-initialized TContadoresBloco_D to the base part zeroes every CountD counter
  // at once and leaves the TDfxSPED part untouched.
  static_cast<TContadoresBloco_D&>(*this) = TContadoresBloco_D{};
  // Must come after the make_unique above, so that ContaLinhasEm gets the QTD_LIN_D of the new
  // D990 and not of the one just destroyed.
  ContaLinhasEm(regD990_->QTD_LIN_D);
}

// Looked up on each call, so the writers fire whatever handlers the owner holds at that moment.
const TEventsBloco_D& TBloco_D::Events() const { return owner_->EventsBloco_D(); }

TRegistroD100* TBloco_D::AddRecordD100() { return regD001_->RegD100.New(); }

// Appends under the last D100 of D001, so D190s must be added right after the D100 they belong to.
TRegistroD190* TBloco_D::AddRecordD190() { return regD001_->RegD100.LastItem()->RegD190.New(); }

TRegistroD500* TBloco_D::AddRecordD500() { return regD001_->RegD500.New(); }

// Same rule as AddRecordD190: each D590 goes under the D500 added last.
TRegistroD590* TBloco_D::AddRecordD590() { return regD001_->RegD500.LastItem()->RegD590.New(); }

void TBloco_D::WriteRegistroD001() {
  // D001 is written even for an empty block, with IND_MOV as its ordinal; the record groups follow
  // only when ComDados holds.
  Linha(TLinhaTXT(*this, "D001").Inteiro(static_cast<int>(regD001_->IND_MOV)));
  if (!regD001_->ComDados()) return;
  TRegistroD001& r = *regD001_;
  // This call order fixes the order of the groups in the file and matches the row order of
  // kLinhas9900.
  WriteRegistroD100(r);
  WriteRegistroD300(r);
  WriteRegistroD350(r);
  WriteRegistroD400(r);
  WriteRegistroD500(r);
  WriteRegistroD600(r);
  WriteRegistroD695(r);
  WriteRegistroD700(r);
  WriteRegistroD750(r);
}

void TBloco_D::WriteRegistroD990() { LinhaEncerramento("D990"); }

// ---- D100: freight documents ----

void TBloco_D::WriteUmD100(const TRegistroD100& r) {
  // CodSitCancelado picks out the void situations. Its result goes with each value field of the
  // D100 line, VL_DOC to VL_NT, and with no field of the child records.
  const bool sem_valor = CodSitCancelado(r.COD_SIT);
  // Until June 2012 the layout coded who pays the freight differently; D100 has no codes of its
  // own for own transport.
  const auto& ind_frt = kIndFrt[Vigente(kVigencia.D100_IND_FRT) ? kIndFrtDesde2012 : kIndFrtAte2011];
  TLinhaTXT l(*this, "D100");
  l.Inteiro(r.IND_OPER).Inteiro(r.IND_EMIT).Texto(r.COD_PART).Texto(r.COD_MOD).Texto(CodSitToStr(r.COD_SIT));
  l.Texto(r.SER).Texto(r.SUB).Texto(r.NUM_DOC);
  // An unused number has no access key of its own.
  l.Texto(r.COD_SIT == kNumeracaoInutilizada ? std::string() : r.CHV_CTE);
  l.Data(r.DT_DOC).Data(r.DT_A_P).Texto(r.TP_CTe).Texto(r.CHV_CTE_REF);
  // IND_FRT goes through the code table chosen above, so the same ordinal can give a different
  // code before and after the change of layout.
  l.Moeda(r.VL_DOC, sem_valor).Moeda(r.VL_DESC, sem_valor).Texto(Codigo(ind_frt, r.IND_FRT));
  l.Moeda(r.VL_SERV, sem_valor).Moeda(r.VL_BC_ICMS, sem_valor).Moeda(r.VL_ICMS, sem_valor);
  l.Moeda(r.VL_NT, sem_valor).Texto(r.COD_INF).Texto(r.COD_CTA);
  if (Vigente(kVigencia.D100_COD_MUN)) l.Texto(r.COD_MUN_ORIG).Texto(r.COD_MUN_DEST);
  // Counts the line in CountD100 and passes along the D100 write event.
  Linha(l, CountD100, Events().OnWriteRegistroD100());
}

void TBloco_D::WriteRegistroD100(TRegistroD001& d001) {
  // The before and after events bracket the whole D100 list, children included, not each document.
  FireEventLine(Events().OnBeforeWriteRegistroD100());
  for (const auto& r : d001.RegD100) {
    // Each D100 is followed at once by all its children, so every child line sits under its own
    // parent in the file.
    WriteUmD100(*r);
    WriteFilhosD100(*r);
  }
  FireEventLine(Events().OnAfterWriteRegistroD100());
}

void TBloco_D::WriteFilhosD100(TRegistroD100& d100) {
  // D101 comes first among the children, one line per entry and with no event.
  for (const auto& r : d100.RegD101) {
    TLinhaTXT l(*this, "D101");
    l.Moeda(r->VL_FCP_UF_DEST).Moeda(r->VL_ICMS_UF_DEST).Moeda(r->VL_ICMS_UF_REM);
    Linha(l, CountD101);
  }
  // D110 to D195 follow in register-number order, the order the layout and kLinhas9900 both
  // expect.
  WriteRegistroD110(d100);
  WriteComplementosD100(d100);
  WriteRegistroD190(d100);
  WriteRegistroD195(d100);
}

// The complements of a freight document: road (D130), waterway (D140) and air (D150) transport,
// the cargo carried (D160), multimodal transport (D170) and its legs (D180).
void TBloco_D::WriteComplementosD100(TRegistroD100& d100) {
  for (const auto& r : d100.RegD130) {
    TLinhaTXT l(*this, "D130");
    l.Texto(r->COD_PART_CONSG).Texto(r->COD_PART_RED).Texto(Codigo(kIndFrtRed, r->IND_FRT_RED));
    l.Texto(r->COD_MUN_ORIG).Texto(r->COD_MUN_DEST).Texto(r->VEIC_ID).Moeda(r->VL_LIQ_FRT).Moeda(r->VL_SEC_CAT);
    l.Moeda(r->VL_DESP).Moeda(r->VL_PEDG).Moeda(r->VL_OUT).Moeda(r->VL_FRT).Texto(r->UF_ID);
    Linha(l, CountD130);
  }
  for (const auto& r : d100.RegD140) {
    TLinhaTXT l(*this, "D140");
    // IND_VEIC and IND_NAV are written as plain ordinals, unlike IND_FRT_RED of D130, which goes
    // through a code table.
    l.Texto(r->COD_PART_CONSG).Texto(r->COD_MUN_ORIG).Texto(r->COD_MUN_DEST).Inteiro(r->IND_VEIC);
    l.Texto(r->VEIC_ID).Inteiro(r->IND_NAV).Texto(r->VIAGEM).Moeda(r->VL_FRT_LIQ).Moeda(r->VL_DESP_PORT);
    l.Moeda(r->VL_DESP_CAR_DESC).Moeda(r->VL_OUT).Moeda(r->VL_FRT_BRT).Moeda(r->VL_FRT_MM);
    Linha(l, CountD140);
  }
  for (const auto& r : d100.RegD150) {
    TLinhaTXT l(*this, "D150");
    l.Texto(r->COD_MUN_ORIG).Texto(r->COD_MUN_DEST).Texto(r->VEIC_ID).Texto(r->VIAGEM);
    // AteOuNove gets 2, the highest code the header note of IND_TFA gives.
    l.Inteiro(AteOuNove(r->IND_TFA, 2)).Moeda(r->VL_PESO_TX).Moeda(r->VL_TX_TERR).Moeda(r->VL_TX_RED);
    l.Moeda(r->VL_OUT).Moeda(r->VL_TX_ADV);
    Linha(l, CountD150);
  }
  // D160 sits between D150 and D170 because it also writes the D161 and D162 children of each
  // D160.
  WriteRegistroD160(d100);
  for (const auto& r : d100.RegD170) {
    TLinhaTXT l(*this, "D170");
    l.Texto(r->COD_PART_CONSG).Texto(r->COD_PART_RED).Texto(r->COD_MUN_ORIG).Texto(r->COD_MUN_DEST).Texto(r->OTM);
    l.Inteiro(r->IND_NAT_FRT).Moeda(r->VL_LIQ_FRT).Moeda(r->VL_GRIS).Moeda(r->VL_PDG).Moeda(r->VL_OUT);
    l.Moeda(r->VL_FRT).Texto(r->VEIC_ID).Texto(r->UF_ID);
    Linha(l, CountD170);
  }
  for (const auto& r : d100.RegD180) {
    TLinhaTXT l(*this, "D180");
    l.Texto(r->NUM_SEQ).Inteiro(r->IND_EMIT).Documento(r->CNPJ_CPF_EMIT).Texto(r->UF_EMIT).Documento(r->IE_EMIT);
    l.Texto(r->COD_MUN_ORIG).Documento(r->CNPJ_CPF_TOM).Texto(r->UF_TOM).Documento(r->IE_TOM).Texto(r->COD_MUN_DEST);
    l.Texto(r->COD_MOD).Texto(r->SER).Texto(r->SUB).Texto(r->NUM_DOC).Data(r->DT_DOC).Moeda(r->VL_DOC);
    Linha(l, CountD180);
  }
}

void TBloco_D::WriteRegistroD110(TRegistroD100& d100) {
  FireEventLine(Events().OnBeforeWriteRegistroD110());
  for (const auto& r : d100.RegD110) {
    TLinhaTXT l(*this, "D110");
    l.Inteiro(r->NUM_ITEM, 3).Texto(r->COD_ITEM).Moeda(r->VL_SERV).Moeda(r->VL_OUT);
    // Among the D100 children, only D110 fires a write event; its D120 lines are counted but fire
    // none.
    Linha(l, CountD110, Events().OnWriteRegistroD110());
    for (const auto& v : r->RegD120) {
      TLinhaTXT l120(*this, "D120");
      l120.Texto(v->COD_MUN_ORIG).Texto(v->COD_MUN_DEST).Texto(v->VEIC_ID).Texto(v->UF_ID);
      Linha(l120, CountD120);
    }
  }
  FireEventLine(Events().OnAfterWriteRegistroD110());
}

void TBloco_D::WriteRegistroD160(TRegistroD100& d100) {
  for (const auto& r : d100.RegD160) {
    TLinhaTXT l(*this, "D160");
    l.Texto(r->DESPACHO).Documento(r->CNPJ_CPF_REM).Documento(r->IE_REM).Texto(r->COD_MUN_ORI);
    l.Documento(r->CNPJ_CPF_DEST).Documento(r->IE_DEST).Texto(r->COD_MUN_DEST);
    Linha(l, CountD160);
    // All D161 lines of a D160 come before its D162 lines.
    for (const auto& c : r->RegD161) {
      TLinhaTXT l161(*this, "D161");
      l161.Inteiro(AteOuNove(c->IND_CARGA, 5)).Documento(c->CNPJ_CPF_COL).Documento(c->IE_COL);
      l161.Texto(c->COD_MUN_COL).Documento(c->CNPJ_CPF_ENTG).Documento(c->IE_ENTG).Texto(c->COD_MUN_ENTG);
      Linha(l161, CountD161);
    }
    for (const auto& n : r->RegD162) {
      TLinhaTXT l162(*this, "D162");
      l162.Texto(n->COD_MOD).Texto(n->SER).Texto(n->NUM_DOC).Data(n->DT_DOC).Moeda(n->VL_DOC).Moeda(n->VL_MERC);
      l162.Inteiro(n->QTD_VOL).Moeda(n->PESO_BRT).Moeda(n->PESO_LIQ);
      Linha(l162, CountD162);
    }
  }
}

void TBloco_D::WriteRegistroD190(TRegistroD100& d100) {
  for (const auto& r : d100.RegD190) {
    TLinhaTXT l(*this, "D190");
    // CFOP() returns the code as SetCFOP stored it, already without blanks and punctuation.
    l.Texto(r->CST_ICMS, 3).Texto(r->CFOP()).Moeda(r->ALIQ_ICMS).Moeda(r->VL_OPR).Moeda(r->VL_BC_ICMS);
    l.Moeda(r->VL_ICMS).Moeda(r->VL_RED_BC).Texto(r->COD_OBS);
    Linha(l, CountD190);
  }
}

// Shared by D197 and D737: the caller supplies the register name and the counter, so each is
// counted in its own CountD field.
void TBloco_D::WriteAjusteD197(const char* reg, const TRegistroD197& r, int& count) {
  TLinhaTXT l(*this, reg);
  l.Texto(r.COD_AJ).Texto(r.DESCR_COMPL_AJ).Texto(r.COD_ITEM).Moeda(r.VL_BC_ICMS).Moeda(r.ALIQ_ICMS);
  l.Moeda(r.VL_ICMS).Moeda(r.VL_OUTROS);
  Linha(l, count);
}

void TBloco_D::WriteRegistroD195(TRegistroD100& d100) {
  for (const auto& r : d100.RegD195) {
    // Each D195 is followed at once by its D197 adjustments.
    Linha(TLinhaTXT(*this, "D195").Texto(r->COD_OBS).Texto(r->TXT_COMPL), CountD195);
    for (const auto& a : r->RegD197) WriteAjusteD197("D197", *a, CountD197);
  }
}

// ---- D500: communication and telecommunication bills ----

void TBloco_D::WriteUmD500(const TRegistroD500& r) {
  // The same void rule as D100 applies to the eight values in the loop below; VL_PIS and VL_COFINS
  // always get true instead.
  const bool sem_valor = CodSitCancelado(r.COD_SIT);
  TLinhaTXT l(*this, "D500");
  l.Inteiro(r.IND_OPER).Inteiro(r.IND_EMIT).Texto(r.COD_PART).Texto(r.COD_MOD).Texto(CodSitToStr(r.COD_SIT));
  l.Texto(r.SER).Texto(r.SUB).Texto(r.NUM_DOC).Data(r.DT_DOC).Data(r.DT_A_P);
  for (Currency v : {r.VL_DOC, r.VL_DESC, r.VL_SERV, r.VL_SERV_NT, r.VL_TERC, r.VL_DA, r.VL_BC_ICMS, r.VL_ICMS}) {
    l.Moeda(v, sem_valor);
  }
  l.Texto(r.COD_INF).Moeda(r.VL_PIS, true).Moeda(r.VL_COFINS, true).Texto(r.COD_CTA);
  // TP_ASSINANTE 0, which the header calls none, is passed with the same arguments as SUB of D600.
  l.Inteiro(r.TP_ASSINANTE, 0, true);
  Linha(l, CountD500);
}

// For each D500: its line, its D510 items with their events, its D530 service lines, then its D590
// totals.
void TBloco_D::WriteRegistroD500(TRegistroD001& d001) {
  for (const auto& r : d001.RegD500) {
    WriteUmD500(*r);
    WriteRegistroD510(*r);
    for (const auto& s : r->RegD530) {
      TLinhaTXT l(*this, "D530");
      // AteOuNove gets 4, the highest code the header note of IND_SERV gives.
      l.Inteiro(AteOuNove(s->IND_SERV, 4)).Data(s->DT_INI_SERV).Data(s->DT_FIN_SERV).Texto(s->PER_FISCAL);
      l.Texto(s->COD_AREA).Texto(s->TERMINAL);
      Linha(l, CountD530);
    }
    for (const auto& a : r->RegD590) WriteAnaliticoD590("D590", *a, CountD590);
  }
}

void TBloco_D::WriteRegistroD510(TRegistroD500& d500) {
  // These events fire once per D500, even when it has no D510 items.
  FireEventLine(Events().OnBeforeWriteRegistroD510());
  for (const auto& r : d500.RegD510) {
    TLinhaTXT l(*this, "D510");
    l.Texto(r->NUM_ITEM).Texto(r->COD_ITEM).Texto(r->COD_CLASS).Mascara(r->QTD, kMascaraQuantidade, 3).Texto(r->UNID);
    l.Moeda(r->VL_ITEM).Moeda(r->VL_DESC).Texto(r->CST_ICMS, 3).Texto(r->CFOP, 4).Moeda(r->VL_BC_ICMS);
    l.Moeda(r->ALIQ_ICMS).Moeda(r->VL_ICMS).Moeda(r->VL_BC_ICMS_UF).Moeda(r->VL_ICMS_UF);
    // AteOuNove gets 5, the highest code the header note of IND_REC gives.
    l.Inteiro(AteOuNove(r->IND_REC, 5)).Texto(r->COD_PART).Moeda(r->VL_PIS).Moeda(r->VL_COFINS);
    l.Texto(r->COD_CTA);
    Linha(l, CountD510, Events().OnWriteRegistroD510());
  }
  FireEventLine(Events().OnAfterWriteRegistroD510());
}

// Writes D590, D690 and D696 alike. D690 is an alias of TRegistroD590 and D696 derives from it, so
// the same fields in the same order serve all three.
void TBloco_D::WriteAnaliticoD590(const char* reg, const TRegistroD590& r, int& count) {
  TLinhaTXT l(*this, reg);
  l.Texto(r.CST_ICMS, 3).Texto(r.CFOP, 4).Moeda(r.ALIQ_ICMS).Moeda(r.VL_OPR).Moeda(r.VL_BC_ICMS).Moeda(r.VL_ICMS);
  l.Moeda(r.VL_BC_ICMS_UF).Moeda(r.VL_ICMS_UF).Moeda(r.VL_RED_BC).Texto(r.COD_OBS);
  Linha(l, count);
}

// Serves D730 and D760; unlike the D590 shape it has no VL_BC_ICMS_UF and VL_ICMS_UF.
void TBloco_D::WriteAnaliticoD730(const char* reg, const TRegistroAnaliticoD730& r, int& count) {
  TLinhaTXT l(*this, reg);
  l.Texto(r.CST_ICMS, 3).Texto(r.CFOP, 4).Moeda(r.ALIQ_ICMS).Moeda(r.VL_OPR).Moeda(r.VL_BC_ICMS).Moeda(r.VL_ICMS);
  l.Moeda(r.VL_RED_BC).Texto(r.COD_OBS);
  Linha(l, count);
}

// ---- D300 to D420: passenger transport ----

void TBloco_D::WriteRegistroD300(TRegistroD001& d001) {
  // Each D300 is followed by its D301 cancelled numbers, then by its D310 lines.
  for (const auto& r : d001.RegD300) {
    TLinhaTXT l(*this, "D300");
    l.Texto(r->COD_MOD).Texto(r->SER).Texto(r->SUB).Texto(r->NUM_DOC_INI).Texto(r->NUM_DOC_FIN);
    // CFOP is written as stored here, without the stripping that SetCFOP does for D190.
    l.Texto(r->CST_ICMS, 3).Texto(r->CFOP).Moeda(r->ALIQ_ICMS).Data(r->DT_DOC);
    for (Currency v : {r->VL_OPR, r->VL_DESC, r->VL_SERV, r->VL_SEG, r->VL_OUT_DESP, r->VL_BC_ICMS, r->VL_ICMS,
                       r->VL_RED_BC}) {
      l.Moeda(v);
    }
    l.Texto(r->COD_OBS).Texto(r->COD_CTA);
    Linha(l, CountD300);
    for (const auto& c : r->RegD301) {
      Linha(TLinhaTXT(*this, "D301").Texto(c->NUM_DOC_CANC), CountD301);
    }
    for (const auto& m : r->RegD310) {
      TLinhaTXT l310(*this, "D310");
      l310.Texto(m->COD_MUN_ORIG).Moeda(m->VL_SERV).Moeda(m->VL_BC_ICMS).Moeda(m->VL_ICMS);
      Linha(l310, CountD310);
    }
  }
}

// Each D350 line carries its D355 children right after it.
void TBloco_D::WriteRegistroD350(TRegistroD001& d001) {
  for (const auto& r : d001.RegD350) {
    TLinhaTXT l(*this, "D350");
    l.Texto(r->COD_MOD).Texto(r->ECF_MOD).Texto(r->ECF_FAB).Texto(r->ECF_CX);
    Linha(l, CountD350);
    WriteRegistroD355(*r);
  }
}

void TBloco_D::WriteRegistroD355(TRegistroD350& d350) {
  for (const auto& r : d350.RegD355) {
    TLinhaTXT l(*this, "D355");
    l.Data(r->DT_DOC).Inteiro(r->CRO, 3).Inteiro(r->CRZ, 6).Inteiro(r->NUM_COO_FIN, 6).Moeda(r->GT_FIN);
    l.Moeda(r->VL_BRT);
    Linha(l, CountD355);
    // Within one D355 the order is D360, then each D365 with its D370s, then D390.
    for (const auto& p : r->RegD360) {
      Linha(TLinhaTXT(*this, "D360").Moeda(p->VL_PIS).Moeda(p->VL_COFINS), CountD360);
    }
    for (const auto& t : r->RegD365) {
      TLinhaTXT l365(*this, "D365");
      l365.Texto(t->COD_TOT_PAR).Moeda(t->VLR_ACUM_TOT).Texto(t->NR_TOT).Texto(t->DESCR_NR_TOT);
      Linha(l365, CountD365);
      for (const auto& m : t->RegD370) {
        TLinhaTXT l370(*this, "D370");
        l370.Texto(m->COD_MUN_ORIG).Moeda(m->VL_SERV).Inteiro(m->QTD_BILH).Moeda(m->VL_BC_ICMS).Moeda(m->VL_ICMS);
        Linha(l370, CountD370);
      }
    }
    for (const auto& a : r->RegD390) {
      TLinhaTXT l390(*this, "D390");
      l390.Texto(a->CST_ICMS, 3).Texto(a->CFOP).Moeda(a->ALIQ_ICMS).Moeda(a->VL_OPR).Moeda(a->VL_BC_ISSQN);
      l390.Moeda(a->ALIQ_ISSQN).Moeda(a->VL_ISSQN).Moeda(a->VL_BC_ICMS).Moeda(a->VL_ICMS).Texto(a->COD_OBS);
      Linha(l390, CountD390);
    }
  }
}

void TBloco_D::WriteRegistroD400(TRegistroD001& d001) {
  // Each D400 is followed by its D410s, each with its own D411s, and then by its D420s.
  for (const auto& r : d001.RegD400) {
    TLinhaTXT l(*this, "D400");
    l.Texto(r->COD_PART).Texto(r->COD_MOD).Texto(CodSitToStr(r->COD_SIT)).Texto(r->SER).Texto(r->SUB);
    l.Texto(r->NUM_DOC).Data(r->DT_DOC);
    for (Currency v : {r->VL_DOC, r->VL_DESC, r->VL_SERV, r->VL_BC_ICMS, r->VL_ICMS, r->VL_PIS, r->VL_COFINS}) {
      l.Moeda(v);
    }
    l.Texto(r->COD_CTA);
    Linha(l, CountD400);
    for (const auto& s : r->RegD410) {
      TLinhaTXT l410(*this, "D410");
      l410.Texto(s->COD_MOD).Texto(s->SER).Texto(s->SUB).Texto(s->NUM_DOC_INI).Texto(s->NUM_DOC_FIN);
      l410.Data(s->DT_DOC).Texto(s->CST_ICMS, 3).Texto(s->CFOP).Moeda(s->ALIQ_ICMS).Moeda(s->VL_OPR);
      l410.Moeda(s->VL_DESC).Moeda(s->VL_SERV).Moeda(s->VL_BC_ICMS).Moeda(s->VL_ICMS);
      Linha(l410, CountD410);
      for (const auto& c : s->RegD411) {
        Linha(TLinhaTXT(*this, "D411").Texto(c->NUM_DOC_CANC), CountD411);
      }
    }
    for (const auto& m : r->RegD420) {
      TLinhaTXT l420(*this, "D420");
      l420.Texto(m->COD_MUN_ORIG).Moeda(m->VL_SERV).Moeda(m->VL_BC_ICMS).Moeda(m->VL_ICMS);
      Linha(l420, CountD420);
    }
  }
}

// ---- D600 to D697: consolidated communication services ----

void TBloco_D::WriteRegistroD600(TRegistroD001& d001) {
  // Returns before the profile check, so a file without D600 never reads Reg0000 here, and a
  // PerfilA file passes as long as the list is empty.
  if (d001.RegD600.Empty()) return;
  // Checked once for the whole list, before any D600 line is written.
  CheckCondition(bloco_0_.Reg0000()->IND_PERFIL != kPerfilA,
                 "O RegistroD600, não deve ser gerado em movimentações de entrada nem saída, no PerfilA");
  for (const auto& r : d001.RegD600) {
    TLinhaTXT l(*this, "D600");
    // The series and subseries as stored, never zero-filled; a subseries 0 is none.
    l.Texto(r->COD_MOD).Texto(r->COD_MUN, 7).Texto(r->SER).Inteiro(r->SUB, 0, true).Inteiro(r->COD_CONS, 2);
    l.Inteiro(r->QTD_CONS).Data(r->DT_DOC);
    for (Currency v : {r->VL_DOC, r->VL_DESC, r->VL_SERV, r->VL_SERV_NT, r->VL_TERC, r->VL_DA, r->VL_BC_ICMS,
                       r->VL_ICMS, r->VL_PIS, r->VL_COFINS}) {
      l.Moeda(v);
    }
    Linha(l, CountD600);
    // The D610 items of a D600 come first, then its D690 totals.
    for (const auto& i : r->RegD610) {
      TLinhaTXT l610(*this, "D610");
      l610.Inteiro(i->COD_CLASS).Texto(i->COD_ITEM).Mascara(i->QTD, kMascaraQuantidade, 3).Texto(i->UNID).Moeda(i->VL_ITEM);
      l610.Moeda(i->VL_DESC).Texto(i->CST_ICMS, 3).Texto(i->CFOP, 4).Moeda(i->ALIQ_ICMS).Moeda(i->VL_BC_ICMS);
      l610.Moeda(i->VL_ICMS).Moeda(i->VL_BC_ICMS_UF).Moeda(i->VL_ICMS_UF).Moeda(i->VL_RED_BC).Moeda(i->VL_PIS);
      l610.Moeda(i->VL_COFINS).Texto(i->COD_CTA);
      Linha(l610, CountD610);
    }
    // D690 reuses the D590 writer under its own name and counter.
    for (const auto& a : r->RegD690) WriteAnaliticoD590("D690", *a, CountD690);
  }
}

void TBloco_D::WriteRegistroD695(TRegistroD001& d001) {
  for (const auto& r : d001.RegD695) {
    TLinhaTXT l(*this, "D695");
    l.Texto(r->COD_MOD).Texto(r->SER).Inteiro(r->NRO_ORD_INI, 9).Inteiro(r->NRO_ORD_FIN, 9).Data(r->DT_DOC_INI);
    l.Data(r->DT_DOC_FIN).Texto(r->NOM_MEST).Texto(r->CHV_COD_DIG);
    Linha(l, CountD695);
    // Each D696 total is followed by its own D697 lines.
    for (const auto& a : r->RegD696) {
      WriteAnaliticoD590("D696", *a, CountD696);
      for (const auto& u : a->RegD697) {
        Linha(TLinhaTXT(*this, "D697").Texto(u->UF, 2).Moeda(u->VL_BC_ICMS).Moeda(u->VL_ICMS), CountD697);
      }
    }
  }
}

// ---- D700 and D750: the electronic communication invoice (model 62) ----

void TBloco_D::WriteUmD700(const TRegistroD700& r) {
  // Read once, so that FIN_DOCe, TIP_FAT and the trailing DED all follow the same layout decision.
  const bool com_ded = Vigente(kVigencia.D700_DED);
  TLinhaTXT l(*this, "D700");
  l.Texto(IndOperToStr(r.IND_OPER)).Texto(IndEmitToStr(r.IND_EMIT)).Texto(r.COD_PART).Texto(r.COD_MOD, 2);
  l.Texto(CodSitToStr(r.COD_SIT)).Texto(r.SER).Texto(r.NUM_DOC, 9).Data(r.DT_DOC).Data(r.DT_E_S);
  for (Currency v : {r.VL_DOC, r.VL_DESC, r.VL_SERV, r.VL_SERV_NT, r.VL_TERC, r.VL_DA, r.VL_BC_ICMS, r.VL_ICMS}) {
    l.Moeda(v);
  }
  // D700 has no void rule: the loop above passes no flag, and VL_PIS and VL_COFINS always get
  // true.
  l.Texto(r.COD_INF).Moeda(r.VL_PIS, true).Moeda(r.VL_COFINS, true).Texto(r.CHV_DOCe);
  // An invoice without a purpose leaves the field empty: "0" is the code of a regular invoice.
  l.Texto(FinEmissaoFaturaEletronicaToStr(r.FIN_DOCe), com_ded ? 1 : 0, true);
  l.Texto(CodigoD700ToStr(r.TIP_FAT), com_ded ? 1 : 0);
  l.Texto(r.COD_MOD_DOC_REF).Texto(r.CHV_DOCe_REF).Texto(r.HASH_DOC_REF).Texto(r.SER_DOC_REF);
  l.Texto(r.NUM_DOC_REF).Texto(r.MES_DOC_REF).Texto(r.COD_MUN_DEST);
  // Without the deduction layout the line ends at COD_MUN_DEST.
  if (com_ded) l.Moeda(r.DED, true);
  Linha(l, CountD700);
}

void TBloco_D::WriteRegistroD700(TRegistroD001& d001) {
  // Before the layout that brings D700 nothing is written, and the list is not cleared.
  if (!Vigente(kVigencia.D700)) return;
  for (const auto& r : d001.RegD700) {
    CheckCondition(r->COD_MOD == "62",
                   "Registro D700: O código do modelo \"%s\" não está na lista de valores válidos \"%s\"!",
                   r->COD_MOD, "[62]");
    // The situation is checked as the same two-digit text that CodSitToStr gives the line, not as
    // an ordinal.
    const std::string cod_sit = CodSitToStr(r->COD_SIT);
    CheckCondition(cod_sit == "00" || cod_sit == "08",
                   "Registro D700: O código da situação do documento fiscal \"%s\" não está na lista de "
                   "valores válidos \"%s\"!",
                   cod_sit, "[00, 08]");
    // Both checks above run before any field of the record is written.
    WriteUmD700(*r);
    // The D730 totals come first, each with its D731 lines; then the D735 observations, each with
    // its D737 adjustments.
    for (const auto& a : r->RegD730) {
      WriteAnaliticoD730("D730", *a, CountD730);
      for (const auto& f : a->RegD731) Linha(TLinhaTXT(*this, "D731").Moeda(f->VL_FCP_OP), CountD731);
    }
    for (const auto& o : r->RegD735) {
      Linha(TLinhaTXT(*this, "D735").Texto(o->COD_OBS).Texto(o->TXT_COMPL), CountD735);
      for (const auto& a : o->RegD737) WriteAjusteD197("D737", *a, CountD737);
    }
  }
  // Empties the list once it is written, so its records and any pointers to them are gone, and a
  // later WriteRegistroD001 writes no D700 lines; CountD700 and its children's counters keep what
  // they counted.
  d001.RegD700.Clear();
}

void TBloco_D::WriteRegistroD750(TRegistroD001& d001) {
  // As for D700, nothing is written and nothing is cleared before the layout that brings D750.
  if (!Vigente(kVigencia.D750)) return;
  const bool com_ded = Vigente(kVigencia.D750_DED);
  for (const auto& r : d001.RegD750) {
    TLinhaTXT l(*this, "D750");
    // QTD_CONS counts documents: the layout has no decimals for it.
    l.Texto(r->COD_MOD, 2).Texto(r->SER).Data(r->DT_DOC).Mascara(r->QTD_CONS, kMascaraContagem, 0);
    // IND_PREPAGO is written as the text CodigoD750ToStr gives it.
    l.Texto(CodigoD750ToStr(r->IND_PREPAGO));
    // The value order differs from D700: here VL_DESC comes after VL_TERC.
    for (Currency v : {r->VL_DOC, r->VL_SERV, r->VL_SERV_NT, r->VL_TERC, r->VL_DESC, r->VL_DA, r->VL_BC_ICMS,
                       r->VL_ICMS}) {
      l.Moeda(v);
    }
    // Before the deduction layout the flag is false and the line ends after VL_COFINS.
    l.Moeda(r->VL_PIS, com_ded).Moeda(r->VL_COFINS, com_ded);
    if (com_ded) l.Moeda(r->DED, true);
    Linha(l, CountD750);
    for (const auto& a : r->RegD760) {
      WriteAnaliticoD730("D760", *a, CountD760);
      for (const auto& f : a->RegD761) Linha(TLinhaTXT(*this, "D761").Moeda(f->VL_FCP_OP), CountD761);
    }
  }
  // Emptied after writing, with the same effects as the D700 list.
  d001.RegD750.Clear();
}

// Read from COD_VER of the block 0 record 0000 on every call, so it follows any change made there.
uint8_t TBloco_D::Leiaute() const { return bloco_0_.Reg0000()->COD_VER; }

// D001 and D990 are reported once each, even for an empty block; the rows of kLinhas9900 only when
// D001 has data, matching what WriteRegistroD001 writes.
void TBloco_D::Registros9900(const TAdd9900& add) const {
  add("D001", 1);
  if (regD001_->ComDados()) AddLinhas9900(add, kLinhas9900, *this);
  add("D990", 1);
}

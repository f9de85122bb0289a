/*
 * Writes block E of the EFD file from a tree of records the block owns. CriaRegistros builds the
 * E001 and E990 holders and zeroes every counter. WriteRegistroE001 writes E001 and, when it has
 * data, walks the E100, E200, E300 and E500 trees in file order, handing each line to Linha with
 * its record's counter. WriteRegistroE990 then closes the block, and Registros9900 reads the
 * counters, so it must run after both writes. The three adjustment groups share WriteAjustes
 * through TGrupoAjuste descriptors, and the three obligation records share WriteObrigacoes. Block
 * 0's layout and the Vigente checks decide which records and columns appear.
 */
#include "sped/efd/bloco_e.h"

#include "sped/efd/bloco_0.h"
#include "sped/efd/escritor_efd.h"

namespace {

// When the records and fields of block E exist.
constexpr struct {
  // E116 and E250 are written only from layout 003, and their MES_REF column only from layout 004;
  // the writers pass both checks on.
  TVigencia E116{.leiaute = kLeiaute003};
  TVigencia E116_MES_REF{.leiaute = kLeiaute004};
  TVigencia E250{.leiaute = kLeiaute003};
  TVigencia E250_MES_REF{.leiaute = kLeiaute004};
  // E113's trailing access key depends on a date and E240's on a layout; CamposDocumento picks the
  // check by group.
  TVigencia E113_CHV_DOCe{.desde = 20170101};
  TVigencia E240_CHV_DOCe{.leiaute = kLeiaute005};
  // The rate difference of sales to consumers in other states, from 2016.
  TVigencia E300{.leiaute = kLeiaute010};
  // The poverty fund got an apportionment of its own in 2017: the period's last day decides.
  TVigencia E310_FCP{.desde = 20170101, .referencia = TVigencia::kFim};
} kVigencia;
// Layout "003" alone carried E113's access key right after DT_DOC.
constexpr uint8_t kLeiauteE113ChaveAntiga = kLeiaute003;

// Each value becomes a text field: ip0 to ip3 give their own number (ip2 gives "2"), ipOutros
// gives "9" and ipNenhum an empty field.
std::string IndProcTexto(TDfxIndicadorProcesso value) {
  switch (value) {
    case TDfxIndicadorProcesso::ipOutros:
      return "9";
    case TDfxIndicadorProcesso::ipNenhum:
      return "";
    default:
      return std::to_string(static_cast<int>(value));
  }
}

// As an integer the field cannot stay empty: "none" is written as "others".
int IndProcInteiro(TDfxIndicadorProcesso value) {
  // ipOutros is 4 as an integer, so it must be mapped to 9 along with ipNenhum (5).
  return value <= TDfxIndicadorProcesso::ip3 ? static_cast<int>(value) : 9;
}

// The 9900 rows of block E between E001 and E990, in file order. E100 and E110 have rows only where
// they have lines: a row of 0 names a record the file does not hold.
constexpr TLinha9900<TContadoresBloco_E> kLinhas9900[] = {
    {"E100", &TContadoresBloco_E::CountE100},
    {"E110", &TContadoresBloco_E::CountE110},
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

// The three adjustment groups of the block share their records and differ in codes, counters,
// how IND_PROC is written and where a document line puts its access key.
struct TBloco_E::TGrupoAjuste {
  enum class Documento { kE113, kE240, kE313 };
  // The record names of the adjustment, process and document lines, for example "E220", "E230" and
  // "E240".
  const char* ajuste;
  const char* processo;
  const char* documento;
  // Member pointers to this block's own counters, applied with ->* when a line is written.
  int TContadoresBloco_E::*count_ajuste;
  int TContadoresBloco_E::*count_processo;
  int TContadoresBloco_E::*count_documento;
  // True writes IND_PROC through IndProcTexto (empty for none), false through IndProcInteiro (9
  // for none).
  bool ind_proc_texto;
  // Chooses where CamposDocumento puts the access key.
  Documento forma;
};

void TBloco_E::CriaRegistros() {
  regE001_ = std::make_unique<TRegistroE001>();
  regE990_ = std::make_unique<TRegistroE990>();
  // Assigning a default to the counter base resets all 24 CountE* fields at once, leaving owner_
  // and the records alone.
  static_cast<TContadoresBloco_E&>(*this) = TContadoresBloco_E{};
  countE990_ = 0;
  // Takes a field of the fresh E990, so it must come after regE990_ is replaced.
  ContaLinhasEm(regE990_->QTD_LIN_E);
}

const TEventsBloco_E& TBloco_E::Events() const { return owner_->EventsBloco_E(); }

TRegistroE100* TBloco_E::AddRecordE100() { return regE001_->RegE100.New(); }

// Unlike the Add methods, this does not check for a missing E100 first.
TRegistroE110* TBloco_E::RegE110() const { return regE001_->RegE100.LastItem()->RegE110(); }

// Each E100 creates its own E110, so checking that an E100 exists is enough.
TRegistroE111* TBloco_E::AddRecordE111() {
  TRegistroE100* e100 = regE001_->RegE100.Last();
  if (e100 == nullptr) {
    throw Exception("O registro E111 deve ser filho do registro E110, e não existe nenhum E110 pai!");
  }
  return e100->RegE110()->RegE111.New();
}

TRegistroE200* TBloco_E::AddRecordE200() { return regE001_->RegE200.New(); }

TRegistroE210* TBloco_E::AddRecordE210() {
  TRegistroE200* e200 = regE001_->RegE200.Last();
  if (e200 == nullptr) {
    throw Exception("O registro E210 deve ser filho do registro E200, e não existe nenhum E200 pai!");
  }
  return e200->RegE210.New();
}

void TBloco_E::WriteRegistroE001() {
  // Every file carries the own ICMS apportionment; one the caller added is written even when
  // E001 was left saying the block has no data.
  if (!regE001_->RegE100.Empty()) regE001_->IND_MOV = TDfxIndicadorMovimento::imComDados;
  Linha(TLinhaTXT(*this, "E001").Inteiro(static_cast<int>(regE001_->IND_MOV)));
  // Without data only E001 is written here; E990 and its 9900 rows are handled separately.
  if (!regE001_->ComDados()) return;
  WriteRegistroE100();
  WriteRegistroE200();
  WriteRegistroE300();
  WriteRegistroE500();
}

void TBloco_E::WriteRegistroE990() {
  FireEventLine(Events().OnBeforeWriteRegistroE990());
  // E990 counts itself; a handler that empties the line takes it out of every count.
  countE990_ = LinhaEncerramento("E990", Events().OnWriteRegistroE990()) ? 1 : 0;
  FireEventLine(Events().OnAfterWriteRegistroE990());
}

// Read from block 0's 0000 record on each call, so a layout set there before writing is the one
// used.
uint8_t TBloco_E::Leiaute() const { return bloco_0_.Reg0000()->COD_VER; }

// E001 always has a row of 1, data records have rows only when E001 has data, and E990 has one
// only if its line was kept. A block with no data and a kept E990 gives just E001 1 and E990 1.
void TBloco_E::Registros9900(const TAdd9900& add) const {
  add("E001", 1);
  if (regE001_->ComDados()) AddLinhas9900(add, kLinhas9900, *this);
  if (countE990_ > 0) add("E990", countE990_);
}

// ---- E100 to E116: own ICMS ----

void TBloco_E::WriteRegistroE100() {
  // The own ICMS group writes IND_PROC as text and places the document key the E113 way.
  static constexpr TGrupoAjuste kE111 = {"E111", "E112", "E113", &TContadoresBloco_E::CountE111,
                                         &TContadoresBloco_E::CountE112, &TContadoresBloco_E::CountE113,
                                         true, TGrupoAjuste::Documento::kE113};
  for (const auto& r : regE001_->RegE100) {
    Linha(TLinhaTXT(*this, "E100").Data(r->DT_INI).Data(r->DT_FIN), CountE100);
    const TRegistroE110& e110 = *r->RegE110();
    WriteRegistroE110(e110);
    WriteAjustes(e110.RegE111, kE111);
    for (const auto& i : e110.RegE115) {
      TLinhaTXT l(*this, "E115");
      l.Texto(i->COD_INF_ADIC).Moeda(i->VL_INF_ADIC).Texto(i->DESCR_COMPL_AJ);
      Linha(l, CountE115);
    }
    // Without E116 in force, the obligations in RegE116 are left out of the file and CountE116
    // stays 0.
    if (Vigente(kVigencia.E116)) {
      WriteObrigacoes(e110.RegE116, "E116", CountE116, Vigente(kVigencia.E116_MES_REF));
    }
  }
}

void TBloco_E::WriteRegistroE110(const TRegistroE110& r) {
  TLinhaTXT l(*this, "E110");
  // The order of this list is the column order of the E110 line.
  for (Currency v : {r.VL_TOT_DEBITOS, r.VL_AJ_DEBITOS, r.VL_TOT_AJ_DEBITOS, r.VL_ESTORNOS_CRED, r.VL_TOT_CREDITOS,
                     r.VL_AJ_CREDITOS, r.VL_TOT_AJ_CREDITOS, r.VL_ESTORNOS_DEB, r.VL_SLD_CREDOR_ANT, r.VL_SLD_APURADO,
                     r.VL_TOT_DED, r.VL_ICMS_RECOLHER, r.VL_SLD_CREDOR_TRANSPORTAR, r.DEB_ESP}) {
    l.Moeda(v);
  }
  Linha(l, CountE110);
}

// Each adjustment line is followed at once by its process lines, then its document lines. E111,
// E220 and E311 are one type, so one loop serves all three groups.
void TBloco_E::WriteAjustes(const TRegistroE111List& list, const TGrupoAjuste& grupo) {
  for (const auto& r : list) {
    TLinhaTXT l(*this, grupo.ajuste);
    l.Texto(r->COD_AJ_APUR).Texto(r->DESCR_COMPL_AJ).Moeda(r->VL_AJ_APUR);
    Linha(l, this->*grupo.count_ajuste);
    for (const auto& p : r->RegE112) {
      TLinhaTXT lp(*this, grupo.processo);
      lp.Texto(p->NUM_DA).Texto(p->NUM_PROC);
      // E112 writes IND_PROC as text; E230 and E312 write it as an integer.
      if (grupo.ind_proc_texto) {
        lp.Texto(IndProcTexto(p->IND_PROC));
      } else {
        lp.Inteiro(IndProcInteiro(p->IND_PROC));
      }
      lp.Texto(p->PROC).Texto(p->TXT_COMPL);
      Linha(lp, this->*grupo.count_processo);
    }
    for (const auto& d : r->RegE113) {
      TLinhaTXT ld(*this, grupo.documento);
      CamposDocumento(ld, grupo, *d);
      Linha(ld, this->*grupo.count_documento);
    }
  }
}

// Field order by group: E313 puts CHV_DOCe right after NUM_DOC, before DT_DOC. E113 under layout
// 003 puts it between DT_DOC and COD_ITEM. Otherwise E113 and E240 put it last, and only when
// their Vigente check holds.
void TBloco_E::CamposDocumento(TLinhaTXT& l, const TGrupoAjuste& grupo, const TRegistroE113& r) const {
  using Documento = TGrupoAjuste::Documento;
  l.Texto(r.COD_PART).Texto(r.COD_MOD).Texto(r.SER).Texto(r.SUB).Texto(r.NUM_DOC);
  if (grupo.forma == Documento::kE313) {
    l.Texto(r.CHV_DOCe).Data(r.DT_DOC).Texto(r.COD_ITEM).Moeda(r.VL_AJ_ITEM);
    return;
  }
  l.Data(r.DT_DOC);
  const bool e113_antigo = grupo.forma == Documento::kE113 && Leiaute() == kLeiauteE113ChaveAntiga;
  if (e113_antigo) l.Texto(r.CHV_DOCe);
  l.Texto(r.COD_ITEM).Moeda(r.VL_AJ_ITEM);
  // The !e113_antigo term stops an E113 under layout 003, whose key was already written after
  // DT_DOC, from writing it a second time at the end.
  const bool chave_no_fim = grupo.forma == Documento::kE113 ? !e113_antigo && Vigente(kVigencia.E113_CHV_DOCe)
                                                            : Vigente(kVigencia.E240_CHV_DOCe);
  if (chave_no_fim) l.Texto(r.CHV_DOCe);
}

// IND_PROC is always text here. MES_REF, when asked for, is the last column.
void TBloco_E::WriteObrigacoes(const TRegistroE116List& list, const char* reg, int& counter, bool com_mes_ref) {
  for (const auto& r : list) {
    TLinhaTXT l(*this, reg);
    l.Texto(r->COD_OR).Moeda(r->VL_OR).Data(r->DT_VCTO).Texto(r->COD_REC).Texto(r->NUM_PROC);
    l.Texto(IndProcTexto(r->IND_PROC)).Texto(r->PROC).Texto(r->TXT_COMPL);
    if (com_mes_ref) l.Texto(r->MES_REF);
    Linha(l, counter);
  }
}

// ---- E200 to E250: ICMS withheld by tax substitution, per state ----

void TBloco_E::WriteRegistroE200() {
  // The tax substitution group writes IND_PROC as an integer and decides the E240 key by layout.
  static constexpr TGrupoAjuste kE220 = {"E220", "E230", "E240", &TContadoresBloco_E::CountE220,
                                         &TContadoresBloco_E::CountE230, &TContadoresBloco_E::CountE240,
                                         false, TGrupoAjuste::Documento::kE240};
  for (const auto& r : regE001_->RegE200) {
    Linha(TLinhaTXT(*this, "E200").Texto(r->UF).Data(r->DT_INI).Data(r->DT_FIN), CountE200);
    for (const auto& s : r->RegE210) {
      TLinhaTXT l(*this, "E210");
      l.Inteiro(s->IND_MOV_ST);
      for (Currency v : {s->VL_SLD_CRED_ANT_ST, s->VL_DEVOL_ST, s->VL_RESSARC_ST, s->VL_OUT_CRED_ST,
                         s->VL_AJ_CREDITOS_ST, s->VL_RETENCAO_ST, s->VL_OUT_DEB_ST, s->VL_AJ_DEBITOS_ST,
                         s->VL_SLD_DEV_ANT_ST, s->VL_DEDUCOES_ST, s->VL_ICMS_RECOL_ST, s->VL_SLD_CRED_ST_TRANSPORTAR,
                         s->DEB_ESP_ST}) {
        l.Moeda(v);
      }
      Linha(l, CountE210);
      WriteAjustes(s->RegE220, kE220);
      // Obligations of each E210 follow all of its E220 adjustments.
      if (Vigente(kVigencia.E250)) WriteObrigacoes(s->RegE250, "E250", CountE250, Vigente(kVigencia.E250_MES_REF));
    }
  }
}

// ---- E300 to E316: rate difference and poverty fund, per state ----

void TBloco_E::CamposE310(TLinhaTXT& l, const TRegistroE310& r) const {
  // Before the poverty fund change the line has 12 values, mixing the FCP totals in among the
  // DIFAL ones. From the change it has 20: ten DIFAL values, then ten FCP values. VL_TOT_DEB_FCP
  // and VL_TOT_CRED_FCP appear in both forms, at different places.
  l.Inteiro(r.IND_MOV_FCP_DIFAL);
  if (!Vigente(kVigencia.E310_FCP)) {
    for (Currency v : {r.VL_SLD_CRED_ANT_DIFAL, r.VL_TOT_DEBITOS_DIFAL, r.VL_OUT_DEB_DIFAL, r.VL_TOT_DEB_FCP,
                       r.VL_TOT_CREDITOS_DIFAL, r.VL_TOT_CRED_FCP, r.VL_OUT_CRED_DIFAL, r.VL_SLD_DEV_ANT_DIFAL,
                       r.VL_DEDUCOES_DIFAL, r.VL_RECOL, r.VL_SLD_CRED_TRANSPORTAR, r.DEB_ESP_DIFAL}) {
      l.Moeda(v);
    }
    return;
  }
  for (Currency v : {r.VL_SLD_CRED_ANT_DIFAL, r.VL_TOT_DEBITOS_DIFAL, r.VL_OUT_DEB_DIFAL, r.VL_TOT_CREDITOS_DIFAL,
                     r.VL_OUT_CRED_DIFAL, r.VL_SLD_DEV_ANT_DIFAL, r.VL_DEDUCOES_DIFAL, r.VL_RECOL_DIFAL,
                     r.VL_SLD_CRED_TRANSPORTAR_DIFAL, r.DEB_ESP_DIFAL, r.VL_SLD_CRED_ANT_FCP, r.VL_TOT_DEB_FCP,
                     r.VL_OUT_DEB_FCP, r.VL_TOT_CRED_FCP, r.VL_OUT_CRED_FCP, r.VL_SLD_DEV_ANT_FCP, r.VL_DEDUCOES_FCP,
                     r.VL_RECOL_FCP, r.VL_SLD_CRED_TRANSPORTAR_FCP, r.DEB_ESP_FCP}) {
    l.Moeda(v);
  }
}

void TBloco_E::WriteRegistroE300() {
  static constexpr TGrupoAjuste kE311 = {"E311", "E312", "E313", &TContadoresBloco_E::CountE311,
                                         &TContadoresBloco_E::CountE312, &TContadoresBloco_E::CountE313,
                                         false, TGrupoAjuste::Documento::kE313};
  // Before E300's layout the whole E300 tree is skipped, even when RegE300 holds records, and its
  // counters stay 0.
  if (!Vigente(kVigencia.E300)) return;
  for (const auto& r : regE001_->RegE300) {
    Linha(TLinhaTXT(*this, "E300").Texto(r->UF).Data(r->DT_INI).Data(r->DT_FIN), CountE300);
    for (const auto& s : r->RegE310) {
      TLinhaTXT l(*this, "E310");
      CamposE310(l, *s);
      Linha(l, CountE310);
      WriteAjustes(s->RegE311, kE311);
      // E316 always carries MES_REF, unlike E116 and E250.
      WriteObrigacoes(s->RegE316, "E316", CountE316, true);
    }
  }
}

// ---- E500 to E531: IPI ----

void TBloco_E::WriteRegistroE500() {
  // Within each E500, all E510 lines come before any E520, and each E530 is followed by its own
  // E531 lines.
  for (const auto& r : regE001_->RegE500) {
    TLinhaTXT l(*this, "E500");
    l.Inteiro(r->IND_APUR).Data(r->DT_INI).Data(r->DT_FIN);
    Linha(l, CountE500);
    for (const auto& c : r->RegE510) {
      TLinhaTXT l510(*this, "E510");
      l510.Texto(c->CFOP, 4).Texto(c->CST_IPI).Moeda(c->VL_CONT_IPI).Moeda(c->VL_BC_IPI).Moeda(c->VL_IPI);
      Linha(l510, CountE510);
    }
    for (const auto& a : r->RegE520) {
      TLinhaTXT l520(*this, "E520");
      for (Currency v : {a->VL_SD_ANT_IPI, a->VL_DEB_IPI, a->VL_CRED_IPI, a->VL_OD_IPI, a->VL_OC_IPI, a->VL_SC_IPI,
                         a->VL_SD_IPI}) {
        l520.Moeda(v);
      }
      Linha(l520, CountE520);
      for (const auto& j : a->RegE530) {
        TLinhaTXT l530(*this, "E530");
        // IND_DOC goes out as an integer, so none is written as 9.
        l530.Inteiro(j->IND_AJ).Moeda(j->VL_AJ).Texto(j->COD_AJ).Inteiro(IndProcInteiro(j->IND_DOC));
        l530.Texto(j->NUM_DOC).Texto(j->DESCR_AJ);
        Linha(l530, CountE530);
        for (const auto& d : j->RegE531) {
          TLinhaTXT l531(*this, "E531");
          l531.Texto(d->COD_PART).Texto(d->COD_MOD).Texto(d->SER).Texto(d->SUB).Texto(d->NUM_DOC).Data(d->DT_DOC);
          // Unlike E113, E531 always ends with its key, whatever the layout.
          l531.Texto(d->COD_ITEM).Moeda(d->VL_AJ_ITEM).Texto(d->CHV_NFE);
          Linha(l531, CountE531);
        }
      }
    }
  }
}

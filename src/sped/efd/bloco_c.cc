/*
 * Writes block C of the EFD ICMS/IPI file from the record tree held under C001, parent line first
 * and then each child list in file order. Every line goes through Linha, so the C990 count and the
 * per-record counters grow only for lines actually added. The field layout varies with the layout
 * version and period through Vigente checks against kVigenciaC rows; these add or drop fields or
 * switch code tables and masks. Some records fire Before/After events around their lists and pass
 * an OnWrite handler. Each C100 passes through an optional check handler that can skip the
 * document together with its children. Registros9900 reports the counters through the kLinhas9900
 * table built from bloco_c_contadores.def.
 */
#include "sped/efd/bloco_c.h"

#include <algorithm>
#include <array>

#include "foundation/text.h"
#include "sped/efd/bloco_0.h"
#include "sped/efd/bloco_c_vigencia.h"
#include "sped/efd/conversoes_efd.h"
#include "sped/efd/escritor_efd.h"
#include "sped/efd/txt_campos.h"
#include "sped/efd/validation/txt_utils.h"

namespace {

// The 9900 rows of block C between C001 and C990, in file order.
constexpr TLinha9900<TContadoresBloco_C> kLinhas9900[] = {
#define REGISTRO_C(codigo) {#codigo, &TContadoresBloco_C::Count##codigo},
#define LINHA_C(codigo, contador) {#codigo, &TContadoresBloco_C::Count##contador},
#include "sped/efd/bloco_c_contadores.def"
#undef LINHA_C
#undef REGISTRO_C
};

}  // namespace

namespace {

// IND_PGTO codes by ordinal, before and from July 2012. A code the period's layout does not have is
// an empty field.
constexpr std::array<std::array<const char*, 5>, 2> kIndPgto = {{
    {"0", "1", "", "9", ""},
    {"0", "1", "2", "", ""},
}};
// Codes written for C140 IND_TIT, indexed by the record's ordinal; ordinal 4, for example, writes
// "99".
constexpr std::array<const char*, 5> kIndTit = {"00", "01", "02", "03", "99"};
// Codes for C170 IND_APUR by ordinal; ordinal 2 writes a single blank.
constexpr std::array<const char*, 3> kIndApur = {"0", "1", " "};

// The masks of the PIS and COFINS fields of C170.
constexpr TMascaraMoeda kMascaraAliquotaAte2011 = "#0.00";
// Masks for quantity bases (three decimals) and for quantity-based rates (four decimals). The
// four-decimal mask also serves C170's percentage rates once four decimals apply.
constexpr TMascaraMoeda kMascaraQuantidade = "#0.000";
constexpr TMascaraMoeda kMascaraAliquotaQuantidade = "#0.0000";
// The unit values and rates of C176, two or three decimals.
constexpr TMascaraMoeda kMascara2Decimais = "#0.00";
// kMascara2Decimais has the same text as kMascaraAliquotaAte2011; the first is used by C176, the
// second by C170.
constexpr TMascaraMoeda kMascara3Decimais = "#0.000";

}  // namespace

// ---- The block.

void TBloco_C::CriaRegistros() {
  // Assigning new records destroys the previous C001 and C990 along with the tree under them.
  regC001_ = std::make_unique<TRegistroC001>();
  regC990_ = std::make_unique<TRegistroC990>();
  // Sets every CountCxxx back to 0 by assigning a value-initialized counter struct to the
  // inherited base subobject.
  static_cast<TContadoresBloco_C&>(*this) = TContadoresBloco_C{};
  // This must come after the new regC990_ is made, so that the line count points at the live C990
  // and not at the one just destroyed.
  ContaLinhasEm(regC990_->QTD_LIN_C);
}

// Read from block 0's record 0000 on every call, so record 0000 must be filled before any Vigente
// check in this block.
uint8_t TBloco_C::Leiaute() const { return bloco_0_.Reg0000()->COD_VER; }

const TRegistro0000& TBloco_C::Reg0000() const { return *bloco_0_.Reg0000(); }

void TBloco_C::Registros9900(const TAdd9900& add) const {
  // C001 and C990 are one line each here. The rows between them appear only when C001 says the
  // block has data, matching WriteRegistroC001, which writes nothing past C001 otherwise.
  add("C001", 1);
  if (regC001_->ComDados()) AddLinhas9900(add, kLinhas9900, *this);
  add("C990", 1);
}

void TBloco_C::CheckPerfil(bool vazio, bool perfil_proibido, const char* texto, const char* perfil) {
  // An empty list skips the check, so a forbidden profile fails only when it actually holds
  // records.
  if (!vazio) CheckCondition(!perfil_proibido, texto, perfil);
}

// ---- Accessors: "last" is the newest item of the list, never searched.

TRegistroC100* TBloco_C::AddRecordC100() { return regC001_->RegC100.New(); }

// Attaches to the newest C100, so AddRecordC100 must be called first; the same holds along each
// chain below.
TRegistroC140* TBloco_C::AddRecordC140() { return regC001_->RegC100.LastItem()->RegC140.New(); }

TRegistroC141* TBloco_C::AddRecordC141() {
  return regC001_->RegC100.LastItem()->RegC140.LastItem()->RegC141.New();
}

TRegistroC170* TBloco_C::AddRecordC170() { return regC001_->RegC100.LastItem()->RegC170.New(); }

TRegistroC190* TBloco_C::AddRecordC190() { return regC001_->RegC100.LastItem()->RegC190.New(); }

TRegistroC191* TBloco_C::AddRecordC191() {
  return regC001_->RegC100.LastItem()->RegC190.LastItem()->RegC191.New();
}

TRegistroC500* TBloco_C::AddRecordC500() { return regC001_->RegC500.New(); }

TRegistroC590* TBloco_C::AddRecordC590() { return regC001_->RegC500.LastItem()->RegC590.New(); }

// ---- C001 and C990.

void TBloco_C::WriteRegistroC001() {
  // With no C001, nothing is written at all, not even the opening line.
  if (!regC001_) return;
  // Block C may be written in batches: the opening line belongs only to the first.
  if (QtdLinhas() == 0) Linha(TLinhaTXT(*this, "C001").Inteiro(static_cast<int>(regC001_->IND_MOV)));
  // Without data (IND_MOV other than 0, as ComDados reads it), only the C001 line is written.
  if (!regC001_->ComDados()) return;
  // The calls follow the order in which block C's record groups appear in the file.
  WriteRegistroC100();
  WriteRegistroC300();
  WriteRegistroC350();
  WriteRegistroC400();
  WriteRegistroC495();
  WriteRegistroC500();
  WriteRegistroC600();
  WriteRegistroC700();
  WriteRegistroC800();
  WriteRegistroC860();
}

void TBloco_C::WriteRegistroC990() {
  if (!regC990_) return;
  // LinhaEncerramento marks the block closed, so any Before/After handler line fired after this
  // throws.
  LinhaEncerramento("C990");
}

// ---- C100 tree.

void TBloco_C::WriteRegistroC100() {
  // Fetched once for the whole list; when no handler is assigned, every document is written.
  const TCheckRegistroEvent& check = owner_->ChecksBloco_C().OnCheckRegistroC100();
  regC001_->RegC100.ConsumeLiberandoAoLado([&](TRegistroC100& r) {
    // Cleared for every document: a handler that forgets to clear it must not silently drop
    // every document after the one it vetoed.
    bool abortar = false;
    // A handler that sets abortar drops the document and all its children, and nothing is counted
    // for them.
    if (check) check(r, abortar);
    if (!abortar) WriteUmC100(r);
  });
}

// Takes r by non-const reference because a cancelled document has its dates and indicators
// overwritten before formatting.
void TBloco_C::WriteUmC100(TRegistroC100& r) {
  // An NF-e needs its access key, unless it was never used (05).
  const bool sem_chave = std::all_of(r.CHV_NFE.begin(), r.CHV_NFE.end(),
                                     [](char c) { return static_cast<unsigned char>(c) <= ' '; });
  // A key made only of spaces or control bytes counts as missing, the same as an empty one.
  if (r.COD_MOD == "55" && r.COD_SIT != 5 && sem_chave) {
    ReportError(Format("(C-C100) Nota: %s\r\n         Série: %s\r\n         Emitida no dia: %s\r\n"
                       "         Modelo: %s\r\n         ChaveNF: %s\r\n",
                       r.NUM_DOC, r.SER, FormatDateTime("dd/mm/yyyy", r.DT_DOC), r.COD_MOD, r.CHV_NFE));
  }
  const std::string cod_sit = CodSitToStr(r.COD_SIT);
  const bool cancelado = CodSitCancelado(r.COD_SIT);
  if (cancelado) {
    // The layout leaves the dates and indicators of such a document empty; the record says so too.
    r.DT_DOC = 0;
    r.DT_E_S = 0;
    r.IND_FRT = 6;
    r.IND_PGTO = 4;
  }
  // Tried from the newest: the first row that holds wins, and if none holds, the table up to 2011
  // is used.
  const size_t periodo_frt = Vigente(kVigenciaC.C100_IND_FRT_2018)   ? kIndFrtDesde2018
                             : Vigente(kVigenciaC.C100_IND_FRT_2012) ? kIndFrtDesde2012
                                                                     : kIndFrtAte2011;
  // Row 1 applies from July 2012. Ordinal 2 writes "2" there but an empty field in row 0, while
  // ordinal 3 writes "9" only in row 0.
  const size_t periodo_pgto = Vigente(kVigenciaC.C100_IND_PGTO_2012) ? 1 : 0;
  // NFC-e (model 65) has no ST or IPI totals.
  const bool sem_st_ipi = cancelado || r.COD_MOD == "65";
  TLinhaTXT linha(*this, "C100");
  TCursorLinha l(linha);
  l.Inteiro(r.IND_OPER).Inteiro(r.IND_EMIT).Texto(r.COD_PART).Texto(r.COD_MOD).Texto(cod_sit);
  l.Texto(r.SER).Texto(r.NUM_DOC).Texto(r.CHV_NFE).Data(r.DT_DOC).Data(r.DT_E_S);
  l.Moeda(r.VL_DOC, cancelado).Texto(Codigo(kIndPgto[periodo_pgto], r.IND_PGTO));
  l.Moeda(r.VL_DESC, cancelado).Moeda(r.VL_ABAT_NT, cancelado).Moeda(r.VL_MERC, cancelado);
  l.Texto(Codigo(kIndFrt[periodo_frt], r.IND_FRT));
  l.Moeda(r.VL_FRT, cancelado).Moeda(r.VL_SEG, cancelado).Moeda(r.VL_OUT_DA, cancelado);
  l.Moeda(r.VL_BC_ICMS, cancelado).Moeda(r.VL_ICMS, cancelado);
  // The ST and IPI totals use sem_st_ipi, so an NFC-e is treated here the same as a cancelled
  // document.
  l.Moeda(r.VL_BC_ICMS_ST, sem_st_ipi).Moeda(r.VL_ICMS_ST, sem_st_ipi).Moeda(r.VL_IPI, sem_st_ipi);
  // VL_PIS through VL_COFINS_ST pass true unconditionally, the flag a cancelled document passes
  // for its other amounts.
  l.Moeda(r.VL_PIS, true).Moeda(r.VL_COFINS, true).Moeda(r.VL_PIS_ST, true).Moeda(r.VL_COFINS_ST, true);
  Linha(l.Fim(), CountC100);
  // Runs after the C100 line, so the children follow their parent in the file.
  WriteFilhosC100(r);
}

// The call order is the order of the children in the file.
void TBloco_C::WriteFilhosC100(const TRegistroC100& r) {
  WriteRegistroC101(r);
  WriteRegistroC105(r);
  WriteRegistroC110(r);
  WriteRegistroC120(r);
  WriteRegistroC130(r);
  WriteRegistroC140(r);
  WriteRegistroC160(r);
  WriteRegistroC165(r);
  WriteRegistroC170(r);
  WriteRegistroC185(r);
  WriteRegistroC186(r);
  WriteRegistroC190(r);
  WriteRegistroC195(r);
}

void TBloco_C::WriteRegistroC101(const TRegistroC100& c100) {
  for (const auto& r : c100.RegC101) {
    TLinhaTXT l(*this, "C101");
    l.Moeda(r->VL_FCP_UF_DEST).Moeda(r->VL_ICMS_UF_DEST).Moeda(r->VL_ICMS_UF_REM);
    Linha(l, CountC101);
  }
}

void TBloco_C::WriteRegistroC105(const TRegistroC100& c100) {
  for (const auto& r : c100.RegC105) {
    CheckCondition(IsValidUF(r->UF), "(C-C105) UF DESTINO: A UF \"%s\" informada é inválida!", r->UF);
    TLinhaTXT l(*this, "C105");
    l.Texto(OperToStr(r->OPER)).Texto(r->UF);
    Linha(l, CountC105);
  }
}

void TBloco_C::WriteRegistroC110(const TRegistroC100& c100) {
  for (const auto& r : c100.RegC110) {
    TLinhaTXT l(*this, "C110");
    l.Texto(r->COD_INF).Texto(r->TXT_COMPL);
    Linha(l, CountC110);
    // The children of each C110 follow its line, grouped by record code.
    WriteRegistroC111(*r);
    WriteRegistroC112(*r);
    WriteRegistroC113(*r);
    WriteRegistroC114(*r);
    WriteRegistroC115(*r);
    WriteRegistroC116(*r);
  }
}

void TBloco_C::WriteRegistroC111(const TRegistroC110& c110) {
  const TEventsBloco_C& events = owner_->EventsBloco_C();
  // Fired once per C110, even when it has no C111; a line the handler returns is counted under its
  // own record code, not in CountC111.
  FireEventLine(events.OnBeforeWriteRegistroC111());
  for (const auto& r : c110.RegC111) {
    TLinhaTXT l(*this, "C111");
    l.Texto(r->NUM_PROC).Inteiro(AteOuNove(r->IND_PROC, 2));
    // If the OnWrite handler empties the line, Linha adds nothing and CountC111 stays unchanged.
    Linha(l, CountC111, events.OnWriteRegistroC111());
  }
  FireEventLine(events.OnAfterWriteRegistroC111());
}

void TBloco_C::WriteRegistroC112(const TRegistroC110& c110) {
  for (const auto& r : c110.RegC112) {
    TLinhaTXT l(*this, "C112");
    l.Inteiro(r->COD_DA).Texto(r->UF).Texto(r->NUM_DA).Texto(r->COD_AUT).Moeda(r->VL_DA);
    l.Data(r->DT_VCTO).Data(r->DT_PGTO);
    Linha(l, CountC112);
  }
}

void TBloco_C::WriteRegistroC113(const TRegistroC110& c110) {
  // Read once per C110; before CHV_DOCe applies, the field is left out of the line entirely rather
  // than written empty.
  const bool com_chave = Vigente(kVigenciaC.C113_CHV_DOCe);
  for (const auto& r : c110.RegC113) {
    TLinhaTXT l(*this, "C113");
    l.Inteiro(r->IND_OPER).Inteiro(r->IND_EMIT).Texto(r->COD_PART).Texto(r->COD_MOD).Texto(r->SER);
    l.Texto(r->SUB).Texto(r->NUM_DOC).Data(r->DT_DOC);
    if (com_chave) l.Texto(r->CHV_DOCe);
    Linha(l, CountC113);
  }
}

void TBloco_C::WriteRegistroC114(const TRegistroC110& c110) {
  for (const auto& r : c110.RegC114) {
    TLinhaTXT l(*this, "C114");
    l.Texto(r->COD_MOD).Texto(r->ECF_FAB).Texto(r->ECF_CX).Texto(r->NUM_DOC).Data(r->DT_DOC);
    Linha(l, CountC114);
  }
}

void TBloco_C::WriteRegistroC115(const TRegistroC110& c110) {
  for (const auto& r : c110.RegC115) {
    TLinhaTXT l(*this, "C115");
    l.Inteiro(AteOuNove(r->IND_CARGA, 5));
    l.Documento(r->CNPJ_COL).Documento(r->IE_COL).Documento(r->CPF_COL).Texto(r->COD_MUN_COL);
    l.Documento(r->CNPJ_ENTG).Documento(r->IE_ENTG).Documento(r->CPF_ENTG).Texto(r->COD_MUN_ENTG);
    Linha(l, CountC115);
  }
}

void TBloco_C::WriteRegistroC116(const TRegistroC110& c110) {
  for (const auto& r : c110.RegC116) {
    TLinhaTXT l(*this, "C116");
    l.Texto(r->COD_MOD).Texto(r->NR_SAT).Texto(r->CHV_CFE).Texto(r->NUM_CFE).Data(r->DT_DOC);
    Linha(l, CountC116);
  }
}

void TBloco_C::WriteRegistroC120(const TRegistroC100& c100) {
  if (!c100.RegC120.Empty()) {
    // Checked only when C120 records exist; the condition rejects IND_OPER 1.
    CheckCondition(c100.IND_OPER != 1,
                   "O RegistroC120, não deve ser gerado em movimentações de saída, no %s e no %s, conforme ATO "
                   "COTEPE 09/08",
                   "PerfilA", "PerfilB");
  }
  const TEventsBloco_C& events = owner_->EventsBloco_C();
  FireEventLine(events.OnBeforeWriteRegistroC120());
  for (const auto& r : c100.RegC120) {
    TLinhaTXT l(*this, "C120");
    l.Inteiro(r->COD_DOC_IMP).Texto(r->NUM_DOC_IMP).Moeda(r->PIS_IMP, true).Moeda(r->COFINS_IMP, true);
    l.Texto(r->NUM_ACDRAW);
    Linha(l, CountC120, events.OnWriteRegistroC120());
  }
  FireEventLine(events.OnAfterWriteRegistroC120());
}

void TBloco_C::WriteRegistroC130(const TRegistroC100& c100) {
  if (!c100.RegC130.Empty()) {
    // Here IND_OPER 0 is the rejected value.
    CheckCondition(c100.IND_OPER != 0,
                   "O RegistroC130, não deve ser gerado em movimentações de entrada, no %s e no %s, conforme "
                   "ATO COTEPE 09/08",
                   "PerfilA", "PerfilB");
  }
  for (const auto& r : c100.RegC130) {
    TLinhaTXT l(*this, "C130");
    l.Moeda(r->VL_SERV_NT).Moeda(r->VL_BC_ISSQN).Moeda(r->VL_ISSQN).Moeda(r->VL_BC_IRRF).Moeda(r->VL_IRRF);
    l.Moeda(r->VL_BC_PREV).Moeda(r->VL_PREV);
    Linha(l, CountC130);
  }
}

void TBloco_C::WriteRegistroC140(const TRegistroC100& c100) {
  for (const auto& r : c100.RegC140) {
    TLinhaTXT l(*this, "C140");
    l.Inteiro(r->IND_EMIT).Texto(Codigo(kIndTit, r->IND_TIT)).Texto(r->DESC_TIT).Texto(r->NUM_TIT);
    l.Inteiro(r->QTD_PARC, 2).Moeda(r->VL_TIT);
    Linha(l, CountC140);
    // The C141 installments follow their C140 line.
    WriteRegistroC141(*r);
  }
}

void TBloco_C::WriteRegistroC141(const TRegistroC140& c140) {
  for (const auto& r : c140.RegC141) {
    TLinhaTXT l(*this, "C141");
    l.Texto(r->NUM_PARC).Data(r->DT_VCTO).Moeda(r->VL_PARC);
    Linha(l, CountC141);
  }
}

void TBloco_C::WriteRegistroC160(const TRegistroC100& c100) {
  if (!c100.RegC160.Empty()) {
    CheckCondition(c100.IND_OPER != 0,
                   "O RegistroC160, não deve ser gerado em movimentações de entrada, no %s e no %s, conforme "
                   "ATO COTEPE 09/08",
                   "PerfilA", "PerfilB");
  }
  for (const auto& r : c100.RegC160) {
    TLinhaTXT l(*this, "C160");
    l.Texto(r->COD_PART).Texto(r->VEIC_ID).Inteiro(r->QTD_VOL).Moeda(r->PESO_BRT).Moeda(r->PESO_LIQ);
    l.Texto(r->UF_ID);
    Linha(l, CountC160);
  }
}

void TBloco_C::WriteRegistroC165(const TRegistroC100& c100) {
  if (!c100.RegC165.Empty()) {
    CheckCondition(c100.IND_OPER != 0,
                   "O RegistroC165, não deve ser gerado em movimentações de entrada, no %s e no %s, conforme "
                   "ATO COTEPE 09/08",
                   "PerfilA", "PerfilB");
  }
  for (const auto& r : c100.RegC165) {
    TLinhaTXT l(*this, "C165");
    l.Texto(r->COD_PART).Texto(r->VEIC_ID).Texto(r->COD_AUT).Texto(r->NR_PASSE).Texto(r->HORA);
    l.Texto(r->TEMPER).Inteiro(r->QTD_VOL).Moeda(r->PESO_BRT).Moeda(r->PESO_LIQ).Texto(r->NOM_MOT);
    l.Documento(r->CPF).Texto(r->UF_ID);
    Linha(l, CountC165);
  }
}

void TBloco_C::WriteRegistroC170(const TRegistroC100& c100) {
  const TEventsBloco_C& events = owner_->EventsBloco_C();
  FireEventLine(events.OnBeforeWriteRegistroC170());
  // Computed once per C100, so the Vigente lookups are not repeated for every item.
  const TFormaC170 forma = FormaC170();
  for (const auto& r : c100.RegC170) WriteUmC170(c100, *r, forma);
  FireEventLine(events.OnAfterWriteRegistroC170());
}

TBloco_C::TFormaC170 TBloco_C::FormaC170() const {
  // The rate mask and its decimal count switch together: four decimals with the four-decimal mask,
  // otherwise two with the two-decimal one.
  const bool quatro = Vigente(kVigenciaC.C170_ALIQ_QUATRO_DECIMAIS);
  return {quatro ? kMascaraAliquotaQuantidade : kMascaraAliquotaAte2011, quatro ? 4 : 2,
          Vigente(kVigenciaC.C170_VL_ABAT_NT)};
}

void TBloco_C::WriteUmC170(const TRegistroC100& c100, const TRegistroC170& r, const TFormaC170& forma) {
  const TMascaraMoeda mascara_aliq = forma.mascara_aliq;
  const int decimais_aliq = forma.decimais_aliq;
  TLinhaTXT linha(*this, "C170");
  TCursorLinha l(linha);
  // The layout gives QTD five decimals; a Currency would keep only four.
  l.Texto(r.NUM_ITEM).Texto(r.COD_ITEM).Texto(r.DESCR_COMPL).Decimal(r.QTD, 5).Texto(r.UNID);
  l.Moeda(r.VL_ITEM).Moeda(r.VL_DESC).Inteiro(r.IND_MOV).Texto(r.CST_ICMS, 3).Texto(r.CFOP, 4);
  l.Texto(r.COD_NAT).Moeda(r.VL_BC_ICMS).Moeda(r.ALIQ_ICMS).Moeda(r.VL_ICMS).Moeda(r.VL_BC_ICMS_ST);
  l.Moeda(r.ALIQ_ST).Moeda(r.VL_ICMS_ST).Texto(Codigo(kIndApur, r.IND_APUR)).Texto(r.CST_IPI, 2, true);
  l.Texto(r.COD_ENQ).Moeda(r.VL_BC_IPI).Moeda(r.ALIQ_IPI).Moeda(r.VL_IPI);
  l.Texto(r.CST_PIS, 2, true).Moeda(r.VL_BC_PIS, true).Mascara(r.ALIQ_PIS, mascara_aliq, decimais_aliq, true);
  // QUANT_BC_PIS and ALIQ_PIS_QUANT keep fixed masks of three and four decimals whatever the
  // period; only the percentage rates follow forma.
  l.Mascara(r.QUANT_BC_PIS, kMascaraQuantidade, 3, true);
  l.Mascara(r.ALIQ_PIS_QUANT, kMascaraAliquotaQuantidade, 4, true).Moeda(r.VL_PIS, true);
  l.Texto(r.CST_COFINS, 2, true).Moeda(r.VL_BC_COFINS, true);
  l.Mascara(r.ALIQ_COFINS, mascara_aliq, decimais_aliq, true);
  l.Mascara(r.QUANT_BC_COFINS, kMascaraQuantidade, 3, true);
  l.Mascara(r.ALIQ_COFINS_QUANT, kMascaraAliquotaQuantidade, 4, true).Moeda(r.VL_COFINS, true);
  l.Texto(r.COD_CTA);
  // VL_ABAT_NT is appended as the last field only when forma says it applies; otherwise the line
  // ends at COD_CTA.
  if (forma.vl_abat_nt) l.Moeda(r.VL_ABAT_NT, true);
  // The OnWrite handler is looked up for each item, and the children C171 to C181 follow in file
  // order.
  Linha(l.Fim(), CountC170, owner_->EventsBloco_C().OnWriteRegistroC170());
  WriteRegistroC171(r);
  WriteRegistroC172(r);
  WriteRegistroC173(r);
  WriteRegistroC174(r);
  WriteRegistroC175(r);
  WriteRegistroC176(r);
  WriteRegistroC177(r);
  WriteRegistroC178(r);
  WriteRegistroC179(r);
  // C180 and C181 also receive the C100, because their profile check reads its IND_OPER.
  WriteRegistroC180(c100, r);
  WriteRegistroC181(c100, r);
}

void TBloco_C::WriteRegistroC171(const TRegistroC170& c170) {
  for (const auto& r : c170.RegC171) {
    TLinhaTXT l(*this, "C171");
    l.Texto(r->NUM_TANQUE, 3).Decimal(r->QTDE, 3);
    Linha(l, CountC171);
  }
}

void TBloco_C::WriteRegistroC172(const TRegistroC170& c170) {
  for (const auto& r : c170.RegC172) {
    TLinhaTXT l(*this, "C172");
    l.Moeda(r->VL_BC_ISSQN).Moeda(r->ALIQ_ISSQN).Moeda(r->VL_ISSQN);
    Linha(l, CountC172);
  }
}

void TBloco_C::WriteRegistroC173(const TRegistroC170& c170) {
  for (const auto& r : c170.RegC173) {
    TLinhaTXT l(*this, "C173");
    l.Texto(r->LOTE_MED).Decimal(r->QTD_ITEM, 3).Data(r->DT_FAB).Data(r->DT_VAL).Inteiro(r->IND_MED);
    l.Inteiro(r->TP_PROD).Moeda(r->VL_TAB_MAX);
    Linha(l, CountC173);
  }
}

void TBloco_C::WriteRegistroC174(const TRegistroC170& c170) {
  for (const auto& r : c170.RegC174) {
    TLinhaTXT l(*this, "C174");
    l.Inteiro(r->IND_ARM).Texto(r->NUM_ARM).Texto(r->DESCR_COMPL);
    Linha(l, CountC174);
  }
}

void TBloco_C::WriteRegistroC175(const TRegistroC170& c170) {
  for (const auto& r : c170.RegC175) {
    TLinhaTXT l(*this, "C175");
    l.Inteiro(AteOuNove(r->IND_VEIC_OPER, 3)).Documento(r->CNPJ).Texto(r->UF).Texto(r->CHASSI_VEIC);
    Linha(l, CountC175);
  }
}

void TBloco_C::WriteRegistroC176(const TRegistroC170& c170) {
  // Returning early skips the two Vigente lookups for items that have no C176.
  if (c170.RegC176.Empty()) return;
  const bool ultima_entrada = Vigente(kVigenciaC.C176_ULTIMA_ENTRADA);
  const bool com_fcp = Vigente(kVigenciaC.C176_VL_UNIT_RES_FCP_ST);
  for (const auto& r : c170.RegC176) {
    TLinhaTXT l(*this, "C176");
    l.Texto(r->COD_MOD_ULT_E).Texto(r->NUM_DOC_ULT_E).Texto(r->SER_ULT_E).Data(r->DT_ULT_E);
    l.Texto(r->COD_PART_ULT_E).Decimal(r->QUANT_ULT_E, 3).Mascara(r->VL_UNIT_ULT_E, kMascara3Decimais, 3);
    l.Mascara(r->VL_UNIT_BC_ST, kMascara3Decimais, 3);
    // The fields from CHAVE_NFE_ULT_E onward exist only when ultima_entrada holds;
    // VL_UNIT_RES_FCP_ST is nested inside, so it also needs com_fcp.
    if (ultima_entrada) {
      l.Texto(r->CHAVE_NFE_ULT_E).Texto(r->NUM_ITEM_ULT_E);
      // Exact to the digit written: no amount of the record passes through a double.
      l.Mascara(r->VL_UNIT_BC_ICMS_ULT_E, kMascara2Decimais, 2, true);
      l.Mascara(r->ALIQ_ICMS_ULT_E, kMascara2Decimais, 2, true);
      l.Mascara(r->VL_UNIT_LIMITE_BC_ICMS_ULT_E, kMascara2Decimais, 2, true);
      l.Mascara(r->VL_UNIT_ICMS_ULT_E, kMascara3Decimais, 3, true).Mascara(r->ALIQ_ST_ULT_E, kMascara2Decimais, 2, true);
      l.Mascara(r->VL_UNIT_RES, kMascara3Decimais, 3, true).Texto(r->COD_RESP_RET).Texto(CodigoC176ToStr(r->COD_MOT_RES));
      l.Texto(r->CHAVE_NFE_RET).Texto(r->COD_PART_NFE_RET).Texto(r->SER_NFE_RET).Texto(r->NUM_NFE_RET);
      l.Texto(r->ITEM_NFE_RET).Texto(r->COD_DA).Texto(r->NUM_DA);
      if (com_fcp) l.Moeda(r->VL_UNIT_RES_FCP_ST, false, 0, 3);
    }
    Linha(l, CountC176);
  }
}

void TBloco_C::WriteRegistroC177(const TRegistroC170& c170) {
  // Only Pernambuco asks for it.
  if (c170.RegC177.Empty() || Reg0000().UF != "PE") return;
  // Chooses between the single COD_INF_ITEM field and the COD_SELO and QT_SELO pair written when
  // that row does not hold.
  const bool informacao = Vigente(kVigenciaC.C177_COD_INF_ITEM);
  for (const auto& r : c170.RegC177) {
    TLinhaTXT l(*this, "C177");
    // The seal count is a whole number in the layout.
    if (informacao) {
      l.Texto(r->COD_INF_ITEM);
    } else {
      l.Texto(r->COD_SELO).Decimal(r->QT_SELO.ToDouble(), 0);
    }
    Linha(l, CountC177);
  }
}

void TBloco_C::WriteRegistroC178(const TRegistroC170& c170) {
  for (const auto& r : c170.RegC178) {
    TLinhaTXT l(*this, "C178");
    l.Texto(r->CL_ENQ).Moeda(r->VL_UNID).Decimal(r->QUANT_PAD, 3);
    Linha(l, CountC178);
  }
}

void TBloco_C::WriteRegistroC179(const TRegistroC170& c170) {
  for (const auto& r : c170.RegC179) {
    TLinhaTXT l(*this, "C179");
    l.Moeda(r->BC_ST_ORIG_DEST).Moeda(r->ICMS_ST_REP).Moeda(r->ICMS_ST_COMPL).Moeda(r->BC_RET);
    l.Moeda(r->ICMS_RET);
    Linha(l, CountC179);
  }
}

void TBloco_C::WriteRegistroC180(const TRegistroC100& c100, const TRegistroC170& c170) {
  if (!c170.RegC180.Empty()) {
    // Fails both for an outgoing document (IND_OPER 1) and for any Perfil C file, and is checked
    // only when C180 records exist.
    CheckCondition(c100.IND_OPER != 1 && Reg0000().IND_PERFIL != kPerfilC,
                   "O RegistroC180, não deve ser gerado em movimentações de saída ou %s, conforme ATO COTEPE "
                   "09/08",
                   "PerfilC");
  }
  for (const auto& r : c170.RegC180) {
    TLinhaTXT l(*this, "C180");
    l.Texto(r->COD_RESP_RET).Decimal(r->QUANT_CONV, 6).Texto(r->UNID).Decimal(r->VL_UNIT_CONV, 6);
    l.Decimal(r->VL_UNIT_ICMS_OP_CONV, 6).Decimal(r->VL_UNIT_BC_ICMS_ST_CONV, 6);
    l.Decimal(r->VL_UNIT_ICMS_ST_CONV, 6).Decimal(r->VL_UNIT_FCP_ST_CONV, 6).Texto(r->COD_DA).Texto(r->NUM_DA);
    Linha(l, CountC180);
  }
}

void TBloco_C::WriteRegistroC181(const TRegistroC100& c100, const TRegistroC170& c170) {
  if (!c170.RegC181.Empty()) {
    CheckCondition(c100.IND_OPER != 1 && Reg0000().IND_PERFIL != kPerfilC,
                   "O RegistroC181, não deve ser gerado em movimentações de saída ou %s, conforme ATO COTEPE "
                   "09/08",
                   "PerfilC");
  }
  for (const auto& r : c170.RegC181) {
    TLinhaTXT l(*this, "C181");
    l.Texto(r->COD_MOT_REST_COMPL).Decimal(r->QUANT_CONV, 6).Texto(r->UNID).Texto(r->COD_MOD_SAIDA);
    l.Texto(r->SERIE_SAIDA).Texto(r->ECF_FAB_SAIDA).Texto(r->NUM_DOC_SAIDA).Texto(r->CHV_DFE_SAIDA);
    l.Data(r->DT_DOC_SAIDA).Texto(r->NUM_ITEM_SAIDA).Decimal(r->VL_UNIT_CONV_SAIDA, 6, true);
    // The nine values are written in the order of this list, which is their field order in the
    // line.
    for (const Variant* v : {&r->VL_UNIT_ICMS_OP_ESTOQUE_SAIDA, &r->VL_UNIT_ICMS_ST_ESTOQUE_SAIDA,
                             &r->VL_UNIT_FCP_ICMS_ST_ESTOQUE_SAIDA, &r->VL_UNIT_ICMS_NA_OPERACAO_CONV_SAIDA,
                             &r->VL_UNIT_ICMS_OP_CONV_SAIDA, &r->VL_UNIT_ICMS_ST_CONV_REST,
                             &r->VL_UNIT_FCP_ST_CONV_REST, &r->VL_UNIT_ICMS_ST_CONV_COMPL,
                             &r->VL_UNIT_FCP_ST_CONV_COMPL}) {
      l.DecimalVariant(*v, 6);
    }
    Linha(l, CountC181);
  }
}

void TBloco_C::WriteRegistroC185(const TRegistroC100& c100) {
  for (const auto& r : c100.RegC185) {
    TLinhaTXT l(*this, "C185");
    l.Texto(r->NUM_ITEM).Texto(r->COD_ITEM).Texto(r->CST_ICMS).Texto(r->CFOP).Texto(r->COD_MOT_REST_COMPL);
    l.Decimal(r->QUANT_CONV, 6).Texto(r->UNID).Decimal(r->VL_UNIT_CONV, 6);
    for (const Variant* v : {&r->VL_UNIT_ICMS_NA_OPERACAO_CONV, &r->VL_UNIT_ICMS_OP_CONV,
                             &r->VL_UNIT_ICMS_OP_ESTOQUE_CONV, &r->VL_UNIT_ICMS_ST_ESTOQUE_CONV,
                             &r->VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV, &r->VL_UNIT_ICMS_ST_CONV_REST,
                             &r->VL_UNIT_FCP_ST_CONV_REST, &r->VL_UNIT_ICMS_ST_CONV_COMPL,
                             &r->VL_UNIT_FCP_ST_CONV_COMPL}) {
      l.DecimalVariant(*v, 6);
    }
    Linha(l, CountC185);
  }
}

void TBloco_C::WriteRegistroC186(const TRegistroC100& c100) {
  for (const auto& r : c100.RegC186) {
    TLinhaTXT l(*this, "C186");
    l.Texto(r->NUM_ITEM).Texto(r->COD_ITEM).Texto(r->CST_ICMS).Texto(r->CFOP).Texto(r->COD_MOT_REST_COMPL);
    l.Decimal(r->QUANT_CONV, 6).Texto(r->UNID).Texto(r->COD_MOD_ENTRADA).Texto(r->SERIE_ENTRADA);
    l.Texto(r->NUM_DOC_ENTRADA).Texto(r->CHV_DFE_ENTRADA).Data(r->DT_DOC_ENTRADA).Texto(r->NUM_ITEM_ENTRADA);
    l.Decimal(r->VL_UNIT_CONV_ENTRADA, 6).Decimal(r->VL_UNIT_ICMS_OP_CONV_ENTRADA, 6);
    l.Decimal(r->VL_UNIT_BC_ICMS_ST_CONV_ENTRADA, 6).Decimal(r->VL_UNIT_ICMS_ST_CONV_ENTRADA, 6);
    l.Decimal(r->VL_UNIT_FCP_ST_CONV_ENTRADA, 6);
    Linha(l, CountC186);
  }
}

void TBloco_C::WriteRegistroC190(const TRegistroC100& c100) {
  // Named after C191: when that row does not hold, no C191 line is written or counted, even if the
  // records exist.
  const bool com_fcp = Vigente(kVigenciaC.C191);
  for (const auto& r : c100.RegC190) {
    TLinhaTXT linha(*this, "C190");
    TCursorLinha l(linha);
    // ALIQ_ICMS uses Moeda's extra arguments 6 and 2, as does the adjustment rate in WriteAjustes.
    l.Texto(r->CST_ICMS, 3).Texto(r->CFOP, 4).Moeda(r->ALIQ_ICMS, false, 6, 2).Moeda(r->VL_OPR);
    l.Moeda(r->VL_BC_ICMS).Moeda(r->VL_ICMS).Moeda(r->VL_BC_ICMS_ST).Moeda(r->VL_ICMS_ST);
    l.Moeda(r->VL_RED_BC).Moeda(r->VL_IPI).Texto(r->COD_OBS);
    Linha(l.Fim(), CountC190);
    if (com_fcp) WriteRegistroC191(*r);
  }
}

void TBloco_C::WriteRegistroC191(const TRegistroC190& c190) {
  for (const auto& r : c190.RegC191) {
    TLinhaTXT l(*this, "C191");
    l.Moeda(r->VL_FCP_OP).Moeda(r->VL_FCP_ST).Moeda(r->VL_FCP_RET);
    Linha(l, CountC191);
  }
}

void TBloco_C::WriteRegistroC195(const TRegistroC100& c100) {
  for (const auto& r : c100.RegC195) {
    TLinhaTXT l(*this, "C195");
    l.Texto(r->COD_OBS).Texto(r->TXT_COMPL);
    Linha(l, CountC195);
    WriteRegistroC197(*r);
  }
}

// C197 shares its writer with the other adjustment records; only the record code and the counter
// differ.
void TBloco_C::WriteRegistroC197(const TRegistroC195& c195) { WriteAjustes(c195.RegC197, "C197", CountC197); }

//! The ICMS adjustments of a document (C197, C597, C857, C897).
void TBloco_C::WriteAjustes(const TRegistroC197List& list, const char* reg, int& count) {
  // The caller's reg and count keep each adjustment record code in its own 9900 row.
  for (const auto& r : list) {
    TLinhaTXT l(*this, reg);
    l.Texto(r->COD_AJ).Texto(r->DESCR_COMPL_AJ).Texto(r->COD_ITEM).Moeda(r->VL_BC_ICMS);
    l.Moeda(r->ALIQ_ICMS, false, 6, 2).Moeda(r->VL_ICMS).Moeda(r->VL_OUTROS);
    Linha(l, count);
  }
}

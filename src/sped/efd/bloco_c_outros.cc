// Block C after the C100 tree: consumer-sale summaries and fiscal-printer records (C300 to C495),
// utility bills (C500 to C690) and fiscal coupons (C700 to C897).
#include <initializer_list>

#include "sped/efd/bloco_0.h"
#include "sped/efd/bloco_c.h"
#include "sped/efd/bloco_c_vigencia.h"
#include "sped/efd/conversoes_efd.h"
#include "sped/efd/escritor_efd.h"
#include "sped/efd/validation/txt_utils.h"

namespace {

// Listed as text for the C500 model error message; ModeloC500 below holds the same four codes, so
// a change to one must be made to the other or the message will not match the check.
constexpr const char* kModelosC500 = "[06, 28, 29, 66]";

// Matches by exact string equality only: "06" passes, while "6", " 06" or an empty code fail,
// since no trimming or padding is done before comparing.
bool ModeloC500(const std::string& cod_mod) {
  for (const char* m : {"06", "28", "29", "66"}) {
    if (cod_mod == m) return true;
  }
  return false;
}

}  // namespace

// ---- C300 to C495.

void TBloco_C::WriteRegistroC300() {
  // Read once for the top-level list. The child writers below read Reg0000() again on each call,
  // once per parent record.
  const bool perfil_a = Reg0000().IND_PERFIL == kPerfilA;
  // Gets whether the C300 list is empty and whether the file's profile is A; the message says C300
  // must not be generated under that profile.
  CheckPerfil(regC001_->RegC300.Empty(), perfil_a,
              "O RegistroC300, não deve ser gerado em movimentações de saída, no %s, conforme ATO COTEPE 09/08",
              "PerfilA");
  // Each C300 line is written before its children, C310 then C320 (which carries C321 and C330),
  // so the file keeps parent-before-child order.
  for (const auto& r : regC001_->RegC300) {
    TLinhaTXT l(*this, "C300");
    l.Texto(r->COD_MOD, 2).Texto(r->SER).Texto(r->SUB).Texto(r->NUM_DOC_INI).Texto(r->NUM_DOC_FIN);
    l.Data(r->DT_DOC).Moeda(r->VL_DOC).Moeda(r->VL_PIS).Moeda(r->VL_COFINS).Texto(r->COD_CTA);
    Linha(l, CountC300);
    WriteRegistroC310(*r);
    WriteRegistroC320(*r);
  }
  // Emptied right after writing, so a later pass through C001 does not write these records again
  // or count them twice in CountC300.
  regC001_->RegC300.Clear();
}

// Runs once per C300, so a forbidden profile with C310 children is reported for each parent that
// has them.
void TBloco_C::WriteRegistroC310(const TRegistroC300& c300) {
  CheckPerfil(c300.RegC310.Empty(), Reg0000().IND_PERFIL == kPerfilA,
              "O RegistroC310, não deve ser gerado em movimentações de saída, no %s, conforme ATO COTEPE 09/08",
              "PerfilA");
  for (const auto& r : c300.RegC310) {
    TLinhaTXT l(*this, "C310");
    l.Texto(r->NUM_DOC_CANC);
    Linha(l, CountC310);
  }
}

void TBloco_C::WriteRegistroC320(const TRegistroC300& c300) {
  CheckPerfil(c300.RegC320.Empty(), Reg0000().IND_PERFIL == kPerfilA,
              "O RegistroC320, não deve ser gerado em movimentações de saída, no %s, conforme ATO COTEPE 09/08",
              "PerfilA");
  for (const auto& r : c300.RegC320) {
    TLinhaTXT l(*this, "C320");
    l.Texto(r->CST_ICMS, 3).Texto(r->CFOP, 4).Moeda(r->ALIQ_ICMS, false, 6, 2).Moeda(r->VL_OPR);
    l.Moeda(r->VL_BC_ICMS).Moeda(r->VL_ICMS).Moeda(r->VL_RED_BC).Texto(r->COD_OBS);
    Linha(l, CountC320);
    WriteRegistroC321(*r);
  }
}

// The same profile-A check repeats at this third level, once per C320 parent.
void TBloco_C::WriteRegistroC321(const TRegistroC320& c320) {
  CheckPerfil(c320.RegC321.Empty(), Reg0000().IND_PERFIL == kPerfilA,
              "O RegistroC321, não deve ser gerado em movimentações de saída, no %s, conforme ATO COTEPE 09/08",
              "PerfilA");
  for (const auto& r : c320.RegC321) {
    TLinhaTXT l(*this, "C321");
    // QTD goes out with three decimals; the value fields use the Moeda form.
    l.Texto(r->COD_ITEM).Decimal(r->QTD, 3).Texto(r->UNID).Moeda(r->VL_ITEM).Moeda(r->VL_DESC);
    l.Moeda(r->VL_BC_ICMS).Moeda(r->VL_ICMS).Moeda(r->VL_PIS).Moeda(r->VL_COFINS);
    Linha(l, CountC321);
    WriteRegistroC330(*r);
  }
}

void TBloco_C::WriteRegistroC330(const TRegistroC321& c321) {
  // C330 has no CST or CFOP fields, so a null pointer is passed and the line ends after the last
  // refund value.
  for (const auto& r : c321.RegC330) WriteRestituicao(*r, "C330", CountC330, nullptr);
}

//! The unit values of a tax-substitution refund (C330; with CST and CFOP C380, C430 and C480):
//! six decimals each, as the layout gives them.
void TBloco_C::WriteRestituicao(const TRegistroC330& r, const char* reg, int& count, const std::string* cst_cfop) {
  // Shared by C330, C380, C430 and C480, which differ only in the record code, the counter that is
  // bumped and the trailing CST/CFOP pair.
  TLinhaTXT l(*this, reg);
  l.Texto(r.COD_MOT_REST_COMPL).Decimal(r.QUANT_CONV, 6).Texto(r.UNID).Decimal(r.VL_UNIT_CONV, 6);
  l.Decimal(r.VL_UNIT_ICMS_NA_OPERACAO_CONV, 6).Decimal(r.VL_UNIT_ICMS_OP_CONV, 6);
  l.Decimal(r.VL_UNIT_ICMS_OP_ESTOQUE_CONV, 6).Decimal(r.VL_UNIT_ICMS_ST_ESTOQUE_CONV, 6);
  // The last four unit values are Variants and go through DecimalVariant; the five before them are
  // plain numbers written with Decimal, all with six decimals.
  l.Decimal(r.VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV, 6).DecimalVariant(r.VL_UNIT_ICMS_ST_CONV_REST, 6);
  l.DecimalVariant(r.VL_UNIT_FCP_ST_CONV_REST, 6).DecimalVariant(r.VL_UNIT_ICMS_ST_CONV_COMPL, 6);
  l.DecimalVariant(r.VL_UNIT_FCP_ST_CONV_COMPL, 6);
  // cst_cfop must point to at least two strings, the CST at index 0 and the CFOP at index 1,
  // appended in that order after the refund values.
  if (cst_cfop != nullptr) l.Texto(cst_cfop[0]).Texto(cst_cfop[1]);
  Linha(l, count);
}

void TBloco_C::WriteRegistroC350() {
  // Same shape as WriteRegistroC300, but the forbidden profile for C350 and its children is B, not
  // A.
  const bool perfil_b = Reg0000().IND_PERFIL == kPerfilB;
  CheckPerfil(regC001_->RegC350.Empty(), perfil_b,
              "O RegistroC350, não deve ser gerado em movimentações de saída, no %s, conforme ATO COTEPE 09/08",
              "PerfilB");
  for (const auto& r : regC001_->RegC350) {
    TLinhaTXT l(*this, "C350");
    l.Texto(r->SER).Texto(r->SUB_SER).Texto(r->NUM_DOC).Data(r->DT_DOC).Documento(r->CNPJ_CPF);
    l.Moeda(r->VL_MERC).Moeda(r->VL_DOC).Moeda(r->VL_DESC).Moeda(r->VL_PIS).Moeda(r->VL_COFINS);
    l.Texto(r->COD_CTA);
    Linha(l, CountC350);
    WriteRegistroC370(*r);
    WriteRegistroC390(*r);
  }
  // Emptied after writing, like C300, so several passes never repeat a C350.
  regC001_->RegC350.Clear();
}

void TBloco_C::WriteRegistroC370(const TRegistroC350& c350) {
  CheckPerfil(c350.RegC370.Empty(), Reg0000().IND_PERFIL == kPerfilB,
              "O RegistroC370, não deve ser gerado em movimentações de saída, no %s, conforme ATO COTEPE 09/08",
              "PerfilB");
  for (const auto& r : c350.RegC370) {
    TLinhaTXT l(*this, "C370");
    // NUM_ITEM gets a width of 3; COD_ITEM and UNID are written as stored.
    l.Texto(r->NUM_ITEM, 3).Texto(r->COD_ITEM).Decimal(r->QTD, 3).Texto(r->UNID).Moeda(r->VL_ITEM);
    l.Moeda(r->VL_DESC, false, 0, 3);
    Linha(l, CountC370);
    WriteRegistroC380(*r);
  }
}

void TBloco_C::WriteRegistroC380(const TRegistroC370& c370) {
  for (const auto& r : c370.RegC380) {
    // The two-element array lives until WriteRestituicao returns, which is all that function
    // needs, since it keeps no pointer to it.
    const std::string cst_cfop[] = {r->CST_ICMS, r->CFOP};
    WriteRestituicao(*r, "C380", CountC380, cst_cfop);
  }
}

void TBloco_C::WriteRegistroC390(const TRegistroC350& c350) {
  CheckPerfil(c350.RegC390.Empty(), Reg0000().IND_PERFIL == kPerfilB,
              "O RegistroC390, não deve ser gerado em movimentações de saída, no %s, conforme ATO COTEPE 09/08",
              "PerfilB");
  for (const auto& r : c350.RegC390) {
    TLinhaTXT l(*this, "C390");
    l.Texto(r->CST_ICMS, 3).Texto(r->CFOP, 4).Moeda(r->ALIQ_ICMS).Moeda(r->VL_OPR).Moeda(r->VL_BC_ICMS);
    l.Moeda(r->VL_ICMS).Moeda(r->VL_RED_BC).Texto(r->COD_OBS);
    Linha(l, CountC390);
  }
}

void TBloco_C::WriteRegistroC400() {
  for (const auto& r : regC001_->RegC400) {
    TLinhaTXT l(*this, "C400");
    l.Texto(r->COD_MOD).Texto(r->ECF_MOD).Texto(r->ECF_FAB).Texto(r->ECF_CX);
    Linha(l, CountC400);
    WriteRegistroC405(*r);
  }
  // Only the C400 list is cleared. Its C405 to C490 children are reached through each C400 and go
  // with it.
  regC001_->RegC400.Clear();
}

void TBloco_C::WriteRegistroC405(const TRegistroC400& c400) {
  // Worked out once per C400 rather than once per C405: 9 when the nine-digit rule is in force for
  // the period, otherwise 6.
  const int digitos_coo = Vigente(kVigenciaC.C405_NUM_COO_FIN_NOVE_DIGITOS) ? 9 : 6;
  for (const auto& r : c400.RegC405) {
    TLinhaTXT l(*this, "C405");
    // CRO gets width 3 and CRZ width 6, whatever the period; only NUM_COO_FIN depends on the rule
    // above.
    l.Data(r->DT_DOC).Inteiro(r->CRO, 3).Inteiro(r->CRZ, 6).Inteiro(r->NUM_COO_FIN, digitos_coo);
    l.Moeda(r->GT_FIN).Moeda(r->VL_BRT);
    Linha(l, CountC405);
    // Children follow in fixed order: C410, then C420 with C425 and C430, then C460 with C465,
    // C470 and C480, then C490.
    WriteRegistroC410(*r);
    WriteRegistroC420(*r);
    WriteRegistroC460(*r);
    WriteRegistroC490(*r);
  }
}

void TBloco_C::WriteRegistroC410(const TRegistroC405& c405) {
  for (const auto& r : c405.RegC410) {
    TLinhaTXT l(*this, "C410");
    l.Moeda(r->VL_PIS).Moeda(r->VL_COFINS);
    Linha(l, CountC410);
  }
}

void TBloco_C::WriteRegistroC420(const TRegistroC405& c405) {
  for (const auto& r : c405.RegC420) {
    TLinhaTXT l(*this, "C420");
    l.Texto(r->COD_TOT_PAR).Moeda(r->VLR_ACUM_TOT).Inteiro(r->NR_TOT, 2, true).Texto(r->DESCR_NR_TOT);
    Linha(l, CountC420);
    WriteRegistroC425(*r);
  }
}

void TBloco_C::WriteRegistroC425(const TRegistroC420& c420) {
  // Checked only when the list has records. The condition passed is that the profile is not A, so
  // C425 records under profile A trip it.
  if (!c420.RegC425.Empty()) {
    CheckCondition(Reg0000().IND_PERFIL != kPerfilA, "O RegistroC425, não é obrigatório no %s.", "PerfilA");
  }
  // Taken once per C420. Block 0 must already hold its 0200 items, since every C425 is looked up
  // there before its line is written.
  const TRegistro0200List& itens = bloco_0_.Reg0001()->Reg0200;
  for (const auto& r : c420.RegC425) {
    // The check comes before the line, so an item code missing from 0200 is reported for that
    // record before anything of it reaches the file.
    CheckCondition(itens.Find(r->COD_ITEM), "(C-C425) ITENS: O código do item \"%s\" não existe no registro 0200!",
                   r->COD_ITEM);
    TLinhaTXT l(*this, "C425");
    l.Texto(r->COD_ITEM).Decimal(r->QTD, 3).Texto(r->UNID).Moeda(r->VL_ITEM).Moeda(r->VL_PIS);
    l.Moeda(r->VL_COFINS);
    Linha(l, CountC425);
    WriteRegistroC430(*r);
  }
}

void TBloco_C::WriteRegistroC430(const TRegistroC425& c425) {
  for (const auto& r : c425.RegC430) {
    const std::string cst_cfop[] = {r->CST_ICMS, r->CFOP};
    WriteRestituicao(*r, "C430", CountC430, cst_cfop);
  }
}

void TBloco_C::WriteRegistroC460(const TRegistroC405& c405) {
  CheckPerfil(c405.RegC460.Empty(), Reg0000().IND_PERFIL == kPerfilB,
              "O RegistroC460, não deve ser gerado em movimentações de saída, no %s, conforme ATO COTEPE 09/08",
              "PerfilB");
  // Same rule as for the COO: the document number of C460 gets width 9 when the rule is in force
  // for the period, else 6.
  const int digitos_doc = Vigente(kVigenciaC.C460_NUM_DOC_NOVE_DIGITOS) ? 9 : 6;
  // Fetched from the owner once per C405 and handed to Linha, so the handler fires for each C460
  // line as it is written.
  const TWriteRegistroEvent& on_write = owner_->EventsBloco_C().OnWriteRegistroC460();
  for (const auto& r : c405.RegC460) {
    TLinhaTXT l(*this, "C460");
    l.Texto(r->COD_MOD).Texto(CodSitToStr(r->COD_SIT)).Texto(r->NUM_DOC, digitos_doc).Data(r->DT_DOC);
    l.Moeda(r->VL_DOC).Moeda(r->VL_PIS, true).Moeda(r->VL_COFINS, true).Documento(r->CPF_CNPJ);
    l.Texto(r->NOM_ADQ);
    Linha(l, CountC460, on_write);
    WriteRegistroC465(*r);
    WriteRegistroC470(*r);
  }
}

void TBloco_C::WriteRegistroC465(const TRegistroC460& c460) {
  CheckPerfil(c460.RegC465.Empty(), Reg0000().IND_PERFIL == kPerfilB,
              "O RegistroC465, não deve ser gerado em movimentações de saída, no %s, conforme ATO COTEPE 09/08",
              "PerfilB");
  const TEventsBloco_C& events = owner_->EventsBloco_C();
  // The Before and After events fire even when the list is empty, since the loop between them
  // simply runs zero times.
  FireEventLine(events.OnBeforeWriteRegistroC465());
  for (const auto& r : c460.RegC465) {
    TLinhaTXT l(*this, "C465");
    l.Texto(r->CHV_CFE).Texto(r->NUM_CCF);
    Linha(l, CountC465, events.OnWriteRegistroC465());
  }
  FireEventLine(events.OnAfterWriteRegistroC465());
}

void TBloco_C::WriteRegistroC470(const TRegistroC460& c460) {
  CheckPerfil(c460.RegC470.Empty(), Reg0000().IND_PERFIL == kPerfilB,
              "O RegistroC470, não deve ser gerado em movimentações de saída, no %s, conforme ATO COTEPE 09/08",
              "PerfilB");
  const TEventsBloco_C& events = owner_->EventsBloco_C();
  // Same bracket as C465: Before, a per-line event for each C470, each followed by its C480 lines,
  // then After.
  FireEventLine(events.OnBeforeWriteRegistroC470());
  for (const auto& r : c460.RegC470) {
    TLinhaTXT l(*this, "C470");
    l.Texto(r->COD_ITEM).Decimal(r->QTD, 3).Decimal(r->QTD_CANC, 3).Texto(r->UNID).Moeda(r->VL_ITEM);
    l.Texto(r->CST_ICMS, 3).Texto(r->CFOP, 4).Moeda(r->ALIQ_ICMS, false, 6, 2).Moeda(r->VL_PIS);
    l.Moeda(r->VL_COFINS);
    Linha(l, CountC470, events.OnWriteRegistroC470());
    WriteRegistroC480(*r);
  }
  FireEventLine(events.OnAfterWriteRegistroC470());
}

void TBloco_C::WriteRegistroC480(const TRegistroC470& c470) {
  for (const auto& r : c470.RegC480) {
    const std::string cst_cfop[] = {r->CST_ICMS, r->CFOP};
    WriteRestituicao(*r, "C480", CountC480, cst_cfop);
  }
}

// C490 shares its layout with C850 and C890; only the record code and counter differ.
void TBloco_C::WriteRegistroC490(const TRegistroC405& c405) { WriteResumoC490(c405.RegC490, "C490", CountC490); }

//! A summary of ICMS by CST, CFOP and rate (C490, C850, C890).
void TBloco_C::WriteResumoC490(const TRegistroC490List& list, const char* reg, int& count) {
  // count is taken by reference, so each caller's own counter (CountC490, CountC850 or CountC890)
  // grows by one per line.
  for (const auto& r : list) {
    TLinhaTXT l(*this, reg);
    l.Texto(r->CST_ICMS, 3).Texto(r->CFOP, 4).Moeda(r->ALIQ_ICMS, false, 6, 2).Moeda(r->VL_OPR);
    l.Moeda(r->VL_BC_ICMS).Moeda(r->VL_ICMS).Texto(r->COD_OBS);
    Linha(l, count);
  }
}

void TBloco_C::WriteRegistroC495() {
  if (!regC001_->RegC495.Empty()) {
    // Passes unless the rule is in force and the UF is "BA". For example, UF "BA" with the rule in
    // force fails and gets the message; UF "SP" passes in any period.
    CheckCondition(!Vigente(kVigenciaC.C495_BAHIA_EM_C425) || Reg0000().UF != "BA",
                   "A partir de 01/01/2014, os contribuintes situados na Bahia obrigados a este registro devem "
                   "apresentar o registro C425.");
  }
  for (const auto& r : regC001_->RegC495) {
    TLinhaTXT l(*this, "C495");
    l.Moeda(r->ALIQ_ICMS, false, 6, 2).Texto(r->COD_ITEM).Decimal(r->QTD, 3).Decimal(r->QTD_CANC, 3);
    l.Texto(r->UNID).Moeda(r->VL_ITEM).Moeda(r->VL_DESC).Moeda(r->VL_CANC).Moeda(r->VL_ACMO);
    l.Moeda(r->VL_BC_ICMS).Moeda(r->VL_ICMS).Moeda(r->VL_ISEN).Moeda(r->VL_NT).Moeda(r->VL_ICMS_ST);
    Linha(l, CountC495);
  }
  regC001_->RegC495.Clear();
}

// ---- C500 to C690.

void TBloco_C::WriteRegistroC500() {
  // Each C500 goes through WriteUmC500, which runs the model and consumption-class checks before
  // writing the line and its children.
  for (const auto& r : regC001_->RegC500) WriteUmC500(*r);
  // After this clear, AddRecordC590 has no C500 to attach to until a new AddRecordC100-like call,
  // here AddRecordC500, supplies one.
  regC001_->RegC500.Clear();
}

void TBloco_C::WriteUmC500(const TRegistroC500& r) {
  CheckCondition(ModeloC500(r.COD_MOD),
                 "Registro C500 : O código do modelo \"%s\" não está na lista de valores válidos \"%s\" !", r.COD_MOD,
                 kModelosC500);
  // The valid consumption classes depend on the model: the message gives 01 to 08 for models 06
  // and 28 and a table for model 29.
  CheckCondition(IsValidConsumptionClass(r.COD_MOD, r.COD_CONS),
                 "Registro C500 : Se o modelo for 06 (energia elétrica) ou 28 (gás canalizado), os valores válidos "
                 "são \"%s\". Se o modelo for 29 (água canalizada), o valor deve constar da Tabela 4.4.2 do Ato "
                 "COTEPE/ICMS nº 09, de 18 de abril de 2008. !",
                 "[01, 02, 03, 04, 05, 06, 07, 08]");
  // The conversions run first, whatever the layout: an out-of-range value stops the file here.
  const std::string fin_doce = r.COD_MOD == "66" ? FinalidadeEmissaoDocumentoEletronicoToStr(r.FIN_DOCe) : "";
  // IND_DEST is converted only when IND_OPER is non-zero. For example, IND_OPER 0 gives 0 without
  // calling the conversion at all.
  const int ind_dest = r.IND_OPER != 0 ? IndicadorDestinatarioAcessanteToInt(r.IND_DEST) : 0;
  TLinhaTXT l(*this, "C500");
  l.Inteiro(r.IND_OPER).Inteiro(r.IND_EMIT).Texto(r.COD_PART).Texto(r.COD_MOD, 2).Texto(CodSitToStr(r.COD_SIT));
  // NUM_DOC gets width 9. Both dates follow it, then the values in layout order.
  l.Texto(r.SER).Texto(r.SUB).Texto(r.COD_CONS).Texto(r.NUM_DOC, 9).Data(r.DT_DOC).Data(r.DT_E_S);
  l.Moeda(r.VL_DOC).Moeda(r.VL_DESC).Moeda(r.VL_FORN).Moeda(r.VL_SERV_NT).Moeda(r.VL_TERC).Moeda(r.VL_DA);
  l.Moeda(r.VL_BC_ICMS).Moeda(r.VL_ICMS).Moeda(r.VL_BC_ICMS_ST).Moeda(r.VL_ICMS_ST).Texto(r.COD_INF);
  l.Moeda(r.VL_PIS, true).Moeda(r.VL_COFINS, true).Inteiro(TpLigacaoToInt(r.TP_LIGACAO), 0, true);
  l.Texto(GrupoTensaoToStr(r.COD_GRUPO_TENSAO));
  // Without this rule in force, the line ends at the voltage group, and the conversions already
  // done above go unused.
  if (Vigente(kVigenciaC.C500_NF3E)) {
    l.Texto(r.CHV_DOCe).Texto(fin_doce).Texto(r.CHV_DOCe_REF).Inteiro(ind_dest, 0, true);
    l.Texto(r.COD_MUN_DEST).Texto(r.COD_CTA);
  }
  // Tested apart from the NF3E rule: if only this rule is in force, the reference fields come
  // right after the voltage group.
  if (Vigente(kVigenciaC.C500_DOC_REF)) {
    l.Texto(r.COD_MOD_DOC_REF).Texto(r.HASH_DOC_REF).Texto(r.SER_DOC_REF).Texto(r.NUM_DOC_REF);
    l.Texto(r.MES_DOC_REF).MoedaVariant(r.ENER_INJET).MoedaVariant(r.OUTRAS_DED);
  }
  Linha(l, CountC500);
  // Children follow in order: C510, then C590 with its C591, then C595 with its C597.
  WriteRegistroC510(r);
  WriteRegistroC590(r);
  WriteRegistroC595(r);
}

void TBloco_C::WriteRegistroC510(const TRegistroC500& c500) {
  // Forbidden under profile B here. The C600 family below is forbidden under profile A instead.
  CheckPerfil(c500.RegC510.Empty(), Reg0000().IND_PERFIL == kPerfilB,
              "O RegistroC510, não deve ser gerado em movimentações de entrada nem saída, no %s , conforme ATO "
              "COTEPE 09/08",
              "PerfilB");
  const TEventsBloco_C& events = owner_->EventsBloco_C();
  FireEventLine(events.OnBeforeWriteRegistroC510());
  for (const auto& r : c500.RegC510) {
    TLinhaTXT l(*this, "C510");
    l.Texto(r->NUM_ITEM, 3).Texto(r->COD_ITEM).Texto(r->COD_CLASS, 4).Decimal(r->QTD, 3).Texto(r->UNID);
    l.Moeda(r->VL_ITEM).Moeda(r->VL_DESC).Texto(r->CST_ICMS, 3).Texto(r->CFOP, 4).Moeda(r->VL_BC_ICMS);
    l.Moeda(r->ALIQ_ICMS).Moeda(r->VL_ICMS).Moeda(r->VL_BC_ICMS_ST).Moeda(r->ALIQ_ST).Moeda(r->VL_ICMS_ST);
    l.Inteiro(r->IND_REC).Texto(r->COD_PART).Moeda(r->VL_PIS).Moeda(r->VL_COFINS).Texto(r->COD_CTA);
    Linha(l, CountC510, events.OnWriteRegistroC510());
  }
  FireEventLine(events.OnAfterWriteRegistroC510());
}

void TBloco_C::WriteRegistroC590(const TRegistroC500& c500) {
  for (const auto& r : c500.RegC590) {
    TLinhaTXT l(*this, "C590");
    l.Texto(r->CST_ICMS, 3).Texto(r->CFOP, 4).Moeda(r->ALIQ_ICMS, false, 6, 2).Moeda(r->VL_OPR);
    l.Moeda(r->VL_BC_ICMS).Moeda(r->VL_ICMS).Moeda(r->VL_BC_ICMS_ST).Moeda(r->VL_ICMS_ST).Moeda(r->VL_RED_BC);
    l.Texto(r->COD_OBS);
    Linha(l, CountC590);
    WriteRegistroC591(*r);
  }
}

void TBloco_C::WriteRegistroC591(const TRegistroC590& c590) {
  for (const auto& r : c590.RegC591) {
    TLinhaTXT l(*this, "C591");
    l.Moeda(r->VL_FCP_OP).Moeda(r->VL_FCP_ST);
    Linha(l, CountC591);
  }
}

void TBloco_C::WriteRegistroC595(const TRegistroC500& c500) {
  for (const auto& r : c500.RegC595) {
    TLinhaTXT l(*this, "C595");
    l.Texto(r->COD_OBS).Texto(r->TXT_COMPL);
    Linha(l, CountC595);
    WriteRegistroC597(*r);
  }
}

// C597 shares the adjustment layout of C857 and C897, each with its own counter passed by
// reference.
void TBloco_C::WriteRegistroC597(const TRegistroC595& c595) { WriteAjustes(c595.RegC597, "C597", CountC597); }

void TBloco_C::WriteRegistroC600() {
  // Under profile A a non-empty C600 list, or a non-empty C601, C610 or C690 below, trips this
  // check.
  CheckPerfil(regC001_->RegC600.Empty(), Reg0000().IND_PERFIL == kPerfilA,
              "O RegistroC600, não deve ser gerado em movimentações de entrada nem saída, no %s , conforme ATO "
              "COTEPE 09/08",
              "PerfilA");
  for (const auto& r : regC001_->RegC600) {
    TLinhaTXT l(*this, "C600");
    // A series is written as stored, never zero-filled: series "1" is not "0001".
    l.Texto(r->COD_MOD, 2).Texto(r->COD_MUN, 7).Texto(r->SER).Texto(r->SUB).Texto(r->COD_CONS, 2);
    l.Inteiro(r->QTD_CANC).Inteiro(r->QTD_DOC).Data(r->DT_DOC).Moeda(r->VL_DOC).Moeda(r->VL_DESC);
    l.Inteiro(r->CONS).Moeda(r->VL_FORN).Moeda(r->VL_SERV_NT).Moeda(r->VL_TERC).Moeda(r->VL_DA);
    l.Moeda(r->VL_BC_ICMS).Moeda(r->VL_ICMS).Moeda(r->VL_BC_ICMS_ST).Moeda(r->VL_ICMS_ST).Moeda(r->VL_PIS);
    l.Moeda(r->VL_COFINS);
    Linha(l, CountC600);
    WriteRegistroC601(*r);
    WriteRegistroC610(*r);
    WriteRegistroC690(*r);
  }
  // Emptied after writing so a later pass does not write these records again.
  regC001_->RegC600.Clear();
}

void TBloco_C::WriteRegistroC601(const TRegistroC600& c600) {
  CheckPerfil(c600.RegC601.Empty(), Reg0000().IND_PERFIL == kPerfilA,
              "O RegistroC601, não deve ser gerado em movimentações de entrada nem saída, no %s , conforme ATO "
              "COTEPE 09/08",
              "PerfilA");
  for (const auto& r : c600.RegC601) {
    TLinhaTXT l(*this, "C601");
    l.Texto(r->NUM_DOC_CANC);
    Linha(l, CountC601);
  }
}

void TBloco_C::WriteRegistroC610(const TRegistroC600& c600) {
  CheckPerfil(c600.RegC610.Empty(), Reg0000().IND_PERFIL == kPerfilA,
              "O RegistroC610, não deve ser gerado em movimentações de entrada nem saída, no %s , conforme ATO "
              "COTEPE 09/08",
              "PerfilA");
  for (const auto& r : c600.RegC610) {
    TLinhaTXT l(*this, "C610");
    // QTD has three decimals in the layout.
    l.Texto(r->COD_CLASS, 4).Texto(r->COD_ITEM).Decimal(r->QTD, 3).Texto(r->UNID).Moeda(r->VL_ITEM);
    l.Moeda(r->VL_DESC).Texto(r->CST_ICMS, 3).Texto(r->CFOP, 4).Moeda(r->ALIQ_ICMS, false, 0, 3);
    l.Moeda(r->VL_BC_ICMS).Moeda(r->VL_ICMS).Moeda(r->VL_BC_ICMS_ST).Moeda(r->VL_ICMS_ST).Moeda(r->VL_PIS);
    l.Moeda(r->VL_COFINS).Texto(r->COD_CTA);
    Linha(l, CountC610);
  }
}

void TBloco_C::WriteRegistroC690(const TRegistroC600& c600) {
  CheckPerfil(c600.RegC690.Empty(), Reg0000().IND_PERFIL == kPerfilA,
              "O RegistroC690, não deve ser gerado em movimentações de entrada nem saída, no %s , conforme ATO "
              "COTEPE 09/08",
              "PerfilA");
  for (const auto& r : c600.RegC690) {
    TLinhaTXT l(*this, "C690");
    l.Texto(r->CST_ICMS, 3).Texto(r->CFOP, 4).Moeda(r->ALIQ_ICMS, false, 6, 2).Moeda(r->VL_OPR);
    l.Moeda(r->VL_BC_ICMS).Moeda(r->VL_ICMS).Moeda(r->VL_RED_BC).Moeda(r->VL_BC_ICMS_ST).Moeda(r->VL_ICMS_ST);
    l.Texto(r->COD_OBS);
    Linha(l, CountC690);
  }
}

// ---- C700 to C897.

void TBloco_C::WriteRegistroC700() {
  for (const auto& r : regC001_->RegC700) {
    TLinhaTXT l(*this, "C700");
    // The initial and final order numbers are integers of width 9. The two dates bound the period
    // they cover.
    l.Texto(r->COD_MOD, 2).Texto(r->SER).Inteiro(r->NRO_ORD_INI, 9).Inteiro(r->NRO_ORD_FIN, 9);
    l.Data(r->DT_DOC_INI).Data(r->DT_DOC_FIN).Texto(r->NOM_MEST).Texto(r->CHV_COD_DIG);
    Linha(l, CountC700);
    WriteRegistroC790(*r);
  }
  regC001_->RegC700.Clear();
}

void TBloco_C::WriteRegistroC790(const TRegistroC700& c700) {
  for (const auto& r : c700.RegC790) {
    TLinhaTXT l(*this, "C790");
    l.Texto(r->CST_ICMS, 3).Texto(r->CFOP, 4).Moeda(r->ALIQ_ICMS, false, 6, 2).Moeda(r->VL_OPR);
    l.Moeda(r->VL_BC_ICMS).Moeda(r->VL_ICMS).Moeda(r->VL_BC_ICMS_ST).Moeda(r->VL_ICMS_ST).Moeda(r->VL_RED_BC);
    l.Texto(r->COD_OBS);
    Linha(l, CountC790);
    WriteRegistroC791(*r);
  }
}

void TBloco_C::WriteRegistroC791(const TRegistroC790& c790) {
  for (const auto& r : c790.RegC791) {
    TLinhaTXT l(*this, "C791");
    // One line per UF, carrying that state's ST base and ICMS ST.
    l.Texto(r->UF).Moeda(r->VL_BC_ICMS_ST).Moeda(r->VL_ICMS_ST);
    Linha(l, CountC791);
  }
}

void TBloco_C::WriteRegistroC800() {
  for (const auto& r : regC001_->RegC800) WriteUmC800(*r);
  regC001_->RegC800.Clear();
}

void TBloco_C::WriteUmC800(TRegistroC800& r) {
  const std::string cod_sit = CodSitToStr(r.COD_SIT);
  // Both values come from the same COD_SIT. cancelado then drives the Null-ing below and the flag
  // passed to each Moeda.
  const bool cancelado = CodSitCancelado(r.COD_SIT);
  // The four PIS/COFINS Variants are set to Null on the stored record itself, which is why
  // WriteUmC800 takes a non-const record; MoedaVariant then writes them as Null.
  if (cancelado) {
    r.VL_PIS = Variant::Null();
    r.VL_COFINS = Variant::Null();
    r.VL_PIS_ST = Variant::Null();
    r.VL_COFINS_ST = Variant::Null();
  }
  TLinhaTXT l(*this, "C800");
  // A zero date is an empty field, cancelled or not.
  l.Texto(r.COD_MOD, 2).Texto(cod_sit).Texto(r.NUM_CFE, 6).Data(r.DT_DOC).Moeda(r.VL_CFE, cancelado);
  l.MoedaVariant(r.VL_PIS).MoedaVariant(r.VL_COFINS).Documento(r.CNPJ_CPF).Texto(r.NR_SAT, 9);
  l.Texto(r.CHV_CFE).Moeda(r.VL_DESC, cancelado).Moeda(r.VL_MERC, cancelado).Moeda(r.VL_OUT_DA, cancelado);
  l.Moeda(r.VL_ICMS, cancelado).MoedaVariant(r.VL_PIS_ST).MoedaVariant(r.VL_COFINS_ST);
  Linha(l, CountC800);
  // Children follow in order: C810 with its C815, then C850, then C855 with its C857, which exist
  // only when the C855 rule is in force.
  WriteRegistroC810(r);
  WriteRegistroC850(r);
  WriteRegistroC855(r);
}

void TBloco_C::WriteRegistroC810(const TRegistroC800& c800) {
  for (const auto& r : c800.RegC810) {
    TLinhaTXT l(*this, "C810");
    // QTD is cast to double and written with five decimals; NUM_ITEM, CST and CFOP are written as
    // stored, with no width.
    l.Texto(r->NUM_ITEM).Texto(r->COD_ITEM).Decimal(static_cast<double>(r->QTD), 5).Texto(r->UNID);
    l.Moeda(r->VL_ITEM).Texto(r->CST_ICMS).Texto(r->CFOP);
    // C815 is written only when Linha returns true for its C810. Each C810 holds one C815, reached
    // by dereference.
    if (Linha(l, CountC810)) WriteRegistroC815(*r->RegC815);
  }
}

void TBloco_C::WriteRegistroC815(const TRegistroC815& r) { WriteRestituicaoCupom(r, "C815"); }

//! The refund values of a coupon item (C815, C880): one line right after its item, counted in
//! QTD_LIN_C only, since the 9900 row takes the item's count.
void TBloco_C::WriteRestituicaoCupom(const TRegistroC815& r, const char* reg) {
  // The unit values of the CF-e's C880 have three decimals, those of the NF-e's C815 six; the
  // quantity has six in both.
  const int decimais = std::string_view(reg) == "C880" ? 3 : 6;
  TLinhaTXT l(*this, reg);
  l.Texto(r.COD_MOT_REST_COMPL).Decimal(static_cast<double>(r.QUANT_CONV), 6).Texto(r.UNID);
  l.Decimal(r.VL_UNIT_CONV, decimais);
  // Pointers to the nine Variants, in layout order; that order alone decides the field order on
  // the line.
  for (const Variant* v : {&r.VL_UNIT_ICMS_NA_OPERACAO_CONV, &r.VL_UNIT_ICMS_OP_CONV,
                           &r.VL_UNIT_ICMS_OP_ESTOQUE_CONV, &r.VL_UNIT_ICMS_ST_ESTOQUE_CONV,
                           &r.VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV, &r.VL_UNIT_ICMS_ST_CONV_REST,
                           &r.VL_UNIT_FCP_ST_CONV_REST, &r.VL_UNIT_ICMS_ST_CONV_COMPL,
                           &r.VL_UNIT_FCP_ST_CONV_COMPL}) {
    l.DecimalVariant(*v, decimais);
  }
  // No counter is passed: the line counts toward the file's total only, as the comment above the
  // function says.
  Linha(l);
}

void TBloco_C::WriteRegistroC850(const TRegistroC800& c800) { WriteResumoC490(c800.RegC850, "C850", CountC850); }

void TBloco_C::WriteRegistroC855(const TRegistroC800& c800) {
  // When the C855 rule is not in force, C855 and C857 are skipped silently, even if the list holds
  // records.
  if (!Vigente(kVigenciaC.C855)) return;
  for (const auto& r : c800.RegC855) {
    TLinhaTXT l(*this, "C855");
    l.Texto(r->COD_OBS).Texto(r->TXT_COMPL);
    Linha(l, CountC855);
    WriteRegistroC857(*r);
  }
}

void TBloco_C::WriteRegistroC857(const TRegistroC855& c855) { WriteAjustes(c855.RegC857, "C857", CountC857); }

void TBloco_C::WriteRegistroC860() {
  for (const auto& r : regC001_->RegC860) {
    TLinhaTXT l(*this, "C860");
    l.Texto(r->COD_MOD, 2).Texto(r->NR_SAT).Data(r->DT_DOC).Texto(r->DOC_INI).Texto(r->DOC_FIM);
    Linha(l, CountC860);
    WriteRegistroC870(*r);
    WriteRegistroC890(*r);
    WriteRegistroC895(*r);
  }
  regC001_->RegC860.Clear();
}

void TBloco_C::WriteRegistroC870(const TRegistroC860& c860) {
  for (const auto& r : c860.RegC870) {
    TLinhaTXT l(*this, "C870");
    l.Texto(r->COD_ITEM).Decimal(static_cast<double>(r->QTD), 5).Texto(r->UNID).Texto(r->CST_ICMS);
    l.Texto(r->CFOP);
    // Same pattern as C810: the single C880 follows only when Linha returns true for its C870.
    if (Linha(l, CountC870)) WriteRegistroC880(*r->RegC880);
  }
}

// Goes through the same writer as C815. The record code "C880" selects three decimals for the unit
// values.
void TBloco_C::WriteRegistroC880(const TRegistroC880& r) { WriteRestituicaoCupom(r, "C880"); }

void TBloco_C::WriteRegistroC890(const TRegistroC860& c860) { WriteResumoC490(c860.RegC890, "C890", CountC890); }

void TBloco_C::WriteRegistroC895(const TRegistroC860& c860) {
  // Uses the same C855 rule, so C895 and C897 appear in exactly the periods where C855 and C857
  // do.
  if (!Vigente(kVigenciaC.C855)) return;
  for (const auto& r : c860.RegC895) {
    TLinhaTXT l(*this, "C895");
    l.Texto(r->COD_OBS).Texto(r->TXT_COMPL);
    Linha(l, CountC895);
    WriteRegistroC897(*r);
  }
}

// Same adjustment layout as C597 and C857, counted in CountC897.
void TBloco_C::WriteRegistroC897(const TRegistroC895& c895) { WriteAjustes(c895.RegC897, "C897", CountC897); }

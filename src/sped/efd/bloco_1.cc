/*
 * Writes block 1 of the EFD file. WriteRegistro1001 emits 1001 and, when the block has data,
 * passes each family of lists to a TEscrita helper in fixed file order, with every parent line
 * followed at once by its children. TEscrita holds a reference to the block and writes through its
 * Linha and the per-record counters from TContadoresBloco_1. Registros9900 later turns those
 * counters into 9900 rows. Leiaute reads the version from block 0's 0000, so the field and record
 * gates here depend on block 0 being filled first. The Pernambuco incentive records also need
 * 0000's UF.
 */
#include "sped/efd/bloco_1.h"

#include <algorithm>
#include <array>

#include "foundation/text.h"
#include "sped/efd/bloco_0.h"
#include "sped/efd/conversoes_efd.h"

namespace {

// When the records and fields of block 1 whose presence depends on the file exist.
constexpr struct {
  // These are the three fields that Indicadores adds, taking 1010 from 9 to 12 fields.
  TVigencia R1010_IND_GIAF{.leiaute = kLeiaute013};  // IND_GIAF1, IND_GIAF3, IND_GIAF4
  // This adds the thirteenth 1010 field.
  TVigencia R1010_IND_REST_RESSARC_COMPL_ICMS{.leiaute = kLeiaute014};
  // CAP_TANQUE is appended to each 1310 line only from this date on.
  TVigencia R1310_CAP_TANQUE{.desde = 20260101};
  TVigencia R1391_RESIDUO{.leiaute = kLeiaute014};         // COD_ITEM, TP_RESIDUO, QTD_RESIDUO
  TVigencia R1391_RESIDUO_ETANOL{.leiaute = kLeiaute018};  // QTD_RESIDUO_DDG, _WDG, _CANA
  // Payments by electronic means per intermediary replaced the card totals of 1600 in 2022.
  TVigencia R1601{.leiaute = kLeiaute016};
  // Pernambuco's statements of tax incentives, 1960 to 1980, exist only for a company there.
  TVigencia R1960{.leiaute = kLeiaute013};
} kVigencia;
// Compared exactly with 0000's UF, so a lower-case or padded UF skips 1960 to 1980.
constexpr const char* kUFIncentivos = "PE";

// The 9900 rows of block 1 between 1001 and 1990, in file order.
constexpr TLinha9900<TContadoresBloco_1> kLinhas9900[] = {
    {"1010", &TContadoresBloco_1::Count1010},
    {"1100", &TContadoresBloco_1::Count1100},
    {"1105", &TContadoresBloco_1::Count1105},
    {"1110", &TContadoresBloco_1::Count1110},
    {"1200", &TContadoresBloco_1::Count1200},
    {"1210", &TContadoresBloco_1::Count1210},
    {"1250", &TContadoresBloco_1::Count1250},
    {"1255", &TContadoresBloco_1::Count1255},
    {"1300", &TContadoresBloco_1::Count1300},
    {"1310", &TContadoresBloco_1::Count1310},
    {"1320", &TContadoresBloco_1::Count1320},
    {"1350", &TContadoresBloco_1::Count1350},
    {"1360", &TContadoresBloco_1::Count1360},
    {"1370", &TContadoresBloco_1::Count1370},
    {"1390", &TContadoresBloco_1::Count1390},
    {"1391", &TContadoresBloco_1::Count1391},
    {"1400", &TContadoresBloco_1::Count1400},
    {"1500", &TContadoresBloco_1::Count1500},
    {"1510", &TContadoresBloco_1::Count1510},
    {"1600", &TContadoresBloco_1::Count1600},
    {"1601", &TContadoresBloco_1::Count1601},
    {"1700", &TContadoresBloco_1::Count1700},
    {"1710", &TContadoresBloco_1::Count1710},
    {"1800", &TContadoresBloco_1::Count1800},
    {"1900", &TContadoresBloco_1::Count1900},
    {"1910", &TContadoresBloco_1::Count1910},
    {"1920", &TContadoresBloco_1::Count1920},
    {"1921", &TContadoresBloco_1::Count1921},
    {"1922", &TContadoresBloco_1::Count1922},
    {"1923", &TContadoresBloco_1::Count1923},
    {"1925", &TContadoresBloco_1::Count1925},
    {"1926", &TContadoresBloco_1::Count1926},
    {"1960", &TContadoresBloco_1::Count1960},
    {"1970", &TContadoresBloco_1::Count1970},
    {"1975", &TContadoresBloco_1::Count1975},
    {"1980", &TContadoresBloco_1::Count1980},
};

// 1100 TP_CHC, by ordinal.
constexpr std::array<const char*, 22> kTpChc = {"01", "02", "03", "04", "06", "07", "08", "09",
                                                "10", "11", "12", "13", "14", "16", "17", "18",
                                                "19", "20", "91", "92", "93", "99"};

// A fiscal-device number is valid when, once trimmed, it is digits only.
bool NumeracaoValida(const std::string& value) {
  // Only the check trims. Linha1700 still writes the value as stored.
  const std::string s = Trim(value);
  // An empty or whitespace-only value fails, while " 0012 " passes.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Writes the lines of 1001's lists, each through the block's Linha.
class TBloco_1::TEscrita {
 public:
  // Lives only inside WriteRegistro1001 and holds the block by reference.
  explicit TEscrita(TBloco_1& bloco) : b_(bloco) {}

  void Indicadores(const TRegistro1001& r);
  void Exportacao(const TRegistro1001& r);
  void Creditos(const TRegistro1001& r);
  void Combustiveis(const TRegistro1001& r);
  void Usinas(const TRegistro1001& r);
  void MunicipiosEEnergia(const TRegistro1001& r);
  void Pagamentos(const TRegistro1001& r);
  void Dispositivos(const TRegistro1001& r);
  void SubApuracoes(const TRegistro1001& r);
  void IncentivosPE(const TRegistro1001& r);

 private:
  // Forwards to the block's Linha, which writes the line and adds to the given counter.
  void Linha(const TLinhaTXT& linha, int& contador) { b_.Linha(linha, contador); }
  void Linha1391(const TRegistro1391& r);
  void Linha1700(const TRegistro1700& r);
  void Linha1800(const TRegistro1800& r);
  void SubApuracao(const TRegistro1920& r);
  void ChecaNumeracao(const std::string& value, const char* mensagem);

  TBloco_1& b_;
};

void TBloco_1::TEscrita::Indicadores(const TRegistro1001& r1001) {
  // Starts at 9 fields. Each gate that holds raises the count, and the later assignment overrides
  // the earlier one: with only the 013 gate in force the line has 12 fields, and with both it has
  // 13.
  size_t quantos = 9;
  if (b_.Vigente(kVigencia.R1010_IND_GIAF)) quantos = 12;
  if (b_.Vigente(kVigencia.R1010_IND_REST_RESSARC_COMPL_ICMS)) quantos = 13;
  for (const auto& r : r1001.Reg1010) {
    // The array fixes the field order. Only the first quantos entries are written, so GIAF values
    // or the last indicator filled under an older layout never reach the file.
    const std::string* const indicadores[] = {
        &r->IND_EXP,   &r->IND_CCRF,  &r->IND_COMB,  &r->IND_USINA, &r->IND_VA,    &r->IND_EE,
        &r->IND_CART,  &r->IND_FORM,  &r->IND_AER,   &r->IND_GIAF1, &r->IND_GIAF3, &r->IND_GIAF4,
        &r->IND_REST_RESSARC_COMPL_ICMS};
    TLinhaTXT l(b_, "1010");
    for (size_t i = 0; i < quantos; ++i) l.Texto(*indicadores[i]);
    Linha(l, b_.Count1010);
  }
}

void TBloco_1::TEscrita::Exportacao(const TRegistro1001& r1001) {
  for (const auto& r : r1001.Reg1100) {
    TLinhaTXT l(b_, "1100");
    l.Inteiro(r->IND_DOC).Texto(r->NRO_DE).Data(r->DT_DE).Inteiro(r->NAT_EXP).Texto(r->NRO_RE).Data(r->DT_RE);
    // TP_CHC is an ordinal into kTpChc, which skips some codes: ordinal 4 gives "06" and ordinal
    // 18 gives "91".
    l.Texto(r->CHC_EMB).Data(r->DT_CHC).Data(r->DT_AVB).Texto(Codigo(kTpChc, r->TP_CHC)).Texto(r->PAIS);
    Linha(l, b_.Count1100);
    // Each 1100 is followed by its 1105 documents, and each 1105 by its 1110 notes, before the
    // next 1100 is written.
    for (const auto& r1105 : r->Reg1105) {
      const TRegistro1105& d = *r1105;
      TLinhaTXT l(b_, "1105");
      l.Texto(d.COD_MOD).Texto(d.SERIE).Texto(d.NUM_DOC).Texto(d.CHV_NFE).Data(d.DT_DOC).Texto(d.COD_ITEM);
      Linha(l, b_.Count1105);
      for (const auto& n : d.Reg1110) {
        TLinhaTXT l(b_, "1110");
        l.Texto(n->COD_PART).Texto(n->COD_MOD).Texto(n->SER).Texto(n->NUM_DOC).Data(n->DT_DOC).Texto(n->CHV_NFE);
        l.Texto(n->NR_MEMO).Decimal(n->QTD, 3).Texto(n->UNID);
        Linha(l, b_.Count1110);
      }
    }
  }
}

void TBloco_1::TEscrita::Creditos(const TRegistro1001& r1001) {
  for (const auto& r : r1001.Reg1200) {
    TLinhaTXT l(b_, "1200");
    l.Texto(r->COD_AJ_APUR).Moeda(r->SLD_CRED).Moeda(r->CRED_APR).Moeda(r->CRED_RECEB).Moeda(r->CRED_UTIL);
    l.Moeda(r->SLD_CRED_FIM);
    Linha(l, b_.Count1200);
    for (const auto& u : r->Reg1210) {
      TLinhaTXT l(b_, "1210");
      l.Texto(u->TIPO_UTIL).Texto(u->NR_DOC).Moeda(u->VL_CRED_UTIL).Texto(u->CHV_DOCe);
      Linha(l, b_.Count1210);
    }
  }
  // All 1200 entries, each with its 1210 lines, come before any 1250.
  for (const auto& r : r1001.Reg1250) {
    TLinhaTXT l(b_, "1250");
    l.Moeda(r->VL_CREDITO_ICMS_OP).Moeda(r->VL_ICMS_ST_REST).Moeda(r->VL_FCP_ST_REST).Moeda(r->VL_ICMS_ST_COMPL);
    l.Moeda(r->VL_FCP_ST_COMPL);
    Linha(l, b_.Count1250);
    for (const auto& m : r->Reg1255) {
      TLinhaTXT l(b_, "1255");
      l.Texto(m->COD_MOT_REST_COMPL).Moeda(m->VL_CREDITO_ICMS_OP_MOT).Moeda(m->VL_ICMS_ST_REST_MOT);
      l.Moeda(m->VL_FCP_ST_REST_MOT).Moeda(m->VL_ICMS_ST_COMPL_MOT).Moeda(m->VL_FCP_ST_COMPL_MOT);
      Linha(l, b_.Count1255);
    }
  }
}

void TBloco_1::TEscrita::Combustiveis(const TRegistro1001& r1001) {
  for (const auto& r : r1001.Reg1300) {
    TLinhaTXT l(b_, "1300");
    l.Texto(r->COD_ITEM).Data(r->DT_FECH).Decimal(r->ESTQ_ABERT, 3).Decimal(r->VOL_ENTR, 3).Decimal(r->VOL_DISP, 3);
    l.Decimal(r->VOL_SAIDAS, 3).Decimal(r->ESTQ_ESCR, 3).Decimal(r->VAL_AJ_PERDA, 3).Decimal(r->VAL_AJ_GANHO, 3);
    l.Decimal(r->FECH_FISICO, 3);
    Linha(l, b_.Count1300);
    for (const auto& t : r->Reg1310) {
      TLinhaTXT l(b_, "1310");
      l.Texto(t->NUM_TANQUE).Decimal(t->ESTQ_ABERT, 3).Decimal(t->VOL_ENTR, 3).Decimal(t->VOL_DISP, 3);
      l.Decimal(t->VOL_SAIDAS, 3).Decimal(t->ESTQ_ESCR, 3).Decimal(t->VAL_AJ_PERDA, 3).Decimal(t->VAL_AJ_GANHO, 3);
      l.Decimal(t->FECH_FISICO, 3);
      // Checked for each tank, so every 1310 line in a file has the same field count.
      if (b_.Vigente(kVigencia.R1310_CAP_TANQUE)) l.Inteiro(t->CAP_TANQUE, 6);
      Linha(l, b_.Count1310);
      for (const auto& b : t->Reg1320) {
        TLinhaTXT l(b_, "1320");
        l.Texto(b->NUM_BICO).Texto(b->NR_INTERV).Texto(b->MOT_INTERV).Texto(b->NOM_INTERV).Texto(b->CNPJ_INTERV);
        l.Texto(b->CPF_INTERV).Decimal(b->VAL_FECHA, 3).Decimal(b->VAL_ABERT, 3).Decimal(b->VOL_AFERI, 3);
        l.Decimal(b->VOL_VENDAS, 3);
        Linha(l, b_.Count1320);
      }
    }
  }
  for (const auto& r : r1001.Reg1350) {
    TLinhaTXT l(b_, "1350");
    l.Texto(r->SERIE).Texto(r->FABRICANTE).Texto(r->MODELO).Inteiro(r->TIPO_MEDICAO);
    Linha(l, b_.Count1350);
    // Inside this loop l is the 1360 record, shadowing the 1350 line, which has already been
    // written.
    for (const auto& l : r->Reg1360)
      Linha(TLinhaTXT(b_, "1360").Texto(l->NUM_LACRE).Data(l->DT_APLICACAO), b_.Count1360);
    for (const auto& b : r->Reg1370) {
      Linha(TLinhaTXT(b_, "1370").Texto(b->NUM_BICO).Texto(b->COD_ITEM).Texto(b->NUM_TANQUE), b_.Count1370);
    }
  }
}

void TBloco_1::TEscrita::Usinas(const TRegistro1001& r1001) {
  for (const auto& r : r1001.Reg1390) {
    Linha(TLinhaTXT(b_, "1390").Texto(r->COD_PROD), b_.Count1390);
    for (const auto& d : r->Reg1391) Linha1391(*d);
  }
}

void TBloco_1::TEscrita::Linha1391(const TRegistro1391& r) {
  TLinhaTXT l(b_, "1391");
  l.Data(r.DT_REGISTRO);
  // The initializer list fixes the order of the 14 quantities in the line. Reordering it changes
  // the file layout.
  for (Currency v : {r.QTD_MOID, r.ESTQ_INI, r.QTD_PRODUZ, r.ENT_ANID_HID, r.OUTR_ENTR, r.PERDA, r.CONS,
                     r.SAI_ANI_HID, r.SAIDAS, r.ESTQ_FIN, r.ESTQ_INI_MEL, r.PROD_DIA_MEL, r.UTIL_MEL, r.PROD_ALC_MEL}) {
    l.Moeda(v);
  }
  l.Texto(r.OBS);
  if (b_.Vigente(kVigencia.R1391_RESIDUO)) {
    l.Texto(r.COD_ITEM).Inteiro(r.TP_RESIDUO, 0, true).MoedaReal(r.QTD_RESIDUO);
  }
  // The three ethanol residue quantities go after the residue fields written above.
  if (b_.Vigente(kVigencia.R1391_RESIDUO_ETANOL)) {
    l.MoedaReal(r.QTD_RESIDUO_DDG).MoedaReal(r.QTD_RESIDUO_WDG).MoedaReal(r.QTD_RESIDUO_CANA);
  }
  Linha(l, b_.Count1391);
}

void TBloco_1::TEscrita::MunicipiosEEnergia(const TRegistro1001& r1001) {
  for (const auto& r : r1001.Reg1400) {
    // COD_ITEM_IPM wins when it is non-blank after trimming. With an IPM of "  " and a COD_ITEM of
    // "A1", "A1" is written.
    const std::string item = Trim(r->COD_ITEM_IPM).empty() ? Trim(r->COD_ITEM) : Trim(r->COD_ITEM_IPM);
    Linha(TLinhaTXT(b_, "1400").Texto(item).Texto(Trim(r->MUN)).Moeda(r->VALOR), b_.Count1400);
  }
  for (const auto& r : r1001.Reg1500) {
    // Only 2 and 3 are kept as they are. Any other value, including 0 or 4, is written as 1.
    const int ligacao = r->TP_LIGACAO == 2 || r->TP_LIGACAO == 3 ? r->TP_LIGACAO : 1;
    TLinhaTXT l(b_, "1500");
    l.Texto(r->IND_OPER).Texto(r->IND_EMIT).Texto(r->COD_PART).Texto(r->COD_MOD).Texto(CodSitToStr(r->COD_SIT));
    // COD_CONS is written one higher, so ordinal 0 goes out as the code for 1.
    l.Texto(r->SER).Texto(r->SUB).Texto(DoisDigitos(r->COD_CONS + 1)).Texto(r->NUM_DOC).Data(r->DT_DOC);
    l.Data(r->DT_E_S).Moeda(r->VL_DOC).Moeda(r->VL_DESC).Moeda(r->VL_FORN).Moeda(r->VL_SERV_NT).Moeda(r->VL_TERC);
    l.Moeda(r->VL_DA).Moeda(r->VL_BC_ICMS).Moeda(r->VL_ICMS).Moeda(r->VL_BC_ICMS_ST).Moeda(r->VL_ICMS_ST);
    l.Texto(r->COD_INF).Moeda(r->VL_PIS).Moeda(r->VL_COFINS).Inteiro(ligacao);
    l.Texto(GrupoTensaoToStr(r->COD_GRUPO_TENSAO));
    Linha(l, b_.Count1500);
    for (const auto& i : r->Reg1510) {
      TLinhaTXT l(b_, "1510");
      l.Texto(i->NUM_ITEM).Texto(i->COD_ITEM).Texto(i->COD_CLASS).Decimal(i->QTD, 3).Texto(i->UNID).Moeda(i->VL_ITEM);
      l.Moeda(i->VL_DESC).Texto(i->CST_ICMS, 3).Texto(i->CFOP, 4).Moeda(i->VL_BC_ICMS).Moeda(i->ALIQ_ICMS);
      l.Moeda(i->VL_ICMS).Moeda(i->VL_BC_ICMS_ST).Moeda(i->ALIQ_ST).Moeda(i->VL_ICMS_ST).Inteiro(i->IND_REC);
      l.Texto(i->COD_PART).Moeda(i->VL_PIS).Moeda(i->VL_COFINS).Texto(i->COD_CTA);
      Linha(l, b_.Count1510);
    }
  }
}

void TBloco_1::TEscrita::Pagamentos(const TRegistro1001& r1001) {
  for (const auto& r : r1001.Reg1600) {
    Linha(TLinhaTXT(b_, "1600").Texto(r->COD_PART).Moeda(r->TOT_CREDITO).Moeda(r->TOT_DEBITO), b_.Count1600);
  }
  // Outside its layout no 1601 line is written, so Count1601 stays 0 and 9900 gets no 1601 row.
  if (!b_.TemRegistro1601()) return;
  for (const auto& r : r1001.Reg1601) {
    TLinhaTXT l(b_, "1601");
    l.Texto(r->COD_PART_IP).Texto(r->COD_PART_IT).Moeda(r->TOT_VS).Moeda(r->TOT_ISS).Moeda(r->TOT_OUTROS);
    Linha(l, b_.Count1601);
  }
}

void TBloco_1::TEscrita::ChecaNumeracao(const std::string& value, const char* mensagem) {
  // A failure reports the value as stored, untrimmed.
  b_.CheckCondition(NumeracaoValida(value), mensagem, value);
}

void TBloco_1::TEscrita::Dispositivos(const TRegistro1001& r1001) {
  for (const auto& r : r1001.Reg1700) Linha1700(*r);
  for (const auto& r : r1001.Reg1800) Linha1800(*r);
}

// The series and sub-series go as stored: "1" and "0001" are different series to the tax office.
void TBloco_1::TEscrita::Linha1700(const TRegistro1700& r) {
  ChecaNumeracao(r.NUM_DOC_INI, "(1-1700) Documento Fiscal: Numeração incorreta \"%s\" para Documento Inicial");
  ChecaNumeracao(r.NUM_DOC_FIN, "(1-1700) Documento Fiscal: Numeração incorreta \"%s\" para Documento Final");
  ChecaNumeracao(r.NUM_AUT, "(1-1700) Documento Fiscal: Numeração incorreta \"%s\" para Número Autorização");
  TLinhaTXT l(b_, "1700");
  // The three numbers are written with fixed widths of 12, 12 and 60. COD_DISP is converted to two
  // digits first.
  l.Texto(DoisDigitos(r.COD_DISP), 2).Texto(r.COD_MOD, 2).Texto(r.SER).Texto(r.SUB).Texto(r.NUM_DOC_INI, 12);
  l.Texto(r.NUM_DOC_FIN, 12).Texto(r.NUM_AUT, 60);
  Linha(l, b_.Count1700);
  for (const auto& c : r.Reg1710) {
    ChecaNumeracao(c->NUM_DOC_INI,
                   "(1-1710) Documento Fiscal Cancelado: Numeração incorreta \"%s\" para Documento Inicial");
    ChecaNumeracao(c->NUM_DOC_FIN,
                   "(1-1710) Documento Fiscal Cancelado: Numeração incorreta \"%s\" para Documento Final");
    // Cancelled ranges are validated and written right after their 1700, one line per range.
    Linha(TLinhaTXT(b_, "1710").Texto(c->NUM_DOC_INI, 12).Texto(c->NUM_DOC_FIN, 12), b_.Count1710);
  }
}

void TBloco_1::TEscrita::Linha1800(const TRegistro1800& r) {
  TLinhaTXT l(b_, "1800");
  // IND_RAT is written with six decimals, the money values through Moeda.
  l.Moeda(r.VL_CARGA, true).Moeda(r.VL_PASS, true).Moeda(r.VL_FAT, true).Decimal(r.IND_RAT, 6, true);
  l.Moeda(r.VL_ICMS_ANT, true).Moeda(r.VL_BC_ICMS, true).Moeda(r.VL_ICMS_APUR, true).Moeda(r.VL_BC_ICMS_APUR, true);
  l.Moeda(r.VL_DIF, true);
  Linha(l, b_.Count1800);
}

void TBloco_1::TEscrita::SubApuracoes(const TRegistro1001& r1001) {
  for (const auto& r : r1001.Reg1900) {
    // IND_APUR_ICMS is written with width 1.
    Linha(TLinhaTXT(b_, "1900").Texto(r->IND_APUR_ICMS, 1).Texto(r->DESCR_COMPL_OUT_APUR), b_.Count1900);
    for (const auto& p : r->Reg1910) {
      Linha(TLinhaTXT(b_, "1910").Data(p->DT_INI).Data(p->DT_FIN), b_.Count1910);
      // Every period's 1920 settlements follow its 1910 line.
      for (const auto& a : p->Reg1920) SubApuracao(*a);
    }
  }
}

void TBloco_1::TEscrita::SubApuracao(const TRegistro1920& r) {
  TLinhaTXT l(b_, "1920");
  // The initializer list fixes the order of the 12 settlement values in the line.
  for (Currency v : {r.VL_TOT_TRANSF_DEBITOS_OA, r.VL_TOT_AJ_DEBITOS_OA, r.VL_ESTORNOS_CRED_OA,
                     r.VL_TOT_TRANSF_CREDITOS_OA, r.VL_TOT_AJ_CREDITOS_OA, r.VL_ESTORNOS_DEB_OA,
                     r.VL_SLD_CREDOR_ANT_OA, r.VL_SLD_APURADO_OA, r.VL_TOT_DED, r.VL_ICMS_RECOLHER_OA,
                     r.VL_SLD_CREDOR_TRANSP_OA, r.DEB_ESP_OA}) {
    l.Moeda(v);
  }
  Linha(l, b_.Count1920);
  // Each 1921 is followed by its 1922 and then its 1923 lines. 1925 and 1926 come only after all
  // the 1921 entries.
  for (const auto& a : r.Reg1921) {
    Linha(TLinhaTXT(b_, "1921").Texto(a->COD_AJ_APUR).Texto(a->DESCR_COMPL_AJ).Moeda(a->VL_AJ_APUR), b_.Count1921);
    for (const auto& p : a->Reg1922) {
      TLinhaTXT l(b_, "1922");
      l.Texto(p->NUM_DA).Texto(p->NUM_PROC).Texto(p->IND_PROC).Texto(p->PROC).Texto(p->TXT_COMPL);
      Linha(l, b_.Count1922);
    }
    for (const auto& d : a->Reg1923) {
      TLinhaTXT l(b_, "1923");
      l.Texto(d->COD_PART).Texto(d->COD_MOD).Texto(d->SER).Texto(d->SUB).Texto(d->NUM_DOC).Data(d->DT_DOC);
      l.Texto(d->COD_ITEM).Moeda(d->VL_AJ_ITEM).Texto(d->CHV_DOCe);
      Linha(l, b_.Count1923);
    }
  }
  for (const auto& i : r.Reg1925) {
    Linha(TLinhaTXT(b_, "1925").Texto(i->COD_INF_ADIC).Moeda(i->VL_INF_ADIC).Texto(i->DESCR_COMPL_AJ), b_.Count1925);
  }
  for (const auto& o : r.Reg1926) {
    TLinhaTXT l(b_, "1926");
    l.Texto(o->COD_OR).Moeda(o->VL_OR).Data(o->DT_VCTO).Texto(o->COD_REC).Texto(o->NUM_PROC).Texto(o->IND_PROC);
    l.Texto(o->PROC).Texto(o->TXT_COMPL).Texto(o->MES_REF);
    Linha(l, b_.Count1926);
  }
}

void TBloco_1::TEscrita::IncentivosPE(const TRegistro1001& r1001) {
  for (const auto& r : r1001.Reg1960) {
    TLinhaTXT l(b_, "1960");
    l.Texto(r->IND_AP);
    for (Currency v : {r->G1_01, r->G1_02, r->G1_03, r->G1_04, r->G1_05, r->G1_06, r->G1_07, r->G1_08, r->G1_09,
                       r->G1_10, r->G1_11}) {
      l.Moeda(v);
    }
    Linha(l, b_.Count1960);
  }
  for (const auto& r : r1001.Reg1970) {
    TLinhaTXT l(b_, "1970");
    l.Texto(r->IND_AP);
    // G3_T sits between G3_07 and G3_08 in the line.
    for (Currency v : {r->G3_01, r->G3_02, r->G3_03, r->G3_04, r->G3_05, r->G3_06, r->G3_07, r->G3_T, r->G3_08,
                       r->G3_09}) {
      l.Moeda(v);
    }
    Linha(l, b_.Count1970);
    for (const auto& a : r->Reg1975) {
      TLinhaTXT l(b_, "1975");
      l.Moeda(a->ALIQ_IMP_BASE).Moeda(a->G3_10).Moeda(a->G3_11).Moeda(a->G3_12);
      Linha(l, b_.Count1975);
    }
  }
  for (const auto& r : r1001.Reg1980) {
    TLinhaTXT l(b_, "1980");
    l.Texto(r->IND_AP);
    for (Currency v : {r->G4_01, r->G4_02, r->G4_03, r->G4_04, r->G4_05, r->G4_06, r->G4_07, r->G4_08, r->G4_09,
                       r->G4_10, r->G4_11, r->G4_12}) {
      l.Moeda(v);
    }
    Linha(l, b_.Count1980);
  }
}

void TBloco_1::CriaRegistros() {
  reg1001_ = std::make_unique<TRegistro1001>();
  reg1990_ = std::make_unique<TRegistro1990>();
  // Zeroes every counter of the TContadoresBloco_1 base in one assignment.
  static_cast<TContadoresBloco_1&>(*this) = TContadoresBloco_1{};
  // Wired after 1990 is recreated, so the total lands in the live record.
  ContaLinhasEm(reg1990_->QTD_LIN_1);
}

TRegistro1010* TBloco_1::AddRecord1010() { return reg1001_->Reg1010.New(); }
TRegistro1601* TBloco_1::AddRecord1601() { return reg1001_->Reg1601.New(); }

void TBloco_1::WriteRegistro1001() {
  // Without a 1001 record nothing is written.
  if (!reg1001_) return;
  Linha(TLinhaTXT(*this, "1001").Inteiro(static_cast<int>(reg1001_->IND_MOV)));
  // With no data the block is just 1001 followed later by 1990.
  if (!reg1001_->ComDados()) return;
  TEscrita escrita(*this);
  const TRegistro1001& r = *reg1001_;
  escrita.Indicadores(r);
  escrita.Exportacao(r);
  escrita.Creditos(r);
  escrita.Combustiveis(r);
  escrita.Usinas(r);
  escrita.MunicipiosEEnergia(r);
  escrita.Pagamentos(r);
  escrita.Dispositivos(r);
  escrita.SubApuracoes(r);
  // The incentive records need both the layout gate and 0000's UF to equal kUFIncentivos.
  // Otherwise their lists are ignored and their counters stay 0.
  if (Vigente(kVigencia.R1960) && bloco_0_.Reg0000()->UF == kUFIncentivos) escrita.IncentivosPE(r);
}

void TBloco_1::WriteRegistro1990() {
  if (!reg1990_) return;
  // No event can suppress this line, which is why Registros9900 counts 1990 as always present.
  LinhaEncerramento("1990");
}

// Exposed so that callers can tell whether 1601 entries will be written, matching the check in
// Pagamentos.
bool TBloco_1::TemRegistro1601() const { return Vigente(kVigencia.R1601); }

// Taken from block 0's 0000, so COD_VER must be set there before block 1 is written.
uint8_t TBloco_1::Leiaute() const { return bloco_0_.Reg0000()->COD_VER; }

// 1001 and 1990 are always counted once. The rows for the data records follow the same ComDados
// test as WriteRegistro1001.
void TBloco_1::Registros9900(const TAdd9900& add) const {
  add("1001", 1);
  if (reg1001_->ComDados()) AddLinhas9900(add, kLinhas9900, *this);
  add("1990", 1);
}

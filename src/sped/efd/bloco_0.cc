/*
 * Writes block 0 of the EFD file from the record tree held by TBloco_0. WriteAbertura emits 0000
 * and 0001, and 0001 continues into 0002 and, when the block has data, into every child list in a
 * fixed file order, with each parent line followed at once by its own children. Written lines feed
 * the per-record counters that TBloco_0 inherits from TContadoresBloco_0, and Registros9900 turns
 * those counters into 9900 rows, so it has to run after the writers. Records and fields that exist
 * only from a given date or layout are gated through kVigencia and Vigente. Validations run
 * through CheckCondition before each line is built, and WriteEncerramento closes the block with
 * 0990.
 */
#include "sped/efd/bloco_0.h"

#include <array>

#include "foundation/text.h"
#include "sped/efd/conversoes_efd.h"
#include "sped/efd/escritor_efd.h"
#include "sped/efd/txt_campos.h"
#include "sped/efd/validation/txt_utils.h"

namespace {

// Indexed by TIPO_ITEM through Codigo. Ordinals 0 to 10 give "00" to "10", and ordinal 11 gives
// "99" rather than "11".
constexpr std::array<const char*, 12> kTipoItem = {"00", "01", "02", "03", "04", "05",
                                                   "06", "07", "08", "09", "10", "99"};
// WriteRegistro0500 looks COD_NAT_CC up in this comma-separated list. A new nature has to be added
// here before 0500 accepts it.
constexpr const char* kNaturezasConta = "01,02,03,04,05,09,10,99";

// When the records and fields of block 0 whose presence depends on the file exist.
constexpr struct {
  TVigencia R0002{.desde = 20200101};  // and only for an industrial establishment (IND_ATIV 0)
  TVigencia R0200_COD_CEST{.desde = 20170101};
  // This gates only the COD_BARRA field of 0220, not the record. Lines written under older layouts
  // simply end after FAT_CONV.
  TVigencia R0220_COD_BARRA{.leiaute = kLeiaute016};
  // This gates the whole record: WriteRegistro0221 returns before writing any 0221 line when it
  // does not hold.
  TVigencia R0221{.leiaute = kLeiaute017};
  TVigencia R0300{.desde = 20100701};  // and its 0305
  TVigencia R0500{.desde = 20100701};
} kVigencia;

// The 9900 rows of block 0 after 0001 (and 0002), in file order. Each counts the lines its record
// really has in the file, so records gated by date or layout have rows exactly when they have lines.
constexpr TLinha9900<TContadoresBloco_0> kLinhas9900[] = {
    {"0005", &TContadoresBloco_0::Count0005},
    {"0015", &TContadoresBloco_0::Count0015},
    {"0100", &TContadoresBloco_0::Count0005, TRegra9900::kUm},
    {"0150", &TContadoresBloco_0::Count0150},
    {"0175", &TContadoresBloco_0::Count0175},
    {"0190", &TContadoresBloco_0::Count0190},
    {"0200", &TContadoresBloco_0::Count0200},
    {"0205", &TContadoresBloco_0::Count0205},
    {"0206", &TContadoresBloco_0::Count0206},
    {"0210", &TContadoresBloco_0::Count0210},
    {"0220", &TContadoresBloco_0::Count0220},
    {"0221", &TContadoresBloco_0::Count0221},
    {"0300", &TContadoresBloco_0::Count0300},
    {"0305", &TContadoresBloco_0::Count0305},
    {"0400", &TContadoresBloco_0::Count0400},
    {"0450", &TContadoresBloco_0::Count0450},
    {"0460", &TContadoresBloco_0::Count0460},
    {"0500", &TContadoresBloco_0::Count0500},
    {"0600", &TContadoresBloco_0::Count0600},
};

// The country code is compared as text, so the zero-padded and the unpadded forms both match. Any
// other value, including an empty one, sends 0150 down the foreign-municipality branch.
bool IsBrazil(const std::string& cod_pais) { return cod_pais == "01058" || cod_pais == "1058"; }

// Converts to int64_t, so any fractional part is dropped before the 0175 range check compares
// dates.
int64_t Day(TDateTime value) { return static_cast<int64_t>(value); }

}  // namespace

// Linear scan that returns on the first match. The key's length alone picks the field, so a
// 14-character COD_PART is only ever compared with CNPJ and is never found. An empty key is
// compared with COD_PART.
bool TRegistro0150List::Find(const std::string& key) const {
  for (const auto& item : *this) {
    const std::string& field = key.size() == 14 ? item->CNPJ : key.size() == 11 ? item->CPF : item->COD_PART;
    if (field == key) return true;
  }
  return false;
}

// Exact, case-sensitive comparison in list order. The cost grows with the number of units.
bool TRegistro0190List::Find(const std::string& unid) const {
  for (const auto& item : *this) {
    if (item->UNID == unid) return true;
  }
  return false;
}

// Same linear scan over COD_ITEM. It can be slow on large item lists when called once per document
// item.
bool TRegistro0200List::Find(const std::string& cod_item) const {
  for (const auto& item : *this) {
    if (item->COD_ITEM == cod_item) return true;
  }
  return false;
}

// Linear, exact match on COD_NAT.
bool TRegistro0400List::Find(const std::string& cod_nat) const {
  for (const auto& item : *this) {
    if (item->COD_NAT == cod_nat) return true;
  }
  return false;
}

// Replaces every record. Pointers handed out earlier by the accessors and AddRecord methods stop
// being valid after this call.
void TBloco_0::CriaRegistros() {
  reg0000_ = std::make_unique<TRegistro0000>();
  reg0001_ = std::make_unique<TRegistro0001>();
  reg0002_ = std::make_unique<TRegistro0002>();
  reg0990_ = std::make_unique<TRegistro0990>();
  // Assigns a default TContadoresBloco_0 to the base subobject, which zeroes every per-record
  // counter at once, including any counter later added to the struct.
  static_cast<TContadoresBloco_0&>(*this) = TContadoresBloco_0{};
  count0000_ = 0;
  count0990_ = 0;
  // Called after 0990 is recreated, so the line total is wired to the live record's QTD_LIN_0 and
  // not to the one just destroyed.
  ContaLinhasEm(reg0990_->QTD_LIN_0);
}

// Fetched from the owner on each call, so handlers attached to the component after construction
// are still seen.
const TEventsBloco_0& TBloco_0::Events() const { return owner_->EventsBloco_0(); }

// Both WriteRegistro0001 and Registros9900 use this one test, so the 0002 line and its 9900 row
// appear or vanish together.
bool TBloco_0::Escreve0002() const { return Vigente(kVigencia.R0002) && reg0000_->IND_ATIV == 0; }

// 0000 must go first: 0001 and its children read 0000's UF and IND_ATIV.
void TBloco_0::WriteAbertura() {
  WriteRegistro0000();
  WriteRegistro0001();
}

// 0000 and 0990 are counted only when their line survived the handlers. 0001 is always counted
// once.
void TBloco_0::Registros9900(const TAdd9900& add) const {
  if (count0000_ > 0) add("0000", count0000_);
  add("0001", 1);
  if (Escreve0002()) add("0002", 1);
  // This uses the same ComDados test as WriteRegistro0001, so the rows for the child records exist
  // exactly when their writers ran.
  if (reg0001_->ComDados()) AddLinhas9900(add, kLinhas9900, *this);
  if (count0990_ > 0) add("0990", count0990_);
}

void TBloco_0::WriteRegistro0000() {
  const TRegistro0000& r = *reg0000_;
  FireEventLine(Events().OnBeforeWriteRegistro0000());
  // All five entity checks run before the line is built, so a failing check reports the bad value
  // before anything is emitted.
  CheckCondition(IsValidCNPJ(r.CNPJ), "(0-0000) ENTIDADE: O CNPJ \"%s\" digitado é inválido!", r.CNPJ);
  CheckCondition(IsValidCPF(r.CPF), "(0-0000) ENTIDADE: O CPF \"%s\" digitado é inválido!", r.CPF);
  CheckCondition(IsValidUF(r.UF), "(0-0000) ENTIDADE: A UF \"%s\" digitada é inválido!", r.UF);
  CheckCondition(IsValidIEForUF(r.IE, r.UF),
                 "(0-0000) ENTIDADE: A inscrição estadual \"%s\" digitada é inválida!", r.IE);
  CheckCondition(IsValidMunicipalityCode(r.COD_MUN),
                 "(0-0000) ENTIDADE: O código do município \"%s\" digitado é inválido!", IntToStr(r.COD_MUN));
  TLinhaTXT l(*this, "0000");
  // The field order follows the record layout. COD_VER and IND_PERFIL are ordinals that are
  // converted to their text codes here.
  l.Texto(CodVerToStr(r.COD_VER)).Inteiro(r.COD_FIN, 1).Data(r.DT_INI).Data(r.DT_FIN).Texto(r.NOME);
  l.Documento(r.CNPJ).Documento(r.CPF).Texto(r.UF).Documento(r.IE).Inteiro(r.COD_MUN, 7).Texto(r.IM);
  l.Texto(r.SUFRAMA).Texto(IndPerfilToStr(r.IND_PERFIL)).Inteiro(r.IND_ATIV, 1);
  // Becomes 1 only when Linha reports the line was written. A handler on OnWriteRegistro0000 can
  // suppress it, and then 9900 omits 0000.
  count0000_ = Linha(l, Events().OnWriteRegistro0000()) ? 1 : 0;
  FireEventLine(Events().OnAfterWriteRegistro0000());
}

void TBloco_0::WriteRegistro0001() {
  // IND_MOV is written as its integer value.
  Linha(TLinhaTXT(*this, "0001").Inteiro(static_cast<int>(reg0001_->IND_MOV)));
  if (Escreve0002()) WriteRegistro0002();
  // With no data only 0001, and possibly 0002, are written. The whole child tree, including the
  // 0005 and 0100 singletons, is skipped.
  if (reg0001_->ComDados()) {
    WriteRegistro0005();
    WriteRegistro0015();
    WriteRegistro0100();
    WriteRegistro0150();
    WriteRegistro0190();
    WriteRegistro0200();
    WriteRegistro0300();
    WriteRegistro0400();
    WriteRegistro0450();
    WriteRegistro0460();
    WriteRegistro0500();
    WriteRegistro0600();
  }
}

void TBloco_0::WriteRegistro0002() {
  // Reached only when Escreve0002 holds, so an industrial establishment in force must supply the
  // classification.
  CheckCondition(!reg0002_->CLAS_ESTAB_IND.empty(),
                 "(0-0002) Contribuinte Industrial ou equiparado a industrial deve ser informada a "
                 "classificação do estabelecimento conforme tabela 4.5.5!");
  Linha(TLinhaTXT(*this, "0002").Texto(reg0002_->CLAS_ESTAB_IND));
}

void TBloco_0::WriteRegistro0005() {
  const TRegistro0005& r = *reg0001_->Reg0005;
  // The CEP is validated against 0000's UF, not against a UF of its own, so 0000 has to be filled
  // before 0005 is written.
  CheckCondition(IsValidCEPForUF(r.CEP, reg0000_->UF),
                 "(0-0005) COMPLEMENTO DA ENTIDADE \"%s\": O CEP \"%s\" digitada é inválido para a unidade "
                 "de federação \"%s\"!",
                 r.FANTASIA, r.CEP, reg0000_->UF);
  TLinhaTXT l(*this, "0005");
  l.Texto(r.FANTASIA).Documento(r.CEP, 8).Texto(r.END).Texto(r.NUM).Texto(r.COMPL).Texto(r.BAIRRO);
  l.Texto(r.FONE).Texto(r.FAX).Texto(r.EMAIL);
  Linha(l, Count0005);
}

void TBloco_0::WriteRegistro0015() {
  for (const auto& r : reg0001_->Reg0015) {
    CheckCondition(IsValidUF(r->UF_ST), "(0-0015) CONTRIBUINTE SUBSTITUTO: A UF \"%s\" digitada é inválido!",
                   r->UF_ST);
    CheckCondition(IsValidIEForUF(r->IE_ST, r->UF_ST),
                   "(0-0015) CONTRIBUINTE SUBSTITUTO: A Inscrição Estadual \"%s\" digitada é inválida!", r->IE_ST);
    // Each substitute-taxpayer entry is validated and written in list order, and each adds one to
    // Count0015.
    Linha(TLinhaTXT(*this, "0015").Texto(r->UF_ST).Documento(r->IE_ST), Count0015);
  }
}

void TBloco_0::WriteRegistro0100() {
  const TRegistro0100& r = *reg0001_->Reg0100;
  CheckCondition(IsValidCPF(r.CPF), "(0-0100) CONTADOR: %s, o CPF \"%s\" digitado é inválido!", r.NOME, r.CPF);
  CheckCondition(IsValidCNPJ(r.CNPJ), "(0-0100) CONTADOR: %s, o CNPJ \"%s\" digitado é inválido!", r.NOME,
                 r.CNPJ);
  CheckCondition(IsValidMunicipalityCode(r.COD_MUN),
                 "(0-0100) CONTADOR: %s, o código do município \"%s\" digitado é inválido!", r.NOME,
                 IntToStr(r.COD_MUN));
  // The empty-name check comes after the document checks, so a record missing everything reports
  // its CPF first.
  CheckCondition(!r.NOME.empty(), "(0-0100) CONTADOR: O nome do contabilista/escritório é obrigatório!");
  TLinhaTXT l(*this, "0100");
  l.Texto(r.NOME).Documento(r.CPF).Texto(r.CRC).Documento(r.CNPJ).Documento(r.CEP, 8).Texto(r.END);
  l.Texto(r.NUM).Texto(r.COMPL).Texto(r.BAIRRO).Texto(r.FONE).Texto(r.FAX).Texto(r.EMAIL);
  l.Inteiro(r.COD_MUN, 7);
  Linha(l);
}

void TBloco_0::WriteRegistro0150() {
  for (const auto& r : reg0001_->Reg0150) {
    // CNPJ and CPF are validated only when filled, so a participant may carry either one, or
    // neither.
    if (!r->CNPJ.empty()) {
      CheckCondition(IsValidCNPJ(r->CNPJ), "(0-0150) %s-%s, o CNPJ \"%s\" digitado é inválido!", r->COD_PART,
                     r->NOME, r->CNPJ);
    }
    if (!r->CPF.empty()) {
      CheckCondition(IsValidCPF(r->CPF), "(0-0150) %s-%s, o CPF \"%s\" digitado é inválido!", r->COD_PART,
                     r->NOME, r->CPF);
    }
    // Joins both documents so that whichever one is filled shows up in the message.
    CheckCondition(!r->NOME.empty(), "(0-0150) O nome do participante com CPF/CNPJ %s é obrigatório!",
                   r->CNPJ + r->CPF);
    CheckCondition(!r->END.empty(), "(0-150) O Endereço do participante \"%s - %s - CPF/CNPJ %s\" é obrigatório!",
                   r->COD_PART, r->NOME, r->CNPJ + r->CPF);
    TLinhaTXT l(*this, "0150");
    l.Texto(r->COD_PART).Texto(r->NOME).Texto(r->COD_PAIS).Documento(r->CNPJ).Documento(r->CPF).Documento(r->IE);
    // The layout's code for a municipality abroad.
    if (IsBrazil(r->COD_PAIS)) {
      l.Inteiro(r->COD_MUN, 7);
    } else {
      l.Texto("9999999");
    }
    l.Texto(r->SUFRAMA).Texto(r->END).Texto(r->NUM).Texto(r->COMPL).Texto(r->BAIRRO);
    Linha(l, Count0150);
    // The participant's 0175 changes follow its 0150 line directly, before the next participant is
    // written.
    WriteRegistro0175(*r);
  }
}

void TBloco_0::WriteRegistro0175(const TRegistro0150& reg0150) {
  for (const auto& r : reg0150.Reg0175) {
    // Inclusive range against the block's DT_INI and DT_FIN. A change dated on DT_FIN itself
    // passes.
    CheckCondition(Day(DT_INI) <= Day(r->DT_ALT) && Day(r->DT_ALT) <= Day(DT_FIN),
                   "(0-0175) ALTERAÇÃO NO CADASTRO DE CLIENTES/FORNECEDORES: A data da alteração deve estar "
                   "no intervalo de: %s a %s!",
                   FormatDateTime("dd/mm/yyyy", DT_INI), FormatDateTime("dd/mm/yyyy", DT_FIN));
    Linha(TLinhaTXT(*this, "0175").Data(r->DT_ALT).Texto(r->NR_CAMPO, 2).Texto(r->CONT_ANT), Count0175);
  }
}

void TBloco_0::WriteRegistro0190() {
  for (const auto& r : reg0001_->Reg0190) {
    Linha(TLinhaTXT(*this, "0190").Texto(r->UNID).Texto(r->DESCR), Count0190);
  }
}

void TBloco_0::WriteRegistro0200() {
  // Evaluated once before the loop, so every 0200 line in a file has the same number of fields.
  const bool com_cest = Vigente(kVigencia.R0200_COD_CEST);
  FireEventLine(Events().OnBeforeWriteRegistro0200());
  for (const auto& r : reg0001_->Reg0200) {
    if (!r->COD_GEN.empty()) {
      // Writes the padded value back into the record, so "5" becomes "05" for the check, for the
      // line and for later readers of the item.
      r->COD_GEN = PadLeftZeros(r->COD_GEN, 2);
      CheckCondition(IsValidGeneroCode(r->COD_GEN), "(0-0200) O código do gênero \"%s\" digitado é inválido! Produto %s %s",
                     r->COD_GEN, r->COD_BARRA, r->DESCR_ITEM);
    }
    {
      // The item list can hold every product of the company: its line is built in lent storage,
      // given back before the item's own records borrow it.
      TLinhaTXT linha(*this, "0200");
      TCursorLinha l(linha);
      l.Texto(r->COD_ITEM).Texto(r->DESCR_ITEM).Texto(r->COD_BARRA).Texto(r->COD_ANT_ITEM).Texto(r->UNID_INV);
      // TIPO_ITEM goes through kTipoItem, so ordinal 11 is written as "99".
      l.Texto(Codigo(kTipoItem, r->TIPO_ITEM)).Texto(r->COD_NCM).Texto(r->EX_IPI).Texto(r->COD_GEN);
      l.Texto(r->COD_LST).MoedaVariant(r->ALIQ_ICMS, 0, 2);
      // COD_CEST is appended only while its gate holds. Older files end the line at ALIQ_ICMS.
      if (com_cest) l.Texto(r->COD_CEST);
      // Fim closes the cursor inside the braces, so the lent storage is back before the child
      // writers below build their lines.
      Linha(l.Fim(), Count0200, Events().OnWriteRegistro0200());
    }
    // Each item's children follow it in this fixed order: 0205, 0206, 0210, 0220, 0221.
    WriteRegistro0205(*r);
    WriteRegistro0206(*r);
    WriteRegistro0210(*r);
    WriteRegistro0220(*r);
    WriteRegistro0221(*r);
  }
  FireEventLine(Events().OnAfterWriteRegistro0200());
}

void TBloco_0::WriteRegistro0205(const TRegistro0200& reg0200) {
  for (const auto& r : reg0200.Reg0205) {
    TLinhaTXT l(*this, "0205");
    l.Texto(r->DESCR_ANT_ITEM).Data(r->DT_INI).Data(r->DT_FIM).Texto(r->COD_ANT_ITEM);
    Linha(l, Count0205);
  }
}

void TBloco_0::WriteRegistro0206(const TRegistro0200& reg0200) {
  FireEventLine(Events().OnBeforeWriteRegistro0206());
  for (const auto& r : reg0200.Reg0206) {
    Linha(TLinhaTXT(*this, "0206").Texto(r->COD_COMB), Count0206, Events().OnWriteRegistro0206());
  }
  FireEventLine(Events().OnAfterWriteRegistro0206());
}

void TBloco_0::WriteRegistro0210(const TRegistro0200& reg0200) {
  for (const auto& r : reg0200.Reg0210) {
    TLinhaTXT l(*this, "0210");
    // QTD_COMP is written with six decimals and PERDA with four.
    l.Texto(r->COD_ITEM_COMP).Decimal(r->QTD_COMP, 6).Decimal(r->PERDA, 4);
    Linha(l, Count0210);
  }
}

void TBloco_0::WriteRegistro0220(const TRegistro0200& reg0200) {
  const bool com_barra = Vigente(kVigencia.R0220_COD_BARRA);
  for (const auto& r : reg0200.Reg0220) {
    TLinhaTXT l(*this, "0220");
    l.Texto(r->UNID_CONV).Decimal(r->FAT_CONV, 6);
    if (com_barra) l.Texto(r->COD_BARRA);
    Linha(l, Count0220);
  }
}

void TBloco_0::WriteRegistro0221(const TRegistro0200& reg0200) {
  // Outside its layout the record is dropped entirely, even when the item has 0221 entries.
  if (!Vigente(kVigencia.R0221)) return;
  for (const auto& r : reg0200.Reg0221) {
    Linha(TLinhaTXT(*this, "0221").Texto(r->COD_ITEM_ATOMICO).Decimal(r->QTD_CONTIDA, 6), Count0221);
  }
}

void TBloco_0::WriteRegistro0300() {
  // This gate also covers 0305, which is written only from this loop.
  if (!Vigente(kVigencia.R0300)) return;
  for (const auto& r : reg0001_->Reg0300) {
    TLinhaTXT l(*this, "0300");
    l.Texto(r->COD_IND_BEM).Inteiro(r->IDENT_MERC, 1).Texto(r->DESCR_ITEM).Texto(r->COD_PRNC).Texto(r->COD_CTA);
    // NR_PARC is a double but goes out with no decimals.
    l.Decimal(r->NR_PARC, 0);
    Linha(l, Count0300);
    WriteRegistro0305(*r);
  }
}

void TBloco_0::WriteRegistro0305(const TRegistro0300& reg0300) {
  const TRegistro0305* r = reg0300.Reg0305.get();
  // Every 0300 starts with a default 0305. An untouched one has empty COD_CCUS and FUNC, so it is
  // skipped here and not counted.
  if (r == nullptr || r->COD_CCUS.empty() || r->FUNC.empty()) return;
  TLinhaTXT l(*this, "0305");
  // VIDA_UTIL is widened to double so that Decimal can write it with zero decimals.
  l.Texto(r->COD_CCUS).Texto(r->FUNC).Decimal(static_cast<double>(r->VIDA_UTIL), 0);
  Linha(l, Count0305);
}

void TBloco_0::WriteRegistro0400() {
  for (const auto& r : reg0001_->Reg0400) {
    Linha(TLinhaTXT(*this, "0400").Texto(r->COD_NAT).Texto(r->DESCR_NAT), Count0400);
  }
}

void TBloco_0::WriteRegistro0450() {
  for (const auto& r : reg0001_->Reg0450) {
    Linha(TLinhaTXT(*this, "0450").Texto(r->COD_INF).Texto(r->TXT), Count0450);
  }
}

void TBloco_0::WriteRegistro0460() {
  for (const auto& r : reg0001_->Reg0460) {
    Linha(TLinhaTXT(*this, "0460").Texto(r->COD_OBS).Texto(r->TXT), Count0460);
  }
}

void TBloco_0::WriteRegistro0500() {
  if (!Vigente(kVigencia.R0500)) return;
  FireEventLine(Events().OnBeforeWriteRegistro0500());
  for (const auto& r : reg0001_->Reg0500) {
    const std::string_view naturezas = kNaturezasConta;
    // COD_NAT_CC must be non-empty and found in kNaturezasConta.
    CheckCondition(!r->COD_NAT_CC.empty() && naturezas.find(r->COD_NAT_CC) != std::string_view::npos,
                   "(0-0500) O código da natureza da conta/grupo de contas \"%s\" digitado é inválido!",
                   r->COD_NAT_CC);
    // IND_CTA must be exactly "S" or "A", in upper case.
    CheckCondition(r->IND_CTA == "S" || r->IND_CTA == "A",
                   "(0-0500) O indicador \"%s\" do tipo de conta, deve ser informado  S ou A!", r->IND_CTA);
    TLinhaTXT l(*this, "0500");
    l.Data(r->DT_ALT).Texto(r->COD_NAT_CC, 2).Texto(r->IND_CTA, 1).Texto(r->NIVEL).Texto(r->COD_CTA);
    l.Texto(r->NOME_CTA);
    Linha(l, Count0500, Events().OnWriteRegistro0500());
  }
  FireEventLine(Events().OnAfterWriteRegistro0500());
}

void TBloco_0::WriteRegistro0600() {
  FireEventLine(Events().OnBeforeWriteRegistro0600());
  for (const auto& r : reg0001_->Reg0600) {
    TLinhaTXT l(*this, "0600");
    l.Data(r->DT_ALT).Texto(r->COD_CCUS).Texto(r->CCUS);
    Linha(l, Count0600, Events().OnWriteRegistro0600());
  }
  FireEventLine(Events().OnAfterWriteRegistro0600());
}

void TBloco_0::WriteRegistro0990() {
  // The before and after events fire even when the handler suppresses the 0990 line.
  FireEventLine(Events().OnBeforeWriteRegistro0990());
  // 0990 counts itself; a handler that empties the line takes it out of every count.
  count0990_ = LinhaEncerramento("0990", Events().OnWriteRegistro0990()) ? 1 : 0;
  FireEventLine(Events().OnAfterWriteRegistro0990());
}

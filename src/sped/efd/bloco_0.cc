#include "sped/efd/bloco_0.h"

#include <array>

#include "foundation/text.h"
#include "sped/efd/efd_blocos.h"
#include "sped/efd/validation/txt_utils.h"

namespace {

constexpr std::array<const char*, 12> kTipoItem = {"00", "01", "02", "03", "04", "05",
                                                   "06", "07", "08", "09", "10", "99"};
constexpr const char* kNaturezasConta = "01,02,03,04,05,09,10,99";

// When the records and fields of block 0 whose presence depends on the file exist.
constexpr struct {
  TVigencia R0002{.desde = 20200101};  // and only for an industrial establishment (IND_ATIV 0)
  TVigencia R0200_COD_CEST{.desde = 20170101};
  TVigencia R0220_COD_BARRA{.leiaute = kLeiaute016};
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

bool IsBrazil(const std::string& cod_pais) { return cod_pais == "01058" || cod_pais == "1058"; }

int64_t Day(TDateTime value) { return static_cast<int64_t>(value); }

}  // namespace

bool TRegistro0150List::Find(const std::string& key) const {
  for (const auto& item : *this) {
    const std::string& field = key.size() == 14 ? item->CNPJ : key.size() == 11 ? item->CPF : item->COD_PART;
    if (field == key) return true;
  }
  return false;
}

bool TRegistro0190List::Find(const std::string& unid) const {
  for (const auto& item : *this) {
    if (item->UNID == unid) return true;
  }
  return false;
}

bool TRegistro0200List::Find(const std::string& cod_item) const {
  for (const auto& item : *this) {
    if (item->COD_ITEM == cod_item) return true;
  }
  return false;
}

bool TRegistro0400List::Find(const std::string& cod_nat) const {
  for (const auto& item : *this) {
    if (item->COD_NAT == cod_nat) return true;
  }
  return false;
}

void TBloco_0::CriaRegistros() {
  reg0000_ = std::make_unique<TRegistro0000>();
  reg0001_ = std::make_unique<TRegistro0001>();
  reg0002_ = std::make_unique<TRegistro0002>();
  reg0990_ = std::make_unique<TRegistro0990>();
  static_cast<TContadoresBloco_0&>(*this) = TContadoresBloco_0{};
  count0000_ = 0;
  count0990_ = 0;
}

void TBloco_0::ResetRecords() {
  reg0000_.reset();
  reg0001_.reset();
  reg0002_.reset();
  reg0990_.reset();
  ClearBuffer();
  CriaRegistros();
}

bool TBloco_0::Linha(std::string line, const TWriteRegistroEvent& on_write) {
  if (!AddRecordLine(std::move(line), on_write)) return false;
  ++reg0990_->QTD_LIN_0;
  return true;
}

void TBloco_0::Linha(std::string line, int& count, const TWriteRegistroEvent& on_write) {
  if (Linha(std::move(line), on_write)) ++count;
}

bool TBloco_0::Escreve0002() const { return Vigente(kVigencia.R0002) && reg0000_->IND_ATIV == 0; }

void TBloco_0::WriteAbertura() {
  WriteRegistro0000();
  WriteRegistro0001();
}

void TBloco_0::Registros9900(const TAdd9900& add) const {
  if (count0000_ > 0) add("0000", count0000_);
  add("0001", 1);
  if (Escreve0002()) add("0002", 1);
  if (reg0001_->ComDados()) AddLinhas9900(add, kLinhas9900, *this);
  if (count0990_ > 0) add("0990", count0990_);
}

void TBloco_0::WriteRegistro0000() {
  const TRegistro0000& r = *reg0000_;
  FireEventLine(OnBeforeWriteRegistro0000);
  CheckCondition(IsValidCNPJ(r.CNPJ), "(0-0000) ENTIDADE: O CNPJ \"%s\" digitado é inválido!", r.CNPJ);
  CheckCondition(IsValidCPF(r.CPF), "(0-0000) ENTIDADE: O CPF \"%s\" digitado é inválido!", r.CPF);
  CheckCondition(IsValidUF(r.UF), "(0-0000) ENTIDADE: A UF \"%s\" digitada é inválido!", r.UF);
  CheckCondition(IsValidIEForUF(r.IE, r.UF),
                 "(0-0000) ENTIDADE: A inscrição estadual \"%s\" digitada é inválida!", r.IE);
  CheckCondition(IsValidMunicipalityCode(r.COD_MUN),
                 "(0-0000) ENTIDADE: O código do município \"%s\" digitado é inválido!", IntToStr(r.COD_MUN));
  std::string line = FormataTexto("0000");
  line += FormataTexto(CodVerToStr(r.COD_VER));
  line += FormataInteiro(r.COD_FIN, 1);
  line += FormataData("ddmmyyyy", r.DT_INI, true);
  line += FormataData("ddmmyyyy", r.DT_FIN, true);
  line += FormataTexto(r.NOME);
  line += FormataDocumento(r.CNPJ);
  line += FormataDocumento(r.CPF);
  line += FormataTexto(r.UF);
  line += FormataDocumento(r.IE);
  line += FormataInteiro(r.COD_MUN, 7);
  line += FormataTexto(r.IM);
  line += FormataTexto(r.SUFRAMA);
  line += FormataTexto(IndPerfilToStr(r.IND_PERFIL));
  line += FormataInteiro(r.IND_ATIV, 1);
  count0000_ = Linha(std::move(line), OnWriteRegistro0000) ? 1 : 0;
  FireEventLine(OnAfterWriteRegistro0000);
}

void TBloco_0::WriteRegistro0001() {
  const bool escrito = AddRecordLine(FormataTexto("0001") + FormataInteiro(static_cast<int>(reg0001_->IND_MOV)));
  if (Escreve0002()) WriteRegistro0002();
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
  if (escrito) ++reg0990_->QTD_LIN_0;
}

void TBloco_0::WriteRegistro0002() {
  CheckCondition(!reg0002_->CLAS_ESTAB_IND.empty(),
                 "(0-0002) Contribuinte Industrial ou equiparado a industrial deve ser informada a "
                 "classificação do estabelecimento conforme tabela 4.5.5!");
  Linha(FormataTexto("0002") + FormataTexto(reg0002_->CLAS_ESTAB_IND));
}

void TBloco_0::WriteRegistro0005() {
  const TRegistro0005& r = *reg0001_->Reg0005;
  CheckCondition(IsValidCEPForUF(r.CEP, reg0000_->UF),
                 "(0-0005) COMPLEMENTO DA ENTIDADE \"%s\": O CEP \"%s\" digitada é inválido para a unidade "
                 "de federação \"%s\"!",
                 r.FANTASIA, r.CEP, reg0000_->UF);
  std::string line = FormataTexto("0005");
  line += FormataTexto(r.FANTASIA);
  line += FormataDocumento(r.CEP, 8);
  line += FormataTexto(r.END);
  line += FormataTexto(r.NUM);
  line += FormataTexto(r.COMPL);
  line += FormataTexto(r.BAIRRO);
  line += FormataTexto(r.FONE);
  line += FormataTexto(r.FAX);
  line += FormataTexto(r.EMAIL);
  Linha(std::move(line), Count0005);
}

void TBloco_0::WriteRegistro0015() {
  for (const auto& r : reg0001_->Reg0015) {
    CheckCondition(IsValidUF(r->UF_ST), "(0-0015) CONTRIBUINTE SUBSTITUTO: A UF \"%s\" digitada é inválido!",
                   r->UF_ST);
    CheckCondition(IsValidIEForUF(r->IE_ST, r->UF_ST),
                   "(0-0015) CONTRIBUINTE SUBSTITUTO: A Inscrição Estadual \"%s\" digitada é inválida!", r->IE_ST);
    Linha(FormataTexto("0015") + FormataTexto(r->UF_ST) + FormataDocumento(r->IE_ST), Count0015);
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
  CheckCondition(!r.NOME.empty(), "(0-0100) CONTADOR: O nome do contabilista/escritório é obrigatório!");
  std::string line = FormataTexto("0100");
  line += FormataTexto(r.NOME);
  line += FormataDocumento(r.CPF);
  line += FormataTexto(r.CRC);
  line += FormataDocumento(r.CNPJ);
  line += FormataDocumento(r.CEP, 8);
  line += FormataTexto(r.END);
  line += FormataTexto(r.NUM);
  line += FormataTexto(r.COMPL);
  line += FormataTexto(r.BAIRRO);
  line += FormataTexto(r.FONE);
  line += FormataTexto(r.FAX);
  line += FormataTexto(r.EMAIL);
  line += FormataInteiro(r.COD_MUN, 7);
  Linha(std::move(line));
}

void TBloco_0::WriteRegistro0150() {
  for (const auto& r : reg0001_->Reg0150) {
    if (!r->CNPJ.empty()) {
      CheckCondition(IsValidCNPJ(r->CNPJ), "(0-0150) %s-%s, o CNPJ \"%s\" digitado é inválido!", r->COD_PART,
                     r->NOME, r->CNPJ);
    }
    if (!r->CPF.empty()) {
      CheckCondition(IsValidCPF(r->CPF), "(0-0150) %s-%s, o CPF \"%s\" digitado é inválido!", r->COD_PART,
                     r->NOME, r->CPF);
    }
    CheckCondition(!r->NOME.empty(), "(0-0150) O nome do participante com CPF/CNPJ %s é obrigatório!",
                   r->CNPJ + r->CPF);
    CheckCondition(!r->END.empty(), "(0-150) O Endereço do participante \"%s - %s - CPF/CNPJ %s\" é obrigatório!",
                   r->COD_PART, r->NOME, r->CNPJ + r->CPF);
    std::string line = FormataTexto("0150");
    line += FormataTexto(r->COD_PART);
    line += FormataTexto(r->NOME);
    line += FormataTexto(r->COD_PAIS);
    line += FormataDocumento(r->CNPJ);
    line += FormataDocumento(r->CPF);
    line += FormataDocumento(r->IE);
    // The layout's code for a municipality abroad.
    line += IsBrazil(r->COD_PAIS) ? FormataInteiro(r->COD_MUN, 7) : FormataTexto("9999999");
    line += FormataTexto(r->SUFRAMA);
    line += FormataTexto(r->END);
    line += FormataTexto(r->NUM);
    line += FormataTexto(r->COMPL);
    line += FormataTexto(r->BAIRRO);
    Linha(std::move(line), Count0150);
    WriteRegistro0175(*r);
  }
}

void TBloco_0::WriteRegistro0175(const TRegistro0150& reg0150) {
  for (const auto& r : reg0150.Reg0175) {
    CheckCondition(Day(DT_INI) <= Day(r->DT_ALT) && Day(r->DT_ALT) <= Day(DT_FIN),
                   "(0-0175) ALTERAÇÃO NO CADASTRO DE CLIENTES/FORNECEDORES: A data da alteração deve estar "
                   "no intervalo de: %s a %s!",
                   FormatDateTime("dd/mm/yyyy", DT_INI), FormatDateTime("dd/mm/yyyy", DT_FIN));
    Linha(FormataTexto("0175") + FormataData("ddmmyyyy", r->DT_ALT, true) + FormataTexto(r->NR_CAMPO, 2) +
          FormataTexto(r->CONT_ANT),
          Count0175);
  }
}

void TBloco_0::WriteRegistro0190() {
  for (const auto& r : reg0001_->Reg0190) {
    Linha(FormataTexto("0190") + FormataTexto(r->UNID) + FormataTexto(r->DESCR), Count0190);
  }
}

void TBloco_0::WriteRegistro0200() {
  const bool com_cest = Vigente(kVigencia.R0200_COD_CEST);
  FireEventLine(OnBeforeWriteRegistro0200);
  for (const auto& r : reg0001_->Reg0200) {
    if (!r->COD_GEN.empty()) {
      r->COD_GEN = PadLeftZeros(r->COD_GEN, 2);
      CheckCondition(IsValidGeneroCode(r->COD_GEN), "(0-0200) O código do gênero \"%s\" digitado é inválido! Produto %s %s",
                     r->COD_GEN, r->COD_BARRA, r->DESCR_ITEM);
    }
    // The item list can hold every product of the company: its fields go straight into the line.
    std::string line;
    line.reserve(160);
    AppendTexto(line, "0200");
    AppendTexto(line, r->COD_ITEM);
    AppendTexto(line, r->DESCR_ITEM);
    AppendTexto(line, r->COD_BARRA);
    AppendTexto(line, r->COD_ANT_ITEM);
    AppendTexto(line, r->UNID_INV);
    AppendTexto(line, Codigo(kTipoItem, r->TIPO_ITEM));
    AppendTexto(line, r->COD_NCM);
    AppendTexto(line, r->EX_IPI);
    AppendTexto(line, r->COD_GEN);
    AppendTexto(line, r->COD_LST);
    line += FormataMoedaVariant(r->ALIQ_ICMS, 0, 2);
    if (com_cest) AppendTexto(line, r->COD_CEST);
    Linha(std::move(line), Count0200, OnWriteRegistro0200);
    WriteRegistro0205(*r);
    WriteRegistro0206(*r);
    WriteRegistro0210(*r);
    WriteRegistro0220(*r);
    WriteRegistro0221(*r);
  }
  FireEventLine(OnAfterWriteRegistro0200);
}

void TBloco_0::WriteRegistro0205(const TRegistro0200& reg0200) {
  for (const auto& r : reg0200.Reg0205) {
    Linha(FormataTexto("0205") + FormataTexto(r->DESCR_ANT_ITEM) + FormataData("ddmmyyyy", r->DT_INI, true) +
              FormataData("ddmmyyyy", r->DT_FIM, true) + FormataTexto(r->COD_ANT_ITEM),
          Count0205);
  }
}

void TBloco_0::WriteRegistro0206(const TRegistro0200& reg0200) {
  FireEventLine(OnBeforeWriteRegistro0206);
  for (const auto& r : reg0200.Reg0206) {
    Linha(FormataTexto("0206") + FormataTexto(r->COD_COMB), Count0206, OnWriteRegistro0206);
  }
  FireEventLine(OnAfterWriteRegistro0206);
}

void TBloco_0::WriteRegistro0210(const TRegistro0200& reg0200) {
  for (const auto& r : reg0200.Reg0210) {
    Linha(FormataTexto("0210") + FormataTexto(r->COD_ITEM_COMP) + FormataDecimal(r->QTD_COMP, 6) +
              FormataDecimal(r->PERDA, 4),
          Count0210);
  }
}

void TBloco_0::WriteRegistro0220(const TRegistro0200& reg0200) {
  const bool com_barra = Vigente(kVigencia.R0220_COD_BARRA);
  for (const auto& r : reg0200.Reg0220) {
    std::string line = FormataTexto("0220") + FormataTexto(r->UNID_CONV) + FormataDecimal(r->FAT_CONV, 6);
    if (com_barra) line += FormataTexto(r->COD_BARRA);
    Linha(std::move(line), Count0220);
  }
}

void TBloco_0::WriteRegistro0221(const TRegistro0200& reg0200) {
  if (!Vigente(kVigencia.R0221)) return;
  for (const auto& r : reg0200.Reg0221) {
    Linha(FormataTexto("0221") + FormataTexto(r->COD_ITEM_ATOMICO) + FormataDecimal(r->QTD_CONTIDA, 6),
          Count0221);
  }
}

void TBloco_0::WriteRegistro0300() {
  if (!Vigente(kVigencia.R0300)) return;
  for (const auto& r : reg0001_->Reg0300) {
    std::string line = FormataTexto("0300");
    line += FormataTexto(r->COD_IND_BEM);
    line += FormataInteiro(r->IDENT_MERC, 1);
    line += FormataTexto(r->DESCR_ITEM);
    line += FormataTexto(r->COD_PRNC);
    line += FormataTexto(r->COD_CTA);
    line += FormataDecimal(r->NR_PARC, 0);
    Linha(std::move(line), Count0300);
    WriteRegistro0305(*r);
  }
}

void TBloco_0::WriteRegistro0305(const TRegistro0300& reg0300) {
  const TRegistro0305* r = reg0300.Reg0305.get();
  if (r == nullptr || r->COD_CCUS.empty() || r->FUNC.empty()) return;
  Linha(FormataTexto("0305") + FormataTexto(r->COD_CCUS) + FormataTexto(r->FUNC) +
            FormataDecimal(static_cast<double>(r->VIDA_UTIL), 0),
        Count0305);
}

void TBloco_0::WriteRegistro0400() {
  for (const auto& r : reg0001_->Reg0400) {
    Linha(FormataTexto("0400") + FormataTexto(r->COD_NAT) + FormataTexto(r->DESCR_NAT), Count0400);
  }
}

void TBloco_0::WriteRegistro0450() {
  for (const auto& r : reg0001_->Reg0450) {
    Linha(FormataTexto("0450") + FormataTexto(r->COD_INF) + FormataTexto(r->TXT), Count0450);
  }
}

void TBloco_0::WriteRegistro0460() {
  for (const auto& r : reg0001_->Reg0460) {
    Linha(FormataTexto("0460") + FormataTexto(r->COD_OBS) + FormataTexto(r->TXT), Count0460);
  }
}

void TBloco_0::WriteRegistro0500() {
  if (!Vigente(kVigencia.R0500)) return;
  FireEventLine(OnBeforeWriteRegistro0500);
  for (const auto& r : reg0001_->Reg0500) {
    const std::string_view naturezas = kNaturezasConta;
    CheckCondition(!r->COD_NAT_CC.empty() && naturezas.find(r->COD_NAT_CC) != std::string_view::npos,
                   "(0-0500) O código da natureza da conta/grupo de contas \"%s\" digitado é inválido!",
                   r->COD_NAT_CC);
    CheckCondition(r->IND_CTA == "S" || r->IND_CTA == "A",
                   "(0-0500) O indicador \"%s\" do tipo de conta, deve ser informado  S ou A!", r->IND_CTA);
    std::string line = FormataTexto("0500");
    line += FormataData("ddmmyyyy", r->DT_ALT, true);
    line += FormataTexto(r->COD_NAT_CC, 2);
    line += FormataTexto(r->IND_CTA, 1);
    line += FormataTexto(r->NIVEL);
    line += FormataTexto(r->COD_CTA);
    line += FormataTexto(r->NOME_CTA);
    Linha(std::move(line), Count0500, OnWriteRegistro0500);
  }
  FireEventLine(OnAfterWriteRegistro0500);
}

void TBloco_0::WriteRegistro0600() {
  FireEventLine(OnBeforeWriteRegistro0600);
  for (const auto& r : reg0001_->Reg0600) {
    Linha(FormataTexto("0600") + FormataData("ddmmyyyy", r->DT_ALT, true) + FormataTexto(r->COD_CCUS) +
              FormataTexto(r->CCUS),
          Count0600, OnWriteRegistro0600);
  }
  FireEventLine(OnAfterWriteRegistro0600);
}

void TBloco_0::WriteRegistro0990() {
  FireEventLine(OnBeforeWriteRegistro0990);
  // 0990 counts itself; a handler that empties the line takes it out of every count.
  ++reg0990_->QTD_LIN_0;
  count0990_ = AddRecordLine(FormataTexto("0990") + FormataInteiro(reg0990_->QTD_LIN_0), OnWriteRegistro0990) ? 1 : 0;
  reg0990_->QTD_LIN_0 -= 1 - count0990_;
  FireEventLine(OnAfterWriteRegistro0990);
}

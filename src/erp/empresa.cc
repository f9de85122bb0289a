/*
 * Loads, saves and resets a company row of TGerEmpresa, with its address kept in an owned
 * TEndereco detail, and walks every active company through a caller's callback. Clear resets the
 * record to a new company, Load reads one row by code through LoadFromDataSet, and Save writes
 * every column back with an UPDATE OR INSERT on Codigo. ParaCadaEmpresa reuses one TEmpresa for
 * the whole walk and clears it before each load, so a callback must not keep the reference past
 * its own call.
 */
#include "erp/empresa.h"

#include "fiscal/dfx_exception.h"
#include "foundation/data/kro_query.h"
#include "foundation/data/thread_connection_pool.h"
#include "foundation/str_utils.h"
#include "foundation/text.h"

const std::array<std::string_view, 16> NomesTipoEmpresa = {
    "Padrão",      "Prefeitura", "Personalizado", "Posto Combustível", "Supermercado", "Mercearia",
    "Panificadora", "Restaurante", "Farmácia",     "Oficina",           "Hospital",     "Agropecuária",
    "Contabilidade", "Softwarehouse", "Colonizadora", "Sindicato"};

// A CNPJ may carry letters (the alphanumeric form), so only punctuation and blanks go.
std::string LetrasEDigitos(const std::string& text) {
  // "12.345.678/0001-90" gives "12345678000190"; an empty or all-punctuation text gives an empty
  // string.
  std::string result;
  for (char c : text) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) result += c;
  }
  return result;
}

namespace {

// Any value but "S", including an empty column, reads as false.
bool FlagSN(TDataSet& row, const char* column) { return row.FieldByName(column).AsString() == "S"; }

TCRT LerCRT(const std::string& codigo) {
  bool ok = false;
  // ok reports whether the code was recognized; the returned value alone cannot tell an unknown
  // code from the normal regime.
  const TCRT crt = StrToCRT(ok, codigo);
  // The lenient lookup would turn an unknown code into the normal regime, and the SPED file would
  // then declare a regime the company may not have: refuse it instead.
  if (!ok) throw EDfxException(Format("CRT inválido: \"%s\"", codigo));
  return crt;
}

}  // namespace

TEmpresa::TEmpresa() : endereco_(Create<TEndereco>()) {}

int TEmpresa::GetCodigo() {
  // A new company takes the next free code the first time it is asked, so Save and later callers
  // see the same code; a loaded company keeps its own code.
  if (Codigo == 0) Codigo = NextIdFor("TGerEmpresa", "Codigo", 0);
  return Codigo;
}

int TEmpresa::GetIdCidade() { return endereco_->GetCidade().IdCidade; }

void TEmpresa::Clear() {
  Codigo = 0;
  Tipo = 0;
  RazaoSocial.clear();
  NomeFantasia.clear();
  Pessoa.assign(1, 'J');  // assign(): g++ 12 warns falsely (-Wrestrict) on = "J" here
  CpfCnpj.clear();
  RGIE.clear();
  IMunicipal.clear();
  CNAE.clear();
  CRT = TCRT(0);
  Ativa = true;
  CreditoOutorgado = true;
  NumeroUltimoPDV = 0;
  SegmentosMercadoria.clear();
  CreditoIcmsLimitado = false;
  CreditoIcmsLimiteMaximo = 0;
  CreditoIcmsForcarCalculo = false;
  Atividade = 0;
  JurosTipo = 0;
  JurosCarencia = 0;
  Juros = 0;
  Multa = 0;
  // Reset in place, so that a reference to the address handed out earlier stays valid.
  Create<TEndereco>()->AssignTo(*endereco_);
  // Clear leaves the record in the inserting state with code 0, so the first GetCodigo assigns a
  // fresh code.
  SetState(TActiveRecordState::arsIncluindo);
}

void TEmpresa::Load(int codigo) {
  TActiveRecord::Load(codigo);
  Codigo = codigo;
  // Code 0 stands for a new company: nothing is read, and the record stays as the base load left
  // it.
  if (codigo == 0) return;
  TSQLQuery& query = GetQuery();
  query.SetSQL(Format("SELECT * FROM TGerEmpresa WHERE Codigo=%d", codigo));
  if (!OpenDataSet(query)) {
    FreeQuery();
    // The query is freed before the throw, since nothing else releases it on this path.
    throw ERecordNotFound(Format("Empresa %d não localizada !!!", codigo));
  }
  try {
    LoadFromDataSet(query);
  } catch (...) {
    // A row that cannot be read (unknown CRT, missing city) must not keep its cursor and
    // transaction open on the shared connection while the walk goes on.
    FreeQuery();
    throw;
  }
  FreeQuery();
}

void TEmpresa::LoadFromDataSet(TDataSet& dataset) {
  Codigo = dataset.FieldByName("Codigo").AsInteger();
  RazaoSocial = dataset.FieldByName("RazaoSocial").AsString();
  NomeFantasia = dataset.FieldByName("NomeFantasia").AsString();
  // The stored document is normalized as it is read, so the rest of the record sees a single form.
  CpfCnpj = NormalizarCpfCnpj(dataset.FieldByName("CpfCnpj").AsString());
  RGIE = dataset.FieldByName("RGIE").AsString();
  IMunicipal = dataset.FieldByName("IMunicipal").AsString();
  CNAE = dataset.FieldByName("CNAE").AsString();
  // Blanks around the stored code are trimmed first, so a padded column still matches. An unknown
  // code throws here, before MarkLoaded, and leaves the record unmarked.
  CRT = LerCRT(Trim(dataset.FieldByName("CRT").AsString()));
  Pessoa = dataset.FieldByName("Pessoa").AsString();
  Tipo = static_cast<uint8_t>(dataset.FieldByName("Tipo").AsInteger());
  Ativa = FlagSN(dataset, "Ativa");
  CreditoOutorgado = FlagSN(dataset, "CreditoOutorgado");
  NumeroUltimoPDV = dataset.FieldByName("NumeroUltimoPDV").AsInteger();
  CreditoIcmsLimitado = FlagSN(dataset, "CreditoIcmsLimitado");
  CreditoIcmsLimiteMaximo = dataset.FieldByName("CreditoIcmsLimiteMaximo").AsFloat();
  CreditoIcmsForcarCalculo = FlagSN(dataset, "CreditoIcmsForcarCalculo");
  Atividade = static_cast<uint8_t>(dataset.FieldByName("Atividade").AsInteger());
  SegmentosMercadoria = Split(dataset.FieldByName("SegmentosMercadoria").AsString(), ',');
  // The address reads its own columns from the same row.
  endereco_->LoadFromDataSet(dataset);
  JurosTipo = dataset.FieldByName("Juros_Tipo").AsInteger();
  JurosCarencia = dataset.FieldByName("Juros_APartir").AsInteger();
  Juros = dataset.FieldByName("Juros_Juros").AsFloat();
  Multa = dataset.FieldByName("Juros_Multa").AsFloat();
  // The record is marked loaded only after every column has been read without error.
  MarkLoaded();
}

bool TEmpresa::Save() {
  TQueryBuilder& builder = GetQueryBuilder();
  builder.Prepare(TQueryBuilderKind::qbUpdateOrInsert, "TGerEmpresa", "Codigo");
  // GetCodigo gives a new company its code at this point, so the row is never written with code 0.
  builder.SetValue("Codigo", Variant(GetCodigo()));
  builder.SetValue("RazaoSocial", Variant(RazaoSocial));
  builder.SetValue("NomeFantasia", Variant(NomeFantasia));
  builder.SetValue("CPFCNPJ", Variant(CpfCnpj));
  builder.SetValue("IMunicipal", Variant(IMunicipal));
  builder.SetValue("RGIE", Variant(RGIE));
  builder.SetValue("CNAE", Variant(CNAE));
  builder.SetValue("CRT", Variant(CRTToStr(CRT)));
  builder.SetValue("Pessoa", Variant(Pessoa));
  const TEndereco& endereco = *endereco_;
  builder.SetValue("Endereco", Variant(endereco.GetEndereco()));
  builder.SetValue("Numero", Variant(endereco.GetNumero()));
  builder.SetValue("Bairro", Variant(endereco.GetBairro()));
  // The city goes in by its id, taken from the address's city.
  builder.SetValue("IdCidade", Variant(GetIdCidade()));
  // The city's CEP is kept masked; the column holds the eight digits.
  builder.SetValue("CEP", Variant(OnlyNumbers(endereco.GetCEP())));
  builder.SetValue("Telefone", Variant(endereco.GetTelefone()));
  builder.SetValue("Fax", Variant(endereco.GetFax()));
  builder.SetValue("Tipo", Variant(static_cast<int>(Tipo)));
  builder.SetValue("Ativa", Variant(BoolToSN(Ativa)));
  builder.SetValue("NumeroUltimoPDV", Variant(NumeroUltimoPDV));
  builder.SetValue("CreditoOutorgado", Variant(BoolToSN(CreditoOutorgado)));
  builder.SetValue("CreditoIcmsLimitado", Variant(BoolToSN(CreditoIcmsLimitado)));
  builder.SetValue("CreditoIcmsLimiteMaximo", Variant(CreditoIcmsLimiteMaximo));
  builder.SetValue("CreditoIcmsForcarCalculo", Variant(BoolToSN(CreditoIcmsForcarCalculo)));
  builder.SetValue("Atividade", Variant(static_cast<int>(Atividade)));
  builder.SetValue("SegmentosMercadoria", Variant(JoinStrings(SegmentosMercadoria, ",")));
  // The company's own interest settings: another company's (the session's) must not be written
  // into this row.
  builder.SetValue("Juros_Tipo", Variant(JurosTipo));
  builder.SetValue("Juros_APartir", Variant(JurosCarencia));
  builder.SetValue("Juros_Juros", Variant(Juros));
  builder.SetValue("Juros_Multa", Variant(Multa));
  builder.Execute();
  // After the first save the record counts as edited, so a later Save targets the same Codigo.
  SetState(TActiveRecordState::arsEditando);
  return true;
}

void ParaCadaEmpresa(const TEmpresaCallback& callback, const TGuardaEmpresa& guarda) {
  IQueryPtr query = NewQuery(ThreadConnection);
  // Only companies with 'S' in Ativa are visited, in the order the database returns them.
  query->OpenSQL("SELECT Codigo FROM TGerEmpresa WHERE Ativa='S'");
  // One record serves every company, which is why each step starts with Clear to drop the previous
  // company's values.
  auto empresa = Create<TEmpresa>();
  while (!query->Eof()) {
    const int codigo = query->Fields().Fields(0).AsInteger();
    auto passo = [&] {
      empresa->Clear();
      empresa->Load(codigo);
      callback(*empresa);
    };
    if (guarda) {
      // The guard receives the company's code along with the step and runs the step itself.
      guarda(codigo, passo);
    } else {
      passo();
    }
    // The cursor advances only when the step, or the guard around it, returns.
    query->Next();
  }
}

/*
 * Maps an acquirer row of TFinAdquirente, joined to its person in TRecCliente, onto TAdquirente,
 * and loads a company's acquirers into TAdquirentes. Load and CarregarTodos read through the
 * shared SELECT and fill fields in LoadFromDataSet, which also parses the CSV layout and loads the
 * brands. Save validates, writes the person, then the acquirer row and the brands. Writing needs
 * the ERP context given to the second constructor.
 */
#include "erp/adquirente.h"

#include "erp/cliente.h"
#include "erp/empresa.h"
#include "erp/empresa_intf.h"
#include "foundation/data/kro_query.h"
#include "foundation/str_utils.h"
#include "foundation/text.h"

namespace {

// The acquirer with its person's name and document; Load and CarregarTodos add their condition.
constexpr char kSelectAdquirente[] =
    "SELECT a.Empresa, a.IdAdquirente, a.IdContaFinanceira, a.debito_dias_compensacao, a.Ativa, c.Nome, "
    "c.CPFCNPJ AS CNPJ, a.FormatoArquivo, a.EspecificacaoCSV FROM TFinAdquirente a JOIN TRecCliente c ON "
    "a.IdAdquirente = c.IdCliente ";

}  // namespace

// ---- TAdquirente ----

TAdquirente::TAdquirente(int empresa, TLog* log)
    : Empresa(empresa),
      EspecificacaoCSV(EspecificacaoCSVPadrao()),
      bandeiras_(Create<TBandeirasAdquirente>(*this)),
      log_(log) {}

// Only an acquirer built here carries the context that GravarPessoa, and so Save, requires.
TAdquirente::TAdquirente(const TContextoErp& contexto, int empresa, TLog* log) : TAdquirente(empresa, log) {
  contexto_.emplace(contexto);
}

// True when the company has a row for that acquirer id; nothing is loaded.
bool TAdquirente::Existe(int empresa, int id_adquirente) {
  IQueryPtr query = OpenQuery(
      Format("SELECT IdAdquirente FROM TFinAdquirente WHERE IdAdquirente = %d AND Empresa = %d", id_adquirente,
             empresa));
  return !query->Eof();
}

void TAdquirente::SetNome(const std::string& nome) { nome_ = Trim(nome); }

// The document is kept as LetrasEDigitos returns it, and Equals compares that form.
void TAdquirente::SetCNPJ(const std::string& cnpj) { cnpj_ = LetrasEDigitos(cnpj); }

TPrimaryKey TAdquirente::GetPrimaryKey() const {
  // The table's key: the same person is an acquirer of several companies.
  return MakePrimaryKey({std::string("Empresa"), Empresa, std::string("IdAdquirente"), IdAdquirente});
}

// Copies every persisted field, the state and the brands, while the destination keeps its own log
// and context. A destination of another type gets the base copy, and copying onto itself does
// nothing.
void TAdquirente::AssignTo(TActiveRecord& dest) const {
  auto* other = dynamic_cast<TAdquirente*>(&dest);
  if (other == nullptr) return TActiveRecord::AssignTo(dest);
  if (other == this) return;
  other->Empresa = Empresa;
  other->IdAdquirente = IdAdquirente;
  other->nome_ = nome_;
  other->cnpj_ = cnpj_;
  other->Ativa = Ativa;
  other->IdContaFinanceira = IdContaFinanceira;
  other->FormatoArquivo = FormatoArquivo;
  other->EspecificacaoCSV = EspecificacaoCSV;
  other->DiasCompensacaoDebito = DiasCompensacaoDebito;
  other->SetState(State());
  other->bandeiras_->Assign(bandeiras_.get());
}

void TAdquirente::Load(int id) {
  TSQLQuery& query = GetQuery();
  query.Close();
  query.SetSQL(Format("%sWHERE a.Empresa = %d AND a.IdAdquirente = %d", kSelectAdquirente, Empresa, id));
  // On a missing row the query is freed here before raising, since the base Load that would free
  // it is never reached.
  if (!OpenDataSet(query)) {
    FreeQuery();
    throw ERecordNotFound(Format("Adquirente %d não encontrada!", id));
  }
  LoadFromDataSet(query);
  TActiveRecord::Load(id);  // persisted now; frees the query
}

// Shared by Load and CarregarTodos; Empresa and IdAdquirente are set first, so the layout's
// message names the row just read.
void TAdquirente::LoadFromDataSet(TDataSet& dataset) {
  Empresa = dataset.FieldByName("Empresa").AsInteger();
  IdAdquirente = dataset.FieldByName("IdAdquirente").AsInteger();
  IdContaFinanceira = dataset.FieldByName("IdContaFinanceira").AsInteger();
  SetCNPJ(dataset.FieldByName("CNPJ").AsString());
  Ativa = dataset.FieldByName("Ativa").AsString() == "S";
  DiasCompensacaoDebito = dataset.FieldByName("debito_dias_compensacao").AsInteger();
  // The shared SELECT names the person Nome; a dataset without that column must carry
  // NomeAdquirente instead.
  TField* nome = dataset.FindField("Nome");
  SetNome(nome != nullptr ? nome->AsString() : dataset.FieldByName("NomeAdquirente").AsString());
  FormatoArquivo = static_cast<uint8_t>(dataset.FieldByName("FormatoArquivo").AsInteger());
  // What the stored text lacks is the default's, not the layout of an acquirer held before.
  EspecificacaoCSV = EspecificacaoCSVPadrao();
  EspecificacaoCSVDoTexto(dataset.FieldByName("EspecificacaoCSV").AsString(), EspecificacaoCSV,
                          Format("da adquirente %d da empresa %d", IdAdquirente, Empresa), log_);
  bandeiras_->Carregar();
  MarkLoaded();
}

// Errors are cleared on each call, so the list holds only this run's messages. A record only being
// consulted fails with no message, and Save then raises.
bool TAdquirente::Validate() {
  TErrorList& errors = GetErrors();
  errors.Clear();
  switch (State()) {
    case TActiveRecordState::arsIncluindo:
    case TActiveRecordState::arsEditando:
      if (Trim(nome_).empty()) errors.Add("É obrigatório informar um nome para a Adquirente!");
      if (Trim(cnpj_).empty()) errors.Add("É obrigatório informar um CNPJ para a Adquirente!");
      // The ERP's screens edit the acquirers of the company they run for.
      if (EmpresaAtual != 0 && Empresa != EmpresaAtual) {
        errors.Add("Empresa definida para a Adquirente difere da empresa atual.");
      }
      break;
    // A delete is refused while any financial form row of the same company points at this
    // acquirer.
    case TActiveRecordState::arsExcluindo: {
      IQueryPtr query = NewQuery(&Connection());
      query->OpenSQL(Format("SELECT 1 FROM TRegRegistroForma WHERE IdAdquirente = %d AND Empresa = %d",
                            IdAdquirente, Empresa));
      if (!query->Eof()) errors.Add(Format("Existe registro financeiro vinculado a Adquirente %s.", nome_));
      break;
    }
    case TActiveRecordState::arsConsultando:
      return false;
  }
  return errors.Count() == 0;
}

// The person is written first because a new acquirer takes its IdAdquirente from it, and the
// brands are saved after the acquirer row.
bool TAdquirente::Save() {
  if (!Validate()) throw KroException(GetErrors().Text());
  // Deleting and consulting write nothing here: once validation passes they return true at once.
  if (State() != TActiveRecordState::arsIncluindo && State() != TActiveRecordState::arsEditando) return true;
  GravarPessoa();
  // UPDATE OR INSERT: an acquirer made for an existing person (IdAdquirente given) has no row yet,
  // and an UPDATE would then save nothing without a word.
  TQueryBuilder& builder = GetQueryBuilder();
  builder.Prepare(TQueryBuilderKind::qbUpdateOrInsert, "TFinAdquirente", "Empresa, IdAdquirente");
  builder.SetValue("Empresa", Variant(Empresa));
  builder.SetValue("IdAdquirente", Variant(IdAdquirente));
  builder.SetValue("IdContaFinanceira", Variant(IdContaFinanceira));
  builder.SetValue("debito_dias_compensacao", Variant(DiasCompensacaoDebito));
  builder.SetValue("FormatoArquivo", Variant(static_cast<int>(FormatoArquivo)));
  builder.SetValue("EspecificacaoCSV", Variant(EspecificacaoCSVParaTexto(EspecificacaoCSV)));
  builder.SetValue("Ativa", Variant(BoolToSN(Ativa)));
  builder.Execute();
  bandeiras_->Salvar();
  SetState(TActiveRecordState::arsEditando);
  return true;
}

// With an id, it rewrites the name, fantasy name and document of the existing person, or writes
// nothing when CarregarCliente finds none; without one, it creates the person, adopts its
// IdCliente and marks the record as new.
void TAdquirente::GravarPessoa() {
  if (!contexto_) {
    throw KroException(Format("Adquirente %s da empresa %d não pode ser gravada: foi lida sem os parâmetros e o "
                              "usuário da sessão",
                              nome_, Empresa));
  }
  if (IdAdquirente != 0) {
    std::unique_ptr<TCliente> cliente = TCliente::CarregarCliente(*contexto_, Empresa, IdAdquirente);
    if (cliente) {
      cliente->Nome = nome_;
      cliente->Fantasia = nome_;
      cliente->CpfCnpj = cnpj_;
      cliente->Save();
    }
    SetState(TActiveRecordState::arsEditando);
    return;
  }
  auto cliente = Create<TCliente>(*contexto_, Empresa, nome_, cnpj_);
  cliente->Save();
  IdAdquirente = cliente->IdCliente;
  SetState(TActiveRecordState::arsIncluindo);
}

// Identity is the document alone: two acquirers of different companies or ids with the same CNPJ
// are equal.
bool TAdquirente::Equals(const TActiveRecord& other) const {
  const auto* adquirente = dynamic_cast<const TAdquirente*>(&other);
  return adquirente != nullptr && adquirente->cnpj_ == cnpj_;
}

// ---- TAdquirentes ----

std::unique_ptr<TAdquirentes> TAdquirentes::CarregarTodos(int empresa, TLog* log) {
  // Rows with IdAdquirente 0 or below are skipped; each acquirer is marked as editing but carries
  // no context, so Save would raise in GravarPessoa.
  auto adquirentes = std::make_unique<TAdquirentes>();
  IQueryPtr query = OpenQuery(
      Format("%sWHERE a.IdAdquirente > 0 AND a.Empresa = %d ORDER BY a.IdAdquirente", kSelectAdquirente, empresa));
  for (; !query->Eof(); query->Next()) {
    auto adquirente = Create<TAdquirente>(empresa, log);
    adquirente->LoadFromDataSet(query->DataSet());
    adquirente->SetState(TActiveRecordState::arsEditando);
    adquirentes->Add(std::move(adquirente));
  }
  return adquirentes;
}

// Takes ownership and appends; returns one less than the count after the append.
int TAdquirentes::Add(std::unique_ptr<TAdquirente> adquirente) {
  itens_.push_back(std::move(adquirente));
  return GetCount() - 1;
}

/*
 * Reads and writes cities, states and countries (TGerCidade, TGerEstados, TGerPaises). A city owns
 * its state, which owns its country, and TCidade::Load fills all three from one joined row. The
 * LoadFromDataSet methods read the joined column names, and missing ones fall back to defaults.
 * Saving a city first passes through the base record's save and any marked delete. For UF "EX" it
 * then creates the state and country rows it needs before writing the city row. The helpers share
 * each record's own query and delete by the record's primary key.
 */
#include "erp/cidade.h"

#include "erp/usuario.h"
#include "foundation/data/kro_query.h"
#include "foundation/str_utils.h"
#include "foundation/text.h"

namespace {

// The text of a column the row may lack, or `def`.
std::string TextoOuPadrao(TDataSet& row, const char* column, const std::string& def = "") {
  // A missing column gives the default instead of raising, so the same loader reads rows with or
  // without the joined columns.
  TField* field = row.FindField(column);
  return field == nullptr ? def : field->AsString();
}

int InteiroOuPadrao(TDataSet& row, const char* column, int def = 0) {
  TField* field = row.FindField(column);
  return field == nullptr ? def : field->AsInteger();
}

bool ExisteLinha(TActiveRecord& record, const std::string& sql) {
  TSQLQuery& query = record.GetQuery();
  query.Close();
  query.SetSQL(sql);
  query.Open();
  const bool existe = !query.IsEmpty();
  query.Close();
  return existe;
}

// Deletes by key when the record is marked for deletion; true when it was.
bool ExcluirSeMarcado(TActiveRecord& record) {
  if (record.State() != TActiveRecordState::arsExcluindo) return false;
  // The condition is built from the record's own GetPrimaryKey.
  record.GetQueryBuilder().Delete(record.TableName(), "WHERE " + PrimaryKeyCondition(record.GetPrimaryKey()));
  return true;
}

}  // namespace

std::string TrimDDD(const std::string& ddd) {
  // Keeps at most three characters and drops a one-character result: " 1" gives "", "11 " gives
  // "11" and "0114" gives "011".
  std::string result = Trim(utf8::Left(ddd, 3));
  if (utf8::Length(result) == 1) result.clear();
  return result;
}

// ---- TPais ----

void TPais::LoadFromDataSet(TDataSet& dataset) {
  Sigla = TextoOuPadrao(dataset, "SiglaPais");
  Nome = TextoOuPadrao(dataset, "NomePais");
  Codigo = InteiroOuPadrao(dataset, "CodPais");
  // DDI is only read here; Save writes Sigla, Nome and Codigo.
  DDI = TextoOuPadrao(dataset, "DDI", "55");
  MarkLoaded();
}

bool TPais::Save() {
  if (!ExcluirSeMarcado(*this)) {
    TQueryBuilder& builder = GetQueryBuilder();
    // Update-or-insert matched on Sigla, so saving a country whose row already exists updates that
    // row.
    builder.Prepare(TQueryBuilderKind::qbUpdateOrInsert, "TGerPaises", "Sigla");
    builder.SetValue("Sigla", Variant(Sigla));
    builder.SetValue("Nome", Variant(Nome));
    builder.SetValue("Codigo", Variant(Codigo));
    builder.Execute();
  }
  return TActiveRecord::Save();
}

void TPais::AssignTo(TActiveRecord& dest) const {
  auto* other = dynamic_cast<TPais*>(&dest);
  if (other == nullptr) return TActiveRecord::AssignTo(dest);
  other->Sigla = Sigla;
  other->Nome = Nome;
  other->Codigo = Codigo;
  other->DDI = DDI;
}

// ---- TUnidadeFederativa ----

TUnidadeFederativa::TUnidadeFederativa() : pais_(Create<TPais>()) {}

void TUnidadeFederativa::LoadFromDataSet(TDataSet& dataset) {
  UF = TextoOuPadrao(dataset, "UF");
  Nome = TextoOuPadrao(dataset, "NomeEstado");
  Pais = TextoOuPadrao(dataset, "SiglaPais");
  CodigoIBGE = InteiroOuPadrao(dataset, "CodIBGEEstado");
  // The country is read from the same joined row.
  pais_->LoadFromDataSet(dataset);
  MarkLoaded();
}

bool TUnidadeFederativa::Save() {
  if (!ExcluirSeMarcado(*this)) {
    TQueryBuilder& builder = GetQueryBuilder();
    builder.Prepare(TQueryBuilderKind::qbUpdateOrInsert, "TGerEstados", "UF");
    builder.SetValue("UF", Variant(UF));
    builder.SetValue("NOME", Variant(Nome));
    builder.SetValue("CodigoIBGE", Variant(CodigoIBGE));
    builder.SetValue("Pais", Variant(Pais));
    builder.SetValue("Usuario", Variant(Usuario));
    builder.Execute();
  }
  return TActiveRecord::Save();
}

void TUnidadeFederativa::AssignTo(TActiveRecord& dest) const {
  auto* other = dynamic_cast<TUnidadeFederativa*>(&dest);
  if (other == nullptr) return TActiveRecord::AssignTo(dest);
  other->CodigoIBGE = CodigoIBGE;
  other->Nome = Nome;
  other->UF = UF;
  other->Pais = Pais;
  pais_->AssignTo(*other->pais_);
}

// ---- TCidade ----

TCidade::TCidade() : unidade_federativa_(Create<TUnidadeFederativa>()) {}

std::string TCidade::ToString() const { return Nome + " - " + unidade_federativa_->UF; }

// Resets only the city's own fields; UF and the state object are left alone, and Load(0) clears
// them separately.
void TCidade::Clear() {
  IdCidade = 0;
  Nome.clear();
  Cep.clear();
  Usuario.clear();
  DDD.clear();
  CodigoIBGE = 0;
  Tipo = "M";
  IssQn = 0;
}

void TCidade::Load(int id) {
  if (id == 0) {
    // No city: nothing of the city loaded before may answer for this one (its UF, state or
    // country would otherwise be reported for an address that has none).
    // The objects are reset in place: references handed out to the state or country stay valid.
    Clear();
    UF.clear();
    // Assigning a fresh state into the held one also resets its country, through the state's
    // AssignTo.
    Create<TUnidadeFederativa>()->AssignTo(*unidade_federativa_);
    return;
  }
  // An id equal to the loaded one returns at once, keeping the held values, edits included.
  if (id == IdCidade) return;
  Clear();
  TActiveRecord::Load(id);
  TSQLQuery& query = GetQuery();
  query.SetSQL(Format(
      "SELECT Cid.*, Est.UF, Est.Nome AS NomeEstado, Est.CodigoIBGE AS CodIBGEEstado, Pai.Sigla AS SiglaPais, "
      "Pai.Nome AS NomePais, Pai.Codigo AS CodPais FROM TGerCidade Cid LEFT JOIN TGerEstados Est ON "
      "Est.UF=Cid.UF LEFT JOIN TGerPaises Pai ON Pai.Sigla=Est.Pais WHERE IdCidade=%d",
      id));
  // The LEFT JOINs keep a city whose state or country row is missing; only a missing city raises.
  if (!OpenDataSet(query)) {
    FreeQuery();
    throw ERecordNotFound(Format("Cidade não localizada !!! (Id: %d)", id));
  }
  LoadFromDataSet(query);
  FreeQuery();
}

void TCidade::LoadFromDataSet(TDataSet& dataset) {
  Clear();
  IdCidade = dataset.FieldByName("IdCidade").AsInteger();
  CodigoIBGE = dataset.FieldByName("CodigoIBGE").AsInteger();
  Nome = dataset.FieldByName("Nome").AsString();
  // The joined query names UF twice, the city's first: that one is read, so a city whose state row
  // is missing still answers its own UF.
  UF = dataset.FieldByName("UF").AsString();
  // The CEP is kept formatted in memory and saved as digits only.
  Cep = FormatCEP(dataset.FieldByName("Cep").AsString());
  DDD = TrimDDD(dataset.FieldByName("DDD").AsString());
  Tipo = dataset.FieldByName("Tipo").AsString();
  IssQn = dataset.FieldByName("IssQn").AsFloat();
  Usuario = dataset.FieldByName("Usuario").AsString();
  unidade_federativa_->LoadFromDataSet(dataset);
  MarkLoaded();
}

bool TCidade::Save() {
  // A false from the base Save becomes EValidationError carrying the record's errors.
  if (!TActiveRecord::Save()) throw EValidationError(GetErrors().Text());
  if (ExcluirSeMarcado(*this)) return true;
  // Any other state writes nothing.
  if (State() != TActiveRecordState::arsIncluindo && State() != TActiveRecordState::arsEditando) return true;

  // A foreign city needs the "EX" state, which in turn names the "EXT" country. Both rows are
  // created on first use, country first, before the city row is written.
  if (UF == "EX" && !ExisteUF(*this, "EX")) {
    TPais& pais = unidade_federativa_->PaisObj();
    if (!ExistePais(*this, "EXT")) {
      pais.Sigla = "EXT";
      pais.Nome = "EXTERIOR";
      pais.Codigo = 9999;
      pais.Save();
    }
    TUnidadeFederativa& estado = *unidade_federativa_;
    estado.CodigoIBGE = 99;
    estado.Nome = "EXTERIOR";
    estado.UF = "EX";
    estado.Pais = "EXT";
    // This city's own state and country objects are overwritten with these values, so the city
    // reports them after the save.
    estado.Save();
  }

  TQueryBuilder& builder = GetQueryBuilder();
  if (State() == TActiveRecordState::arsIncluindo) {
    // The id is taken before the insert, so the row and this object carry the same id.
    IdCidade = NextIdFor("TGerCidade", "IdCidade", 0);
    builder.Prepare(TQueryBuilderKind::qbInsert, "TGerCidade");
    builder.SetValue("IdCidade", Variant(IdCidade));
  } else {
    builder.Prepare(TQueryBuilderKind::qbUpdate, "TGerCidade", Format("WHERE IdCidade=%d", IdCidade));
  }
  builder.SetValue("Nome", Variant(Nome));
  builder.SetValue("CodigoIBGE", Variant(CodigoIBGE));
  builder.SetValue("CEP", Variant(OnlyNumbers(Cep)));
  builder.SetValue("DDD", Variant(DDD));
  builder.SetValue("Tipo", Variant(Tipo));
  builder.SetValue("IssQn", Variant(IssQn));
  builder.SetValue("UF", Variant(UF));
  // IdPais takes the country's Codigo, not its Sigla.
  builder.SetValue("IdPais", Variant(unidade_federativa_->PaisObj().Codigo));
  builder.SetValue("Usuario", Variant(Usuario));
  builder.Execute();
  // After the first write the city counts as persisted, so a second Save updates the row instead
  // of inserting it again.
  SetState(TActiveRecordState::arsEditando);
  return true;
}

void TCidade::AssignTo(TActiveRecord& dest) const {
  auto* other = dynamic_cast<TCidade*>(&dest);
  if (other == nullptr) return TActiveRecord::AssignTo(dest);
  other->IdCidade = IdCidade;
  other->Nome = Nome;
  other->Tipo = Tipo;
  other->Cep = Cep;
  other->CodigoIBGE = CodigoIBGE;
  other->DDD = DDD;
  other->IssQn = IssQn;
  other->UF = UF;
  other->Usuario = Usuario;
  unidade_federativa_->AssignTo(*other->unidade_federativa_);
}

bool ExisteUF(TActiveRecord& record, const std::string& uf) {
  // The UF is embedded in the SQL through QuotedStr.
  return ExisteLinha(record, "Select * From TGerEstados Where UF=" + QuotedStr(uf) + " ");
}

bool ExistePais(TActiveRecord& record, const std::string& sigla) {
  return ExisteLinha(record, "SELECT * FROM TGerPaises WHERE Sigla=" + QuotedStr(sigla) + " ");
}

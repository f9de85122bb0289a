/*
 * Loads, validates and writes card brands in TFinBandeira. Save runs Validate first: for a new
 * brand it checks the name, and for one being deleted it checks the id and the brand's use by
 * acquirers, both through ExisteLinha on the record's query. Only a new or persisted brand is then
 * inserted or updated. LoadFromDataSet accepts either the brand's own row or a joined row, which
 * is how acquirer brands fill it.
 */
#include "erp/bandeira_cartao.h"

#include "foundation/data/kro_query.h"
#include "foundation/text.h"

namespace {

// The brands the ERP installs; users may not delete them.
constexpr int kUltimaBandeiraPreCadastrada = 28;

}  // namespace

void TBandeiraCartao::AssignTo(TActiveRecord& dest) const {
  auto* other = dynamic_cast<TBandeiraCartao*>(&dest);
  // A target of another class falls back to the base copy; the state is not copied.
  if (other == nullptr) return TActiveRecord::AssignTo(dest);
  other->IdBandeira = IdBandeira;
  other->nome_ = nome_;
  other->Tipo = Tipo;
}

void TBandeiraCartao::SetNome(const std::string& nome) { nome_ = Trim(nome); }

void TBandeiraCartao::Load(int id) {
  TSQLQuery& query = GetQuery();
  query.SetSQL(Format("SELECT * FROM TFinBandeira WHERE IdBandeira=%d", id));
  // The query is freed before the throw, and nothing has been assigned yet, so the object keeps
  // its earlier values.
  if (!OpenDataSet(query)) {
    FreeQuery();
    throw ERecordNotFound(Format("Bandeira não encontrada. (IdBandeira: %d)", id));
  }
  LoadFromDataSet(query);
  TActiveRecord::Load(id);  // persisted now; frees the query
}

void TBandeiraCartao::LoadFromDataSet(TDataSet& dataset) {
  IdBandeira = dataset.FieldByName("IdBandeira").AsInteger();
  const int tipo = dataset.FieldByName("Tipo").AsInteger();
  // A kind outside bcVisa..bcOutros reads as bcOutros instead of becoming an invalid enumerator.
  Tipo = tipo >= bcVisa && tipo <= bcOutros ? static_cast<TdfxBandeiraCartao>(tipo) : bcOutros;
  TField* nome = dataset.FindField("Nome");
  // Nome is looked up first; joined rows may carry the name as NomeBandeira instead.
  SetNome(nome != nullptr ? nome->AsString() : dataset.FieldByName("NomeBandeira").AsString());
  MarkLoaded();
}

bool TBandeiraCartao::ExisteLinha(const std::string& sql, int id) {
  TSQLQuery& query = GetQuery();
  query.Close();
  query.SetSQL(sql);
  // Only the deletion query has :Id; the name query quotes its value inline and binds nothing.
  if (query.Params().FindParam("Id") != nullptr) query.ParamByName("Id").SetAsInteger(id);
  query.Open();
  const bool existe = !query.IsEmpty();
  FreeQuery();
  return existe;
}

bool TBandeiraCartao::Validate() {
  TErrorList& errors = GetErrors();
  errors.Clear();
  if (State() == TActiveRecordState::arsIncluindo) {
    if (nome_.find(' ') != std::string::npos) errors.Add("Descrição da bandeira não pode conter espaço em branco.");
    // Firebird CONTAINING is a case-insensitive substring test on the stored name: a new "ABC" is
    // refused while "ABCD" exists, but a new "ABCD" is not refused by "ABC".
    if (ExisteLinha("SELECT 1 FROM TFinBandeira WHERE Nome CONTAINING " + QuotedStr(nome_), 0)) {
      errors.Add(Format("Cadastro negado!\r\nJá existe uma bandeira com nome semelhante para %s.", nome_));
    }
  } else if (State() == TActiveRecordState::arsExcluindo) {
    if (IdBandeira >= 1 && IdBandeira <= kUltimaBandeiraPreCadastrada) {
      errors.Add("Exclusão cancelada!\r\nBandeira Pré-cadastrada não pode ser excluída.");
    }
    if (ExisteLinha("SELECT FIRST 1 Ban.IdBandeira FROM TFinBandeira Ban JOIN TFinBandeira_Adquirente Fba ON "
                    "(Fba.IdBandeira = Ban.IdBandeira) WHERE Ban.IdBandeira = :Id",
                    IdBandeira)) {
      errors.Add("Exclusão cancelada!\r\nBandeira não pode ser excluída pois possui relação com Adquirentes.");
    }
  }
  return errors.Count() == 0;
}

bool TBandeiraCartao::Save() {
  if (!Validate()) throw EBandeiraCartaoInvalida(GetErrors().Text());
  const TActiveRecordState estado = State();
  // This check comes after Validate, so a brand in arsExcluindo is validated but not removed here.
  if (estado != TActiveRecordState::arsIncluindo && estado != TActiveRecordState::arsEditando) return true;
  TQueryBuilder& builder = GetQueryBuilder();
  if (estado == TActiveRecordState::arsIncluindo) {
    // The id is taken before the insert, so the row and this object carry the same id.
    IdBandeira = NextIdFor("TFinBandeira", "IdBandeira", 0);
    FreeQuery();
    builder.Prepare(TQueryBuilderKind::qbInsert, "TFinBandeira");
    builder.SetValue("IdBandeira", Variant(IdBandeira));
  } else {
    builder.Prepare(TQueryBuilderKind::qbUpdate, "TFinBandeira", Format("WHERE IdBandeira=%d", IdBandeira));
  }
  builder.SetValue("Nome", Variant(nome_));
  builder.SetValue("Tipo", Variant(static_cast<int>(Tipo)));
  builder.Execute();
  // Saved again, the brand updates its row; as a new one it would clash with its own name.
  SetState(TActiveRecordState::arsEditando);
  return true;
}

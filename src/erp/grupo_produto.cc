#include "erp/grupo_produto.h"

#include "erp/usuario.h"
#include "foundation/data/database_errors.h"
#include "foundation/data/kro_query.h"
#include "foundation/str_utils.h"
#include "foundation/text.h"

const std::array<std::string_view, 12> CodigosFinalidade = {"???", "REV", "CON", "SER", "MAT", "IMO",
                                                             "COM", "LOC", "PRO", "TER", "STC", "SCO"};

const std::array<std::string_view, 12> NomesFinalidade = {
    "Indefinida",        "Revenda",  "Uso Consumo",          "Prestação de Serviço",
    "Matéria Prima",     "Ativo Imobilizado",                "Revenda de Combustível",
    "Locação",           "Revenda Produção Própria",         "Revenda de Terceiros",
    "Serviço de Terceiros", "Serviço de Comunicação"};

const std::array<std::string_view, 10> NomesTipoProduto = {
    "Produto Genérico", "Serviço", "Alimento", "Pizza",      "Combustível",
    "Medicamento",      "Vacina",  "Veículo",  "Assinatura", "Defensivo Agrícola"};

int CodigoFinalidade(std::string_view codigo) {
  const std::string procurado = Trim(codigo);
  for (size_t i = 0; i < CodigosFinalidade.size(); ++i) {
    if (SameText(CodigosFinalidade[i], procurado)) return static_cast<int>(i);
  }
  return -1;
}

TGrupoProduto::TGrupoProduto(TDataSet& row) { TGrupoProduto::LoadFromDataSet(row); }

void TGrupoProduto::Load(int id) {
  if (id == IdGrupo) return;
  TSQLQuery& query = GetQuery();
  query.SetSQL(Format(
      "SELECT IdGrupo AS Grupo_ID, Tipo_Produto AS Grupo_Tipo_Produto, IdTipo AS Grupo_IdTipo, Tipo AS Grupo_Tipo, "
      "Descricao AS Grupo_Descricao, GrupoBalanca AS Grupo_Balanca FROM TEstGrupo WHERE IdGrupo = %d ",
      id));
  if (!OpenDataSet(query)) {
    // The object keeps its own id and fields: taking the id now would make the next load of the
    // same id a no-op that leaves another group's fields under it.
    FreeQuery();
    throw ERecordNotFound(Format("Grupo %d não encontrado !!!", id));
  }
  LoadFromDataSet(query);
  TActiveRecord::Load(id);  // persisted now; frees the query
}

void TGrupoProduto::LoadFromDataSet(TDataSet& dataset) {
  IdGrupo = dataset.FieldByName("Grupo_ID").AsInteger();
  TipoProduto = static_cast<uint8_t>(dataset.FieldByName("Grupo_Tipo_Produto").AsInteger());
  // The stored code decides; Grupo_IdTipo may disagree with it in old rows.
  const int finalidade = CodigoFinalidade(dataset.FieldByName("Grupo_Tipo").AsString());
  IdTipo = static_cast<uint8_t>(finalidade < 0 ? fgIndefinida : finalidade);
  Descricao = dataset.FieldByName("Grupo_Descricao").AsString();
  GrupoBalanca = SNToBool(dataset.FieldByName("Grupo_Balanca").AsString());
  MarkLoaded();
}

void TGrupoProduto::Clear() { Dados() = TDadosGrupoProduto{}; }

bool TGrupoProduto::Validate() {
  TErrorList& errors = GetErrors();
  errors.Clear();
  if (IdTipo == fgIndefinida) errors.Add("É obrigatório informar a finalidade do grupo");
  // The code and name written come from the tables by this position.
  if (IdTipo >= CodigosFinalidade.size()) errors.Add(Format("Finalidade %d não existe", static_cast<int>(IdTipo)));
  return errors.Count() == 0;
}

bool TGrupoProduto::Save() {
  const TActiveRecordState estado = State();
  if (!TActiveRecord::Save()) throw EValidationError(GetErrors().Text());
  if (estado == TActiveRecordState::arsIncluindo || estado == TActiveRecordState::arsEditando) Gravar(estado);
  if (estado == TActiveRecordState::arsExcluindo) Excluir();
  Connection().Events().Publish(std::make_unique<TGrupoProdutoAtualizado>(*this, estado));
  return true;
}

void TGrupoProduto::Gravar(TActiveRecordState estado) {
  TQueryBuilder& builder = GetQueryBuilder();
  if (estado == TActiveRecordState::arsIncluindo) {
    IdGrupo = NextIdFor("TEstGrupo", "IdGrupo", 0);
    FreeQuery();
    builder.Prepare(TQueryBuilderKind::qbInsert, "TEstGrupo");
  } else {
    builder.Prepare(TQueryBuilderKind::qbUpdate, "TEstGrupo", Format("WHERE IdGrupo = %d", IdGrupo));
  }
  builder.SetValue("IdGrupo", Variant(IdGrupo));
  builder.SetValue("Descricao", Variant(Trim(Descricao)));
  builder.SetValue("tipo_produto", Variant(static_cast<int>(TipoProduto)));
  builder.SetValue("IdTipo", Variant(static_cast<int>(IdTipo)));
  builder.SetValue("Tipo", Variant(std::string(CodigosFinalidade[IdTipo])));
  builder.SetValue("Finalidade", Variant(UpperCase(RemoveAccents(NomesFinalidade[IdTipo]))));
  builder.SetValue("GrupoBalanca", Variant(BoolToSN(GrupoBalanca)));
  builder.SetValue("Usuario", Variant(Usuario));
  builder.Execute();
  // A second save of the same object updates the row it inserted instead of adding another.
  SetState(TActiveRecordState::arsEditando);
}

void TGrupoProduto::Excluir() {
  try {
    GetQueryBuilder().Delete("TEstGrupo", Format("WHERE IdGrupo = %d", IdGrupo));
  } catch (const EForeignKeyViolation&) {
    // Only a row that refers to the group is its sub-groups' doing; any other failure (a lost
    // connection, a lock) must reach the caller as it is.
    throw KroException("Não é possível excluir este Grupo pois existem sub-grupos vinculados a ele !!!");
  }
}

std::string TGrupoProduto::ToString() const { return ZeroPad(Variant(IdGrupo), 3) + "-" + Descricao; }

void TGrupoProduto::AssignTo(TActiveRecord& dest) const {
  auto* other = dynamic_cast<TGrupoProduto*>(&dest);
  if (other == nullptr) return TActiveRecord::AssignTo(dest);
  other->Dados() = Dados();
}

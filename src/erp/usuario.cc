/*
 * Reads and writes the TGerUsuario row of a user. Load resets the fields with Clear, then fills
 * them through LoadFromDataSet, and LoadByNome does the same from a login or name query. Save
 * validates, chooses UPDATE or INSERT from the record state, writes every column plus whatever
 * PrepararBuilder adds, and leaves the record in the editing state. The password is unscrambled on
 * read and scrambled on write with the settings held in senhas_. AssignTo copies only the
 * TDadosUsuario part between users.
 */
#include "erp/usuario.h"

#include "foundation/data/kro_query.h"
#include "foundation/scrambler.h"
#include "foundation/str_utils.h"
#include "foundation/text.h"

namespace {

// Only an exact "S" is true; "s", "N", the empty text or any other value read as false.
bool FlagSN(TDataSet& row, const char* column) { return row.FieldByName(column).AsString() == "S"; }

}  // namespace

TUsuario::TUsuario(const TScramblerSettings& senhas, std::string nome) : senhas_(senhas) { Nome = std::move(nome); }

void TUsuario::Initialize() {
  Ativo = true;
  OperadorCaixa = false;
  Tipo = 0;
}

// Assigning {} restores every TDadosUsuario default; senhas_ and the record state are untouched.
void TUsuario::Clear() { Dados() = TDadosUsuario{}; }

void TUsuario::Load(int id) {
  // Clears first, so no field of a previously loaded user survives a load of another id.
  Clear();
  if (id == 0) {
    Usuario = "ADMINISTRADOR";
    Nome = "ADMINISTRADOR";
    // Returns before TActiveRecord::Load, so this path does not mark the record persisted.
    return;
  }
  TSQLQuery& query = GetQuery();
  query.SetSQL(Format("SELECT * FROM TGerUsuario WHERE IdUsuario=%d", id));
  if (!OpenDataSet(query)) {
    // Releases the query before raising, so a failed load does not keep it open.
    FreeQuery();
    throw ERecordNotFound(Format("Usuário %d não encontrado!", id));
  }
  LoadFromDataSet(query);
  TActiveRecord::Load(id);  // marks the record persisted and frees the query
}

void TUsuario::LoadByNome(const std::string& nome) {
  if (nome.empty()) return;
  TSQLQuery& query = GetQuery();
  // Only active users match, and the same text is tried as login and as display name.
  query.SetSQL("SELECT * FROM TGerUsuario WHERE Ativo='S' AND (Usuario=:Usuario OR Nome=:Nome)");
  query.ParamByName("Usuario").SetAsString(nome);
  query.ParamByName("Nome").SetAsString(nome);
  if (!OpenDataSet(query)) {
    FreeQuery();
    throw ERecordNotFound(Format("Usuário \"%s\" não encontrado", nome));
  }
  // Unlike Load, this neither calls Clear nor TActiveRecord::Load; only the fields LoadFromDataSet
  // assigns are replaced.
  LoadFromDataSet(query);
  FreeQuery();
}

void TUsuario::LoadFromDataSet(TDataSet& dataset) {
  IdUsuario = dataset.FieldByName("IdUsuario").AsInteger();
  // Any value other than "U" becomes a group, the empty text included.
  Tipo = dataset.FieldByName("Tipo").AsString() == "U" ? 0 : 1;
  Nome = dataset.FieldByName("Nome").AsString();
  NomeCompleto = dataset.FieldByName("NomeCompleto").AsString();
  Senha = DecodeScrambled(dataset.FieldByName("Senha").AsString(), senhas_);
  Usuario = Trim(dataset.FieldByName("Usuario").AsString());
  // A blank login falls back to the name: Usuario "  " with Nome "CAIXA1" gives Usuario "CAIXA1".
  if (Usuario.empty()) Usuario = Nome;
  Email = dataset.FieldByName("Email").AsString();
  IdGrupo = dataset.FieldByName("IdGrupo").AsInteger();
  ADM = FlagSN(dataset, "ADM");
  Ativo = FlagSN(dataset, "Ativo");
  OperadorCaixa = FlagSN(dataset, "OperadorCaixa");
  IdConta = dataset.FieldByName("IdConta").AsInteger();
  MarkLoaded();
}

bool TUsuario::Save() {
  // A failed validation is raised rather than returned, with the collected errors as its text.
  if (!TActiveRecord::Save()) throw EValidationError(GetErrors().Text());
  TQueryBuilder& builder = GetQueryBuilder();
  if (State() == TActiveRecordState::arsEditando) {
    builder.Prepare(TQueryBuilderKind::qbUpdate, "TGerUsuario", Format("WHERE IdUsuario=%d", IdUsuario));
  } else if (State() == TActiveRecordState::arsIncluindo) {
    // The id is taken just before the INSERT and kept in IdUsuario, so the same object is updated
    // on the next Save.
    IdUsuario = NextIdFor("TGerUsuario", "IdUsuario", 0);
    builder.Prepare(TQueryBuilderKind::qbInsert, "TGerUsuario");
    builder.SetValue("IdUsuario", Variant(IdUsuario));
  } else {
    // Any other state writes nothing and still reports success.
    return true;
  }
  builder.SetValue("Tipo", Variant(std::string(Tipo == 0 ? "U" : "G")));
  builder.SetValue("Nome", Variant(Nome));
  builder.SetValue("NomeCompleto", Variant(NomeCompleto));
  builder.SetValue("Senha", Variant(EncodeScrambled(Senha, senhas_)));
  // The login goes back where it was read from; writing the Nome here would overwrite the login.
  builder.SetValue("Usuario", Variant(Usuario));
  builder.SetValue("IdGrupo", Variant(IdGrupo));
  builder.SetValue("ADM", Variant(BoolToSN(ADM)));
  builder.SetValue("Ativo", Variant(BoolToSN(Ativo)));
  builder.SetValue("OperadorCAIXA", Variant(BoolToSN(OperadorCaixa)));
  builder.SetValue("IdConta", Variant(IdConta));
  builder.SetValue("Email", Variant(Email));
  // Runs after the base columns are set, so a derived class adds its columns to the same
  // statement.
  PrepararBuilder(builder);
  builder.Execute();
  // Switches to editing so a second Save of a just-inserted user becomes an UPDATE by its new id.
  SetState(TActiveRecordState::arsEditando);
  return true;
}

void TUsuario::AssignTo(TActiveRecord& dest) const {
  auto* other = dynamic_cast<TUsuario*>(&dest);
  // A destination of another type gets the base class's copy.
  if (other == nullptr) return TActiveRecord::AssignTo(dest);
  // Copies the user's fields only; the destination keeps its own scrambler settings and record
  // state.
  other->Dados() = Dados();
}

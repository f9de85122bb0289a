/*
 * Reads and saves an accountant's row of TSpdContador through one column table. Each entry of
 * kColunas pairs a column name with a reader into TContador or its address, and with the value a
 * save stores, so loading and saving walk the same list in the same order. LerRegistro selects by
 * IdContador and sets the editing state when a row comes back. Save picks an UPDATE, an INSERT
 * with a new key, or a DELETE from the record's state.
 */
#include "sped/generation/contador.h"

#include "foundation/data/kro_query.h"
#include "foundation/format.h"
#include "foundation/str_utils.h"

namespace {

// The columns of TSpdContador besides the key, in the order a save writes them: how each is read
// into the accountant and what a save stores.
struct TColunaContador {
  // This one name is both the field read and the column set on save.
  const char* Nome;
  void (*Ler)(TContador&, TField&);
  Variant (*Valor)(const TContador&);
};

// A column added here is read and saved at once. CPF, CNPJ and CEP are masked on read and stored
// as digits only. The two XML flags are true only for "S", so an empty or lowercase "s" reads as
// false.
const TColunaContador kColunas[] = {
    {"Nome", [](TContador& c, TField& f) { c.Nome = f.AsString(); },
     [](const TContador& c) { return Variant(c.Nome); }},
    {"CPF", [](TContador& c, TField& f) { c.CPF = FormatCpfCnpj(f.AsString()); },
     [](const TContador& c) { return Variant(OnlyNumbers(c.CPF)); }},
    {"CNPJ", [](TContador& c, TField& f) { c.CNPJ = FormatCpfCnpj(f.AsString()); },
     [](const TContador& c) { return Variant(OnlyNumbers(c.CNPJ)); }},
    {"CRC", [](TContador& c, TField& f) { c.CRC = f.AsString(); },
     [](const TContador& c) { return Variant(c.CRC); }},
    {"Endereco", [](TContador& c, TField& f) { c.Endereco().Endereco = f.AsString(); },
     [](const TContador& c) { return Variant(c.Endereco().Endereco); }},
    {"Numero", [](TContador& c, TField& f) { c.Endereco().Numero = f.AsString(); },
     [](const TContador& c) { return Variant(c.Endereco().Numero); }},
    {"Complemento", [](TContador& c, TField& f) { c.Endereco().Complemento = f.AsString(); },
     [](const TContador& c) { return Variant(c.Endereco().Complemento); }},
    {"Bairro", [](TContador& c, TField& f) { c.Endereco().Bairro = f.AsString(); },
     [](const TContador& c) { return Variant(c.Endereco().Bairro); }},
    {"IdCidade", [](TContador& c, TField& f) { c.Endereco().SetIdCidade(f.AsInteger()); },
     [](const TContador& c) { return Variant(c.Endereco().IdCidade); }},
    {"CEP", [](TContador& c, TField& f) { c.Endereco().CEP = FormatCEP(f.AsString()); },
     [](const TContador& c) { return Variant(OnlyNumbers(c.Endereco().CEP)); }},
    {"Telefone", [](TContador& c, TField& f) { c.Endereco().Telefone = f.AsString(); },
     [](const TContador& c) { return Variant(c.Endereco().Telefone); }},
    {"Fax", [](TContador& c, TField& f) { c.Endereco().Fax = f.AsString(); },
     [](const TContador& c) { return Variant(c.Endereco().Fax); }},
    {"Email", [](TContador& c, TField& f) { c.Endereco().Email = f.AsString(); },
     [](const TContador& c) { return Variant(c.Endereco().Email); }},
    {"CPFBaixaXml", [](TContador& c, TField& f) { c.CPFBaixaXml = f.AsString() == "S"; },
     [](const TContador& c) { return Variant(BoolToSN(c.CPFBaixaXml)); }},
    {"CnpjBaixaXml", [](TContador& c, TField& f) { c.CnpjBaixaXml = f.AsString() == "S"; },
     [](const TContador& c) { return Variant(BoolToSN(c.CnpjBaixaXml)); }},
    {"NomeSistema", [](TContador& c, TField& f) { c.NomeSistema = f.AsString(); },
     [](const TContador& c) { return Variant(c.NomeSistema); }},
};

// The update and the delete share this key condition.
std::string CondicaoChave(int id) { return Format("WHERE IdContador = %d", id); }

}  // namespace

// An accountant that was never read has no address: the address of no kind, without the placeholder
// city of a new customer's address, which may not exist in the database.
TContador::TContador() : endereco_(std::make_unique<TEndereco>(1)) {}

void TContador::Load(int id) {
  // An id of 0 is ignored, and the same id is not read again, so Load cannot refresh the held row;
  // LerRegistro can.
  if (id == 0 || id == IdContador) return;
  IdContador = id;
  LerRegistro();
}

void TContador::LerRegistro() {
  TSQLQuery& query = GetQuery();
  query.SetSQL(Format("SELECT * FROM TSpdContador Ctd WHERE Ctd.IdContador = %d ", IdContador));
  try {
    // When no row comes back, the fields keep their earlier values and the state is left
    // unchanged.
    if (OpenDataSet(query)) {
      for (const TColunaContador& coluna : kColunas) coluna.Ler(*this, query.FieldByName(coluna.Nome));
      SetState(TActiveRecordState::arsEditando);
    }
  } catch (...) {
    FreeQuery();
    throw;
  }
  FreeQuery();
}

bool TContador::Save() {
  // The base Save's answer is the value every branch returns.
  const bool valido = TActiveRecord::Save();
  TQueryBuilder& builder = GetQueryBuilder();
  switch (State()) {
    case TActiveRecordState::arsEditando:
      builder.Prepare(TQueryBuilderKind::qbUpdate, "TSpdContador", CondicaoChave(IdContador));
      break;
    case TActiveRecordState::arsIncluindo:
      // The key is taken before the INSERT so it can be written as a value and kept in IdContador
      // afterwards.
      IdContador = NextIdFor("TSpdContador", "IdContador", 0);
      FreeQuery();
      builder.Prepare(TQueryBuilderKind::qbInsert, "TSpdContador");
      builder.SetValue("IdContador", Variant(IdContador));
      // The author is written only on insert; an update leaves the stored author as it was.
      builder.SetValue("IdUsuario", Variant(IdUsuario));
      break;
    case TActiveRecordState::arsExcluindo:
      // A delete returns before the column loop and leaves the state unchanged.
      builder.Delete("TSpdContador", CondicaoChave(IdContador));
      return valido;
    // Any other state writes nothing.
    default:
      return valido;
  }
  // An update and an insert both write every column of kColunas.
  for (const TColunaContador& coluna : kColunas) builder.SetValue(coluna.Nome, coluna.Valor(*this));
  builder.Execute();
  // After an insert the record is in the editing state, so a second Save updates the row under the
  // new IdContador instead of inserting it again.
  SetState(TActiveRecordState::arsEditando);
  return valido;
}

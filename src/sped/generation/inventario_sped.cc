/*
 * Reads and writes a company's stored stock inventory through the active-record base: the header
 * row of TSPDInventario and its item rows in TSPDInventarioProduto. Load reads the header by
 * company and id and puts the record in the editing state. Save then either updates that row,
 * after deleting its items, or inserts a new row under the next id when the record is being
 * included. In both cases Save writes the items from the caller's dataset through GravarItens. The
 * motive is kept 0-based in memory and stored 1-based.
 */
#include "sped/generation/inventario_sped.h"

#include "foundation/data/kro_query.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "foundation/text.h"

// A new inventory starts in the current year and month by the given clock, until Load or the
// caller sets others.
TInventarioSPED::TInventarioSPED(int empresa, TLog* log, const TClock& relogio) : empresa_(empresa), log_(log) {
  const TDateTime hoje = relogio.Date();
  Ano = static_cast<int16_t>(YearOf(hoje));
  Mes = static_cast<uint8_t>(MonthOf(hoje));
}

void TInventarioSPED::Load(int id) {
  TSQLQuery& query = GetQuery();
  query.SetSQL(Format(
      "SELECT Ano, Mes, TipoArquivo, motivo_inventario, PrecoUtilizado FROM TSPDInventario "
      "WHERE Empresa = %d AND IdInventario = %d",
      empresa_, id));
  // The query is freed before ERecordNotFound leaves Load.
  if (!OpenDataSet(query)) {
    FreeQuery();
    throw ERecordNotFound(Format("Inventário %d não encontrado !!!", id));
  }
  IdInventario = id;
  Ano = static_cast<int16_t>(query.FieldByName("Ano").AsInteger());
  Mes = static_cast<uint8_t>(query.FieldByName("Mes").AsInteger());
  TipoArquivo = static_cast<uint8_t>(query.FieldByName("TipoArquivo").AsInteger());
  // The stored column is 1-based, so a stored 3 reads as 2, and Save writes it back as 3; a stored
  // 0 also reads as 0.
  MotivoInventario = MotivoDaColuna(query.FieldByName("motivo_inventario").AsInteger());
  PrecoUtilizado = query.FieldByName("PrecoUtilizado").AsString();
  FreeQuery();
  // The editing state makes the next Save update this row instead of inserting another.
  SetState(TActiveRecordState::arsEditando);
}

bool TInventarioSPED::Save() {
  const bool valido = TActiveRecord::Save();
  TQueryBuilder& builder = GetQueryBuilder();
  const std::string chave = Format("WHERE Empresa = %d AND IdInventario = %d", empresa_, IdInventario);
  switch (State()) {
    case TActiveRecordState::arsEditando:
      // GravarItens only inserts, so the stored items are deleted first; without this, every save
      // of the same inventory would add its items again.
      DeleteWhereFmt("TSPDInventarioProduto", "Empresa=%d AND IdInventario=%d", {empresa_, IdInventario});
      builder.Prepare(TQueryBuilderKind::qbUpdate, "TSPDInventario", chave);
      break;
    case TActiveRecordState::arsIncluindo:
      // The new id is kept in IdInventario before the insert so that the items written below carry
      // it.
      IdInventario = NextId("TSPDInventario", "IdInventario", empresa_);
      builder.Prepare(TQueryBuilderKind::qbInsert, "TSPDInventario");
      builder.SetValue("Empresa", Variant(empresa_));
      builder.SetValue("IdInventario", Variant(IdInventario));
      break;
    // In any other state neither the row nor the items are written.
    default:
      return valido;
  }
  builder.SetValue("Ano", Variant(static_cast<int>(Ano)));
  builder.SetValue("Mes", Variant(static_cast<int>(Mes)));
  builder.SetValue("IdUsuario", Variant(IdUsuario));
  builder.SetValue("TipoArquivo", Variant(static_cast<int>(TipoArquivo)));
  builder.SetValue("motivo_inventario", Variant(MotivoInventario + 1));
  builder.Execute();
  // After an insert the record is editing, so saving again updates the same id.
  SetState(TActiveRecordState::arsEditando);
  GravarItens();
  return valido;
}

void TInventarioSPED::GravarItens() {
  if (Itens == nullptr || !Itens->Active()) return;
  int total = 0;
  // This first pass only counts the items with a quantity above 0, for the progress total: the
  // third of 120 logs "Gravando Inventário 00003/00120".
  for (Itens->First(); !Itens->Eof(); Itens->Next()) {
    if (Itens->FieldByName("Qtde").AsFloat() > 0) ++total;
  }
  TQueryBuilder& builder = GetQueryBuilder();
  int contador = 0;
  for (Itens->First(); !Itens->Eof(); Itens->Next()) {
    const double qtde = Itens->FieldByName("Qtde").AsFloat();
    if (qtde <= 0) continue;
    if (log_ != nullptr) log_->Debug(Format("Gravando Inventário %.05d/%.05d", ++contador, total));
    const Currency custo = Itens->FieldByName("Custo").AsCurrency();
    builder.Prepare(TQueryBuilderKind::qbInsert, "TSPDInventarioProduto");
    builder.SetValue("Empresa", Variant(empresa_));
    builder.SetValue("IdInventario", Variant(IdInventario));
    builder.SetValue("IdProdutoPrincipal", Variant(Itens->FieldByName("IdProduto").AsInteger()));
    builder.SetValue("Qtde", Variant(qtde));
    builder.SetValue("Custo", Variant(custo));
    // Custo 10.50 against CustoOriginal 10.00 stores "S"; equal values store "N".
    builder.SetValue("CustoEditado", Variant(custo == Itens->FieldByName("CustoOriginal").AsCurrency() ? "N" : "S"));
    builder.SetValue("CustoTipo", Variant("CUSTOFABRICA"));
    builder.Execute();
  }
}

/*
 * Reads and writes a customer's tax profile as one row of TFisContribuinte. Flags are stored as
 * "S" or any other text, and the market segments as one comma-joined text. Load and Save take the
 * same key as the owning record and mirror each other column by column. A field added to one must
 * also be added to the other and to AssignTo, which copies the profile into another TContribuinte.
 */
#include "erp/contribuinte.h"

#include "foundation/data/kro_query.h"
#include "foundation/str_utils.h"

void TContribuinte::Load(const TPrimaryKey& key) {
  TSQLQuery& query = GetQuery();
  // Closing first drops any result left open on the shared query before its SQL is replaced.
  query.Close();
  query.SetSQL("SELECT * FROM TFisContribuinte WHERE " + PrimaryKeyCondition(key));
  // With no row, every field stays as it was, so a fresh profile keeps its declared defaults.
  if (OpenDataSet(query)) {
    Atividade = static_cast<uint8_t>(query.FieldByName("Atividade").AsInteger());
    // Only "S" reads as true; "N", an empty column or a null all give false.
    SubstitutoTributario = query.FieldByName("SubstitutoTributario").AsString() == "S";
    CreditoOutorgado = query.FieldByName("CreditoOutorgado").AsString() == "S";
    CreditoIcmsLimitado = query.FieldByName("CreditoIcmsLimitado").AsString() == "S";
    CreditoIcmsLimiteMaximo = query.FieldByName("CreditoIcmsLimiteMaximo").AsFloat();
    CreditoIcmsForcarCalculo = query.FieldByName("CreditoIcmsForcarCalculo").AsString() == "S";
    // "A,B" becomes {"A","B"}, and Save joins them back with the same separator.
    SegmentosMercadoria = Split(query.FieldByName("SegmentosMercadoria").AsString(), ',');
    ReducaoMVA = query.FieldByName("ReducaoMVA").AsFloat();
    DestinoOperacao = query.FieldByName("DestinoOperacao").AsInteger();
  }
  query.Close();
}

void TContribuinte::Save(const TPrimaryKey& key) {
  TQueryBuilder& builder = GetQueryBuilder();
  builder.Prepare(TQueryBuilderKind::qbUpdateOrInsert, "TFisContribuinte");
  ApplyPrimaryKey(key, &IQueryBuilder::SetValue, builder);
  builder.SetValue("Atividade", Variant(static_cast<int>(Atividade)));
  builder.SetValue("SubstitutoTributario", Variant(BoolToSN(SubstitutoTributario)));
  builder.SetValue("CreditoOutorgado", Variant(BoolToSN(CreditoOutorgado)));
  builder.SetValue("CreditoIcmsLimitado", Variant(BoolToSN(CreditoIcmsLimitado)));
  builder.SetValue("CreditoIcmsLimiteMaximo", Variant(CreditoIcmsLimiteMaximo));
  builder.SetValue("CreditoIcmsForcarCalculo", Variant(BoolToSN(CreditoIcmsForcarCalculo)));
  builder.SetValue("SegmentosMercadoria", Variant(JoinStrings(SegmentosMercadoria, ",")));
  builder.SetValue("ReducaoMVA", Variant(ReducaoMVA));
  builder.SetValue("DestinoOperacao", Variant(DestinoOperacao));
  builder.Execute();
}

void TContribuinte::AssignTo(TActiveRecordDetail& dest) const {
  auto* other = dynamic_cast<TContribuinte*>(&dest);
  // A destination that is not a TContribuinte is left untouched, without an error.
  if (other == nullptr) return;
  other->Atividade = Atividade;
  other->SubstitutoTributario = SubstitutoTributario;
  other->CreditoOutorgado = CreditoOutorgado;
  other->CreditoIcmsLimitado = CreditoIcmsLimitado;
  other->CreditoIcmsLimiteMaximo = CreditoIcmsLimiteMaximo;
  other->CreditoIcmsForcarCalculo = CreditoIcmsForcarCalculo;
  other->SegmentosMercadoria = SegmentosMercadoria;
  other->ReducaoMVA = ReducaoMVA;
  other->DestinoOperacao = DestinoOperacao;
}

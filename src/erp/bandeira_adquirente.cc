/*
 * Loads, validates and writes the brands an acquirer accepts. Each brand is a
 * TFinBandeira_Adquirente row that holds a TBandeiraCartao read from the same joined row.
 * TBandeirasAdquirente keeps a reference to its acquirer and takes IdAdquirente and Empresa from
 * it when items are added and again when they are saved. Because of that, items added before the
 * acquirer had an id are saved under the id it later got. Carregar marks loaded items as
 * persisted, so Salvar updates them, while items still in arsIncluindo get a new id and are
 * inserted.
 */
#include "erp/bandeira_adquirente.h"

#include "erp/adquirente.h"
#include "foundation/data/kro_query.h"
#include "foundation/str_utils.h"

// ---- TBandeiraAdquirente ----

TBandeiraAdquirente::TBandeiraAdquirente() : bandeira_(Create<TBandeiraCartao>()) {}

void TBandeiraAdquirente::AssignTo(TActiveRecord& dest) const {
  auto* other = dynamic_cast<TBandeiraAdquirente*>(&dest);
  if (other == nullptr) return TActiveRecord::AssignTo(dest);
  // Dados() copies the plain fields in one assignment; the brand is copied through Assign and the
  // state is copied too, so the copy saves the same way the source would.
  other->Dados() = Dados();
  other->bandeira_->Assign(*bandeira_);
  other->SetState(State());
}

TPrimaryKey TBandeiraAdquirente::GetPrimaryKey() const {
  return MakePrimaryKey({std::string("Empresa"), Empresa, std::string("IdBandeiraAdquirente"), IdBandeiraAdquirente});
}

void TBandeiraAdquirente::LoadFromDataSet(TDataSet& dataset) {
  Empresa = dataset.FieldByName("Empresa").AsInteger();
  IdBandeiraAdquirente = dataset.FieldByName("IdBandeiraAdquirente").AsInteger();
  IdAdquirente = dataset.FieldByName("IdAdquirente").AsInteger();
  // Only "S" reads as true; any other text is false.
  Debito = dataset.FieldByName("Debito").AsString() == "S";
  Credito = dataset.FieldByName("Credito").AsString() == "S";
  TaxaDebito = dataset.FieldByName("TAXA_DEBITO").AsCurrency();
  TaxaCredito = dataset.FieldByName("TAXA_CREDITO").AsCurrency();
  // The brand reads IdBandeira, Nome and Tipo from the same row, which the join in Carregar
  // supplies.
  bandeira_->LoadFromDataSet(dataset);
  MarkLoaded();
}

bool TBandeiraAdquirente::Validate() {
  TErrorList& errors = GetErrors();
  errors.Clear();
  if (State() == TActiveRecordState::arsIncluindo || State() == TActiveRecordState::arsEditando) {
    if (IdAdquirente == 0) errors.Add(Format("Adquirente não definida para bandeira %s!", bandeira_->Nome()));
    if (bandeira_->IdBandeira == 0) errors.Add(Format("Bandeira %s não possui cadastro!", bandeira_->Nome()));
  }
  return errors.Count() == 0;
}

bool TBandeiraAdquirente::Save() {
  if (!Validate()) throw KroException(GetErrors().Text());
  TQueryBuilder& builder = GetQueryBuilder();
  if (State() == TActiveRecordState::arsIncluindo) {
    // The id is taken before the insert is prepared, so the row and this object carry the same id.
    IdBandeiraAdquirente = NextIdFor("TFinBandeira_Adquirente", "IdBandeiraAdquirente", 0);
    FreeQuery();
    builder.Prepare(TQueryBuilderKind::qbInsert, "TFinBandeira_Adquirente");
    builder.SetValue("IdBandeiraAdquirente", Variant(IdBandeiraAdquirente));
  } else if (State() == TActiveRecordState::arsEditando) {
    // Both columns of GetPrimaryKey select the row, so the update touches only this company's
    // item.
    builder.Prepare(TQueryBuilderKind::qbUpdate, "TFinBandeira_Adquirente",
                    Format("WHERE IdBandeiraAdquirente=%d AND Empresa=%d", IdBandeiraAdquirente, Empresa));
  } else {
    return true;
  }
  builder.SetValue("IdAdquirente", Variant(IdAdquirente));
  builder.SetValue("IdBandeira", Variant(bandeira_->IdBandeira));
  builder.SetValue("Credito", Variant(BoolToSN(Credito)));
  builder.SetValue("Debito", Variant(BoolToSN(Debito)));
  builder.SetValue("TAXA_DEBITO", Variant(TaxaDebito));
  builder.SetValue("TAXA_CREDITO", Variant(TaxaCredito));
  builder.SetValue("Empresa", Variant(Empresa));
  builder.Execute();
  // After the first write the item counts as persisted, so a second Save updates the row instead
  // of inserting it again.
  SetState(TActiveRecordState::arsEditando);
  return true;
}

// ---- TBandeirasAdquirente ----

TBandeirasAdquirente::TBandeirasAdquirente(TAdquirente& adquirente) : adquirente_(adquirente) {
  SetItemClass<TBandeiraAdquirente>();
}

int TBandeirasAdquirente::Adicionar(std::unique_ptr<TBandeiraAdquirente>&& item) {
  if (item == nullptr) return -1;
  // Refused before it is taken: the caller still owns what it could not add.
  if (item->IdBandeiraAdquirente >= 1 && item->IdAdquirente != adquirente_.IdAdquirente) {
    throw KroException(Format("Adição da bandeira %s interrompida.\n\rA bandeira %s pertence a outra Adquirente.",
                              item->GetNomeBandeira(), item->GetNomeBandeira()));
  }
  std::unique_ptr<TBandeiraAdquirente> novo = std::move(item);
  for (int i = 0; i < Count(); ++i) {
    // Brands are matched by IdBandeira only, so two items whose brand has IdBandeira 0 count as
    // the same: the second returns the first one's index.
    if (Item(i).GetIdBandeira() == novo->GetIdBandeira()) return i;  // `novo` frees the repeated brand
  }
  novo->IdAdquirente = adquirente_.IdAdquirente;
  novo->Empresa = adquirente_.Empresa;
  return Add(std::move(novo));
}

void TBandeirasAdquirente::Carregar() {
  // A reused acquirer must never keep the brands of the one it held before.
  Clear();
  TSQLQuery& query = GetQuery();
  query.Close();
  query.SetSQL(Format(
      "SELECT a.Empresa, a.IdBandeiraAdquirente, a.IdBandeira, b.Nome, b.Tipo, a.IdAdquirente, a.Debito, a.Credito, "
      "a.TAXA_DEBITO, a.TAXA_CREDITO FROM TFinBandeira_Adquirente a JOIN TFinBandeira b USING(IdBandeira) WHERE "
      "a.IdAdquirente = %d AND a.Empresa = %d ORDER BY a.IdBandeiraAdquirente",
      adquirente_.IdAdquirente, adquirente_.Empresa));
  query.Open();
  // Rows are marked arsEditando after loading so that Salvar updates them instead of inserting
  // copies. The rows belong to this acquirer, so Adicionar never raises here; two rows of one
  // brand keep only the lower IdBandeiraAdquirente.
  for (; !query.Eof(); query.Next()) {
    auto item = Create<TBandeiraAdquirente>();
    item->LoadFromDataSet(query);
    item->SetState(TActiveRecordState::arsEditando);
    Adicionar(std::move(item));
  }
  query.Close();
}

void TBandeirasAdquirente::Salvar() {
  for (const auto& item : *this) {
    auto& bandeira = static_cast<TBandeiraAdquirente&>(*item);
    // Reassigned on every save, so an item added while the acquirer's IdAdquirente was still 0
    // gets the id the acquirer's Save produced. An exception from one item stops the loop with the
    // earlier items already written.
    bandeira.IdAdquirente = adquirente_.IdAdquirente;
    bandeira.Empresa = adquirente_.Empresa;
    bandeira.Save();
  }
}

void TBandeirasAdquirente::SaveToDataSet(TClientDataSet& dataset) {
  for (const auto& item : *this) {
    const auto& bandeira = static_cast<const TBandeiraAdquirente&>(*item);
    dataset.Append();
    // IdCartao carries IdBandeiraAdquirente, the item's own id, not the brand's.
    dataset.FieldByName("IdCartao").SetValue(Variant(bandeira.IdBandeiraAdquirente));
    dataset.FieldByName("Nome").SetValue(Variant(bandeira.GetNomeBandeira()));
    dataset.FieldByName("Debito").SetValue(Variant(bandeira.Debito));
    dataset.FieldByName("Credito").SetValue(Variant(bandeira.Credito));
    dataset.FieldByName("TAXA_DEBITO").SetValue(Variant(bandeira.TaxaDebito));
    dataset.FieldByName("TAXA_CREDITO").SetValue(Variant(bandeira.TaxaCredito));
    // The item's address as an integer; it names a live object only while this list still owns
    // that item.
    dataset.FieldByName("InstanceRef").SetValue(Variant(static_cast<int64_t>(reinterpret_cast<intptr_t>(&bandeira))));
    dataset.Post();
  }
}

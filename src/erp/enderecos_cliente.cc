/*
 * Keeps one customer's addresses. Carregar reads each row joined with its city, builds a TEndereco
 * of the row's Tipo and passes it to Add, which copies a Tipo 1 address into the separate
 * principal and appends the rest. Salvar replaces the stored set: it deletes every row of the
 * customer, then inserts the principal and the list in order. CEPMascarado formats the CEP both
 * for display rows and for storage.
 */
#include "erp/enderecos_cliente.h"

#include "foundation/data/kro_query.h"
#include "foundation/str_utils.h"

namespace {

constexpr uint8_t kTipoPrincipal = 1;

// 99.999-999; an address without a CEP keeps none rather than the bare mask.
std::string CEPMascarado(const std::string& cep) { return OnlyNumbers(cep).empty() ? std::string() : FormatCEP(cep); }

}  // namespace

TEnderecosCliente::TEnderecosCliente() : principal_(Create<TEndereco>(kTipoPrincipal)) {
  SetItemClass<TEndereco>();
}

int TEnderecosCliente::Add(std::unique_ptr<TActiveRecord> item) {
  auto* endereco = dynamic_cast<TEndereco*>(item.get());
  // With several Tipo 1 rows, each replaces the values of the one before, so only the last read
  // survives; the item itself is freed when the function returns.
  if (endereco != nullptr && endereco->Tipo == kTipoPrincipal) {
    principal_->Assign(*endereco);
    return -1;
  }
  return TActiveCollection::Add(std::move(item));
}

void TEnderecosCliente::Clear() {
  TActiveCollection::Clear();
  principal_->Clear();
  // Restores Tipo 1 even if the kind was changed through Principal(), so the next Add still routes
  // principal rows here.
  principal_->Tipo = kTipoPrincipal;
}

void TEnderecosCliente::ItemToDataSet(TDataSet& dataset, const TActiveRecord& item) const {
  const auto& endereco = dynamic_cast<const TEndereco&>(item);
  const ICidade& cidade = endereco.GetCidadeIntf();
  // The item's memory address as an integer; it identifies the object only while it stays in the
  // list.
  dataset.FieldByName("Instancia").SetValue(Variant(static_cast<int64_t>(reinterpret_cast<intptr_t>(&item))));
  dataset.FieldByName("Endereco").SetValue(Variant(endereco.Endereco));
  dataset.FieldByName("Complemento").SetValue(Variant(endereco.Complemento));
  dataset.FieldByName("Bairro").SetValue(
      Variant(endereco.Bairro + " / " + cidade.GetNome() + "-" + cidade.GetUnidadeFederativa().GetUF()));
  dataset.FieldByName("CEP").SetValue(Variant(CEPMascarado(endereco.CEP)));
}

bool TEnderecosCliente::Carregar(int id_cliente) {
  // Emptied first, so a customer without rows leaves an empty list and an empty principal.
  Clear();
  IdCliente = id_cliente;
  TSQLQuery& query = GetQuery();
  query.Close();
  query.SetSQL(Format(
      "SELECT * FROM TRecClienteEndereco LEFT JOIN TGerCidade USING (IdCidade) WHERE IdCliente=%d", id_cliente));
  query.Open();
  bool algum = false;
  while (!query.Eof()) {
    // The kind is passed to the constructor because LoadFromDataSet never reads Tipo.
    auto endereco = Create<TEndereco>(static_cast<uint8_t>(query.FieldByName("Tipo").AsInteger()));
    endereco->LoadFromDataSet(query);
    Add(std::move(endereco));
    algum = true;
    query.Next();
  }
  query.Close();
  return algum;
}

void TEnderecosCliente::Salvar() {
  GetQueryBuilder().Delete("TRecClienteEndereco", Format("WHERE IdCliente=%d", IdCliente));
  // Inserted even when it is empty, so a saved customer always has a Tipo 1 row.
  Inserir(*principal_);
  for (const auto& item : *this) Inserir(static_cast<const TEndereco&>(*item));
}

void TEnderecosCliente::Inserir(const TEndereco& endereco) {
  TQueryBuilder& builder = GetQueryBuilder();
  builder.Prepare(TQueryBuilderKind::qbInsert, "TRecClienteEndereco");
  builder.SetValue("IdCliente", Variant(IdCliente));
  builder.SetValue("Tipo", Variant(static_cast<int>(endereco.Tipo)));
  builder.SetValue("Endereco", Variant(endereco.Endereco));
  builder.SetValue("Numero", Variant(endereco.Numero));
  builder.SetValue("Complemento", Variant(endereco.Complemento));
  builder.SetValue("Bairro", Variant(endereco.Bairro));
  builder.SetValue("IdCidade", Variant(endereco.IdCidade));
  builder.SetValue("CEP", Variant(CEPMascarado(endereco.CEP)));
  builder.SetValue("CaixaPostal", Variant(endereco.CaixaPostal));
  // Stored in Fone, which LoadFromDataSet falls back to when Telefone is missing, so the phone
  // reads back.
  builder.SetValue("Fone", Variant(endereco.Telefone));
  builder.SetValue("Celular", Variant(endereco.Celular));
  builder.SetValue("HomePage", Variant(endereco.HomePage));
  builder.SetValue("Email", Variant(endereco.Email));
  builder.SetValue("Observacao", Variant(endereco.Observacao));
  builder.SetValue("CoordenadaLatitude", Variant(endereco.Coordenada.Latitude));
  builder.SetValue("CoordenadaLongitude", Variant(endereco.Coordenada.Longitude));
  builder.Execute();
}

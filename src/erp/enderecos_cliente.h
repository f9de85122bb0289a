// TEnderecosCliente: the addresses of one customer (rows of TRecClienteEndereco). The principal
// address (Tipo 1) is held apart in Principal; the list holds the others. Owns all of them.
#pragma once

#include <memory>

#include "erp/endereco.h"
#include "foundation/data/active_collection.h"

class TEnderecosCliente : public TActiveCollection {
 public:
  //! An empty principal address of Tipo 1 and an empty list of TEndereco items.
  TEnderecosCliente();

  //! A principal address (Tipo 1) replaces Principal's values and is freed (-1); any other is
  //! appended.
  int Add(std::unique_ptr<TActiveRecord> item) override;
  //! Empties the list and the principal address.
  void Clear() override;
  //! Instancia, Endereco, Complemento, Bairro as "bairro / city-UF" and the masked CEP.
  void ItemToDataSet(TDataSet& dataset, const TActiveRecord& item) const override;

  //! Replaces the addresses with the customer's rows (the principal one into Principal); false when
  //! the customer has none. IdCliente becomes `id_cliente`.
  bool Carregar(int id_cliente);
  //! Deletes the customer's rows and inserts Principal and every other address, in order.
  void Salvar();

  TEndereco& Principal() { return *principal_; }
  const TEndereco& Principal() const { return *principal_; }
  //! The customer the addresses belong to (set on load and before a save).
  int IdCliente = 0;

 private:
  void Inserir(const TEndereco& endereco);

  std::unique_ptr<TEndereco> principal_;
};

// TEndereco: a postal address with its contacts, read from its owner's row (a company or a
// customer) and offered through IEndereco. It owns a TCidade, from which it takes the state, the
// IBGE city code and, when it has none of its own, the postal code. IEndereco never owns the address.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "erp/cidade.h"
#include "foundation/data/active_record.h"

class IEndereco {
 public:
  virtual ~IEndereco() = default;
  virtual std::string GetEndereco() const = 0;
  //! Numero, or "S/N" when empty.
  virtual std::string GetNumero() const = 0;
  //! The UF of the owned city.
  virtual std::string GetUF() const = 0;
  //! CEP, or the owned city's Cep when the address has none.
  virtual std::string GetCEP() const = 0;
  virtual std::string GetBairro() const = 0;
  virtual std::string GetTelefone() const = 0;
  virtual std::string GetFax() const = 0;
  //! The IBGE code of the city of IdCidade (loaded first).
  virtual int GetCodigoIBGE() const = 0;
  virtual std::string GetComplemento() const = 0;
  virtual int GetIdCidade() const = 0;
  virtual const ICidade& GetCidadeIntf() const = 0;
  //! Endereco + ", " + Numero + ", " + the city's text form.
  virtual std::string ToString() const = 0;
  //! Copies the address into another one (a TEndereco).
  virtual void AssignTo(TActiveRecord& dest) const = 0;
};

struct TCoordenada {
  std::string Latitude;
  std::string Longitude;
};

// The fields of an address, one value: an address is copied by assigning it and emptied by
// assigning {}; a new field is declared here only.
struct TDadosEndereco {
  uint8_t Tipo = 1;
  std::string Endereco;
  std::string Numero;
  int IdCidade = 0;
  std::string Bairro;
  std::string CEP;
  std::string Telefone;
  std::string Celular;
  std::string Complemento;
  std::string CaixaPostal;
  std::string HomePage;
  std::string Email;
  std::string Fax;
  std::string Observacao;
  TCoordenada Coordenada;
};

class TEndereco : public TActiveRecord, public IEndereco, public TDadosEndereco {
 public:
  //! Endereco and Bairro "NÃO INFORMADO", Numero "S/N", IdCidade 3998 (not loaded yet).
  TEndereco();
  //! An address of the given kind with empty texts and IdCidade 0.
  explicit TEndereco(uint8_t tipo);

  std::string GetEndereco() const override { return Endereco; }
  std::string GetNumero() const override;
  std::string GetUF() const override { return cidade_->UF; }
  std::string GetCEP() const override;
  std::string GetBairro() const override { return Bairro; }
  std::string GetTelefone() const override { return Telefone; }
  std::string GetFax() const override { return Fax; }
  int GetCodigoIBGE() const override;
  std::string GetComplemento() const override { return Complemento; }
  int GetIdCidade() const override { return IdCidade; }
  const ICidade& GetCidadeIntf() const override { return *cidade_; }
  std::string ToString() const override;
  void AssignTo(TActiveRecord& dest) const override;

  //! Every field but Tipo emptied (IdCidade 0), the owned city reset.
  virtual void Clear();
  //! Endereco, Numero, CEP, Bairro (required), IdCidade (the city is loaded at once), then the
  //! optional columns, empty when the row lacks them; Telefone falls back to Fone.
  void LoadFromDataSet(TDataSet& dataset) override;
  //! The owned city takes a copy of `cidade`; IdCidade and CEP come from it.
  virtual void AssignCidade(const TCidade& cidade);
  //! The given city replaces the owned one; IdCidade and CEP come from it.
  virtual void SetCidade(std::unique_ptr<TCidade> cidade);

  //! IdCidade := id and the owned city is loaded for it.
  void SetIdCidade(int id);
  //! The owned city, loaded for IdCidade.
  TCidade& GetCidade();
  //! Telefone := the digits of the text.
  void SetTelefone(const std::string& telefone);

  //! The address's fields, as one value.
  TDadosEndereco& Dados() { return *this; }
  const TDadosEndereco& Dados() const { return *this; }

  bool Limpo = false;  // set by Clear; nothing reads it

 private:
  std::unique_ptr<TCidade> cidade_;
};

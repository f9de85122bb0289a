// How the rest of the system reads a customer: IParticipanteCliente (the other party of a fiscal
// document: kind, documents, names, address) and IClienteFiscal (what a tax computation needs besides:
// the tax profile). TCliente implements both; neither owns the customer behind it, which must outlive
// every use of the interface. The operations keep the ERP's order.
#pragma once

#include <cstdint>
#include <string>

#include "erp/endereco.h"

// The limit on the ICMS credit a customer may take, as its tax profile holds it.
struct TCreditoIcmsLimite {
  bool CreditoIcmsLimitado = false;
  double CreditoIcmsLimiteMaximo = 0;
  bool CreditoIcmsForcarCalculo = false;
};

class IParticipanteCliente {
 public:
  virtual ~IParticipanteCliente() = default;
  //! 1 a person, 0 a company.
  virtual uint8_t GetPessoa() const = 0;
  //! The document as loaded (a CPF or CNPJ with its mask).
  virtual std::string GetCpfCnpj() const = 0;
  //! The number of the identity document (RG.Numero).
  virtual std::string GetRG() const = 0;
  virtual std::string GetInscMunicipal() const = 0;
  //! The producer's registration when there is one, else the state registration (RGIE): a rural
  //! producer's documents carry the former.
  virtual std::string GetIE() const = 0;
  virtual std::string GetNome() const = 0;
  //! A customer's legal name is its Nome.
  virtual std::string GetRazaoSocial() const = 0;
  //! The principal address, the customer's addresses loaded first when needed.
  virtual const IEndereco& GetEndereco() = 0;
  //! Replaces the document as given; a save keeps only its letters and digits.
  virtual void SetCpfCnpj(const std::string& cpf_cnpj) = 0;
  virtual int GetIdCliente() const = 0;
};

class IClienteFiscal {
 public:
  virtual ~IClienteFiscal() = default;
  //! Always 1: the party is a customer.
  virtual int GetTipoParticipante() const = 0;
  virtual int GetIdCliente() const = 0;
  //! 1 a person, 0 a company.
  virtual uint8_t GetPessoa() const = 0;
  virtual std::string GetNome() const = 0;
  //! A customer's legal name is its Nome.
  virtual std::string GetRazaoSocial() const = 0;
  virtual std::string GetCpfCnpj() const = 0;
  virtual std::string GetRG() const = 0;
  virtual std::string GetInscMunicipal() const = 0;
  //! The producer's registration when there is one, else the state registration (RGIE).
  virtual std::string GetIE() const = 0;
  //! The principal address, the customer's addresses loaded first when needed.
  virtual const IEndereco& GetEndereco() = 0;
  virtual std::string GetCNAE() const = 0;
  // The operations below that read the tax profile load it on first request.
  virtual uint8_t GetAtividade() = 0;
  //! The NF-e recipient's IE indicator by ordinal: 0 "1" contributor, 1 "2" exempt, 2 "9" none.
  virtual uint8_t GetIndIEDest() const = 0;
  //! 0 or 1, the code of the NF-e regime conversion.
  virtual uint8_t GetRegimeTributario() const = 0;
  virtual bool GetCreditoOutorgado() = 0;
  virtual bool GetSubstitutoTributario() = 0;
  virtual TCreditoIcmsLimite GetCreditoIcmsLimite() = 0;
  virtual int GetDestinoOperacao() = 0;
};

// How the rest of the system sees a company: IEmitente (the issuer of documents: names, tax ids,
// address) and IEmpresa (the company itself). Neither owns the object behind it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "erp/endereco.h"
#include "fiscal/codigos_fiscais.h"

class IEmitente {
 public:
  virtual ~IEmitente() = default;
  virtual std::string GetRazaoSocial() const = 0;
  virtual std::string GetNomeFantasia() const = 0;
  virtual std::string GetPessoa() const = 0;
  virtual std::string GetCpfCnpj() const = 0;
  virtual std::string GetRGIE() const = 0;
  virtual std::string GetIMunicipal() const = 0;
  virtual std::string GetCNAE() const = 0;
  virtual TCRT GetCRT() const = 0;
  virtual const IEndereco& GetEndereco() const = 0;
};

class IEmpresa : public IEmitente {
 public:
  //! The company's code; a company without one takes the next free code.
  virtual int GetCodigo() = 0;
  virtual uint8_t GetTipo() const = 0;
  virtual bool GetCreditoOutorgado() const = 0;
  virtual std::vector<std::string> GetSegmentosMercadoria() const = 0;
};

//! The business-type names of the ERP, by the ordinal of a company's Tipo.
extern const std::array<std::string_view, 16> NomesTipoEmpresa;

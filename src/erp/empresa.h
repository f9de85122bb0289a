// TEmpresa: a company of the ERP, one row of TGerEmpresa with its address, offered through
// IEmpresa and IEmitente. ParaCadaEmpresa walks the active companies for the agent's main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "erp/empresa_intf.h"
#include "erp/endereco.h"
#include "foundation/data/active_record.h"

class TEmpresa : public TActiveRecord, public IEmpresa {
 public:
  //! The creation defaults and a new owned address.
  TEmpresa();

  std::string GetRazaoSocial() const override { return RazaoSocial; }
  std::string GetNomeFantasia() const override { return NomeFantasia; }
  std::string GetPessoa() const override { return Pessoa; }
  std::string GetCpfCnpj() const override { return CpfCnpj; }
  std::string GetRGIE() const override { return RGIE; }
  std::string GetIMunicipal() const override { return IMunicipal; }
  std::string GetCNAE() const override { return CNAE; }
  TCRT GetCRT() const override { return CRT; }
  const IEndereco& GetEndereco() const override { return *endereco_; }
  int GetCodigo() override;
  uint8_t GetTipo() const override { return Tipo; }
  bool GetCreditoOutorgado() const override { return CreditoOutorgado; }
  std::vector<std::string> GetSegmentosMercadoria() const override { return SegmentosMercadoria; }

  TEndereco& Endereco() { return *endereco_; }
  const TEndereco& Endereco() const { return *endereco_; }
  //! The IdCidade of the address's city, the city loaded for the address.
  int GetIdCidade();

  //! Every field back to its creation default and a new address: nothing of a company loaded
  //! before survives.
  void Clear();
  //! Codigo := code; code 0 reads nothing; otherwise the company's row, or ERecordNotFound
  //! "Empresa <code> não localizada !!!".
  void Load(int codigo) override;
  //! The company's columns, its address (whose city must exist) and the four interest columns.
  //! A CRT code outside the NF-e table raises EDfxException.
  void LoadFromDataSet(TDataSet& dataset) override;
  //! One UPDATE OR INSERT of the row by Codigo.
  bool Save() override;
  std::string ToString() const override { return NomeFantasia; }
  TPrimaryKey GetPrimaryKey() const override { return MakePrimaryKey({std::string("Codigo"), Codigo}); }
  std::string TableName() const override { return "TGerEmpresa"; }

  int Codigo = 0;
  uint8_t Tipo = 0;
  std::string RazaoSocial;
  std::string NomeFantasia;
  std::string Pessoa = "J";
  std::string CpfCnpj;  // NormalizarCpfCnpj: digits and upper-case letters only
  std::string RGIE;
  std::string IMunicipal;
  std::string CNAE;
  TCRT CRT = TCRT(0);
  bool Ativa = true;
  bool CreditoOutorgado = true;
  int NumeroUltimoPDV = 0;
  std::vector<std::string> SegmentosMercadoria;
  bool CreditoIcmsLimitado = false;
  double CreditoIcmsLimiteMaximo = 0;
  bool CreditoIcmsForcarCalculo = false;
  uint8_t Atividade = 0;
  // The company's interest settings (Juros_Tipo, Juros_APartir, Juros_Juros, Juros_Multa). The
  // session copies those of its own company into its parameters; other companies leave them be.
  int JurosTipo = 0;
  int JurosCarencia = 0;
  double Juros = 0;
  double Multa = 0;

 private:
  std::unique_ptr<TEndereco> endereco_;
};

//! Receives each active company, loaded.
//! The letters and digits of a CNPJ or CPF as typed (mask, blanks and punctuation dropped): the
//! form CpfCnpj holds once loaded.
std::string LetrasEDigitos(const std::string& text);

using TEmpresaCallback = std::function<void(TEmpresa&)>;
//! Runs one company's step (the load of its row and the callback) for the company's code, and
//! decides what a failure of it means; the walk goes on after the guard returns.
using TGuardaEmpresa = std::function<void(int codigo, const std::function<void()>& passo)>;

//! Walks "SELECT Codigo FROM TGerEmpresa WHERE Ativa='S'" (the database's order) on the thread's
//! connection with one TEmpresa, cleared and then loaded for each row, and calls `callback` with it.
//! With a guard, each company's load and callback run inside it, so that a company whose row
//! cannot be loaded is handled like any other failure of its step; without one, exceptions leave
//! the walk.
void ParaCadaEmpresa(const TEmpresaCallback& callback, const TGuardaEmpresa& guarda = nullptr);

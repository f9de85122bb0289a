// TCliente: a customer of the ERP, a person row of TGerPessoa read through the view VCliente, with its
// link to one company (TRecClienteEmpresa), its addresses (TRecClienteEndereco) and its tax profile
// (TFisContribuinte). The company is the customer's own, given at creation: the link and the cost
// centre are read and written for it, never for the session's company. The parameters it reads and
// the author it records come from the context it is given (TContextoErp), whose registry and user
// must outlive it. A customer owns its contacts, addresses and details; live customers of the same id
// refresh each other when one is saved. The rest of the system reads a customer through
// IParticipanteCliente and IClienteFiscal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "erp/cliente_intf.h"
#include "erp/contexto_erp.h"
#include "erp/contribuinte.h"
#include "erp/enderecos_cliente.h"
#include "foundation/currency.h"
#include "foundation/data/active_collection.h"
#include "foundation/date_time.h"
#include "foundation/event_bus.h"

// An identity document.
struct TRG {
  std::string Numero;  // digits only
  std::string OrgaoExpedidor;
  TDateTime DataExpedicao = 0;

  bool operator==(const TRG&) const = default;
};

// The customer's credit limit; CreditoSaldo is read, never written.
struct TLimiteCredito {
  std::string Limite = "UNICO";
  TDateTime Vencimento = 0;
  double Valor = 0;
  int ChequeQuantidade = 0;
  double CreditoSaldo = 0;

  bool operator==(const TLimiteCredito&) const = default;
};

// A person found by document.
struct TClienteRec {
  int IdPessoa = 0;
  std::string Nome;
  std::string CpfCnpj;
};

// A contact person: the customer's contact uses Nome and Fone; the seller uses all (Fone is the
// seller's home telephone).
struct TContato {
  std::string FoneCel;
  std::string Nome;
  std::string Fone;
  std::string Email;
  std::string FoneCom;

  bool operator==(const TContato&) const = default;
};

// The fields of a customer, one value: a customer is copied by assigning it and emptied by
// assigning {}. A new field is declared here and, when it is a column, named once in the column
// table of cliente.cc; nothing else lists the fields.
struct TDadosCliente {
  int IdCliente = 0;
  std::string Matricula;
  bool Ativo = true;
  uint8_t Pessoa = 1;  // 1 person ("F"), 0 company ("J")
  std::string Nome;
  std::string Fantasia;
  std::string CpfCnpj;  // as loaded: masked for 11 or 14 digits
  std::string DocIdentificacao = "RG/IE";
  TRG RG;
  std::string RGIE;
  std::string InscProdutor;
  std::string InscMunicipal;
  std::string IdEstrangeiro;
  std::string Obs;
  TDateTime DataCadastro = 0;
  TDateTime DataAtualizacao = 0;
  Currency Mensalidade;
  std::string CNAE;
  uint8_t RegimeTributario = 1;  // "0" or "1" of the NF-e regime conversion
  uint8_t IndIEDest = 2;         // 0 "1" contributor, 1 "2" exempt, 2 "9" non-contributor
  TContato Contato;
  TContato Vendedor;
  bool Cliente = true;
  int IdClassificacao = 0;
  int IdRegiao = 0;
  int IdCentroCusto = 0;
  TLimiteCredito Limite;
  bool CondicaoEspecifica = false;
  bool VendedorEspecifico = false;
  bool FormaConvenio = false;
  bool FormaCrediario = false;
  bool FormaCartao = false;
  bool FormaCheque = false;
  bool GeraComissao = false;
  bool ClubeDesconto = false;
  bool AcrescimoNaVenda = false;
  bool DescontoNaVenda = false;
  int IdCondicao = 0;
  int IdComissionado = 0;
  Currency AcrescimoNaVendaValor;
  Currency DescontoNaVendaValor;
  double DescontoAplicar = 0;
  std::string Usuario;
  bool PreCadastro = false;

  bool operator==(const TDadosCliente&) const = default;
};

class TCliente : public TActiveRecord,
                 public IEventHandler,
                 public IParticipanteCliente,
                 public IClienteFiscal,
                 public TDadosCliente {
 public:
  //! A new customer linked to the company `empresa`, with the defaults and the author of `contexto`.
  //! Create it through Create<TCliente>() so that it joins the refresh of live customers. `relogio`
  //! dates its registration and its saves; it must outlive the customer.
  TCliente(const TContextoErp& contexto, int empresa, const TClock& relogio = SystemClock());
  //! Nome and Fantasia := nome; CpfCnpj := its letters and digits, more than 11 of which make the
  //! customer a company ("123.456.789-01" is a person's CPF).
  TCliente(const TContextoErp& contexto, int empresa, const std::string& nome, const std::string& cpf_cnpj);
  //! Leaves the refresh of live customers.
  ~TCliente() override;

  //! The customer of that id for the company, or nullptr when there is none.
  static std::unique_ptr<TCliente> CarregarCliente(const TContextoErp& contexto, int empresa, int id);
  //! The person whose CPFCNPJ column is `cpf_cnpj` (the lowest id when several); false when none.
  static bool BuscarPorCpfCnpj(const std::string& cpf_cnpj, TClienteRec& cliente);
  //! The text that refuses deactivating a customer with active dependents; empty when there are none.
  static std::string MensagemConveniadosAtivos(int id);

  //! Every field, the addresses, the details and the state.
  void AssignTo(TActiveRecord& dest) const override;
  //! Joins the refresh of live customers (TClienteAtualizado on its connection's event bus).
  void Initialize() override;
  //! Validates (EValidationError with the messages), then writes the person row, the tax profile,
  //! the company link and the addresses in one transaction, so that a failure leaves the stored
  //! customer as it was; then publishes TClienteAtualizado.
  bool Save() override;
  //! The customer of that id with its link to the company and its addresses; id 0 and the id already
  //! loaded read nothing. No row raises ERecordNotFound "Cliente <id> não encontrado!" and leaves the
  //! object as it was.
  void Load(int id) override;
  TPrimaryKey GetPrimaryKey() const override;
  //! The row's columns, then the company link and the addresses; without address rows the principal
  //! address is the one in the row itself.
  void LoadFromDataSet(TDataSet& dataset) override;
  //! Codes 1 (state registration refused by the validator), 2 (a registration for a non-contributor),
  //! 3 (document of another person, when the parameter CliImpedeCpfCnpjDuplicado is set) and 4
  //! (deactivating a customer with active dependents).
  bool Validate() override;
  //! "Cliente <Nome> (ID: <id>)".
  std::string ToString() const override;
  std::string TableName() const override { return "TGerPessoa"; }
  //! A saved customer of the same class and id, other than this one, is copied into this one.
  void Handle(TEvent& event) override;

  //! The principal address (addresses loaded first when needed).
  virtual TEndereco& EnderecoPrincipal();
  //! The addresses, loaded first when they are not this customer's.
  virtual TEnderecosCliente& Enderecos();
  //! The current id when it is set and free, else the next free person id; kept and returned.
  virtual int NovoIdCliente();
  //! Called after the addresses were written, inside the save's transaction.
  virtual void AposGravarEnderecos() {}
  //! Called with the person row's builder before it runs: a place for further columns.
  virtual void AntesDeExecutar(TQueryBuilder&) {}
  //! Back to an empty customer (every field of TDadosCliente; the company stays) with the defaults
  //! of the parameter registry it was given.
  virtual void Limpar();

  //! The tax profile, loaded on first request.
  TContribuinte& Contribuinte();

  // IParticipanteCliente and IClienteFiscal: the fields of the same names.
  uint8_t GetPessoa() const override { return Pessoa; }
  std::string GetCpfCnpj() const override { return CpfCnpj; }
  std::string GetRG() const override { return RG.Numero; }
  std::string GetInscMunicipal() const override { return InscMunicipal; }
  std::string GetIE() const override { return InscProdutor.empty() ? RGIE : InscProdutor; }
  std::string GetNome() const override { return Nome; }
  std::string GetRazaoSocial() const override { return Nome; }
  const IEndereco& GetEndereco() override { return EnderecoPrincipal(); }
  void SetCpfCnpj(const std::string& cpf_cnpj) override { CpfCnpj = cpf_cnpj; }
  int GetIdCliente() const override { return IdCliente; }
  int GetTipoParticipante() const override { return 1; }
  std::string GetCNAE() const override { return CNAE; }
  uint8_t GetAtividade() override { return Contribuinte().Atividade; }
  uint8_t GetIndIEDest() const override { return IndIEDest; }
  uint8_t GetRegimeTributario() const override { return RegimeTributario; }
  bool GetCreditoOutorgado() override { return Contribuinte().CreditoOutorgado; }
  bool GetSubstitutoTributario() override { return Contribuinte().SubstitutoTributario; }
  TCreditoIcmsLimite GetCreditoIcmsLimite() override;
  int GetDestinoOperacao() override { return Contribuinte().DestinoOperacao; }

  //! The customer's fields, as one value.
  TDadosCliente& Dados() { return *this; }
  const TDadosCliente& Dados() const { return *this; }
  const TClock& Relogio() const { return relogio_; }

  int Empresa;

 private:
  void GravarPessoa();
  void GravarVinculoEmpresa();
  void CarregarVinculoEmpresa();

  TContextoErp contexto_;
  std::unique_ptr<TEnderecosCliente> enderecos_;
  std::unique_ptr<TActiveRecordDetails> details_;
  bool inscrito_ = false;
  const TClock& relogio_;
};

// A customer was saved; live customers of the same id copy it.
class TClienteAtualizado : public TEvent {
 public:
  KRO_DECLARE_EVENT_CLASS(TClienteAtualizado, TEvent)
  //! `cliente` is not owned and must outlive the delivery.
  explicit TClienteAtualizado(TCliente& cliente) : Cliente(cliente) {}

  TCliente& Cliente;
};

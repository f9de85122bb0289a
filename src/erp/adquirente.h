// TAdquirente: a payment acquirer (card processor) of one company, a row of TFinAdquirente joined with
// the acquirer's person (TRecCliente), with the brands it accepts and the layout of its CSV statement
// files. TAdquirentes: an owning list of acquirers. Every operation works on the company given, never
// on the session's: the SPED file of company N names and sums company N's acquirers.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "erp/adquirente_leiaute_csv.h"
#include "erp/bandeira_adquirente.h"
#include "erp/contexto_erp.h"
#include "foundation/data/active_record.h"

class TAdquirente : public TActiveRecord {
 public:
  //! A new acquirer of the company `empresa`: active, with the default CSV layout and no brand. One
  //! made so is read, never saved: saving writes its person, a customer, which needs a context.
  //! `log` (the caller's, which must outlive it) is told of a stored layout that cannot be used.
  explicit TAdquirente(int empresa, TLog* log = nullptr);
  //! The same, able to save: its person is written with the parameters and the author of
  //! `contexto`, which must outlive it.
  TAdquirente(const TContextoErp& contexto, int empresa, TLog* log = nullptr);

  //! Whether the company has an acquirer of that id.
  static bool Existe(int empresa, int id_adquirente);

  //! Every field, the state, the CSV layout and a copy of the brands.
  void AssignTo(TActiveRecord& dest) const override;
  //! Writes the acquirer's person (a new one when IdAdquirente is 0, which gives the id), the
  //! acquirer's row of its company and its brands. A failed validation raises KroException, and so
  //! does an acquirer made without a context; a record being browsed or deleted writes nothing.
  bool Save() override;
  //! The company's acquirer of that id with its brands; none raises ERecordNotFound
  //! "Adquirente <id> não encontrada!".
  void Load(int id) override;
  TPrimaryKey GetPrimaryKey() const override;
  //! Empresa, IdAdquirente, IdContaFinanceira, CNPJ, Ativa, debito_dias_compensacao, Nome (or
  //! NomeAdquirente), FormatoArquivo and the CSV layout (the default for what the stored text lacks),
  //! then the brands of the acquirer.
  void LoadFromDataSet(TDataSet& dataset) override;
  //! To be written: a name, a CNPJ and, when EmpresaAtual is set, that company. To be deleted: no
  //! financial record of the company refers to it. A record being browsed is never valid.
  bool Validate() override;
  //! Another acquirer with the same CNPJ.
  bool Equals(const TActiveRecord& other) const override;
  std::string ToString() const override { return nome_; }
  std::string TableName() const override { return "TFinAdquirente"; }

  const std::string& Nome() const { return nome_; }
  //! Keeps the name trimmed.
  void SetNome(const std::string& nome);
  const std::string& CNPJ() const { return cnpj_; }
  //! Keeps the letters and digits of the CNPJ.
  void SetCNPJ(const std::string& cnpj);
  TBandeirasAdquirente& Bandeiras() { return *bandeiras_; }
  const TBandeirasAdquirente& Bandeiras() const { return *bandeiras_; }

  int Empresa;
  int IdAdquirente = 0;  // the acquirer's person (customer) id
  bool Ativa = true;
  int IdContaFinanceira = 0;
  uint8_t FormatoArquivo = 0;
  TEspecificacaoCSV EspecificacaoCSV;
  int DiasCompensacaoDebito = 0;
  //! The company the ERP's screen edits acquirers for, given by the screen's session; 0 (the agent,
  //! which edits none) checks nothing.
  int EmpresaAtual = 0;

 private:
  void GravarPessoa();

  std::optional<TContextoErp> contexto_;
  std::string nome_;
  std::string cnpj_;
  std::unique_ptr<TBandeirasAdquirente> bandeiras_;
  TLog* log_;
};

class TAdquirentes {
 public:
  //! The company's acquirers (IdAdquirente above 0), each loaded with its brands, in the database's
  //! order. The caller owns the list. `log`: as for TAdquirente.
  static std::unique_ptr<TAdquirentes> CarregarTodos(int empresa, TLog* log = nullptr);

  int GetCount() const { return static_cast<int>(itens_.size()); }
  TAdquirente& GetItem(int index) const { return *itens_.at(index); }
  //! Takes the acquirer; returns its index.
  int Add(std::unique_ptr<TAdquirente> adquirente);

 private:
  std::vector<std::unique_ptr<TAdquirente>> itens_;
};

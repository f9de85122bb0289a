// Card receipts: the total of a company's card payments per acquirer and month (a row of
// TMovimentoCartao, reported in record 1601 of the SPED file), the list of a month's rows and the
// computation of the rows a month still lacks. Every operation takes the company: the SPED file of
// company N reads, computes and saves company N's receipts.
#pragma once

#include <memory>
#include <vector>

#include "foundation/currency.h"
#include "foundation/data/active_record.h"
#include "foundation/date_time.h"
#include "foundation/date_utils.h"
#include "foundation/logging.h"

class TRecPorMeioEletronico : public TActiveRecord {
 public:
  //! A new receipt of the company, by the user `id_usuario`, entered today by `relogio`, which must
  //! outlive it.
  TRecPorMeioEletronico(int empresa, int id_usuario, const TClock& relogio = SystemClock());

  //! Whether the company has a receipt of the acquirer for the competence.
  static bool Existe(int empresa, int id_adquirente, const TMonthYear& competencia);
  //! The receipt of the acquirer's card sales (debit and credit, payment forms 3 and 16) of the
  //! company in the competence, every sale of its last day included, by the user `id_usuario`,
  //! entered today by `relogio`; nullptr when there were none.
  static std::unique_ptr<TRecPorMeioEletronico> Gerar(int empresa, int id_adquirente, const TMonthYear& competencia,
                                                      int id_usuario, const TClock& relogio = SystemClock());

  //! A new receipt is inserted under the company's next id; a persisted one updated by company and
  //! id; other states write nothing. The state stays. A failed validation raises KroException.
  bool Save() override;
  //! The company's receipt of that id; id 0 and the id already loaded read nothing. None raises
  //! "Movimento de cartões não encontrado!" and leaves the object as it was.
  void Load(int id) override;
  TPrimaryKey GetPrimaryKey() const override;
  void LoadFromDataSet(TDataSet& dataset) override;
  //! An acquirer, a competence, and for a new receipt none of the same acquirer and competence.
  bool Validate() override;
  std::string TableName() const override { return "TMovimentoCartao"; }

  int Empresa;
  int IdMovimentoCartao = 0;
  int IdAdquirente = 0;
  TMonthYear Competencia;
  TDateTime DataLancamento;
  Currency TTDebito;  // the month's debit and credit card payments together
  int IdUsuario;

 private:
  const TClock& relogio_;
};

// An owning list of receipts.
class TRecebimentos {
 public:
  int Count() const { return static_cast<int>(itens_.size()); }
  TRecPorMeioEletronico& GetItem(int index) const { return *itens_.at(index); }
  //! Takes the receipt; returns its index.
  int Add(std::unique_ptr<TRecPorMeioEletronico> recebimento);
  //! Replaces the list with the company's receipts of the competence (by id); returns the count.
  int Carregar(int empresa, const TMonthYear& competencia);
  //! Saves every receipt, in order.
  void Salvar();

 private:
  std::vector<std::unique_ptr<TRecPorMeioEletronico>> itens_;
};

//! The receipts the company's acquirers lack for the competence, computed from the sales and not yet
//! saved (acquirers without card sales get none), each by the user `id_usuario`, entered today by
//! `relogio`. What the acquirers' stored layouts lack is told to `log`, when given. The caller owns
//! the list.
std::unique_ptr<TRecebimentos> GerarRecebimentos(int empresa, const TMonthYear& competencia, int id_usuario,
                                                 TLog* log = nullptr, const TClock& relogio = SystemClock());

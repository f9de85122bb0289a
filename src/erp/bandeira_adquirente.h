// TBandeiraAdquirente: one card brand an acquirer accepts, with its debit and credit functions and
// fees (a row of TFinBandeira_Adquirente joined with its TFinBandeira). TBandeirasAdquirente: the
// brands of one acquirer, which owns the list; the list owns its items.
#pragma once

#include <memory>
#include <string>

#include "erp/bandeira_cartao.h"
#include "foundation/currency.h"
#include "foundation/data/active_collection.h"
#include "foundation/data/client_dataset.h"

class TAdquirente;

// The fields of an acquirer's brand, one value, copied by assigning it.
struct TDadosBandeiraAdquirente {
  int Empresa = 0;
  int IdBandeiraAdquirente = 0;
  int IdAdquirente = 0;
  bool Debito = true;
  bool Credito = true;
  Currency TaxaDebito;
  Currency TaxaCredito;
};

class TBandeiraAdquirente : public TActiveRecord, public TDadosBandeiraAdquirente {
 public:
  //! Both card functions and a new, empty brand.
  TBandeiraAdquirente();

  //! Every field and a copy of the brand.
  void AssignTo(TActiveRecord& dest) const override;
  //! A new item is inserted under the next free id, then persisted; a persisted one is updated by
  //! company and id; other states write nothing. A failed validation raises KroException.
  bool Save() override;
  TPrimaryKey GetPrimaryKey() const override;
  //! The item's columns, then the brand from the same row (IdBandeira, Nome, Tipo).
  void LoadFromDataSet(TDataSet& dataset) override;
  //! An item to be written needs an acquirer and a registered brand.
  bool Validate() override;
  //! The brand's name.
  std::string ToString() const override { return bandeira_->Nome(); }

  int GetIdBandeira() const { return bandeira_->IdBandeira; }
  const std::string& GetNomeBandeira() const { return bandeira_->Nome(); }
  TBandeiraCartao& Bandeira() { return *bandeira_; }
  const TBandeiraCartao& Bandeira() const { return *bandeira_; }

  //! The item's fields, as one value.
  TDadosBandeiraAdquirente& Dados() { return *this; }
  const TDadosBandeiraAdquirente& Dados() const { return *this; }

 private:
  std::unique_ptr<TBandeiraCartao> bandeira_;
};

class TBandeirasAdquirente : public TActiveCollection {
 public:
  //! `adquirente` owns the list and must outlive it.
  explicit TBandeirasAdquirente(TAdquirente& adquirente);

  //! Adds a brand to the acquirer and returns its index in the list. nullptr gives -1. An item saved
  //! for another acquirer (IdBandeiraAdquirente of 1 or more, another IdAdquirente) raises
  //! KroException and `item` stays the caller's. An item of a brand the list holds is freed and the
  //! held one's index returned. Any other item is taken by the list, given the acquirer's
  //! IdAdquirente and company, and appended.
  int Adicionar(std::unique_ptr<TBandeiraAdquirente>&& item);
  //! Replaces the list with the acquirer's brands of its company; the list is emptied first even
  //! when the acquirer has none.
  void Carregar();
  //! Saves every item under the acquirer's id and company, in order.
  void Salvar();
  //! One row per item: IdCartao, Nome, Debito, Credito, TAXA_DEBITO, TAXA_CREDITO, InstanceRef.
  void SaveToDataSet(TClientDataSet& dataset) override;

  TBandeiraAdquirente& Item(int index) const { return static_cast<TBandeiraAdquirente&>(Items(index)); }

 private:
  TAdquirente& adquirente_;
};

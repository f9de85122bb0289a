// TBandeiraCartao: a card brand of the ERP, one row of TFinBandeira. Brands 1 to 28 come
// pre-registered with the ERP and are never deleted; others are added by the users.
#pragma once

#include <string>

#include "fiscal/codigos_fiscais.h"
#include "foundation/data/active_record.h"

// A brand save that fails validation.
KRO_DECLARE_EXCEPTION(EBandeiraCartaoInvalida, KroException);

class TBandeiraCartao : public TActiveRecord {
 public:
  //! The brand and its NF-e kind.
  void AssignTo(TActiveRecord& dest) const override;
  //! A new brand (the next free id) is inserted, a persisted one updated; a brand being browsed or
  //! deleted writes nothing. A failed validation raises EBandeiraCartaoInvalida with its messages.
  bool Save() override;
  //! The brand of that id; no row raises ERecordNotFound "Bandeira não encontrada. (IdBandeira: <id>)"
  //! and leaves the object as it was.
  void Load(int id) override;
  TPrimaryKey GetPrimaryKey() const override { return MakePrimaryKey({std::string("IdBandeira"), IdBandeira}); }
  //! IdBandeira, Tipo (a kind outside the NF-e table reads as bcOutros) and Nome, or NomeBandeira when
  //! the row has no Nome column.
  void LoadFromDataSet(TDataSet& dataset) override;
  //! A new brand: no blank in the name and no brand whose name contains it. A brand being deleted:
  //! not one of the pre-registered 1 to 28 and not used by any acquirer.
  bool Validate() override;
  std::string ToString() const override { return nome_; }
  std::string TableName() const override { return "TFinBandeira"; }

  const std::string& Nome() const { return nome_; }
  //! Keeps the name trimmed.
  void SetNome(const std::string& nome);

  int IdBandeira = 0;
  TdfxBandeiraCartao Tipo = bcOutros;

 private:
  bool ExisteLinha(const std::string& sql, int id);

  std::string nome_;
};

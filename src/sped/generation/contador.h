// TContador: the accountant the SPED inputs name (table TSpdContador), written to record 0100. It
// owns its address. CPF and CNPJ are held with their masks and stored as digits.
#pragma once

#include <memory>
#include <string>

#include "erp/endereco.h"
#include "foundation/data/active_record.h"

class TContador : public TActiveRecord {
 public:
  //! An empty accountant with an empty address (no city).
  TContador();

  //! Reads the row when the id is not 0 and differs from the one held; otherwise nothing.
  void Load(int id) override;
  void Carregar(int id) { Load(id); }
  //! The row of IdContador, when there is one, into the fields and the address.
  virtual void LerRegistro();
  //! arsEditando: UPDATE; arsIncluindo: a new IdContador and INSERT; arsExcluindo: DELETE.
  bool Save() override;
  std::string TableName() const override { return "TSpdContador"; }

  TEndereco& Endereco() { return *endereco_; }
  const TEndereco& Endereco() const { return *endereco_; }

  int IdContador = 0;
  std::string Nome;
  std::string CPF;   // 999.999.999-99
  std::string CNPJ;  // 99.999.999/9999-99
  std::string CRC;
  bool CPFBaixaXml = false;
  bool CnpjBaixaXml = false;
  std::string NomeSistema;
  //! The author an insert records, given by whoever saves; never read from the row.
  int IdUsuario = 0;

 private:
  std::unique_ptr<TEndereco> endereco_;
};

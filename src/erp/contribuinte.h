// TContribuinte: a customer's tax profile, the row of TFisContribuinte keyed like the person. A detail
// of the customer record, loaded on first request and saved with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/data/active_collection.h"

class TContribuinte : public TActiveRecordDetail {
 public:
  //! The row of the key; no row keeps the defaults.
  void Load(const TPrimaryKey& key) override;
  //! UPDATE OR INSERT of the row of the key (the table's primary key matches).
  void Save(const TPrimaryKey& key) override;
  void AssignTo(TActiveRecordDetail& dest) const override;

  uint8_t Atividade = 0;
  bool SubstitutoTributario = false;
  bool CreditoOutorgado = true;
  bool CreditoIcmsLimitado = false;
  double CreditoIcmsLimiteMaximo = 0;
  bool CreditoIcmsForcarCalculo = false;
  std::vector<std::string> SegmentosMercadoria;  // the column's text split at ","
  double ReducaoMVA = 0;
  int DestinoOperacao = 0;
};

// TInventarioSPED: a stored stock inventory of a company (tables TSPDInventario and
// TSPDInventarioProduto) that block H writes. The items to save come from a dataset the caller owns.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/data/active_record.h"
#include "foundation/date_time.h"
#include "foundation/logging.h"

class TInventarioSPED : public TActiveRecord {
 public:
  //! `empresa` is the company's code. Year and month are today's, by `relogio`. The progress of a
  //! save goes to `log`, when given (the caller's, which must outlive it).
  explicit TInventarioSPED(int empresa, TLog* log = nullptr, const TClock& relogio = SystemClock());

  //! The inventory's row; ERecordNotFound "Inventário %d não encontrado !!!" when missing.
  void Load(int id) override;
  void Carregar(int id) { Load(id); }
  //! The row (UPDATE, replacing the items, or INSERT with a new id), then GravarItens.
  bool Save() override;
  //! One TSPDInventarioProduto row per item with a quantity above 0.
  void GravarItens();
  std::string TableName() const override { return "TSPDInventario"; }

  int Empresa() const { return empresa_; }
  //! The 0-based motive of the stored 1-based column (1 = code 01); 0 stands for "not set" too.
  static uint8_t MotivoDaColuna(int coluna) { return coluna > 0 ? static_cast<uint8_t>(coluna - 1) : 0; }

  int IdInventario = 0;
  int16_t Ano = 0;
  uint8_t Mes = 0;
  uint8_t TipoArquivo = 0;
  std::string PrecoUtilizado;
  //! The items to save (columns IdProduto, Qtde, Custo, CustoOriginal); not owned.
  TDataSet* Itens = nullptr;
  uint8_t MotivoInventario = 0;  // 0 to 5 for the H005 codes 01 to 06
  //! The author a save records, given by whoever saves; never read from the row.
  int IdUsuario = 0;

 private:
  int empresa_;
  TLog* log_;
};

// TProdutoSPED: one product as records 0200, 0190 and H010 need it, built from a product row of the
// data module (or an inventory row, which adds quantity and cost). It owns its product group.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "erp/grupo_produto.h"
#include "foundation/fixed_decimal.h"
#include "sped/generation/linhas_sped.h"

//! TIPO_ITEM of record 0200 for a group's purpose: consumption material 07, services 09, anything
//! else goods for resale 00.
uint8_t TipoItemDoGrupo(const TGrupoProduto& grupo);

//! How many of the product's stock unit (0200's UNID_INV: its taxable unit, else its package) one
//! `unidade` holds: 1 for the stock unit itself, the taxable quantity of the package for the
//! package; none where the product's registration does not say.
std::optional<double> FatorParaUnidadeDoEstoque(const TLinhaProduto& linha, const std::string& unidade);

class TProdutoSPED {
 public:
  //! From the row. An inventory row of a company that is not a pharmacy counts its quantity and
  //! cost in the taxable unit when the product has a taxable factor.
  TProdutoSPED(const TLinhaProduto& linha, uint8_t tipo_empresa);
  TProdutoSPED(const TProdutoSPED&) = delete;
  TProdutoSPED& operator=(const TProdutoSPED&) = delete;

  std::string Codigo;     // COD_ITEM: the id with 6 digits
  std::string Descricao;  // without accents nor "|"
  std::unique_ptr<TGrupoProduto> Grupo;
  uint8_t TipoItem = 0;
  std::string CodigoNCM;  // the first 8 digits
  std::string CodigoBarras;
  std::string Unidade;
  std::string DescricaoUnidade;
  double Quantidade = 0;
  TDecimal6 Custo;  // the unit cost, to six decimals in H010: the taxable unit's is a quotient
  //! The same cost to four decimals, taken from the row once: the unit base of H020 is rounded from
  //! it, not from the six decimals written.
  Currency CustoMoeda;
  //! The item's value, the quantity times the unit cost in cents: the same product in the taxable
  //! unit as in the package, so it is taken exactly from the row's own quantity and cost.
  Currency Valor;
};

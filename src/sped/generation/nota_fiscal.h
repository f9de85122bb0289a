// The values the purchase and sales steps take from one note and one item: the data module's readers
// fill them from a document row (and, for purchases, from the note's stored NF-e XML), applying the
// CST, CFOP, rate and relief rules the EFD records need. Money and rates are Currency, exact from the
// row to the record; the quantity is a double. Plain values; nothing here is owned except the relief
// array.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/currency.h"
#include "foundation/date_time.h"

struct TCobr;

//! The ICMS relief of each item of a purchase, indexed by the item's nItem (index 0 is never set).
using TValoresPorItem = std::vector<Currency>;

// One note as the C100 of a purchase or of an issued note needs it. Cells a reader does not fill
// keep what the previous note of the same walk left there.
struct TNotaFiscal {
  int IdNota = 0;
  int Numero = 0;
  TDateTime DataEmissao = 0;
  TDateTime DataEntradaSaida = 0;
  std::string Serie;
  std::string Modelo;  // at most 2 characters
  std::string Chave;   // at most 44 characters
  uint8_t TipoVenda = 0;
  uint8_t IndOperacao = 0;   // 0 entry, 1 exit
  uint8_t IndPagamento = 0;  // ordinal of C100 IND_PGTO
  uint8_t IndFrete = 0;      // ordinal of C100 IND_FRT
  int IdFornecedor = 0;
  int IdCliente = 0;
  int IdNatureza = 0;
  uint8_t Situacao = 0;  // ordinal of COD_SIT
  Currency ValorDocumento;
  Currency ValorDesconto;
  Currency ValorMercadorias;
  Currency ValorFrete;
  Currency ValorSeguro;
  Currency ValorOutras;
  Currency ValorFCPST;
  Currency BaseICMS;
  Currency ValorICMS;
  Currency BaseICMSST;
  Currency ValorICMSST;
  Currency ValorIPI;
  Currency TotalProdutos;
  Currency TotalBaseICMSST;
  Currency TotalICMSST;
  Currency TotalIPI;
  Currency TotalPIS;
  Currency TotalCOFINS;
  std::string CodParticipante;
  //! The billing group of the purchase's XML; not owned, valid until the data module loads the
  //! next purchase XML.
  const TCobr* Cobranca = nullptr;
  TValoresPorItem ValoresPorItem;
};

// One item as the C170 and the C190 accumulation need it.
struct TItemNota {
  int IdProduto = 0;
  std::string Descricao;
  double Quantidade = 0;
  std::string Unidade;
  std::string CFOP;  // at most 4 characters
  uint8_t TipoICMS = 0;
  int IdGrupoICMS = 0;
  std::string CST;  // at most 3 characters
  Currency AliquotaICMS;
  Currency BaseICMS;
  Currency ValorICMS;
  Currency ReducaoBaseICMS;
  Currency AliquotaST;
  Currency BaseICMSST;
  Currency ValorICMSST;
  Currency ValorSTTotais;  // the ST value that goes into the note and C190 operation totals
  Currency ValorDesoneracao;
  Currency ValorFCPST;
  std::string CodNatureza;
  std::string CSTIPI;  // at most 3 characters
  Currency AliquotaIPI;
  Currency BaseIPI;
  Currency ValorIPI;
  std::string CSTPIS;  // at most 3 characters
  Currency AliquotaPIS;
  Currency BasePIS;
  Currency ValorPIS;
  std::string CSTCOFINS;  // at most 3 characters
  Currency AliquotaCOFINS;
  Currency BaseCOFINS;
  Currency ValorCOFINS;
  Currency TotalBruto;
  Currency Desconto;
  Currency Frete;
  Currency Seguro;
  Currency ValorII;
  Currency Acrescimo;
  Currency Outros;
};

// The key of a purchase CST/CFOP rule: operation, product-group type, the ERP's ICMS type and
// whether the participant is in another state than the company.
struct TChaveTributacao {
  int IdOperacao = 0;
  int IdGrupoTipo = 0;
  int TipoICMS = 0;
  bool Interestadual = false;
  bool operator==(const TChaveTributacao&) const = default;
};

// The fixed rules of the note and item readers: the C100 payment and freight indicators, the ICMS
// rate, base and value an issued item keeps by its CST, the sale types that change a note's
// participant or direction, and the ICMS relief per item weighed against the NF-e's totals.
#pragma once

#include <cstdint>
#include <string_view>

#include "sped/generation/nota_fiscal.h"

class TNFe;

//! The C100 IND_PGTO ordinal of the ERP's payment type: 0 cash, 1 term, 2 and 9 other, else none.
uint8_t IndicadorPagamento(int tipo_pagamento);
//! The C100 IND_FRT ordinal of the ERP's freight type: 0 (third parties) 2, 1 (issuer) 0,
//! 2 (recipient) 1, 9 (no freight) 5, else 6 (none).
uint8_t IndicadorFrete(int tipo_frete);

//! The integer of the last two characters of a three-character CST; of the whole text otherwise.
int CodigoCST(std::string_view cst);
//! Taxed codes (0, 10, 20, 70) without a rate take 17; untaxed ones (30, 40, 41, 50, 60) 0.
Currency AliquotaPorCST(int codigo, Currency aliquota);
//! Untaxed codes (30, 40, 41, 50, 60) keep no ICMS base.
Currency BaseCalculoPorCST(int codigo, Currency valor);
//! Untaxed codes (30, 40, 41, 50, 60) keep no ICMS value.
Currency ValorICMSPorCST(int codigo, Currency valor);

//! Purchase-like sale types whose participant is the supplier: devolução de compra, remessa,
//! retorno de remessa, compra, compra de insumo.
bool TipoVendaComFornecedor(int tipo_venda);
//! Sale types that are entries for the company: compra, compra de insumo.
bool TipoVendaDeEntrada(int tipo_venda);

//! The ICMS relief of each item by its nItem. Empty when the note has no relief. An item takes its
//! relief when its indDeduzDeson is "1", or when it has none and the note's total matches the sum
//! of its values less the relief better than the sum itself; "0" leaves it at 0.
TValoresPorItem ValoresPorItemDoXml(const TNFe& nfe);

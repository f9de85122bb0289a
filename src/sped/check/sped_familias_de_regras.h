// The families of rules over a whole file that the guide states record by record: a document's
// tax situation against its amounts, its units against the item's, the reduction Z totals, the
// periods and balances of block E, the inventory's date and the CIAP. Internal to src/sped/check;
// each reads the records once and keeps no state between files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sped/check/sped_registros_do_arquivo.h"

namespace sped_check::detail {

//! Items, units and tax situations of the documents of block C and of the inventory.
void ChecarRegrasDosDocumentos(const TLinhas& records, const TCabecalho& header, TColetor& sink);
//! Periods and balances of block E, the inventory's date and the CIAP of block G.
void ChecarRegrasDeApuracao(const TLinhas& records, const TCabecalho& header, TColetor& sink);
//! The guide's statements on single fields of blocks 0, C and D: amounts above zero, dates,
//! conditional fields, totals of children, analytic records against items, CFOPs, keys, profiles.
void ChecarEnunciados(const TLinhas& records, const TCabecalho& header, TColetor& sink);
//! Fields that depend on each other, dates, totals of children and the DIFAL of blocks E, G, H, K, 1.
void ChecarRegrasDosBlocos(const TLinhas& records, const TCabecalho& header, TColetor& sink);

//! The UF of a two-digit IBGE state code ("35" is "SP"); empty for no state.
std::string_view UfDoPrefixoIbge(std::string_view prefix);
//! Whether an access key has its 44 positions and a right check digit.
bool ChaveDeAcessoValida(std::string_view key);
//! yyyymmdd of the day after a yyyymmdd date.
int DiaSeguinte(int yyyymmdd);
//! A yyyymmdd date as the file writes it: "31012024".
std::string Ddmmaaaa(int yyyymmdd);

}  // namespace sped_check::detail

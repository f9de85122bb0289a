// Constant tables of names and codes that the ERP's customer, product and sales rows store as small
// ordinals. The tables are plain constant data; read them by a stored ordinal through
// TabelaItem (or the named helpers), which refuses an ordinal outside the table instead of reading
// past it, since the ordinal comes from the database.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "fiscal/codigos_fiscais.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"

// An ordinal read from the database that is outside its table.
KRO_DECLARE_EXCEPTION(ETabelaIndiceInvalido, KroException);

extern const std::array<std::string_view, 4> NomesRegimeTributario;
extern const std::array<std::string_view, 2> NomesRegimeTributarioNFe;
//! The ICMS situations by the ERP's ICMS type (0 to 14): the fiscal leaf's table.
inline constexpr const std::array<TSituacaoICMS, 15>& SituacoesICMS = kSituacoesICMS;
extern const std::array<std::string_view, 14> MotivosDesoneracaoICMS;
//! Operation kinds of sales documents (0 to 20).
extern const std::array<std::string_view, 21> NomesTipoOperacao;
extern const std::array<std::string_view, 4> NomesDestinoOperacao;
extern const std::array<std::string_view, 13> NomesTipoAtividade;
extern const std::array<std::string_view, 10> NomesBaseCusto;
extern const std::array<std::string_view, 6> NomesTipoCartao;

//! The row of `table` at `ordinal`; outside 0..N-1 raises ETabelaIndiceInvalido
//! "Valor fora da tabela <nome>: <ordinal>".
template <typename Linha, std::size_t N>
const Linha& TabelaLinha(const std::array<Linha, N>& table, long long ordinal, std::string_view nome) {
  if (ordinal < 0 || ordinal >= static_cast<long long>(N)) {
    throw ETabelaIndiceInvalido(Format("Valor fora da tabela %s: %d", std::string(nome), ordinal));
  }
  return table[static_cast<std::size_t>(ordinal)];
}

//! The entry of a table of names at `ordinal`, as TabelaLinha.
template <std::size_t N>
std::string TabelaItem(const std::array<std::string_view, N>& table, long long ordinal, std::string_view nome) {
  return std::string(TabelaLinha(table, ordinal, nome));
}

//! The CST of an ICMS situation ordinal ("10" for 3).
std::string CodigoSituacaoICMS(long long ordinal);
//! The name of an ICMS situation ordinal.
std::string NomeSituacaoICMS(long long ordinal);
//! The name of an invoice's operation kind ("Venda Cozuma" for 16).
std::string NomeTipoOperacao(long long ordinal);

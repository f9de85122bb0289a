// The SQL texts of the SPED data module and the conditions that complete them at run time. Values
// enter them only as integers, internal dates and the one quoting routine.
#pragma once

#include <string>
#include <string_view>

#include "foundation/date_time.h"

namespace sql_sped {

// Registries shared by every company of the database, read for the ids a month names (" WHERE ...
// IN (...)" completes them) or, the products, whole when the file lists them all. No order: the rows
// are found by id.
extern const char* const kClientes;
extern const char* const kFornecedores;
extern const char* const kProdutos;

// Lookups, read whole.
extern const char* const kCFOP;
extern const char* const kCompraTributacao;
extern const char* const kPisCofins;
extern const char* const kNCM;
extern const char* const kGrupoICMS;
extern const char* const kNatOperacao;
extern const char* const kTipoOperacao;

// Documents: the text, then " WHERE ..." (items) or "WHERE ..." (notes), then, for the purchases, the
// order; the issued notes and their items are put in order in memory.
//! With "%d" where the largest XML read goes: one above it is not sent by the server (its column is
//! NULL), only its size (TamanhoXML).
extern const char* const kNotasEntrada;
extern const char* const kItensEntrada;
extern const char* const kNotasEmitidas;
extern const char* const kItensEmitidos;
extern const char* const kOrdemNotas;
extern const char* const kOrdemItensEntrada;

// The documents a selection should yield, to tell which ones the joins of the reading left out.
extern const char* const kConferenciaNotasEntrada;
extern const char* const kConferenciaItensEmitidos;

//! The inventory query: the company's state (quoted here), the company and the inventory. Unordered.
std::string Inventario(std::string_view uf, int empresa, int id_inventario);

//! "(col >= 'first day' AND col < 'day after the last')": whole days, whatever the column's type.
std::string CondicaoPeriodo(std::string_view coluna, TDateTime inicio, TDateTime fim);

//! The purchases a generation takes for a period: the company's concluded notes, not ignored, of an
//! operation that moves the fiscal stock, by SPED date. Columns qualified by "Nta." and "Opr.".
std::string CondicaoComprasDoPeriodo(int empresa, TDateTime inicio, TDateTime fim);

//! The issued notes of a period: the company's authorised, cancelled and voided notes by SPED date.
//! Columns qualified by "Nta.".
std::string CondicaoEmitidasDoPeriodo(int empresa, TDateTime inicio, TDateTime fim);

}  // namespace sql_sped

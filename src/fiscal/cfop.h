// The direction and reach of a fiscal operation code (CFOP), told by its first digit: 1, 2 and 3 are
// entries (within the state, from another state, from abroad), 5, 6 and 7 the matching exits. One
// table answers every question the ERP, the SPED generation and the SPED file's check ask of it.
#pragma once

#include <string_view>

//! False for a CFOP whose first character is '1', '2' or '3'; true otherwise, the empty text too:
//! whatever is not known to be an entry is treated as an exit (the IPI CST of an item keeps its side).
bool EhCFOPSaida(std::string_view cfop);
//! True for an exit within the country (first digit 5 or 6); exports and unknown codes are not.
bool CFOPDeSaidaNoPais(std::string_view cfop);
//! True for an entry within the country (first digit 1 or 2); imports and unknown codes are not.
bool CFOPDeEntradaNoPais(std::string_view cfop);
//! True for an entry of any reach (first digit 1, 2 or 3); unknown codes and the empty text are not.
bool CFOPDeEntrada(std::string_view cfop);
//! True for an exit of any reach (first digit 5, 6 or 7); unknown codes and the empty text are not.
bool CFOPDeSaida(std::string_view cfop);

//! True for a code of the CFOP's form: four digits, the first 1, 2, 3, 5, 6 or 7.
bool CFOPBemFormado(std::string_view cfop);
//! True for a code of our copy of the CFOP table (Ajuste SINIEF 07/01 as amended; cfop_tabela.inc).
//! The guide makes the table binding: the SPED file's check refuses a code missing from it.
bool CFOPNaTabela(std::string_view cfop);
//! Whether a well-formed `cfop` is the title of a group of the table (1.100, 5.400, 6.350: the codes
//! ending in 00 or 50), which names no operation and is never a CFOP of a document.
bool CFOPTituloDeGrupo(std::string_view cfop);

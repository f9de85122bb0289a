// Yes/no questions that the SPED writer's field checks ask about a value (UF, CNPJ, CPF, state
// registration, CEP, municipality, gênero code, consumption class), plus the zero fill of a code.
// The answers only decide whether a check message is reported; they never change what is written.
#pragma once

#include <string>

// The municipality question is the fiscal leaf's; it comes with the others so a block asks them all
// through this header.
#include "fiscal/municipios_ibge.h"

//! True when the text is one of the 27 UFs; an empty text is false.
bool IsValidUF(const std::string& uf);
//! True when the CEP (8 digits, a hyphen allowed) lies in the Correios range of the UF; empty is false.
bool IsValidCEPForUF(const std::string& cep, const std::string& uf);
//! True when the text is empty or a CNPJ whose check digits are right.
bool IsValidCNPJ(const std::string& cnpj);
//! True when the text is empty or a CPF whose check digits are right.
bool IsValidCPF(const std::string& cpf);
//! True when the state registration is valid for the UF ("ISENTO" included); empty is false.
bool IsValidIEForUF(const std::string& ie, const std::string& uf);
//! True when the text is one of the item gênero codes "00" to "99" (exactly two digits).
bool IsValidGeneroCode(const std::string& code);
//! True when the consumption class is allowed for the utility-bill model (06, 28, 29); other models
//! accept any class.
bool IsValidConsumptionClass(const std::string& model, const std::string& consumption_class);
//! The text prefixed with "0" up to width characters; a text already that long comes back unchanged.
std::string PadLeftZeros(const std::string& text, int width);

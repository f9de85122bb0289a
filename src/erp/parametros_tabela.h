// The constant definition of every ERP parameter: name, default, scope and description, by ordinal.
// The registry reads it; nothing here touches the database.
#pragma once

#include <array>
#include <cstdint>

#include "erp/parametro_enum.h"
#include "erp/parametros.h"

// Where a parameter's default comes from. Credentials are not written here: their defaults live in
// the defaults settings file (see TParametrosPadraoSecretos).
enum class TOrigemPadrao : uint8_t {
  Inteiro,           // Numero
  Texto,             // Texto
  Logico,            // Numero: 0 or 1
  Moeda,             // Numero: ten-thousandths
  DataHoraRegistro,  // the local date and time when the parameter is registered
  Segredo            // Numero: which of the credential defaults
};

struct TPadraoParametro {
  TOrigemPadrao Origem;
  int64_t Numero;
  const char* Texto;
};

struct TDefinicaoParametro {
  const char* Nome;  // the enumeration name; the stored key is its upper-case form
  TPadraoParametro Padrao;
  TEscopoParametro Escopo;
  const char* Descricao;
};

//! The definitions in ordinal order.
extern const std::array<TDefinicaoParametro, ParametroCount> DefinicoesParametros;

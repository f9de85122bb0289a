// TParametroEnum: the ERP's parameters by ordinal, generated from the one list of them
// (erp/parametros.def), so that a value's name and its row cannot drift apart.
#pragma once

#include <cstdint>

enum class TParametroEnum : uint16_t {
#define PARAMETRO(nome, padrao, escopo, descricao) nome,
#include "erp/parametros.def"
#undef PARAMETRO
};

//! How many parameters the ERP knows (ordinals 0 to ParametroCount - 1).
inline constexpr int ParametroCount = 0
#define PARAMETRO(nome, padrao, escopo, descricao) +1
#include "erp/parametros.def"
#undef PARAMETRO
    ;
// The ERP's programs know exactly these: a line added to or lost from the list shows here first.
static_assert(ParametroCount == 729, "the ERP knows 729 parameters");

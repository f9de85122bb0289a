// The ERP's parameters as constant data. Descriptions are the texts the ERP's own screens show; the
// agent never displays them.
#include "erp/parametros_tabela.h"

namespace {

constexpr TPadraoParametro Inteiro(int64_t valor) { return {TOrigemPadrao::Inteiro, valor, ""}; }
constexpr TPadraoParametro Texto(const char* valor) { return {TOrigemPadrao::Texto, 0, valor}; }
constexpr TPadraoParametro Logico(bool valor) { return {TOrigemPadrao::Logico, valor ? 1 : 0, ""}; }
constexpr TPadraoParametro Moeda(int64_t decimos_de_milesimo) { return {TOrigemPadrao::Moeda, decimos_de_milesimo, ""}; }
constexpr TPadraoParametro DataHoraDoRegistro() { return {TOrigemPadrao::DataHoraRegistro, 0, ""}; }
constexpr TPadraoParametro Segredo(int64_t qual) { return {TOrigemPadrao::Segredo, qual, ""}; }

}  // namespace

// One row per line of the list, in ordinal order.
const std::array<TDefinicaoParametro, ParametroCount> DefinicoesParametros = {{
#define PARAMETRO(nome, padrao, escopo, descricao) {#nome, padrao, escopo, descricao},
#include "erp/parametros.def"
#undef PARAMETRO
}};

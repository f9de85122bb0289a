/*
 * Defines the name tables declared in the header, each sized to the ordinals the ERP stores, and
 * the three named lookups that read them through TabelaLinha or TabelaItem. The plain arrays are
 * filled at static initialization. MotivosDesoneracaoICMS alone is built by copying names out of
 * the fiscal table of reasons, so the two tables keep the same order.
 */
#include "erp/cliente_tabelas.h"

#include <iterator>

#include "fiscal/codigos_fiscais.h"

const std::array<std::string_view, 4> NomesRegimeTributario = {"Simples Nacional", "Excesso de Receita",
                                                               "Regime Normal", "MEI"};
const std::array<std::string_view, 2> NomesRegimeTributarioNFe = {"Regime Normal", "Simples Nacional"};

// The names of the fiscal leaf's reasons for ICMS relief, which the ERP numbers in the same order.
const std::array<std::string_view, 14> MotivosDesoneracaoICMS = [] {
  // The copy below walks the local array's 14 slots; this assertion stops the build if the fiscal
  // table holds a different count, so no slot is left empty or read past.
  static_assert(std::size(kMotivosDesoneracaoICMS) == 14);
  std::array<std::string_view, 14> nomes{};
  for (size_t i = 0; i < nomes.size(); ++i) nomes[i] = kMotivosDesoneracaoICMS[i].nome;
  return nomes;
}();

const std::array<std::string_view, 21> NomesTipoOperacao = {
    "Indefinido",          "Venda",           "Orçamento",         "Condicional",
    "Entrega Futura",      "Ordem de Serviço", "Devolução de Venda", "Transferência",
    "Devolução de Compra", "Remessa",         "Retorno de Remessa", "Compra",
    "Venda Porta a Porta", "Compra de Insumo", "Nota de Estorno",    "Expedição",
    "Venda Cozuma",        "Nota Complementar", "Devolução de Condicional", "Expedição em Balança",
    "Faturamento de Condicional"};

const std::array<std::string_view, 4> NomesDestinoOperacao = {"Indefinido", "Interna", "Interestadual", "Exterior"};

const std::array<std::string_view, 13> NomesTipoAtividade = {
    "Indefinida",           "Consumidor",            "Industria",          "Prestador de Serviço",
    "Produtor Rural",       "Comercio Varejista",    "Comércio Atacadista", "Comércio Distribuidor",
    "Comércio Integrado",   "Comércio Especializado", "Comércio Exterior",  "E-commerce",
    "Franchising ou franquia"};

const std::array<std::string_view, 10> NomesBaseCusto = {
    "Indefinido",          "Custo de Fábrica", "Custo da Nota",    "Custo de Reposicao", "Preço Mínimo",
    "Ponto de Equilibrio", "Preço de Venda",   "Preço de Atacado", "Preco do Catalogo",  "Preço de Varejo"};

const std::array<std::string_view, 6> NomesTipoCartao = {"Débito",       "Crédito",      "Voucher",
                                                         "Frota",        "Private Label", "Indefinido"};

// The table names in the messages are the ones the ERP has always reported for these lookups.
std::string CodigoSituacaoICMS(long long ordinal) {
  // An ordinal outside 0..14 raises ETabelaIndiceInvalido before any row is read. The CST view is
  // copied into a std::string, so the caller owns its own text.
  return std::string(TabelaLinha(SituacoesICMS, ordinal, "CodigosSituacaoICMS").CST);
}

std::string NomeSituacaoICMS(long long ordinal) {
  return std::string(TabelaLinha(SituacoesICMS, ordinal, "NomesSituacaoICMS").Nome);
}

// An ordinal of 21 raises "Valor fora da tabela NomesTipoOperacao: 21", since the table holds only
// 0 to 20.
std::string NomeTipoOperacao(long long ordinal) { return TabelaItem(NomesTipoOperacao, ordinal, "NomesTipoOperacao"); }

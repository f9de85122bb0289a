#include "fiscal/apuracao_icms.h"

#include <algorithm>
#include <iterator>

namespace {

// The CFOPs the validator places apart from their direction.
struct TExcecaoCFOP {
  std::string_view cfop;
  TLadoApuracao lado;
};
constexpr TExcecaoCFOP kExcecoes[] = {
    {"1605", TLadoApuracao::kDebito},  // a debit balance received from another establishment
    {"5605", TLadoApuracao::kCredito},  // a debit balance transferred to another establishment
    {"5929", TLadoApuracao::kNenhum},  // exits a cash register's document already taxed
    {"6929", TLadoApuracao::kNenhum},
};

// Entries under substitution for resale or use, and fuels: their ST was paid by the supplier.
constexpr std::string_view kCFOPsSemCreditoST[] = {"1410", "1411", "1414", "1415", "1660", "1661", "1662",
                                                   "2410", "2411", "2414", "2415", "2660", "2661", "2662"};

// Table 5.4: the obligations of the ICMS of the informant's own operations.
constexpr std::string_view kCodigosObrigacao[] = {"000", "003", "004", "005", "006", "090"};
// Table 5.4: the obligations the validator takes for the ICMS withheld by substitution, 999 the ST
// of exits to another state.
constexpr std::string_view kCodigosObrigacaoST[] = {"001", "002", "006", "999"};

// Table 5.4 by the state owed: the company's own, and any other.
constexpr std::string_view kCodigosObrigacaoSTDaUF[] = {"001", "002", "006"};
constexpr std::string_view kCodigosObrigacaoSTOutraUF[] = {"999", "006"};

template <size_t N>
bool NaTabela(const std::string_view (&tabela)[N], std::string_view codigo) {
  return std::find(std::begin(tabela), std::end(tabela), codigo) != std::end(tabela);
}

}  // namespace

TLadoApuracao LadoDaApuracao(std::string_view cfop) {
  for (const TExcecaoCFOP& excecao : kExcecoes) {
    if (excecao.cfop == cfop) return excecao.lado;
  }
  if (cfop.empty()) return TLadoApuracao::kNenhum;
  switch (cfop.front()) {
    case '1':
    case '2':
    case '3': return TLadoApuracao::kCredito;
    case '5':
    case '6':
    case '7': return TLadoApuracao::kDebito;
    default: return TLadoApuracao::kNenhum;
  }
}

bool CFOPSemCreditoST(std::string_view cfop) { return NaTabela(kCFOPsSemCreditoST, cfop); }

bool CodigoObrigacaoICMS(std::string_view cod_or) { return NaTabela(kCodigosObrigacao, cod_or); }

bool CodigoObrigacaoICMSST(std::string_view cod_or) { return NaTabela(kCodigosObrigacaoST, cod_or); }

bool CodigoObrigacaoICMSSTDaUF(std::string_view cod_or, bool uf_da_empresa) {
  return uf_da_empresa ? NaTabela(kCodigosObrigacaoSTDaUF, cod_or) : NaTabela(kCodigosObrigacaoSTOutraUF, cod_or);
}

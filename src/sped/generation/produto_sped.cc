#include "sped/generation/produto_sped.h"

#include "foundation/str_utils.h"
#include "foundation/text.h"
#include "foundation/variant.h"
#include "sped/generation/regras_sped.h"

namespace {

// A pharmacy keeps its inventory in the units it sells: its quantities are never converted.
constexpr uint8_t kTipoEmpresaFarmacia = 8;

// TIPO_ITEM of 0200 by the group's purpose; a purpose not listed is goods for resale.
struct TTipoItemFinalidade {
  uint8_t finalidade;
  uint8_t tipo_item;
};
constexpr TTipoItemFinalidade kTiposItem[] = {{fgUsoConsumo, 7}, {fgPrestacaoServico, 9}};
constexpr uint8_t kTipoItemRevenda = 0;

constexpr size_t kDigitosNCM = 8;

}  // namespace

uint8_t TipoItemDoGrupo(const TGrupoProduto& grupo) {
  for (const TTipoItemFinalidade& tipo : kTiposItem) {
    if (tipo.finalidade == grupo.IdTipo) return tipo.tipo_item;
  }
  return kTipoItemRevenda;
}

std::optional<double> FatorParaUnidadeDoEstoque(const TLinhaProduto& linha, const std::string& unidade) {
  const std::string tributada = Trim(linha.UnidadeTributada);
  const std::string estoque = tributada.empty() ? Trim(linha.Embalagem) : tributada;
  if (unidade == estoque) return 1.0;
  if (unidade == Trim(linha.Embalagem) && linha.TribQtde > 0) return linha.TribQtde;
  return std::nullopt;
}

TProdutoSPED::TProdutoSPED(const TLinhaProduto& linha, uint8_t tipo_empresa) {
  Codigo = ZeroPad(Variant(linha.IdProduto), 6);
  // The delimiter of the file must never appear inside a field.
  Descricao = Trim(StringReplaceAll(RemoveAccents(linha.Descricao), "|", " "));
  Grupo = std::make_unique<TGrupoProduto>();
  Grupo->IdGrupo = linha.GrupoId;
  Grupo->Descricao = linha.GrupoDescricao;
  Grupo->TipoProduto = static_cast<uint8_t>(linha.GrupoTipoProduto);
  const int finalidade = CodigoFinalidade(linha.GrupoTipo);
  Grupo->IdTipo = static_cast<uint8_t>(finalidade < 0 ? fgIndefinida : finalidade);
  Grupo->GrupoBalanca = SNToBool(linha.GrupoBalanca);
  TipoItem = TipoItemDoGrupo(*Grupo);
  CodigoNCM = OnlyNumbers(linha.CodNcm).substr(0, kDigitosNCM);
  CodigoBarras = OnlyNumbers(linha.CodBarras);
  const std::string tributada = Trim(linha.UnidadeTributada);
  Unidade = tributada.empty() ? Trim(linha.Embalagem) : tributada;
  DescricaoUnidade = Trim(tributada.empty() ? linha.EmbalagemDescricao : linha.UnidadeTributadaDescricao);
  if (!linha.TemQuantidade) return;
  Quantidade = linha.Qtde;
  Custo = TDecimal6::FromCurrency(linha.Custo);
  CustoMoeda = linha.Custo;
  Valor = ValorEmCentavos(linha.Qtde, linha.Custo);
  if (linha.TribQtde > 0 && tipo_empresa != kTipoEmpresaFarmacia) {
    // Quantity and cost in the taxable unit: the cost one quotient of the row's exact amount,
    // rounded once at the six decimals written.
    Quantidade = linha.TribQtde * linha.Qtde;
    Custo = TDecimal6::Quotient(linha.Custo, linha.TribQtde);
    CustoMoeda = linha.Custo / linha.TribQtde;
  }
}

// The stock of TSpedFiscal: the inventory of block H (H005, H010 and, for the motives that need it,
// H020) and the company's whole product list in 0200.
#include "foundation/data/kro_query.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "foundation/str_utils.h"
#include "foundation/variant.h"
#include "sped/generation/inventario_sped.h"
#include "sped/generation/produto_sped.h"
#include "sped/generation/regras_sped.h"
#include "sped/generation/sped_fiscal.h"

namespace {

// The motives (0-based MOT_INV) whose items carry their ICMS in H020: codes 02 to 05.
constexpr uint8_t kPrimeiroMotivoComICMS = 1, kUltimoMotivoComICMS = 4;
// The ICMS types whose inventory keeps the state's rate: taxed and taxed with substitution.
constexpr int kTiposICMSComAliquota[] = {0, 3};
constexpr int kTipoICMSIsento = 1;

long double Centavos(long double valor) { return RoundHalfEven(valor, 2); }

//! The day the inventory was taken: the last day of its year and month.
TDateTime DataDoInventario(const TInventarioSPED& inventario, TDateTime padrao) {
  TDateTime dia;
  if (!TryEncodeDate(inventario.Ano, inventario.Mes, 1, dia)) return padrao;
  return DateOf(EndOfTheMonth(dia));
}

}  // namespace

std::optional<int> TSpedFiscal::InventarioDoPeriodo() {
  if (IdInventario.has_value()) return IdInventario;
  // The latest inventory taken up to the period's month; a later one belongs to a later file.
  const DateParts inicio = DecodeDate(DataINI);
  IQueryPtr query = OpenQueryFmt(
      "SELECT FIRST 1 IdInventario FROM TSPDInventario WHERE Empresa = %d AND Mes BETWEEN 1 AND 12 AND Ano > 0 "
      "AND Ano * 100 + Mes <= %d ORDER BY Ano DESC, Mes DESC, IdInventario DESC",
      {codigo_empresa_, inicio.year * 100 + inicio.month});
  if (query->Eof()) return std::nullopt;
  return query->Fields().Fields(0).AsInteger();
}

void TSpedFiscal::GerarInventario() {
  Log("SPED - Montando Invetário....");
  const std::optional<int> id = InventarioDoPeriodo();
  if (!id.has_value()) {
    Log("SPED - Nenhum inventário da empresa até o período: o bloco H segue sem inventário");
    return;
  }
  GerarBlocoH(*id);
}

void TSpedFiscal::GerarBlocoH(int id_inventario) {
  std::vector<TLinhaProduto> linhas;
  {
    IQueryPtr query = repositorio_->AbrirInventario(codigo_empresa_, id_inventario);
    linhas = TRepositorioDadosSped::LerInventario(*query);
  }
  if (linhas.empty()) return;
  auto inventario = Create<TInventarioSPED>(codigo_empresa_);
  inventario->Carregar(id_inventario);

  TBloco_H& bloco = sped_fiscal_->Bloco_H();
  bloco.RegH001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  TRegistroH005& h005 = *bloco.AddRecordH005();
  h005.DT_INV = DataDoInventario(*inventario, DataINI);
  h005.MOT_INV = inventario->MotivoInventario;
  int numero = 0;
  for (const TLinhaProduto& linha : linhas) {
    ++numero;
    const auto onde = [&] {
      return Format("SPED - Inventário %d, item %d (produto %d)", id_inventario, numero, linha.IdProduto);
    };
    ComLinhaDoErro(onde, [&] { GerarItemInventario(linha, *inventario, numero); });
  }
}

void TSpedFiscal::GerarItemInventario(const TLinhaProduto& linha, const TInventarioSPED& inventario, int numero) {
  LogDebug("Gerando Inventário... Item " + ZeroPad(Variant(numero), 5));
  TBloco_H& bloco = sped_fiscal_->Bloco_H();
  const TProdutoSPED produto(linha, empresa_.GetTipo());
  TRegistroH010& r = *bloco.AddRecordH010();
  r.COD_ITEM = produto.Codigo;
  r.UNID = produto.Unidade;
  r.QTD = produto.Quantidade;
  r.VL_UNIT = produto.Custo;
  r.VL_ITEM = Currency::FromDouble(Centavos(static_cast<long double>(produto.Quantidade) * produto.Custo));
  r.IND_PROP = 0;  // the informant's own goods in its own hands
  r.COD_CTA = parametros_->ContaInventario;

  const uint8_t motivo = inventario.MotivoInventario;
  if (motivo >= kPrimeiroMotivoComICMS && motivo <= kUltimoMotivoComICMS) {
    const int tipo = linha.TipoICMS.value_or(kTipoICMSIsento);
    bool com_aliquota = false;
    for (int t : kTiposICMSComAliquota) com_aliquota = com_aliquota || t == tipo;
    const double aliquota = com_aliquota ? linha.AliqIcms : 0;
    TRegistroH020& icms = *bloco.AddRecordH020();
    icms.CST_ICMS = CSTDoTipoICMS(linha.TipoICMS);
    if (aliquota > 0) {
      icms.BC_ICMS = r.VL_ITEM;
      icms.VL_ICMS = Currency::FromDouble(Centavos(r.VL_ITEM.ToLongDouble() * aliquota / 100));
    }
  }
  bloco.RegH001()->RegH005.Last()->VL_INV += r.VL_ITEM;
  GerarRegistro0200(produto);
  GerarRegistro0190(produto.Unidade, produto.DescricaoUnidade);
}

void TSpedFiscal::GerarProdutos() {
  Log("SPED - Processando Produtos...");
  const std::vector<const TLinhaProduto*> produtos = repositorio_->ProdutosPorCodigoBarras();
  int numero = 0;
  for (const TLinhaProduto* linha : produtos) {
    LogDebug("SPED - Processando Produtos..." + ProgressoSped(++numero, static_cast<int>(produtos.size())));
    if (cadastros_.Itens.count(ZeroPad(Variant(linha->IdProduto), 6)) != 0) continue;
    GerarRegistro0200(TProdutoSPED(*linha, empresa_.GetTipo()));
  }
}

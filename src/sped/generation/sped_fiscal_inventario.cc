// The stock of TGeracaoSped: the inventory of block H (H005, H010 and, for the motives that need it,
// H020) and, of the company's product list, the products the file names.
#include <algorithm>

#include "foundation/data/kro_query.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "foundation/str_utils.h"
#include "foundation/variant.h"
#include "sped/generation/inventario_sped.h"
#include "sped/generation/produto_sped.h"
#include "sped/generation/regras_sped.h"
#include "sped/generation/geracao_sped.h"

namespace {

// The motives (0-based MOT_INV) whose items carry their ICMS in H020: codes 02 to 05.
constexpr uint8_t kPrimeiroMotivoComICMS = 1, kUltimoMotivoComICMS = 4;
// The ICMS types whose inventory keeps the state's rate: taxed and taxed with substitution.
constexpr int kTiposICMSComAliquota[] = {0, 3};
constexpr int kTipoICMSIsento = 1;

//! The last day of a month given as IndiceMes.
TDateTime UltimoDiaDoMes(int mes) { return DateOf(EndOfTheMonth(EncodeDate(mes / 12, mes % 12 + 1, 1))); }

//! The day the inventory was taken: the last day of its year and month.
TDateTime DataDoInventario(const TInventarioSPED& inventario, TDateTime padrao) {
  TDateTime dia;
  if (!TryEncodeDate(inventario.Ano, inventario.Mes, 1, dia)) return padrao;
  return DateOf(EndOfTheMonth(dia));
}

}  // namespace

std::vector<TGeracaoSped::TInventarioArmazenado> TGeracaoSped::InventariosDaEmpresa() {
  std::string sql = Format(
      "SELECT IdInventario, Ano, Mes, motivo_inventario FROM TSPDInventario WHERE Empresa = %d AND Mes BETWEEN 1 "
      "AND 12 AND Ano > 0",
      codigo_empresa_);
  if (IdInventario.has_value()) sql += Format(" AND IdInventario = %d", *IdInventario);
  IQueryPtr query = OpenQuery(sql + " ORDER BY Ano, Mes, IdInventario");
  std::vector<TInventarioArmazenado> inventarios;
  for (; !query->Eof(); query->Next()) {
    TInventarioArmazenado inventario;
    inventario.Id = query->FieldByName("IdInventario").AsInteger();
    inventario.Mes = IndiceMes(query->FieldByName("Ano").AsInteger(), query->FieldByName("Mes").AsInteger());
    inventario.Motivo = TInventarioSPED::MotivoDaColuna(query->FieldByName("motivo_inventario").AsInteger());
    inventarios.push_back(inventario);
  }
  return inventarios;
}

bool TGeracaoSped::InventarioMensal() const {
  return parametros_->InventarioMensal || CNAEComInventarioMensal(empresa_.GetCNAE());
}

void TGeracaoSped::GerarInventario() {
  Log().Info("SPED - Montando Invetário....");
  const TDateParts inicio = DecodeDate(DataINI);
  const int periodo = IndiceMes(inicio.year, inicio.month);
  const bool mensal = InventarioMensal();
  for (const TInventarioArmazenado& inventario : InventariosDaEmpresa()) {
    const std::vector<int> meses = MesesDoInventario(inventario.Mes, inventario.Motivo, mensal);
    const std::string qual = Format("o inventário %d de %s (motivo %.2d)", inventario.Id,
                                    FormatDateTime("dd/mm/yyyy", UltimoDiaDoMes(inventario.Mes)), inventario.Motivo + 1);
    if (std::find(meses.begin(), meses.end(), periodo) != meses.end()) {
      Log().Info(Format("SPED - %s%s %s", PrefixoEmpresa(), qual,
                        GerarBlocoH(inventario.Id) ? "vai neste arquivo"
                                                   : "não tem item de produto ativo e fica fora deste arquivo"));
      continue;
    }
    // One taken up to this month whose file is a later one: the log says where it goes.
    const auto depois = std::find_if(meses.begin(), meses.end(), [&](int mes) { return mes > periodo; });
    if (inventario.Mes <= periodo && depois != meses.end()) {
      Log().Info(Format("SPED - %s%s vai no arquivo de %.2d/%.4d; o bloco H deste período não o traz", PrefixoEmpresa(),
                        qual, *depois % 12 + 1, *depois / 12));
    }
  }
  if (inicio.month == kMesDoInventarioDeFimDeAno) GerarInventarioDeFimDeAno(inicio.year - 1);
  if (mensal && !TemInventario(UltimoDiaDoMes(periodo), kMotivoInventarioFinalDoPeriodo)) {
    Log().Warn(Format("SPED - %sa empresa apresenta o inventário todo mês e o ERP não tem o de %s (motivo 01) com itens: "
                      "o arquivo vai sem ele; cadastre-o no ERP e gere o arquivo de novo",
                      PrefixoEmpresa(), FormatDateTime("dd/mm/yyyy", UltimoDiaDoMes(periodo))));
  }
  TBloco_H& bloco = sped_fiscal_->Bloco_H();
  if (!bloco.RegH001()->RegH005.Empty()) bloco.RegH001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
}

bool TGeracaoSped::TemInventario(TDateTime dia, uint8_t motivo) const {
  for (const auto& h005 : sped_fiscal_->Bloco_H().RegH001()->RegH005) {
    if (h005->MOT_INV == motivo && h005->DT_INV == dia) return true;
  }
  return false;
}

void TGeracaoSped::GerarInventarioDeFimDeAno(int ano) {
  const TDateTime fim_de_ano = EncodeDate(ano, 12, 31);
  if (TemInventario(fim_de_ano, kMotivoInventarioFinalDoPeriodo)) return;
  // The guide asks every February's file for the stock of 31 December; a value of zero is how it
  // says there was none.
  TRegistroH005& h005 = *sped_fiscal_->Bloco_H().AddRecordH005();
  h005.DT_INV = fim_de_ano;
  h005.MOT_INV = kMotivoInventarioFinalDoPeriodo;
  Log().Warn(Format("SPED - %so ERP não tem o inventário de 31/12/%d (motivo 01) com itens, que o arquivo de fevereiro "
                    "deve trazer: ele vai com valor zero, sem estoque. Se a empresa tinha estoque em 31/12/%d, cadastre "
                    "esse inventário no ERP e gere o arquivo de novo",
                    PrefixoEmpresa(), ano, ano));
}

bool TGeracaoSped::GerarBlocoH(int id_inventario) {
  std::vector<TLinhaProduto> linhas;
  {
    IQueryPtr query = repositorio_->AbrirInventario(codigo_empresa_, id_inventario);
    linhas = TRepositorioDadosSped::LerInventario(*query);
  }
  if (linhas.empty()) return false;
  auto inventario = Create<TInventarioSPED>(codigo_empresa_, &Log(), relogio_);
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
  return true;
}

void TGeracaoSped::GerarItemInventario(const TLinhaProduto& linha, const TInventarioSPED& inventario, int numero) {
  Log().Debug("Gerando Inventário... Item " + ZeroPad(Variant(numero), 5));
  TBloco_H& bloco = sped_fiscal_->Bloco_H();
  const TProdutoSPED produto(linha, empresa_.GetTipo());
  // The item's unit is the one its 0200 keeps the stock in, whichever step wrote that 0200.
  const TRegistro0200& item = GerarRegistro0200(produto);
  TRegistroH010& r = *bloco.AddRecordH010();
  r.COD_ITEM = produto.Codigo;
  r.UNID = item.UNID_INV;
  r.QTD = produto.Quantidade;
  r.VL_UNIT = produto.Custo;
  r.VL_ITEM = produto.Valor;
  r.IND_PROP = 0;  // the informant's own goods in its own hands
  r.COD_CTA = parametros_->ContaInventario;

  const uint8_t motivo = inventario.MotivoInventario;
  if (motivo >= kPrimeiroMotivoComICMS && motivo <= kUltimoMotivoComICMS) {
    const int tipo = linha.TipoICMS.value_or(kTipoICMSIsento);
    bool com_aliquota = false;
    for (int t : kTiposICMSComAliquota) com_aliquota = com_aliquota || t == tipo;
    const Currency aliquota = com_aliquota ? linha.AliqIcms : Currency();
    TRegistroH020& icms = *bloco.AddRecordH020();
    icms.CST_ICMS = CSTDoTipoICMS(linha.TipoICMS);
    // The base and the ICMS of H020 are the item's unit values, not the line's: the validator reads
    // them as what one unit would be taxed at the change of regime.
    if (aliquota > Currency()) {
      icms.BC_ICMS = ValorEmCentavos(1, produto.CustoMoeda);
      icms.VL_ICMS = PercentualEmCentavos(icms.BC_ICMS, aliquota);
    }
  }
  bloco.RegH001()->RegH005.Last()->VL_INV += r.VL_ITEM;
}

void TGeracaoSped::GerarProdutos() {
  // The validator refuses an item no other record names (unless it brings its 0205, 0220 or 0221):
  // the products of the month's documents and inventory are in the file already, and the rest of
  // the product list stays out of it.
  Log().Info("SPED - Processando Produtos...");
  int fora = 0;
  for (const TLinhaProduto* linha : repositorio_->ProdutosPorCodigoBarras()) {
    if (cadastros_.Itens.count(ZeroPad(Variant(linha->IdProduto), 6)) == 0) ++fora;
  }
  if (fora > 0) {
    Log().Info(Format("SPED - %d produto(s) do cadastro sem documento nem inventário no período ficam fora do 0200: "
                      "o validador recusa o item que nenhum registro do arquivo cita",
                      fora));
  }
}

#include "sped/generation/repositorio_dados_sped.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

#include "foundation/data/thread_connection_pool.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "foundation/text.h"
#include "nfe/reader/dfx_nfe.h"
#include "sped/generation/sped_fiscal.h"
#include "sped/generation/sql_sped.h"
#include "sped/generation/trabalhador_banco.h"

namespace {

// A query read once from its first row to its last: each row goes into the module's own typed
// rows (or is checked and dropped), so the query keeps none of those it has passed.
IQueryPtr AbrirLeituraUnica(const std::string& sql) {
  IQueryPtr query = NewQuery();
  query->Query().SetForwardOnly(true);
  query->OpenSQL(sql);
  return query;
}

template <class Row>
std::vector<Row> Consultar(const std::string& sql, std::span<const TColuna<Row>> colunas) {
  return LerLinhas<Row>(AbrirLeituraUnica(sql)->Query(), colunas);
}

template <class Row>
typename TCadastroSobDemanda<Row>::TLeitura Leitura(std::span<const TColuna<Row>> colunas) {
  return [colunas](const std::string& sql) { return Consultar<Row>(sql, colunas); };
}

//! The ids that `linhas` name through `campo`.
template <class Row>
std::vector<int> Ids(const std::vector<Row>& linhas, int Row::*campo) {
  std::vector<int> ids;
  ids.reserve(linhas.size());
  for (const Row& linha : linhas) ids.push_back(linha.*campo);
  return ids;
}
template <class Row>
std::vector<int> Ids(const TItensPorNota<Row>& itens, int Row::*campo) {
  std::vector<int> ids;
  ids.reserve(itens.Quantidade());
  itens.ParaCada([&](const Row& linha) { ids.push_back(linha.*campo); });
  return ids;
}

// The order of the issued notes and their items, which the engine would sort at the declared width of
// every column they carry: by note, then by the item's sequence.
struct TPorNota {
  template <class Row>
  bool operator()(const Row& a, const Row& b) const { return a.IdNota < b.IdNota; }
};
struct TPorNotaESequencia {
  template <class Row>
  bool operator()(const Row& a, const Row& b) const {
    return std::tie(a.IdNota, a.Sequencia) < std::tie(b.IdNota, b.Sequencia);
  }
};

template <class Row>
void Ordenar(std::vector<Row>&, std::nullptr_t) {}  // the rows as the engine gave them
template <class Row, class Ordem>
void Ordenar(std::vector<Row>& linhas, Ordem ordem) {
  if (!std::is_sorted(linhas.begin(), linhas.end(), ordem)) std::stable_sort(linhas.begin(), linhas.end(), ordem);
}

}  // namespace

template <class Row, class Ordem>
std::future<std::vector<Row>> TRepositorioDadosSped::Antecipar(std::unique_ptr<TTrabalhadorBanco>& trabalhador,
                                                               std::string sql, std::span<const TColuna<Row>> colunas,
                                                               Ordem ordem) {
  if (trabalhador == nullptr) trabalhador = std::make_unique<TTrabalhadorBanco>(pool_);
  // The work holds its own copy of the text and the column table, which is constant data.
  return trabalhador->Executar([sql = std::move(sql), colunas, ordem] {
    std::vector<Row> linhas = Consultar<Row>(sql, colunas);
    Ordenar(linhas, ordem);
    return linhas;
  });
}

template <class Row>
std::vector<Row> TRepositorioDadosSped::Receber(TAntecipadas<Row>& antecipadas, const char* sql,
                                                std::span<const TColuna<Row>> colunas) {
  if (antecipadas.empty()) return Consultar<Row>(sql, colunas);
  std::future<std::vector<Row>> leitura = std::move(antecipadas.front());
  antecipadas.pop_front();
  return leitura.get();  // the reading's failure, raised where the lookup is opened
}

TRepositorioDadosSped::TRepositorioDadosSped(TSpedFiscal& gerador, TThreadConnectionPool& pool)
    : gerador_(gerador),
      pool_(pool),
      conexao_(&RequireThreadConnection()),
      produtos_(sql_sped::kProdutos, "Pdt.IdProduto", &TLinhaProduto::IdProduto, Leitura(ColunasProdutos)),
      clientes_(sql_sped::kClientes, "Cli.IdPessoa", &TLinhaParticipante::Id, Leitura(ColunasClientes)),
      fornecedores_(sql_sped::kFornecedores, "Fcd.IdFornecedor", &TLinhaParticipante::Id,
                    Leitura(ColunasFornecedores)) {}

TRepositorioDadosSped::~TRepositorioDadosSped() {
  nfe_.reset();
  // The in-memory datasets and their queries go before the connection they were read through.
  for (TClientDataSet* dados : {&cds_cfop_, &cds_ncm_, &cds_grupo_icms_}) dados->Close();
  q_cfop_.reset();
  q_ncm_.reset();
  q_grupo_icms_.reset();
}

// ---------------------------------------------------------------- lookups

void TRepositorioDadosSped::AbrirCadastros() {
  // The lookups of plain rows depend on nothing read before them: they are read on the read-ahead
  // thread while this one reads the in-memory datasets, in the order they are taken. The products,
  // customers and suppliers are shared by every company of the database: a file reads those its
  // documents name, when it reads the documents, and the whole product registry only to list it.
  const TParametrosSPED& parametros = gerador_.Parametros();
  DescartarAntecipadas();
  if (parametros.SpedGeraProdutos) produtos_antecipados_.push_back(Antecipar(sql_sped::kProdutos, ColunasProdutos));
  compra_tributacao_antecipada_.push_back(Antecipar(sql_sped::kCompraTributacao, ColunasCompraTributacao));
  pis_cofins_antecipados_.push_back(Antecipar(sql_sped::kPisCofins, ColunasPisCofins));
  nat_operacao_antecipada_.push_back(Antecipar(sql_sped::kNatOperacao, ColunasNatOperacao));
  tipo_operacao_antecipada_.push_back(Antecipar(sql_sped::kTipoOperacao, ColunasTipoOperacao));
  // The month's longest reading, needed only after the purchases: it goes on meanwhile.
  if (parametros.SpedGeraSaidas) AnteciparNotasEmitidas();
  gerador_.Log().Info("SPED - Buscando Produtos...");
  AbrirProdutos();
  // The units a file names come with its products: each product row carries the descriptions of its
  // package and of its taxable unit.
  gerador_.Log().Info("SPED - Buscando Unidades de Medida...");
  gerador_.Log().Info("SPED - Buscando Naturezas de Operação...");
  AbrirTabela(cds_cfop_, *(q_cfop_ = std::make_unique<TSQLQuery>(*conexao_)), sql_sped::kCFOP);
  gerador_.Log().Info("SPED - Buscando Códigos NCMs...");
  AbrirTabela(cds_ncm_, *(q_ncm_ = std::make_unique<TSQLQuery>(*conexao_)), sql_sped::kNCM);
  gerador_.Log().Info("SPED - Buscando Tributação Operação de Compras...");
  AbrirCompraTributacao();
  gerador_.Log().Info("SPED - Buscando Grupos de Pis e Cofins...");
  AbrirPisCofins();
  gerador_.Log().Info("SPED - Buscando Grupos de ICMS...");
  AbrirTabela(cds_grupo_icms_, *(q_grupo_icms_ = std::make_unique<TSQLQuery>(*conexao_)), sql_sped::kGrupoICMS);
  gerador_.Log().Info("SPED - Buscando Códigos de Natureza X Tipos de Operações...");
  AbrirNatOperacao();
  gerador_.Log().Info("SPED - Buscando Tipos de Operações...");
  AbrirTipoOperacao();
}

void TRepositorioDadosSped::DescartarAntecipadas() {
  produtos_antecipados_.clear();
  compra_tributacao_antecipada_.clear();
  pis_cofins_antecipados_.clear();
  nat_operacao_antecipada_.clear();
  tipo_operacao_antecipada_.clear();
  emitidas_antecipadas_.reset();
}

void TRepositorioDadosSped::AbrirTabela(TClientDataSet& dados, TSQLQuery& consulta, const char* sql) {
  consulta.SetSQL(sql);
  dados.SetProvider(&consulta);
  dados.Open();
  // The rows are in memory now: the query's cursor and transaction are not needed any more.
  consulta.Close();
}

void TRepositorioDadosSped::AbrirProdutos() {
  produtos_.Limpar();
  if (!produtos_antecipados_.empty()) produtos_.CarregarTudo(Receber(produtos_antecipados_, sql_sped::kProdutos, ColunasProdutos));
}

void TRepositorioDadosSped::AbrirClientes() { clientes_.Limpar(); }

void TRepositorioDadosSped::AbrirFornecedores() { fornecedores_.Limpar(); }

void TRepositorioDadosSped::BuscarCadastrosDasCompras() {
  fornecedores_.Buscar(Ids(notas_entrada_, &TLinhaNotaEntrada::IdFornecedor));
  // A purchase item is the stock's principal product.
  produtos_.Buscar(Ids(itens_entrada_, &TLinhaItemEntrada::IdProdutoPrincipal));
}

void TRepositorioDadosSped::BuscarCadastrosDasEmitidas() {
  // Each note names a customer or, for the sale types of a supplier, a supplier: both are read.
  clientes_.Buscar(Ids(notas_emitidas_, &TLinhaNotaEmitida::IdCliente));
  fornecedores_.Buscar(Ids(notas_emitidas_, &TLinhaNotaEmitida::IdFornecedor));
  produtos_.Buscar(Ids(itens_emitidos_, &TLinhaItemEmitido::IdProduto));
}

void TRepositorioDadosSped::AbrirCompraTributacao() {
  compra_tributacao_.Carregar(Receber(compra_tributacao_antecipada_, sql_sped::kCompraTributacao, ColunasCompraTributacao),
                              [](const TLinhaCompraTributacao& r) {
                                return TChaveCompra(r.IdOperacao, r.IdGrupoTipo, r.TipoICMS, r.Interestadual);
                              });
}

void TRepositorioDadosSped::AbrirPisCofins() {
  pis_cofins_.Carregar(Receber(pis_cofins_antecipados_, sql_sped::kPisCofins, ColunasPisCofins),
                       [](const TLinhaPisCofins& g) { return TChavePar(g.Empresa, g.IdGrupoPisCofins); });
}

void TRepositorioDadosSped::AbrirNatOperacao() {
  nat_operacao_.Carregar(Receber(nat_operacao_antecipada_, sql_sped::kNatOperacao, ColunasNatOperacao),
                         [](const TLinhaNatOperacao& n) { return TChavePar(n.IdNatureza, n.IdGrupoICMS); });
}

void TRepositorioDadosSped::AbrirTipoOperacao() {
  tipo_operacao_.Carregar(Receber(tipo_operacao_antecipada_, sql_sped::kTipoOperacao, ColunasTipoOperacao),
                          [](const TLinhaTipoOperacao& t) { return t.CodNat; });
}

const TLinhaProduto* TRepositorioDadosSped::LocalizarProduto(int id_produto) { return produtos_.Localizar(id_produto); }

std::vector<const TLinhaProduto*> TRepositorioDadosSped::ProdutosPorCodigoBarras() {
  if (!produtos_.Completo()) produtos_.CarregarTudo(Consultar(sql_sped::kProdutos, ColunasProdutos));
  std::vector<const TLinhaProduto*> ordem = produtos_.Linhas();
  std::sort(ordem.begin(), ordem.end(), [](const TLinhaProduto* a, const TLinhaProduto* b) {
    return std::tie(a->CodBarras, a->IdProduto) < std::tie(b->CodBarras, b->IdProduto);
  });
  return ordem;
}

const TLinhaParticipante* TRepositorioDadosSped::LocalizarCliente(int id_cliente) {
  return clientes_.Localizar(id_cliente);
}

const TLinhaParticipante* TRepositorioDadosSped::LocalizarFornecedor(int id_fornecedor) {
  return fornecedores_.Localizar(id_fornecedor);
}

std::string TRepositorioDadosSped::CodigoNatureza(int id_natureza, int id_grupo_icms) {
  if (!nat_operacao_.Aberta()) AbrirNatOperacao();
  const TLinhaNatOperacao* linha = nat_operacao_.Localizar(TChavePar(id_natureza, id_grupo_icms));
  return linha != nullptr ? IntToStr(linha->CodNat) : std::string("1");
}

const TLinhaCompraTributacao* TRepositorioDadosSped::LocalizarTributacaoCompra(const TChaveTributacao& chave) {
  if (!compra_tributacao_.Aberta()) AbrirCompraTributacao();
  return compra_tributacao_.Localizar(
      TChaveCompra(chave.IdOperacao, chave.IdGrupoTipo, chave.TipoICMS, BoolToSN(chave.Interestadual)));
}

const TLinhaPisCofins* TRepositorioDadosSped::LocalizarPisCofins(int id_grupo) {
  if (!pis_cofins_.Aberta()) AbrirPisCofins();
  return pis_cofins_.Localizar(TChavePar(gerador_.CodigoEmpresa(), id_grupo));
}

const TLinhaTipoOperacao* TRepositorioDadosSped::LocalizarTipoOperacao(std::string_view cod_nat) {
  if (!tipo_operacao_.Aberta()) AbrirTipoOperacao();
  // The code is searched as the integer it must be; a text that is none is the caller's error.
  const long long codigo = StrToInt64(Trim(cod_nat));
  return tipo_operacao_.Localizar(static_cast<int>(codigo));
}

// ---------------------------------------------------------------- documents

void TRepositorioDadosSped::AbrirNotasEntrada(int id_sped) {
  const int empresa = gerador_.CodigoEmpresa();
  const std::string condicao =
      id_sped != 0 ? Format("Nta.Empresa = %d AND Nta.IdSped = %d", empresa, id_sped)
                   : sql_sped::CondicaoComprasDoPeriodo(empresa, gerador_.DataINI, gerador_.DataFIM);
  // The conference needs nothing of the reading: it is read beside it and compared after.
  std::future<std::vector<TLinhaConferenciaCompra>> conferencia = Antecipar(
      std::string(sql_sped::kConferenciaNotasEntrada) + "WHERE " + condicao + sql_sped::kOrdemNotas,
      ColunasConferenciaCompras);
  // An XML above the limit never leaves the server: only its size does, for the warning. The others
  // are read as their row is, while the query holds their bytes, and only what the file takes of
  // them is kept.
  IQueryPtr notas =
      AbrirLeituraUnica(Format(sql_sped::kNotasEntrada, gerador_.LimiteXml) + "WHERE " + condicao + sql_sped::kOrdemNotas);
  const TField& xml = notas->Query().FieldByName("XML");
  notas_entrada_ = LerLinhas<TLinhaNotaEntrada>(notas->Query(), ColunasNotasEntrada,
                                                nullptr,
                                                [&](TLinhaNotaEntrada& linha) { LerXmlCompra(xml.AsString(), linha); });
  notas.reset();
  itens_entrada_.Carregar(Consultar(std::string(sql_sped::kItensEntrada) + " WHERE " + condicao +
                                        " AND Mvt.Valido = 'S'" + sql_sped::kOrdemItensEntrada,
                                    ColunasItensEntrada));
  BuscarCadastrosDasCompras();
  AvisarComprasForaDaLeitura(conferencia.get());
}

void TRepositorioDadosSped::LiberarNotasEntrada() {
  std::vector<TLinhaNotaEntrada>().swap(notas_entrada_);
  itens_entrada_.Liberar();
}

void TRepositorioDadosSped::AvisarComprasForaDaLeitura(const std::vector<TLinhaConferenciaCompra>& selecionadas) {
  std::set<int> lidas;
  for (const TLinhaNotaEntrada& nota : notas_entrada_) lidas.insert(nota.IdNota);
  for (const TLinhaConferenciaCompra& nota : selecionadas) {
    if (lidas.count(nota.IdNota) != 0) continue;
    gerador_.Log().Warn(Format("SPED - A nota de compra %d (número %d, chave %s) ficou fora do arquivo: confira o "
                               "cadastro do fornecedor e da sua cidade, a operação da nota e a cidade da empresa",
                               nota.IdNota, nota.Nota, nota.ChaveAcesso));
  }
}

void TRepositorioDadosSped::AbrirNotasEmitidas() {
  LerNotasEmitidas();
  // The issued notes' stamp may have run beside the reading. Under read committed a statement sees
  // each row as committed when it reaches it, so a note committed meanwhile may have been stamped
  // after the reading passed it, and the file would leave out a note its stamp says it holds. What
  // the stamp took is checked once it has ended, and on such a note the notes are read again, the
  // stamp being over: a note may then be read without being stamped, as when the two ran one after
  // the other, but never stamped without being read.
  if (gerador_.MarcaAoLado()) {
    gerador_.AguardarMarcas();
    if (MarcaAlemDaLeitura()) LerNotasEmitidas();
  }
  AvisarItensEmitidosForaDaLeitura(conferencia_itens_emitidos_);
  conferencia_itens_emitidos_.clear();
}

void TRepositorioDadosSped::LiberarItensEmitidosAntesDe(int id_nota) { itens_emitidos_.LiberarAntesDe(id_nota); }

void TRepositorioDadosSped::LiberarNotasEmitidas() {
  std::vector<TLinhaNotaEmitida>().swap(notas_emitidas_);
  itens_emitidos_.Liberar();
}

void TRepositorioDadosSped::AnteciparNotasEmitidas() {
  const std::string condicao =
      sql_sped::CondicaoEmitidasDoPeriodo(gerador_.CodigoEmpresa(), gerador_.DataINI, gerador_.DataFIM);
  TEmitidasAntecipadas antecipadas;
  if (leitor_itens_ == nullptr) leitor_itens_ = std::make_unique<TTrabalhadorBanco>(pool_);
  antecipadas.itens =
      leitor_itens_->Executar([sql = std::string(sql_sped::kItensEmitidos) + " WHERE " + condicao] {
        using TItens = TItensPorNota<TLinhaItemEmitido>;
        auto textos = std::make_shared<TTextosLinhas>();
        TItens::TMontagem montagem;
        LerLinhasPara<TLinhaItemEmitido>(
            AbrirLeituraUnica(sql)->Query(), ColunasItensEmitidos, textos.get(),
            [&]() -> TLinhaItemEmitido& { return montagem.Nova(); }, [&](TLinhaItemEmitido&) { montagem.Completa(); });
        TItensEmitidosLidos lidos;
        lidos.blocos = TItens::EmOrdem(std::move(montagem).Blocos(), TPorNotaESequencia());
        lidos.textos = std::move(textos);
        return lidos;
      });
  antecipadas.notas = Antecipar(leitor_, std::string(sql_sped::kNotasEmitidas) + "WHERE " + condicao,
                                ColunasNotasEmitidas, TPorNota());
  antecipadas.conferencia =
      Antecipar(leitor_, std::string(sql_sped::kConferenciaItensEmitidos) + "WHERE " + condicao,
                ColunasConferenciaItensEmitidos, TPorNotaESequencia());
  emitidas_antecipadas_ = std::move(antecipadas);
}

void TRepositorioDadosSped::LerNotasEmitidas() {
  if (!emitidas_antecipadas_) AnteciparNotasEmitidas();
  TEmitidasAntecipadas leitura = std::move(*emitidas_antecipadas_);
  emitidas_antecipadas_.reset();
  // The items follow their headers' own condition, not the stamps: a note of the period is read with
  // every item whichever generation stamped it.
  TItensEmitidosLidos itens = leitura.itens.get();
  itens_emitidos_.Carregar(std::move(itens.blocos), std::move(itens.textos));
  notas_emitidas_ = leitura.notas.get();
  conferencia_itens_emitidos_ = leitura.conferencia.get();
  BuscarCadastrosDasEmitidas();
}

bool TRepositorioDadosSped::MarcaAlemDaLeitura() {
  std::vector<int> lidas;
  lidas.reserve(notas_emitidas_.size());
  for (const TLinhaNotaEmitida& nota : notas_emitidas_) lidas.push_back(nota.IdNota);
  std::sort(lidas.begin(), lidas.end());
  const std::string condicao =
      sql_sped::CondicaoEmitidasDoPeriodo(gerador_.CodigoEmpresa(), gerador_.DataINI, gerador_.DataFIM);
  IQueryPtr marcadas = AbrirLeituraUnica(
      Format("SELECT Nta.IdNota FROM TNFENota Nta WHERE %s AND Nta.IdSped = %d", condicao, gerador_.IdSped));
  TField& campo_nota = marcadas->FieldByName("IdNota");
  for (; !marcadas->Eof(); marcadas->Next()) {
    if (std::binary_search(lidas.begin(), lidas.end(), campo_nota.AsInteger())) continue;
    gerador_.Log().Info(Format("SPED - A nota emitida %d foi gravada durante a leitura: as notas emitidas são lidas "
                               "de novo",
                               campo_nota.AsInteger()));
    return true;
  }
  return false;
}

void TRepositorioDadosSped::AvisarItensEmitidosForaDaLeitura(const std::vector<TLinhaConferenciaItem>& selecionados) {
  // The items read are in note and sequence order already: a sorted list answers without a node per item.
  std::vector<std::pair<int, int>> lidos;
  lidos.reserve(itens_emitidos_.Quantidade());
  itens_emitidos_.ParaCada([&](const TLinhaItemEmitido& item) { lidos.emplace_back(item.IdNota, item.Sequencia); });
  if (!std::is_sorted(lidos.begin(), lidos.end())) std::sort(lidos.begin(), lidos.end());
  for (const TLinhaConferenciaItem& item : selecionados) {
    if (std::binary_search(lidos.begin(), lidos.end(), std::make_pair(item.IdNota, item.Sequencia))) continue;
    gerador_.Log().Warn(Format("SPED - O item %d (produto %d) da nota emitida %d ficou fora do arquivo: confira o "
                               "cadastro do produto e os tributos gravados do item",
                               item.Sequencia, item.CodigoProduto, item.IdNota));
  }
}

IQueryPtr TRepositorioDadosSped::AbrirInventario(int empresa, int id_inventario) {
  return AbrirLeituraUnica(sql_sped::Inventario(gerador_.UFEmpresa(), empresa, id_inventario));
}

std::vector<TLinhaProduto> TRepositorioDadosSped::LerInventario(IQuery& inventario) {
  std::vector<TLinhaProduto> linhas = LerLinhas<TLinhaProduto>(inventario.Query(), ColunasInventario);
  for (TLinhaProduto& linha : linhas) linha.TemQuantidade = true;
  // By product, in memory: the engine would sort every row with its descriptions at their declared width.
  std::stable_sort(linhas.begin(), linhas.end(),
                   [](const TLinhaProduto& a, const TLinhaProduto& b) { return a.IdProduto < b.IdProduto; });
  return linhas;
}

// TRepositorioDadosSped: what a SPED generation reads from the ERP database. The registries every
// company shares (products, customers, suppliers) are read for the ids the month's documents name, as
// they are read, so that a company's file costs the same however many companies the database holds;
// the other lookups (purchase rules, PIS/COFINS groups, natures, operation types) are read whole once.
// All are found by key in memory; the period's purchase and issued notes are read once with their
// items, grouped by note. It also keeps the C190 totals of the note being written, the NF-e
// component through which purchase XML is read (owned, made on first use) and the readers that turn
// rows into note and item values. The statements that depend on nothing read so far (the lookups of
// plain rows, the issued notes and their items, the checks of what the joins left out) run ahead on
// threads of the module's own, each with its own connection; their rows are taken, and their
// warnings logged, where and in the order they were read before. One module per generator; the
// generator must outlive it.
#pragma once

#include <cstddef>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "foundation/data/client_dataset.h"
#include "foundation/data/kro_query.h"
#include "sped/generation/acumulador_c190.h"
#include "sped/generation/cadastro_sob_demanda.h"
#include "sped/generation/linhas_sped.h"
#include "sped/generation/nota_fiscal.h"

class TDfxNFe;
class TNFe;
class TSpedFiscal;
class TThreadConnectionPool;
class TTrabalhadorBanco;

class TRepositorioDadosSped {
 public:
  //! Reads for `gerador`'s company, period and SPED inputs on the calling thread's connection
  //! (Exception "Conexão com o banco de dados não iniciada" when it has none); the read-ahead
  //! threads take theirs from `pool`. `gerador`, the connection and `pool` must outlive the module.
  TRepositorioDadosSped(TSpedFiscal& gerador, TThreadConnectionPool& pool);
  ~TRepositorioDadosSped();
  TRepositorioDadosSped(const TRepositorioDadosSped&) = delete;
  TRepositorioDadosSped& operator=(const TRepositorioDadosSped&) = delete;

  // ------------------------------------------------------------ lookups
  //! Reads the lookups, each after its log line; products only when the file lists them all (the
  //! SPED inputs' SpedGeraProdutos), else the documents' products are read with the documents. A
  //! lookup asked for before is read then. The plain-row lookups are read ahead while the others are.
  void AbrirCadastros();
  //! Customers and suppliers: the purchase and sales steps start their own, read for the ids of the
  //! notes each step reads.
  void AbrirClientes();
  void AbrirFornecedores();

  //! The product row of the id (read now when no document read so far named it), or nullptr.
  const TLinhaProduto* LocalizarProduto(int id_produto);
  //! Every product of the database, the ones without barcode first, then by barcode; equal barcodes
  //! by id.
  std::vector<const TLinhaProduto*> ProdutosPorCodigoBarras();
  //! The participant row of the id (read now when no note read so far named it), or nullptr.
  const TLinhaParticipante* LocalizarCliente(int id_cliente);
  const TLinhaParticipante* LocalizarFornecedor(int id_fornecedor);
  //! The operation type of the nature and ICMS group as text; "1" when there is none.
  std::string CodigoNatureza(int id_natureza, int id_grupo_icms);
  //! The purchase rule of the key, or nullptr.
  const TLinhaCompraTributacao* LocalizarTributacaoCompra(const TChaveTributacao& chave);
  //! The generated company's PIS/COFINS group, or nullptr.
  const TLinhaPisCofins* LocalizarPisCofins(int id_grupo);
  //! The operation type of a nature code; EConvertError when the code is not a number.
  const TLinhaTipoOperacao* LocalizarTipoOperacao(std::string_view cod_nat);

  // ------------------------------------------------------------ documents
  //! The purchases stamped with `id_sped` (with 0: those the period's selection takes) and their
  //! valid items. A stamped note that the reading leaves out is logged as a warning.
  void AbrirNotasEntrada(int id_sped);
  const std::vector<TLinhaNotaEntrada>& NotasEntrada() const { return notas_entrada_; }
  std::span<const TLinhaItemEntrada> ItensNotaEntrada(int id_nota) const { return itens_entrada_.Itens(id_nota); }
  //! Drops the purchases and their items once they are written: the rest of the file needs none of
  //! them, and the month's records and file text are built after them.
  void LiberarNotasEntrada();

  //! The period's authorised, cancelled and voided issued notes and their items, chosen by the same
  //! condition (read ahead since AbrirCadastros, beside the issued notes' stamp). When the stamp ran
  //! on its own thread, it is waited for here (its failure is raised here) and the notes are read
  //! again if it took one the reading missed. An item that the reading leaves out is logged as a
  //! warning.
  void AbrirNotasEmitidas();
  const std::vector<TLinhaNotaEmitida>& NotasEmitidas() const { return notas_emitidas_; }
  std::span<const TLinhaItemEmitido> ItensNotaEmitida(int id_nota) const { return itens_emitidos_.Itens(id_nota); }
  //! Frees the items of the notes before `id_nota` (the notes are written in id order): the items
  //! written already are not held beside the records that grow.
  void LiberarItensEmitidosAntesDe(int id_nota);
  //! Drops the issued notes and their items (the month's largest rows) once they are written.
  void LiberarNotasEmitidas();

  //! The inventory's active products with quantities, cost, ICMS type and the rate of the company's
  //! state, on the thread's connection; a forward-only query, to be read once (LerInventario).
  IQueryPtr AbrirInventario(int empresa, int id_inventario);
  //! The rows of an inventory query from its current position, by product.
  static std::vector<TLinhaProduto> LerInventario(IQuery& inventario);

  // ------------------------------------------------------------ C190 of the current note
  TAcumuladorC190& RegistroC190() { return registro_c190_; }
  void AcumularRegistroC190(const TItemNota& item) { registro_c190_.Acumular(item); }

  // ------------------------------------------------------------ readers
  //! The purchase note's values, its XML's bill and relief per item. An XML of an NF-e that cannot
  //! be read is logged as a warning and the note keeps the values of its row.
  void LerNotaEntrada(const TLinhaNotaEntrada& linha, TNotaFiscal& nota);
  void LerNotaEmitida(const TLinhaNotaEmitida& linha, TNotaFiscal& nota);
  void LerItemNotaEntrada(const TLinhaNotaEntrada& nota_linha, const TLinhaItemEntrada& linha,
                          const TNotaFiscal& nota, TItemNota& item);
  //! InverterCSTIPI's exception passes for an entry CFOP with an IPI CST outside its table.
  void LerItemNotaEmitida(const TLinhaItemEmitido& linha, const TNotaFiscal& nota, TItemNota& item);
  //! The item's CST (3 digits) after the SPED inputs' substitutions; `ind_operacao` 1 is an exit.
  std::string AjustarCST(std::string_view cst, const TChaveTributacao& chave, uint8_t ind_operacao);
  //! The item's CFOP (4 characters) with its default and the SPED inputs' substitutions.
  std::string AjustarCFOP(std::string_view cfop, const TChaveTributacao& chave, uint8_t ind_operacao);
  //! What the file takes from the purchase's stored XML `xml` into `linha`: its billing group, its
  //! relief per item and, when the text is not blank and gives no NF-e, why.
  void LerXmlCompra(std::string_view xml, TLinhaNotaEntrada& linha);
  //! The first NF-e of the text in the module's document set, or an empty document when the text is
  //! empty or gives none. `falha`, when given, receives why a text that is not blank gave none.
  //! The document lives until the next call.
  TNFe& CarregarXmlNFe(std::string_view texto, std::string* falha = nullptr);

 private:
  using TChaveCompra = std::tuple<int, int, int, std::string>;
  using TChavePar = std::tuple<int, int>;
  template <class Row>
  using TAntecipadas = std::deque<std::future<std::vector<Row>>>;

  //! The rows of `sql`, read on the read-ahead thread (started on first use).
  template <class Row>
  std::future<std::vector<Row>> Antecipar(std::string sql, std::span<const TColuna<Row>> colunas) {
    return Antecipar(leitor_, std::move(sql), colunas);
  }
  //! The same on `trabalhador`'s thread (started on first use), the rows put in `ordem` there.
  template <class Row, class Ordem = std::nullptr_t>
  std::future<std::vector<Row>> Antecipar(std::unique_ptr<TTrabalhadorBanco>& trabalhador, std::string sql,
                                          std::span<const TColuna<Row>> colunas, Ordem ordem = nullptr);
  //! The oldest rows read ahead for a lookup, or its rows read now when none are waiting.
  template <class Row>
  static std::vector<Row> Receber(TAntecipadas<Row>& antecipadas, const char* sql,
                                  std::span<const TColuna<Row>> colunas);

  //! Drops the rows read ahead and not taken (an earlier generation's): a generation takes fresh ones.
  void DescartarAntecipadas();
  void AbrirProdutos();
  //! Reads the products and participants the notes just read name, many to a statement.
  void BuscarCadastrosDasCompras();
  void BuscarCadastrosDasEmitidas();
  void AbrirCompraTributacao();
  void AbrirPisCofins();
  void AbrirNatOperacao();
  void AbrirTipoOperacao();
  //! Reads the lookup into the in-memory dataset (lookups no step searches).
  void AbrirTabela(TClientDataSet& dados, TSQLQuery& consulta, const char* sql);
  void AvisarComprasForaDaLeitura(const std::vector<TLinhaConferenciaCompra>& selecionadas);
  void AvisarItensEmitidosForaDaLeitura(const std::vector<TLinhaConferenciaItem>& selecionados);
  //! Starts reading the period's issued notes, their items and the conference of the items: the
  //! items on a thread of their own, the others on the read-ahead thread.
  void AnteciparNotasEmitidas();
  //! The issued notes read ahead, or read now when they were not.
  void LerNotasEmitidas();
  //! Whether a note the stamp took is missing from the notes read (a note committed while the
  //! reading ran beside the stamp).
  bool MarcaAlemDaLeitura();
  //! Whether the participant of an issued note is in another state than the company.
  bool ParticipanteInterestadual(const TNotaFiscal& nota);

  TSpedFiscal& gerador_;
  TThreadConnectionPool& pool_;
  TSQLConnection* conexao_;
  std::unique_ptr<TTrabalhadorBanco> leitor_;  // the read-ahead thread, made on first use
  std::unique_ptr<TTrabalhadorBanco> leitor_itens_;  // the issued items', the longest reading

  // The issued notes read ahead, taken by AbrirNotasEmitidas.
  struct TItensEmitidosLidos {
    std::vector<TItensPorNota<TLinhaItemEmitido>::TBloco> blocos;
    std::shared_ptr<const TTextosLinhas> textos;  // what the rows' texts view
  };
  struct TEmitidasAntecipadas {
    std::future<std::vector<TLinhaNotaEmitida>> notas;
    std::future<TItensEmitidosLidos> itens;
    std::future<std::vector<TLinhaConferenciaItem>> conferencia;
  };
  std::optional<TEmitidasAntecipadas> emitidas_antecipadas_;

  // Lookups read ahead, each taken by the next opening of its lookup.
  TAntecipadas<TLinhaProduto> produtos_antecipados_;
  TAntecipadas<TLinhaCompraTributacao> compra_tributacao_antecipada_;
  TAntecipadas<TLinhaPisCofins> pis_cofins_antecipados_;
  TAntecipadas<TLinhaNatOperacao> nat_operacao_antecipada_;
  TAntecipadas<TLinhaTipoOperacao> tipo_operacao_antecipada_;

  TCadastroSobDemanda<TLinhaProduto> produtos_;
  TCadastroSobDemanda<TLinhaParticipante> clientes_;
  TCadastroSobDemanda<TLinhaParticipante> fornecedores_;
  TTabelaLinhas<TLinhaCompraTributacao, TChaveCompra, THashTupla> compra_tributacao_;
  TTabelaLinhas<TLinhaPisCofins, TChavePar, THashTupla> pis_cofins_;
  TTabelaLinhas<TLinhaNatOperacao, TChavePar, THashTupla> nat_operacao_;
  TTabelaLinhas<TLinhaTipoOperacao, int> tipo_operacao_;

  // Lookups of the ERP that no step searches, kept as they were read.
  std::unique_ptr<TSQLQuery> q_cfop_, q_ncm_, q_grupo_icms_;
  TClientDataSet cds_cfop_, cds_ncm_, cds_grupo_icms_;

  std::vector<TLinhaNotaEntrada> notas_entrada_;
  TItensPorNota<TLinhaItemEntrada> itens_entrada_;
  std::vector<TLinhaNotaEmitida> notas_emitidas_;
  std::vector<TLinhaConferenciaItem> conferencia_itens_emitidos_;  // until its warnings are logged
  TItensPorNota<TLinhaItemEmitido> itens_emitidos_;

  TAcumuladorC190 registro_c190_;
  std::unique_ptr<TDfxNFe> nfe_;
};

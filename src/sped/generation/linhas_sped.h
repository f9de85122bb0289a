// The rows the SPED data module reads, as typed values: one struct per query of the module, the
// list of its columns (read by name, once per query), the reader that copies a query's rows into
// them, and the in-memory tables that find a row by its key or a note's items without scanning.
// Money and rates are Currency, read exactly from their NUMERIC columns: a value reaches its record
// as the ERP stored it, and the records' sums add exact values. Quantities (the ERP keeps four
// decimals, the layout three to five) stay double.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/currency.h"
#include "foundation/data/sql_query.h"
#include "foundation/date_time.h"
#include "sped/generation/nota_fiscal.h"

// ---------------------------------------------------------------- rows

// A customer (people query) or a supplier: a participant of record 0150.
struct TLinhaParticipante {
  int Id = 0;
  std::string Nome;
  std::string Pessoa;
  std::string CpfCnpj;
  std::string RGIE;
  int CodigoIBGE = 0;
  std::string Pais;  // the country's code as text
  std::string Endereco;
  std::string Numero;
  std::string Complemento;
  std::string Bairro;
  std::string Cep;
  std::string UF;  // the state of the participant's city
};

// A product (products query) or an inventory row (inventory query, which adds the quantities).
struct TLinhaProduto {
  int IdProduto = 0;
  std::string Descricao;
  std::string Embalagem;
  std::string EmbalagemDescricao;
  std::string UnidadeTributada;
  std::string UnidadeTributadaDescricao;
  std::string CodBarras;
  std::string CodNcm;
  std::string Matricula;
  int GrupoId = 0;
  std::string GrupoDescricao;
  int GrupoTipoProduto = 0;
  int GrupoIdTipo = 0;
  std::string GrupoTipo;
  std::string GrupoBalanca;
  double TribQtde = 0;  // the taxable unit's quantity in one package; 0 when the ERP does not say
  // Inventory rows only.
  bool TemQuantidade = false;
  double QtdeEmbalagem = 0;
  double Qtde = 0;
  Currency Custo;  // the unit cost
  std::optional<int> TipoICMS;  // NULL when neither the product nor its NCM names an ICMS group
  Currency AliqIcms;
};

struct TLinhaNotaEntrada {
  int IdNota = 0;
  int IdOperacao = 0;
  int IdFornecedor = 0;
  int IdSped = 0;
  std::string UF;  // the supplier's state
  int CodMunDest = 0;  // the supplier city's IBGE code
  int CodMunOrig = 0;  // the company city's IBGE code
  int Numero = 0;
  std::string ChaveAcesso;
  std::string Modelo;
  std::string Serie;
  int TipoPagamento = 0;
  TDateTime DataSped = 0;
  TDateTime DataEmissao = 0;
  TDateTime DataChegada = 0;
  Currency Descontos;
  Currency TotalNota;
  Currency TotalProdutos;
  std::string FreteNotaTipo;  // a number, as text
  Currency FreteNotaValor;
  Currency Seguro;
  Currency FCPSTRecolhidoValor;
  Currency Outros;  // other charges plus expenses
  std::string IcmsCST;
  Currency IcmsBaseCalculo;
  Currency IcmsAliquota;
  Currency IcmsValor;
  Currency IcmsSTBaseCalculo;
  Currency IcmsSTValor;
  Currency IPIValor;
  std::string EntradaSaida;
  std::string TipoLigacao;  // a number, as text
  std::string GrupoTensao;
  Currency ServicosNaoTributadosICMS;
  Currency ValorCobradoParaTerceiros;
  Currency ValorPIS;
  Currency ValorCOFINS;
  Currency ValorOperacao;
  std::string ClasseConsumo;
  Currency ValorReducaoBaseCalculo;
  std::string TipoAssinante;  // a number, as text
  Currency Despesas;
  std::string CFOP;
  int TamanhoXML = 0;  // the stored NF-e XML's size in bytes
  // What the file takes from the stored XML, read from it as the row is read: the XML itself is not
  // kept, its parsed tree being several times its size and every purchase's held until the file ends.
  std::shared_ptr<const TCobr> Cobranca;  // the billing group; nullptr when the XML gave none
  TValoresPorItem ValoresPorItem;  // the ICMS relief by nItem
  std::string FalhaXml;  // why an XML that is not blank gave no NF-e; empty otherwise
};

struct TLinhaItemEntrada {
  int IdNota = 0;
  int IdMovimento = 0;
  int IdProduto = 0;
  int IdProdutoPrincipal = 0;
  std::string Descricao;
  std::string CFOP;
  double Qtde = 0;
  Currency TotalBruto;
  Currency Desconto;
  Currency TotalLiquido;
  std::string Embalagem;
  double QtdeEmbalagem = 0;
  std::string TribEmbalagem;
  double TribQtde = 0;
  int IdGrupoTipo = 0;
  int IdGrupoICMS = 0;
  int TipoICMS = 0;
  std::optional<int> IdGrupoPisCofins;
  std::string CSTIcms;
  Currency IcmsBaseCalculo;
  Currency IcmsAliquota;
  Currency IcmsValor;
  Currency IcmsReducao;
  Currency ICMSpCredSN;
  Currency ICMSvCredICMSSN;
  Currency IcmsSubBaseCalculo;
  Currency IcmsSubAliquota;
  Currency IcmsSubValor;
  Currency FCPSTRecolhidoValor;
  std::string IPICST;
  Currency IPIPercentual;
  Currency IPIValor;
  Currency IPIBaseCalculo;
  std::string PisCST;
  Currency PisBaseCalculo;
  Currency PisAliquota;
  Currency PisValor;
  std::string CofinsCST;
  Currency CofinsBaseCalculo;
  Currency CofinsAliquota;
  Currency CofinsValor;
  Currency Outros;
  Currency Seguro;
  Currency Acrescimo;
  Currency FreteNota;
  int XML_NITEM = 0;
};

struct TLinhaNotaEmitida {
  int IdNota = 0;
  int IdFornecedor = 0;
  int IdCliente = 0;
  int IdNatureza = 0;
  TDateTime DataEmissao = 0;
  TDateTime DataSPED = 0;
  std::string Modelo;
  std::string Serie;
  std::string Chave;
  int Numero = 0;
  std::string Status;
  int TipoVenda = 0;
  Currency TT_VPROD;
  Currency TotalBruto;
  Currency Valor;
  Currency Desconto;
  Currency TT_VFRETE;
  Currency TT_VSEG;
  Currency TT_VOUTRO;
  Currency TT_VBC;
  Currency TT_VICMS;
  Currency TT_VBCST;
  Currency TT_VST;
  Currency TT_VIPI;
  Currency TT_VPIS;
  Currency TT_VCOFINS;
};

// The month's bulk, held until the file is written: its texts are views of the reading's
// TTextosLinhas (each distinct value once), not a string per row.
struct TLinhaItemEmitido {
  int IdNota = 0;
  int Sequencia = 0;
  int IdProduto = 0;
  std::string_view Descricao;
  double Qtde = 0;
  std::string_view Embalagem;
  int IdGrupoICMS = 0;
  int TipoICMS = 0;
  std::string_view CFOP;
  std::string_view ICMS_CST;  // the CST, or the CSOSN when the item has one
  Currency ICMS_PICMS;
  Currency ICMS_VBC;
  Currency ICMS_VICMS;
  Currency ICMS_VBCST;
  Currency ICMS_PICMSST;
  Currency ICMS_VICMSST;
  std::string_view IPI_CST;
  Currency IPI_VBC;
  std::string_view PIS_CST;
  Currency PIS_VBC;
  Currency PIS_VPIS;
  std::string_view COFINS_CST;
  Currency COFINS_VBC;
  Currency COFINS_VCOFINS;
  Currency TotalBruto;
  Currency Desconto;
  Currency VFRETE;
  Currency VSEG;
  Currency VII;
  Currency Acrescimo;
  Currency VOUTRO;
};

// A purchase CST/CFOP rule.
struct TLinhaCompraTributacao {
  int IdOperacao = 0;
  int IdGrupoTipo = 0;
  int TipoICMS = 0;
  std::string Interestadual;  // "S" or "N"
  std::string SituacaoTributaria;
  std::string CFOP;
};

struct TLinhaPisCofins {
  int Empresa = 0;
  int IdGrupoPisCofins = 0;
  std::string EntradaPisCST;
  Currency EntradaPisAliq;
  std::string EntradaCofinsCST;
  Currency EntradaCofinsAliq;
  std::string SaidaPisCST;
  Currency SaidaPisAliq;
  std::string SaidaCofinsCST;
  Currency SaidaCofinsAliq;
};

// The operation type (nature code of 0400) of a nature and ICMS group.
struct TLinhaNatOperacao {
  int IdNatureza = 0;
  int IdGrupoICMS = 0;
  int CodNat = 0;
};

struct TLinhaTipoOperacao {
  int CodNat = 0;
  std::string Descricao;
};

// A purchase the period's selection takes, from the conference query: to tell which ones the
// joins of the reading left out.
struct TLinhaConferenciaCompra {
  int IdNota = 0;
  int Nota = 0;
  std::string ChaveAcesso;
};

// An issued item the period's selection takes, from the conference query.
struct TLinhaConferenciaItem {
  int IdNota = 0;
  int Sequencia = 0;
  int CodigoProduto = 0;
};

// ---------------------------------------------------------------- columns and reading

//! The texts of rows read together and kept together: each distinct value is stored once and the
//! rows view it. A month's items repeat a few values (each product's description and package, a
//! handful of CFOPs and CSTs) that a string per row would copy and allocate again and again. The
//! views stay valid while the store lives.
class TTextosLinhas {
 public:
  std::string_view Guardar(std::string texto) { return *textos_.insert(std::move(texto)).first; }
  size_t Quantidade() const { return textos_.size(); }

 private:
  std::unordered_set<std::string> textos_;  // nodes never move: a view of one outlives rehashing
};

template <class Row>
using TCampoLinha = std::variant<int Row::*, std::optional<int> Row::*, double Row::*, Currency Row::*,
                                 std::string Row::*, std::string_view Row::*>;

//! A column of a query (by its name in the result) and the row field it fills. NULL reads as 0, ""
//! or an empty optional.
template <class Row>
struct TColuna {
  const char* Nome;
  TCampoLinha<Row> Campo;
};

namespace linhas_detalhe {
inline void Atribuir(int& v, TField& f, TTextosLinhas*) { v = f.AsInteger(); }
inline void Atribuir(std::optional<int>& v, TField& f, TTextosLinhas*) {
  v = f.IsNull() ? std::nullopt : std::optional<int>(f.AsInteger());
}
inline void Atribuir(double& v, TField& f, TTextosLinhas*) { v = f.AsFloat(); }
inline void Atribuir(Currency& v, TField& f, TTextosLinhas*) { v = f.AsCurrency(); }
inline void Atribuir(std::string& v, TField& f, TTextosLinhas*) { v = f.AsString(); }
inline void Atribuir(std::string_view& v, TField& f, TTextosLinhas* textos) { v = textos->Guardar(f.AsString()); }
}  // namespace linhas_detalhe

//! Every row from the dataset's current position to its end, each column found by name once; the
//! texts of view columns go to `textos` (required when the row has any). `completar` gets each row
//! once its columns are in, while the dataset is still on it.
template <class Row, class Completar = std::nullptr_t>
std::vector<Row> LerLinhas(TDataSet& dados, std::span<const TColuna<Row>> colunas, TTextosLinhas* textos = nullptr,
                           Completar completar = nullptr) {
  std::vector<TField*> campos;
  campos.reserve(colunas.size());
  for (const TColuna<Row>& coluna : colunas) {
    if (textos == nullptr && std::holds_alternative<std::string_view Row::*>(coluna.Campo))
      throw std::logic_error(std::string("A coluna ") + coluna.Nome + " é lida para um texto compartilhado, que não foi dado");
    campos.push_back(&dados.FieldByName(coluna.Nome));
  }
  std::vector<Row> linhas;
  for (; !dados.Eof(); dados.Next()) {
    Row& linha = linhas.emplace_back();
    for (size_t i = 0; i < colunas.size(); ++i) {
      std::visit([&](auto membro) { linhas_detalhe::Atribuir(linha.*membro, *campos[i], textos); }, colunas[i].Campo);
    }
    if constexpr (!std::is_null_pointer_v<Completar>) completar(linha);
  }
  return linhas;
}

// The columns of each query, defined once beside the SQL texts.
extern const std::span<const TColuna<TLinhaParticipante>> ColunasClientes;
extern const std::span<const TColuna<TLinhaParticipante>> ColunasFornecedores;
extern const std::span<const TColuna<TLinhaProduto>> ColunasProdutos;
extern const std::span<const TColuna<TLinhaProduto>> ColunasInventario;
extern const std::span<const TColuna<TLinhaNotaEntrada>> ColunasNotasEntrada;
extern const std::span<const TColuna<TLinhaItemEntrada>> ColunasItensEntrada;
extern const std::span<const TColuna<TLinhaNotaEmitida>> ColunasNotasEmitidas;
extern const std::span<const TColuna<TLinhaItemEmitido>> ColunasItensEmitidos;
extern const std::span<const TColuna<TLinhaCompraTributacao>> ColunasCompraTributacao;
extern const std::span<const TColuna<TLinhaPisCofins>> ColunasPisCofins;
extern const std::span<const TColuna<TLinhaNatOperacao>> ColunasNatOperacao;
extern const std::span<const TColuna<TLinhaTipoOperacao>> ColunasTipoOperacao;
extern const std::span<const TColuna<TLinhaConferenciaCompra>> ColunasConferenciaCompras;
extern const std::span<const TColuna<TLinhaConferenciaItem>> ColunasConferenciaItensEmitidos;

// ---------------------------------------------------------------- in-memory tables

//! Hash of a tuple of hashable values.
struct THashTupla {
  template <class... T>
  size_t operator()(const std::tuple<T...>& t) const {
    size_t h = 0;
    std::apply([&](const auto&... v) { ((h = h * 1000003u ^ std::hash<std::decay_t<decltype(v)>>{}(v)), ...); },
               t);
    return h;
  }
};

//! Rows kept in reading order and found by a key; when several rows share a key the first one
//! answers, as a search from the top would.
template <class Row, class Key, class Hash = std::hash<Key>>
class TTabelaLinhas {
 public:
  using Chave = std::function<Key(const Row&)>;

  void Carregar(std::vector<Row> linhas, const Chave& chave) {
    linhas_ = std::move(linhas);
    indice_.clear();
    indice_.reserve(linhas_.size());
    for (size_t i = 0; i < linhas_.size(); ++i) indice_.try_emplace(chave(linhas_[i]), i);
    aberta_ = true;
  }
  //! The row of the key, or nullptr.
  const Row* Localizar(const Key& chave) const {
    auto it = indice_.find(chave);
    return it == indice_.end() ? nullptr : &linhas_[it->second];
  }
  const std::vector<Row>& Linhas() const { return linhas_; }
  bool Aberta() const { return aberta_; }

 private:
  std::vector<Row> linhas_;
  std::unordered_map<Key, size_t, Hash> indice_;
  bool aberta_ = false;
};

//! Item rows grouped by their note once: each note's items in reading order, without a scan.
template <class Row>
class TItensPorNota {
 public:
  //! `textos` holds the texts the rows view, if any: it is kept as long as the rows.
  void Carregar(std::vector<Row> linhas, std::shared_ptr<const TTextosLinhas> textos = nullptr) {
    // The query orders by note already; a stable sort keeps that and the item order within a note,
    // and is skipped when the rows come in order, as they do, to spare moving every row.
    const auto por_nota = [](const Row& a, const Row& b) { return a.IdNota < b.IdNota; };
    if (!std::is_sorted(linhas.begin(), linhas.end(), por_nota)) std::stable_sort(linhas.begin(), linhas.end(), por_nota);
    linhas_ = std::move(linhas);
    textos_ = std::move(textos);
    faixas_.clear();
    for (size_t i = 0; i < linhas_.size();) {
      size_t fim = i;
      while (fim < linhas_.size() && linhas_[fim].IdNota == linhas_[i].IdNota) ++fim;
      faixas_.emplace(linhas_[i].IdNota, std::make_pair(i, fim));
      i = fim;
    }
  }
  //! The note's items in order; empty when it has none.
  std::span<const Row> Itens(int id_nota) const {
    auto it = faixas_.find(id_nota);
    if (it == faixas_.end()) return {};
    return std::span<const Row>(linhas_).subspan(it->second.first, it->second.second - it->second.first);
  }
  const std::vector<Row>& Linhas() const { return linhas_; }

 private:
  std::vector<Row> linhas_;
  std::shared_ptr<const TTextosLinhas> textos_;
  std::unordered_map<int, std::pair<size_t, size_t>> faixas_;
};

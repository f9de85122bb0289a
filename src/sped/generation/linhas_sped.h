// The rows the SPED data module reads, as typed values: one struct per query of the module, the
// list of its columns (read by name, once per query), the reader that copies a query's rows into
// them, and the in-memory tables that find a row by its key or a note's items without scanning.
// Money and rates are Currency, read exactly from their NUMERIC columns: a value reaches its record
// as the ERP stored it, and the records' sums add exact values. Quantities (the ERP keeps four
// decimals, the layout three to five) stay double.
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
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
template <class Row, class Nova, class Completar>
void LerLinhasPara(TDataSet& dados, std::span<const TColuna<Row>> colunas, TTextosLinhas* textos, Nova nova,
                   Completar completar) {
  std::vector<TField*> campos;
  campos.reserve(colunas.size());
  for (const TColuna<Row>& coluna : colunas) {
    if (textos == nullptr && std::holds_alternative<std::string_view Row::*>(coluna.Campo))
      throw std::logic_error(std::string("A coluna ") + coluna.Nome + " é lida para um texto compartilhado, que não foi dado");
    campos.push_back(&dados.FieldByName(coluna.Nome));
  }
  for (; !dados.Eof(); dados.Next()) {
    Row& linha = nova();
    for (size_t i = 0; i < colunas.size(); ++i) {
      std::visit([&](auto membro) { linhas_detalhe::Atribuir(linha.*membro, *campos[i], textos); }, colunas[i].Campo);
    }
    if constexpr (!std::is_null_pointer_v<Completar>) completar(linha);
  }
}

//! Every row from the dataset's current position to its end, each column found by name once; the
//! texts of view columns go to `textos` (required when the row has any). `completar` gets each row
//! once its columns are in, while the dataset is still on it.
template <class Row, class Completar = std::nullptr_t>
std::vector<Row> LerLinhas(TDataSet& dados, std::span<const TColuna<Row>> colunas, TTextosLinhas* textos = nullptr,
                           Completar completar = nullptr) {
  std::vector<Row> linhas;
  LerLinhasPara<Row>(dados, colunas, textos, [&]() -> Row& { return linhas.emplace_back(); }, completar);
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

//! Memory taken from the system for each block on its own: a block freed once its notes are written
//! gives its pages back at once, whichever thread read it (the allocator's arenas would keep them).
template <class T>
struct TAlocadorMapeado {
  using value_type = T;
  TAlocadorMapeado() = default;
  template <class U>
  TAlocadorMapeado(const TAlocadorMapeado<U>&) noexcept {}
  T* allocate(size_t n) {
    void* p = mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) noexcept { munmap(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const TAlocadorMapeado<U>&) const noexcept { return true; }
};

//! The items of many notes, grouped by note, in blocks of a few thousand rows; a note's rows are
//! never split between two blocks. The notes are written in id order, and the blocks of the notes
//! written already can be freed while the rest are: the month's items are never all held beside all
//! the month's records, and no block is copied to grow.
template <class Row>
class TItensPorNota {
 public:
  using TBloco = std::vector<Row, TAlocadorMapeado<Row>>;
  static constexpr size_t kLinhasPorBloco = 4096;

  //! Puts rows, as they are read, into blocks.
  class TMontagem {
   public:
    //! Where the next row goes.
    Row& Nova() {
      if (blocos_.empty()) Abrir();
      return blocos_.back().emplace_back();
    }
    //! Once the row's columns are in: a full block ends before the first row of a note.
    void Completa() {
      TBloco& bloco = blocos_.back();
      if (bloco.size() <= kLinhasPorBloco || bloco[bloco.size() - 2].IdNota == bloco.back().IdNota) return;
      Row linha = std::move(bloco.back());
      bloco.pop_back();
      Abrir();
      blocos_.back().push_back(std::move(linha));
    }
    std::vector<TBloco> Blocos() && { return std::move(blocos_); }

   private:
    static constexpr size_t kFolga = 64;  // a note ending past the block's size stays in it
    void Abrir() { blocos_.emplace_back().reserve(kLinhasPorBloco + kFolga); }
    std::vector<TBloco> blocos_;
  };

  //! The blocks with their rows in `ordem` (which orders by note first), stable: they are put in
  //! order again only when they did not come so.
  template <class Ordem>
  static std::vector<TBloco> EmOrdem(std::vector<TBloco> blocos, Ordem ordem) {
    const Row* anterior = nullptr;
    bool em_ordem = true;
    for (const TBloco& bloco : blocos) {
      for (const Row& linha : bloco) {
        if (anterior != nullptr && ordem(linha, *anterior)) em_ordem = false;
        anterior = &linha;
      }
    }
    if (em_ordem) return blocos;
    std::vector<Row> linhas;
    for (TBloco& bloco : blocos) {
      for (Row& linha : bloco) linhas.push_back(std::move(linha));
      TBloco().swap(bloco);
    }
    std::stable_sort(linhas.begin(), linhas.end(), ordem);
    return Dividir(std::move(linhas));
  }

  //! `textos` holds the texts the rows view, if any: it is kept as long as the rows.
  void Carregar(std::vector<Row> linhas, std::shared_ptr<const TTextosLinhas> textos = nullptr) {
    // The query orders by note already; a stable sort keeps that and the item order within a note,
    // and is skipped when the rows come in order, as they do, to spare moving every row.
    if (!std::is_sorted(linhas.begin(), linhas.end(), PorNota)) std::stable_sort(linhas.begin(), linhas.end(), PorNota);
    Carregar(Dividir(std::move(linhas)), std::move(textos));
  }
  void Carregar(std::vector<TBloco> blocos, std::shared_ptr<const TTextosLinhas> textos = nullptr) {
    blocos_ = EmOrdem(std::move(blocos), PorNota);
    textos_ = std::move(textos);
    vivos_ = 0;
    faixas_.clear();
    for (size_t b = 0; b < blocos_.size(); ++b) {
      const TBloco& bloco = blocos_[b];
      for (size_t i = 0; i < bloco.size();) {
        size_t fim = i;
        while (fim < bloco.size() && bloco[fim].IdNota == bloco[i].IdNota) ++fim;
        faixas_.emplace(bloco[i].IdNota, TFaixa{b, i, fim});
        i = fim;
      }
    }
  }
  //! The note's items in order; empty when it has none. std::logic_error when they were freed.
  std::span<const Row> Itens(int id_nota) const {
    auto it = faixas_.find(id_nota);
    if (it == faixas_.end()) return {};
    const TFaixa& faixa = it->second;
    if (faixa.Bloco < vivos_) throw std::logic_error("Os itens da nota já foram liberados");
    return std::span<const Row>(blocos_[faixa.Bloco]).subspan(faixa.Inicio, faixa.Fim - faixa.Inicio);
  }
  //! Calls `f` with every row held, in order.
  template <class F>
  void ParaCada(F f) const {
    for (size_t b = vivos_; b < blocos_.size(); ++b) {
      for (const Row& linha : blocos_[b]) f(linha);
    }
  }
  size_t Quantidade() const {
    size_t total = 0;
    for (size_t b = vivos_; b < blocos_.size(); ++b) total += blocos_[b].size();
    return total;
  }
  //! Frees the blocks that hold only notes of a lower id than `id_nota`: the notes before it in
  //! the order they are written.
  void LiberarAntesDe(int id_nota) {
    while (vivos_ < blocos_.size() && blocos_[vivos_].back().IdNota < id_nota) TBloco().swap(blocos_[vivos_++]);
  }
  //! Gives every row's memory back: the table is empty after it.
  void Liberar() {
    std::vector<TBloco>().swap(blocos_);
    textos_.reset();
    vivos_ = 0;
    decltype(faixas_)().swap(faixas_);
  }

 private:
  struct TFaixa {
    size_t Bloco, Inicio, Fim;
  };
  static bool PorNota(const Row& a, const Row& b) { return a.IdNota < b.IdNota; }
  //! Rows in note order into blocks.
  static std::vector<TBloco> Dividir(std::vector<Row> linhas) {
    TMontagem montagem;
    for (Row& linha : linhas) {
      montagem.Nova() = std::move(linha);
      montagem.Completa();
    }
    return std::move(montagem).Blocos();
  }

  std::vector<TBloco> blocos_;
  size_t vivos_ = 0;  // the blocks before it are freed
  std::shared_ptr<const TTextosLinhas> textos_;
  std::unordered_map<int, TFaixa> faixas_;
};

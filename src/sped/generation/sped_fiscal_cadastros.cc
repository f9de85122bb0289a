// The registers of block 0 that TGeracaoSped fills as the documents name them: participants (0150),
// units (0190), items (0200) and natures of operation (0400), each written once per code and file,
// the first occurrence deciding its values.
#include "erp/adquirente.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "foundation/str_utils.h"
#include "foundation/text.h"
#include "sped/generation/produto_sped.h"
#include "sped/generation/regras_sped.h"
#include "sped/generation/geracao_sped.h"

namespace {

// A participant's address is mandatory in 0150: one the ERP does not know is written as unknown, one
// way for every kind of participant, in the unaccented form the participants' other defaults and the
// items' descriptions use.
constexpr const char* kEnderecoPadrao = "NAO INFORMADO";
constexpr const char* kNaturezaPadrao = "ENTRADA/SAIDA DE MERCADORIAS";
constexpr size_t kComplementoMaximo = 60;  // a longer complement does not fit the layout's field

//! The fields of a participant's 0150 that its ERP row gives, as suppliers and customers have them.
void PreencherParticipante(TRegistro0150& r, const TLinhaParticipante& linha) {
  r.NOME = Trim(linha.Nome);
  r.COD_PAIS = Trim(linha.Pais);
  r.CNPJ = FiltrarCNPJ(linha.CpfCnpj);
  r.CPF = FiltrarCPF(linha.CpfCnpj);
  // Only a company has a state registration; it is written without punctuation.
  r.IE = r.CNPJ.empty() ? std::string() : OnlyNumbers(linha.RGIE);
  r.COD_MUN = linha.CodigoIBGE;
  r.SUFRAMA.clear();
  r.END = Trim(linha.Endereco);
  r.NUM = Trim(linha.Numero);
  r.COMPL = Trim(linha.Complemento);
  r.BAIRRO = Trim(linha.Bairro);
}

std::string ComplementoCurto(const std::string& complemento) {
  return utf8::Length(complemento) > kComplementoMaximo ? std::string() : complemento;
}

//! The description the product gives the unit an item names: its taxable unit's or its package's.
std::string DescricaoDaUnidade(const TLinhaProduto* produto, const std::string& unidade) {
  if (produto == nullptr) return {};
  if (Trim(produto->UnidadeTributada) == unidade) return Trim(produto->UnidadeTributadaDescricao);
  if (Trim(produto->Embalagem) == unidade) return Trim(produto->EmbalagemDescricao);
  return {};
}

}  // namespace

TRegistro0150* TGeracaoSped::NovoParticipante(const std::string& cod_part) {
  if (cadastros_.Participantes.count(cod_part) != 0) return nullptr;
  TRegistro0150* r = sped_fiscal_->Bloco_0().AddRecord0150();
  r->COD_PART = cod_part;
  cadastros_.Participantes.emplace(cod_part, r);
  return r;
}

void TGeracaoSped::GerarParticipanteFornecedor(int id_fornecedor) {
  const TLinhaParticipante* linha = repositorio_->LocalizarFornecedor(id_fornecedor);
  if (linha == nullptr) return;
  TRegistro0150* r = NovoParticipante(CodigoParticipante('F', linha->Id));
  if (r == nullptr) return;
  PreencherParticipante(*r, *linha);
  if (r->END.empty()) r->END = kEnderecoPadrao;
}

void TGeracaoSped::GerarParticipanteCliente(int id_cliente) {
  const TLinhaParticipante* linha = repositorio_->LocalizarCliente(id_cliente);
  if (linha == nullptr) return;
  TRegistro0150* r = NovoParticipante(CodigoParticipante('C', id_cliente));
  if (r == nullptr) return;
  PreencherParticipante(*r, *linha);
  if (r->END.empty()) r->END = kEnderecoPadrao;
  r->COMPL = ComplementoCurto(r->COMPL);
}

bool TGeracaoSped::GerarParticipanteAdquirente(int id_adquirente, std::string& cod_part) {
  cod_part.clear();
  if (!TAdquirente::Existe(codigo_empresa_, id_adquirente)) return false;
  auto adquirente = Create<TAdquirente>(codigo_empresa_, &Log());
  adquirente->Load(id_adquirente);
  const TLinhaParticipante* linha = repositorio_->LocalizarCliente(adquirente->IdAdquirente);
  if (linha == nullptr) return false;
  const std::string codigo = CodigoParticipante('A', id_adquirente);
  TRegistro0150* r = NovoParticipante(codigo);
  if (r == nullptr) return false;
  PreencherParticipante(*r, *linha);
  r->NOME = adquirente->ToString();
  r->CNPJ = adquirente->CNPJ();
  r->CPF.clear();
  r->IE = r->CNPJ.empty() ? std::string() : OnlyNumbers(linha->RGIE);
  if (r->END.empty()) r->END = kEnderecoPadrao;
  r->COMPL = ComplementoCurto(r->COMPL);
  cod_part = codigo;
  return true;
}

void TGeracaoSped::GerarProdutoItem(const TItemNota& item) {
  const TLinhaProduto* produto = repositorio_->LocalizarProduto(item.IdProduto);
  const std::string unidade = Trim(item.Unidade);
  TRegistro0200* registro = nullptr;
  if (produto != nullptr) {
    // The product is built only for an item the file does not have yet: most items repeat.
    const auto escrito = cadastros_.Itens.find(ZeroPad(Variant(item.IdProduto), 6));
    registro = escrito != cadastros_.Itens.end() ? escrito->second
                                                 : &GerarRegistro0200(TProdutoSPED(*produto, empresa_.GetTipo()));
  }
  // The unit of the document's item needs its 0190 too, when it is not the product's own, and its
  // factor to the stock unit.
  GerarRegistro0190(unidade, DescricaoDaUnidade(produto, unidade));
  if (registro != nullptr && !unidade.empty() && unidade != registro->UNID_INV) {
    GerarRegistro0220(*registro, *produto, unidade);
  }
}

void TGeracaoSped::GerarRegistro0220(TRegistro0200& item, const TLinhaProduto& produto, const std::string& unidade) {
  for (const auto& conversao : item.Reg0220) {
    if (conversao->UNID_CONV == unidade) return;
  }
  const std::optional<double> fator = FatorParaUnidadeDoEstoque(produto, unidade);
  TRegistro0220& r = *item.Reg0220.New();
  r.UNID_CONV = unidade;
  r.FAT_CONV = fator.value_or(1);
  if (!fator.has_value()) {
    Log().Warn(Format("SPED - %so produto %d é movimentado em %s e tem o estoque em %s, mas o cadastro não dá o fator "
                      "entre as duas unidades (quantidade da unidade tributada na embalagem): o 0220 vai com fator 1; "
                      "informe o fator no cadastro do produto",
                      PrefixoEmpresa(), produto.IdProduto, unidade, item.UNID_INV));
  }
}

TRegistro0200& TGeracaoSped::GerarRegistro0200(const TProdutoSPED& produto) {
  const auto [onde, novo] = cadastros_.Itens.emplace(produto.Codigo, nullptr);
  if (!novo) return *onde->second;
  TRegistro0200& r = *sped_fiscal_->Bloco_0().AddRecord0200();
  onde->second = &r;
  r.COD_ITEM = produto.Codigo;
  r.DESCR_ITEM = produto.Descricao;
  r.COD_BARRA = produto.CodigoBarras;
  r.COD_ANT_ITEM.clear();
  r.UNID_INV = produto.Unidade;
  r.TIPO_ITEM = produto.TipoItem;
  r.COD_NCM = produto.CodigoNCM;
  r.EX_IPI.clear();
  r.COD_GEN = r.COD_NCM.substr(0, 2);
  r.COD_LST.clear();
  r.ALIQ_ICMS = Variant(0);
  GerarRegistro0190(produto.Unidade, produto.DescricaoUnidade);
  return r;
}

void TGeracaoSped::GerarRegistro0190(const std::string& unidade, const std::string& descricao) {
  const std::string unid = Trim(unidade);
  if (unid.empty() || !cadastros_.Unidades.insert(unid).second) return;
  TRegistro0190& r = *sped_fiscal_->Bloco_0().AddRecord0190();
  r.UNID = unid;
  r.DESCR = DefaultIfBlank(Trim(descricao), "Embalagem " + unid);
}

void TGeracaoSped::GerarNatureza0400(const std::string& cod_nat) {
  if (cod_nat.empty() || cadastros_.Naturezas.count(cod_nat) != 0) return;
  const TLinhaTipoOperacao* tipo = repositorio_->LocalizarTipoOperacao(cod_nat);
  cadastros_.Naturezas.insert(cod_nat);
  TRegistro0400& r = *sped_fiscal_->Bloco_0().AddRecord0400();
  r.COD_NAT = cod_nat;
  if (tipo != nullptr) {
    r.DESCR_NAT = tipo->Descricao;
  } else {
    r.DESCR_NAT = kNaturezaPadrao;
    NaturezasSemCadastro.insert(cod_nat);
  }
}

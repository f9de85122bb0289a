// The readers of TRepositorioDadosSped: note and item rows into the values of C100, C170 and C190.
#include <cmath>

#include "fiscal/cfop.h"
#include "erp/ipi.h"
#include "erp/parametro_enum.h"
#include "fiscal/codigos_fiscais.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "foundation/str_utils.h"
#include "foundation/text.h"
#include "nfe/nfe.h"
#include "nfe/reader/dfx_nfe.h"
#include "sped/generation/leitores_nota.h"
#include "sped/generation/regras_sped.h"
#include "sped/generation/repositorio_dados_sped.h"
#include "sped/generation/sped_fiscal.h"

namespace {

// IndOperacao of an exit; every other value, 0 included, is read as an entry (LerNotaEmitida
// writes 0 or this, LerNotaEntrada 0 or 1).
constexpr uint8_t kSaida = 1;
// Values of nota.Situacao: issued notes whose Status begins with "C" are cancelled, those
// beginning with "Z" voided, all others and every purchase are regular.
constexpr uint8_t kSituacaoRegular = 0, kSituacaoCancelada = 2, kSituacaoInutilizada = 5;
// Written when an exit's CFOP has fewer than four characters, and the only value the configured
// per-type CFOP replaces.
constexpr const char* kCFOPSaidaPadrao = "5102";
// Written when an entry's CFOP has fewer than four characters.
constexpr const char* kCFOPEntradaPadrao = "1102";
// An NFC-e's consumer gets no participant code, and, like model 55, its purchase XML failures are
// warned about.
constexpr const char* kModeloNFCe = "65";

// Whether an entry's CST (the origin digit and the situation) takes the SPED inputs' ST CST: the
// fiscal leaf's situations of substitution, for goods of national origin (0) only.
bool CSTSubstituicao(std::string_view cst) {
  // Anything but three characters with origin 0 is false without a lookup; for "0xx" only the two
  // situation digits are searched in the fiscal table.
  if (cst.size() != 3 || cst[0] != '0') return false;
  const TCSTICMS* linha = ProcurarCSTICMS(cst.substr(1));
  return linha != nullptr && linha->entrada_substituicao;
}

// Pads the text to three places through ZeroPad, as the CSTs are compared and cut at three
// characters.
std::string Digitos3(std::string_view texto) { return ZeroPad(Variant(std::string(texto)), 3); }

// A value and a rate of PIS or COFINS reprocessed from the product's group: the base is the item's
// net total when the group has a rate.
void Reprocessar(Currency total_liquido, Currency aliquota, Currency& base, Currency& valor) {
  // A zero or negative rate gives a zero base whatever the net total, so no PIS/COFINS value is
  // derived; a positive rate takes the whole net total as base.
  base = aliquota > Currency() ? total_liquido : Currency();
  valor = PercentualEmCentavos(base, aliquota);
}

}  // namespace

// The component is made on the first call and its note set cleared on each, so a reference
// returned before no longer holds its document.
TNFe& TRepositorioDadosSped::CarregarXmlNFe(std::string_view texto, std::string* falha) {
  if (nfe_ == nullptr) nfe_ = std::make_unique<TDfxNFe>();
  TNotasFiscais& notas = nfe_->Notas();
  notas.Clear();
  // An oversized text is never parsed; falha gets the size and the limit, and the empty document
  // is returned.
  if (static_cast<int64_t>(texto.size()) > gerador_.LimiteXml) {
    // Its tree would take several times its size: the note goes with the register's values.
    if (falha != nullptr)
      *falha = Format("XML de %d bytes, acima do limite de %d bytes ([Tessaran] TamanhoMaximoXmlMB)",
                      static_cast<int64_t>(texto.size()), gerador_.LimiteXml);
  } else if (!Trim(texto).empty()) {
    // A blank text leaves falha untouched, which LerXmlCompra relies on to record no reason for
    // notes without XML.
    try {
      notas.CarregarDeTexto(texto, false);
      if (notas.Count() == 0 && falha != nullptr) *falha = "o texto não contém uma NF-e";
    } catch (const std::exception& e) {
      // A partial load is cleared so a failed parse returns the empty document, not a half-read
      // one.
      notas.Clear();
      if (falha != nullptr) *falha = e.what();
    }
  }
  // Items(0) is always valid: with no note read, an empty one is added and its fields read as
  // absent (no Dup, no items).
  if (notas.Count() == 0) notas.Add();
  return notas.Items(0).NFe();
}

// Fills the C100 values of a purchase from its row; the SPED inputs decide whether the normal and
// ST ICMS bases are kept or zeroed.
void TRepositorioDadosSped::LerNotaEntrada(const TLinhaNotaEntrada& linha, TNotaFiscal& nota) {
  const TOperacao& entradas = gerador_.Parametros().Entradas;
  nota.IdNota = linha.IdNota;
  nota.Numero = linha.Numero;
  nota.DataEmissao = linha.DataEmissao;
  nota.DataEntradaSaida = linha.DataSped;
  nota.Serie = linha.Serie;
  nota.Modelo = utf8::Left(linha.Modelo, 2);
  nota.Chave = utf8::Left(linha.ChaveAcesso, 44);
  // Only a trimmed EntradaSaida of exactly "SAIDA" marks an exit; any other text, blank included,
  // is an entry.
  nota.IndOperacao = Trim(linha.EntradaSaida) == "SAIDA" ? 1 : 0;
  nota.IndPagamento = IndicadorPagamento(linha.TipoPagamento);
  nota.IndFrete = IndicadorFrete(StrToIntDef(Trim(linha.FreteNotaTipo), 0));
  nota.IdFornecedor = linha.IdFornecedor;
  nota.Situacao = kSituacaoRegular;
  nota.ValorDocumento = linha.TotalNota;
  nota.ValorDesconto = linha.Descontos;
  nota.ValorMercadorias = linha.TotalProdutos;
  nota.ValorFrete = linha.FreteNotaValor;
  nota.ValorSeguro = linha.Seguro;
  nota.ValorOutras = linha.Outros;
  nota.ValorFCPST = linha.FCPSTRecolhidoValor;
  // With GerarBaseIcmsNormal off, both base and value are zero; GerarBaseIcmsSubst does the same
  // for ST.
  nota.BaseICMS = entradas.GerarBaseIcmsNormal ? linha.IcmsBaseCalculo : Currency();
  nota.ValorICMS = entradas.GerarBaseIcmsNormal ? linha.IcmsValor : Currency();
  nota.BaseICMSST = entradas.GerarBaseIcmsSubst ? linha.IcmsSTBaseCalculo : Currency();
  nota.ValorICMSST = entradas.GerarBaseIcmsSubst ? linha.IcmsSTValor : Currency();
  nota.ValorIPI = linha.IPIValor;
  nota.CodParticipante = CodigoParticipante('F', linha.IdFornecedor);

  // The reason LerXmlCompra stored, replaced by the size message when the row's TamanhoXML is over
  // the limit.
  std::string falha = linha.FalhaXml;
  if (linha.TamanhoXML > gerador_.LimiteXml)
    falha = Format("XML de %d bytes, acima do limite de %d bytes ([Tessaran] TamanhoMaximoXmlMB)", linha.TamanhoXML,
                   gerador_.LimiteXml);
  // Utility bills and freight documents carry no NF-e: only an NF-e's XML is expected to be read.
  if (!falha.empty() && (nota.Modelo == "55" || nota.Modelo == kModeloNFCe)) {
    gerador_.Log().Warn(Format("SPED - O XML da nota de compra %d (chave %s) não pôde ser lido (%s): a nota é "
                               "escriturada com os valores do cadastro, sem fatura e sem desoneração por item",
                               linha.IdNota, linha.ChaveAcesso, falha));
  }
  // Notes without installments point at this shared empty bill, so nota.Cobranca is never null; a
  // non-empty one is the row's, valid while the row keeps it.
  static const TCobr kSemCobranca;
  nota.Cobranca = linha.Cobranca != nullptr ? linha.Cobranca.get() : &kSemCobranca;
  nota.ValoresPorItem = linha.ValoresPorItem;
}

void TRepositorioDadosSped::LerXmlCompra(std::string_view xml, TLinhaNotaEntrada& linha) {
  // Cleared first so a row read again does not keep the reason of an earlier reading.
  linha.FalhaXml.clear();
  TNFe& nfe = CarregarXmlNFe(xml, &linha.FalhaXml);
  // Most notes carry no installments, and a bill without them is not written: those share the empty one.
  if (nfe.Cobr.Dup.Count() != 0)
    linha.Cobranca = std::make_shared<const TCobr>(std::move(nfe.Cobr));
  else
    linha.Cobranca = nullptr;
  linha.ValoresPorItem = ValoresPorItemDoXml(nfe);
}

void TRepositorioDadosSped::LerNotaEmitida(const TLinhaNotaEmitida& linha, TNotaFiscal& nota) {
  nota.IdNota = linha.IdNota;
  nota.Numero = linha.Numero;
  nota.DataEmissao = linha.DataEmissao;
  // The entry/exit date is never before emission: the later of the emission and the SPED date.
  nota.DataEntradaSaida = std::max(linha.DataEmissao, linha.DataSPED);
  nota.Serie = linha.Serie;
  nota.Modelo = utf8::Left(linha.Modelo, 2);
  nota.Chave = utf8::Left(linha.Chave, 44);
  nota.TipoVenda = static_cast<uint8_t>(linha.TipoVenda);
  nota.IndOperacao = TipoVendaDeEntrada(linha.TipoVenda) ? 0 : kSaida;
  nota.IdFornecedor = linha.IdFornecedor;
  nota.IdCliente = linha.IdCliente;
  nota.IdNatureza = linha.IdNatureza;
  nota.Situacao = StartsText("C", linha.Status)   ? kSituacaoCancelada
                  : StartsText("Z", linha.Status) ? kSituacaoInutilizada
                                                  : kSituacaoRegular;
  nota.ValorDocumento = linha.Valor;
  nota.ValorDesconto = linha.Desconto;
  nota.ValorMercadorias = linha.TotalBruto;
  nota.ValorFrete = linha.TT_VFRETE;
  nota.ValorSeguro = linha.TT_VSEG;
  nota.ValorOutras = linha.TT_VOUTRO;
  nota.BaseICMS = linha.TT_VBC;
  nota.ValorICMS = linha.TT_VICMS;
  // An issued note's ST goes only into TotalBaseICMSST and TotalICMSST; its C100 ST fields stay
  // zero.
  nota.BaseICMSST = Currency();
  nota.ValorICMSST = Currency();
  nota.TotalProdutos = linha.TT_VPROD;
  nota.TotalBaseICMSST = linha.TT_VBCST;
  nota.TotalICMSST = linha.TT_VST;
  nota.TotalIPI = linha.TT_VIPI;
  nota.TotalPIS = linha.TT_VPIS;
  nota.TotalCOFINS = linha.TT_VCOFINS;
  // The same choice as ParticipanteInterestadual: supplier when the sale type takes one and its id
  // is at least 1, else customer unless the note is an NFC-e.
  if (TipoVendaComFornecedor(linha.TipoVenda) && linha.IdFornecedor >= 1) {
    nota.CodParticipante = CodigoParticipante('F', linha.IdFornecedor);
  } else if (nota.Modelo != kModeloNFCe) {
    nota.CodParticipante = CodigoParticipante('C', linha.IdCliente);
  } else {
    nota.CodParticipante.clear();  // a consumer of an NFC-e is no participant
  }
}

void TRepositorioDadosSped::LerItemNotaEntrada(const TLinhaNotaEntrada& nota_linha, const TLinhaItemEntrada& linha,
                                               const TNotaFiscal& nota, TItemNota& item) {
  const TParametrosSPED& parametros = gerador_.Parametros();
  // The purchase-rule key: the note's operation, the item's group type and ICMS type, and
  // interstate when the note's trimmed UF differs from the company's.
  const TChaveTributacao chave{nota_linha.IdOperacao, linha.IdGrupoTipo, linha.TipoICMS,
                               Trim(nota_linha.UF) != gerador_.UFEmpresa()};
  // Reset so no value of the previous item survives in fields this reader does not set.
  item = TItemNota{};
  item.IdProduto = linha.IdProdutoPrincipal;
  item.Descricao = Trim(linha.Descricao);
  // The taxable packaging when it is set, else the commercial one.
  item.Unidade = Trim(linha.TribEmbalagem).empty() ? Trim(linha.Embalagem) : Trim(linha.TribEmbalagem);
  item.IdGrupoICMS = linha.IdGrupoICMS;
  item.TipoICMS = static_cast<uint8_t>(linha.TipoICMS);
  item.CFOP = AjustarCFOP(linha.CFOP, chave, nota.IndOperacao);
  item.CST = AjustarCST(linha.CSTIcms, chave, nota.IndOperacao);
  item.CodNatureza = "1";
  // The quantity in the taxable unit: packages times their contents, times the taxable factor.
  item.Quantidade = std::fabs(linha.Qtde) * linha.QtdeEmbalagem;
  // A taxable factor of zero or less leaves the quantity as packages times contents.
  if (linha.TribQtde > 0) item.Quantidade *= linha.TribQtde;
  item.TotalBruto = linha.TotalBruto;
  item.Desconto = linha.Desconto;
  // A positive Simples Nacional credit rate replaces the row's ICMS rate, value and base; the base
  // is then the gross total.
  if (linha.ICMSpCredSN > Currency()) {
    // A Simples Nacional supplier: the credit it grants is the item's ICMS.
    item.AliquotaICMS = linha.ICMSpCredSN;
    item.ValorICMS = linha.ICMSvCredICMSSN;
    item.BaseICMS = item.TotalBruto;
  } else {
    item.AliquotaICMS = linha.IcmsAliquota;
    item.ValorICMS = linha.IcmsValor;
    item.BaseICMS = linha.IcmsBaseCalculo;
  }
  item.ReducaoBaseICMS = linha.IcmsReducao;
  item.BaseICMSST = linha.IcmsSubBaseCalculo;
  item.AliquotaST = linha.IcmsSubAliquota;
  item.ValorICMSST = linha.IcmsSubValor;
  item.ValorSTTotais = item.ValorICMSST;
  const TValoresPorItem& desoneracao = nota.ValoresPorItem;
  // Item numbers count from 1, so position 0 is never taken; an item number equal to or beyond the
  // vector's size gets no relief.
  if (linha.XML_NITEM > 0 && static_cast<size_t>(linha.XML_NITEM) < desoneracao.size()) {
    item.ValorDesoneracao = desoneracao[static_cast<size_t>(linha.XML_NITEM)];
  }
  item.CSTIPI = utf8::Left(linha.IPICST, 3);
  item.BaseIPI = linha.IPIBaseCalculo;
  item.AliquotaIPI = linha.IPIPercentual;
  item.ValorIPI = linha.IPIValor;

  // The item's own group, else the company's group from the parameter registry.
  const int grupo = linha.IdGrupoPisCofins.value_or(
      parametros.Registro()[TParametroEnum::EstContribuinteGrupoPisCofins].AsInteger());
  // Reprocessing needs both the input on and the group found; otherwise the row's PIS/COFINS
  // values are kept unchanged.
  const TLinhaPisCofins* pis_cofins =
      parametros.Entradas.ReprocessarPisCofins ? LocalizarPisCofins(grupo) : nullptr;
  if (pis_cofins != nullptr) {
    item.CSTPIS = utf8::Left(pis_cofins->EntradaPisCST, 3);
    item.AliquotaPIS = pis_cofins->EntradaPisAliq;
    Reprocessar(linha.TotalLiquido, item.AliquotaPIS, item.BasePIS, item.ValorPIS);
    item.CSTCOFINS = utf8::Left(pis_cofins->EntradaCofinsCST, 3);
    item.AliquotaCOFINS = pis_cofins->EntradaCofinsAliq;
    Reprocessar(linha.TotalLiquido, item.AliquotaCOFINS, item.BaseCOFINS, item.ValorCOFINS);
  } else {
    item.CSTPIS = utf8::Left(linha.PisCST, 3);
    item.BasePIS = linha.PisBaseCalculo;
    item.AliquotaPIS = linha.PisAliquota;
    item.ValorPIS = linha.PisValor;
    item.CSTCOFINS = utf8::Left(linha.CofinsCST, 3);
    item.BaseCOFINS = linha.CofinsBaseCalculo;
    item.AliquotaCOFINS = linha.CofinsAliquota;
    item.ValorCOFINS = linha.CofinsValor;
  }
  item.ValorFCPST = linha.FCPSTRecolhidoValor;
  item.Frete = linha.FreteNota;
  item.Seguro = linha.Seguro;
  item.Acrescimo = linha.Acrescimo;
  item.Outros = linha.Outros;
}

bool TRepositorioDadosSped::ParticipanteInterestadual(const TNotaFiscal& nota) {
  const TLinhaParticipante* participante = nullptr;
  if (TipoVendaComFornecedor(nota.TipoVenda) && nota.IdFornecedor >= 1) {
    participante = LocalizarFornecedor(nota.IdFornecedor);
  } else if (nota.Modelo != kModeloNFCe) {
    participante = LocalizarCliente(nota.IdCliente);
  }
  // A participant without a known state counts as one of the company's state.
  if (participante == nullptr || Trim(participante->UF).empty()) return false;
  return Trim(participante->UF) != gerador_.UFEmpresa();
}

void TRepositorioDadosSped::LerItemNotaEmitida(const TLinhaItemEmitido& linha, const TNotaFiscal& nota,
                                               TItemNota& item) {
  // For exits the key is the nature alone: group type 0 and not interstate, since exits never
  // consult purchase rules.
  TChaveTributacao chave{nota.IdNatureza, 0, linha.TipoICMS, false};
  if (nota.IndOperacao != kSaida) {
    // Only an entry's CST and CFOP look up the purchase rules: the group type is the product's and
    // the interstate flag compares the note's participant with the company.
    const TLinhaProduto* produto = LocalizarProduto(linha.IdProduto);
    chave.IdGrupoTipo = produto != nullptr ? produto->GrupoIdTipo : 0;
    chave.Interestadual = ParticipanteInterestadual(nota);
  }
  item = TItemNota{};
  item.IdProduto = linha.IdProduto;
  item.Descricao = Trim(linha.Descricao);
  item.Quantidade = std::fabs(linha.Qtde);
  item.Unidade = Trim(linha.Embalagem);
  item.IdGrupoICMS = linha.IdGrupoICMS;
  item.TipoICMS = static_cast<uint8_t>(linha.TipoICMS);
  item.CodNatureza = CodigoNatureza(nota.IdNatureza, item.IdGrupoICMS);
  item.CFOP = AjustarCFOP(linha.CFOP, chave, nota.IndOperacao);
  item.CST = AjustarCST(linha.ICMS_CST, chave, nota.IndOperacao);
  // The adjusted CST, not the row's, decides through these helpers which rate, base and value are
  // taken from the row.
  const int codigo = CodigoCST(item.CST);
  item.AliquotaICMS = AliquotaPorCST(codigo, linha.ICMS_PICMS);
  item.BaseICMS = BaseCalculoPorCST(codigo, linha.ICMS_VBC);
  item.ValorICMS = ValorICMSPorCST(codigo, linha.ICMS_VICMS);
  item.ValorICMSST = linha.ICMS_VICMSST;
  item.ValorSTTotais = item.ValorICMSST;
  item.AliquotaST = linha.ICMS_PICMSST;
  // The ST base is kept only with a positive ST rate; the ST value is taken as it is.
  item.BaseICMSST = item.AliquotaST > Currency() ? linha.ICMS_VBCST : Currency();
  // A document that enters goods declares the entry counterpart of the exit IPI situation.
  item.CSTIPI = EhCFOPSaida(item.CFOP) ? utf8::Left(linha.IPI_CST, 3) : utf8::Left(InverterCSTIPI(linha.IPI_CST), 3);
  item.BaseIPI = linha.IPI_VBC;
  // The IPI value is zeroed while its base is kept.
  item.ValorIPI = Currency();
  item.CSTPIS = utf8::Left(linha.PIS_CST, 3);
  item.BasePIS = linha.PIS_VBC;
  item.ValorPIS = linha.PIS_VPIS;
  item.CSTCOFINS = utf8::Left(linha.COFINS_CST, 3);
  item.BaseCOFINS = linha.COFINS_VBC;
  item.ValorCOFINS = linha.COFINS_VCOFINS;
  item.TotalBruto = linha.TotalBruto;
  item.Desconto = linha.Desconto;
  item.Frete = linha.VFRETE;
  item.Seguro = linha.VSEG;
  item.ValorII = linha.VII;
  item.Acrescimo = linha.Acrescimo;
  item.Outros = linha.VOUTRO;
}

std::string TRepositorioDadosSped::AjustarCST(std::string_view cst, const TChaveTributacao& chave,
                                              uint8_t ind_operacao) {
  const std::string original = Digitos3(cst);
  std::string resultado = original;
  // Exits take the padded CST from the document with no substitution.
  if (ind_operacao == kSaida) return utf8::Left(resultado, 3);
  const TOperacao& entradas = gerador_.Parametros().Entradas;
  // Configured mode picks the kFF code for a substitution situation and kTT for any other; an
  // empty configured CST keeps the original.
  if (entradas.ModoCST == kModoCodigosConfigurados) {
    const bool substituicao = CSTSubstituicao(resultado);
    const std::string& configurado =
        entradas.Codigos[substituicao ? TOperacao::kFF : TOperacao::kTT].CST;
    if (!configurado.empty()) {
      // The origin digit stays; the situation comes from the SPED inputs.
      const std::string situacao = Digitos3(configurado);
      // Example: original "000" and configured "90" pad to "090"; origin "0" plus situation "90"
      // gives "090".
      resultado = DefaultIfBlank(resultado.substr(0, 1) + situacao.substr(situacao.size() - 2), original);
    }
  } else if (entradas.ModoCST == kModoRegrasCompra) {
    const TLinhaCompraTributacao* regra = LocalizarTributacaoCompra(chave);
    // Rules mode takes the rule's CST only when one matches the key and its CST is not blank.
    if (regra != nullptr && !Trim(regra->SituacaoTributaria).empty()) resultado = Digitos3(regra->SituacaoTributaria);
  }
  // Cut to three characters, so a longer code from the row or a rule is written with its first
  // three.
  return utf8::Left(resultado, 3);
}

std::string TRepositorioDadosSped::AjustarCFOP(std::string_view cfop, const TChaveTributacao& chave,
                                               uint8_t ind_operacao) {
  const TParametrosSPED& parametros = gerador_.Parametros();
  std::string resultado = Trim(cfop);
  if (ind_operacao == kSaida) {
    // A blank or short exit CFOP becomes 5102 before the configured substitution is considered.
    if (utf8::Length(resultado) < 4) resultado = kCFOPSaidaPadrao;
    // Only a 5102, from the row or from the fallback, is replaced; any other exit CFOP is written
    // as read.
    if (parametros.Saidas.ModoCFOP == kModoCodigosConfigurados && resultado == kCFOPSaidaPadrao) {
      // A kind without a configured CFOP keeps the default one rather than none.
      resultado = DefaultIfBlank(Trim(parametros.Saidas.CFOPPorTipo(chave.TipoICMS)), kCFOPSaidaPadrao);
    }
  } else {
    if (utf8::Length(resultado) < 4) resultado = kCFOPEntradaPadrao;
    // Entries look up the purchase rule only in rules mode; a rule with a blank CFOP leaves the
    // row's or the default.
    if (parametros.Entradas.ModoCFOP == kModoRegrasCompra) {
      const TLinhaCompraTributacao* regra = LocalizarTributacaoCompra(chave);
      if (regra != nullptr && !Trim(regra->CFOP).empty()) resultado = Trim(regra->CFOP);
    }
  }
  // Cut to four characters, so a longer code is written with its first four.
  return utf8::Left(resultado, 4);
}

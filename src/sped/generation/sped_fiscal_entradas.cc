// The purchases of TGeracaoSped: goods notes as C100 with their items, bill and analytic totals; utility
// bills as C500, communication bills as D500 and freight documents as D100, each with its analytic
// record. The ICMS of their analytic records goes to the apportionment by CFOP, as the validator sums
// it, and their ICMS ST to the totals per state.
#include "fiscal/cfop.h"
#include "erp/parametro_enum.h"
#include "fiscal/apuracao_icms.h"
#include "fiscal/codigos_fiscais.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "foundation/str_utils.h"
#include "foundation/text.h"
#include "foundation/variant.h"
#include "nfe/nfe.h"
#include "sped/efd/conversoes_efd.h"
#include "sped/generation/regras_sped.h"
#include "sped/generation/geracao_sped.h"

namespace {

// The purchases that are not goods notes, by model, and the record group each becomes.
enum class TGrupoDocumento { kC500, kD500, kD100 };
struct TModeloDocumento {
  int modelo;
  TGrupoDocumento grupo;
};
constexpr TModeloDocumento kOutrosModelos[] = {
    {6, TGrupoDocumento::kC500},  {28, TGrupoDocumento::kC500}, {29, TGrupoDocumento::kC500},
    {21, TGrupoDocumento::kD500}, {22, TGrupoDocumento::kD500}, {57, TGrupoDocumento::kD100},
};

const TModeloDocumento* OutroModelo(const std::string& modelo) {
  const int numero = StrToIntDef(Trim(modelo), -1);
  for (const TModeloDocumento& m : kOutrosModelos) {
    if (m.modelo == numero) return &m;
  }
  return nullptr;
}

// A series of the special regime: the document is written with COD_SIT 08.
constexpr const char* kSerieRegimeEspecial = "890";
constexpr uint8_t kCodSitRegular = 0, kCodSitRegimeEspecial = 8;
constexpr uint8_t kIndEmitTerceiros = 1;
constexpr uint8_t kIndPgtoPrazo = 1;
constexpr uint8_t kIndTitDuplicata = 0;

//! What a utility bill, communication bill or freight document has in common: the supplier's
//! regular document, its number with 9 digits and the model with 2, its value and its ICMS.
template <class Registro>
void PreencherDocumento(Registro& r, const TLinhaNotaEntrada& n) {
  r.IND_OPER = 0;  // an entry
  r.IND_EMIT = kIndEmitTerceiros;
  r.COD_PART = CodigoParticipante('F', n.IdFornecedor);
  r.COD_MOD = ZeroPad(Variant(OutroModelo(n.Modelo)->modelo), 2);
  r.COD_SIT = kCodSitRegular;
  r.SER = n.Serie;
  r.NUM_DOC = ZeroPad(Variant(n.Numero), 9);
  r.DT_DOC = n.DataEmissao;
  r.VL_DOC = n.TotalNota;
  r.VL_DESC = n.Descontos;
  r.VL_BC_ICMS = n.IcmsBaseCalculo;
  r.VL_ICMS = n.IcmsValor;
}

//! The service values of a utility or communication bill.
template <class Registro>
void PreencherServicos(Registro& r, const TLinhaNotaEntrada& n) {
  r.VL_SERV_NT = n.ServicosNaoTributadosICMS;
  r.VL_TERC = n.ValorCobradoParaTerceiros;
  r.VL_DA = n.Despesas;
  r.VL_PIS = n.ValorPIS;
  r.VL_COFINS = n.ValorCOFINS;
}

//! The analytic record of such a document: the note's own single CST, rate and values.
template <class Analitico>
void PreencherAnalitico(Analitico& a, const TLinhaNotaEntrada& n) {
  a.CST_ICMS = n.IcmsCST;
  a.ALIQ_ICMS = n.IcmsAliquota;
  a.VL_OPR = n.ValorOperacao;
  a.VL_BC_ICMS = n.IcmsBaseCalculo;
  a.VL_ICMS = n.IcmsValor;
  a.VL_RED_BC = n.ValorReducaoBaseCalculo;
}

//! The fields in which a utility bill (C500 with its C590) and a communication bill (D500 with its
//! D590) keep what they take alike from the note, each record naming them its own way.
template <class Conta, class Analitico>
struct TCamposConta {
  TDateTime Conta::*entrada;  // the day the bill came in
  Currency Conta::*valor;     // the value of what was supplied
  Currency Analitico::*bc_st;
  Currency Analitico::*icms_st;
};
constexpr TCamposConta<TRegistroC500, TRegistroC590> kCamposC500{&TRegistroC500::DT_E_S, &TRegistroC500::VL_FORN,
                                                                 &TRegistroC590::VL_BC_ICMS_ST,
                                                                 &TRegistroC590::VL_ICMS_ST};
constexpr TCamposConta<TRegistroD500, TRegistroD590> kCamposD500{&TRegistroD500::DT_A_P, &TRegistroD500::VL_SERV,
                                                                 &TRegistroD590::VL_BC_ICMS_UF,
                                                                 &TRegistroD590::VL_ICMS_UF};

//! A bill and its analytic record from the note: the document, its services, the day it came in,
//! the value supplied; the analytic values, the CFOP and the ST base and value.
template <class Conta, class Analitico>
void PreencherConta(Conta& r, Analitico& a, const TLinhaNotaEntrada& n, const TCamposConta<Conta, Analitico>& campos) {
  PreencherDocumento(r, n);
  PreencherServicos(r, n);
  r.*campos.entrada = n.DataChegada;
  r.*campos.valor = n.ValorOperacao;
  PreencherAnalitico(a, n);
  a.CFOP = Trim(n.CFOP);
  a.*campos.bc_st = n.IcmsSTBaseCalculo;
  a.*campos.icms_st = n.IcmsSTValor;
}

// A parameter list ("1101;2101") as trimmed entries.
std::vector<std::string> Lista(const std::string& texto) {
  std::vector<std::string> itens;
  for (const std::string& item : Split(texto, ';')) {
    if (!Trim(item).empty()) itens.push_back(Trim(item));
  }
  return itens;
}

// An installment's number in C141 has two digits, while an NF-e numbers its installments "001",
// "002"...: the number the installment carries when it is one from 1 to 99, else its place.
constexpr int kMaiorNumeroParcela = 99;
std::string NumeroParcela(const std::string& n_dup, int posicao) {
  const std::string texto = Trim(n_dup);
  const bool digitos = !texto.empty() && OnlyNumbers(texto) == texto && texto.size() <= 9;
  const int numero = digitos ? StrToIntDef(texto, 0) : 0;
  return ZeroPad(Variant(numero >= 1 && numero <= kMaiorNumeroParcela ? numero : posicao), 2);
}

bool NaLista(const std::string& valor, const std::vector<std::string>& lista) {
  for (const std::string& item : lista) {
    if (SameText(item, valor)) return true;
  }
  return false;
}

}  // namespace

void TGeracaoSped::GerarEntradas() {
  TParametros& registro = parametros_->Registro();
  regra_credito_.Aproveita = registro[TParametroEnum::SpedAproveitaCreditoICMS].AsBoolean();
  regra_credito_.CFOPs = Lista(registro[TParametroEnum::SpedCFOPsAproveitaCreditoICMS].AsString());
  regra_credito_.CSTs = Lista(registro[TParametroEnum::SpedCST_CSOSNAproveitaCreditoICMS].AsString());

  Log().Info("SPED - Buscando Fornecedores...");
  repositorio_->AbrirFornecedores();
  Log().Info("SPED - Buscando Documentos de Compras...");
  repositorio_->AbrirNotasEntrada(IdSped);
  const std::vector<TLinhaNotaEntrada>& notas = repositorio_->NotasEntrada();
  TNotaFiscal nota;
  int numero = 0;
  for (const TLinhaNotaEntrada& linha : notas) {
    ++numero;
    Log().Debug("SPED - Escriturando Entradas..." + ProgressoSped(numero, static_cast<int>(notas.size())));
    const auto onde = [&] {
      return Format("SPED - Nota de entrada %d (número %d, modelo %s)", linha.IdNota, linha.Numero, linha.Modelo);
    };
    ComLinhaDoErro(onde, [&] { GerarEntrada(linha, nota); });
  }
  c100_atual_ = nullptr;
  repositorio_->LiberarNotasEntrada();
}

void TGeracaoSped::GerarEntrada(const TLinhaNotaEntrada& linha, TNotaFiscal& nota) {
  repositorio_->LerNotaEntrada(linha, nota);
  if (OutroModelo(nota.Modelo) != nullptr) {
    GerarOutrosModelos(linha);
    return;
  }
  sped_fiscal_->Bloco_C().RegC001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  repositorio_->RegistroC190().Limpar();
  GerarC100Entrada(nota);
  GerarC170Entrada(linha, nota);
  GerarC140Entrada(nota);
  GerarC190Entrada();
}

void TGeracaoSped::GerarC100Entrada(const TNotaFiscal& nota) {
  TRegistroC100& r = *sped_fiscal_->Bloco_C().AddRecordC100();
  c100_atual_ = &r;
  r.IND_OPER = nota.IndOperacao;
  r.IND_EMIT = kIndEmitTerceiros;
  r.COD_PART = nota.CodParticipante;
  r.COD_MOD = nota.Modelo;
  r.COD_SIT = nota.Serie == kSerieRegimeEspecial ? kCodSitRegimeEspecial : kCodSitRegular;
  r.SER = nota.Serie;
  r.NUM_DOC = IntToStr(nota.Numero);
  r.CHV_NFE = nota.Chave;
  r.DT_DOC = nota.DataEmissao;
  r.DT_E_S = nota.DataEntradaSaida;
  r.VL_DOC = nota.ValorDocumento;
  r.IND_PGTO = nota.IndPagamento;
  r.VL_DESC = nota.ValorDesconto;
  r.VL_MERC = nota.ValorMercadorias;
  r.IND_FRT = nota.IndFrete;
  r.VL_FRT = nota.ValorFrete;
  r.VL_SEG = nota.ValorSeguro;
  r.VL_OUT_DA = nota.ValorOutras;
  r.VL_BC_ICMS = nota.BaseICMS;
  r.VL_ICMS = nota.ValorICMS;
  r.VL_BC_ICMS_ST = nota.BaseICMSST;
  r.VL_ICMS_ST = nota.ValorICMSST;
  r.VL_IPI = nota.ValorIPI;
  GerarParticipanteFornecedor(nota.IdFornecedor);
}

bool TGeracaoSped::AproveitaCredito(const std::string& cfop, const std::string& cst) const {
  const std::string situacao = utf8::Sub(cst, utf8::Length(cst) >= 2 ? utf8::Length(cst) - 2 : 0);
  return regra_credito_.Aproveita && NaLista(cfop, regra_credito_.CFOPs) && NaLista(situacao, regra_credito_.CSTs);
}

void TGeracaoSped::GerarC170Entrada(const TLinhaNotaEntrada& linha, const TNotaFiscal& nota) {
  TRegistroC100& c100 = *c100_atual_;
  // The document's totals are its items' as written: what the analytic records add up to.
  Currency documento, base, icms, base_st, icms_st, ipi;
  TItemNota item;
  int numero = 0;
  for (const TLinhaItemEntrada& linha_item : repositorio_->ItensNotaEntrada(nota.IdNota)) {
    repositorio_->LerItemNotaEntrada(linha, linha_item, nota, item);
    if (!AproveitaCredito(item.CFOP, item.CST)) {
      item.AliquotaICMS = item.BaseICMS = item.ValorICMS = Currency();
      item.AliquotaST = item.BaseICMSST = item.ValorICMSST = Currency();
    }
    base_st += item.BaseICMSST;
    icms_st += item.ValorICMSST;
    base += item.BaseICMS;
    icms += item.ValorICMS;
    ipi += item.ValorIPI;
    documento += ValorOperacaoItem(item);
    // The entries' IPI situation of the SPED inputs, whatever the supplier declared.
    item.CSTIPI = parametros_->Entradas.Codigos[TOperacao::kIPI].CST;
    AdicionarC170(item, ++numero);
    repositorio_->AcumularRegistroC190(item);
    GerarProdutoItem(item);
    GerarNatureza0400(item.CodNatureza);
  }
  c100.VL_DOC = documento;
  c100.VL_BC_ICMS = base;
  c100.VL_ICMS = icms;
  c100.VL_BC_ICMS_ST = base_st;
  c100.VL_ICMS_ST = icms_st;
  // The IPI too: the document's value already counts its items' IPI, and the validator adds the
  // C190s' IPI up to the C100's.
  c100.VL_IPI = ipi;
}

void TGeracaoSped::GerarC140Entrada(const TNotaFiscal& nota) {
  if (!parametros_->SpedGeraFaturaNotas || nota.IndPagamento != kIndPgtoPrazo) return;
  // A bill without its installments (a note whose XML is missing, unreadable or has no billing
  // group) would be a C140 without number, value or due dates, which the validator refuses.
  if (nota.Cobranca == nullptr || nota.Cobranca->Dup.Count() == 0) return;
  const TCobr& cobranca = *nota.Cobranca;
  TBloco_C& bloco = sped_fiscal_->Bloco_C();
  TRegistroC140& r = *bloco.AddRecordC140();
  r.IND_EMIT = kIndEmitTerceiros;
  r.IND_TIT = kIndTitDuplicata;
  r.DESC_TIT = "DUPLICATA";
  Currency parcelas;
  for (int i = 0; i < cobranca.Dup.Count(); ++i) parcelas += cobranca.Dup.GetItem(i).vDup;
  // Installments without the bill's group: the bill is the note's, for the sum of its installments.
  r.NUM_TIT = DefaultIfBlank(Trim(cobranca.Fat.nFat), IntToStr(nota.Numero));
  r.QTD_PARC = cobranca.Dup.Count();
  r.VL_TIT = cobranca.Fat.vLiq != Currency() ? cobranca.Fat.vLiq : parcelas;
  for (int i = 0; i < cobranca.Dup.Count(); ++i) {
    const TDupCollectionItem& duplicata = cobranca.Dup.GetItem(i);
    TRegistroC141& parcela = *bloco.AddRecordC141();
    parcela.NUM_PARC = NumeroParcela(duplicata.nDup, i + 1);
    parcela.DT_VCTO = duplicata.dVenc;
    parcela.VL_PARC = duplicata.vDup;
  }
}

void TGeracaoSped::GerarC190Entrada() {
  for (const TLinhaC190& linha : repositorio_->RegistroC190().Linhas()) {
    const TRegistroC190& r = AdicionarC190(linha);
    SomarICMSApuracao(r.CFOP, r.VL_ICMS);
    if (CFOPDeSaidaNoPais(r.CFOP)) SomarDebitoST(c100_atual_->COD_PART, r.VL_ICMS_ST);
    if (CFOPDeEntradaNoPais(linha.CFOP) && !CFOPSemCreditoST(r.CFOP)) {
      SomarCreditoST(c100_atual_->COD_PART, r.VL_ICMS_ST);
    }
    GerarC191Entrada(linha);
  }
}

void TGeracaoSped::GerarC191Entrada(const TLinhaC190& linha) {
  const Currency zero;
  const bool tem_fcp = linha.VL_FCP_OP != zero || linha.VL_FCP_ST != zero || linha.VL_FCP_RET != zero;
  // The poverty fund withheld before belongs to goods received under substitution.
  const bool substituicao = ICMSCobradoAntesPorST(linha.CST);
  if (!tem_fcp || !substituicao) return;
  TRegistroC191& r = *sped_fiscal_->Bloco_C().AddRecordC191();
  r.VL_FCP_OP = linha.VL_FCP_OP;
  r.VL_FCP_ST = linha.VL_FCP_ST;
  r.VL_FCP_RET = linha.VL_FCP_RET;
}

void TGeracaoSped::GerarOutrosModelos(const TLinhaNotaEntrada& linha) {
  const TModeloDocumento* modelo = OutroModelo(linha.Modelo);
  if (modelo == nullptr) return;
  // A bill the company takes no credit of (energy or communication of a shop, most freight) is
  // written without ICMS: the validator counts the ICMS of every entry's analytic record as credit.
  TLinhaNotaEntrada documento = linha;
  if (!AproveitaCredito(Trim(linha.CFOP), linha.IcmsCST)) {
    documento.IcmsBaseCalculo = documento.IcmsAliquota = documento.IcmsValor = Currency();
  }
  switch (modelo->grupo) {
    case TGrupoDocumento::kC500: GerarC500(documento); break;
    case TGrupoDocumento::kD500: GerarD500(documento); break;
    case TGrupoDocumento::kD100: GerarD100(documento); break;
  }
}

void TGeracaoSped::GerarC500(const TLinhaNotaEntrada& n) {
  TBloco_C& bloco = sped_fiscal_->Bloco_C();
  bloco.RegC001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  TRegistroC500& r = *bloco.AddRecordC500();
  TRegistroC590& a = *bloco.AddRecordC590();
  PreencherConta(r, a, n, kCamposC500);
  r.COD_CONS = n.ClasseConsumo;
  r.VL_BC_ICMS_ST = n.IcmsSTBaseCalculo;
  r.VL_ICMS_ST = n.IcmsSTValor;
  r.TP_LIGACAO = StrToTpLigacao(Trim(n.TipoLigacao));
  r.COD_GRUPO_TENSAO = StrToGrupoTensao(Trim(n.GrupoTensao));
  GerarParticipanteFornecedor(n.IdFornecedor);
  SomarAnaliticoConta(a.CFOP, r.COD_PART, a.VL_ICMS, a.VL_ICMS_ST);
}

void TGeracaoSped::GerarD500(const TLinhaNotaEntrada& n) {
  TBloco_D& bloco = sped_fiscal_->Bloco_D();
  bloco.RegD001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  TRegistroD500& r = *bloco.AddRecordD500();
  TRegistroD590& a = *bloco.AddRecordD590();
  PreencherConta(r, a, n, kCamposD500);
  r.TP_ASSINANTE = StrToTpAssinante(Trim(n.TipoAssinante));
  GerarParticipanteFornecedor(n.IdFornecedor);
  SomarAnaliticoConta(a.CFOP, r.COD_PART, a.VL_ICMS, a.VL_ICMS_UF);
}

void TGeracaoSped::SomarAnaliticoConta(const std::string& cfop, const std::string& cod_part, Currency icms,
                                       Currency icms_st) {
  SomarICMSApuracao(cfop, icms);
  if (CFOPDeSaidaNoPais(cfop)) SomarDebitoST(cod_part, icms_st);
}

void TGeracaoSped::GerarD100(const TLinhaNotaEntrada& n) {
  TBloco_D& bloco = sped_fiscal_->Bloco_D();
  bloco.RegD001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  TRegistroD100& r = *bloco.AddRecordD100();
  PreencherDocumento(r, n);
  r.CHV_CTE = n.ChaveAcesso;
  r.DT_A_P = n.DataChegada;
  r.TP_CTe = "0";  // a normal CT-e
  r.IND_FRT = StrToIndFrt(Trim(n.FreteNotaTipo));
  r.VL_SERV = n.ValorCobradoParaTerceiros;
  r.VL_NT = n.ServicosNaoTributadosICMS;
  r.COD_MUN_ORIG = n.CodMunOrig > 0 ? IntToStr(n.CodMunOrig) : std::string();
  r.COD_MUN_DEST = n.CodMunDest > 0 ? IntToStr(n.CodMunDest) : std::string();
  GerarParticipanteFornecedor(n.IdFornecedor);

  // A freight document adds nothing to the ST totals.
  TRegistroD190& a = *bloco.AddRecordD190();
  PreencherAnalitico(a, n);
  a.SetCFOP(n.CFOP);
  SomarICMSApuracao(a.CFOP(), a.VL_ICMS);
}

// The sales of TGeracaoSped: the company's own NF-e and NFC-e of the period as C100, their items as
// C170 when the SPED inputs ask for them, and their analytic totals as C190. Their ICMS goes to the
// apportionment by CFOP (an entry the company issued is a credit) and their ICMS ST to the totals
// per state.
#include "fiscal/cfop.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "foundation/str_utils.h"
#include "foundation/text.h"
#include "foundation/variant.h"
#include "sped/generation/leitores_nota.h"
#include "sped/generation/regras_sped.h"
#include "sped/generation/geracao_sped.h"

namespace {

constexpr uint8_t kIndEmitPropria = 0;
constexpr uint8_t kCodSitRegular = 0, kCodSitCancelado = 2, kCodSitInutilizado = 5;
constexpr uint8_t kIndPgtoVista = 0, kIndPgtoNenhum = 4;
constexpr uint8_t kIndFrtSemFrete = 5, kIndFrtNenhum = 6;
constexpr const char* kModeloNFe = "55";
constexpr const char* kModeloNFCe = "65";

}  // namespace

void TGeracaoSped::GerarSaidas() {
  Log().Info("SPED - Buscando Clientes...");
  repositorio_->AbrirClientes();
  Log().Info("SPED - Buscando Fornecedores Cadastrados...");
  repositorio_->AbrirFornecedores();
  Log().Info("SPED - Buscando Notas Eletrônicas Emitidas...");
  repositorio_->AbrirNotasEmitidas();
  const std::vector<TLinhaNotaEmitida>& notas = repositorio_->NotasEmitidas();
  TNotaFiscal nota;
  int numero = 0;
  for (const TLinhaNotaEmitida& linha : notas) {
    ++numero;
    Log().Debug("SPED - Escriturando Saídas..." + ProgressoSped(numero, static_cast<int>(notas.size())));
    sped_fiscal_->Bloco_C().RegC001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
    const auto onde = [&] {
      return Format("SPED - Nota emitida %d (número %d, modelo %s)", linha.IdNota, linha.Numero, linha.Modelo);
    };
    repositorio_->LiberarItensEmitidosAntesDe(linha.IdNota);
    ComLinhaDoErro(onde, [&] {
      repositorio_->LerNotaEmitida(linha, nota);
      // Table 4.1.2 has no situation of a voided number from 2023: such a number is not written.
      if (nota.Situacao == kCodSitInutilizado && DataINI >= EncodeDate(2023, 1, 1)) {
        Log().Debug(onde() + ": numeração inutilizada, que a EFD não escritura desde 01/2023");
        return;
      }
      repositorio_->RegistroC190().Limpar();
      GerarC100Saida(nota);
      GerarC170Saida(nota);
      GerarC190Saida();
    });
  }
  repositorio_->LiberarNotasEmitidas();
}

void TGeracaoSped::GerarC100Saida(const TNotaFiscal& nota) {
  TRegistroC100& r = *sped_fiscal_->Bloco_C().AddRecordC100();
  r.IND_OPER = nota.IndOperacao;
  r.IND_EMIT = kIndEmitPropria;
  r.COD_MOD = nota.Modelo;
  r.COD_SIT = nota.Situacao;
  r.SER = nota.Serie;
  r.NUM_DOC = IntToStr(nota.Numero);
  r.IND_PGTO = kIndPgtoNenhum;
  r.IND_FRT = kIndFrtNenhum;
  // A voided number never had a document, so it has no key.
  if (r.COD_SIT == kCodSitRegular || r.COD_SIT == kCodSitCancelado) r.CHV_NFE = nota.Chave;
  if (r.COD_SIT != kCodSitRegular) return;

  r.COD_PART = nota.CodParticipante;
  r.DT_DOC = nota.DataEmissao;
  r.DT_E_S = nota.DataEntradaSaida;
  r.VL_DOC = nota.ValorDocumento;
  r.IND_PGTO = kIndPgtoVista;
  r.VL_DESC = nota.ValorDesconto;
  r.VL_MERC = nota.TotalProdutos;
  r.IND_FRT = kIndFrtSemFrete;
  r.VL_FRT = nota.ValorFrete;
  r.VL_SEG = nota.ValorSeguro;
  r.VL_OUT_DA = nota.ValorOutras;
  r.VL_BC_ICMS = nota.BaseICMS;
  r.VL_ICMS = nota.ValorICMS;
  // An NFC-e carries no ST, IPI, PIS or COFINS totals in its C100.
  if (nota.Modelo != kModeloNFCe) {
    r.VL_BC_ICMS_ST = nota.TotalBaseICMSST;
    r.VL_ICMS_ST = nota.TotalICMSST;
    r.VL_IPI = nota.TotalIPI;
    r.VL_PIS = nota.TotalPIS;
    r.VL_COFINS = nota.TotalCOFINS;
  }
  GerarParticipanteNota(nota);
  // A customer or supplier the ERP does not have gets no 0150: the note goes without a participant
  // rather than naming one the file lacks, which the validator refuses.
  if (!r.COD_PART.empty() && cadastros_.Participantes.count(r.COD_PART) == 0) {
    Log().Warn(Format("SPED - A nota emitida %d (número %d, modelo %s) indica o participante %s, que não está no "
                      "cadastro: a nota é escriturada sem participante",
                      nota.IdNota, nota.Numero, nota.Modelo, r.COD_PART));
    r.COD_PART.clear();
  }
}

void TGeracaoSped::GerarC170Saida(const TNotaFiscal& nota) {
  if (nota.Situacao != kCodSitRegular) return;
  // The layout has no items (C170) under an NFC-e: its analytic records carry it, whatever
  // parameter 470 asks.
  const bool com_itens = nota.Modelo == kModeloNFe && parametros_->SpedGeraItensMod55;
  if (nota.Modelo == kModeloNFCe && parametros_->SpedGeraItensMod65 && !aviso_itens_nfce_) {
    aviso_itens_nfce_ = true;
    Log().Warn("SPED - O parâmetro 470 (SpedGeraItensMod65) pede os itens das NFC-e, mas o leiaute não admite o "
               "registro C170 sob uma NFC-e (modelo 65): as NFC-e são escrituradas com os seus C190");
  }
  TItemNota item;
  int numero = 0;
  for (const TLinhaItemEmitido& linha : repositorio_->ItensNotaEmitida(nota.IdNota)) {
    repositorio_->LerItemNotaEmitida(linha, nota, item);
    if (com_itens) {
      AdicionarC170(item, ++numero);
      GerarProdutoItem(item);
      try {
        GerarNatureza0400(item.CodNatureza);
      } catch (const std::exception&) {
        throw EErroSped(nota.Modelo == kModeloNFCe
                            ? Format("CFOP inválido \"%s\" para o produto %d da nota %d !!!", item.CFOP,
                                     item.IdProduto, nota.IdNota)
                            : Format("CFOP inválido \"%s\" para o produto %d da (ID Nota %d) !!!", item.CFOP,
                                     item.IdProduto, nota.IdNota));
      }
    }
    // Every item counts in the analytic totals, written as C170 or not.
    repositorio_->AcumularRegistroC190(item);
  }
}

void TGeracaoSped::GerarC190Saida() {
  const std::string participante = ParticipanteUltimoC100();
  for (const TLinhaC190& linha : repositorio_->RegistroC190().Linhas()) {
    const TRegistroC190& r = AdicionarC190(linha);
    SomarICMSApuracao(r.CFOP, r.VL_ICMS);
    if (CFOPDeSaidaNoPais(r.CFOP)) SomarDebitoST(participante, r.VL_ICMS_ST);
  }
}

void TGeracaoSped::GerarParticipanteNota(const TNotaFiscal& nota) {
  if (TipoVendaComFornecedor(nota.TipoVenda) && nota.IdFornecedor > 0) {
    GerarParticipanteFornecedor(nota.IdFornecedor);
  } else if (!nota.CodParticipante.empty()) {
    GerarParticipanteCliente(nota.IdCliente);
  }
}

std::string TGeracaoSped::ParticipanteUltimoC100() const {
  const TRegistroC100* ultimo = sped_fiscal_->Bloco_C().RegC001()->RegC100.Last();
  return ultimo != nullptr ? ultimo->COD_PART : std::string();
}

// Block 1 of TGeracaoSped: the 1010 with its indicators and, when the SPED inputs ask for them and the
// period's layout has the record, the month's card receipts per acquirer in 1601.
#include "erp/rec_por_meio_eletronico.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "sped/generation/regras_sped.h"
#include "sped/generation/geracao_sped.h"

namespace {

constexpr const char* kNao = "N";
constexpr const char* kSim = "S";

}  // namespace

void TGeracaoSped::GerarBloco1(const TMonthYear& competencia) {
  TBloco_1& bloco = sped_fiscal_->Bloco_1();
  bloco.Reg1001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  TRegistro1010& r = *bloco.AddRecord1010();
  for (std::string* indicador :
       {&r.IND_EXP, &r.IND_CCRF, &r.IND_COMB, &r.IND_USINA, &r.IND_VA, &r.IND_EE, &r.IND_CART, &r.IND_FORM,
        &r.IND_AER, &r.IND_GIAF1, &r.IND_GIAF3, &r.IND_GIAF4, &r.IND_REST_RESSARC_COMPL_ICMS}) {
    *indicador = kNao;
  }
  if (!parametros_->SpedGeraCartoes) return;
  Log().Info("SPED - Buscando Recebimentos por meio Eletrônico...");
  if (parametros_->MovimentoCartaoAuto) ProcessarMovimentoCartoes(competencia);
  if (!sped_fiscal_->Bloco_1().TemRegistro1601()) {
    Log().Info("SPED - O leiaute do período não tem o registro 1601: os recebimentos por meio eletrônico não entram no "
               "arquivo");
    return;
  }
  GerarRecebimentos1601(competencia);
}

void TGeracaoSped::ProcessarMovimentoCartoes(const TMonthYear& competencia) {
  std::unique_ptr<TRecebimentos> calculados =
      GerarRecebimentos(codigo_empresa_, competencia, id_usuario_, &Log(), relogio_);
  if (calculados->Count() > 0) calculados->Salvar();
}

void TGeracaoSped::GerarRecebimentos1601(const TMonthYear& competencia) {
  TBloco_1& bloco = sped_fiscal_->Bloco_1();
  TRecebimentos recebimentos;
  const int total = recebimentos.Carregar(codigo_empresa_, competencia);
  for (int i = 0; i < total; ++i) {
    Log().Debug("SPED - Processando Recebimentos por meio Eletrônico..." + ProgressoSped(i, total));
    const TRecPorMeioEletronico& recebimento = recebimentos.GetItem(i);
    std::string cod_part;
    if (!GerarParticipanteAdquirente(recebimento.IdAdquirente, cod_part)) continue;
    TRegistro1601& r = *bloco.AddRecord1601();
    r.COD_PART_IP = cod_part;
    r.TOT_VS = recebimento.TTDebito;
    // The file says it has card receipts only when it carries a 1601 line: the receipts are read
    // only for a layout whose writer writes the record, and an acquirer already in 0150 adds none.
    bloco.Reg1001()->Reg1010.GetItem(0)->IND_CART = kSim;
  }
}

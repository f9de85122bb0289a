/*
 * Builds the shared state of one SPED generation: the company, the log, the parameters, and a
 * TDfxSPEDFiscal writer with a "#0.00" money mask, a "|" delimiter and trimmed strings. By default
 * the writer's messages go to the log as warnings. The context also sets the period and answers
 * the UF of the company or of a participant.
 */
#include "sped/generation/contexto_geracao_sped.h"

#include "foundation/data/active_record.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "foundation/text.h"
#include "sped/generation/regras_sped.h"

TContextoGeracaoSped::TContextoGeracaoSped(IEmpresa& empresa, int id_usuario, TLog& log,
                                           std::unique_ptr<TParametrosSPED> parametros, const TClock& relogio)
    : empresa_(empresa),
      log_(log),
      codigo_empresa_(empresa.GetCodigo()),
      id_usuario_(id_usuario),
      relogio_(relogio),
      parametros_(std::move(parametros)) {
  // With no parameters given, the context builds its own registry and keeps it in registro_,
  // because the parameters are created from it.
  if (parametros_ == nullptr) {
    registro_ = std::make_unique<TParametros>(codigo_empresa_, id_usuario_, TParametrosPadraoSecretos{}, relogio_);
    parametros_ = Create<TParametrosSPED>(empresa_, *registro_);
  }
  sped_fiscal_ = std::make_unique<TDfxSPEDFiscal>();
  sped_fiscal_->SetCurMascara("#0.00");
  sped_fiscal_->SetDelimitador("|");
  sped_fiscal_->SetTrimString(true);
  // A null target installs the default forwarding to the log.
  EncaminharMensagensEscritor(nullptr);
}

void TContextoGeracaoSped::EncaminharMensagensEscritor(TErrorEvent destino) {
  // The writer's checks do not stop the file; each must reach the log, naming its record.
  if (!destino) destino = [&log = log_](const std::string& mensagem) { log.Warn("SPED - " + mensagem); };
  sped_fiscal_->SetOnError(std::move(destino));
}

TContextoGeracaoSped::~TContextoGeracaoSped() = default;

void TContextoGeracaoSped::DefinirPeriodo(TDateTime inicio) {
  DataINI = inicio;
  // The end is 30 days after the start, so a start on day 1 of a 31-day month ends on day 31.
  DataFIM = inicio + 30;
}

std::string TContextoGeracaoSped::UFEmpresa() const { return empresa_.GetEndereco().GetUF(); }

std::string TContextoGeracaoSped::PrefixoEmpresa() const {
  return Format("Empresa %s (Id: %d): ", empresa_.GetNomeFantasia(), codigo_empresa_);
}

std::string TContextoGeracaoSped::UFParticipante(const std::string& cod_part) const {
  std::string uf = UFEmpresa();
  if (!cod_part.empty()) {
    auto it = cadastros_.Participantes.find(cod_part);
    if (it != cadastros_.Participantes.end() && it->second->COD_MUN > 0) {
      // The first two digits of a seven-digit IBGE code give the state, for example 3550308 /
      // 100000 = 35.
      uf = UFDoCodigoIBGE(it->second->COD_MUN / 100000);
    }
  }
  // A result that is not two characters long, or that holds a dot, falls back to the company's UF.
  if (utf8::Length(uf) != 2 || uf.find('.') != std::string::npos) uf = UFEmpresa();
  return uf;
}

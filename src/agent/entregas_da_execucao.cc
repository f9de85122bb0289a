/*
 * Holds a run's delivery bookkeeping: the XML archives recorded in the database (xml_) and the
 * record of SPED deliveries. The constructor checks the tables, imports the old record file and
 * prunes old entries. The first two can leave problema_xml_ set and xml_ null, and then the
 * archive methods do nothing. The SPED record is loaded only on its first use, and every SPED call
 * goes through lock_sped_.
 */
#include "agent/entregas_da_execucao.h"

#include <exception>

#include "agent/export_pass.h"
#include "agent/reservas_no_banco.h"
#include "foundation/format.h"

TEntregasDaExecucao::TEntregasDaExecucao(const TClock& relogio, const TOrigemDasEntregas& origem, TLog& log)
    : conta_sped_(relogio.Now(), origem.UltimoSped, origem.SemSped), arquivo_sped_(origem.ArquivoSped) {
  problema_xml_ = ProblemaDasTabelasDeReserva();
  if (!problema_xml_.empty()) {
    log.Error(problema_xml_);
    return;
  }
  auto reservas = std::make_unique<TReservasNoBanco>(TAgenteReserva::Este(origem.PastaDeEstado), relogio,
                                                     origem.Reenviar);
  // The record file of the version before goes into the database once, before anything is exported.
  try {
    // A problem comes back either as returned text or as an exception whose secrets are masked,
    // and both are handled by the same block below.
    problema_xml_ = reservas->ImportarArquivoAntigo(origem.ArquivoXmlAnterior, log);
  } catch (const std::exception& e) {
    problema_xml_ = log.MaskSecrets(e.what());
  }
  if (!problema_xml_.empty()) {
    problema_xml_ +=
        ": nenhuma nota será exportada enquanto ele não for corrigido, para que nenhum arquivo já entregue seja "
        "enviado de novo. Confira no FTP os arquivos de XMLs enviados desde a data dele e marque como exportadas "
        "(TNFeNota.Exportada = 'S') as notas que estão neles (7z l <arquivo> lista as chaves, uma por XML); "
        "depois mova-o para outra pasta. Removê-lo sem isso envia essas notas outra vez";
    // Returning before xml_ is set leaves MarcarArquivosEntregues and ArquivosNaoLiquidados empty
    // for the whole run.
    log.Error(problema_xml_);
    return;
  }
  try {
    // A pruning failure only warns, and xml_ is still set below.
    reservas->Podar();
  } catch (const std::exception& e) {
    log.Warn(Format("Os registros antigos de arquivos de XMLs não puderam ser removidos do banco de dados: %s",
                    MotivoDaFalha(e, log)));
  }
  // xml_ is non-null only when the table check and the import both passed.
  xml_ = std::move(reservas);
}

TEntregasDaExecucao::~TEntregasDaExecucao() = default;

// `inicio` changes only the wording of the error: marking is tried at the start of a run or at its
// end.
void TEntregasDaExecucao::MarcarArquivosEntregues(bool inicio, TLog& log) {
  if (xml_ == nullptr) return;
  std::vector<TArquivoEntregue> arquivos;
  try {
    // When the list cannot be read, every archive is left for a later call; nothing is marked.
    arquivos = xml_->Arquivos();
  } catch (const std::exception& e) {
    log.Error(Format("Os arquivos de XMLs entregues e ainda sem marcação não puderam ser lidos %s: %s", xml_->Onde(),
                     MotivoDaFalha(e, log)));
    return;
  }
  for (const TArquivoEntregue& arquivo : arquivos) {
    // Every archive of this agent is remembered, including unconfirmed ones, because this comes
    // before the Confirmado filter.
    if (arquivo.DesteAgente) xml_->Lembrar(arquivo);
    // One a run was sending is settled with the server's listing, in its company's export.
    if (!arquivo.Confirmado) continue;
    TMarcacaoEntregue marcacao;
    try {
      marcacao = MarcarELiquidar(arquivo);
      // Liquidado runs only after MarcarELiquidar succeeds, so a failed archive stays unsettled
      // and is retried.
      xml_->Liquidado(arquivo);
    } catch (const std::exception& e) {
      log.Error(Format("Arquivo %s, entregue no FTP em %s, continua sem a marcação das suas %d nota(s) como "
                       "exportadas (TNFeNota.Exportada): %s. %s",
                       arquivo.Descricao(), arquivo.EntregueEm, static_cast<int>(arquivo.Notas.size()),
                       MotivoDaFalha(e, log),
                       inicio ? "As notas não serão enviadas de novo; a marcação é tentada outra vez no fim desta "
                                "execução"
                              : "A próxima execução tenta de novo antes de exportar, sem enviá-las outra vez"));
      continue;
    }
    log.Info("Arquivo %s, entregue no FTP em %s: %d nota(s) marcada(s) como exportada(s) agora", arquivo.Descricao(),
             arquivo.EntregueEm, marcacao.Marcadas);
    if (!marcacao.Alteradas.empty()) {
      log.Warn(Format("Arquivo %s: %d nota(s) mudaram no banco depois da entrega (cancelamento ou correção) e não foram "
                      "marcadas: %s. Seguem pendentes e vão com o XML atual na próxima exportação",
                      arquivo.Descricao(), static_cast<int>(marcacao.Alteradas.size()),
                      DescreverAlteradas(marcacao.Alteradas)));
    }
  }
}

std::vector<TArquivoEntregue> TEntregasDaExecucao::ArquivosNaoLiquidados() const {
  if (xml_ == nullptr) return {};
  std::vector<TArquivoEntregue> deste;
  // Reads the database again on each call, and an exception from Arquivos reaches the caller.
  // Moving out of the temporary list is harmless.
  for (TArquivoEntregue& a : xml_->Arquivos())
    if (a.DesteAgente) deste.push_back(std::move(a));
  return deste;
}

std::optional<std::string> TEntregasDaExecucao::SpedJaEntregueEm(int codigo, const std::string& periodo,
                                                                 const std::string& nome_remoto,
                                                                 const std::string& sha256,
                                                                 const std::string& destino, TLog& log) {
  const std::lock_guard<std::mutex> guard(lock_sped_);
  TEntregasSped& registro = RegistroSped(log);
  if (!registro.JaEntregue(codigo, periodo, nome_remoto, sha256, destino)) return std::nullopt;
  // Relies on DaEmpresa(codigo) giving a record whenever JaEntregue is true.
  return registro.DaEmpresa(codigo)->EntregueEm;
}

void TEntregasDaExecucao::RegistrarSped(int codigo, TEntregaSped entrega, TLog& log) {
  const std::lock_guard<std::mutex> guard(lock_sped_);
  RegistroSped(log).Registrar(codigo, std::move(entrega));
}

// Both callers hold lock_sped_, so the record is loaded once. A warning from Carregar goes to the
// log of whichever call came first.
TEntregasSped& TEntregasDaExecucao::RegistroSped(TLog& log) {
  if (registro_sped_ == nullptr) {
    std::string aviso;
    registro_sped_ = std::make_unique<TEntregasSped>(TEntregasSped::Carregar(arquivo_sped_, aviso));
    if (!aviso.empty()) log.Warn(aviso);
  }
  return *registro_sped_;
}

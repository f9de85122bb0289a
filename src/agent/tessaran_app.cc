#include "agent/tessaran_app.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "agent/archive_workers.h"
#include "agent/arquivos_entregues.h"
#include "agent/conta_empresa.h"
#include "agent/reservas_no_banco.h"
#include "agent/avisos_diarios.h"
#include "agent/data_ultimo_sped.h"
#include "agent/direitos_banco.h"
#include "agent/entregas_da_execucao.h"
#include "agent/export_pass.h"
#include "agent/ftp_client.h"
#include "agent/ftp_sessions.h"
#include "agent/leftovers.h"
#include "agent/pastas_instancia.h"
#include "agent/resumo_execucao.h"
#include "agent/verificacao.h"
#include "agent/run_lock.h"
#include "agent/sessao_ativa.h"
#include "agent/sped_entregas.h"
#include "agent/sped_remedios.h"
#include "agent/sped_step.h"
#include "agent/stop_signals.h"
#include "agent/trabalhador_empresas.h"
#include "erp/empresa.h"
#include "erp/nf_utils.h"
#include "erp/parametros.h"
#include "foundation/configuracoes.h"
#include "foundation/data/exception_handler.h"
#include "foundation/data/kro_query.h"
#include "foundation/data/sql_connection.h"
#include "foundation/data/thread_connection_pool.h"
#include "foundation/date_time.h"
#include "foundation/file_system.h"
#include "foundation/format.h"
#include "foundation/ini_config.h"
#include "foundation/logging.h"
#include "foundation/journal_appender.h"
#include "foundation/text.h"
#include "foundation/logging_appenders.h"
#include "foundation/metrics.h"
#include "foundation/system_info.h"
#include "foundation/time_zone.h"
#include "foundation/versao.h"

namespace {

constexpr char kConsoleAppenderName[] = "console_appender";

// "Loja 1 (Id: 1)", or "empresa (Id: 3)" for a company whose row could not be read.
std::string NomeDaEmpresa(const std::string& nome, int codigo) {
  return (nome.empty() ? std::string("empresa") : nome) + Format(" (Id: %d)", codigo);
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// A right the database refused is answered with the GRANT of db/grants.sql that gives it.
std::string ComRemedio(const std::string& mensagem, const TConfiguracoes* configuracao) {
  if (configuracao == nullptr) return mensagem;
  return mensagem + RemedioDePermissao(mensagem, configuracao->DatabaseConfig().UserName());
}

// "2 com falha (Loja 1 (Id: 1), Loja 2 (Id: 2))", or "nenhum com falha".
std::string Failures(const std::vector<std::string>& names, const char* none) {
  return names.empty() ? std::string(none) : Format("%d com falha (%s)", static_cast<int>(names.size()), Joined(names));
}

}  // namespace

int TrabalhadoresPadrao() {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kTrabalhadoresPadraoMaximo);
}

int TrabalhadoresDaConfiguracao(const std::string& texto, const std::string& ini_file) {
  const std::string valor = Trim(texto);
  if (valor.empty()) return TrabalhadoresPadrao();
  int n = 0;
  const auto [fim, erro] = std::from_chars(valor.data(), valor.data() + valor.size(), n);
  if (erro != std::errc() || fim != valor.data() + valor.size() || n < 1 || n > kTrabalhadoresMaximo)
    throw KroException(Format("Configuração inválida: [Tessaran] Trabalhadores \"%s\" em %s; use um número de 1 a %d "
                              "(empresas processadas ao mesmo tempo; 1 processa uma de cada vez) ou apague a chave "
                              "para usar o padrão desta máquina (%d)",
                              valor, ini_file, kTrabalhadoresMaximo, TrabalhadoresPadrao()));
  return n;
}

// The companies of one walk and how far the workers are.
struct TTessaranApp::TCaminhada {
  std::vector<TContaEmpresa> Contas;
  std::atomic<size_t> Proxima{0};
  std::stop_source Parar;  // the walk itself failed: no worker takes another company
  int Trabalhadores = 1;   // companies processed at once (set before they start): they share the cores
  std::mutex Lock;         // over what follows
  size_t ProximaEscrita = 0;
  std::exception_ptr Falha;
  // Until the first company has heard from the FTP server (or ended), it goes alone: a server that
  // is down then costs the run one timeout, and the companies after it fail at once, as one by one.
  bool ContatoFtp = false;
  std::condition_variable ContatoFtpConhecido;
};

namespace {

std::vector<int> CodigosEmpresasAtivas() {
  std::vector<int> codigos;
  IQueryPtr query = NewQuery(ThreadConnection);
  query->OpenSQL("SELECT Codigo FROM TGerEmpresa WHERE Ativa='S'");
  for (; !query->Eof(); query->Next()) codigos.push_back(query->Fields().Fields(0).AsInteger());
  return codigos;
}

}  // namespace

TTessaranApp::TTessaranApp(TCommandLine command_line, const TClock& clock)
    : clock_(clock), command_line_(std::move(command_line)) {
  // Relative names (the INI file above all) are relative to the program, not to the caller.
  std::filesystem::current_path(AppPath());
}

std::filesystem::path TTessaranApp::IniFile() const {
  return command_line_.NamesIniFile() ? std::filesystem::path(command_line_.IniFileName()) : IniPadrao();
}

// Only a run that is going to work opens its log: the usage, the version and a mistyped switch leave
// no file and no folder behind (a Logs/ made by root would keep the service's user out of it).
void TTessaranApp::OpenLogFile() {
  // How long the logs are kept is the configuration's, read ahead of the rest of it.
  auto file = std::make_unique<TFileAppender>((pastas_.Logs / "Tessaran").string(), "", clock_,
                                              RetencaoDosLogs(IniFile().string()));
  // Per-invoice and per-item progress is DEBUG: the console of /V shows it, the file keeps one
  // line per archive and per SPED step.
  file->Threshold = LogLevel::Info;
  const std::string planted = file->Warning();
  log_manager_.Root().AddAppender(std::move(file));
  log_open_ = true;
  if (!planted.empty()) log_.Warn(planted);
  if (std::unique_ptr<TJournalAppender> journal = TJournalAppender::IfJournalStream()) {
    journal_ = journal.get();
    log_manager_.Root().AddAppender(std::move(journal));
  }
}

TTessaranApp::~TTessaranApp() {
  CloseSession();
  FreeConnectionPool();
  CloseMainConnection();
  FreeExceptionHandler();
  FreeConfiguration();
}

int TTessaranApp::Run() {
  if (command_line_.WantsHelp()) {
    ShowUsage();
    return kExitOk;
  }
  if (command_line_.WantsVersion()) {
    std::printf("Tessaran %s\n", TESSARAN_VERSION);
    std::fflush(stdout);
    return kExitOk;
  }
  if (!RefuseUnknownParameters()) return kExitCouldNotStart;
  std::optional<std::pair<std::string, TAcertoDeEntrega>> acerto;
  try {
    if (std::optional<std::string> nome = command_line_.ValueOf("--confirmar-entrega"))
      acerto.emplace(*nome, TAcertoDeEntrega::Entregue);
    if (std::optional<std::string> nome = command_line_.ValueOf("--liberar-entrega")) {
      if (acerto) throw KroException("Use --confirmar-entrega ou --liberar-entrega, não as duas");
      acerto.emplace(*nome, TAcertoDeEntrega::NaoEntregue);
    }
  } catch (const KroException& e) {
    const std::string text = std::string(e.what()) + "; nada foi feito\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    return kExitCouldNotStart;
  }
  pastas_ = TPastasInstancia::Da(IniFile());
  if (command_line_.WantsCheck()) return VerificarConfiguracao(*this, stdout);
  // The last run's summary: read only, with no lock, log or database.
  if (command_line_.WantsState()) return MostrarEstado(pastas_.ArquivoDeEstado(kResumoFileName), stdout, stderr);
  started_at_ = clock_.Now();
  OpenLogFile();
  if (command_line_.HasSwitch('v'))
    log_manager_.Root().AddAppender(std::make_unique<TConsoleAppender>(kConsoleAppenderName, LogLevel::Debug));
  // A stop signal is the run's news, said when it comes, whatever the run is doing then.
  // A database call under way (a long query, a wait for a row an ERP session holds) does not hold the
  // stop: it is cancelled, and what it was doing is left to the next run.
  const TStopSignalsLoggedOnArrival stop_news(
      log_, [this] { attachment_watch_.CancelCallsAfter(kDatabaseCallGraceAfterStop); });
  // A state that cannot be recorded would deliver files and then call them failed, or repeat a
  // daily warning on every run: said once, before anything is done.
  ExigirPastaGravavel(pastas_.Estado, "estado", kOutraPastaDaInstancia);
  if (!TakeRunLock()) return kExitBusy;
  // The start line comes first, in the companies' zone: the cleanup below says what it removed after it.
  LoadConfiguration();
  // The lock guards one instance: its leftovers in TEMP are known by its state folder.
  RemoveTempLeftovers(PrivateTempOf(pastas_.Estado), log_);
  RemoveIniLeftovers();
  reenviar_ = command_line_.HasSwitch('f');
  CreateExceptionHandler();
  OpenDatabase();
  OpenSession();
  OpenDeliveries();
  if (acerto) return SettleByHand(acerto->first, acerto->second);
  // Archives an earlier run delivered and could not mark are finished before anything is exported.
  entregas_->MarcarArquivosEntregues(true, log_);
  walked_ = true;
  const bool walked = ProcessarEmpresasAteOFim();
  // Markings that failed during the walk (a row an ERP session held) get one more chance; a stop
  // leaves them to the next run.
  if (!StopRequested()) entregas_->MarcarArquivosEntregues(false, log_);
  // Another agent's archives under way are its own business; this run's must all be settled.
  try {
    unsettled_ = entregas_->ArquivosNaoLiquidados();
  } catch (const std::exception& e) {
    // The database gone: what this run knows it left is named all the same.
    log_.Error(Format("Os arquivos de XMLs ainda sem marcação não puderam ser lidos: %s", MotivoDaFalha(e, log_)));
    if (entregas_->Xml() != nullptr) unsettled_ = entregas_->Xml()->DesteProcesso();
  }
  // An archive of uncertain delivery is warned about until kEntregaIncertaHoras have gone by; the
  // run that left it failed already.
  const bool all_marked = std::all_of(unsettled_.begin(), unsettled_.end(),
                                      [this](const TArquivoEntregue& a) {
                                        return !a.Confirmado && a.IncertoDesde > 0 &&
                                               (clock_.Now() - a.IncertoDesde) * 24.0 < kEntregaIncertaHoras;
                                      }) &&
                          entregas_->ProblemaXml().empty();
  // A walk that stopped midway did not reach every company: the SPED date stays as it was.
  if (!walked) return kExitFailed;
  // A stop signal kept companies from their steps: the SPED date stays as it was too.
  if (StopRequested()) {
    ReportStop();
    return kExitFailed;
  }
  GravarDataDoSped();
  const bool state_failed = avisos_ != nullptr && avisos_->Falhou();
  return failed_companies_ == 0 && failed_uploads_ == 0 && !sped_date_failed_ && all_marked && !state_failed &&
                 log_.Errors() == 0 && companies_failed_.empty()
             ? kExitOk
             : kExitFailed;
}

void TTessaranApp::ShowUsage() const {
  const std::string text = UsageText(AppExeName()) + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void TTessaranApp::ProcessarEmpresa(const std::function<void()>& export_xmls, const std::function<void()>& send_sped,
                                  TLog& log) {
  if (export_xmls) export_xmls();
  log.Separator();
  if (command_line_.HasSwitch('i') || !send_sped) return;
  // The company's file is left to the next run, which finds the SPED date unchanged.
  if (StopRequested()) {
    log.Warn("SPED não gerado: a execução foi interrompida pelo sinal " + StopSignalName());
    return;
  }
  send_sped();
}

bool TTessaranApp::RunGuarded(const std::function<void()>& step, TLog& log) {
  return RunGuarded(step, log, FatosDaSessao());
}

bool TTessaranApp::RunGuarded(const std::function<void()>& step, TLog& log, const TSessionFacts& fatos) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    if (StopRequested() && dynamic_cast<const EOperationCancelled*>(&e) != nullptr) {
      // The run is stopping: the company is left for the next run, as those never reached are.
      log.Warn("Empresa interrompida pelo sinal " + StopSignalName() + ": " + log.MaskSecrets(e.what()));
      return false;
    }
    ++failed_companies_;
    // An exception's text may carry a server's message, where a password can stand.
    log.Error("Erro " + log.MaskSecrets(ComRemedio(e.what(), configuracao_.get())));
    // The handler serialises its own reports; a lock held over it would make every failing
    // company wait for another's database query.
    std::function<void(const std::exception&, TLog&, const TSessionFacts&)> handler;
    {
      const std::lock_guard<std::mutex> guard(exception_handler_lock_);
      handler = exception_handler_;
    }
    if (handler) handler(e, log, fatos);
    return false;
  }
}

// A mistyped switch (/i taken for /I, a help that is no help) must not run the export the person
// did not ask for: nothing is read or sent, and the usage says what the agent takes.
bool TTessaranApp::RefuseUnknownParameters() const {
  const std::vector<std::string> unknown = command_line_.UnknownParameters();
  if (unknown.empty()) return true;
  std::string named;
  for (const std::string& parameter : unknown) named += (named.empty() ? "" : " ") + parameter;
  log_.Error("Parâmetro desconhecido: " + named + "; nada foi feito (use /? para ver as opções)");
  const std::string text = "Parâmetro desconhecido: " + named + "\n\n" + UsageText(AppExeName()) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  return false;
}

// Two runs that overlap would read the same pending invoices; the second one stops before it
// touches the configuration or the database.
bool TTessaranApp::TakeRunLock() {
  run_lock_ = TRunLock::TryAcquire(pastas_.ArquivoDeEstado(kRunLockFileName));
  if (run_lock_ == nullptr)
    log_.Warn("Outra execução do agente está em andamento nesta pasta; esta execução termina sem processar nenhuma "
              "empresa.");
  return run_lock_ != nullptr;
}

// The temporary file of an INI write that a killed run never finished.
void TTessaranApp::RemoveIniLeftovers() const {
  const std::filesystem::path ini = pastas_.Configuracao;
  const std::string name = ini.filename().string();
  RemoveReplacingLeftovers(ini.parent_path(), [&](const std::string& target) { return target == name; }, log_);
  // And those of the delivery records, which a kill during their write leaves beside them.
  RemoveReplacingLeftovers(std::filesystem::path(pastas_.ArquivoDeEstado(kArquivosEntreguesFileName)).parent_path(),
                           [](const std::string& target) {
                             return target == kArquivosEntreguesFileName || target == kSpedEntregasFileName ||
                                    target == kEstadoFileName;
                           },
                           log_);
  // An INI that is a link is written beside its target: a killed write left its temporary there.
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::canonical(ini, ec);
  if (ec || target == ini) return;
  const std::string target_name = target.filename().string();
  RemoveReplacingLeftovers(target.parent_path(), [&](const std::string& left) { return left == target_name; }, log_);
}

// The INI file is read here, once; the scrambler settings come with it. A file named with /C must
// exist: its defaults would only fail later, on a setting the person did give.
void TTessaranApp::LoadConfiguration() {
  configuration_read_ = true;
  const std::string ini_file_name = IniFile().string();
  if (command_line_.NamesIniFile() && !std::filesystem::is_regular_file(ini_file_name))
    throw KroException(Format("Arquivo de configuração não encontrado: %s",
                              std::filesystem::absolute(ini_file_name).lexically_normal().string()));
  // A file named by mistake (/C on the wrong file) is neither read as settings nor ever rewritten.
  if (const std::string problem = IniConfigurationProblem(ini_file_name); !problem.empty())
    throw KroException(Format("O arquivo %s não é um arquivo de configuração do agente (%s); ele não foi alterado",
                              std::filesystem::absolute(ini_file_name).lexically_normal().string(), problem));
  log_.Debug("Configuração: " + ini_file_name);
  const std::string defaults_file = ArquivoDePadroes().string();
  const TConfigDefaults defaults = LoadConfigDefaults(defaults_file);
  AdoptConfiguration(CarregarConfiguracoes(ini_file_name, defaults, log_));
  ApplyTimeZone();
  LogStart();
  AssumirDataUltimoSped(*configuracao_, pastas_.ArquivoDeEstado(kEstadoFileName), log_);
  if (const std::string aviso = ConferirDataUltimoSped(*configuracao_, clock_.Now()); !aviso.empty()) log_.Warn(aviso);
  padroes_secretos_ = LoadParametrosPadraoSecretos(defaults_file);
  // A host or port that can never be reached is a configuration mistake: said at start, not as a
  // failed upload of every archive of every company.
  const TFtpEndpoint endpoint = ParseFtpHost(configuracao_->Host);
  if (!endpoint.ok) throw KroException(Format("Configuração inválida: %s; corrija [FTP] Host em %s", endpoint.error, ini_file_name));
  TFtpTls tls = TFtpTls::Nao;
  if (!ParseFtpTls(configuracao_->TlsFtp, tls))
    throw KroException(Format("Configuração inválida: [FTP] TLS \"%s\" em %s; use TLS=nao (FTP sem criptografia) ou "
                              "TLS=exigido (FTPS explícito, AUTH TLS)",
                              configuracao_->TlsFtp, ini_file_name));
  if (!Trim(configuracao_->CaFtp).empty() && tls == TFtpTls::Nao)
    log_.Warn(
        Format("[FTP] CA em %s é ignorado com TLS=nao: a senha e os arquivos seguem sem criptografia", ini_file_name));
}

// Before anything asks for today's date: the zone's calendar decides whether a SPED file is due and
// which month it covers.
void TTessaranApp::ApplyTimeZone() {
  DefinirFusoHorario(configuracao_->FusoHorario);
  avisos_ = std::make_unique<TAvisosDiarios>(pastas_.ArquivoDeEstado(kAvisosFileName), log_);
}

// What started, in one line: enough to tell two runs apart when reading the log later.
void TTessaranApp::LogStart() const {
  std::string switches;
  for (const std::string& p : command_line_.Params()) switches += (switches.empty() ? "" : " ") + p;
  const std::string line =
      Format("Tessaran %s iniciado: configuração %s; opções: %s; fuso horário %s%s; banco de dados %s", TESSARAN_VERSION,
             std::filesystem::absolute(configuracao_->FileName()).lexically_normal().string(),
             switches.empty() ? "nenhuma" : switches, FusoHorarioAtual(configuracao_->FusoHorario),
             configuracao_->FusoHorario.empty() ? " (da máquina)" : "",
             log_manager_.MaskSecrets(configuracao_->DatabaseConfig().Database()));
  log_.Info(line);
  // The journal keeps the run's frame, so that systemctl status says what ran and how it ended.
  if (journal_ != nullptr) journal_->Send(LogLevel::Info, line);
}

void TTessaranApp::LogResumo(int exit_code) const {
  // The usage text and a run that found another in progress did not start anything to account for.
  if (!configuration_read_) return;
  // Only a run that walked the companies has a result to tell; one that could not start leaves the
  // last one's, as it leaves every other state file, and says why in its log.
  if (walked_) GravarResumoDaExecucao(exit_code);
  std::string sped = "SPED: não devido nesta execução";
  std::vector<std::string> sped_failed;
  if (command_line_.HasSwitch('i')) {
    sped = "SPED: ignorado (/I)";
  } else if (entregas_ != nullptr && entregas_->ContaSped().Devido()) {
    for (const std::string& name : companies_reached_)
      if (std::find(sped_delivered_.begin(), sped_delivered_.end(), name) == sped_delivered_.end())
        sped_failed.push_back(name);
    sped = Format("SPED: %d arquivo(s) entregue(s)%s, %s", static_cast<int>(sped_delivered_.size()),
                  sped_delivered_.empty() ? "" : " (" + Joined(sped_delivered_) + ")",
                  Failures(sped_failed, "nenhum com falha"));
  }
  // A company whose due SPED file was not delivered did not do its work, whatever kept it (a stop
  // signal before its file, say): the line never calls it sound beside its failed file.
  std::vector<std::string> failed;
  for (const std::string& name : companies_reached_)
    if (std::find(companies_failed_.begin(), companies_failed_.end(), name) != companies_failed_.end() ||
        std::find(sped_failed.begin(), sped_failed.end(), name) != sped_failed.end())
      failed.push_back(name);
  for (const std::string& name : companies_failed_)
    if (std::find(failed.begin(), failed.end(), name) == failed.end()) failed.push_back(name);
  // Archives on the server whose invoices are not marked yet, and archives whose upload ended without
  // an answer: the next run finishes the first and asks the server about the second. Calling the
  // second "delivered" would tell an administrator more than the agent knows.
  std::string unmarked;
  {
    std::vector<std::string> delivered;
    std::vector<std::string> uncertain;
    for (const TArquivoEntregue& a : unsettled_)
      (a.Confirmado ? delivered : uncertain).push_back(a.Descricao());
    if (!delivered.empty())
      unmarked += Format("; %d arquivo(s) entregue(s) sem marcação das notas (%s)",
                         static_cast<int>(delivered.size()), Joined(delivered));
    if (!uncertain.empty())
      unmarked += Format("; %d arquivo(s) de entrega incerta, conferido(s) no FTP na próxima execução (%s)",
                         static_cast<int>(uncertain.size()), Joined(uncertain));
  }
  const std::string line =
      Format("Fim da execução: %d empresa(s) processada(s), %s; %d arquivo(s) de XMLs enviado(s) com %d nota(s)%s; "
             "%s; código de saída %d",
             static_cast<int>(companies_reached_.size()), Failures(failed, "nenhuma com falha"),
             archives_sent_.load(), invoices_sent_.load(), unmarked, sped, exit_code);
  log_.Info(line);
  // A run that did not do its work ends on an error line in the journal too.
  if (journal_ != nullptr)
    journal_->Send(exit_code == kExitCouldNotStart || exit_code == kExitFailed ? LogLevel::Error : LogLevel::Info,
                   line);
}

void TTessaranApp::CreateExceptionHandler() {
  crash_handler_ = std::make_unique<TExceptionHandler>(log_, clock_);
  crash_handler_->ErrorReportHost = ErrorReportHostSetting(ArquivoDePadroes().string());
  exception_handler_ = [handler = crash_handler_.get()](const std::exception& e, TLog& log,
                                                        const TSessionFacts& fatos) {
    handler->HandleException(nullptr, e, log, fatos);
  };
}

// The main thread's connection, from the configuration's database settings.
void TTessaranApp::OpenMainConnection() {
  main_connection_ = CreateConnection(configuracao_->DatabaseConfig(), &attachment_watch_);
  ThreadConnection = main_connection_.get();
  // A plain path the machine's own server took is worth a word: DataBase=localhost:<path> says so.
  if (main_connection_->Route() == TSQLConnection::TRoute::kLocalServer)
    log_.Info("Banco de dados aberto pelo servidor Firebird desta máquina (o caminho sem servidor em [Dados] "
              "DataBase equivale a localhost:<caminho>)");
}

void TTessaranApp::OpenDatabase() {
  OpenMainConnection();
  CreateConnectionPool();
}

void TTessaranApp::CreateConnectionPool() {
  pool_ = std::make_unique<TThreadConnectionPool>(*main_connection_,
                                                  TMetricas{metrics_events_.get(), metrics_counters_.get()}, &log_);
}

TSessionFacts TTessaranApp::FatosDaSessao() const {
  return sessao_ != nullptr ? sessao_->FatosDoRelatorio() : TSessionFacts{};
}

// The session selects company 1 and stays on it for the whole run.
void TTessaranApp::OpenSession() {
  sessao_ = std::make_unique<TSessaoAtiva>(configuracao_->Defaults().Scrambler, padroes_secretos_);
  sessao_->SelecionarEmpresa(1);
}

void TTessaranApp::ProcessarEmpresas() {
  ProcessarEmpresasCom([this](TContextoEmpresa& contexto, TLog& log, TTrabalhoEmpresa& trabalho) {
    TEmpresa& empresa = contexto.Empresa();
    // A server found dead earlier in this run would only cost each company another timeout.
    std::string unreachable;
    if (ftp_.KnownUnreachable(&unreachable)) {
      ++failed_companies_;
      trabalho.Conta.Falhou = true;
      trabalho.Conta.Erro = "não processada: " + log.MaskSecrets(unreachable);
      log.Error(Format("Empresa %s (Id: %d) não processada: %s; as notas continuam pendentes", empresa.NomeFantasia,
                       empresa.GetCodigo(), log.MaskSecrets(unreachable)));
      return;
    }
    ProcessarEmpresa([&] { ExportarXmls(empresa, log, trabalho); }, [&] { EnviarSped(contexto, log, trabalho); }, log);
  });
}

// The companies are read first, then handed out one by one: a worker takes the next company as soon
// as it is free, so one company of 20,000 invoices holds up only its own worker.
void TTessaranApp::ProcessarEmpresasCom(const TPassoTrabalho& passo) {
  // What the workers share is made here, before they start, on this thread's connection.
  OpenDeliveries();
  TCaminhada caminhada;
  for (int codigo : CodigosEmpresasAtivas()) caminhada.Contas.emplace_back().Codigo = codigo;
  const int workers = std::min(workers_, static_cast<int>(caminhada.Contas.size()));
  // Workers clone the main connection through the run's pool; without one, the walk is this thread's.
  if (workers <= 1 || pool_ == nullptr) {
    // One company after another, on this thread, with its lines written as they come: today's log.
    for (TContaEmpresa& conta : caminhada.Contas) {
      if (StopRequested()) break;
      ProcessarEmpresaNoTrabalhador(conta, TrabalhadorPrincipal(), passo, false);
    }
  } else {
    log_.Info("Empresas processadas por %d trabalhadores ao mesmo tempo", workers);
    caminhada.Trabalhadores = workers;
    caminhada_ = &caminhada;
    std::vector<std::jthread> threads;
    for (int i = 0; i < workers; ++i)
      threads.emplace_back([&](std::stop_token stop) { Worker(stop, caminhada, passo); });
    // Joined, not destroyed: a jthread's destructor asks its worker to stop first.
    for (std::jthread& thread : threads) thread.join();
    caminhada_ = nullptr;
    // The lines of companies after one that never ended (a failed walk) still reach the log.
    for (TContaEmpresa& conta : caminhada.Contas) conta.Linhas.Write();
  }
  ContabilizarCaminhada(caminhada);
  if (caminhada.Falha) std::rethrow_exception(caminhada.Falha);
}

void TTessaranApp::Worker(std::stop_token stop, TCaminhada& caminhada, const TPassoTrabalho& passo) {
  std::optional<TTrabalhadorEmpresas> trabalhador;
  try {
    // Its connection is held for the whole walk: the pool makes it the thread's connection, which
    // every query of this thread's companies goes through.
    trabalhador.emplace(pool_.get(), ftp_);
  } catch (...) {
    const std::lock_guard<std::mutex> guard(caminhada.Lock);
    if (!caminhada.Falha) caminhada.Falha = std::current_exception();
    caminhada.Parar.request_stop();
    caminhada.ContatoFtp = true;
    caminhada.ContatoFtpConhecido.notify_all();
    return;
  }
  while (!stop.stop_requested() && !caminhada.Parar.stop_requested() && !StopRequested()) {
    const size_t i = caminhada.Proxima++;
    if (i >= caminhada.Contas.size()) break;
    if (i > 0) {
      std::unique_lock<std::mutex> lock(caminhada.Lock);
      caminhada.ContatoFtpConhecido.wait(lock, [&] { return caminhada.ContatoFtp; });
    }
    // A stop that came while this worker waited: the company is left for the next run, not started.
    if (StopRequested() || caminhada.Parar.stop_requested()) break;
    TContaEmpresa& conta = caminhada.Contas[i];
    ProcessarEmpresaNoTrabalhador(conta, *trabalhador, passo, true);
    if (i == 0) FtpContactKnown();
    // The log reads in the companies' order: each company's block once every one before it is written.
    const std::lock_guard<std::mutex> guard(caminhada.Lock);
    conta.Terminada = true;
    while (caminhada.ProximaEscrita < caminhada.Contas.size() && caminhada.Contas[caminhada.ProximaEscrita].Terminada)
      caminhada.Contas[caminhada.ProximaEscrita++].Linhas.Write();
  }
  // A worker that stops may hold the first company unstarted: the others must not wait for it.
  if (StopRequested() || caminhada.Parar.stop_requested()) FtpContactKnown();
}

TTrabalhadorEmpresas& TTessaranApp::TrabalhadorPrincipal() {
  if (trabalhador_principal_ == nullptr) trabalhador_principal_ = std::make_unique<TTrabalhadorEmpresas>(nullptr, ftp_);
  return *trabalhador_principal_;
}

void TTessaranApp::ProcessarEmpresaNoTrabalhador(TContaEmpresa& conta, TTrabalhadorEmpresas& trabalhador,
                                    const TPassoTrabalho& passo, bool segurar) {
  conta.Iniciada = true;
  TTrabalhoEmpresa trabalho{conta, trabalhador};
  // Every line of the company, whichever thread of its work logs it, goes here.
  TLog log(log_manager_.Root(), conta.Codigo, "", segurar);
  conta.Nome = NomeDaEmpresa("", conta.Codigo);
  // A crash report names the company whose processing failed, never the session's: by its code
  // until it is read.
  const std::string terminal = sessao_ != nullptr ? sessao_->Terminal() : NomeDoTerminal();
  const TDadosUsuario usuario =
      sessao_ != nullptr && sessao_->Usuario() != nullptr ? sessao_->Usuario()->Dados() : UsuarioDoAgente();
  TSessionFacts fatos{true, conta.Nome, "", usuario.Nome, terminal};
  const bool ok = RunGuarded(
      [&] {
        auto empresa = Create<TEmpresa>();
        empresa->Load(conta.Codigo);
        // From here on every warning and error names the company by its name, not its code alone.
        log.NameCompany(empresa->GetCodigo(), empresa->NomeFantasia);
        conta.Nome = NomeDaEmpresa(empresa->NomeFantasia, empresa->GetCodigo());
        // Whatever this company's work reads or writes in the ERP's name comes from here: its own
        // registry, whatever other workers read, and the session user.
        TContextoEmpresa contexto(*empresa, usuario, padroes_secretos_);
        fatos = contexto.FatosDoRelatorio(terminal);
        try {
          passo(contexto, log, trabalho);
        } catch (const std::exception& e) {
          conta.Erro = log.MaskSecrets(e.what());
          throw;
        }
      },
      log, fatos);
  // An error the company's work logged and went on from (an archive not sent, a marking that
  // failed) is a failure of the company all the same: the closing line names it, the exit code says so.
  if (!ok || log.Errors() > 0) conta.Falhou = true;
  conta.Linhas = log.End();
}

// Replayed in the companies' order, so that the closing line and the SPED account read the same
// whatever the workers' timing.
void TTessaranApp::ContabilizarCaminhada(const TCaminhada& caminhada) {
  for (const TContaEmpresa& conta : caminhada.Contas) {
    resumo_empresas_.push_back(ResumoDaEmpresa(conta));
    if (!conta.Iniciada) {
      not_reached_.push_back(conta.Codigo);
      continue;
    }
    TContaSped& sped = entregas_->ContaSped();
    sped.EmpresaAlcancada();
    companies_reached_.push_back(conta.Nome);
    if (conta.Falhou) companies_failed_.push_back(conta.Nome);
    switch (conta.Sped) {
      case TContaEmpresa::TSped::Nenhum: break;
      case TContaEmpresa::TSped::Entregue:
        sped.ArquivoEntregue(conta.NomeSped);
        sped_delivered_.push_back(conta.Nome);
        break;
      case TContaEmpresa::TSped::JaEntregue:
        sped.ArquivoJaEntregue(conta.NomeSped);
        sped_delivered_.push_back(conta.Nome);
        break;
      case TContaEmpresa::TSped::Falhou: sped.ArquivoFalhou(conta.NomeSped); break;
    }
  }
}

// The company's line of the summary --estado prints: what its export sent and left, and what
// became of its SPED file, or why it did not go.
TResumoEmpresa TTessaranApp::ResumoDaEmpresa(const TContaEmpresa& conta) {
  TResumoEmpresa r;
  r.Codigo = conta.Codigo;
  r.Nome = conta.Nome.empty() ? NomeDaEmpresa("", conta.Codigo) : conta.Nome;
  r.Falhou = conta.Falhou || !conta.Iniciada;
  r.Erro = conta.Erro;
  if (conta.Exportou) {
    r.ArquivosEnviados = conta.Exportacao.ArchivesUploaded;
    r.NotasEnviadas = conta.Exportacao.NotasMarcadas;
    r.NotasPendentes = ContarNotasPendentes(conta.Exportacao);
  }
  const std::string interrompida = "a execução foi interrompida pelo sinal " + StopSignalName();
  if (!conta.Iniciada) r.Erro = "não processada: " + interrompida;
  switch (conta.Sped) {
    case TContaEmpresa::TSped::Entregue: r.Sped = TSituacaoSped::Entregue; break;
    case TContaEmpresa::TSped::JaEntregue: r.Sped = TSituacaoSped::JaEntregue; break;
    case TContaEmpresa::TSped::Falhou: r.Sped = TSituacaoSped::NaoEntregue; break;
    case TContaEmpresa::TSped::Nenhum:
      if (command_line_.HasSwitch('i')) {
        r.Sped = TSituacaoSped::Ignorado;
      } else if (entregas_->ContaSped().Devido()) {
        // Due and never tried: the company's export failed first, or a stop came before it.
        r.Sped = TSituacaoSped::NaoEntregue;
        r.SpedDetalhe = StopRequested() || !conta.Iniciada ? "não gerado: " + interrompida
                        : conta.Erro.empty()              ? std::string("não gerado")
                                                          : "não gerado: a empresa falhou antes (" + conta.Erro + ")";
      }
      return r;
  }
  r.SpedDetalhe = conta.DetalheSped;
  return r;
}

// The run's summary for --estado, replacing the last one.
void TTessaranApp::GravarResumoDaExecucao(int exit_code) const {
  TResumoExecucao resumo;
  resumo.Inicio = FormatDateTime("dd/mm/yyyy hh:nn:ss", started_at_);
  resumo.Fim = FormatDateTime("dd/mm/yyyy hh:nn:ss", clock_.Now());
  resumo.CodigoSaida = exit_code;
  resumo.Empresas = resumo_empresas_;
  const std::filesystem::path arquivo = pastas_.ArquivoDeEstado(kResumoFileName);
  try {
    resumo.DataUltimoSped = DataUltimoSpedGravada(pastas_.ArquivoDeEstado(kEstadoFileName));
    if (resumo.DataUltimoSped.empty() && configuracao_ != nullptr)
      resumo.DataUltimoSped = Trim(configuracao_->DataUltimoSpedTexto);
    GravarResumo(arquivo, resumo);
  } catch (const std::exception& e) {
    // A report only: the run's work and its exit code stand.
    log_.Warn(Format("O resumo da execução não foi gravado em %s (%s); tessaran --estado mostra a execução anterior",
                     arquivo.string(), e.what()));
  }
}

void TTessaranApp::FtpContactKnown() {
  if (caminhada_ == nullptr) return;
  const std::lock_guard<std::mutex> guard(caminhada_->Lock);
  if (caminhada_->ContatoFtp) return;
  caminhada_->ContatoFtp = true;
  caminhada_->ContatoFtpConhecido.notify_all();
}

void TTessaranApp::ReportStop() const {
  std::string left;
  for (int codigo : not_reached_) left += (left.empty() ? "" : ", ") + std::to_string(codigo);
  log_.Warn(Format("Execução interrompida pelo sinal %s: %d empresa(s) não processada(s)%s; o que ficou pendente segue "
                   "na próxima execução",
                   StopSignalName(), static_cast<int>(not_reached_.size()), left.empty() ? "" : " (Id: " + left + ")"));
}

// Once the companies are being walked the run has started: a failure of the walk itself (the
// database lost between two companies) ends the pass as a failed run, not as one that never began.
bool TTessaranApp::ProcessarEmpresasAteOFim() {
  try {
    ProcessarEmpresas();
    return true;
  } catch (const std::exception& e) {
    log_.Error("Erro " + log_.MaskSecrets(ComRemedio(e.what(), configuracao_.get())));
    return false;
  }
}

void TTessaranApp::ExportarXmls(TEmpresa& empresa, TLog& log, TTrabalhoEmpresa& trabalho) {
  const TEmpresaExportada company{empresa.GetCodigo(), empresa.NomeFantasia, empresa.CpfCnpj};
  const TAbrirNotas abrir_notas = [&]() -> std::unique_ptr<INotasEnumerator> {
    return std::make_unique<TNotasEnumerator>(ConsultarNotasPendentes(company.Codigo, reenviar_), ObterXmlNFe, limite_xml_);
  };
  const TFtpTarget& ftp = ftp_.Target();
  TFtpSession& sessao = trabalho.Trabalhador.Ftp();
  TFtpDestino destino = FtpDestino(sessao, &log);
  // Uploads a killed run left half done under their temporary names go once the folder is listed.
  destino.listar = [this, &sessao, &log, listar = destino.listar, cpf_cnpj = company.CpfCnpj] {
    TFtpListResult listing = listar();
    FtpContactKnown();
    if (listing.ok) {
      // Archives reserved and not settled: another agent's may be travelling now, and one whose upload
      // ended unknown may be whole under its temporary name, for the export to rename.
      std::vector<std::string> em_envio;
      if (const IRegistroArquivos* registro = entregas_->Xml(); registro != nullptr)
        for (const TArquivoEntregue& a : registro->Arquivos())
          if (!a.Confirmado) em_envio.push_back(a.Arquivo);
      listing.names = RemoveUploadLeftovers(sessao, std::move(listing.names), cpf_cnpj, log, em_envio);
    }
    return listing;
  };
  IRegistroArquivos* entregues = entregas_->Xml();
  // Without the record, the invoices of archives delivered and not marked cannot be told apart, and
  // no archive can be reserved before it leaves: nothing is exported, and the company's SPED step
  // still goes.
  if (entregues == nullptr) {
    ++failed_companies_;
    trabalho.Conta.Falhou = true;
    trabalho.Conta.Erro = "exportação não feita: " + entregas_->ProblemaXml();
    log.Error(Format("Exportação da empresa %s (Id: %d) não feita: %s", company.NomeFantasia, company.Codigo,
                     entregas_->ProblemaXml()));
    return;
  }
  // The account as the agent's tables keep it (a name of at most 120 characters).
  const TRegistroEntregas registro{entregues, Copy(ftp.user_name + "@" + ftp.host, 1, 120), reenviar_, avisos_.get(),
                                   &clock_};
  // Counted as each archive is marked, so that the closing line still counts what reached the server
  // when the pass fails later (the database lost, say).
  // An archive whose marking fails is named apart in the closing line, as delivered and not marked:
  // counted here too, it read as sent with none of its invoices.
  const TMarcador mark = [this](const TArquivoEntregue& arquivo) {
    const TMarcacaoEntregue marcacao = MarcarELiquidar(arquivo);
    entregas_->Xml()->Liquidado(arquivo);
    ++archives_sent_;
    invoices_sent_ += marcacao.Marcadas;
    return marcacao;
  };
  const TResultadoExportacao result =
      ::ExportarXmls(company, abrir_notas, destino, PrivateTempOf(pastas_.Estado), log, mark, registro,
                   caminhada_ != nullptr ? caminhada_->Trabalhadores : 1, memoria_compressao_.get());
  if (result.ArchivesFailed > 0) trabalho.Conta.Falhou = true;
  failed_uploads_ += result.ArchivesFailed;
  trabalho.Conta.Exportacao = result;
  trabalho.Conta.Exportou = true;
}

void TTessaranApp::EnviarSped(TContextoEmpresa& contexto, TLog& log, TTrabalhoEmpresa& trabalho) {
  TEmpresa& empresa = contexto.Empresa();
  if (!entregas_->ContaSped().Devido()) {
    log.Info("Nenhum SPED a ser gerado.");
    return;
  }
  // A stop asked for during the export: no SPED file is started after it.
  if (StopRequested()) return;
  const TEmpresaSped quem{empresa.NomeFantasia, empresa.GetCodigo(), empresa.GetEndereco().GetUF()};
  TContaEmpresa& conta = trabalho.Conta;
  conta.NomeSped = quem.Nome;
  try {
    if (!EntregarSped(contexto, quem, log, trabalho)) {
      conta.Sped = TContaEmpresa::TSped::Falhou;
      conta.Falhou = true;
    }
  } catch (const std::exception& e) {
    conta.Sped = TContaEmpresa::TSped::Falhou;
    conta.DetalheSped = log.MaskSecrets(e.what());
    throw;
  }
}

// The file reaches the server only when the check finds nothing the tax validator refuses, and only
// when it is not the very file an earlier run delivered for the month.
bool TTessaranApp::EntregarSped(TContextoEmpresa& contexto, const TEmpresaSped& quem, TLog& log,
                               TTrabalhoEmpresa& trabalho) {
  if (pool_ == nullptr) throw Exception("Conexão com o banco de dados não iniciada");
  TEmpresa& empresa = contexto.Empresa();
  const TArquivoSped arquivo = GerarArquivoSped(empresa, entregas_->ContaSped().Periodo(), contexto.Erp(), *pool_, log, clock_, limite_xml_);
  const std::string remote_name = NomeRemotoDoSped(empresa.CpfCnpj, arquivo.Caminho);
  log.Info("Arquivo SPED gerado: %s (%d linhas); nome no FTP: %s", arquivo.Caminho.string(), arquivo.Linhas,
           remote_name);
  if (!VerificarArquivoSped(arquivo, quem, log)) {
    // The file stays under its name for inspection; the next run builds it again.
    ++failed_companies_;
    trabalho.Conta.DetalheSped = Format("o arquivo %s tem erros que o validador recusaria; corrija no ERP o que o log "
                                        "indica",
                                        arquivo.Caminho.string());
    log.Error(PrefixoEmpresa(quem) + Format("o arquivo SPED %s não foi enviado, porque o validador o recusaria; "
              "corrija no ERP o que as linhas acima indicam",
              arquivo.Caminho.string()));
    return false;
  }
  const std::string periodo = PeriodoDaEntrega(entregas_->ContaSped().Periodo());
  // The bytes checked above, read again from the same descriptor: what is hashed and sent is what was written.
  const std::string sha256 = Sha256DosPedacos([&](const auto& pedaco) { arquivo.Pedacos(pedaco); });
  // The account that receives the file: a month sent to another server or login was not sent here.
  const std::string destino = configuracao_ != nullptr ? configuracao_->UserName + "@" + configuracao_->Host : "";
  if (const std::optional<std::string> entregue_em =
          entregas_->SpedJaEntregueEm(quem.Codigo, periodo, remote_name, sha256, destino, log)) {
    log.Info(PrefixoEmpresa(quem) + Format("o arquivo SPED %s é igual ao entregue em %s; não é enviado de novo",
                                           remote_name, *entregue_em));
    trabalho.Conta.Sped = TContaEmpresa::TSped::JaEntregue;
    trabalho.Conta.DetalheSped = remote_name;
    return true;
  }
  log.Info("Enviando arquivo %s para o FTP", arquivo.Caminho.string());
  // A month generated again with other content replaces the one an earlier run sent.
  if (!UploadFile(trabalho.Trabalhador.Ftp(), arquivo.Aberto->Fd(), remote_name, log, TFtpExisting::Replace,
                  &trabalho.Conta.DetalheSped))
    return false;
  log.Info("Arquivo enviado com sucesso");
  entregas_->RegistrarSped(
      quem.Codigo, {periodo, remote_name, sha256, FormatDateTime("dd/mm/yyyy hh:nn:ss", clock_.Now()), destino}, log);
  trabalho.Conta.Sped = TContaEmpresa::TSped::Entregue;
  trabalho.Conta.DetalheSped = remote_name;
  return true;
}

// The deliveries come before anything that reads them: the workers only ever see them made.
void TTessaranApp::OpenDeliveries() {
  if (entregas_ != nullptr) return;
  TOrigemDasEntregas origem;
  origem.UltimoSped = configuracao_ != nullptr ? configuracao_->DataUltimoSped : 0;
  origem.SemSped = command_line_.HasSwitch('i');
  origem.Reenviar = reenviar_;
  origem.PastaDeEstado = pastas_.Estado;
  origem.ArquivoSped =
      arquivo_entregas_sped_.empty() ? pastas_.ArquivoDeEstado(kSpedEntregasFileName) : arquivo_entregas_sped_;
  origem.ArquivoXmlAnterior = pastas_.ArquivoDeEstado(kArquivosEntreguesFileName);
  entregas_ = std::make_unique<TEntregasDaExecucao>(clock_, origem, log_);
}

// The administrator's word on one archive, under the run lock: no run of this instance settles it
// meanwhile. Nothing else is done.
int TTessaranApp::SettleByHand(const std::string& arquivo, TAcertoDeEntrega acerto) {
  if (entregas_->Xml() == nullptr) return kExitFailed;
  try {
    AcertarEntrega(*entregas_->Xml(), arquivo, acerto, log_);
  } catch (const std::exception& e) {
    log_.Error(MotivoDaFalha(e, log_));
    return kExitFailed;
  }
  return kExitOk;
}

bool TTessaranApp::UploadFile(TFtpSession& sessao, int local_file, const std::string& remote_name, TLog& log,
                              TFtpExisting existing, std::string* motivo) {
  const TFtpUploadResult result = sessao.UploadFd(local_file, remote_name, existing, &log);
  FtpContactKnown();
  if (!result.ok) {
    ++failed_uploads_;
    LogFalhaEnvio(remote_name, result.reason, log);
    if (motivo != nullptr) *motivo = "o envio ao FTP falhou: " + log.MaskSecrets(result.reason);
  }
  return result.ok;
}

const TContaSped& TTessaranApp::ContaSped() const {
  if (entregas_ == nullptr) throw std::logic_error("a conta do SPED só existe depois de abertas as entregas");
  return entregas_->ContaSped();
}

// One date for the whole installation: written only when no company is left without its file, so
// that a failed company is tried again by the next run instead of waiting 15 days.
void TTessaranApp::GravarDataDoSped() {
  if (entregas_ == nullptr) return;
  const TContaSped& run = entregas_->ContaSped();
  if (!run.Devido()) return;
  if (!run.TodosOsArquivosEnviados()) {
    if (run.Empresas() > 0)
      log_.Warn(Format("SPED: arquivo enviado por %d de %d empresas; a data do último envio não foi gravada e a "
                       "próxima execução gera os arquivos novamente",
                       run.Enviados(), run.Empresas()));
    return;
  }
  const std::string hoje = FormatDateTime("dd/mm/yyyy", clock_.Now());
  // The instance's state, never the configuration: installed, /etc is read-only to the service. A
  // write that fails leaves the date as it was, so the run says it did not finish its work.
  const std::filesystem::path estado = pastas_.ArquivoDeEstado(kEstadoFileName);
  try {
    GravarDataUltimoSped(estado, hoje);
    log_.Info("Data do último envio do SPED gravada: %s (%s)", hoje, estado.string());
  } catch (const std::exception& e) {
    sped_date_failed_ = true;
    log_.Error(Format("A data do último envio do SPED não foi gravada em %s (%s); a próxima execução gera os arquivos "
                      "novamente",
                      estado.string(), e.what()));
  }
}

void TTessaranApp::CloseSession() { sessao_.reset(); }

void TTessaranApp::FreeConnectionPool() { pool_.reset(); }

void TTessaranApp::CloseMainConnection() {
  ThreadConnection = nullptr;
  main_connection_.reset();
}

// Waits a few seconds at most for crash reports still being posted.
void TTessaranApp::FreeExceptionHandler() {
  exception_handler_ = nullptr;
  crash_handler_.reset();
}

void TTessaranApp::FreeConfiguration() { configuracao_.reset(); }

void TTessaranApp::AdoptConfiguration(std::unique_ptr<TConfiguracoes> configuracao) {
  configuracao_ = std::move(configuracao);
  const std::string file = configuracao_->FileName();
  // The instance is the configuration's: its state goes where a run of that file keeps it.
  if (pastas_.Configuracao.empty()) pastas_ = TPastasInstancia::Da(file);
  configuracao_->LogTo(log_);
  workers_ = TrabalhadoresDaConfiguracao(configuracao_->Trabalhadores, file);
  RetencaoDosLogs(file);  // read when the log opened; said here too, for the check (/T)
  memoria_compressao_ =
      std::make_unique<TMemoriaCompressao>(MemoriaCompressaoDaConfiguracao(configuracao_->MemoriaCompressao, file));
  limite_xml_ = TamanhoMaximoXmlDaConfiguracao(configuracao_->TamanhoMaximoXmlMB, file);
  ftp_.Configure(*configuracao_, pastas_.Configuracao.parent_path());
}

#include "agent/tessaran_app.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "agent/export_pass.h"
#include "agent/ftp_client.h"
#include "agent/leftovers.h"
#include "agent/run_lock.h"
#include "agent/sessao_ativa.h"
#include "agent/sped_step.h"
#include "agent/stop_signals.h"
#include "erp/empresa.h"
#include "erp/nf_utils.h"
#include "erp/parametros.h"
#include "foundation/configuracoes.h"
#include "foundation/data/exception_handler.h"
#include "foundation/data/sql_connection.h"
#include "foundation/data/thread_connection_pool.h"
#include "foundation/date_time.h"
#include "foundation/file_system.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "foundation/logging_appenders.h"

namespace {

constexpr char kConsoleAppenderName[] = "console_appender";
// Built-in values (default credentials, scrambler numbers, crash-report host) installed beside the binary.
constexpr char kDefaultsFileName[] = "tessaran.defaults.ini";

}  // namespace

TTessaranApp::TTessaranApp(TCommandLine command_line) : command_line_(std::move(command_line)) {
  // Relative names (the INI file above all) are relative to the program, not to the caller.
  std::filesystem::current_path(AppPath());
  Logger = TLogManager::GetLogger("ROOT");
  try {
    Logger->AddAppender(std::make_unique<TFileAppender>(PathCombine({AppPath(), "Logs", "Tessaran"})));
  } catch (...) {
    TLogManager::Shutdown();
    throw;
  }
}

TTessaranApp::~TTessaranApp() {
  CloseSession();
  FreeConnectionPool();
  CloseMainConnection();
  FreeExceptionHandler();
  FreeConfiguration();
  TLogManager::Shutdown();
}

int TTessaranApp::Run() {
  if (command_line_.WantsHelp()) {
    ShowUsage();
    return kExitOk;
  }
  if (command_line_.HasSwitch('v'))
    Logger->AddAppender(std::make_unique<TConsoleAppender>(kConsoleAppenderName, LogLevel::Debug));
  if (!RefuseUnknownParameters()) return kExitCouldNotStart;
  if (!TakeRunLock()) return kExitBusy;
  RemoveTempLeftovers(TempFolder());
  LoadConfiguration();
  RemoveIniLeftovers();
  ForceResend = command_line_.HasSwitch('f');
  CreateExceptionHandler();
  OpenMainConnection();
  CreateConnectionPool();
  OpenSession();
  // A walk that stopped midway did not reach every company: the SPED date stays as it was.
  if (!ProcessCompaniesToTheEnd()) return kExitFailed;
  // A stop signal kept companies from their steps: the SPED date stays as it was too.
  if (StopRequested()) {
    ReportStop();
    return kExitFailed;
  }
  RecordSpedDate();
  return failed_companies_ == 0 && failed_uploads_ == 0 && !sped_date_failed_ ? kExitOk : kExitFailed;
}

void TTessaranApp::ShowUsage() const {
  const std::string text = UsageText(AppExeName()) + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

bool TTessaranApp::ProcessCompanyGuarded(const std::function<void()>& export_xmls,
                                         const std::function<void()>& send_sped) {
  return RunGuarded([&] { ProcessCompany(export_xmls, send_sped); });
}

void TTessaranApp::ProcessCompany(const std::function<void()>& export_xmls, const std::function<void()>& send_sped) {
  if (export_xmls) export_xmls();
  LogSeparator();
  if (command_line_.HasSwitch('i') || !send_sped) return;
  // The company's file is left to the next run, which finds the SPED date unchanged.
  if (StopRequested()) {
    LogWarn("SPED não gerado: a execução foi interrompida pelo sinal " + StopSignalName());
    return;
  }
  send_sped();
}

bool TTessaranApp::RunGuarded(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    ++failed_companies_;
    // An exception's text may carry a server's message, where a password can stand.
    LogError("Erro " + TLogManager::MaskSecrets(e.what()));
    if (exception_handler_) exception_handler_(e);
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
  LogError("Parâmetro desconhecido: " + named + "; nada foi feito (use /? para ver as opções)");
  const std::string text = "Parâmetro desconhecido: " + named + "\n\n" + UsageText(AppExeName()) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  return false;
}

// Two runs that overlap would read the same pending invoices; the second one stops before it
// touches the configuration or the database.
bool TTessaranApp::TakeRunLock() {
  run_lock_ = TRunLock::TryAcquire(PathCombine({AppPath(), kRunLockFileName}));
  if (run_lock_ == nullptr)
    LogWarn("Outra execução do agente está em andamento nesta pasta; esta execução termina sem processar nenhuma "
            "empresa.");
  return run_lock_ != nullptr;
}

// The temporary file of an INI write that a killed run never finished.
void TTessaranApp::RemoveIniLeftovers() const {
  const std::filesystem::path ini = std::filesystem::absolute(command_line_.IniFileName()).lexically_normal();
  const std::string name = ini.filename().string();
  RemoveReplacingLeftovers(ini.parent_path(), [&](const std::string& target) { return target == name; });
}

// The INI file is read here, once; the scrambler settings come with it. A file named with /C must
// exist: its defaults would only fail later, on a setting the person did give.
void TTessaranApp::LoadConfiguration() {
  const std::string ini_file_name = command_line_.IniFileName();
  if (command_line_.NamesIniFile() && !std::filesystem::is_regular_file(ini_file_name))
    throw KroException(Format("Arquivo de configuração não encontrado: %s",
                              std::filesystem::absolute(ini_file_name).lexically_normal().string()));
  if (Logger != nullptr) Logger->Debug("Configuração: " + ini_file_name);
  const std::string defaults_file = PathCombine({AppPath(), kDefaultsFileName});
  const TConfigDefaults defaults = LoadConfigDefaults(defaults_file);
  CarregarConfiguracoes(ini_file_name, defaults);
  DefinirParametrosPadraoSecretos(LoadParametrosPadraoSecretos(defaults_file));
}

void TTessaranApp::CreateExceptionHandler() {
  ExceptionHandler = std::make_unique<TExceptionHandler>();
  ExceptionHandler->ErrorReportHost = ErrorReportHostSetting(PathCombine({AppPath(), kDefaultsFileName}));
  SetExceptionHandler([](const std::exception& e) {
    if (ExceptionHandler != nullptr) ExceptionHandler->HandleException(nullptr, e);
  });
}

// The main thread's connection, from the configuration's database settings.
void TTessaranApp::OpenMainConnection() {
  main_connection_ = CreateConnection(Configuracao->DatabaseConfig());
  ThreadConnection = main_connection_.get();
}

void TTessaranApp::CreateConnectionPool() {
  pool_ = std::make_unique<TThreadConnectionPool>(*main_connection_);
  ConnectionPool = pool_.get();
}

// The session selects company 1 and stays on it for the whole run.
void TTessaranApp::OpenSession() {
  auto sessao = std::make_shared<TSessaoAtiva>();
  SessaoAtiva = sessao;
  sessao->SelecionarEmpresa(1);
}

void TTessaranApp::ProcessCompanies() {
  ParaCadaEmpresa(
      [this](TEmpresa& empresa) {
        // A server found dead earlier in this run would only cost each company another timeout.
        std::string unreachable;
        if (Configuracao != nullptr &&
            FtpServerUnreachable({Configuracao->Host, Configuracao->UserName, Configuracao->Password}, &unreachable)) {
          ++failed_companies_;
          LogError(Format("Empresa %s (Id: %d) não processada: %s; as notas continuam pendentes",
                          empresa.NomeFantasia, empresa.GetCodigo(), unreachable));
          return;
        }
        ProcessCompany([&] { ExportXmls(empresa); }, [&] { SendSped(empresa); });
      },
      [this](int codigo, const std::function<void()>& passo) {
        if (StopRequested()) {
          not_reached_.push_back(codigo);
          return;
        }
        SpedRun().CompanyReached();
        RunGuarded(passo);
      });
}

void TTessaranApp::ReportStop() const {
  std::string left;
  for (int codigo : not_reached_) left += (left.empty() ? "" : ", ") + std::to_string(codigo);
  LogWarn(Format("Execução interrompida pelo sinal %s: %d empresa(s) não processada(s)%s; o que ficou pendente segue "
                 "na próxima execução",
                 StopSignalName(), static_cast<int>(not_reached_.size()), left.empty() ? "" : " (Id: " + left + ")"));
}

// Once the companies are being walked the run has started: a failure of the walk itself (the
// database lost between two companies) ends the pass as a failed run, not as one that never began.
bool TTessaranApp::ProcessCompaniesToTheEnd() {
  try {
    ProcessCompanies();
    return true;
  } catch (const std::exception& e) {
    LogError("Erro " + TLogManager::MaskSecrets(e.what()));
    return false;
  }
}

void TTessaranApp::ExportXmls(TEmpresa& empresa) {
  const TExportCompany company{empresa.GetCodigo(), empresa.NomeFantasia, empresa.CpfCnpj};
  const TAbrirNotas abrir_notas = [&]() -> std::unique_ptr<INotasEnumerator> {
    return std::make_unique<TNotasEnumerator>(QueryPendingNotes(company.Codigo, ForceResend), ObterXmlNFe);
  };
  FtpTarget ftp;  // without a configuration, no server: every upload fails with that reason
  if (Configuracao != nullptr) ftp = {Configuracao->Host, Configuracao->UserName, Configuracao->Password};
  TFtpDestino destino = FtpDestino(ftp);
  // Uploads a killed run left half done under their temporary names go once the folder is listed.
  destino.listar = [ftp, listar = destino.listar, cpf_cnpj = company.CpfCnpj] {
    FtpListResult listing = listar();
    if (listing.ok) listing.names = RemoveUploadLeftovers(ftp, std::move(listing.names), cpf_cnpj);
    return listing;
  };
  const TExportResult result = ::ExportXmls(company, abrir_notas, destino, TempFolder());
  failed_uploads_ += result.ArchivesFailed;
}

void TTessaranApp::SendSped(TEmpresa& empresa) {
  if (!SpedRun().Due()) {
    Log("Nenhum SPED a ser gerado.");
    return;
  }
  const TArquivoSped arquivo = GerarArquivoSped(empresa, SpedRun().Period());
  const std::string remote_name = RemoteSpedName(empresa.CpfCnpj, arquivo.Caminho);
  LogFmt("Arquivo SPED gerado: %s (%d linhas); nome no FTP: %s", arquivo.Caminho.string(), arquivo.Linhas,
         remote_name);
  LogFmt("Enviando arquivo %s para o FTP", arquivo.Caminho.string());
  // A month generated again is the same document: it replaces the one an earlier run sent.
  if (!UploadFile(arquivo.Caminho.string(), remote_name, FtpExisting::Replace)) return;
  Log("Arquivo enviado com sucesso");
  SpedRun().FileUploaded();
}

bool TTessaranApp::UploadFile(const std::string& local_file, const std::string& remote_name, FtpExisting existing) {
  const FtpUploadResult result = FtpUpload({Configuracao->Host, Configuracao->UserName, Configuracao->Password},
                                           local_file, remote_name, existing);
  if (!result.ok) {
    ++failed_uploads_;
    LogFalhaEnvio(remote_name, result.reason);
  }
  return result.ok;
}

TSpedRun& TTessaranApp::SpedRun() {
  if (sped_run_ == nullptr) {
    const TDateTime ultimo = Configuracao != nullptr ? Configuracao->DataUltimoSped : 0;
    sped_run_ = std::make_unique<TSpedRun>(Now(), ultimo, command_line_.HasSwitch('i'));
  }
  return *sped_run_;
}

// One date for the whole installation: written only when no company is left without its file, so
// that a failed company is tried again by the next run instead of waiting 15 days.
void TTessaranApp::RecordSpedDate() {
  const TSpedRun& run = SpedRun();
  if (!run.Due()) return;
  if (!run.EveryFileUploaded()) {
    if (run.Companies() > 0)
      LogWarn(Format("SPED: arquivo enviado por %d de %d empresas; a data do último envio não foi gravada e a "
                     "próxima execução gera os arquivos novamente",
                     run.Uploaded(), run.Companies()));
    return;
  }
  const std::string hoje = FormatDateTime("dd/mm/yyyy", Now());
  // A write that fails is warned with its reason by the configuration and the run goes on; the
  // date stays as it was, so the run says it did not finish its work.
  if (Configuracao->WriteString("Tessaran", "DataUltimoSPED", hoje)) {
    LogFmt("Data do último envio do SPED gravada: %s", hoje);
  } else {
    sped_date_failed_ = true;
    LogError("A data do último envio do SPED não foi gravada; a próxima execução gera os arquivos novamente");
  }
}

void TTessaranApp::CloseSession() { SessaoAtiva.reset(); }

void TTessaranApp::FreeConnectionPool() {
  ConnectionPool = nullptr;
  pool_.reset();
}

void TTessaranApp::CloseMainConnection() {
  ThreadConnection = nullptr;
  main_connection_.reset();
}

// Waits a few seconds at most for crash reports still being posted.
void TTessaranApp::FreeExceptionHandler() {
  exception_handler_ = nullptr;
  ExceptionHandler.reset();
}

void TTessaranApp::FreeConfiguration() { Configuracao.reset(); }

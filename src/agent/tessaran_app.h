// The agent itself: start-up, one pass over the ERP's active companies, shutdown. One object per
// process; main creates it, calls Run and destroys it.
//
// Start-up order (constructor, then Run): working folder, the log manager and its ROOT logger,
// switches (the usage and the version end there), the instance's folders (the configuration check
// ends there; none of these makes a file), the log file (and the journal's share under systemd), the
// state folder's check, the one-run-at-a-time lock, the leftovers of killed runs, configuration,
// exception handler, main connection, connection pool, session, company loop (stopped early by a stop
// signal, see stop_signals.h). The loop hands whole companies to a few workers, each with its own
// database connection and FTP session; what the companies share (the delivery records, the run's
// account) is guarded here, and each company's log lines are written together, in the companies'
// order: the worker makes the company's log and hands it to every step of the company. The
// application owns the log manager (loggers, appenders, secrets) and the run's log, the
// configuration, the exception handler, the metrics clients (the agent creates none), the main
// connection, the pool and the session, and hands them to the parts that use them; it installs the
// main connection as the main thread's ThreadConnection and hands the pool to whoever starts a thread
// that needs its own (the workers, the SPED step).
// Shutdown (destructor) releases everything in the reverse order and frees the log manager last,
// which writes the log file's closing line; the lock goes last of all.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "agent/arquivos_entregues.h"
#include "agent/command_line.h"
#include "agent/export_checks.h"
#include "agent/pastas_instancia.h"
#include "agent/ftp_client.h"
#include "agent/resumo_execucao.h"
#include "agent/sped_step.h"
#include "erp/parametros.h"
#include "foundation/data/sql_connection.h"
#include "foundation/logging.h"

class TReservasNoBanco;
enum class TAcertoDeEntrega;
class TAvisosDiarios;
class TContextoEmpresa;
class TJournalAppender;
class TConfiguracoes;
class TEmpresa;
class TEntregasSped;
class TExceptionHandler;
class TMetricsClient;
class TRunLock;
class TSessaoAtiva;
struct TEmpresaSped;
class TSQLConnection;
class TThreadConnectionPool;
struct TSessionFacts;

//! How the run went, as the process's exit code.
enum TExitCode : int {
  kExitOk = 0,              // every company processed, every upload done
  kExitCouldNotStart = 1,   // switches, configuration, database or session
  kExitFailed = 2,          // after start-up: a company, an upload or the pass itself failed, or a
                            // stop signal ended the run before its end
  kExitBusy = 3,            // another run of this program folder was in progress; nothing was done
};

//! The lock file of the one-run-at-a-time rule, in the instance's state folder.
inline constexpr char kRunLockFileName[] = "tessaran.lock";

//! Companies processed at once without [Tessaran] Trabalhadores: one per core, at most
//! kTrabalhadoresPadraoMaximo. Each worker holds a connection to the ERP's server, which serves the
//! ERP's desktops too, and an FTP session: past a few, the run gains less than the server loses.
inline constexpr int kTrabalhadoresPadraoMaximo = 4;
//! The most [Tessaran] Trabalhadores may ask for.
inline constexpr int kTrabalhadoresMaximo = 16;
//! The default for this machine.
int TrabalhadoresPadrao();
//! The workers `texto` ([Tessaran] Trabalhadores as written in `ini_file`) asks for; empty: the
//! default. KroException naming the key, the file and the remedy when it is no number from 1 to
//! kTrabalhadoresMaximo.
int TrabalhadoresDaConfiguracao(const std::string& texto, const std::string& ini_file);

class TMemoriaCompressao;

class TTessaranApp {
 public:
  //! Makes the executable's folder the working folder and makes the log manager, its ROOT logger
  //! without appenders; the log file is opened by Run, once it knows the run is going to work.
  //! `clock` is the run's time: the log's, the SPED account's and the dates recorded; it must
  //! outlive the application.
  explicit TTessaranApp(TCommandLine command_line, const TClock& clock = SystemClock());
  ~TTessaranApp();
  TTessaranApp(const TTessaranApp&) = delete;
  TTessaranApp& operator=(const TTessaranApp&) = delete;

  //! The whole run; the process's exit code (TExitCode). A failure to start raises (main turns it
  //! into kExitCouldNotStart); once the companies are being walked, every failure is kExitFailed.
  int Run();
  //! Prints the usage message to standard output.
  void ShowUsage() const;

  //! One company's passes inside the guard: the NF-e export, a separator line, then the SPED step
  //! unless /I. Any std::exception is logged at ERROR as "Erro <message>" and handed to the
  //! exception handler with the session's facts; the next company follows. Returns whether the
  //! company went without error. `log`: the company's.
  bool ProcessCompanyGuarded(const std::function<void()>& export_xmls, const std::function<void()>& send_sped,
                             TLog& log);
  //! Runs work inside the guard, logging to `log`; false when it failed. A failure reaches the
  //! exception handler with `fatos` as they are when it is caught (the step may name its company in
  //! them once it knows it); without them, with the session's.
  bool RunGuarded(const std::function<void()>& step, TLog& log);
  bool RunGuarded(const std::function<void()>& step, TLog& log, const TSessionFacts& fatos);

  //! The company's NF-e export (the pending invoices of the last 45 days, archived and uploaded),
  //! logged to `log`, the company's, through the run's own FTP session and accounted nowhere: the
  //! pass alone, outside the company loop.
  void ExportXmls(TEmpresa& empresa, TLog& log);
  //! The FTP server, account and protection of the configuration; no server without one.
  FtpTarget Ftp() const;
  //! The company loop: each active company's load and passes inside the guard, so one company
  //! that cannot be read or processed does not stop the others. With more than one worker (and the
  //! process's connection pool) the companies go side by side, each whole on one worker; a stop
  //! signal lets the companies under way end and starts no other. The run's account (closing line,
  //! SPED account) is in the companies' order whatever the workers' timing.
  void ProcessCompanies();
  //! The same loop with `passo` as each company's work inside the guard, in place of its passes. It
  //! is given the company's context (the company, its own parameter registry and the session user)
  //! and the company's log.
  using TPasso = std::function<void(TContextoEmpresa&, TLog&)>;
  void ProcessCompanies(const TPasso& passo);
  void ProcessCompanies(const std::function<void(TContextoEmpresa&)>& passo) {
    ProcessCompanies(TPasso([&passo](TContextoEmpresa& contexto, TLog&) { passo(contexto); }));
  }
  //! Companies processed at once: from the configuration, else 1.
  int Workers() const { return workers_; }
  //! After a loop that walked every company: writes today's date as the last SPED upload into the
  //! instance's state (tessaran.estado.ini) when a file was due and every company had it uploaded;
  //! otherwise says why it stays.
  void RecordSpedDate();
  //! The run's SPED account, decided at its first use from the clock and the recorded date.
  TSpedRun& SpedRun();
  //! The record of the SPED files delivered per company, read at its first use from the state file
  //! beside the run lock (or the file given here before that use).
  TEntregasSped& SpedDeliveries();
  void SetSpedDeliveriesFile(std::filesystem::path file) { sped_deliveries_file_ = std::move(file); }
  //! The record of the export's archives in the ERP's database, made at its first use on the calling
  //! thread's connection, the record file of the version before taken over then. Null when the
  //! agent's tables are missing or that file cannot be read: said once, at ERROR, and no company is
  //! exported.
  IRegistroArquivos* XmlDeliveries();
  //! Marks the invoices of every archive recorded as delivered and not marked yet, each in its own
  //! transaction with its record's settlement; the others are logged with the server's words.
  //! `inicio`: the run has not exported anything yet.
  void MarkDeliveredArchives(bool inicio);
  //! --confirmar-entrega and --liberar-entrega: the run's exit code.
  int SettleByHand(const std::string& arquivo, TAcertoDeEntrega acerto);
  //! This agent's archives recorded and not settled (another agent's are its own).
  std::vector<TArquivoEntregue> UnsettledArchives();

  //! The log's closing line: companies processed and failed, archives and invoices sent, SPED files
  //! delivered and failed (by company), and the exit code the process ends with; and the run's
  //! summary per company in the state folder, for --estado. Nothing for a run that stopped before
  //! reading its configuration (the usage, another run in progress).
  void LogResumo(int exit_code) const;

  //! Companies whose step failed and archives whose upload failed, so far.
  int FailedCompanies() const { return failed_companies_.load(); }
  int FailedUploads() const { return failed_uploads_.load(); }

  //! Receives every exception the per-company guard catches (the crash-report handler), with what
  //! the report tells of the session: the company whose processing failed, the user, the terminal.
  void SetExceptionHandler(std::function<void(const std::exception&, const TSessionFacts&)> handler) {
    exception_handler_ = nullptr;
    if (handler)
      exception_handler_ = [handler = std::move(handler)](const std::exception& e, TLog&, const TSessionFacts& fatos) {
        handler(e, fatos);
      };
  }
  //! The session's facts for a report: its company, user and terminal; inactive without a session.
  TSessionFacts FatosDaSessao() const;

  //! The loggers, their appenders and the secrets every line and report is masked with.
  TLogManager& LogManager() { return log_manager_; }
  //! The run's log: the lines of no company.
  TLog& Log() { return log_; }

  bool ForceResend = false;
  const TCommandLine& CommandLine() const { return command_line_; }
  //! Whether Run opened the log file (and, under systemd, the journal's share of it).
  bool LogOpen() const { return log_open_; }
  //! The INI file in use: the one of /C, else IniPadrao().
  std::filesystem::path IniFile() const;
  //! The instance's folders (configuration, state, logs), from the INI file in use.
  const TPastasInstancia& Pastas() const { return pastas_; }
  //! The main connection and the pool once start-up opened them; null before and after.
  TSQLConnection* MainConnection() const { return main_connection_.get(); }
  TThreadConnectionPool* Pool() const { return pool_.get(); }
  //! The configuration once start-up read it; null before and after.
  TConfiguracoes* Configuration() const { return configuracao_.get(); }
  // The start-up steps the configuration check (/T) runs, without the run's lock, log or work.
  //! Reads the INI file and the zone as a run does; raises as the run's start-up does.
  void LoadConfigurationForCheck() { LoadConfiguration(); }
  //! Opens the main connection and the pool; raises the database's error.
  void OpenDatabaseForCheck() {
    OpenMainConnection();
    CreateConnectionPool();
  }
  //! Opens the session on company 1, as the run does.
  void OpenSessionForCheck() { OpenSession(); }

  //! Hands the run a configuration read elsewhere, in place of the start-up step that reads it; the
  //! instance's folders follow from its file when Run has not set them.
  void SetConfiguration(std::unique_ptr<TConfiguracoes> configuracao);

 private:
  // The company's passes in their order, without the guard: the loop's guard also covers the load.
  void ProcessCompany(const std::function<void()>& export_xmls, const std::function<void()>& send_sped, TLog& log);
  // Start-up steps of Run, in order.
  bool RefuseUnknownParameters() const;
  void OpenLogFile();
  bool TakeRunLock();
  void LoadConfiguration();
  void RemoveIniLeftovers() const;
  void ApplyTimeZone();
  void LogStart() const;
  void CreateExceptionHandler();
  void OpenMainConnection();
  void CreateConnectionPool();
  void OpenSession();
  bool ProcessCompaniesToTheEnd();
  // One company of the walk, on the calling thread: its log, load, context and `passo` inside the
  // guard. `segurar`: the company's lines are held, for the walk to write in the companies' order.
  struct TContaEmpresa;
  // What a company's passes need of the walk beside its context and log: the company's account and
  // the FTP session of the worker that processes it (made at its first use, kept for the worker's
  // next companies).
  struct TTrabalhoEmpresa {
    TContaEmpresa& Conta;
    std::unique_ptr<FtpSession>& Ftp;
  };
  using TPassoTrabalho = std::function<void(TContextoEmpresa&, TLog&, TTrabalhoEmpresa&)>;
  void ProcessCompaniesWith(const TPassoTrabalho& passo);
  void ProcessCompanyAt(TContaEmpresa& conta, std::unique_ptr<FtpSession>& ftp, const TPassoTrabalho& passo,
                        bool segurar);
  // A worker of the walk: its own connection and FTP session, then companies until none is left or a stop.
  struct TCaminhada;
  void Worker(std::stop_token stop, TCaminhada& caminhada, const TPassoTrabalho& passo);
  void ExportXmls(TEmpresa& empresa, TLog& log, TTrabalhoEmpresa& trabalho);
  // The SPED step: logs that none is due, or builds the previous month's file with the company's
  // parameters and uploads it, replacing the file of the same name that an earlier run of that
  // month left on the server.
  void SendSped(TContextoEmpresa& contexto, TLog& log, TTrabalhoEmpresa& trabalho);
  // The session held in `sessao`, made on the configured server at its first use.
  FtpSession& SessaoFtp(std::unique_ptr<FtpSession>& sessao);
  // Stores the file open at `local_file` under the remote name through `sessao`; a failure is
  // logged to `log` with the server's reason and counted against the run.
  // `motivo`, when given, receives why the upload failed.
  bool UploadFile(FtpSession& sessao, int local_file, const std::string& remote_name, TLog& log,
                  FtpExisting existing, std::string* motivo = nullptr);
  // The walk's account, in the companies' order, into the run's.
  void AccountWalk(const TCaminhada& caminhada);
  // A company's line of the run's summary, and the summary written for --estado.
  TResumoEmpresa ResumoDaEmpresa(const TContaEmpresa& conta);
  void GravarResumoDaExecucao(int exit_code) const;
  // The walk now knows whether the FTP server answers: the other workers may start.
  void FtpContactKnown();
  TCaminhada* caminhada_ = nullptr;  // the walk under way with workers; null otherwise
  void ReportStop() const;
  // The company's file built, checked and, unless already delivered, uploaded; false when it is not
  // on the server.
  bool DeliverSped(TContextoEmpresa& contexto, const TEmpresaSped& quem, TLog& log, TTrabalhoEmpresa& trabalho);
  // SpedDeliveries, with what reading the record says logged to `log`.
  TEntregasSped& SpedDeliveries(TLog& log);
  // Shutdown steps of the destructor, in order.
  void CloseSession();
  void FreeConnectionPool();
  void CloseMainConnection();
  void FreeExceptionHandler();
  void FreeConfiguration();

  // Declared first, released last: the lock outlives everything the run did.
  std::unique_ptr<TRunLock> run_lock_;
  const TClock& clock_;
  // Next, released after everything that logs: its end writes the log file's closing line.
  TLogManager log_manager_{clock_};
  mutable TLog log_{log_manager_.Root()};  // writing a line changes nothing of the run
  TCommandLine command_line_;
  std::unique_ptr<TConfiguracoes> configuracao_;
  std::unique_ptr<TExceptionHandler> crash_handler_;
  std::unique_ptr<TMetricsClient> metrics_events_;    // none in the agent: no metrics service
  std::unique_ptr<TMetricsClient> metrics_counters_;
  // Before the connections it watches, freed after them.
  TAttachmentWatch attachment_watch_;
  std::unique_ptr<TSQLConnection> main_connection_;
  std::unique_ptr<TThreadConnectionPool> pool_;
  std::unique_ptr<TSessaoAtiva> sessao_;
  TParametrosPadraoSecretos padroes_secretos_;  // from the defaults settings file, for every registry the run makes
  FtpUnreachableServers ftp_unreachable_;  // the FTP servers this run found dead, for each of its sessions
  std::unique_ptr<FtpSession> ftp_session_;  // the session of the companies walked on this thread
  std::function<void(const std::exception&, TLog&, const TSessionFacts&)> exception_handler_;
  std::mutex exception_handler_lock_;  // over exception_handler_ (the handler serialises its reports)
  int workers_ = 1;
  // The memory the companies' compressions share, from the configuration.
  std::unique_ptr<TMemoriaCompressao> memoria_compressao_;
  int64_t limite_xml_ = kTamanhoMaximoXmlPadrao;  // [Tessaran] TamanhoMaximoXmlMB in bytes
  std::atomic<int> failed_companies_{0};
  std::atomic<int> failed_uploads_{0};
  std::vector<int> not_reached_;  // companies a stop signal kept from starting
  std::unique_ptr<TSpedRun> sped_run_;
  std::filesystem::path sped_deliveries_file_;
  std::mutex sped_deliveries_lock_;  // over sped_deliveries_, its creation and its writes
  std::unique_ptr<TEntregasSped> sped_deliveries_;
  bool sped_date_failed_ = false;
  std::mutex xml_deliveries_lock_;  // over the creation of xml_deliveries_
  std::unique_ptr<TReservasNoBanco> xml_deliveries_;
  std::string xml_deliveries_problem_;  // why there is none: said at ERROR, every export refused
  std::vector<TArquivoEntregue> unsettled_;  // this run's archives left unsettled, for the closing line
  // The run's account for the closing line.
  std::vector<std::string> companies_reached_;  // "Loja 1 (Id: 1)", in the walk's order
  std::vector<std::string> companies_failed_;
  std::vector<std::string> sped_delivered_;
  std::vector<TResumoEmpresa> resumo_empresas_;  // the run's summary, in the walk's order
  bool walked_ = false;  // the run came to the companies: its summary is recorded at its end
  TDateTime started_at_ = 0;
  bool configuration_read_ = false;
  std::atomic<int> archives_sent_{0};
  std::atomic<int> invoices_sent_{0};
  std::unique_ptr<TAvisosDiarios> avisos_;
  TPastasInstancia pastas_;
  TJournalAppender* journal_ = nullptr;  // owned by the ROOT logger; null outside systemd
  bool log_open_ = false;
};

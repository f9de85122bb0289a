// The agent's run: start-up, one pass over the ERP's active companies, the closing line and the exit
// code, shutdown. One object per process; main creates it, calls Run and destroys it.
//
// Start-up order (constructor, then Run): working folder, the log manager and its ROOT logger,
// switches (the usage and the version end there), the instance's folders (the configuration check
// ends there; none of these makes a file), the log file (and the journal's share under systemd), the
// state folder's check, the one-run-at-a-time lock, the leftovers of killed runs, configuration,
// exception handler, main connection, connection pool, session, deliveries, company loop (stopped
// early by a stop signal, see stop_signals.h). The loop hands whole companies to a few workers
// (trabalhador_empresas.h), each with its own database connection and FTP session; what the
// companies share is made before the workers start and handed to them: the deliveries
// (entregas_da_execucao.h) and the FTP server (ftp_sessions.h). Each company's log lines are written
// together, in the companies' order: the worker makes the company's log and hands it to every step
// of the company. The application owns the log manager (loggers, appenders, secrets) and the run's
// log, the configuration, the exception handler, the metrics clients (the agent creates none), the
// main connection, the pool, the session, the deliveries and the FTP sessions' owner, and hands them
// to the parts that use them; it installs the main connection as the main thread's ThreadConnection
// and hands the pool to whoever starts a thread that needs its own (the workers, the SPED step).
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

#include "agent/agent_startup.h"
#include "agent/arquivos_entregues.h"
#include "agent/command_line.h"
#include "agent/export_checks.h"
#include "agent/pastas_instancia.h"
#include "agent/ftp_client.h"
#include "agent/ftp_sessions.h"
#include "agent/resumo_execucao.h"
#include "agent/sped_step.h"
#include "erp/parametros.h"
#include "foundation/data/sql_connection.h"
#include "foundation/logging.h"

class TReservasNoBanco;
enum class TAcertoDeEntrega;
class TAvisosDiarios;
class TContextoEmpresa;
struct TContaEmpresa;
class TJournalAppender;
class TConfiguracoes;
class TEmpresa;
class TEntregasDaExecucao;
class TExceptionHandler;
class TMetricsClient;
class TRunLock;
class TSessaoAtiva;
class TTrabalhadorEmpresas;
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

class TTessaranApp : public IAgentStartup {
 public:
  //! Makes the executable's folder the working folder and makes the log manager, its ROOT logger
  //! without appenders; the log file is opened by Run, once it knows the run is going to work.
  //! `clock` is the run's time: the log's, the SPED account's and the dates recorded; it must
  //! outlive the application.
  explicit TTessaranApp(TCommandLine command_line, const TClock& clock = SystemClock());
  ~TTessaranApp() override;
  TTessaranApp(const TTessaranApp&) = delete;
  TTessaranApp& operator=(const TTessaranApp&) = delete;

  //! The whole run; the process's exit code (TExitCode). A failure to start raises (main turns it
  //! into kExitCouldNotStart); once the companies are being walked, every failure is kExitFailed.
  int Run();
  //! Prints the usage message to standard output.
  void ShowUsage() const;

  // The start-up steps, in the order Run takes them; the configuration check (/T) takes them too.
  void LoadConfiguration() override;
  void OpenDatabase() override;
  void OpenSession() override;
  TConfiguracoes* Configuration() const override { return configuracao_.get(); }
  TSQLConnection* MainConnection() const override { return main_connection_.get(); }
  const TPastasInstancia& Pastas() const override { return pastas_; }
  TFtpTarget Ftp() const override { return ftp_.Target(); }
  TLogManager& LogManager() override { return log_manager_; }

  //! The company loop: each active company's load and passes inside the guard, so one company
  //! that cannot be read or processed does not stop the others. With more than one worker (and the
  //! process's connection pool) the companies go side by side, each whole on one worker; a stop
  //! signal lets the companies under way end and starts no other. The run's account (closing line,
  //! SPED account) is in the companies' order whatever the workers' timing. The deliveries are made
  //! first when start-up did not make them.
  void ProcessarEmpresas();
  //! After a loop that walked every company: writes today's date as the last SPED upload into the
  //! instance's state (tessaran.estado.ini) when a file was due and every company had it uploaded;
  //! otherwise says why it stays.
  void GravarDataDoSped();
  //! The run's SPED account, once the deliveries are made (the company loop makes them); raises
  //! std::logic_error before.
  const TContaSped& ContaSped() const;
  //! --confirmar-entrega and --liberar-entrega: the run's exit code.
  int SettleByHand(const std::string& arquivo, TAcertoDeEntrega acerto);

  //! The log's closing line: companies processed and failed, archives and invoices sent, SPED files
  //! delivered and failed (by company), and the exit code the process ends with; and the run's
  //! summary per company in the state folder, for --estado. Nothing for a run that stopped before
  //! reading its configuration (the usage, another run in progress).
  void LogResumo(int exit_code) const;

  //! Companies processed at once: from the configuration, else 1.
  int Workers() const { return workers_; }
  //! Companies whose step failed and archives whose upload failed, so far.
  int EmpresasComFalha() const { return failed_companies_.load(); }
  int FailedUploads() const { return failed_uploads_.load(); }
  //! The run's log: the lines of no company.
  TLog& Log() { return log_; }
  //! Whether Run opened the log file (and, under systemd, the journal's share of it).
  bool LogOpen() const { return log_open_; }

 private:
  // Drives the parts below from the tests, beside the run (tests/agent/tessaran_app_access.h).
  friend class TTessaranAppAccess;

  // The company's passes in their order, without the guard: the loop's guard also covers the load.
  void ProcessarEmpresa(const std::function<void()>& export_xmls, const std::function<void()>& send_sped, TLog& log);
  // Runs work inside the guard, logging to `log`; false when it failed. A failure reaches the
  // exception handler with `fatos` as they are when it is caught (the step may name its company in
  // them once it knows it); without them, with the session's.
  bool RunGuarded(const std::function<void()>& step, TLog& log);
  bool RunGuarded(const std::function<void()>& step, TLog& log, const TSessionFacts& fatos);
  // The session's facts for a report: its company, user and terminal; inactive without a session.
  TSessionFacts FatosDaSessao() const;
  // The INI file in use: the one of /C, else IniPadrao().
  std::filesystem::path IniFile() const;
  // Takes the configuration read (by LoadConfiguration, or handed over by a test) with what follows
  // from it: the workers, the compression's memory, the XML size limit, the FTP server; the
  // instance's folders follow from its file when Run has not set them.
  void AdoptConfiguration(std::unique_ptr<TConfiguracoes> configuracao);
  // Start-up steps of Run, in order.
  bool RefuseUnknownParameters() const;
  void OpenLogFile();
  bool TakeRunLock();
  void RemoveIniLeftovers() const;
  void ApplyTimeZone();
  void LogStart() const;
  void CreateExceptionHandler();
  void OpenMainConnection();
  void CreateConnectionPool();
  // The SPED account and the delivery records, made on this thread before any worker starts; a
  // second call leaves them as they are.
  void OpenDeliveries();
  bool ProcessarEmpresasAteOFim();
  // What a company's passes need of the walk beside its context and log: the company's account and
  // the worker that processes it (its FTP session kept for the worker's next companies).
  struct TTrabalhoEmpresa {
    TContaEmpresa& Conta;
    TTrabalhadorEmpresas& Trabalhador;
  };
  using TPasso = std::function<void(TContextoEmpresa&, TLog&)>;
  using TPassoTrabalho = std::function<void(TContextoEmpresa&, TLog&, TTrabalhoEmpresa&)>;
  void ProcessarEmpresasCom(const TPassoTrabalho& passo);
  // One company of the walk, on the calling thread: its log, load, context and `passo` inside the
  // guard. `segurar`: the company's lines are held, for the walk to write in the companies' order.
  void ProcessarEmpresaNoTrabalhador(TContaEmpresa& conta, TTrabalhadorEmpresas& trabalhador, const TPassoTrabalho& passo,
                        bool segurar);
  // A thread of the walk: its worker, then companies until none is left or a stop.
  struct TCaminhada;
  void Worker(std::stop_token stop, TCaminhada& caminhada, const TPassoTrabalho& passo);
  // The worker of the companies walked on this thread, made at its first use.
  TTrabalhadorEmpresas& TrabalhadorPrincipal();
  // The company's NF-e export (the pending invoices of the last 45 days, archived and uploaded),
  // logged to `log`, the company's.
  void ExportarXmls(TEmpresa& empresa, TLog& log, TTrabalhoEmpresa& trabalho);
  // The SPED step: logs that none is due, or builds the previous month's file with the company's
  // parameters and uploads it, replacing the file of the same name that an earlier run of that
  // month left on the server.
  void EnviarSped(TContextoEmpresa& contexto, TLog& log, TTrabalhoEmpresa& trabalho);
  // Stores the file open at `local_file` under the remote name through `sessao`; a failure is
  // logged to `log` with the server's reason and counted against the run.
  // `motivo`, when given, receives why the upload failed.
  bool UploadFile(TFtpSession& sessao, int local_file, const std::string& remote_name, TLog& log,
                  TFtpExisting existing, std::string* motivo = nullptr);
  // The walk's account, in the companies' order, into the run's.
  void ContabilizarCaminhada(const TCaminhada& caminhada);
  // A company's line of the run's summary, and the summary written for --estado.
  TResumoEmpresa ResumoDaEmpresa(const TContaEmpresa& conta);
  void GravarResumoDaExecucao(int exit_code) const;
  // The walk now knows whether the FTP server answers: the other workers may start.
  void FtpContactKnown();
  TCaminhada* caminhada_ = nullptr;  // the walk under way with workers; null otherwise
  void ReportStop() const;
  // The company's file built, checked and, unless already delivered, uploaded; false when it is not
  // on the server.
  bool EntregarSped(TContextoEmpresa& contexto, const TEmpresaSped& quem, TLog& log, TTrabalhoEmpresa& trabalho);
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
  TFtpSessions ftp_;  // before every session it opens, freed after them
  std::unique_ptr<TTrabalhadorEmpresas> trabalhador_principal_;
  std::function<void(const std::exception&, TLog&, const TSessionFacts&)> exception_handler_;
  std::mutex exception_handler_lock_;  // over exception_handler_ (the handler serialises its reports)
  int workers_ = 1;
  bool reenviar_ = false;  // /F: invoices exported already are sent again
  // The memory the companies' compressions share, from the configuration.
  std::unique_ptr<TMemoriaCompressao> memoria_compressao_;
  int64_t limite_xml_ = kTamanhoMaximoXmlPadrao;  // [Tessaran] TamanhoMaximoXmlMB in bytes
  std::atomic<int> failed_companies_{0};
  std::atomic<int> failed_uploads_{0};
  std::vector<int> not_reached_;  // companies a stop signal kept from starting
  std::filesystem::path arquivo_entregas_sped_;  // the SPED record; empty: the state folder's
  std::unique_ptr<TEntregasDaExecucao> entregas_;  // made before the workers, unchanged until the end
  bool sped_date_failed_ = false;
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

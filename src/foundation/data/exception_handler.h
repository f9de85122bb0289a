// TExceptionHandler decides what happens to an exception that reached the top of an operation: it
// sorts it into the kinds the ERP knows (lost connection, validation message, key violations,
// deadlock, closed period, database and system errors) and shows it through the user-message hook,
// or treats it as unexpected and then writes errors.log and posts a JSON crash report to the maker's
// error-report server from a thread of its own. TExceptionDetails is the state of the process at
// that moment; BuildDetails hands it to the caller, who owns it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <typeindex>
#include <utility>
#include <vector>

#include "foundation/callback.h"
#include "foundation/data/kro_query.h"
#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "foundation/logging.h"
#include "foundation/system_info.h"

// The silent abort: leaves the handler after a message the person has already seen, so that the
// operation that raised it goes no further. Nobody shows or reports it.
KRO_DECLARE_EXCEPTION(EAbort, Exception);

// What the crash report tells about the running session: the company whose processing failed, the
// user and the terminal. The session lives in a higher layer, which hands them with each exception;
// the handler never includes it.
struct TSessionFacts {
  //! False when no session is running: the report then carries empty company, user and terminal.
  bool Active = false;
  std::string NomeFantasia;
  std::string RazaoSocial;
  std::string Usuario;
  std::string Terminal;
};

// The state of the process when an unexpected exception was handled. A piece that could not be
// read stays empty (texts) or zero.
class TExceptionDetails {
 public:
  std::string ExceptionName;
  std::string ExceptionMessage;
  //! "hh:nn:ss" since the process started; whole days are not shown.
  std::string ProcessUptime;
  //! Resident memory in bytes; held at 4294967295 when larger, as the report server expects 32 bits.
  uint32_t ProcessUsedMemory = 0;
  //! No window exists here: both are "nil".
  std::string ActiveForm;
  std::string ActiveControl;
  std::string VersaoDoSistema;
  std::string Empresa;
  std::string Terminal;
  std::string Usuario;
  //! Null only when the machine could not be queried.
  std::unique_ptr<TSystemInfo> SystemInfo;
  //! Null when the handler was told to leave the database out; empty fields without a connection.
  std::unique_ptr<TDatabaseInfo> DatabaseInfo;
  std::string StackTrace;
  //! (path, version) of the shared libraries the agent relies on.
  std::vector<std::pair<std::string, std::string>> DLLs;

  //! The crash report: one JSON object with the keys in the report server's order.
  std::string ToJson() const;
};

class TExceptionHandler {
 public:
  //! Reads the process's start time; sets no callback. `log` (its owner's, which must outlive the
  //! handler) takes the separator of an exception handled without a log of its own, and its
  //! manager's secrets are masked in everything the handler reports. `clock` times the uptime and
  //! the errors.log entries; it must outlive the handler.
  explicit TExceptionHandler(TLog& log, const TClock& clock = SystemClock());
  //! Waits up to ShutdownWait for report threads still posting; those left then stop waiting for
  //! the server's answer once their report is sent, and are joined.
  virtual ~TExceptionHandler();
  TExceptionHandler(const TExceptionHandler&) = delete;
  TExceptionHandler& operator=(const TExceptionHandler&) = delete;

  TCallback<void(const std::exception&)> OnConnectionLost;
  TCallback<void(const std::exception&)> OnPrimaryKeyViolation;
  TCallback<void(TExceptionDetails&)> OnUnexpected;
  //! When true, unexpected exceptions are appended to "errors.log" in the working folder.
  bool LogToFile = false;
  //! Exact classes (not descendants) whose message is only shown, as an error.
  std::vector<std::type_index> IgnoredClasses;
  //! Local time at which the process was created.
  TDateTime StartTime = 0;
  //! Copied into the report's StackTrace.
  std::string ExtraInfo;
  bool IncludeDatabaseInfo = true;
  //! host[:port] of the error-report server; empty (the default) means no report is ever posted.
  std::string ErrorReportHost;
  //! Whether the machine is online; the operating system's answer unless replaced.
  TCallback<bool()> InternetConnected;
  //! How long the destructor waits for report threads.
  std::chrono::milliseconds ShutdownWait{3000};

  //! Passes the text and its kind (2 warning, 3 error) to the user-message hook.
  virtual void ShowMessage(const std::string& text, int kind);
  //! Classifies and acts on `e`; `sender` is not read. A report or errors.log tells `session` (none
  //! by default). Raises nothing but the EAbort asked for by a message of help context 3. `log`: that
  //! of the work that raised `e` (a company's); without it, the handler's own.
  void HandleException(const void* sender, const std::exception& e, TLog& log, const TSessionFacts& session = {});
  void HandleException(const void* sender, const std::exception& e, const TSessionFacts& session = {}) {
    HandleException(sender, e, log_, session);
  }
  //! The state of the process now, for `e` under `session`; never raises.
  std::unique_ptr<TExceptionDetails> BuildDetails(const std::exception& e, const std::string& extra,
                                                  const TSessionFacts& session = {}) const;
  //! Starts one thread that posts the report, owning copies of its text and address; does nothing
  //! without ErrorReportHost. The handler owns the thread and stops it when it is destroyed.
  void SendReport(const TExceptionDetails& details);
  //! Appends the details to "errors.log" when LogToFile; false when the file could not be written.
  bool WriteErrorsLog(const TExceptionDetails& details) const;
  //! Waits until no report thread is running or `timeout` passes; true when none is running.
  bool WaitForReports(std::chrono::milliseconds timeout);

 private:
  struct TReportThreads;
  void Classify(const std::exception& e, TLog& log, const TSessionFacts& session);
  bool Online() const;
  void ShowValidation(const std::exception& e);
  void ReportDeadlock(const std::exception& e, const TSessionFacts& session);
  void HandleUnexpected(const std::exception& e, const TSessionFacts& session);

  TLog& log_;
  const TClock& clock_;
  std::shared_ptr<TReportThreads> reports_;
  // Declared last: destroyed first, each asked to stop and joined while the rest still lives. A
  // finished one stays until then: a run posts a report per unexpected failure, a handful at most.
  std::vector<std::jthread> report_threads_;
};

//! The error-report host named in the defaults settings file ([Relatorios] HostErros), empty when
//! the file or the key is missing.
std::string ErrorReportHostSetting(const std::string& defaults_file_name);

//! The class name shown for an exception: the system's own name, or the demangled C++ type.
std::string ExceptionClassName(const std::exception& e);

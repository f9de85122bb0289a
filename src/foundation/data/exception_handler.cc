#include "foundation/data/exception_handler.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "foundation/data/active_record.h"  // DemangledTypeName
#include "foundation/data/thread_connection_pool.h"
#include "foundation/date_utils.h"
#include "foundation/file_system.h"
#include "foundation/format.h"
#include "foundation/http_client.h"
#include "foundation/ini_config.h"
#include "foundation/logging.h"
#include "foundation/mensagem.h"
#include "foundation/text.h"

namespace fs = std::filesystem;


namespace {

constexpr int kWarning = 2;
constexpr int kError = 3;

constexpr char kReportPath[] = "/cgi-bin/zerb_error_report";
// The report server reads the body as it comes; it expects this content type, letter case included.
constexpr char kReportContentType[] = "Application/octet-stream";
constexpr char kErrorsLogName[] = "errors.log";
constexpr char kClosedPeriodMessage[] = "Operação abortada! A data de movimento encontra-se fechada";
constexpr char kNoWindow[] = "nil";
constexpr char kUnknownVersion[] = "0.0.0";

// The shared libraries whose presence and version matter when a crash is studied: the database
// client, the XML parser, the compressor of the export's archives and the HTTP/FTP client.
constexpr const char* kReportedLibraries[] = {"libfbclient.so.2", "libxml2.so.2", "liblzma.so.5",
                                              "libcurl.so.4"};

// Runs one piece of work whose failure must not stop the handler.
template <typename Work>
void Guarded(Work&& work) {
  try {
    work();
  } catch (const EAbort&) {
    throw;
  } catch (...) {
  }
}

int HelpContextOf(const std::exception& e) {
  const auto* own = dynamic_cast<const Exception*>(&e);
  return own != nullptr ? own->HelpContext() : 0;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Creation time of this process: its start in clock ticks after boot, plus the boot time; `clock`'s
// now when the system does not tell.
TDateTime ProcessStartTime(const TClock& clock) {
  std::ifstream stat_file("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(stat_file)), std::istreambuf_iterator<char>());
  const size_t name_end = stat.rfind(')');  // the command name may hold blanks and parentheses
  std::ifstream boot_file("/proc/stat");
  std::string line;
  long long boot_seconds = -1;
  while (std::getline(boot_file, line))
    if (line.rfind("btime ", 0) == 0) boot_seconds = std::atoll(line.c_str() + 6);
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  if (name_end == std::string::npos || boot_seconds < 0 || ticks_per_second <= 0) return clock.Now();
  // Fields after the name start at the state (field 3); the start time is field 22.
  std::string field;
  size_t at = name_end + 2;
  for (int index = 3; index <= 22 && at < stat.size(); ++index) {
    const size_t end = std::min(stat.find(' ', at), stat.size());
    field = stat.substr(at, end - at);
    at = end + 1;
  }
  const long long ticks = std::atoll(field.c_str());
  if (ticks <= 0) return clock.Now();
  const long long seconds = boot_seconds + ticks / ticks_per_second;
  const int msec = static_cast<int>((ticks % ticks_per_second) * 1000 / ticks_per_second);
  return UnixToDateTime(seconds, msec);
}

// The release numbers at the end of the library's real file name ("libcurl.so.4.8.0" gives "4.8.0").
std::string LibraryVersion(const std::string& path) {
  std::error_code ec;
  const fs::path real = fs::canonical(path, ec);
  if (ec) return kUnknownVersion;
  const std::string name = real.filename().string();
  const size_t so = name.find(".so.");
  if (so == std::string::npos) return kUnknownVersion;
  const std::string version = name.substr(so + 4);
  const bool numeric = !version.empty() && std::all_of(version.begin(), version.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '.';
  });
  return numeric ? version : kUnknownVersion;
}

std::vector<std::pair<std::string, std::string>> ReportedLibraries() {
  std::vector<std::pair<std::string, std::string>> result;
  for (const char* name : kReportedLibraries) {
    const std::string path = ModulePath(name);
    if (path.empty())
      result.emplace_back(name, kUnknownVersion);
    else
      result.emplace_back(path, LibraryVersion(path));
  }
  return result;
}

nlohmann::ordered_json SystemJson(const TSystemInfo* info) {
  nlohmann::ordered_json system = nlohmann::ordered_json::object();
  system["OsVersion"] = info != nullptr ? info->OsVersion : "";
  system["TotalMemory"] = info != nullptr ? info->TotalMemory : 0;
  system["FreeMemory"] = info != nullptr ? info->FreeMemory : 0;
  system["DiskSize"] = info != nullptr ? info->DiskSize : 0;
  system["DiskFree"] = info != nullptr ? info->DiskFree : 0;
  return system;
}

nlohmann::ordered_json DatabaseJson(const TDatabaseInfo* info) {
  nlohmann::ordered_json database = nlohmann::ordered_json::object();
  if (info == nullptr) return database;
  database["Database"] = info->DatabaseName;
  database["EngineVersion"] = info->EngineVersion;
  database["OdsVersion"] = info->OdsVersion;
  database["Size"] = info->Size();
  database["ShutdownMode"] = info->ShutdownMode;
  // 0 is "no date": a report without a connection says nothing rather than 1899-12-30.
  database["CreationDate"] = info->CreationDate == 0 ? std::string() : DateToISO8601(info->CreationDate, false);
  database["ConnectedClients"] = info->ConnectedClients;
  return database;
}

}  // namespace

// Report threads still running; each thread holds it to its last line, when the count drops.
struct TExceptionHandler::TReportThreads {
  std::mutex mutex;
  std::condition_variable idle;
  int running = 0;
  // One report at a time reaches errors.log, the server and OnUnexpected, whichever thread failed;
  // never held while the details are gathered (they query the failing thread's database).
  std::mutex reporting;
};

std::string ExceptionClassName(const std::exception& e) {
  if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->ClassName();
  return DemangledTypeName(typeid(e));
}

std::string TExceptionDetails::ToJson() const {
  nlohmann::ordered_json report = nlohmann::ordered_json::object();
  report["ExceptionName"] = ExceptionName;
  report["ExceptionMessage"] = ExceptionMessage;
  report["VersaoDoSistema"] = VersaoDoSistema;
  report["ProcessUsedMemory"] = ProcessUsedMemory;
  report["ProcessUptime"] = ProcessUptime;
  report["Empresa"] = Empresa;
  report["Usuario"] = Usuario;
  report["Terminal"] = Terminal;
  report["ActiveForm"] = ActiveForm;
  report["ActiveControl"] = ActiveControl;
  report["StackTrace"] = StackTrace;
  report["System"] = SystemJson(SystemInfo.get());
  report["Database"] = DatabaseJson(DatabaseInfo.get());
  nlohmann::ordered_json libraries = nlohmann::ordered_json::array();
  for (const auto& [path, version] : DLLs) libraries.push_back({{path, version}});
  report["DLLs"] = std::move(libraries);
  // A message may carry bytes that are not UTF-8 (a server text in its own code page): they are
  // replaced rather than losing the whole report.
  return report.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

TExceptionHandler::TExceptionHandler(TLog& log, const TClock& clock)
    : StartTime(ProcessStartTime(clock)), InternetConnected(IsInternetConnected), log_(log), clock_(clock),
      reports_(std::make_shared<TReportThreads>()) {}

TExceptionHandler::~TExceptionHandler() { WaitForReports(ShutdownWait); }

void TExceptionHandler::ShowMessage(const std::string& text, int kind) { ExibirMensagem(text, kind, 0); }

void TExceptionHandler::HandleException(const void* /*sender*/, const std::exception& e, TLog& log,
                                        const TSessionFacts& session) {
  Guarded([&] { Classify(e, log, session); });
}

void TExceptionHandler::Classify(const std::exception& e, TLog& log, const TSessionFacts& session) {
  const std::string message = e.what();
  if (IsConnectionLost(e)) {
    // Nothing can be rolled back or read over a dead connection.
    if (OnConnectionLost) OnConnectionLost(e);
    return;
  }
  log.Separator();
  Guarded([] {
    if (ThreadConnection != nullptr && ThreadConnection->InTransaction()) RollbackThreadTransaction();
  });

  const std::type_index type(typeid(e));
  if (std::find(IgnoredClasses.begin(), IgnoredClasses.end(), type) != IgnoredClasses.end()) {
    ShowMessage(message, kError);
  } else if (HelpContextOf(e) != 0 || StartsWith(message, "VLDT") || StartsWith(message, "VLDNIL")) {
    ShowValidation(e);
  } else if (IsPrimaryKeyViolation(e)) {
    if (OnPrimaryKeyViolation) OnPrimaryKeyViolation(e);
  } else if (Contains(message, "FOREIGN KEY")) {
    // The caller's exception stays as it was; the person sees the message naming the related table.
    Exception rewritten(message);
    RewriteForeignKeyMessage(rewritten);
    ShowMessage(rewritten.Message(), kError);
  } else if (dynamic_cast<const EFirebirdDeadlock*>(&e) != nullptr) {
    ReportDeadlock(e, session);
  } else if (Contains(message, "MOVIMENTOFECHADO")) {
    ShowMessage(kClosedPeriodMessage, kError);
  } else if (dynamic_cast<const EDatabaseError*>(&e) != nullptr || dynamic_cast<const KroException*>(&e) != nullptr) {
    ShowMessage(message, kError);
  } else {
    HandleUnexpected(e, session);
  }
}

void TExceptionHandler::ShowValidation(const std::exception& e) {
  const std::string message = e.what();
  switch (HelpContextOf(e)) {
    case 1:
      ShowMessage(message, kWarning);
      return;
    case 2:
      ShowMessage(message, kError);
      return;
    case 3:
      ShowMessage(message, kError);
      throw EAbort("Operation aborted");
    default:
      break;
  }
  // "VLDT" and two more characters mark a validation text written for the person; "VLDNIL" one
  // that must stay silent.
  if (StartsWith(message, "VLDT"))
    ShowMessage(Copy(message, 7, std::numeric_limits<long>::max()), kWarning);
  else if (!StartsWith(message, "VLDNIL"))
    ShowMessage(message, kWarning);
}

bool TExceptionHandler::Online() const {
  try {
    return InternetConnected && InternetConnected();
  } catch (...) {
    return false;
  }
}

void TExceptionHandler::ReportDeadlock(const std::exception& e, const TSessionFacts& session) {
  if (Online()) {
    const std::unique_ptr<TExceptionDetails> details = BuildDetails(e, ExtraInfo, session);
    const std::lock_guard<std::mutex> guard(reports_->reporting);
    Guarded([&] { SendReport(*details); });
  }
  ShowMessage(e.what(), kError);
}

void TExceptionHandler::HandleUnexpected(const std::exception& e, const TSessionFacts& session) {
  const std::unique_ptr<TExceptionDetails> details = BuildDetails(e, ExtraInfo, session);
  const bool online = Online();
  const std::lock_guard<std::mutex> guard(reports_->reporting);
  WriteErrorsLog(*details);
  if (online) Guarded([&] { SendReport(*details); });
  if (OnUnexpected) OnUnexpected(*details);
}

std::unique_ptr<TExceptionDetails> TExceptionHandler::BuildDetails(const std::exception& e, const std::string& extra,
                                                                   const TSessionFacts& session) const {
  auto details = std::make_unique<TExceptionDetails>();
  TExceptionDetails& d = *details;
  Guarded([&] { d.ExceptionName = ExceptionClassName(e); });
  // A password that slipped into a message never leaves the machine.
  Guarded([&] { d.ExceptionMessage = log_.MaskSecrets(e.what()); });
  Guarded([&] { d.SystemInfo = std::make_unique<TSystemInfo>(); });
  Guarded([&] { d.DLLs = ReportedLibraries(); });
  Guarded([&] { d.VersaoDoSistema = AppVersion(); });
  d.ActiveForm = kNoWindow;
  d.ActiveControl = kNoWindow;
  Guarded([&] {
    d.ProcessUsedMemory = static_cast<uint32_t>(
        std::min<uint64_t>(ProcessWorkingSet(), std::numeric_limits<uint32_t>::max()));
  });
  Guarded([&] { d.ProcessUptime = ElapsedTimeText(StartTime, clock_.Now()); });
  Guarded([&] { d.StackTrace = log_.MaskSecrets(extra); });
  if (IncludeDatabaseInfo) {
    Guarded([&] { d.DatabaseInfo = std::make_unique<TDatabaseInfo>(ThreadConnection); });
    if (d.DatabaseInfo == nullptr) d.DatabaseInfo = std::make_unique<TDatabaseInfo>(nullptr);
  }
  Guarded([&] {
    if (!session.Active) return;
    // A company that failed before it could be read is known by its code alone.
    d.Empresa = session.RazaoSocial.empty() ? session.NomeFantasia
                                            : session.NomeFantasia + " (" + session.RazaoSocial + ")";
    d.Usuario = session.Usuario;
    d.Terminal = session.Terminal;
  });
  return details;
}

void TExceptionHandler::SendReport(const TExceptionDetails& details) {
  if (ErrorReportHost.empty()) return;
  std::string text = details.ToJson();
  std::string url = "http://" + ErrorReportHost + kReportPath;
  std::shared_ptr<TReportThreads> reports = reports_;
  {
    std::lock_guard<std::mutex> guard(reports->mutex);
    ++reports->running;
  }
  try {
    // The list of threads is shared by the threads that report; its lock is the count's.
    std::lock_guard<std::mutex> guard(reports->mutex);
    report_threads_.emplace_back([reports, text = std::move(text), url = std::move(url)](std::stop_token stop) {
      // The answer and every failure are ignored: a report is a courtesy, never a reason to stop.
      try {
        THttpPostOptions options;
        options.ContentType = kReportContentType;
        options.Stop = stop;
        HttpPost(url, text, options);
      } catch (...) {
      }
      std::lock_guard<std::mutex> guard(reports->mutex);
      --reports->running;
      reports->idle.notify_all();
    });
  } catch (...) {
    std::lock_guard<std::mutex> guard(reports->mutex);
    --reports->running;
  }
}

bool TExceptionHandler::WaitForReports(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(reports_->mutex);
  return reports_->idle.wait_for(lock, timeout, [this] { return reports_->running == 0; });
}

bool TExceptionHandler::WriteErrorsLog(const TExceptionDetails& details) const {
  if (!LogToFile) return true;
  const TFormatSettings& settings = BrazilianSettings();
  const TDateTime now = clock_.Now();
  std::string entry = "\n";
  entry += "Data: " + FormatDateTime(settings.ShortDateFormat, now) + " " +
           FormatDateTime(settings.LongTimeFormat, now) + " Versão: " + details.VersaoDoSistema +
           " Programa: " + details.ActiveForm + " Componente: " + details.ActiveControl +
           " Usuário: " + details.Usuario + "\n";
  entry += "Exceção: " + details.ExceptionName + "\n";
  entry += "Mensagem: " + details.ExceptionMessage + "\n";
  if (!details.StackTrace.empty()) entry += "\n" + details.StackTrace + "\n";
  // Opened as the run's log is: in a checked folder, never through a link, readable by the agent's
  // group only (a stack trace and a message may name companies and invoices).
  int fd = -1;
  try {
    fd = OpenForAppend(kErrorsLogName, 0640);
  } catch (const std::exception&) {
    return false;
  }
  if (fd < 0) return false;
  const TDescritor aberto(fd);
  std::string_view rest = entry;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    rest.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string ErrorReportHostSetting(const std::string& defaults_file_name) {
  try {
    return TIniFile(defaults_file_name).ReadString("Relatorios", "HostErros", "");
  } catch (const std::exception&) {
    return "";
  }
}

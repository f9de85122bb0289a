/*
 * Tests for the exception handler: how each kind of exception becomes a user message, a callback,
 * a log separator or a posted crash report, and how the handler builds, serialises, posts and
 * appends its error details. The fixture routes log lines into a captured vector and the global
 * message hook into a list of shown messages. It builds a handler on a fixed clock, with counters
 * for its callbacks. `Handle` throws, catches and passes the exception with the fixture's session.
 * The database fixture adds a real embedded database, so transaction rollback and server key
 * violations can be observed.
 */
#include "foundation/data/exception_handler.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "foundation/data/kro_query.h"
#include "foundation/data/thread_connection_pool.h"
#include "foundation/logging.h"
#include "foundation/mensagem.h"
#include "scratch_db.h"
#include "support/fixed_clock.h"
#include "support/http_listener.h"
#include "support/temp_dir.h"
#include "support/thread_database.h"

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// A report server on 127.0.0.1 that answers 200.
class ReportListener : public tessaran::testing::HttpListener {
 public:
  ReportListener() : HttpListener(200, "ok") {}
};

using tessaran::testing::HttpBody;

// Records the message of each log event into a vector the caller owns. Only a reference is kept,
// so the vector must outlive the appender.
class CaptureAppender : public TLogAppender {
 public:
  explicit CaptureAppender(std::vector<std::string>& lines) : TLogAppender("capture"), lines_(lines) {}
  // Only the message text is kept, with no level or context, so `SeparatorLogged` can compare
  // whole lines with `kLogSeparator`.
  void Append(const TLogEvent& event) override { lines_.push_back(event.Message); }

 private:
  std::vector<std::string>& lines_;
};

// One call of the message hook: the text shown and its kind. The defaulted equality lets
// `EXPECT_EQ` compare whole vectors of calls.
struct Shown {
  std::string text;
  int kind;
  bool operator==(const Shown&) const = default;
};

// gtest finds this overload by argument lookup and prints a mismatched `Shown` as `(kind, "text")`
// in failure output.
void PrintTo(const Shown& shown, std::ostream* os) { *os << "(" << shown.kind << ", \"" << shown.text << "\")"; }

// A handler as start-up makes it, with the user-message hook, the log and the callbacks observed.
class ExceptionHandlerTest : public ::testing::Test {
 protected:
  // The appender goes on the root before the handler exists, so every line the handler logs
  // through `run_log_` is captured.
  void SetUp() override {
    logs_.Root().AddAppender(std::make_unique<CaptureAppender>(log_));
    // The hook is a global, so it is replaced for each test and cleared in `TearDown`. It checks
    // that every call from the handler passes 0 as the third argument, and answers true.
    OnExibirMensagem = [this](const std::string& text, int kind, int third) {
      EXPECT_EQ(third, 0);
      shown_.push_back({text, kind});
      return true;
    };
    // The handler gets the run log and the fixed clock; its callbacks are set after construction
    // and only bump the fixture's counters.
    handler_ = std::make_unique<TExceptionHandler>(run_log_, clock_);
    // `online_` is read on each call, so a test can change it between exceptions without
    // rebuilding the handler.
    handler_->InternetConnected = [this] { return online_; };
    handler_->OnConnectionLost = [this](const std::exception&) { ++connection_lost_; };
    handler_->OnPrimaryKeyViolation = [this](const std::exception&) { ++primary_key_; };
    handler_->OnUnexpected = [this](TExceptionDetails& details) { unexpected_.push_back(details.ExceptionName); };
  }
  void TearDown() override {
    // The handler goes first, then the global hook is cleared, so no later test can reach a lambda
    // that captures this destroyed fixture.
    handler_.reset();
    OnExibirMensagem = nullptr;
  }

  //! Throws what `raise` throws and hands it to the handler as the agent's guard does, with session_.
  template <typename Raise>
  void Handle(Raise raise) {
    // Only `std::exception` descendants are caught. If `raise` returns without throwing, the
    // `FAIL` below marks the test as broken rather than silently passing.
    try {
      raise();
    } catch (const std::exception& e) {
      handler_->HandleException(nullptr, e, session_);
      return;
    }
    FAIL() << "nothing was raised";
  }

  // Exact match on a whole captured line, not a substring search.
  bool SeparatorLogged() const { return std::find(log_.begin(), log_.end(), kLogSeparator) != log_.end(); }

  // The handler's clock: the real time when the test starts, until the test sets it.
  tessaran::testing::FixedClock clock_{SystemClock().Now()};
  // Members are destroyed in reverse order, so `logs_` and its appender go before the vector they
  // write into.
  std::vector<std::string> log_;  // before the manager whose appender fills it
  TLogManager logs_;
  // Built on the root of `logs_`, so its lines reach the capturing appender.
  TLog run_log_{logs_.Root()};
  std::unique_ptr<TExceptionHandler> handler_;
  TSessionFacts session_;  // none unless a test sets it
  bool online_ = true;
  std::vector<Shown> shown_;
  int connection_lost_ = 0;
  int primary_key_ = 0;
  std::vector<std::string> unexpected_;
};

// Each case states what the user sees, whether the separator is logged, which callback fires and
// how many reports it posts. The cases share one listener, so the expected request count is a
// running total. For example, "deadlock online" adds 1, while "deadlock offline" adds 0 because
// `InternetConnected` answers false.
TEST_F(ExceptionHandlerTest, ClassifiesEachKindOfException) {
  ReportListener listener;
  struct Case {
    const char* name;
    std::function<void()> raise;
    bool online;
    std::vector<Shown> shown;
    bool separator;
    bool connection_lost;
    bool primary_key;
    bool unexpected;
    size_t reports;
  };
  // The deadlock message is a fixed header, a blank line, then the SQL carried by
  // `EFirebirdDeadlock`, joined with CRLF pairs.
  const std::string deadlock = "Conflito na gravação dos dados! (Deadlock)\r\n\r\nUPDATE PAI SET NOME = 'x'";
  // Help context 1 and unknown contexts show kind 2, and context 2 shows kind 3. A leading "VLDT:
  // " is cut from the text, and "VLDNIL" shows nothing but still logs the separator. A lost
  // connection and a primary key violation show nothing and only fire their callback. The exact
  // ignored type `out_of_range` is shown as a message, while `domain_error`, only a descendant of
  // the ignored `logic_error`, is treated as unexpected and reported.
  const Case cases[] = {
      {"lost connection", [] { throw EDatabaseError("Error reading data from the connection."); }, true, {},
       false, true, false, false, 0},
      {"help context 1", [] { throw KroException("Informe o CNPJ", 1); }, true, {{"Informe o CNPJ", 2}}, true,
       false, false, false, 0},
      {"help context 2", [] { throw Exception("Registro em uso", 2); }, true, {{"Registro em uso", 3}}, true,
       false, false, false, 0},
      {"other help context", [] { throw Exception("Aviso qualquer", 7); }, true, {{"Aviso qualquer", 2}}, true,
       false, false, false, 0},
      {"VLDT prefix cut", [] { throw std::runtime_error("VLDT: Preço inválido"); }, true, {{"Preço inválido", 2}},
       true, false, false, false, 0},
      {"VLDNIL silent", [] { throw std::runtime_error("VLDNIL campo vazio"); }, true, {}, true, false, false,
       false, 0},
      {"primary key", [] { throw EDatabaseError("violation of PRIMARY or UNIQUE KEY constraint \"PAI_PK\""); },
       true, {}, true, false, true, false, 0},
      {"foreign key", [] { throw EDatabaseError("violation of FOREIGN KEY constraint \"FK_A\" on table \"FILHO\""); },
       true,
       {{"Ação cancelada !!!\r\n\r\nRegistro relacionado com a tabela FILHO\r\n\r\n"
         "violation of FOREIGN KEY constraint \"FK_A\" on table \"FILHO\"",
         3}},
       true, false, false, false, 0},
      {"deadlock online", [] { throw EFirebirdDeadlock("UPDATE PAI SET NOME = 'x'"); }, true, {{deadlock, 3}}, true,
       false, false, false, 1},
      {"deadlock offline", [] { throw EFirebirdDeadlock("UPDATE PAI SET NOME = 'x'"); }, false, {{deadlock, 3}},
       true, false, false, false, 0},
      {"closed period", [] { throw EDatabaseError("exception 12\nMOVIMENTOFECHADO\nem 05/03"); }, true,
       {{"Operação abortada! A data de movimento encontra-se fechada", 3}}, true, false, false, false, 0},
      {"database error", [] { throw EDatabaseError("arithmetic exception"); }, true, {{"arithmetic exception", 3}},
       true, false, false, false, 0},
      {"system exception", [] { throw KroException("Empresa 9 não localizada"); }, true,
       {{"Empresa 9 não localizada", 3}}, true, false, false, false, 0},
      {"ignored class", [] { throw std::out_of_range("fora da faixa"); }, true, {{"fora da faixa", 3}}, true,
       false, false, false, 0},
      {"descendant of an ignored class", [] { throw std::domain_error("domínio"); }, true, {}, true, false, false,
       true, 1},
      {"unexpected online", [] { throw std::runtime_error("falha de E/S"); }, true, {}, true, false, false, true,
       1},
      {"unexpected offline", [] { throw std::bad_alloc(); }, false, {}, true, false, false, true, 0},
  };
  // With a host set, unexpected errors are posted to the local listener.
  handler_->ErrorReportHost = listener.Host();
  // Compared by `typeid`, which is why a subclass of an ignored class does not match.
  handler_->IgnoredClasses = {typeid(std::out_of_range), typeid(std::logic_error)};
  size_t reports = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All observed state is reset per case; only the listener's request count carries over, hence
    // the running `reports` total.
    log_.clear();
    shown_.clear();
    unexpected_.clear();
    connection_lost_ = primary_key_ = 0;
    online_ = c.online;
    Handle(c.raise);
    // Report posting runs in the background, so the test waits for outstanding reports before
    // counting requests. The 60 second bound keeps a hung post from stalling the suite.
    ASSERT_TRUE(handler_->WaitForReports(std::chrono::seconds(60)));
    EXPECT_EQ(shown_, c.shown);
    EXPECT_EQ(SeparatorLogged(), c.separator);
    EXPECT_EQ(connection_lost_, c.connection_lost ? 1 : 0);
    EXPECT_EQ(primary_key_, c.primary_key ? 1 : 0);
    EXPECT_EQ(unexpected_.size(), c.unexpected ? 1u : 0u);
    reports += c.reports;
    EXPECT_EQ(listener.Requests().size(), reports);
  }
}

// Help context 3 still shows the message as kind 3, then leaves `HandleException` by throwing
// `EAbort`, without the unexpected callback.
TEST_F(ExceptionHandlerTest, HelpContextThreeShowsTheErrorAndAbortsSilently) {
  try {
    throw KroException("Operação não permitida", 3);
  } catch (const std::exception& e) {
    EXPECT_THROW(handler_->HandleException(nullptr, e), EAbort);
  }
  EXPECT_EQ(shown_, (std::vector<Shown>{{"Operação não permitida", 3}}));
  EXPECT_TRUE(unexpected_.empty());
}

// Both the message hook and the unexpected callback throw here. The handler must absorb each, so
// neither escapes to the code that called it.
TEST_F(ExceptionHandlerTest, AFailingMessageHookOrCallbackNeverLeavesTheHandler) {
  OnExibirMensagem = [](const std::string&, int, int) -> bool { throw std::runtime_error("sem tela"); };
  handler_->OnUnexpected = [](TExceptionDetails&) { throw std::runtime_error("callback"); };
  EXPECT_NO_THROW(Handle([] { throw KroException("erro"); }));
  EXPECT_NO_THROW(Handle([] { throw std::runtime_error("inesperado"); }));
}

// Without a hook, `ExibirMensagem` answers true. With one, all three arguments are passed through
// unchanged and the hook's answer is returned.
TEST(ExibirMensagemTest, AnswersTrueWithoutAHookAndTheHooksAnswerWithOne) {
  OnExibirMensagem = nullptr;
  EXPECT_TRUE(ExibirMensagem("texto", 2, 0));
  std::string got;
  OnExibirMensagem = [&](const std::string& text, int kind, int third) {
    got = text + "/" + std::to_string(kind) + "/" + std::to_string(third);
    return false;
  };
  EXPECT_FALSE(ExibirMensagem("Confirma?", 3, 5));
  EXPECT_EQ(got, "Confirma?/3/5");
  OnExibirMensagem = nullptr;
}

// With database info off, `DatabaseInfo` stays null. Without a session, the company, user and
// terminal fields are empty strings.
TEST_F(ExceptionHandlerTest, DetailsCarryTheProcessAndTheSessionWhenThereIsOne) {
  handler_->IncludeDatabaseInfo = false;
  const auto no_session = handler_->BuildDetails(std::runtime_error("x"), "");
  EXPECT_EQ(no_session->Empresa, "");
  EXPECT_EQ(no_session->Usuario, "");
  EXPECT_EQ(no_session->Terminal, "");

  // The company field joins the two names as "name (other)", giving "Loja Centro (Comércio Ltda)".
  const TSessionFacts sessao{true, "Loja Centro", "Comércio Ltda", "TESSARAN", "PC01-joao"};
  const auto details = handler_->BuildDetails(std::invalid_argument("valor inválido"), "pilha", sessao);
  EXPECT_EQ(details->ExceptionName, "std::invalid_argument");
  EXPECT_EQ(details->ExceptionMessage, "valor inválido");
  EXPECT_EQ(details->Empresa, "Loja Centro (Comércio Ltda)");
  // A company that failed before it was read is named by its code alone, without an empty pair of
  // brackets for the name it could not give.
  const TSessionFacts nao_lida{true, "empresa (Id: 5)", "", "TESSARAN", "PC01-joao"};
  EXPECT_EQ(handler_->BuildDetails(std::runtime_error("x"), "", nao_lida)->Empresa, "empresa (Id: 5)");
  EXPECT_EQ(details->Usuario, "TESSARAN");
  EXPECT_EQ(details->Terminal, "PC01-joao");
  EXPECT_EQ(details->StackTrace, "pilha");
  // With no active form or control, both fields hold the literal "nil".
  EXPECT_EQ(details->ActiveForm, "nil");
  EXPECT_EQ(details->ActiveControl, "nil");
  EXPECT_EQ(details->VersaoDoSistema, AppVersion());
  EXPECT_GT(details->ProcessUsedMemory, 0u);
  ASSERT_NE(details->SystemInfo, nullptr);
  EXPECT_GT(details->SystemInfo->TotalMemory, 0u);
  EXPECT_EQ(details->DatabaseInfo, nullptr);

  // The process started a moment ago: the uptime is a time of day, days dropped.
  EXPECT_LE(handler_->StartTime, SystemClock().Now());
  EXPECT_GT(handler_->StartTime, SystemClock().Now() - 1.0 / 24);
  EXPECT_EQ(details->ProcessUptime.size(), 8u);
  EXPECT_EQ(details->ProcessUptime.substr(0, 3), "00:");
  // Worked example: start plus 2 days plus 03:04:05.600 gives "03:04:05". Whole days are dropped
  // and milliseconds are truncated.
  clock_.Set(handler_->StartTime + 2 + EncodeTime(3, 4, 5, 600));
  EXPECT_EQ(handler_->BuildDetails(std::runtime_error("x"), "")->ProcessUptime, "03:04:05");

  // The client library of the database is the one this program is linked with.
  ASSERT_EQ(details->DLLs.size(), 4u);
  EXPECT_TRUE(fs::path(details->DLLs[0].first).is_absolute());
  EXPECT_NE(details->DLLs[0].first.find("libfbclient.so"), std::string::npos);
  EXPECT_EQ(details->DLLs[0].second.substr(0, 2), "3.");
  EXPECT_NE(details->DLLs[3].first.find("libcurl.so"), std::string::npos);
}

// A company's failure is handled on the thread of its worker: the separator goes into the company's
// block with the rest of its lines, not between another company's.
TEST_F(ExceptionHandlerTest, TheSeparatorGoesToTheLogOfTheWorkThatFailed) {
  // A company block log. Its lines stay held until `End().Write()`, so the separator appears only
  // once the block is written.
  TLog empresa(logs_.Root(), 3, "Loja 3", true);
  try {
    throw KroException("Empresa sem certificado");
  } catch (const std::exception& e) {
    handler_->HandleException(nullptr, e, empresa);
  }
  EXPECT_FALSE(SeparatorLogged());
  empresa.End().Write();
  EXPECT_TRUE(SeparatorLogged());
  EXPECT_EQ(shown_, (std::vector<Shown>{{"Empresa sem certificado", 3}}));
}

TEST_F(ExceptionHandlerTest, AMessageCarryingASecretIsMaskedInTheDetails) {
  // A registered secret must be masked everywhere it could leak: the message, the stack trace and
  // the serialised JSON.
  logs_.AddSecret("s3nh4-secreta");
  const auto details =
      handler_->BuildDetails(std::runtime_error("login falhou com s3nh4-secreta"), "senha s3nh4-secreta");
  EXPECT_EQ(details->ExceptionMessage.find("s3nh4-secreta"), std::string::npos);
  EXPECT_EQ(details->StackTrace.find("s3nh4-secreta"), std::string::npos);
  EXPECT_EQ(details->ToJson().find("s3nh4-secreta"), std::string::npos);
}

TEST_F(ExceptionHandlerTest, ReportJsonHasItsKeysInOrderWithTheirTypes) {
  TExceptionDetails details;
  details.ExceptionName = "std::runtime_error";
  // Only the 22 bytes before the stray byte are compared, so the test does not depend on how that
  // byte is rendered.
  details.ExceptionMessage = "falha \"grave\"\nlinha 2 \xE9";  // a stray Windows-1252 byte
  // The largest 32-bit unsigned value must come through as that exact number.
  details.ProcessUsedMemory = 4294967295u;
  details.ProcessUptime = "01:02:03";
  details.VersaoDoSistema = "1.2.3.4";
  details.ActiveForm = details.ActiveControl = "nil";
  details.SystemInfo = std::make_unique<TSystemInfo>();
  // A database info with no connection, filled in by hand, so the serialised values are known.
  details.DatabaseInfo = std::make_unique<TDatabaseInfo>(nullptr);
  details.DatabaseInfo->DatabaseName = "/dados/erp.fdb";
  details.DatabaseInfo->PageSize = 8192;
  details.DatabaseInfo->Pages = 1000000;
  details.DatabaseInfo->ShutdownMode = 2;
  details.DatabaseInfo->ConnectedClients = 3;
  details.DatabaseInfo->CreationDate = EncodeDateTime(2024, 1, 15, 10, 30, 0, 0);
  details.DLLs = {{"/usr/lib/libfbclient.so.2", "3.0.11"}, {"libxml2.so.2", "0.0.0"}};

  const ordered_json report = ordered_json::parse(details.ToJson());
  std::vector<std::string> keys;
  for (const auto& item : report.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"ExceptionName", "ExceptionMessage", "VersaoDoSistema",
                                            "ProcessUsedMemory", "ProcessUptime", "Empresa", "Usuario",
                                            "Terminal", "ActiveForm", "ActiveControl", "StackTrace", "System",
                                            "Database", "DLLs"}));
  EXPECT_EQ(report["ExceptionMessage"].get<std::string>().substr(0, 22), "falha \"grave\"\nlinha 2 ");
  EXPECT_EQ(report["ProcessUsedMemory"], 4294967295u);
  EXPECT_TRUE(report["ProcessUptime"].is_string());

  std::vector<std::string> system_keys;
  for (const auto& item : report["System"].items()) system_keys.push_back(item.key());
  EXPECT_EQ(system_keys, (std::vector<std::string>{"OsVersion", "TotalMemory", "FreeMemory", "DiskSize", "DiskFree"}));
  EXPECT_TRUE(report["System"]["OsVersion"].is_string());
  EXPECT_TRUE(report["System"]["TotalMemory"].is_number_integer());
  EXPECT_TRUE(report["System"]["DiskFree"].is_number_integer());

  const ordered_json& database = report["Database"];
  std::vector<std::string> database_keys;
  for (const auto& item : database.items()) database_keys.push_back(item.key());
  EXPECT_EQ(database_keys, (std::vector<std::string>{"Database", "EngineVersion", "OdsVersion", "Size",
                                                     "ShutdownMode", "CreationDate", "ConnectedClients"}));
  EXPECT_EQ(database["Database"], "/dados/erp.fdb");
  // Size is page size times pages: 8192 × 1,000,000 = 8,192,000,000, which does not fit in 32
  // bits.
  EXPECT_EQ(database["Size"], 8192000000LL);  // beyond 32 bits
  EXPECT_EQ(database["ShutdownMode"], 2);
  // The creation date is written as ISO 8601 with milliseconds and a fixed -03:00 offset.
  EXPECT_EQ(database["CreationDate"], "2024-01-15T10:30:00.000-03:00");
  EXPECT_EQ(database["ConnectedClients"], 3);

  // Each library becomes a one-key object mapping its path to its version, kept in list order.
  EXPECT_EQ(report["DLLs"], ordered_json::parse(R"([{"/usr/lib/libfbclient.so.2":"3.0.11"},{"libxml2.so.2":"0.0.0"}])"));

  details.DatabaseInfo.reset();
  // Without database info, the "Database" key is still written, as an empty object.
  EXPECT_EQ(ordered_json::parse(details.ToJson())["Database"], ordered_json::object());
}

TEST_F(ExceptionHandlerTest, CrashReportIsPostedToTheReportServer) {
  ReportListener listener;
  handler_->ErrorReportHost = listener.Host();
  // `ExtraInfo` is what arrives in the report's "StackTrace" field.
  handler_->ExtraInfo = "passo: exportação";
  Handle([] { throw std::runtime_error("falha inesperada"); });
  const auto requests = listener.WaitForRequests(1);
  ASSERT_EQ(requests.size(), 1u);
  // The request line must begin the request: `rfind` at position 0 checks it is a prefix.
  EXPECT_EQ(requests[0].rfind("POST /cgi-bin/zerb_error_report HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(requests[0].find("Content-Type: Application/octet-stream\r\n"), std::string::npos);
  const ordered_json report = ordered_json::parse(HttpBody(requests[0]));
  EXPECT_EQ(report["ExceptionName"], "std::runtime_error");
  EXPECT_EQ(report["ExceptionMessage"], "falha inesperada");
  EXPECT_EQ(report["StackTrace"], "passo: exportação");
  // No connection on this thread: the database facts are empty.
  EXPECT_EQ(report["Database"]["Database"], "");
  EXPECT_EQ(report["Database"]["Size"], 0);
  EXPECT_EQ(report["Database"]["CreationDate"], "");
}

// No `ErrorReportHost` is set, so the unexpected callback still fires but nothing reaches the
// listener.
TEST_F(ExceptionHandlerTest, WithoutAReportHostNothingIsPosted) {
  ReportListener listener;
  Handle([] { throw std::runtime_error("falha"); });
  EXPECT_TRUE(handler_->WaitForReports(std::chrono::seconds(60)));
  EXPECT_EQ(unexpected_.size(), 1u);
  EXPECT_TRUE(listener.Requests().empty());
}

// The server holds its answer, so the report thread is still busy when the handler is destroyed.
TEST_F(ExceptionHandlerTest, AReportThreadOutlivesTheHandlerWithItsOwnCopies) {
  ReportListener listener;
  listener.HoldAnswers();
  handler_->ErrorReportHost = listener.Host();
  {
    // The details go out of scope right after `SendReport`. The post must still carry their
    // message, so the thread uses its own copy.
    auto details = handler_->BuildDetails(std::runtime_error("depois do fim"), "");
    handler_->SendReport(*details);
  }
  // Still out: the server holds its answer.
  EXPECT_FALSE(handler_->WaitForReports(std::chrono::milliseconds(0)));
  // With zero shutdown wait, destruction does not wait for the report. The request still reaches
  // the listener afterwards.
  handler_->ShutdownWait = std::chrono::milliseconds(0);
  handler_.reset();
  const auto requests = listener.WaitForRequests(1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(ordered_json::parse(HttpBody(requests[0]))["ExceptionMessage"], "depois do fim");
}

// The handler owns its report threads: destroyed, it stops them, and a thread whose report is out
// stops waiting for a slow server's answer instead of keeping the process alive for it.
TEST_F(ExceptionHandlerTest, ADestroyedHandlerDoesNotWaitForTheServersAnswer) {
  // `WaitForRequests` ensures the report is actually out before the handler is destroyed, so the
  // test covers a thread blocked on the answer.
  ReportListener listener;
  listener.HoldAnswers();
  handler_->ErrorReportHost = listener.Host();
  handler_->SendReport(*handler_->BuildDetails(std::runtime_error("servidor lento"), ""));
  ASSERT_EQ(listener.WaitForRequests(1).size(), 1u);
  handler_->ShutdownWait = std::chrono::milliseconds(0);
  handler_.reset();
  // Back, its threads joined, while the server still holds the answer: none of them waited for it.
  EXPECT_EQ(listener.AnswersSent(), 0);
  // Lets the listener finish the held exchange before it is destroyed at the end of the test.
  listener.ReleaseAnswers();
}

TEST_F(ExceptionHandlerTest, ErrorsLogIsAppendedOnlyWhenAskedFor) {
  tessaran::testing::TempDir dir("tessaran-errors");
  const fs::path previous = fs::current_path();
  // `errors.log` is written in the current directory, so the test moves into a temp dir and
  // restores the old one before reading the file.
  fs::current_path(dir.path());
  clock_.Set(EncodeDateTime(2026, 3, 5, 14, 7, 9, 0));
  session_ = TSessionFacts{true, "Loja", "Loja Ltda", "TESSARAN", "PC01-joao"};
  handler_->IncludeDatabaseInfo = false;

  // `LogToFile` is still off, so no file is created.
  Handle([] { throw std::runtime_error("não gravado"); });
  EXPECT_FALSE(fs::exists(dir / "errors.log"));

  handler_->LogToFile = true;
  Handle([] { throw std::runtime_error("primeira"); });
  handler_->ExtraInfo = "linha A\nlinha B";
  Handle([] { throw std::length_error("segunda"); });
  fs::current_path(previous);

  std::ifstream in(dir / "errors.log", std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Each entry is a blank line, then a head line with the clock's date as dd/mm/yyyy hh:nn:ss, the
  // version, "nil" program and component, and the session user. The exception name and message
  // follow. `ExtraInfo`, when set, comes after another blank line.
  const std::string head = "Data: 05/03/2026 14:07:09 Versão: " + AppVersion() +
                           " Programa: nil Componente: nil Usuário: TESSARAN\n";
  EXPECT_EQ(content, "\n" + head + "Exceção: std::runtime_error\nMensagem: primeira\n" +
                         "\n" + head + "Exceção: std::length_error\nMensagem: segunda\n\nlinha A\nlinha B\n");
}

// The host is read from `HostErros` in the `[Relatorios]` section. The repository defaults and a
// missing file both give an empty host; CRLF line ends are accepted.
TEST(ErrorReportHostSettingTest, ReadsTheDefaultsFile) {
  tessaran::testing::TempDir dir("tessaran-host");
  const std::string repository_defaults =
      (fs::path(__FILE__).parent_path() / ".." / ".." / ".." / "config" / "tessaran.defaults.ini").string();
  std::ofstream(dir / "com_host.ini") << "[Dados]\r\nUserName=sysdba\r\n[Relatorios]\r\nHostErros=relatorios.exemplo:8080\r\n";
  const struct {
    std::string file;
    std::string host;
  } cases[] = {
      {repository_defaults, ""},
      {(dir / "com_host.ini").string(), "relatorios.exemplo:8080"},
      {(dir / "ausente.ini").string(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorReportHostSetting(c.file), c.host) << c.file;
}

// The thread's connection on a real embedded database, made the pool's as start-up does.
class ExceptionHandlerDatabaseTest : public ExceptionHandlerTest {
 protected:
  // Two linked tables: PAI row 1 has one FILHO child. FILHO carries a table comment, so the
  // foreign key message can name it.
  void SetUp() override {
    ExceptionHandlerTest::SetUp();
    database_ = std::make_unique<tessaran::testing::ThreadDatabase>(db_.Connect());
    main_ = &database_->Connection();
    main_->ExecuteDirect("CREATE TABLE PAI (ID INTEGER NOT NULL, CONSTRAINT PAI_PK PRIMARY KEY (ID))");
    main_->ExecuteDirect("CREATE TABLE FILHO (ID INTEGER NOT NULL PRIMARY KEY, PAI INTEGER, "
                         "CONSTRAINT FK_FILHO_PAI FOREIGN KEY (PAI) REFERENCES PAI (ID))");
    main_->ExecuteDirect("COMMENT ON TABLE FILHO IS 'Itens do pai'");
    main_->ExecuteDirect("INSERT INTO PAI (ID) VALUES (1)");
    main_->ExecuteDirect("INSERT INTO FILHO (ID, PAI) VALUES (1, 1)");
  }
  void TearDown() override {
    // The thread's connection is released before the base fixture destroys the handler and clears
    // the hook.
    database_.reset();
    ExceptionHandlerTest::TearDown();
  }

  // Runs on the thread's connection, the same one the handler rolls back.
  int64_t Count(const std::string& table) { return QueryValueNoParams("SELECT COUNT(*) FROM " + table).AsInt64(); }

  ScratchDatabase db_;
  std::unique_ptr<tessaran::testing::ThreadDatabase> database_;
  TSQLConnection* main_ = nullptr;
};

// Each case opens the thread's transaction and inserts parent 2, then hands over the exception. A
// lost connection leaves the transaction open; the test rolls it back itself. Either way only
// parent 1 remains.
TEST_F(ExceptionHandlerDatabaseTest, TheThreadsOpenTransactionIsRolledBackUnlessTheConnectionIsLost) {
  const struct {
    const char* name;
    std::function<void()> raise;
    bool rolled_back;
  } cases[] = {
      {"unexpected", [] { throw std::runtime_error("falha"); }, true},
      {"validation", [] { throw KroException("VLDT: aviso"); }, true},
      {"lost connection", [] { throw EDatabaseError("Unable to complete network request to host \"srv\""); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartThreadTransaction();
    ExecSQL("INSERT INTO PAI (ID) VALUES (2)");
    Handle(c.raise);
    EXPECT_EQ(main_->InTransaction(), !c.rolled_back);
    if (main_->InTransaction()) RollbackThreadTransaction();
    EXPECT_EQ(Count("PAI"), 1);
  }
}

TEST_F(ExceptionHandlerDatabaseTest, KeyViolationsFromTheServerAreRecognised) {
  // A duplicate of parent 1 fires the primary key callback and shows nothing.
  Handle([] { ExecSQL("INSERT INTO PAI (ID) VALUES (1)"); });
  EXPECT_EQ(primary_key_, 1);
  EXPECT_TRUE(shown_.empty());

  // Deleting a parent that still has a child shows the foreign key message, with the table's
  // comment in brackets after its name. Only the prefix is compared, since the message goes on
  // after the constraint text.
  Handle([] { DeleteWhere("PAI", "ID = 1"); });
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].kind, 3);
  EXPECT_EQ(shown_[0].text.rfind("Ação cancelada !!!\r\n\r\nRegistro relacionado com a tabela FILHO (Itens do pai)"
                                 "\r\n\r\nviolation of FOREIGN KEY constraint \"FK_FILHO_PAI\" on table \"FILHO\"",
                                 0),
            0u)
      << shown_[0].text;
  EXPECT_TRUE(unexpected_.empty());
}

// With a live thread connection, the facts come from the server itself: path, engine 3.x, ODS
// 12.x, a positive size and shutdown mode 0.
TEST_F(ExceptionHandlerDatabaseTest, ReportCarriesTheFactsOfTheThreadsDatabase) {
  const auto details = handler_->BuildDetails(std::runtime_error("x"), "");
  ASSERT_NE(details->DatabaseInfo, nullptr);
  const ordered_json database = ordered_json::parse(details->ToJson())["Database"];
  EXPECT_EQ(database["Database"], db_.Path());
  EXPECT_EQ(database["EngineVersion"].get<std::string>().substr(0, 2), "3.");
  EXPECT_EQ(database["OdsVersion"].get<std::string>().substr(0, 3), "12.");
  EXPECT_GT(database["Size"].get<int64_t>(), 0);
  EXPECT_EQ(database["ShutdownMode"], 0);
  // 29 characters is the length of the ISO timestamp with milliseconds and the -03:00 offset.
  EXPECT_EQ(database["CreationDate"].get<std::string>().size(), 29u);  // yyyy-mm-ddThh:nn:ss.zzz-03:00

  // A connection that no longer answers leaves the facts empty instead of failing the report.
  main_->Close();
  const auto closed = handler_->BuildDetails(std::runtime_error("x"), "");
  ASSERT_NE(closed->DatabaseInfo, nullptr);
  EXPECT_EQ(closed->DatabaseInfo->DatabaseName, "");
}

}  // namespace

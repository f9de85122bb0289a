#include "agent/tessaran_app.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "agent/tessaran_app_access.h"
#include "foundation/data/exception_handler.h"
#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/logging.h"
#include "nfe/dfe_conversao.h"

namespace {

class CaptureAppender : public TLogAppender {
 public:
  explicit CaptureAppender(std::vector<std::string>* sink) : TLogAppender("capture"), sink_(sink) {
    Layout = "%p %m";
  }
  void Append(const TLogEvent& event) override { sink_->push_back(FormatEvent(event)); }

 private:
  std::vector<std::string>* sink_;
};

// Builds the application as main does (in the test binary's folder) and records what reaches the
// ROOT logger of its log manager.
class TessaranAppTest : public ::testing::Test {
 protected:
  std::unique_ptr<TTessaranApp> Start(std::vector<std::string> params) {
    auto app = std::make_unique<TTessaranApp>(TCommandLine(std::move(params)));
    app->LogManager().Root().AddAppender(std::make_unique<CaptureAppender>(&log_));
    return app;
  }
  std::vector<std::string> log_;
};

TEST_F(TessaranAppTest, StartUpMovesToTheProgramsFolderAndSetsTheRootLogger) {
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  auto app = Start({});
  EXPECT_EQ(std::filesystem::current_path().string() + "/", AppPath());
  TLogger& root = app->LogManager().Root();
  EXPECT_EQ(root.Name, "ROOT");
  EXPECT_EQ(&app->Log().Logger(), &root);
  // The log file waits for Run: the usage or a mistyped switch must leave no file behind.
  ASSERT_EQ(root.Appenders().size(), 1u);
  EXPECT_EQ(root.Appenders()[0]->Name, "capture");
}

TEST_F(TessaranAppTest, CompanyStepRunsExportSeparatorAndSped) {
  auto app = Start({});
  std::vector<std::string> steps;
  EXPECT_TRUE(TTessaranAppAccess::ProcessarEmpresaProtegida(*app, [&] { steps.push_back("export"); },
                                                        [&] { steps.push_back("sped"); }, app->Log()));
  EXPECT_EQ(steps, (std::vector<std::string>{"export", "sped"}));
  EXPECT_EQ(log_, std::vector<std::string>{"INFO \x04"});
  EXPECT_EQ(app->EmpresasComFalha(), 0);
}

TEST_F(TessaranAppTest, SwitchISkipsTheSpedStep) {
  auto app = Start({"/I"});
  bool sped = false;
  EXPECT_TRUE(TTessaranAppAccess::ProcessarEmpresaProtegida(*app, [] {}, [&] { sped = true; }, app->Log()));
  EXPECT_FALSE(sped);
}

TEST_F(TessaranAppTest, AFailingCompanyIsLoggedAsAnErrorHandledAndFailsTheRun) {
  auto app = Start({});
  std::vector<std::string> handled;
  TTessaranAppAccess::SetExceptionHandler(
      *app, [&](const std::exception& e, const TSessionFacts&) { handled.push_back(e.what()); });
  bool sped = false;
  EXPECT_FALSE(TTessaranAppAccess::ProcessarEmpresaProtegida(
      *app, [] { throw KroException("Empresa sem certificado"); }, [&] { sped = true; }, app->Log()));
  EXPECT_FALSE(sped);  // a failed export also skips the company's SPED step
  EXPECT_EQ(handled, std::vector<std::string>{"Empresa sem certificado"});
  EXPECT_EQ(log_, std::vector<std::string>{"ERROR Erro Empresa sem certificado"});
  // The next company still runs.
  EXPECT_TRUE(TTessaranAppAccess::ProcessarEmpresaProtegida(*app, [] {}, [] {}, app->Log()));
  EXPECT_EQ(app->EmpresasComFalha(), 1);
}

// A code outside its table (in an ERP row, an unknown tax regime; in a supplier's XML, an unknown
// invoice type) is bad data, an error the application expects: shown as an error, never posted as a
// crash report.
TEST(AgentExceptionsTest, ACodeOutsideItsTableIsAnExpectedError) {
  TLogManager logs;
  TLog log(logs.Root());
  struct Handler : TExceptionHandler {
    using TExceptionHandler::TExceptionHandler;
    void ShowMessage(const std::string& text, int kind) override { shown.emplace_back(text, kind); }
    std::vector<std::pair<std::string, int>> shown;
  } handler(log);
  handler.InternetConnected = [] { return true; };
  bool crash_report = false;
  handler.OnUnexpected = [&](TExceptionDetails&) { crash_report = true; };
  try {
    StrToTTipoNFeRaise("9");
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    handler.HandleException(nullptr, e);
  }
  EXPECT_FALSE(crash_report);
  ASSERT_EQ(handler.shown.size(), 1u);
  EXPECT_EQ(handler.shown[0].second, 3);
}

TEST_F(TessaranAppTest, WhatIsNoExceptionLeavesTheGuard) {
  auto app = Start({});
  EXPECT_THROW(TTessaranAppAccess::ProcessarEmpresaProtegida(*app, [] { throw 42; }, [] {}, app->Log()), int);
}

TEST_F(TessaranAppTest, RunReadsTheSwitchesBeforeTheConfiguration) {
  auto app = Start({"-f", "/V"});
  // Beside the test binary there is no defaults file: the configuration step stops the run.
  EXPECT_THROW(app->Run(), KroException);
  const TLogger& root = app->LogManager().Root();
  ASSERT_EQ(root.Appenders().size(), 3u);
  EXPECT_EQ(root.Appenders()[2]->Name, "console_appender");
  EXPECT_EQ(root.Appenders()[2]->Threshold, LogLevel::Debug);
}

}  // namespace

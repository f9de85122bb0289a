// The real tessaran executable run end to end: copied with its defaults file into a folder of its
// own, against an embedded ERP database built from db/, a local FTP server and a TEMP of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "agent/agent_run_fixture.h"
#include "agent/archive_reader.h"
#include "agent/command_line.h"
#include "agent/local_ftp_server.h"
#include "foundation/versao.h"

namespace fs = std::filesystem;
using namespace agent_run;

namespace {

// The usage and the version print and end; they create no file and no folder, so that one of them
// run by root leaves nothing the service's own user could not write later.
TEST_F(AgentRunTest, UsageAndVersionGoToStandardOutputAndCreateNothing) {
  const std::set<std::string> files = FilesIn(app_);
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"/V", "/?"}, UsageText("tessaran") + "\n"},
      {{"-?"}, UsageText("tessaran") + "\n"},
      {{"--version"}, "Tessaran " TESSARAN_VERSION "\n"},
      {{"/I", "--version", "/V"}, "Tessaran " TESSARAN_VERSION "\n"},
      // Switches take any letter case, the long ones too.
      {{"--VERSION"}, "Tessaran " TESSARAN_VERSION "\n"},
      {{"--Help"}, UsageText("tessaran") + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const RunResult run = Run(c.args);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(FilesIn(app_), files);
  }
}

TEST_F(AgentRunTest, ExportsEveryActiveCompanyAndMarksTheInvoices) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());

  const RunResult run = Run({"/I", "/V"});
  const std::string log = LogOf(run);
  EXPECT_EQ(run.exit_code, 0) << log;
  EXPECT_TRUE(EndsWithClosingLine(log)) << log;
  EXPECT_EQ(log.find("segr3do"), std::string::npos);
  EXPECT_NE(run.out.find("Consultando notas não transmitidas da empresa Loja 1 (Id: 1)"), std::string::npos) << run.out;

  const fs::path archive1 = ftp.root() / (std::string("1_xmls_") + kCnpj1 + ".7z");
  const fs::path archive2 = ftp.root() / (std::string("1_xmls_") + kCnpj2 + ".7z");
  const std::map<std::string, std::string> expected1 = {
      {Key(1, 1) + "-nfe.xml", "<nfeProc>1/1 ação</nfeProc>"}, {Key(1, 2) + "-nfe.xml", "<nfeProc>1/2 ação</nfeProc>"}};
  EXPECT_EQ(ReadArchive(archive1), expected1);
  EXPECT_EQ(ReadArchive(archive2).size(), 1u);
  EXPECT_EQ(std::system(("7z t '" + archive1.string() + "' >/dev/null 2>&1").c_str()), 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(ftp.root()), fs::directory_iterator{}), 2);
  EXPECT_EQ(Exported(1), "1,2");
  EXPECT_EQ(Exported(2), "1,2");
  EXPECT_EQ(Exported(3), "");
  EXPECT_TRUE(fs::is_empty(temp_));

  // A second run finds nothing to send.
  fs::remove(archive1);
  fs::remove(archive2);
  const RunResult again = Run({"/I"});
  EXPECT_EQ(again.exit_code, 0);
  EXPECT_EQ(again.out, "");
  EXPECT_TRUE(fs::is_empty(ftp.root()));
  const std::string log2 = LogOf(again);
  EXPECT_EQ(std::count(log2.begin(), log2.end(), '\n') > 0, true);
  EXPECT_NE(log2.find("Nenhuma nota a transmitir."), std::string::npos) << log2;

  // /F sends the exported invoices of the window again.
  const RunResult forced = Run({"-f", "/i"});
  EXPECT_EQ(forced.exit_code, 0) << LogOf(forced);
  EXPECT_EQ(ReadArchive(archive1).size(), 2u);
  EXPECT_EQ(ReadArchive(archive2).size(), 2u);
}

TEST_F(AgentRunTest, FailedUploadsMarkNothingAndTheRunSaysSo) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  for (const std::string& host : {ftp.host(), std::string("127.0.0.1:1")}) {
    WriteIni(host, "errada", database_.string());
    const RunResult run = Run({"/I"});
    const std::string log = LogOf(run);
    EXPECT_EQ(run.exit_code, 2) << log;
    EXPECT_NE(log.find("Nenhum arquivo de XMLs da empresa Loja 1 (Id: 1) foi enviado: não foi possível listar"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("errada"), std::string::npos) << log;
    EXPECT_TRUE(EndsWithClosingLine(log));
    EXPECT_EQ(Exported(1), "");
    EXPECT_EQ(Exported(2), "2");
    EXPECT_TRUE(fs::is_empty(temp_));
    EXPECT_TRUE(fs::is_empty(ftp.root()));
  }
}

TEST_F(AgentRunTest, ACompanyThatFailsDoesNotStopTheOthers) {
  // Company 4 is active but its tax regime is unknown: its row cannot be loaded.
  MakeDatabase(Company(4, "00.000.000/0001-91", "'9'", "'S'") + Invoice(4, 1, "P", "N", 1));
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  const RunResult run = Run({"/I"});
  const std::string log = LogOf(run);
  EXPECT_EQ(run.exit_code, 2) << log;
  EXPECT_NE(log.find("[ERROR] Erro "), std::string::npos) << log;
  EXPECT_EQ(Exported(1), "1,2");
  EXPECT_EQ(Exported(2), "1,2");
  EXPECT_EQ(Exported(4), "");
  EXPECT_TRUE(EndsWithClosingLine(log));
}

TEST_F(AgentRunTest, StartUpFailuresEndTheRunWithExitCodeOne) {
  struct Case { std::string name; std::string ini; };
  MakeDatabase();
  const Case cases[] = {
      {"sem arquivo INI", ""},
      {"sem servidor FTP", "[Dados]\nDataBase=" + database_.string() + "\n"},
      {"banco inexistente", "[Dados]\nDataBase=" + (dir_.path() / "nao-existe.fdb").string() + "\n[FTP]\nHost=127.0.0.1:1\n"},
  };
  for (const Case& c : cases) {
    fs::remove(app_ / "Zerb.ini");
    if (!c.ini.empty()) std::ofstream(app_ / "Zerb.ini") << c.ini;
    const RunResult run = Run({"/I"});
    EXPECT_EQ(run.exit_code, 1) << c.name;
    EXPECT_TRUE(EndsWithClosingLine(LogOf(run))) << c.name;
  }
}

TEST_F(AgentRunTest, ALogFileThatCannotBeMadeEndsTheRunWithAnError) {
  std::ofstream(app_ / "Logs") << "um arquivo no lugar da pasta";
  const RunResult run = Run({"/V"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(fs::is_regular_file(app_ / "Logs"));
}

}  // namespace

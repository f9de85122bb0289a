// The agent against the ERP's own Firebird server, as it runs in an installation: the ERP's desktop
// sessions stay attached and hold the rows they are editing while the agent exports.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "agent/agent_run_fixture.h"
#include "agent/archive_reader.h"
#include "agent/local_ftp_server.h"
#include "agent/sped_run_fixture.h"
#include "foundation/scrambler.h"
#include "support/firebird_server.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace agent_run;
using tessaran::testing::ErpSession;
using tessaran::testing::FirebirdServer;

namespace {

// Entry name → the archives on the server that hold it.
std::map<std::string, std::vector<std::string>> EntriesOnServer(const fs::path& root) {
  std::map<std::string, std::vector<std::string>> where;
  for (const std::string& name : FilesIn(root)) {
    if (!std::regex_match(name, std::regex("[0-9]+_xmls_[0-9]{14}\\.7z"))) continue;
    for (const std::string& entry : ArchiveEntryNames(root / name)) where[entry].push_back(name);
  }
  return where;
}

class ErpServerRunTest : public AgentRunTest {
 protected:
  // The INI file of an installation that names the database by its plain path, with the database
  // user and password given scrambled (or the built-in ones when `user` is empty).
  void WritePlainPathIni(const std::string& ftp_host, const std::string& user, const std::string& password,
                         const std::string& path) {
    const auto settings = TScramblerSettings::Defaults();
    std::ofstream ini(app_ / "Zerb.ini", std::ios::trunc);
    ini << "[Dados]\r\nDataBase=" << path << "\r\n";
    if (!user.empty())
      ini << "UserName=" << EncodeConfigSecret(user, settings) << "\r\nPassword="
          << EncodeConfigSecret(password, settings) << "\r\n";
    ini << "[FTP]\r\nHost=" << ftp_host << "\r\nUserName=agente\r\nPassword=segr3do\r\n";
  }
};

// A desktop session editing an invoice the export does not take (an inactive company's) holds its row
// the whole run: the pending invoices still reach the FTP server once each and are marked, a second
// run sends nothing again, and the session's own change is left to it.
TEST_F(ErpServerRunTest, ExportsThroughTheServerWhileAnErpSessionHoldsAnotherInvoice) {
  MakeDatabase();
  FirebirdServer server;
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteServerIni(ftp.host(), "segr3do", server);
  ErpSession erp(server.ConnectionString(database_), server.user(), server.password());
  erp.Execute("UPDATE TNFeNota SET Impressa = 'S' WHERE Empresa = 3 AND IdNota = 1");

  const RunResult first = Run({"/I"});
  ASSERT_EQ(first.exit_code, 0) << LogOf(first) << server.Log();
  const std::map<std::string, std::vector<std::string>> expected = {
      {Key(1, 1) + "-nfe.xml", {"1_xmls_" + std::string(kCnpj1) + ".7z"}},
      {Key(1, 2) + "-nfe.xml", {"1_xmls_" + std::string(kCnpj1) + ".7z"}},
      {Key(2, 1) + "-nfe.xml", {"1_xmls_" + std::string(kCnpj2) + ".7z"}}};
  EXPECT_EQ(EntriesOnServer(ftp.root()), expected);
  EXPECT_EQ(Exported(1), "1,2");
  EXPECT_EQ(Exported(2), "1,2");

  const RunResult second = Run({"/I"});
  ASSERT_EQ(second.exit_code, 0) << LogOf(second);
  EXPECT_EQ(EntriesOnServer(ftp.root()), expected);

  erp.Commit();
  EXPECT_EQ(tessaran::testing::IsqlListValue(
                Isql("SET LIST ON; SELECT Impressa, Exportada FROM TNFeNota WHERE Empresa = 3 AND IdNota = 1;"),
                "IMPRESSA"),
            "S");
  EXPECT_EQ(Exported(3), "");
}

// A plain path in DataBase= on a machine whose Firebird server runs goes to that server, never into
// the agent's own process beside it; where the server refuses (here the built-in credentials, which
// it does not know) the start stops and says what to write; where no server answers, the file is
// opened in-process. The runs see the test's server as the machine's own: its client configuration
// names the server's port, and the server's lock folder is the one an in-process engine would share.
TEST_F(ErpServerRunTest, APlainPathGoesToTheMachinesOwnServerOrStopsTheStart) {
  struct Case {
    const char* name;
    bool server_running;
    bool server_credentials;
    bool relative;  // the path from the program's folder, where the agent runs
    int exit_code;
    const char* logged;
    tessaran::testing::FirebirdServerMode mode = tessaran::testing::FirebirdServerMode::kSuper;
  };
  const Case cases[] = {
      {"server running, its user", true, true, false, 0, "Banco de dados aberto pelo servidor Firebird desta máquina"},
      {"server running, a relative path", true, true, true, 0, "Banco de dados aberto pelo servidor Firebird"},
      {"server running, built-in user", true, false, false, 1, ""},
      {"no server answers", false, false, false, 0, "Fim da execução"},
      // Where two engines with lock folders of their own would both have written the file.
      {"Classic server running, its user", true, true, false, 0, "Banco de dados aberto pelo servidor Firebird",
       tessaran::testing::FirebirdServerMode::kClassic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tessaran::testing::TempDir case_dir("erp-server-case");
    database_ = erp_testing::TemplateCopyDatabase(case_dir.path(), Fixture());
    FirebirdServer server(c.mode);
    LocalFtpServer ftp(case_dir.path() / "ftp", "agente", "segr3do");
    WritePlainPathIni(ftp.host(), c.server_credentials ? server.user() : "", server.password(),
                      c.relative ? fs::relative(database_, app_).string() : database_.string());
    environment_ = server.ClientEnvironment();
    std::unique_ptr<ErpSession> erp;
    if (c.server_running) {
      server_ = &server;
      // Attached and holding a row: an in-process open beside it would be refused by the engine.
      erp = std::make_unique<ErpSession>(server.ConnectionString(database_), server.user(), server.password());
      erp->Execute("UPDATE TNFeNota SET Impressa = 'S' WHERE Empresa = 3 AND IdNota = 1");
    } else {
      server.Stop();
      server_ = nullptr;
    }
    const RunResult run = Run({"/I"});
    const std::string log = LogOf(run);
    EXPECT_EQ(run.exit_code, c.exit_code) << log;
    EXPECT_TRUE(Contains(log, c.logged)) << log;
    EXPECT_EQ(Contains(log, "pelo servidor Firebird desta máquina"), c.server_running && c.exit_code == 0) << log;
    if (c.exit_code == 1) {
      EXPECT_TRUE(Contains(log, "Um servidor Firebird atende nesta máquina e recusou abrir " + database_.string()))
          << log;
      EXPECT_TRUE(Contains(log, "Informe [Dados] DataBase=localhost:" + database_.string())) << log;
      EXPECT_TRUE(Contains(log, "Mensagem do Firebird: Your user name and password are not defined")) << log;
      EXPECT_FALSE(Contains(log, "plomtravi")) << log;
      EXPECT_EQ(FilesIn(ftp.root()), std::set<std::string>{});
    }
    erp.reset();
    EXPECT_EQ(Exported(1), c.exit_code == 0 ? "1,2" : "");
    server_ = nullptr;
  }
}

// A start the server refuses says why in Portuguese and what to check, beside the server's words,
// and never shows the password: a password it does not know, a file it does not have, and no
// server at all on the port named.
TEST_F(ErpServerRunTest, AServerThatRefusesTheStartIsExplained) {
  MakeDatabase();
  FirebirdServer server;
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  struct Case {
    const char* name;
    std::string password;
    std::string file;
    bool stop_server;
    const char* advice;
    const char* firebird;
  };
  const Case cases[] = {
      {"wrong password", "n4o-e-esta", "", false, "recusou o usuário ou a senha de [Dados]",
       "Your user name and password are not defined"},
      {"missing file", server.password(), "falta.fdb", false, "não pôde ser aberto: confira o caminho",
       "I/O error during \"open\" operation"},
      {"server stopped", server.password(), "", true, "não respondeu: confira se ele está em execução",
       "Unable to complete network request"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path real = database_;
    if (!c.file.empty()) database_ = dir_.path() / c.file;
    WriteServerIni(ftp.host(), "segr3do", server, server.user(), c.password);
    database_ = real;
    if (c.stop_server) server.Stop();
    const RunResult run = Run({"/I"});
    const std::string log = LogOf(run);
    EXPECT_EQ(run.exit_code, 1) << log;
    EXPECT_TRUE(Contains(log, c.advice)) << log;
    EXPECT_TRUE(Contains(log, std::string("Mensagem do Firebird: ") + c.firebird)) << log;
    EXPECT_FALSE(Contains(log, c.password)) << log;
  }
  EXPECT_EQ(FilesIn(ftp.root()), std::set<std::string>{});
  server.Start();
  EXPECT_EQ(Exported(1), "");
}

// An in-process open the engine cannot lock (a user outside group firebird on a machine where the
// server package made /tmp/firebird the group's) stops the start with what to do, beside the
// engine's own words, and nothing is sent.
TEST_F(ErpServerRunTest, ALockFolderTheEngineCannotUseIsExplainedAtStart) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  const fs::path locked = dir_.path() / "firebird-lock";
  fs::create_directories(locked);
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  environment_ = {{"FIREBIRD_LOCK", locked.string()}};
  const RunResult run = Wait(Start({"/I"}, true));
  ::chmod(locked.c_str(), 0700);
  const std::string log = LogOf(run);
  EXPECT_EQ(run.exit_code, 1) << log;
  EXPECT_TRUE(Contains(log, "O usuário que executa o agente não pode usar a pasta de travas do Firebird")) << log;
  EXPECT_TRUE(Contains(log, "DataBase=localhost:" + database_.string() + ", ou inclua esse usuário no grupo firebird"))
      << log;
  EXPECT_TRUE(Contains(log, "Mensagem do Firebird: ")) << log;
  EXPECT_EQ(FilesIn(ftp.root()), std::set<std::string>{});
  environment_.clear();
  EXPECT_EQ(Exported(1), "");
}

// The agent's own database user with nothing but the grants of db/grants.sql: the export and the
// SPED step of a due month both succeed through the server, and a write beyond those grants (another
// column of an invoice) is refused to that user.
TEST_F(ErpServerRunTest, TheGrantsScriptGivesTheAgentsOwnUserAllARunNeeds) {
  const std::string day10_of_previous_month =
      "DATEADD(9 DAY TO DATEADD(-1 MONTH TO CURRENT_DATE - EXTRACT(DAY FROM CURRENT_DATE) + 1))";
  MakeDatabase(std::string(sped_run::kRegistrations) + sped_run::Sale(1, 101, day10_of_previous_month) +
               sped_run::Sale(2, 101, day10_of_previous_month));
  FirebirdServer server;
  const fs::path sped = dir_.path() / "sped";
  server.Isql(database_, sped_run::SpedFolder(sped));
  const std::string password = "s3nha-do-agente";
  server.CreateUser("TESSARAN", password);
  server.Isql(database_, "INPUT '" + (tessaran::testing::SourceDir() / "db" / "grants.sql").string() + "';");
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteServerIni(ftp.host(), "segr3do", server, "TESSARAN", password);

  const RunResult run = Run({});
  const std::string log = LogOf(run);
  ASSERT_EQ(run.exit_code, 0) << log;
  EXPECT_EQ(Exported(1), "1,2,101");
  EXPECT_EQ(Exported(2), "1,2,101");
  EXPECT_EQ(sped_run::FilesUnder(sped).size(), 2u) << log;
  size_t sped_on_server = 0;
  for (const std::string& name : FilesIn(ftp.root())) sped_on_server += name.find("-SPED_") != std::string::npos;
  EXPECT_EQ(sped_on_server, 2u) << log;
  EXPECT_FALSE(Contains(log, password)) << log;

  try {
    server.Isql(database_, "UPDATE TNFeNota SET Status = 'C' WHERE Empresa = 1 AND IdNota = 1;", "TESSARAN", password);
    ADD_FAILURE() << "the agent's user may change more than the export flag";
  } catch (const tessaran::testing::TestDatabaseError& e) {
    EXPECT_TRUE(Contains(e.what(), "no permission for UPDATE access to COLUMN TNFENOTA.STATUS")) << e.what();
  }
}

}  // namespace

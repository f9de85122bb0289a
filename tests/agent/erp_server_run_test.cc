// The agent against the ERP's own Firebird server, as it runs in an installation: the ERP's desktop
// sessions stay attached and hold the rows they are editing while the agent exports.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "agent/agent_run_fixture.h"
#include "agent/archive_reader.h"
#include "agent/local_ftp_server.h"
#include "support/firebird_server.h"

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

class ErpServerRunTest : public AgentRunTest {};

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

}  // namespace

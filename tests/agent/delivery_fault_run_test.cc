// Delivered means marked, exactly once: faults between an archive's upload and the marking of its
// invoices, through the binary, against the ERP's own Firebird server with a desktop session of the
// ERP holding a row of that archive. Whatever the fault, after the runs that follow every invoice is
// exactly once on the FTP server and marked exported.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "agent/agent_run_fixture.h"
#include "agent/archive_reader.h"
#include "agent/arquivos_entregues.h"
#include "agent/local_ftp_server.h"
#include "support/firebird_server.h"

namespace fs = std::filesystem;
using namespace agent_run;
using tessaran::testing::ErpSession;
using tessaran::testing::FirebirdServer;

namespace {

// Company 1 has these invoices pending, in one archive; 22 is the one the ERP session holds.
constexpr int kHeldInvoice = 22;
std::vector<int> PendingOfCompany1() {
  std::vector<int> ids{1, 2};
  for (int id = 4; id <= 23; ++id) ids.push_back(id);
  return ids;
}
const std::string kArchive = "1_xmls_" + std::string(kCnpj1) + ".7z";

// What the test does once the archive is on the server and its marking under way.
enum class Fault { kLockHeld, kLockReleasedDuringTheRun, kServerStopped, kServerKilled, kSigterm, kSigkill, kConnectionCut };

struct Case {
  const char* name;
  Fault fault;
  int first_exit;  // -1: the agent is killed
};

const Case kCases[] = {
    {"LockHeldThroughTheRun", Fault::kLockHeld, 2},
    // The marking's failure was an error of the run, though its retry at the end marked the archive.
    {"LockReleasedDuringTheRun", Fault::kLockReleasedDuringTheRun, 2},
    {"ServerStopped", Fault::kServerStopped, 2},
    {"ServerKilled", Fault::kServerKilled, 2},
    {"AgentSigterm", Fault::kSigterm, 2},
    {"AgentSigkill", Fault::kSigkill, -1},
    {"ConnectionCut", Fault::kConnectionCut, 2},
};

// The case's name in the test's name and messages.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DeliveryFaultRunTest : public AgentRunTest, public ::testing::WithParamInterface<Case> {
 protected:
  // Entry name → how many archives under a final name on the FTP server hold it.
  std::map<std::string, int> EntriesOnServer(const fs::path& root) {
    std::map<std::string, int> count;
    for (const std::string& name : FilesIn(root)) {
      if (!std::regex_match(name, std::regex("[0-9]+_xmls_[0-9]{14}\\.7z"))) continue;
      EXPECT_TRUE(SevenZipTestPasses(root / name)) << name;
      for (const std::string& entry : ArchiveEntryNames(root / name)) ++count[entry];
    }
    return count;
  }
};

TEST_P(DeliveryFaultRunTest, EveryInvoiceEndsOnTheServerOnceAndMarked) {
  const Case& c = GetParam();
  std::string extra;
  for (int id = 4; id <= 23; ++id) extra += Invoice(1, id, "P", "N", id % 40);
  MakeDatabase(extra);
  FirebirdServer server;
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteServerIni(ftp.host(), "segr3do", server);
  auto erp = std::make_unique<ErpSession>(server.ConnectionString(database_), server.user(), server.password());
  // A desktop session printing invoice 22 and not committing yet, as in the ERP's day.
  erp->Execute("UPDATE TNFeNota SET Impressa = 'S' WHERE Empresa = 1 AND IdNota = " + std::to_string(kHeldInvoice));

  const StartedRun started = Start({"/I"});
  // The run logs the upload once the archive is recorded as delivered, as its marking begins.
  ASSERT_TRUE(WaitForLog(started.pid, "Arquivo " + kArchive + " enviado:")) << LogSoFar(started.pid);
  ASSERT_TRUE(fs::exists(ftp.root() / kArchive));
  switch (c.fault) {
    case Fault::kLockHeld:
      break;
    case Fault::kLockReleasedDuringTheRun:
      ASSERT_TRUE(WaitForLog(started.pid, "não foram marcadas como exportadas"));
      erp->Commit();
      break;
    case Fault::kServerStopped:
      server.Stop();
      break;
    case Fault::kServerKilled:
      server.Kill();
      break;
    case Fault::kSigterm:
      kill(started.pid, SIGTERM);
      break;
    case Fault::kSigkill:
      kill(started.pid, SIGKILL);
      break;
    case Fault::kConnectionCut:
      // The database administrator ends the agent's attachment, as the ERP's monitor does.
      server.Isql(database_, "DELETE FROM MON$ATTACHMENTS WHERE MON$REMOTE_PID = " + std::to_string(started.pid) + ";");
      break;
  }
  const RunResult first = Wait(started);
  const std::string first_log = LogSoFar(started.pid);
  EXPECT_EQ(first.exit_code, c.first_exit) << first_log;
  if (c.first_exit == 2) {
    // The archive is named as delivered and not marked, with Firebird's words, and counted at the end.
    EXPECT_TRUE(Contains(first_log, "[ERROR] Arquivo " + kArchive + " entregue no FTP, mas suas 22 nota(s) não foram "
                                    "marcadas como exportadas (TNFeNota.Exportada): "))
        << first_log;
    // Beside the other company's archive when the workers had both under way at the fault.
    if (c.fault != Fault::kLockReleasedDuringTheRun) {
      EXPECT_TRUE(std::regex_search(first_log, std::regex("; [12] arquivo\\(s\\) entregue\\(s\\) sem marcação das notas "
                                                          "\\([^;]*" + kArchive + " \\(Loja 1, Id: 1\\)[^;]*\\); ")))
          << first_log;
    }
  }
  if (c.fault == Fault::kLockHeld) {
    EXPECT_TRUE(std::regex_search(first_log, std::regex("não foram marcadas .*(lock|deadlock)"))) << first_log;
    // Each archive on the server is counted once: as sent (with its invoices) or as not marked.
    std::smatch counted;
    ASSERT_TRUE(std::regex_search(first_log, counted,
                                  std::regex("; (\\d+) arquivo\\(s\\) de XMLs enviado\\(s\\) com \\d+ nota\\(s\\); (\\d+) "
                                             "arquivo\\(s\\) entregue\\(s\\) sem marcação")))
        << first_log;
    int on_server = 0;
    for (const std::string& name : FilesIn(ftp.root())) on_server += std::regex_match(name, std::regex("\\d+_xmls_.*\\.7z"));
    EXPECT_EQ(std::stoi(counted[1].str()) + std::stoi(counted[2].str()), on_server) << first_log;
  }
  if (c.fault == Fault::kLockReleasedDuringTheRun) {
    EXPECT_TRUE(Contains(first_log, "Arquivo " + kArchive + " (Loja 1, Id: 1), entregue no FTP em ")) << first_log;
  }

  if (c.fault == Fault::kLockHeld) {
    // A run while the session still holds the row: the archive's invoices are not packed again.
    const std::set<std::string> files = FilesIn(ftp.root());
    const RunResult held = Run({"/I"});
    const std::string held_log = LogOf(held);
    EXPECT_EQ(held.exit_code, 2) << held_log;
    EXPECT_TRUE(Contains(held_log, "22 nota(s) pendente(s) (22 entregues antes e ainda não marcadas)")) << held_log;
    EXPECT_EQ(FilesIn(ftp.root()), files);
  }
  // The ERP session ends (or ended with its server); the server is back.
  if (c.fault == Fault::kServerStopped || c.fault == Fault::kServerKilled) {
    erp.reset();
    server.Start();
  } else if (c.fault != Fault::kLockReleasedDuringTheRun) {
    erp->Commit();
  }
  const RunResult second = Run({"/I"});
  const std::string second_log = LogOf(second);
  EXPECT_EQ(second.exit_code, 0) << second_log;
  if (c.fault != Fault::kLockReleasedDuringTheRun) {
    EXPECT_TRUE(std::regex_search(second_log, std::regex("\\[INFO\\] Arquivo " + std::regex_replace(kArchive, std::regex("\\."), "\\.") +
                                                         " \\(Loja 1, Id: 1\\), entregue no FTP em [0-9/: ]+: 22 "
                                                         "nota\\(s\\) marcada\\(s\\) como exportada\\(s\\) agora")))
        << second_log;
  }

  std::map<std::string, int> expected;
  std::string marked;
  for (int id : PendingOfCompany1()) {
    expected[Key(1, id) + "-nfe.xml"] = 1;
    marked += (marked.empty() ? "" : ",") + std::to_string(id);
  }
  expected[Key(2, 1) + "-nfe.xml"] = 1;
  EXPECT_EQ(EntriesOnServer(ftp.root()), expected);
  EXPECT_EQ(Exported(1), marked);
  EXPECT_EQ(Exported(2), "1,2");
  EXPECT_TRUE(NothingReserved());
}

// Four workers inside requests when the administrator ends every attachment of the agent: company
// 1's worker waits for the row the ERP session holds, the others read and mark their own. Each
// worker's call returns with the loss (none waits for an answer the server will not give), the run
// ends by itself with the companies hit named, and the next run finishes what was left, nothing twice.
TEST_F(DeliveryFaultRunTest, FourWorkersCutTogetherAllComeBack) {
  const std::pair<int, const char*> more[] = {
      {4, "11.444.777/0001-61"}, {5, "22.333.444/0001-81"}, {6, "33.555.666/0001-65"}, {7, "44.777.888/0001-49"}};
  std::string extra;
  for (int id = 4; id <= 23; ++id) extra += Invoice(1, id, "P", "N", id % 40);
  for (const auto& [codigo, cnpj] : more) {
    extra += Company(codigo, cnpj, "'3'", "'S'");
    for (int id = 1; id <= 10; ++id) extra += Invoice(codigo, id, "P", "N", id);
  }
  MakeDatabase(extra);
  FirebirdServer server;
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteServerIni(ftp.host(), "segr3do", server);
  std::ofstream(app_ / "Zerb.ini", std::ios::app) << "[Tessaran]\r\nTrabalhadores=4\r\n";
  // The cut must find company 1's worker waiting for the held row. Its marking locks the rows with
  // a select, which runs no trigger: the commit that records the archive as on the server, just
  // before that select, is the last thing the database announces. The log line of the upload comes
  // earlier still, before the record.
  const auto on_the_server = ListenForArchiveRecord(kArchiveOnTheServer, kArchive);
  auto erp = std::make_unique<ErpSession>(server.ConnectionString(database_), server.user(), server.password());
  erp->Execute("UPDATE TNFeNota SET Impressa = 'S' WHERE Empresa = 1 AND IdNota = " + std::to_string(kHeldInvoice));

  const StartedRun started = Start({"/I"});
  if (!on_the_server->Wait(std::chrono::seconds(60))) {
    kill(started.pid, SIGKILL);
    FAIL() << "the archive was never recorded as on the server:\n" << LogOf(Wait(started));
  }
  server.Isql(database_, "DELETE FROM MON$ATTACHMENTS WHERE MON$REMOTE_PID = " + std::to_string(started.pid) + ";");
  // A worker left waiting would keep the run alive for ever: it is given two minutes, a guard
  // against that fault, which then shows as a failure.
  const bool ended = WaitForEnd(started, std::chrono::minutes(2));
  if (!ended) kill(started.pid, SIGKILL);
  const RunResult first = Wait(started);
  const std::string first_log = LogSoFar(started.pid);
  ASSERT_TRUE(ended) << "the run did not end after the cut\n" << first_log;
  EXPECT_EQ(first.exit_code, 2) << first_log;
  EXPECT_TRUE(Contains(first_log, "Empresas processadas por 4 trabalhadores ao mesmo tempo")) << first_log;
  EXPECT_TRUE(std::regex_search(first_log, std::regex("\\[ERROR\\] [^\\n]*Conexão com o banco de dados perdida: o "
                                                      "servidor Firebird de [^\\n]* \\(empresa Loja 1, Id: 1\\)")))
      << first_log;

  erp->Commit();
  const RunResult second = Run({"/I"});
  const std::string second_log = LogOf(second);
  EXPECT_EQ(second.exit_code, 0) << second_log;
  std::map<std::string, int> expected;
  for (int id : PendingOfCompany1()) expected[Key(1, id) + "-nfe.xml"] = 1;
  expected[Key(2, 1) + "-nfe.xml"] = 1;
  for (const auto& [codigo, cnpj] : more)
    for (int id = 1; id <= 10; ++id) expected[Key(codigo, id) + "-nfe.xml"] = 1;
  EXPECT_EQ(EntriesOnServer(ftp.root()), expected);
  for (const auto& [codigo, cnpj] : more) EXPECT_EQ(Exported(codigo), "1,2,3,4,5,6,7,8,9,10") << codigo;
  EXPECT_EQ(Exported(2), "1,2");
  EXPECT_TRUE(NothingReserved());
}

INSTANTIATE_TEST_SUITE_P(Faults, DeliveryFaultRunTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

// A stop signal that comes while the agent waits on the ERP's server (a stored procedure that keeps
// running, a row an ERP session holds) ends the run at once instead of after the call: the call is
// cancelled, the log says the run was stopped, and what it left goes with the next runs, every
// invoice once on the FTP server and marked. The marking of an archive already on the server is let
// run a little longer, and then what it could not mark waits for the next run, never sent again.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "agent/agent_run_fixture.h"
#include "agent/archive_reader.h"
#include "agent/local_ftp_server.h"
#include "agent/sped_run_fixture.h"
#include "support/firebird_server.h"

namespace fs = std::filesystem;
using namespace agent_run;
using tessaran::testing::ErpSession;
using tessaran::testing::FirebirdServer;

namespace {

constexpr char kDay10OfPreviousMonth[] =
    "DATEADD(9 DAY TO DATEADD(-1 MONTH TO CURRENT_DATE - EXTRACT(DAY FROM CURRENT_DATE) + 1))";

// Posted, in a transaction of its own that commits at once, when a call that holds the agent begins.
constexpr char kHeld[] = "TESSARAN_TESTE_CHAMADA_RETIDA";

// Invoice 4 of company 1 keeps its XML in the side table, and the procedure that fetches it runs
// for as long as the brake table has a row: a call that never ends by itself.
const char kBrakedProcedure[] = R"SQL(
CREATE TABLE TFreio (Id INTEGER);
INSERT INTO TFreio VALUES (1);
COMMIT;
SET TERM ^ ;
ALTER PROCEDURE SP_XML_NFE_EXTERNO (EMPRESA INTEGER, IDNOTA INTEGER)
RETURNS (XML BLOB SUB_TYPE BINARY)
AS
BEGIN
  IN AUTONOMOUS TRANSACTION DO POST_EVENT 'TESSARAN_TESTE_CHAMADA_RETIDA';
  WHILE (EXISTS(SELECT 1 FROM TFreio)) DO
  BEGIN
  END
  FOR SELECT X.XML FROM TNFeXmlExterno X
      WHERE X.Empresa = :EMPRESA AND X.IdNota = :IDNOTA
      INTO :XML
  DO
    SUSPEND;
END^
SET TERM ; ^
GRANT SELECT ON TFreio TO PROCEDURE SP_XML_NFE_EXTERNO;
)SQL";

// The SPED step's stamp reaching the sale the ERP holds: a row's triggers run before the statement
// waits for the row, so the event says that the stamp is under way and about to wait.
const char kStampSignal[] = R"SQL(
SET TERM ^ ;
CREATE TRIGGER TNFeNota_Teste_Carimbo FOR TNFeNota BEFORE UPDATE AS
BEGIN
  IF (OLD.Empresa = 1 AND OLD.IdNota = 101 AND NEW.IdSped IS DISTINCT FROM OLD.IdSped) THEN
    IN AUTONOMOUS TRANSACTION DO POST_EVENT 'TESSARAN_TESTE_CHAMADA_RETIDA';
END^
SET TERM ; ^
)SQL";

// Every entry on the server → how many archives hold it.
std::map<std::string, int> EntriesOnServer(const fs::path& root) {
  std::map<std::string, int> count;
  for (const std::string& name : FilesIn(root)) {
    if (!std::regex_match(name, std::regex("[0-9]+_xmls_[0-9]{14}\\.7z"))) continue;
    for (const std::string& entry : ArchiveEntryNames(root / name)) ++count[entry];
  }
  return count;
}

struct StopCase {
  const char* name;
  std::vector<std::string> args;
  // The words of the agent's statement that is under way on the server when the signal goes.
  const char* busy_statement;
  bool sped;  // the SPED step runs (and its files are counted)
};
void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class StopTest : public AgentRunTest {
 protected:
  // Whether the agent `pid` has a statement containing `words` at work on the server now.
  bool Busy(pid_t pid, const std::string& words) {
    const std::string out = Isql(
        "SET LIST ON; SELECT COUNT(*) AS BUSY FROM MON$STATEMENTS S JOIN MON$ATTACHMENTS A ON A.MON$ATTACHMENT_ID = "
        "S.MON$ATTACHMENT_ID WHERE A.MON$REMOTE_PID = " + std::to_string(pid) +
        " AND S.MON$STATE = 1 AND S.MON$SQL_TEXT CONTAINING '" + words + "';");
    return tessaran::testing::IsqlListValue(out, "BUSY") != "0";
  }

  // Waits for the run to end; one still running long after every call should have been cancelled is
  // killed, so that a fault shows as a failure instead of a suite that never ends.
  RunResult WaitBounded(const StartedRun& started) {
    if (!WaitForEnd(started, std::chrono::seconds(60))) {
      ADD_FAILURE() << "the run kept waiting for the database after the stop signal";
      kill(started.pid, SIGKILL);
    }
    // The process is reaped by Wait, which reads what it printed.
    return Wait(started);
  }
};

class StopRunTest : public StopTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopRunTest, AStopCancelsTheCallInFlightAndTheNextRunsFinishTheWork) {
  const StopCase& c = GetParam();
  std::string extra =
      "INSERT INTO TNFeNota (Empresa, IdNota, Chave, DataEmissao, Status, Exportada) VALUES (1, 4, '" + Key(1, 4) +
      "', CURRENT_DATE - 1, 'P', 'N');\n"
      "INSERT INTO TNFeXmlExterno (Empresa, IdNota, XML) VALUES (1, 4, '<nfeProc>1/4</nfeProc>');\n";
  if (c.sped)
    extra += std::string(sped_run::kRegistrations) + sped_run::Sale(1, 101, kDay10OfPreviousMonth) +
             sped_run::Sale(2, 101, kDay10OfPreviousMonth) + sped_run::SpedFolder(dir_.path() / "sped");
  MakeDatabase(extra);
  FirebirdServer server;
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteServerIni(ftp.host(), "segr3do", server);
  // What holds the agent: a procedure that runs until released, or a sale of the month the ERP is
  // editing, which the SPED step's stamp waits for.
  std::unique_ptr<ErpSession> erp;
  if (c.sped) {
    Isql(kStampSignal);
    erp = std::make_unique<ErpSession>(server.ConnectionString(database_), server.user(), server.password());
    erp->Execute("UPDATE TNFeNota SET Impressa = 'S' WHERE Empresa = 1 AND IdNota = 101");
  } else {
    Isql(kBrakedProcedure);
  }
  tessaran::testing::DatabaseEvent held(server.ConnectionString(database_), server.user(), server.password(), kHeld);

  const StartedRun started = Start(c.args);
  const bool began = held.Wait(std::chrono::seconds(60));
  if (!began || !Busy(started.pid, c.busy_statement)) {
    kill(started.pid, SIGKILL);
    FAIL() << (began ? "the call under way is not the run's" : "the call that holds the run never began") << ":\n"
           << LogOf(Wait(started));
  }
  kill(started.pid, SIGTERM);
  const RunResult stopped = WaitBounded(started);
  const std::string log = LogOf(stopped);
  // Stopped while the call still waited: what held it is let go only now.
  if (erp)
    erp->Rollback();
  else
    Isql("DELETE FROM TFreio;");

  EXPECT_EQ(stopped.exit_code, 2) << log;
  EXPECT_TRUE(Contains(log, "[WARN] Sinal SIGTERM recebido")) << log;
  EXPECT_TRUE(std::regex_search(log, std::regex("\\[WARN\\] Empresa interrompida pelo sinal SIGTERM: Operação no banco "
                                                "de dados cancelada porque a execução está sendo encerrada")))
      << log;
  EXPECT_FALSE(Contains(log, "deadlock")) << log;
  EXPECT_TRUE(EndsWithClosingLine(log)) << log;

  // The next runs finish what the stopped one left, and then nothing is due.
  for (int run = 0; run < 2; ++run) {
    const RunResult next = Run(c.args);
    EXPECT_EQ(next.exit_code, 0) << LogOf(next);
  }
  const std::map<std::string, int> expected = {{Key(1, 1) + "-nfe.xml", 1},
                                               {Key(1, 2) + "-nfe.xml", 1},
                                               {Key(1, 4) + "-nfe.xml", 1},
                                               {Key(2, 1) + "-nfe.xml", 1}};
  EXPECT_EQ(EntriesOnServer(ftp.root()), expected);
  EXPECT_EQ(Exported(1), c.sped ? "1,2,4,101" : "1,2,4");
  EXPECT_EQ(Exported(2), c.sped ? "1,2,101" : "1,2");
  if (c.sped) {
    int sped_files = 0;
    for (const std::string& name : FilesIn(ftp.root())) sped_files += name.find("-SPED_") != std::string::npos;
    EXPECT_EQ(sped_files, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, StopRunTest,
    ::testing::Values(StopCase{"ProcedureThatKeepsRunning", {"/I"}, "SP_XML_NFE_EXTERNO", false},
                      StopCase{"SpedStampWaitingForALockedSale", {}, "UPDATE TNFENota SET IdSped", true}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// The archive is on the server and recorded, and its marking waits for a row an ERP session holds
// when the stop comes. The marking is cancelled (the stop's grace is shorter than the wait for the
// row) or its wait runs out, whichever comes first: either way the run ends while the ERP still
// holds the row, the archive stays recorded in the ERP's database, and the next run marks its
// invoices from the record without sending them again.
TEST_F(StopTest, AStopWhileTheMarkingWaitsForARowLeavesTheArchiveRecordedForTheNextRun) {
  MakeDatabase();
  FirebirdServer server;
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteServerIni(ftp.host(), "segr3do", server);
  const std::string archive = "1_xmls_" + std::string(kCnpj1) + ".7z";
  ErpSession erp(server.ConnectionString(database_), server.user(), server.password());
  erp.Execute("UPDATE TNFeNota SET Impressa = 'S' WHERE Empresa = 1 AND IdNota = 1");
  const auto on_the_server = ListenForArchiveRecord(kArchiveOnTheServer, archive);

  const StartedRun started = Start({"/I"});
  // Recorded as on the server, the archive's marking comes next; the signal goes once its locking
  // read is at work on the server, that is waiting for the row.
  bool waiting = on_the_server->Wait(std::chrono::seconds(60));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waiting && !Busy(started.pid, "FOR UPDATE WITH LOCK")) {
    if (std::chrono::steady_clock::now() > deadline || WaitForEnd(started, std::chrono::seconds(0))) waiting = false;
  }
  if (!waiting) {
    kill(started.pid, SIGKILL);
    FAIL() << "the marking never waited for the row the ERP holds:\n" << LogOf(Wait(started));
  }
  const auto signalled = std::chrono::steady_clock::now();
  kill(started.pid, SIGTERM);
  const RunResult stopped = WaitBounded(started);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled);
  RecordProperty("ms_from_signal_to_end", static_cast<int>(took.count()));
  const std::string log = LogOf(stopped);

  // Ended while the ERP still held the row, which it lets go only now.
  EXPECT_EQ(stopped.exit_code, 2) << log;
  EXPECT_TRUE(Contains(log, "[WARN] Sinal SIGTERM recebido")) << log;
  const bool stop_said = Contains(log, "[WARN] Arquivo " + archive + " entregue no FTP; a marcação de suas 2 nota(s) "
                                       "como exportadas foi interrompida pelo sinal SIGTERM");
  const bool lock_said = Contains(log, "esses registros estavam em uso por outra transação do banco de dados");
  EXPECT_TRUE(stop_said || lock_said) << log;
  EXPECT_FALSE(Contains(log, "serão enviadas de novo")) << log;
  EXPECT_TRUE(EndsWithClosingLine(log)) << log;
  EXPECT_EQ(Reserved(), archive + ":S");
  EXPECT_EQ(Exported(1), "");
  erp.Rollback();

  const RunResult next = Run({"/I"});
  const std::string next_log = LogOf(next);
  EXPECT_EQ(next.exit_code, 0) << next_log;
  EXPECT_EQ(Exported(1), "1,2") << next_log;
  EXPECT_EQ(Exported(2), "1,2") << next_log;
  EXPECT_TRUE(NothingReserved()) << next_log;
  // One archive of company 1, sent by the stopped run alone, and company 2's of the next.
  const std::map<std::string, int> expected = {
      {Key(1, 1) + "-nfe.xml", 1}, {Key(1, 2) + "-nfe.xml", 1}, {Key(2, 1) + "-nfe.xml", 1}};
  EXPECT_EQ(EntriesOnServer(ftp.root()), expected);
  EXPECT_TRUE(SevenZipTestPasses(ftp.root() / archive));
}

}  // namespace

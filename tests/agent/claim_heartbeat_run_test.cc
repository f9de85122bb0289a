// An archive that takes minutes to reach a slow FTP server keeps its claim alive: the agent refreshes
// the claim's heartbeat in the ERP's database while the upload goes on, so that a second agent never
// takes the archive for one left behind and sends its invoices again. Through the binary, against the
// ERP's Firebird server; the refresh is seen by a trigger that posts an event, not by the clock.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "agent/agent_run_fixture.h"
#include "agent/arquivos_entregues.h"
#include "agent/local_ftp_server.h"
#include "support/firebird_server.h"

namespace fs = std::filesystem;
using namespace agent_run;
using tessaran::testing::DatabaseEvent;
using tessaran::testing::FirebirdServer;

namespace {

class ClaimHeartbeatRunTest : public AgentRunTest {};

TEST_F(ClaimHeartbeatRunTest, ALongUploadKeepsItsClaimAliveAndEndsMarked) {
  std::string extra;
  for (int id = 4; id <= 13; ++id) extra += Invoice(1, id, "P", "N", id);
  MakeDatabase(extra);
  FirebirdServer server;
  // A thin link: the archive's upload alone outlasts a heartbeat's period. Its XMLs are made of
  // random text, so that the archive stays large enough to take that long.
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do", FtpServerFaults{.upload_bytes_per_second = 2048});
  WriteServerIni(ftp.host(), "segr3do", server);
  Isql("SET TERM ^; EXECUTE BLOCK AS DECLARE id INTEGER; DECLARE i INTEGER; DECLARE x BLOB SUB_TYPE TEXT; BEGIN "
       "FOR SELECT IdNota FROM TNFeNota WHERE Empresa = 1 AND IdNota BETWEEN 4 AND 13 INTO :id DO BEGIN "
       "x = '<nfeProc>'; i = 0; WHILE (i < 1000) DO BEGIN x = x || UUID_TO_CHAR(GEN_UUID()); i = i + 1; END "
       "UPDATE TNFeNota SET XML_NFe = :x || '</nfeProc>' WHERE Empresa = 1 AND IdNota = :id; END END^ "
       "SET TERM ;^ COMMIT;");
  // Posted when a claim still open has its heartbeat moved; the insert that takes the claim and the
  // settlement that closes it post nothing.
  Isql("SET TERM ^; CREATE TRIGGER TESTE_PULSO FOR TTessaranArquivo AFTER UPDATE AS BEGIN IF (NEW.Liquidado = 'N' "
       "AND NEW.Pulso IS DISTINCT FROM OLD.Pulso) THEN POST_EVENT 'pulso'; END^ SET TERM ;^ COMMIT;");
  DatabaseEvent pulse(server.ConnectionString(database_), server.user(), server.password(), "pulso");

  const StartedRun started = Start({"/I"});
  const bool refreshed = pulse.Wait(std::chrono::seconds(kPulsoDaReservaSegundos * 4));
  // At the refresh the archive was still on its way: claimed, not settled, not under its final name.
  const std::string reserved = Reserved();
  const std::set<std::string> on_server = FilesIn(ftp.root());
  const RunResult run = Wait(started);
  const std::string log = LogOf(run);
  ASSERT_TRUE(refreshed) << log;
  const std::string archive = "1_xmls_" + std::string(kCnpj1) + ".7z";
  EXPECT_EQ(reserved, archive + ":N") << log;
  EXPECT_EQ(on_server.count(archive), 0u) << log;

  EXPECT_EQ(run.exit_code, 0) << log;
  EXPECT_EQ(Exported(1), "1,2,4,5,6,7,8,9,10,11,12,13") << log;
  EXPECT_TRUE(NothingReserved()) << Reserved();
}

}  // namespace

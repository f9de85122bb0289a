// Each invoice delivered exactly once when the link to the FTP server is cut at the worst moments of
// an upload on the run's reused session: after the server did a command and before its reply left,
// in the middle of a file, and with the server itself killed and started again. Through the binary,
// against pyftpdlib, with runs repeated until nothing is left: every invoice ends in exactly one
// sound archive under a final name, marked exported, and no temporary name stays on the server.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <regex>
#include <string>

#include "agent/agent_run_fixture.h"
#include "agent/archive_reader.h"
#include "agent/arquivos_entregues.h"
#include "agent/local_ftp_server.h"

namespace fs = std::filesystem;
using namespace agent_run;

namespace {

struct Case {
  const char* name;
  std::string drop;        // the cut (ftp_server_variant.py's DROP)
  bool server_dies;        // the server is gone after the first run and started again for the next
  bool stale_temporary;    // an earlier run's upload left under its temporary name, for the cleanup to delete
  int first_exit;          // the first run's exit code
  std::string first_says;  // what the first run's log tells the administrator
};

const std::string kArchive1 = "1_xmls_" + std::string(kCnpj1) + ".7z";
const std::string kStale = kArchive1 + ".4242-0badcafe.parcial";

const Case kCases[] = {
    // The rename done and its reply lost: the repeated RNFR finds no file, the final name tells.
    {"RenameReplyLost", "rnto-sem-resposta", false, false, 0, "sem que a resposta chegasse (a conexão caiu)"},
    // The file whole on the server, the "226" lost: sent again on a new login under the same temporary name.
    {"StoreReplyLost", "stor-sem-226", false, false, 0, "Arquivo " + kArchive1 + " enviado: 22 XMLs"},
    // Part of the file under its temporary name: sent again whole on a new login.
    {"StoreCut", "stor-cortado", false, false, 0, "Arquivo " + kArchive1 + " enviado: 22 XMLs"},
    // An earlier run's partial upload deleted, the reply lost: the repeated DELE finds nothing to delete.
    {"DeleteReplyLost", "dele-sem-resposta", false, true, 0,
     "Envio incompleto de uma execução interrompida removido do FTP: " + kStale},
    // The server gone right after the rename: the archive may or may not be there until it is back.
    {"ServerKilledAfterRename", "morre-apos-rnto", true, false, 2, "não se sabe se ele chegou"},
    // The server gone at the rename, before doing it: the file whole under its temporary name, which
    // the next run renames instead of sending its invoices again.
    {"ServerKilledBeforeRename", "morre-no-rnto", true, false, 2, "não se sabe se ele chegou"},
    // The server gone mid-file: nothing under the final name, the invoices go again.
    {"ServerKilledDuringStore", "morre-no-stor", true, false, 2, "Falha ao enviar o arquivo " + kArchive1},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CutConnectionRunTest : public AgentRunTest, public ::testing::WithParamInterface<Case> {
 protected:
  // Entry name → how many archives under a final name hold it; any other name on the server is counted
  // under itself, so that a temporary name left behind shows in the comparison.
  static std::map<std::string, int> ServerContents(const fs::path& root) {
    std::map<std::string, int> count;
    for (const std::string& name : FilesIn(root)) {
      if (!std::regex_match(name, std::regex("[0-9]+_xmls_[0-9]{14}\\.7z"))) {
        ++count["arquivo " + name];
        continue;
      }
      EXPECT_TRUE(SevenZipTestPasses(root / name)) << name;
      for (const std::string& entry : ArchiveEntryNames(root / name)) ++count[entry];
    }
    return count;
  }
};

TEST_P(CutConnectionRunTest, EveryInvoiceEndsInOneArchiveOnTheServerAndMarked) {
  const Case& c = GetParam();
  std::string extra;
  for (int id = 4; id <= 23; ++id) extra += Invoice(1, id, "P", "N", id % 40);
  MakeDatabase(extra);
  const fs::path root = dir_.path() / "ftp";
  fs::create_directories(root);
  if (c.stale_temporary) std::ofstream(root / kStale) << "7z pela metade";
  FtpServerFaults faults;
  faults.drop_connection = c.drop;
  auto ftp = std::make_unique<LocalFtpServer>(root, "agente", "segr3do", faults);
  WriteIni(ftp->host(), "segr3do", database_.string());

  const RunResult first = Run({"/I"});
  const std::string first_log = LogOf(first);
  EXPECT_EQ(first.exit_code, c.first_exit) << first_log;
  EXPECT_TRUE(Contains(first_log, c.first_says)) << first_log;
  // An archive the server may or may not hold is not counted as delivered in the closing line. The
  // companies go side by side, so the other company's archive may be on its way when the server dies:
  // the closing line counts every archive whose line says so.
  if (c.first_exit == 2 && Contains(first_log, "não se sabe se ele chegou")) {
    const int uncertain =
        Occurrences(first_log, ": não se sabe se ele chegou completo ao FTP com o nome final");
    EXPECT_GE(uncertain, 1) << first_log;
    EXPECT_TRUE(Contains(first_log, std::to_string(uncertain) +
                                        " arquivo(s) de entrega incerta, conferido(s) no FTP na próxima execução"))
        << first_log;
    EXPECT_FALSE(Contains(first_log, "entregue(s) sem marcação das notas")) << first_log;
  }

  int exit_code = first.exit_code;
  std::string log = first_log;
  for (int run = 2; run <= 3 && exit_code != 0; ++run) {
    if (c.server_dies) {
      ftp = std::make_unique<LocalFtpServer>(root, "agente", "segr3do");
      WriteIni(ftp->host(), "segr3do", database_.string());
    }
    const RunResult next = Run({"/I"});
    exit_code = next.exit_code;
    log = LogOf(next);
  }
  EXPECT_EQ(exit_code, 0) << log;
  if (c.drop == "morre-no-rnto") {
    // Whichever company's archive the server died renaming (they go side by side).
    EXPECT_TRUE(Contains(log, "estava completo no FTP com o nome provisório ")) << log;
  }

  std::map<std::string, int> expected;
  std::string marked;
  for (int id : {1, 2}) expected[Key(1, id) + "-nfe.xml"] = 1;
  marked = "1,2";
  for (int id = 4; id <= 23; ++id) {
    expected[Key(1, id) + "-nfe.xml"] = 1;
    marked += "," + std::to_string(id);
  }
  expected[Key(2, 1) + "-nfe.xml"] = 1;
  EXPECT_EQ(ServerContents(root), expected) << log;
  EXPECT_EQ(Exported(1), marked);
  EXPECT_EQ(Exported(2), "1,2");
  EXPECT_TRUE(NothingReserved());
}

INSTANTIATE_TEST_SUITE_P(Cortes, CutConnectionRunTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

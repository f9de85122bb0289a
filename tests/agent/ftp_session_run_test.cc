// A whole run of the real executable (two companies, each with its archive and its SPED file) on one
// FTP login, and on servers that close the connection between deliveries or lack SIZE: every file
// arrives once under its name and every invoice is marked.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include "agent/agent_run_fixture.h"
#include "agent/archive_reader.h"
#include "agent/local_ftp_server.h"
#include "agent/sped_run_fixture.h"

namespace {

using namespace agent_run;

// The 10th of the month before the database's today.
constexpr char kDay10OfPreviousMonth[] =
    "DATEADD(9 DAY TO DATEADD(-1 MONTH TO CURRENT_DATE - EXTRACT(DAY FROM CURRENT_DATE) + 1))";

int Logins(const LocalFtpServer& server) {
  int logins = 0;
  std::istringstream in(ReadFile(server.commands_file()));
  for (std::string line; std::getline(in, line);) logins += line.rfind("PASS", 0) == 0;
  return logins;
}

struct Case {
  const char* caso;
  std::string drop;
  bool no_size;
  int logins;
};

// Four renames complete (two archives, two SPED files): a server that closes the connection at the
// command after each is logged into again three times, the fourth command after being the logout.
const Case kCases[] = {
    {"Estavel", "", false, 1},
    {"FechaNoComandoSeguinte", "proximo", false, 4},
    {"SemSize", "", true, 1},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.caso; }

class FtpSessionRunTest : public AgentRunTest, public ::testing::WithParamInterface<Case> {};

TEST_P(FtpSessionRunTest, TheRunDeliversEveryFileOnceOnOneLoginWhileTheServerKeepsIt) {
  const Case& c = GetParam();
  {
    MakeDatabase(std::string(sped_run::kRegistrations) + sped_run::Sale(1, 101, kDay10OfPreviousMonth) +
                 sped_run::Sale(2, 101, kDay10OfPreviousMonth));
    tessaran::testing::RunIsql(database_, sped_run::SpedFolder(dir_.path() / (std::string("sped-") + c.caso)));
    FtpServerFaults faults;
    faults.record_commands = true;
    faults.drop_connection = c.drop;
    faults.no_size = c.no_size;
    LocalFtpServer ftp(dir_.path() / (std::string("ftp-") + c.caso), "agente", "segr3do", faults);
    WriteIni(ftp.host(), "segr3do", database_.string());
    // One worker, so one session: side by side each worker logs in once (see WorkersRunTest).
    std::ofstream(app_ / "Zerb.ini", std::ios::app) << "[Tessaran]\r\nTrabalhadores=1\r\n";

    const RunResult run = Run({});
    const std::string log = LogOf(run);
    ASSERT_EQ(run.exit_code, 0) << log;
    const std::string archive1 = std::string("1_xmls_") + kCnpj1 + ".7z";
    const std::string archive2 = std::string("1_xmls_") + kCnpj2 + ".7z";
    EXPECT_EQ(ReadArchive(ftp.root() / archive1).size(), 2u);
    EXPECT_EQ(ReadArchive(ftp.root() / archive2).size(), 1u);
    std::set<std::string> sped;
    for (const std::string& name : FilesIn(ftp.root())) {
      if (name == archive1 || name == archive2) continue;
      EXPECT_NE(name.find("-SPED_"), std::string::npos) << name;  // nothing else, no temporary name
      sped.insert(name.substr(0, name.find('-')));
    }
    EXPECT_EQ(sped, (std::set<std::string>{kCnpj1, kCnpj2}));
    EXPECT_EQ(FilesIn(ftp.root()).size(), 4u);
    EXPECT_EQ(Exported(1), "1,2,101");
    EXPECT_EQ(Exported(2), "1,2,101");
    EXPECT_EQ(Logins(ftp), c.logins) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Servidores, FtpSessionRunTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.caso); });

}  // namespace

// The SPED folder shared with other local users, through the real executable run as root: a folder
// on the way that another user made or can change, or a link planted on the way, stops that
// company's file with the folder named; the file a link points at keeps its bytes and never reaches
// the FTP server; a control character typed into a name (DEL) becomes a blank in the file.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "agent/agent_run_fixture.h"
#include "agent/local_ftp_server.h"
#include "agent/sped_run_fixture.h"
#include "foundation/date_time.h"
#include "sped/efd/sped_file_checker.h"

namespace fs = std::filesystem;
using namespace agent_run;

namespace {

constexpr char kDay10OfPreviousMonth[] =
    "DATEADD(9 DAY TO DATEADD(-1 MONTH TO CURRENT_DATE - EXTRACT(DAY FROM CURRENT_DATE) + 1))";
constexpr char kSecret[] = "segredo que so o root pode ler\r\n";

// "nobody" stands for the other local user.
void GiveToOtherUser(const fs::path& path) {
  const struct passwd* pw = ::getpwnam("nobody");
  const uid_t uid = pw != nullptr ? pw->pw_uid : 65534;
  const gid_t gid = pw != nullptr ? pw->pw_gid : 65534;
  ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
}

// Every file the FTP server holds whose content carries the secret.
std::vector<fs::path> SecretOnServer(const fs::path& root) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && Contains(ReadFile(entry.path()), "segredo")) found.push_back(entry.path());
  return found;
}

class SpedFolderRunTest : public AgentRunTest {
 protected:
  // The folder of a company's file for the previous month under `base`.
  static fs::path CompanyFolder(const fs::path& base, int company) {
    const TDateTime first_day = StartOfTheMonth(IncMonth(SystemClock().Now(), -1));
    return base / FormatDateTime("yyyy", first_day) / FormatDateTime("yyyy-mm", first_day) /
           ("Empresa_" + std::to_string(company));
  }
};

TEST_F(SpedFolderRunTest, AWayAnotherUserControlsIsRefusedByName) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's folders are made by root";
  MakeDatabase(std::string(sped_run::kRegistrations) + sped_run::Sale(1, 101, kDay10OfPreviousMonth) +
               sped_run::Sale(2, 101, kDay10OfPreviousMonth));
  const fs::path base = dir_.path() / "sped";
  tessaran::testing::RunIsql(database_, sped_run::SpedFolder(base));
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  const fs::path secret = dir_.path() / "root-only" / "segredo.txt";
  fs::create_directories(secret.parent_path());

  // Each case lays out the folder before the run; `refused` is the folder the run must name (company 1
  // fails, company 2 too when it is on the shared way), empty when the run goes through.
  struct Case {
    const char* name;
    std::function<void()> plant;
    fs::path refused;
    bool both_fail;
  };
  const fs::path period = CompanyFolder(base, 1).parent_path();
  const fs::path year = period.parent_path();
  const Case cases[] = {
      {"SPED folder all can write, without the sticky bit",
       [&] { fs::permissions(base, fs::perms(0777)); }, base, true},
      {"year folder made by another user in a sticky SPED folder",
       [&] {
         fs::permissions(base, fs::perms(01777));
         fs::create_directories(year);
         GiveToOtherUser(year);
       },
       year, true},
      {"company folder made by another user",
       [&] {
         fs::create_directories(CompanyFolder(base, 1));
         GiveToOtherUser(CompanyFolder(base, 1));
       },
       CompanyFolder(base, 1), false},
      {"company folder the group can write",
       [&] {
         fs::create_directories(CompanyFolder(base, 1));
         fs::permissions(CompanyFolder(base, 1), fs::perms(0775));
       },
       CompanyFolder(base, 1), false},
      {"company folder a link to the secret's folder",
       [&] {
         fs::create_directories(period);
         fs::create_symlink(secret.parent_path(), CompanyFolder(base, 1));
       },
       CompanyFolder(base, 1), false},
      {"period folder a link made by another user",
       [&] {
         fs::create_directories(year);
         fs::create_symlink(secret.parent_path(), period);
         GiveToOtherUser(period);
       },
       period, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(base);
    fs::remove_all(ftp.root());
    fs::create_directories(ftp.root());
    fs::create_directories(base);
    fs::permissions(base, fs::perms(0755));
    std::ofstream(secret, std::ios::binary | std::ios::trunc) << kSecret;
    ::chmod(secret.c_str(), 0600);
    c.plant();
    WriteIni(ftp.host(), "segr3do", database_.string());

    const RunResult run = Run({});
    const std::string log = LogOf(run);
    EXPECT_EQ(run.exit_code, 2) << log;
    EXPECT_TRUE(Contains(log, "A pasta \"" + c.refused.string() + "\" foi recusada")) << log;
    EXPECT_EQ(ReadFile(secret), kSecret);
    EXPECT_EQ(std::distance(fs::directory_iterator(secret.parent_path()), {}), 1);
    EXPECT_EQ(SecretOnServer(ftp.root()), std::vector<fs::path>{});
    // The other company's file, on a way of its own, still goes.
    const std::vector<fs::path> company2 = sped_run::FilesUnder(CompanyFolder(base, 2));
    EXPECT_EQ(company2.size(), c.both_fail ? 0u : 1u) << log;
    EXPECT_TRUE(EndsWithClosingLine(log)) << log;
  }
}

// A link at the file's own name in a folder of ours is replaced, never written through: the new
// file is a file of its own and the server gets it, not what the link pointed at.
TEST_F(SpedFolderRunTest, ALinkAtTheFileNameIsReplacedNotFollowed) {
  MakeDatabase(std::string(sped_run::kRegistrations) + sped_run::Sale(1, 101, kDay10OfPreviousMonth) +
               "UPDATE TGerEmpresa SET RazaoSocial = 'Empresa' || ASCII_CHAR(127) || 'Um Ltda' WHERE Codigo = 1;\n");
  const fs::path base = dir_.path() / "sped";
  tessaran::testing::RunIsql(database_, sped_run::SpedFolder(base));
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  const RunResult first = Run({});
  ASSERT_EQ(first.exit_code, 0) << LogOf(first);
  const std::vector<fs::path> files = sped_run::FilesUnder(CompanyFolder(base, 1));
  ASSERT_EQ(files.size(), 1u);
  const std::string built = ReadFile(files[0]);
  // DEL typed into the company's name is a blank in record 0000, as any control character.
  const std::vector<std::string> header = SpedFile::Fields(ReadSpedFile(files[0].string()).lines.at(0));
  EXPECT_EQ(header.at(5), "Empresa Um Ltda");
  EXPECT_FALSE(Contains(built, "\x7F"));

  const fs::path secret = dir_.path() / "root-only" / "segredo.txt";
  fs::create_directories(secret.parent_path());
  std::ofstream(secret, std::ios::binary) << kSecret;
  fs::remove(files[0]);
  fs::create_symlink(secret, files[0]);
  fs::remove(app_ / "tessaran.estado.ini");  // the month is due again
  const RunResult again = Run({});
  const std::string log = LogOf(again);
  EXPECT_EQ(again.exit_code, 0) << log;
  EXPECT_EQ(ReadFile(secret), kSecret);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(files[0])));
  EXPECT_EQ(ReadFile(files[0]), built);
  EXPECT_EQ(SecretOnServer(ftp.root()), std::vector<fs::path>{});
}

}  // namespace

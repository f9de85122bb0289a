// The SPED step through the real executable: without /I and with no upload recorded, every active
// company's file of the previous month is built and arrives on the FTP server under its CNPJ digits
// and its own name, and the INI file records the day; a later run that builds the month again
// replaces the file on the server with the same document.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "agent/agent_run_fixture.h"
#include "agent/local_ftp_server.h"
#include "agent/sped_run_fixture.h"
#include "foundation/date_time.h"
#include "sped/efd/sped_file_checker.h"

namespace fs = std::filesystem;
using namespace agent_run;

namespace {

// The 10th of the month before the database's today.
constexpr char kDay10OfPreviousMonth[] =
    "DATEADD(9 DAY TO DATEADD(-1 MONTH TO CURRENT_DATE - EXTRACT(DAY FROM CURRENT_DATE) + 1))";

size_t SpedFilesOnServer(const fs::path& root) {
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(root))
    count += entry.path().filename().string().find("-SPED_") != std::string::npos;
  return count;
}

TEST_F(AgentRunTest, SpedFilesOfThePreviousMonthArriveUnderTheirRemoteNames) {
  MakeDatabase(std::string(sped_run::kRegistrations) + sped_run::Sale(1, 101, kDay10OfPreviousMonth) +
               sped_run::Sale(2, 101, kDay10OfPreviousMonth));
  const fs::path sped = dir_.path() / "sped";
  tessaran::testing::RunIsql(database_, sped_run::SpedFolder(sped));
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());

  const RunResult run = Run({});
  const std::string log = LogOf(run);
  ASSERT_EQ(run.exit_code, 0) << log;
  const TDateTime first_day = StartOfTheMonth(IncMonth(Now(), -1));
  const std::vector<fs::path> files = sped_run::FilesUnder(sped);
  ASSERT_EQ(files.size(), 2u) << log;
  std::map<fs::path, std::string> built;
  std::set<std::string> companies;
  for (const fs::path& file : files) {
    const SpedFile written = ReadSpedFile(file.string(), SpedChecks::kArquivoCompleto);
    EXPECT_EQ(written.ProblemsBesides(kFaltasDosDadosDeTeste), std::vector<std::string>{}) << file;
    const std::vector<std::string> header = SpedFile::Fields(written.lines.at(0));
    EXPECT_EQ(header.at(3), FormatDateTime("ddmmyyyy", first_day));
    const std::string remote = header.at(6) + "-" + file.filename().string();
    companies.insert(header.at(6));
    EXPECT_EQ(ReadFile(ftp.root() / remote), written.bytes) << remote;
    EXPECT_NE(log.find("nome no FTP: " + remote), std::string::npos) << log;
    EXPECT_EQ(written.CountByRecord().at("C100"), 1) << file;
    built[file] = written.bytes;
  }
  EXPECT_EQ(companies, (std::set<std::string>{kCnpj1, kCnpj2}));
  EXPECT_NE(ReadFile(app_ / "Zerb.ini").find("DataUltimoSPED=" + FormatDateTime("dd/mm/yyyy", Now())),
            std::string::npos);
  EXPECT_TRUE(EndsWithClosingLine(log)) << log;

  // Without the recorded date the next run is due again: the same documents replace those sent.
  WriteIni(ftp.host(), "segr3do", database_.string());
  const RunResult again = Run({});
  EXPECT_EQ(again.exit_code, 0) << LogOf(again);
  EXPECT_EQ(sped_run::FilesUnder(sped), files);
  for (const fs::path& file : files) {
    EXPECT_EQ(ReadFile(file), built[file]) << file;
    EXPECT_EQ(ReadFile(ftp.root() / (SpedFile::Fields(ReadSpedFile(file.string()).lines.at(0)).at(6) + "-" +
                                      file.filename().string())),
              built[file]);
  }
  EXPECT_EQ(SpedFilesOnServer(ftp.root()), 2u);
}

}  // namespace

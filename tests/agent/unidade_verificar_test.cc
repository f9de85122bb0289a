// The unit of the configuration check runs it as the service runs a day's work: its [Service]
// settings are those of tessaran.service line for line, but what starts and how the end is taken.
// A setting added to one unit and not the other fails here.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "support/temp_dir.h"
#include "support/test_database.h"

namespace {

// The [Service] lines of a unit file, comments and blank lines left out.
std::multiset<std::string> ServiceLines(const std::string& unit) {
  std::multiset<std::string> lines;
  std::istringstream in(tessaran::testing::ReadFile(tessaran::testing::SourceDir() / "config" / unit));
  bool service = false;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      service = line == "[Service]";
      continue;
    }
    if (service) lines.insert(line);
  }
  return lines;
}

TEST(UnidadeVerificarTest, TheCheckRunsInTheServicesSandbox) {
  std::multiset<std::string> run = ServiceLines("tessaran.service");
  std::multiset<std::string> check = ServiceLines("tessaran-verificar.service");
  ASSERT_GT(run.size(), 20u);
  // What differs on purpose: the command, and how the end of a day's run is taken.
  for (auto it = run.begin(); it != run.end();) {
    const bool own = it->rfind("ExecStart=", 0) == 0 || it->rfind("SuccessExitStatus=", 0) == 0 ||
                     it->rfind("TimeoutStopSec=", 0) == 0;
    it = own ? run.erase(it) : std::next(it);
  }
  EXPECT_EQ(check.erase("ExecStart=/usr/bin/tessaran /C /etc/tessaran/Zerb.ini --verificar"), 1u);
  EXPECT_EQ(check, run);
}

}  // namespace

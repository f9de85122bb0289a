// Runs the real tessaran executable, copied into a folder of its own so that its Logs folder is
// the test's, from another working folder.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "agent/command_line.h"

namespace fs = std::filesystem;

namespace {

// exit_code stays -1 when the pipe cannot be made or the child ends by a signal; pid is the
// child's and names its log file.
struct RunResult {
  int exit_code = -1;
  pid_t pid = 0;
  std::string out;
};

// Forks, sends the child's standard output into a pipe and executes the program from "/", so it
// must find its own folder from its path. The parent reads to end of file, then reaps the child. A
// child that cannot change folder exits 126; one whose execv fails exits 127.
RunResult RunProgram(const fs::path& program, const std::vector<std::string>& args) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  RunResult result;
  result.pid = fork();
  if (result.pid == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    if (chdir("/") != 0) _exit(126);
    std::vector<char*> argv;
    std::string path = program.string();
    argv.push_back(path.data());
    // execv takes non-const char pointers, so the arguments are copied into strings the child may
    // hand out; argv[0] is the program's path.
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  // The parent closes its write end, or read would never see end of file and the loop would block
  // after the child exits.
  close(pipe_fds[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) result.out.append(buffer, static_cast<size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(result.pid, &status, 0);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

class TessaranBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep concurrent test binaries and tests out of each
    // other's Logs folder.
    folder_ = fs::temp_directory_path() /
              ("tessaran_bin_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    program_ = folder_ / "tessaran";
    // The copy makes folder_ the program's folder, so its Logs folder is created under it.
    fs::copy_file(TESSARAN_BINARY, program_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The run's own log file: Logs/Tessaran_YYYYMMDD_<pid>.log under the program's folder, ending
  // with the closing line whose date is the one of the file name.
  std::string LogOfRun(const RunResult& run) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder_ / "Logs")) files.push_back(entry.path());
    // Exactly one log file is expected, so each run must start without an earlier one.
    EXPECT_EQ(files.size(), 1u);
    if (files.empty()) return "";
    const std::string name = files[0].filename().string();
    std::smatch m;
    const std::regex pattern("Tessaran_(\\d{4})(\\d{2})(\\d{2})_" + std::to_string(run.pid) + "\\.log");
    EXPECT_TRUE(std::regex_match(name, m, pattern)) << name;
    const std::string content = ReadFile(files[0]);
    // m holds four groups only when the name matched; otherwise the closing line is not checked.
    if (m.size() == 4) {
      const std::regex closing("(^|\n)\\d{2}:\\d{2}:\\d{2}\\.\\d{3} \\[INFO\\] tessaran finalizado em " +
                               m[3].str() + "/" + m[2].str() + "/" + m[1].str() + "\n\n$");
      EXPECT_TRUE(std::regex_search(content, closing)) << content;
    }
    return content;
  }

  fs::path folder_;
  fs::path program_;
};

TEST_F(TessaranBinaryTest, UsageGoesToStandardOutput) {
  for (const char* help : {"/?", "-?"}) {
    const RunResult run = RunProgram(program_, {"/V", help});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, UsageText("tessaran") + "\n");
    // The log file exists all the same and holds only the closing line.
    const std::string log = LogOfRun(run);
    // Two newlines: the closing line's own and the blank line that ends the file.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    // Removed so the next switch's run again leaves a single file.
    fs::remove_all(folder_ / "Logs");
  }
}

TEST_F(TessaranBinaryTest, VerboseLogsToTheConsoleAndTheDailyFile) {
  const RunResult run = RunProgram(program_, {"-v"});
  EXPECT_EQ(run.exit_code, 0);
  // The console gets the message bare, while the file's copy carries a time and the DEBUG level.
  EXPECT_EQ(run.out, "Configuração: ./Zerb.ini\n");
  const std::string log = LogOfRun(run);
  EXPECT_TRUE(std::regex_search(log, std::regex("^\\d{2}:\\d{2}:\\d{2}\\.\\d{3} \\[DEBUG\\] Configuração: ./Zerb.ini\n")))
      << log;
}

TEST_F(TessaranBinaryTest, WithoutVerboseTheConsoleStaysSilent) {
  const RunResult run = RunProgram(program_, {"/verbose", "/C", "outro.ini"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "");
  // The configuration named by /C is reported relative to the current folder, as ./outro.ini.
  EXPECT_NE(LogOfRun(run).find("[DEBUG] Configuração: ./outro.ini\n"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(TessaranBinaryTest, ALogFileThatCannotBeMadeEndsTheRunWithAnError) {
  // A plain file named Logs keeps the folder from being made; the run must exit 1, print nothing
  // and leave that file as it was.
  std::ofstream(folder_ / "Logs") << "um arquivo no lugar da pasta";
  const RunResult run = RunProgram(program_, {"/V"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(fs::is_regular_file(folder_ / "Logs"));
}

}  // namespace

// The folder and file rules of the agent through the real executable: each folder or state file an
// administrator or another local user could get wrong is refused by the configuration check (/T)
// with its name and the remedy, and the run refuses it too, with an exit code that says it failed:
// what /T calls OK, the run accepts, and what the run refuses, /T does not call OK.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "agent/agent_run_fixture.h"
#include "agent/local_ftp_server.h"
#include "agent/sped_run_fixture.h"

namespace fs = std::filesystem;
using namespace agent_run;

namespace {

constexpr uid_t kOutroUsuario = 65534;  // nobody

class PastasRunTest : public AgentRunTest {
 protected:
  // The program's standard output and its standard error.
  RunResult RunWithErrors(const std::vector<std::string>& args, std::string& err) {
    const fs::path file = dir_.path() / "stderr.txt";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
    const StartedRun started = Start(args);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    const RunResult run = Wait(started);
    err = ReadFile(file);
    return run;
  }
  // The run's log, when it could open one.
  std::string LogIfAny(const RunResult& run, const fs::path& logs) {
    if (!fs::exists(logs)) return "";
    for (const auto& entry : fs::directory_iterator(logs))
      if (Contains(entry.path().filename().string(), "_" + std::to_string(run.pid))) return ReadFile(entry.path());
    return "";
  }
  // Parameter 478 of both companies, for the next database made.
  std::string sped_parameter_;
};

// Each row spoils one folder or file, then /T and a run (with a SPED file due) are started.
TEST_F(PastasRunTest, TheCheckRefusesWhatTheRunRefusesNamingItAndTheRemedy) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::string check;  // in the ERRO line of /T
    int exit_code;      // of the run
    std::string run;    // in the run's log or standard error
  };
  const fs::path sped = dir_.path() / "sped";
  const fs::path state = dir_.path() / "estado";
  const Case cases[] = {
      {"Logs/ that others may write, without the sticky bit",
       [this] {
         fs::create_directories(app_ / "Logs");
         ::chmod((app_ / "Logs").c_str(), 0777);
       },
       "outros usuários podem gravar nela (permissões 0777) e ela não tem o bit sticky", 1,
       "outros usuários podem gravar nela (permissões 0777)"},
      {"TEMP that others may write, without the sticky bit", [this] { ::chmod(temp_.c_str(), 0777); },
       "A pasta de arquivos temporários " , 2, "outros usuários podem gravar nela (permissões 0777)"},
      {"a SPED folder that others may write, without the sticky bit",
       [&] {
         fs::create_directories(sped);
         ::chmod(sped.c_str(), 0777);
       },
       "A pasta de arquivos SPED " + sped.string() + " não pode ser usada", 2,
       "outros usuários podem gravar nela (permissões 0777)"},
      {"a SPED folder reached through a link",
       [&] {
         fs::create_directories(dir_.path() / "sped-real");
         fs::create_symlink(dir_.path() / "sped-real", sped);
       },
       "é um link simbólico, e o agente não grava por um caminho que passa por um link", 2, "é um link simbólico"},
      {"a SPED folder of the system", [&] { sped_parameter_ = "/proc/tessaran-sped"; },
       "SPED - O parâmetro 478 (SpedCaminhoDoArquivo) indica a pasta \"/proc/tessaran-sped\", que fica em /proc, uma "
       "pasta do sistema",
       2, "uma pasta do sistema, onde o agente não grava: informe no ERP uma pasta"},
      {"a state folder that others may write, without the sticky bit",
       [&] {
         fs::create_directories(state);
         ::chmod(state.c_str(), 0777);
         environment_ = {{"STATE_DIRECTORY", state.string()}};
       },
       "A pasta de estado " + state.string() + " não pode ser usada", 1,
       "outros usuários podem gravar nela (permissões 0777)"},
      // Another user holds a lock file of their own in a state folder all may write (as /tmp): not
      // "another run in progress" (3, a success for the unit) but a refusal.
      {"a lock file of another user",
       [&] {
         fs::create_directories(state);
         ::chmod(state.c_str(), 01777);
         std::ofstream(state / "tessaran.lock") << "";
         ::chown((state / "tessaran.lock").c_str(), kOutroUsuario, kOutroUsuario);
         environment_ = {{"STATE_DIRECTORY", state.string()}};
       },
       "O arquivo de bloqueio " + (state / "tessaran.lock").string() + " pertence a outro usuário (uid 65534)", 1,
       "O arquivo de bloqueio " + (state / "tessaran.lock").string() + " pertence a outro usuário (uid 65534)"},
      {"a delivery record of another user",
       [&] {
         std::ofstream(app_ / "tessaran.sped.json") << "{\"empresas\": {}}";
         ::chown((app_ / "tessaran.sped.json").c_str(), kOutroUsuario, kOutroUsuario);
       },
       "O arquivo " + (app_ / "tessaran.sped.json").string() + " pertence a outro usuário (uid 65534) e não foi lido",
       0, "pertence a outro usuário (uid 65534) e não foi lido"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(sped);
    fs::remove_all(state);
    fs::remove_all(app_ / "Logs");
    fs::remove(app_ / "tessaran.sped.json");
    fs::remove(app_ / "tessaran.lock");
    ::chmod(temp_.c_str(), 0700);
    environment_.clear();
    sped_parameter_ = sped.string();
    c.spoil();
    if (!database_.empty()) fs::remove(database_);
    MakeDatabase(std::string(sped_run::kRegistrations) + sped_run::SpedFolder(sped_parameter_));
    LocalFtpServer ftp(dir_.path() / ("ftp-" + std::to_string(&c - cases)), "agente", "segr3do");
    WriteIni(ftp.host(), "segr3do", database_.string());

    std::string err;
    const RunResult check = RunWithErrors({"/T"}, err);
    EXPECT_EQ(check.exit_code, 1) << check.out << err;
    EXPECT_TRUE(Contains(check.out, "ERRO ")) << check.out;
    EXPECT_TRUE(Contains(check.out, c.check)) << c.check << "\n" << check.out;

    const RunResult run = RunWithErrors({}, err);
    const fs::path logs = app_ / "Logs";
    const std::string said = LogIfAny(run, logs) + err;
    EXPECT_EQ(run.exit_code, c.exit_code) << said;
    EXPECT_TRUE(Contains(said, c.run)) << c.run << "\n" << said;
    ::chmod(temp_.c_str(), 0700);
  }
}

// A sound installation: every folder check is OK, and the run goes through.
TEST_F(PastasRunTest, SoundFoldersPassTheCheckAndTheRun) {
  const fs::path sped = dir_.path() / "sped";
  const fs::path state = dir_.path() / "estado";
  fs::create_directories(state);
  ::chmod(state.c_str(), 01777);  // shared, as /tmp: allowed with the sticky bit
  environment_ = {{"STATE_DIRECTORY", state.string()}};
  MakeDatabase(std::string(sped_run::kRegistrations) + sped_run::SpedFolder(sped));
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  const RunResult check = Run({"/T"});
  EXPECT_EQ(check.exit_code, 0) << check.out;
  EXPECT_TRUE(Contains(check.out, "OK   Pasta de estado (bloqueio, registros de entregas e de avisos): " + state.string()))
      << check.out;
  EXPECT_TRUE(Contains(check.out, "pasta do SPED " + sped.string() + "\n")) << check.out;
  const RunResult run = Run({});
  EXPECT_EQ(run.exit_code, 0) << LogOf(run);
  EXPECT_EQ(sped_run::FilesUnder(sped).size(), 2u);
}

}  // namespace

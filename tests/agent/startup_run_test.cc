// The agent as an administrator installs, schedules and misconfigures it, through the real
// executable: one run at a time, the switches and the INI file, a read-only program folder, a
// database at an accented path, and the exit code of a run that fails after it started.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <set>

#include "agent/agent_run_fixture.h"
#include "agent/local_ftp_server.h"
#include "support/http_listener.h"

namespace fs = std::filesystem;
using namespace agent_run;

namespace {

mode_t ModeOf(const fs::path& file) {
  struct stat st{};
  ::stat(file.c_str(), &st);
  return st.st_mode & 07777;
}

class StartUpRunTest : public AgentRunTest {
 protected:
  void Execute(const std::string& sql) { tessaran::testing::RunIsql(database_, sql); }
};

// A scheduler that starts the next run while one is still going: the second stops at once, before
// it reads the configuration or opens the database, says why and fails; the first is not disturbed.
// The first is held in the middle of its work, its first upload kept waiting by the server until the
// second has ended.
TEST_F(StartUpRunTest, ASecondRunWhileOneIsInProgressStopsBeforeTheDatabase) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do", FtpServerFaults{.hold_command = "STOR"});
  WriteIni(ftp.host(), "segr3do", database_.string());

  const StartedRun first = Start({"/I"});
  ASSERT_TRUE(ftp.WaitUntilHeld()) << LogSoFar(first.pid);
  const RunResult second = Run({"/I", "/V"});
  ftp.Release();
  const RunResult done = Wait(first);

  const std::string log = LogOf(second);
  EXPECT_EQ(second.exit_code, 3) << log;
  EXPECT_TRUE(Contains(log, "[WARN] Outra execução do agente está em andamento nesta pasta")) << log;
  EXPECT_FALSE(Contains(log, "Configuração:")) << log;  // /V would show the configuration step
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
  EXPECT_TRUE(EndsWithClosingLine(log)) << log;
  EXPECT_EQ(done.exit_code, 0) << LogOf(done);
  EXPECT_EQ(Exported(1), "1,2");
  EXPECT_EQ(Exported(2), "1,2");
  // The lock goes with the run that held it.
  EXPECT_EQ(Run({"/I"}).exit_code, 0);
}

// Once the companies are being walked, a failure of the walk itself is a failed run (2), not one
// that never started (1). The company list fails to be read on the second company's row.
TEST_F(StartUpRunTest, AFailureOfTheCompanyWalkAfterStartUpExitsWithTwo) {
  MakeDatabase(
      "ALTER TABLE TGerEmpresa DROP Ativa;\n"
      "ALTER TABLE TGerEmpresa ADD Ativa COMPUTED BY (CASE Codigo WHEN 2 THEN CAST(1 / (Codigo - 2) AS CHAR(1)) "
      "WHEN 3 THEN 'N' ELSE 'S' END);\n");
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  const RunResult run = Run({"/I"});
  const std::string log = LogOf(run);
  EXPECT_EQ(run.exit_code, 2) << log;
  EXPECT_TRUE(Contains(log, "[ERROR] Erro ")) << log;
  EXPECT_TRUE(EndsWithClosingLine(log)) << log;
}

// The client library refused a database path with accents ("Cannot transliterate").
TEST_F(StartUpRunTest, ADatabaseAtAnAccentedPathOpens) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  const fs::path accented = dir_.path() / "Administração" / "ERP São João.fdb";
  fs::create_directories(accented.parent_path());
  fs::rename(database_, accented);
  WriteIni(ftp.host(), "segr3do", accented.string());
  const RunResult run = Run({"/I"});
  EXPECT_EQ(run.exit_code, 0) << LogOf(run);
  EXPECT_EQ(FilesIn(ftp.root()), (std::set<std::string>{std::string("1_xmls_") + kCnpj1 + ".7z",
                                                         std::string("1_xmls_") + kCnpj2 + ".7z"}));
  fs::rename(accented, database_);
  EXPECT_EQ(Exported(1), "1,2");
}

// An INI file kept from other users stays byte for byte as the administrator wrote it (its mode, a
// UTF-8 mark, no key added), whether the run did its work or stopped at start. A folder beside it
// where the agent may not write (its Logs folder excepted) holds no state: the run stops at start
// and says so, instead of delivering files it could not record.
TEST_F(StartUpRunTest, TheIniFileIsLeftAsWrittenWhenNoValueChanges) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  const fs::path ini = app_ / "Zerb.ini";
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* name;
    bool read_only;
    std::string text;
    int exit_code;
  };
  const std::string settings = "[Dados]\r\nDataBase=" + database_.string() + "\r\n[FTP]\r\nHost=";
  const std::string login = "\r\nUserName=agente\r\nPassword=segr3do\r\n";
  const Case cases[] = {
      {"read-only folder", true, settings + ftp.host() + login, 1},
      {"writable, with a UTF-8 mark", false, bom + settings + ftp.host() + login + "[Tessaran]\r\nTransmiteSPED=1\r\n", 0},
      {"a start that fails on its host", false, bom + settings + "127.0.0.1:99999" + login, 1},
  };
  fs::create_directories(app_ / "Logs");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << c.text;
    ASSERT_EQ(::chmod(ini.c_str(), 0600), 0);
    Execute("UPDATE TNFeNota SET Exportada = 'N' WHERE Empresa = 1 AND IdNota IN (1, 2);");
    if (c.read_only) {
      ASSERT_EQ(::chmod(app_.c_str(), 0555), 0);
    }
    const RunResult run = Wait(Start({"/I"}, true));
    ::chmod(app_.c_str(), 0755);
    const std::string log = LogOf(run);
    EXPECT_EQ(run.exit_code, c.exit_code) << log;
    EXPECT_EQ(Exported(1), c.exit_code == 0 ? "1,2" : "");
    EXPECT_EQ(ModeOf(ini), 0600u);
    EXPECT_EQ(ReadFile(ini), c.text);
    EXPECT_FALSE(Contains(log, "não foi gravado")) << log;
    EXPECT_EQ(Contains(log, "[ERROR] Erro A pasta de estado " + app_.string() + " não pode ser gravada"), c.read_only)
        << log;
  }
}

// /C names the file that follows it; a file that is not there, a /C with no file name, one that
// is no configuration of the agent (left as it is) and credentials typed in plain text stop the
// start with a clear error and create nothing.
TEST_F(StartUpRunTest, ConfigurationMistakesAreToldClearly) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  const fs::path elsewhere = dir_.path() / "etc" / "loja.ini";
  fs::create_directories(elsewhere.parent_path());
  fs::copy_file(app_ / "Zerb.ini", elsewhere);
  const fs::path plain = app_ / "plain.ini";
  std::ofstream(plain) << "[Dados]\nDataBase=" << database_.string() << "\nUserName=joao\nPassword=minhasenha\n"
                       << "[FTP]\nHost=" << ftp.host() << "\n";
  // A /C that names some other file by mistake: 64 KB of random bytes, which must stay as they are.
  const fs::path random = app_ / "random.ini";
  std::string random_bytes(64 * 1024, '\0');
  std::mt19937 bytes(25);
  for (char& c : random_bytes) c = static_cast<char>(bytes());
  std::ofstream(random, std::ios::binary) << random_bytes;
  std::set<std::string> files = FilesIn(app_);
  // A /C with no file name is a mistake of the command line: told on the error output, no log made.
  const RunResult usage = Run({"/I", "/C", "/V"});
  EXPECT_EQ(usage.exit_code, 1);
  EXPECT_EQ(FilesIn(app_), files);
  files.insert({"Logs", "tessaran.lock"});
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string logged;
  };
  const Case cases[] = {
      {{"/C", "nao-existe.ini", "/I"}, 1,
       "[ERROR] Erro Arquivo de configuração não encontrado: " + (app_ / "nao-existe.ini").string()},
      {{"/C", "plain.ini", "/I"}, 1, "[ERROR] Erro [Dados] UserName em ./plain.ini não está cifrado"},
      {{"/C", "random.ini"}, 1,
       "[ERROR] Erro O arquivo " + random.string() + " não é um arquivo de configuração do agente (o byte 0x"},
      {{"/C", elsewhere.string(), "/I"}, 0, "Consultando notas não transmitidas da empresa Loja 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const RunResult run = Run(c.args);
    // Logs, lock and state live beside the INI file in use.
    const std::string log = LogOf(run, fs::path(c.args[1]).is_absolute() ? elsewhere.parent_path() / "Logs" : app_ / "Logs");
    EXPECT_EQ(run.exit_code, c.exit_code) << log;
    EXPECT_TRUE(Contains(log, c.logged)) << log;
    EXPECT_FALSE(Contains(log, "minhasenha")) << log;
    EXPECT_TRUE(EndsWithClosingLine(log)) << log;
  }
  EXPECT_EQ(FilesIn(app_), files);
  // The last case's run warns of an old invoice once a day: its record is beside its INI file.
  // It records its summary for --estado, too.
  EXPECT_EQ(FilesIn(elsewhere.parent_path()),
            (std::set<std::string>{"loja.ini", "Logs", "tessaran.lock", "tessaran.avisos", "tessaran.resumo.json"}));
  EXPECT_EQ(ReadFile(random), random_bytes);
  EXPECT_EQ(Exported(1), "1,2");  // the run of the absolute path did its work
}

// A code outside its table in a company row is bad data of the ERP: the company fails with an
// error in the log, and no crash report leaves the machine.
TEST_F(StartUpRunTest, ABadCodeInACompanyRowIsNoCrash) {
  MakeDatabase(Company(4, "00.000.000/0001-91", "'9'", "'S'"));
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  tessaran::testing::HttpListener reports;
  const fs::path defaults = app_ / "tessaran.defaults.ini";
  const std::string text = ReadFile(defaults);
  ASSERT_TRUE(Contains(text, "\nHostErros=\n"));
  std::ofstream(defaults, std::ios::trunc)
      << std::regex_replace(text, std::regex("\nHostErros=\n"), "\nHostErros=" + reports.Host() + "\n");
  const RunResult run = Run({"/I"});
  const std::string log = LogOf(run);
  EXPECT_EQ(run.exit_code, 2) << log;
  EXPECT_TRUE(Contains(log, "[ERROR] Erro CRT inválido")) << log;
  EXPECT_TRUE(reports.Requests().empty());
}

}  // namespace

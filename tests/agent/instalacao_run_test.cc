// The agent as an installed service meets it, through the real executable: the configuration check
// of /T, the journal under systemd, a zone misspelled in TZ, /E with more than itself, and a state
// file that cannot be written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "agent/agent_run_fixture.h"
#include "agent/local_ftp_server.h"
#include "foundation/ini_config.h"
#include "foundation/scrambler.h"

namespace fs = std::filesystem;
using namespace agent_run;

namespace {

class InstalacaoRunTest : public AgentRunTest {
 protected:
  // Runs the program with its standard error in `err`; with `journal`, standard error is the
  // journal's stream for the program (JOURNAL_STREAM names its device and inode), as under systemd.
  RunResult RunWithErrors(const std::vector<std::string>& args, std::string& err, bool journal = false) {
    const fs::path file = dir_.path() / "stderr.txt";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    struct stat st{};
    ::fstat(fd, &st);
    if (journal)
      environment_.emplace_back("JOURNAL_STREAM", std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino));
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
    const StartedRun started = Start(args);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    if (journal) environment_.pop_back();
    const RunResult run = Wait(started);
    err = ReadFile(file);
    return run;
  }

  // The INI file with a database user and password of their own, scrambled as /E writes them.
  void WriteIniWithUser(const std::string& host, const std::string& user) {
    const TScramblerSettings scrambler = LoadConfigDefaults((app_ / "tessaran.defaults.ini").string()).Scrambler;
    std::ofstream(app_ / "Zerb.ini") << "[Dados]\nDataBase=" << database_.string()
                                     << "\nUserName=" << EncodeConfigSecret(user, scrambler)
                                     << "\nPassword=" << EncodeConfigSecret("qualquer1", scrambler) << "\n[FTP]\nHost="
                                     << host << "\nUserName=agente\nPassword=segr3do\n";
  }
};

// The check tries what a run needs and does none of it: every case leaves the program's folder, the
// INI file, the server and the invoices as they were. A wrong FTP password, a database that is not
// there and a right the database refuses are each one ERRO line with what to do, and exit code 1;
// the agent's own user with the rights of db/grants.sql passes, so the check asks no more than the
// script gives.
TEST_F(InstalacaoRunTest, TheConfigurationCheckTellsEachProblemWithItsRemedy) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  const std::string grants = "INPUT '" + (tessaran::testing::SourceDir() / "db" / "grants.sql").string() + "';\n";
  struct Case {
    const char* name;
    std::string sql;       // run on the database before the check
    std::string password;  // the FTP password written in the INI file
    std::string database;
    std::string user;      // the database user; empty: the built-in one
    int exit_code;
    std::vector<std::string> expected;  // lines (regular expressions) of the output
  };
  const std::string ini = (app_ / "Zerb.ini").string();
  const Case cases[] = {
      {"everything right", "", "segr3do", database_.string(), "", 0,
       {"^OK   Configuração " + ini + "$", "^OK   Fuso horário: America/Sao_Paulo",
        "^OK   Pasta de estado .*: " + app_.string() + "$", "^OK   Banco de dados " + database_.string() + "$",
        "^OK   Permissões no banco de dados: as \\d+ leituras e gravações do agente são aceitas",
        "^OK   Empresa Loja 1 \\(Id: 1\\): CNPJ/CPF 11222333000181; pasta do SPED ",
        "^OK   Empresa Loja 2 \\(Id: 2\\): CNPJ/CPF 44555666000181",
        "^OK   FTP agente@127\\.0\\.0\\.1:\\d+ \\(sem TLS: senha e arquivos em claro\\): login aceito e pasta "
        "listada \\(0 arquivo\\(s\\)\\)$",
        "^Verificação concluída: nenhum problema encontrado$"}},
      {"a wrong FTP password", "", "errada", database_.string(), "", 1,
       {"^ERRO FTP agente@127\\.0\\.0\\.1:\\d+ .*530.*; confira \\[FTP\\] Host, UserName, Password, TLS e CA em " +
            ini,
        "^OK   Permissões no banco de dados", "^Verificação concluída: 1 problema\\(s\\) encontrado\\(s\\)$"}},
      {"a database that is not there", "", "segr3do", (dir_.path() / "nao-existe.fdb").string(), "", 1,
       {"^ERRO Banco de dados .*nao-existe\\.fdb: .*; confira \\[Dados\\] DataBase, UserName e Password em " + ini,
        "^OK   FTP agente@", "^Verificação concluída: 1 problema\\(s\\) encontrado\\(s\\)$"}},
      {"the rights of db/grants.sql", grants + "COMMIT;\n", "segr3do", database_.string(), "TESSARAN", 0,
       {"^OK   Permissões no banco de dados: .* para o usuário TESSARAN$", "^OK   Empresa Loja 2 \\(Id: 2\\)",
        "^Verificação concluída: nenhum problema encontrado$"}},
      {"a right missing", "REVOKE INSERT ON TSpdSped FROM USER TESSARAN;\nCOMMIT;\n", "segr3do", database_.string(),
       "TESSARAN", 1,
       {"^ERRO Permissão no banco de dados: .*TSPDSPED.* \\| GRANT INSERT ON TSpdSped TO USER TESSARAN; peça ao "
        "administrador do banco que execute esse GRANT \\(db/grants\\.sql",
        "^OK   Empresa Loja 1 \\(Id: 1\\)", "^Verificação concluída: 1 problema\\(s\\) encontrado\\(s\\)$"}},
  };
  const std::set<std::string> files_before = FilesIn(app_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.sql.empty()) tessaran::testing::RunIsql(database_, c.sql);
    if (c.user.empty()) {
      WriteIni(ftp.host(), c.password, c.database);
    } else {
      WriteIniWithUser(ftp.host(), c.user);
    }
    const std::string text = ReadFile(app_ / "Zerb.ini");
    std::string err;
    const RunResult run = RunWithErrors({c.exit_code == 0 ? "/T" : "--verificar"}, err);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.out << err;
    for (const std::string& line : c.expected)
      EXPECT_TRUE(std::regex_search(run.out, std::regex(line, std::regex::multiline))) << line << "\n" << run.out;
    EXPECT_FALSE(Contains(run.out + err, "segr3do")) << run.out;
    EXPECT_EQ(ReadFile(app_ / "Zerb.ini"), text);
    std::set<std::string> files = files_before;
    files.insert("Zerb.ini");
    EXPECT_EQ(FilesIn(app_), files);  // no log, no lock, no state
  }
  EXPECT_TRUE(FilesIn(ftp.root()).empty());
  EXPECT_EQ(Exported(1), "");
}

// A company's SPED folder that this machine cannot use is named with the parameter to correct; the
// other company's folder is told as it will be used.
TEST_F(InstalacaoRunTest, TheConfigurationCheckNamesACompanysUnusableSpedFolder) {
  const fs::path sped = dir_.path() / "sped";
  MakeDatabase("INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (901, "
               "'SpedCaminhoDoArquivo', '" + sped.string() + "', 1);\n"
               "INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (902, "
               "'SpedCaminhoDoArquivo', 'D:\\Sped', 2);\n");
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  std::string err;
  const RunResult run = RunWithErrors({"/T"}, err);
  EXPECT_EQ(run.exit_code, 1) << run.out;
  EXPECT_TRUE(Contains(run.out, "OK   Empresa Loja 1 (Id: 1): CNPJ/CPF 11222333000181; pasta do SPED " + sped.string() + "\n"))
      << run.out;
  EXPECT_TRUE(Contains(run.out, "ERRO Empresa Loja 2 (Id: 2): SPED - O parâmetro 478 (SpedCaminhoDoArquivo) indica a "
                                "pasta \"D:\\Sped\", que é um caminho do Windows: informe uma pasta absoluta"))
      << run.out;
  EXPECT_FALSE(fs::exists(sped));  // made by a run, not by the check
}

// Under systemd the start line, each WARN and ERROR and the closing line reach the journal with
// their priority; the progress stays in the log file. Standard error that is not the journal's
// stream gets none of it.
TEST_F(InstalacaoRunTest, TheJournalGetsTheRunsFrameAndItsWarningsWithTheirPriority) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  std::string err;
  const RunResult run = RunWithErrors({"/I"}, err, true);
  EXPECT_EQ(run.exit_code, 0) << LogOf(run);
  EXPECT_TRUE(std::regex_search(err, std::regex("^<6>Tessaran \\S+ iniciado: configuração ", std::regex::multiline))) << err;
  EXPECT_TRUE(std::regex_search(err, std::regex("^<4>1 nota\\(s\\) da empresa Loja 1 \\(Id: 1\\) saíram da janela",
                                                std::regex::multiline)))
      << err;
  EXPECT_TRUE(std::regex_search(err, std::regex("^<6>Fim da execução: .*código de saída 0\n$", std::regex::multiline))) << err;
  EXPECT_FALSE(Contains(err, "Consultando notas")) << err;
  EXPECT_TRUE(Contains(LogOf(run), "Consultando notas não transmitidas da empresa Loja 1"));
  // The lock and the record of the day's warnings are the agent's alone, whatever the umask.
  for (const char* state : {"tessaran.lock", "tessaran.avisos"}) {
    struct stat st{};
    ASSERT_EQ(::stat((app_ / state).c_str(), &st), 0) << state;
    EXPECT_EQ(st.st_mode & 07777, 0600u) << state;
  }

  // A failed start: the error and the closing line at priority 3.
  WriteIni("127.0.0.1:99999", "segr3do", database_.string());
  const RunResult failed = RunWithErrors({"/I"}, err, true);
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_TRUE(std::regex_search(err, std::regex("^<3>Erro Configuração inválida: .*porta", std::regex::multiline))) << err;
  EXPECT_TRUE(std::regex_search(err, std::regex("^<3>Fim da execução: .*código de saída 1\n$", std::regex::multiline))) << err;
  EXPECT_FALSE(Contains(err, "tessaran: ")) << err;  // once, with its priority

  WriteIni(ftp.host(), "segr3do", database_.string());
  const RunResult plain = RunWithErrors({"/I"}, err, false);
  EXPECT_EQ(plain.exit_code, 0);
  EXPECT_EQ(err, "");
}

// A zone misspelled in TZ stops the start as a misspelled FusoHorario does, before any company.
TEST_F(InstalacaoRunTest, AMisspelledTZStopsTheStartWithTheRemedy) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  environment_.emplace_back("TZ", "America/Sao_Paul0");
  std::string err;
  const RunResult run = RunWithErrors({"/I"}, err);
  const std::string log = LogOf(run);
  EXPECT_EQ(run.exit_code, 1) << log;
  EXPECT_TRUE(Contains(log, "[ERROR] Erro Fuso horário desconhecido na variável de ambiente TZ: \"America/Sao_Paul0\"; "
                            "corrija-a onde o agente é iniciado (Environment=TZ= da unidade do systemd, a linha do cron)"))
      << log;
  EXPECT_TRUE(Contains(err, "America/Sao_Paul0")) << err;
  EXPECT_EQ(Exported(1), "");
  EXPECT_TRUE(FilesIn(ftp.root()).empty());
}

// /E reads the value from standard input; a value or a switch beside it is a mistake told as such,
// and nothing is scrambled or created.
TEST_F(InstalacaoRunTest, ScramblingRefusesOtherParameters) {
  const std::set<std::string> files = FilesIn(app_);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"/E", "foo"}, {"-e", "/V"}}) {
    std::string err;
    const RunResult run = RunWithErrors(args, err);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(Contains(err, "A opção /E não aceita outros parâmetros: " + args[1])) << err;
    EXPECT_TRUE(Contains(err, UsageText("tessaran"))) << err;
    EXPECT_EQ(FilesIn(app_), files);
  }
}

// The record of the day's warnings that cannot be written would repeat the warning on every run
// unnoticed: the run says so at ERROR, with the folder to fix, and exits 2.
TEST_F(InstalacaoRunTest, AStateFileThatCannotBeWrittenIsAnErrorOfTheRun) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  fs::create_directories(app_ / "tessaran.avisos");  // in the way of the file
  const RunResult run = Run({"/I"});
  const std::string log = LogOf(run);
  EXPECT_EQ(run.exit_code, 2) << log;
  EXPECT_TRUE(Contains(log, "[ERROR] Registro dos avisos do dia não gravado (")) << log;
  EXPECT_TRUE(Contains(log, "dê ao usuário do agente permissão de escrita em " + app_.string())) << log;
  EXPECT_EQ(Exported(1), "1,2");  // the work itself was done
}

}  // namespace

// What an administrator configures and reads, through the real executable: the zone whose calendar
// decides the SPED month, the INI dates the agent cannot use, the scrambled database credentials
// made with /E, and the log's start line, closing line and the company named on its errors.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "agent/agent_run_fixture.h"
#include "agent/leftovers.h"
#include "agent/local_ftp_server.h"
#include "agent/sped_run_fixture.h"
#include "foundation/versao.h"
#include "sped/efd/sped_file_checker.h"

namespace fs = std::filesystem;
using namespace agent_run;

namespace {

constexpr char kFakeTime[] = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

// Lines of the log that match `pattern`.
int CountLines(const std::string& log, const std::string& pattern) {
  const std::regex re(pattern);
  int count = 0;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) count += std::regex_search(line, re);
  return count;
}

class AdminRunTest : public AgentRunTest {
 protected:
  void WriteIniWith(const std::string& host, const std::string& extra) {
    std::ofstream(app_ / "Zerb.ini", std::ios::trunc) << "[Dados]\r\nDataBase=" << database_.string() << "\r\n[FTP]\r\nHost="
                                                      << host << "\r\nUserName=agente\r\nPassword=segr3do\r\n"
                                                      << extra;
  }

  // The program with `input` on its standard input; its standard output and standard error apart.
  struct Piped {
    int exit_code = -1;
    std::string out;
    std::string err;
  };
  Piped RunWithInput(const std::vector<std::string>& args, const std::string& input) {
    const fs::path in_file = dir_.path() / "stdin.txt", err_file = dir_.path() / "stderr.txt";
    std::ofstream(in_file, std::ios::binary | std::ios::trunc) << input;
    int out_pipe[2];
    if (pipe(out_pipe) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
      std::FILE* in = std::freopen(in_file.c_str(), "rb", stdin);
      std::FILE* err = std::freopen(err_file.c_str(), "wb", stderr);
      if (in == nullptr || err == nullptr) _exit(126);
      dup2(out_pipe[1], STDOUT_FILENO);
      close(out_pipe[0]);
      close(out_pipe[1]);
      ExecProgram(program_, args);
    }
    close(out_pipe[1]);
    Piped result;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out_pipe[0], buffer, sizeof buffer)) > 0) result.out.append(buffer, static_cast<size_t>(n));
    close(out_pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = ReadFile(err_file);
    return result;
  }
};

// 01:30 UTC on 1 February is still 31 January in São Paulo and in Cuiabá: the month that ended
// there is December, while for a server kept in UTC January has ended. The zone comes from the INI
// file; the machine's zone when the key is absent. A name that is not a zone stops the start.
TEST_F(AdminRunTest, TheConfiguredZoneDecidesWhichMonthTheSpedFileCovers) {
  ASSERT_TRUE(fs::exists(kFakeTime)) << "libfaketime is missing: run scripts/install-deps.sh";
  MakeDatabase(sped_run::kRegistrations);
  const fs::path sped = dir_.path() / "sped";
  tessaran::testing::RunIsql(database_, sped_run::SpedFolder(sped));
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  environment_ = {{"TZ", "UTC"}, {"LD_PRELOAD", kFakeTime}, {"FAKETIME", "@2027-02-01 01:30:00"}};
  struct Case {
    const char* zone;  // nullptr: no FusoHorario key
    int exit_code;
    const char* period_start;  // the file's first day, ddmmyyyy; empty when the start is refused
    const char* logged;
  };
  const Case cases[] = {
      {"America/Sao_Paulo", 0, "01122026", "fuso horário America/Sao_Paulo;"},
      {"America/Cuiaba", 0, "01122026", "fuso horário America/Cuiaba;"},
      {"UTC", 0, "01012027", "fuso horário UTC;"},
      {nullptr, 0, "01012027", "fuso horário UTC (da máquina);"},
      {"America/Atlantida", 1, "", "[ERROR] Erro Fuso horário desconhecido em [Tessaran] FusoHorario: "
                                   "\"America/Atlantida\"; informe um nome"},
      {"../../../etc/passwd", 1, "", "Fuso horário desconhecido"},
      {"/usr/share/zoneinfo/UTC", 1, "", "Fuso horário desconhecido"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone == nullptr ? "(machine)" : c.zone);
    fs::remove_all(sped);
    const std::string zone = c.zone == nullptr ? "" : std::string("FusoHorario=") + c.zone + "\r\n";
    // The date an earlier case recorded in the state goes: each case starts from the INI file's.
    fs::remove(app_ / "tessaran.estado.ini");
    WriteIniWith(ftp.host(), "[Tessaran]\r\nDataUltimoSPED=10/01/2027\r\n" + zone);
    const RunResult run = Run({});
    const std::string log = LogOf(run);
    EXPECT_EQ(run.exit_code, c.exit_code) << log;
    EXPECT_TRUE(Contains(log, c.logged)) << log;
    const std::vector<fs::path> files = sped_run::FilesUnder(sped);
    if (c.exit_code != 0) {
      EXPECT_TRUE(files.empty());
      continue;
    }
    ASSERT_EQ(files.size(), 2u) << log;
    for (const fs::path& file : files)
      EXPECT_EQ(SpedFile::Fields(ReadSpedFile(file.string()).lines.at(0)).at(3), c.period_start) << file;
  }
}

// A last-upload date the agent cannot use is said, with the value and what becomes of it; the
// run then takes it as no upload recorded. A sound date says nothing.
TEST_F(AdminRunTest, AnUnusableLastSpedDateIsAWarningNamingIt) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  struct Case {
    const char* value;
    const char* why;  // empty: no warning
  };
  const Case cases[] = {
      {"2027-01-10", "não é uma data válida no formato dd/mm/aaaa"},
      {"31/02/2027", "não é uma data válida no formato dd/mm/aaaa"},
      {"abc", "não é uma data válida no formato dd/mm/aaaa"},
      {"01/01/2999", "está no futuro"},
      {"15/03/2024", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    WriteIniWith(ftp.host(), std::string("[Tessaran]\r\nDataUltimoSPED=") + c.value + "\r\n");
    const RunResult run = Run({"/I"});
    const std::string log = LogOf(run);
    EXPECT_EQ(run.exit_code, 0) << log;
    const std::string warning = std::string("[WARN] [Tessaran] DataUltimoSPED \"") + c.value + "\" em ";
    if (*c.why == '\0') {
      EXPECT_FALSE(Contains(log, "DataUltimoSPED")) << log;
      continue;
    }
    EXPECT_TRUE(Contains(log, warning)) << log;
    EXPECT_TRUE(Contains(log, c.why)) << log;
    EXPECT_TRUE(Contains(log, "tratada como nenhum envio registrado, e o SPED do mês anterior é gerado")) << log;
  }
}

// /E scrambles what is typed on its standard input and touches nothing else; the two scrambled
// values, written as the database user and password, are what the next start connects with.
TEST_F(AdminRunTest, ScrambledCredentialsMadeWithTheSwitchAreAcceptedAtStart) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIniWith(ftp.host(), "");
  const std::string ini_before = ReadFile(app_ / "Zerb.ini");
  const std::set<fs::path> files_before = {fs::directory_iterator(app_), fs::directory_iterator()};

  const Piped user = RunWithInput({"/E"}, "SYSDBA\n");
  const Piped password = RunWithInput({"-e"}, "masterkey\r\n");
  ASSERT_EQ(user.exit_code, 0) << user.err;
  ASSERT_EQ(password.exit_code, 0) << password.err;
  EXPECT_EQ(user.out, "098FA5889762\n");  // the README's example values
  EXPECT_EQ(password.out, "37B00A4817E26079B3\n");
  EXPECT_FALSE(Contains(user.err + password.err, "SYSDBA") || Contains(user.err + password.err, "masterkey"));
  const Piped empty = RunWithInput({"/E"}, "");
  EXPECT_EQ(empty.exit_code, 1);
  EXPECT_EQ(empty.out, "");
  EXPECT_TRUE(Contains(empty.err, "nenhum valor informado")) << empty.err;
  EXPECT_EQ(ReadFile(app_ / "Zerb.ini"), ini_before);
  EXPECT_EQ((std::set<fs::path>{fs::directory_iterator(app_), fs::directory_iterator()}), files_before);

  const std::string scrambled = "[Dados]\r\nDataBase=" + database_.string() + "\r\nUserName=" +
                                user.out.substr(0, user.out.size() - 1) + "\r\nPassword=" +
                                password.out.substr(0, password.out.size() - 1) + "\r\n[FTP]\r\nHost=" + ftp.host() +
                                "\r\nUserName=agente\r\nPassword=segr3do\r\n";
  std::ofstream(app_ / "Zerb.ini", std::ios::trunc) << scrambled;
  const RunResult run = Run({"/I"});
  const std::string log = LogOf(run);
  EXPECT_EQ(run.exit_code, 0) << log;
  EXPECT_EQ(Exported(1), "1,2");
  EXPECT_FALSE(Contains(log, "masterkey")) << log;
}

// The log an administrator reads: one start line, one closing line with the account of the run,
// errors that name their company and keep the FTP server's words, one line per event, and the
// per-invoice progress only on the console of /V.
TEST_F(AdminRunTest, TheLogSaysWhatStartedWhoFailedAndHowTheRunEnded) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIniWith(ftp.host(), "");
  const RunResult good = Run({"/I", "/V"});
  const std::string log = LogOf(good);
  EXPECT_EQ(good.exit_code, 0) << log;
  EXPECT_EQ(CountLines(log, "\\[INFO\\] Tessaran " TESSARAN_VERSION " iniciado: configuração " + (app_ / "Zerb.ini").string() +
                                "; opções: /I /V; fuso horário America/Sao_Paulo \\(da máquina\\); banco de dados " +
                                database_.string() + "$"),
            1)
      << log;
  EXPECT_EQ(CountLines(log, "\\[INFO\\] Fim da execução: 2 empresa\\(s\\) processada\\(s\\), nenhuma com falha; 2 "
                            "arquivo\\(s\\) de XMLs enviado\\(s\\) com 3 nota\\(s\\); SPED: ignorado \\(/I\\); código "
                            "de saída 0$"),
            1)
      << log;
  EXPECT_FALSE(Contains(log, "Empacotando XMLs")) << log;
  EXPECT_TRUE(Contains(good.out, "Empacotando XMLs (1/1500)")) << good.out;

  // A wrong FTP password: the first company's error carries the server's reply and the remedy; the
  // other company is not tried with it again. Each error names its company once.
  tessaran::testing::RunIsql(database_, "UPDATE TNFeNota SET Exportada = 'N';");
  std::string ini = std::regex_replace(ReadFile(app_ / "Zerb.ini"), std::regex("Password=segr3do"),
                                       "Password=outrasenha9");
  std::ofstream(app_ / "Zerb.ini", std::ios::trunc) << ini;
  const RunResult refused = Run({"/I"});
  const std::string refused_log = LogOf(refused);
  EXPECT_EQ(refused.exit_code, 2) << refused_log;
  EXPECT_EQ(CountLines(refused_log, "\\[ERROR\\] Nenhum arquivo de XMLs da empresa Loja 1 \\(Id: 1\\) foi "
                                    "enviado: não foi possível listar a pasta do FTP: .*\\(resposta do servidor: 530 "
                                    "[^)]+\\); o servidor FTP recusou o usuário ou a senha: confira UserName e Password "
                                    "da seção \\[FTP\\] da configuração\\. As 2 nota\\(s\\) pendente\\(s\\) \\(1 "
                                    "arquivo\\(s\\) previsto\\(s\\)\\)"),
            1)
      << refused_log;
  EXPECT_EQ(CountLines(refused_log, "\\[ERROR\\] Empresa Loja 2 \\(Id: 2\\) não processada: o servidor FTP recusou "
                                    "o login antes nesta execução \\(.*resposta do servidor: 530 "),
            1)
      << refused_log;
  EXPECT_EQ(CountLines(refused_log, "\\(empresa Loja"), 0) << refused_log;  // named once is enough
  EXPECT_FALSE(Contains(refused_log, "outrasenha9")) << refused_log;
  EXPECT_FALSE(Contains(refused_log, "_xmls_")) << refused_log;  // no archive name was ever given out
  // Both companies failed their export, though neither raised: the closing line names them.
  EXPECT_EQ(CountLines(refused_log, "Fim da execução: 2 empresa\\(s\\) processada\\(s\\), 2 com falha \\(Loja 1 "
                                    "\\(Id: 1\\), Loja 2 \\(Id: 2\\)\\); 0 "
                                    "arquivo\\(s\\) de XMLs enviado\\(s\\) com 0 nota\\(s\\); .*código de saída 2$"),
            1)
      << refused_log;

  // A database that cannot be opened: the engine's message of several lines is one line of the log,
  // and the closing line says the run did not start.
  ini = std::regex_replace(ini, std::regex("DataBase=[^\r]*"), "DataBase=" + (dir_.path() / "nao-existe.fdb").string());
  std::ofstream(app_ / "Zerb.ini", std::ios::trunc) << ini;
  const RunResult no_database = Run({"/I"});
  const std::string no_database_log = LogOf(no_database);
  EXPECT_EQ(no_database.exit_code, 1) << no_database_log;
  EXPECT_EQ(CountLines(no_database_log, "\\[ERROR\\] Erro .*nao-existe\\.fdb"), 1) << no_database_log;
  EXPECT_EQ(CountLines(no_database_log, "^([0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} \\[[A-Z]+\\] .*)?$"),
            CountLines(no_database_log, ""))
      << no_database_log;
  EXPECT_EQ(CountLines(no_database_log, "Fim da execução: 0 empresa\\(s\\) processada\\(s\\).*código de saída 1$"), 1)
      << no_database_log;
}

// Warnings and errors raised inside a company's step name the company at the end of the line: by
// its name once its row was read, by its code when the row itself could not be.
TEST_F(AdminRunTest, WarningsAndErrorsOfACompanyNameIt) {
  MakeDatabase(Company(4, "00.000.000/0001-91", "'9'", "'S'") +
               "INSERT INTO TNFeNota (Empresa, IdNota, Chave, XML_NFe, DataEmissao, Status, Exportada) VALUES "
               "(2, 9, 'curta', '<nfeProc/>', CURRENT_DATE, 'P', 'N');\n");
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIniWith(ftp.host(), "");
  const RunResult run = Run({"/I"});
  const std::string log = LogOf(run);
  EXPECT_EQ(run.exit_code, 2) << log;
  EXPECT_EQ(CountLines(log, "\\[WARN\\] Nota 9 com chave de acesso inválida .* \\(empresa Loja 2, Id: 2\\)$"), 1)
      << log;
  EXPECT_EQ(CountLines(log, "\\[ERROR\\] Erro CRT inválido.* \\(empresa Id: 4\\)$"), 1) << log;
  EXPECT_TRUE(Contains(log, "1 com falha (empresa (Id: 4))")) << log;
}

// Invoices that left the export window are reported once a day with what to do about them.
TEST_F(AdminRunTest, TheOutOfWindowReportIsGivenOnceADayWithWhatToDo) {
  MakeDatabase();  // invoice 3 of company 1 is 60 days old and was never exported
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIniWith(ftp.host(), "");
  const std::string warning = "\\[WARN\\] 1 nota\\(s\\) da empresa Loja 1 \\(Id: 1\\) saíram da janela de 45 dias";
  const RunResult first = Run({"/I"});
  const std::string first_log = LogOf(first);
  EXPECT_EQ(CountLines(first_log, warning + ".*UPDATE TNFeNota SET Exportada = 'S' WHERE Empresa = 1 AND "
                                            "Exportada = 'N' AND Status IN \\('P', 'C'\\) AND DataEmissao < "
                                            "'[0-9]{2}\\.[0-9]{2}\\.[0-9]{4}'$"),
            1)
      << first_log;
  const RunResult second = Run({"/I"});
  EXPECT_EQ(CountLines(LogOf(second), warning), 0) << LogOf(second);
  EXPECT_TRUE(fs::exists(app_ / "tessaran.avisos"));
}

// Every company whose export failed without raising (the login refused, an upload refused, a
// rename refused) is named in the closing line, and the run ends with 2.
TEST_F(AdminRunTest, TheClosingLineNamesEveryCompanyWhoseExportFailed) {
  MakeDatabase();
  struct Case {
    const char* name;
    FtpServerFaults faults;
    std::string password;
    std::string error;
  };
  const Case cases[] = {
      {"login recusado", {}, "outrasenha9", "resposta do servidor: 530"},
      {"envio recusado", {.refuse_prefix = "1_xmls_"}, "segr3do", "[ERROR] Falha ao enviar o arquivo 1_xmls_"},
      {"renomeação recusada", {.fail_replace_step = "final"}, "segr3do", "o servidor não renomeou o arquivo enviado"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalFtpServer ftp(dir_.path() / ("ftp-" + std::to_string(&c - cases)), "agente", "segr3do", c.faults);
    std::ofstream(app_ / "Zerb.ini", std::ios::trunc) << "[Dados]\r\nDataBase=" << database_.string()
                                                      << "\r\n[FTP]\r\nHost=" << ftp.host()
                                                      << "\r\nUserName=agente\r\nPassword=" << c.password << "\r\n";
    const RunResult run = Run({"/I"});
    const std::string log = LogOf(run);
    EXPECT_EQ(run.exit_code, 2) << log;
    EXPECT_TRUE(Contains(log, c.error)) << log;
    EXPECT_EQ(CountLines(log, "\\[INFO\\] Fim da execução: 2 empresa\\(s\\) processada\\(s\\), 2 com falha \\(Loja 1 "
                              "\\(Id: 1\\), Loja 2 \\(Id: 2\\)\\); 0 arquivo\\(s\\) de XMLs enviado\\(s\\) com 0 "
                              "nota\\(s\\); SPED: ignorado \\(/I\\); código de saída 2$"),
              1)
        << log;
    EXPECT_EQ(Exported(1), "");
  }
}

// After a killed run, the next log still opens with its start line, in the configured zone; the
// cleanup of what the killed run left comes after it, on the same clock.
TEST_F(AdminRunTest, TheLogOpensWithTheStartLineInTheConfiguredZone) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  // Five and a half hours from the tests' zone: a line on the other clock is off by hours.
  WriteIniWith(ftp.host(), "[Tessaran]\r\nFusoHorario=Asia/Kolkata\r\n");
  fs::create_directories(temp_ / (PrivateTempPrefix((app_ / "").string()) + "a1B2c3"));
  const RunResult run = Run({"/I"});
  const std::string log = LogOf(run);
  ASSERT_EQ(run.exit_code, 0) << log;
  std::istringstream lines(log);
  std::string first;
  std::getline(lines, first);
  EXPECT_TRUE(std::regex_search(first, std::regex("^[0-9:.]+ \\[INFO\\] Tessaran .* iniciado: .*fuso horário Asia/Kolkata;")))
      << log;
  std::string cleanup;
  for (std::string line; std::getline(lines, line) && cleanup.empty();)
    if (Contains(line, "Pasta temporária de uma execução interrompida removida")) cleanup = line;
  ASSERT_FALSE(cleanup.empty()) << log;
  const auto minute_of_day = [](const std::string& line) { return std::stoi(line.substr(0, 2)) * 60 + std::stoi(line.substr(3, 2)); };
  const int apart = (minute_of_day(cleanup) - minute_of_day(first) + 1440) % 1440;
  EXPECT_LE(apart, 1) << first << "\n" << cleanup;
}

}  // namespace

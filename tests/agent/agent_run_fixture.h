// The fixture of the tests that run the real tessaran executable end to end: the program copied with
// its defaults file into a folder of its own, an embedded ERP database built from db/, a local FTP
// server and a TEMP of its own; the program's log and the marks it left are read back.
#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "agent/command_line.h"
#include "agent/archive_reader.h"
#include "agent/local_ftp_server.h"
#include "erp/erp_fixture.h"
#include "foundation/scrambler.h"
#include "support/firebird_server.h"
#include "support/permission_override.h"
#include "support/temp_dir.h"
#include "support/test_database.h"
#include "support/wait_events.h"

namespace agent_run {

namespace fs = std::filesystem;

using tessaran::testing::FilesIn;
using tessaran::testing::ReadFile;

struct RunResult {
  int exit_code = -1;
  pid_t pid = 0;
  std::string out;
};

inline constexpr char kCnpj1[] = "11222333000181";
inline constexpr char kCnpj2[] = "44555666000181";
inline constexpr char kCnpj3[] = "77888999000100";

inline std::string Key(int company, int id) {
  std::string key = "3526" + std::string(company == 1 ? kCnpj1 : company == 2 ? kCnpj2 : kCnpj3) + "5500" +
                    std::to_string(100000000 + company * 1000 + id);
  key.resize(44, '0');
  return key;
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
//! How many times `part` stands in `text`, without overlaps.
inline int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// In a forked child: becomes the program with these arguments; exit code 127 when it cannot start.
[[noreturn]] inline void ExecProgram(const fs::path& program, std::vector<std::string> args) {
  std::string path = program.string();
  std::vector<char*> argv{path.data()};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  _exit(127);
}

//! The names in `folder`.
//! Invoices `first` to `last` of company 1, pending, with keys of the form Key() gives and the XML
//! "<nfeProc>1/<id></nfeProc>", in one block so that thousands of rows cost one statement.
inline std::string ManyInvoices(int first, int last) {
  return "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE i INTEGER = " + std::to_string(first) + "; BEGIN WHILE (i <= " +
         std::to_string(last) +
         ") DO BEGIN INSERT INTO TNFeNota (Empresa, IdNota, Chave, XML_NFe, DataEmissao, Status, Exportada) VALUES "
         "(1, :i, '3526" + std::string(kCnpj1) + "5500' || CAST(100001000 + :i AS VARCHAR(9)) || '0000000000000', "
         "'<nfeProc>1/' || :i || '</nfeProc>', CURRENT_DATE - MOD(:i, 40), 'P', 'N'); i = i + 1; END END^\n"
         "SET TERM ; ^\n";
}

inline std::string Company(int codigo, const std::string& cnpj_masked, const std::string& crt, const std::string& ativa) {
  return "INSERT INTO TGerEmpresa (Codigo, RazaoSocial, NomeFantasia, Pessoa, CpfCnpj, RGIE, CRT, Ativa, Endereco, "
         "Numero, Bairro, IdCidade, CEP) VALUES (" +
         std::to_string(codigo) + ", 'Empresa " + std::to_string(codigo) + " Ltda', 'Loja " +
         std::to_string(codigo) + "', 'J', '" + cnpj_masked + "', '110042490114', " + crt + ", " + ativa +
         ", 'Rua das Flores', '10', 'Centro', 1, '01001000');\n";
}

inline std::string Invoice(int company, int id, const std::string& status, const std::string& exported, int days_ago) {
  return "INSERT INTO TNFeNota (Empresa, IdNota, Chave, XML_NFe, DataEmissao, Status, Exportada) VALUES (" +
         std::to_string(company) + ", " + std::to_string(id) + ", '" + Key(company, id) + "', '<nfeProc>" +
         std::to_string(company) + "/" + std::to_string(id) + " ação</nfeProc>', CURRENT_DATE - " +
         std::to_string(days_ago) + ", '" + status + "', '" + exported + "');\n";
}

// Companies 1 and 2 are active with pending invoices, 3 is inactive; `extra` adds rows.
inline std::string Fixture(const std::string& extra = "") {
  std::string sql =
      "INSERT INTO TGerPaises (Sigla, Nome, Codigo, DDI) VALUES ('BR', 'BRASIL', 1058, '55');\n"
      "INSERT INTO TGerEstados (UF, Nome, CodigoIBGE, Pais) VALUES ('SP', 'SÃO PAULO', 35, 'BR');\n"
      "INSERT INTO TGerCidade (IdCidade, Nome, CodigoIBGE, CEP, UF) VALUES (1, 'SÃO PAULO', 3550308, "
      "'01001000', 'SP');\n";
  sql += Company(1, "11.222.333/0001-81", "'3'", "'S'");
  sql += Company(2, "44.555.666/0001-81", "'1'", "'S'");
  sql += Company(3, "77.888.999/0001-00", "'3'", "'N'");
  sql += Invoice(1, 1, "P", "N", 1) + Invoice(1, 2, "C", "N", 3) + Invoice(1, 3, "P", "N", 60);
  sql += Invoice(2, 1, "P", "N", 2) + Invoice(2, 2, "P", "S", 2);
  sql += Invoice(3, 1, "P", "N", 1);
  return sql + extra;
}

class AgentRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(app_);
    fs::create_directories(temp_);
    program_ = app_ / "tessaran";
    fs::copy_file(TESSARAN_BINARY, program_);
    fs::copy_file(fs::path(TESSARAN_BINARY).parent_path() / "tessaran.defaults.ini", app_ / "tessaran.defaults.ini");
  }

  void MakeDatabase(const std::string& extra = "") {
    database_ = erp_testing::TemplateCopyDatabase(dir_.path(), Fixture(extra));
  }

  void WriteIni(const std::string& host, const std::string& password, const std::string& database) {
    std::ofstream(app_ / "Zerb.ini") << "[Dados]\r\nDataBase=" << database << "\r\n[FTP]\r\nHost=" << host
                                     << "\r\nUserName=agente\r\nPassword=" << password << "\r\n";
  }

  // The INI file of an installation whose database the ERP's server serves: DataBase names it through
  // `server` and the database user and password are stored scrambled, as an administrator writes them.
  // From here on the test's own reads and writes (Exported, Isql) go through the server too: the file
  // is never opened in-process beside it.
  void WriteServerIni(const std::string& ftp_host, const std::string& ftp_password,
                      const tessaran::testing::FirebirdServer& server, const std::string& user = "",
                      const std::string& password = "") {
    server_ = &server;
    const auto settings = TScramblerSettings::Defaults();
    std::ofstream(app_ / "Zerb.ini", std::ios::trunc)
        << "[Dados]\r\nDataBase=" << server.ConnectionString(database_) << "\r\nUserName="
        << EncodeConfigSecret(user.empty() ? server.user() : user, settings) << "\r\nPassword="
        << EncodeConfigSecret(user.empty() ? server.password() : password, settings) << "\r\n[FTP]\r\nHost="
        << ftp_host << "\r\nUserName=agente\r\nPassword=" << ftp_password << "\r\n";
  }

  //! Runs sql on the test's database as the administrator (through the server once WriteServerIni
  //! named one) and returns what isql printed.
  std::string Isql(const std::string& sql) {
    return server_ != nullptr ? server_->Isql(database_, sql) : tessaran::testing::RunIsql(database_, sql);
  }

  // A failed test shows every run it waited for: its exit code, what it wrote to its output and its log
  // file, so that a failure seen once on a loaded machine is told by its own output.
  void TearDown() override {
    if (!HasFailure()) return;
    for (const RunResult& run : runs_) {
      std::cout << "---- run " << run.pid << ": exit code " << run.exit_code << "\n";
      if (!run.out.empty()) std::cout << "-- its output\n" << run.out << "\n";
      const std::optional<fs::path> log = LogFileOf(run.pid);
      std::cout << "-- its log "
                << (log ? log->string() + "\n" + ReadFile(*log) : "(none under " + (app_ / "Logs").string() + ")")
                << "\n";
    }
  }

  // Runs the program from another working folder, with TEMP pointing at the test's own folder.
  RunResult Run(const std::vector<std::string>& args) { return Wait(Start(args)); }

  // A run started and not yet waited for: its process and the read end of its standard output.
  struct StartedRun {
    pid_t pid = -1;
    int out = -1;
  };

  // Starts the program as Run does and returns at once. With `without_permission_override` the
  // program cannot write where permissions forbid it even when the tests run as root.
  StartedRun Start(const std::vector<std::string>& args, bool without_permission_override = false) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return {};
    StartedRun started;
    started.pid = fork();
    if (started.pid == 0) {
      dup2(pipe_fds[1], STDOUT_FILENO);
      close(pipe_fds[0]);
      close(pipe_fds[1]);
      if (chdir("/") != 0) _exit(126);
      setenv("TEMP", temp_.c_str(), 1);
      for (const auto& [name, value] : environment_) setenv(name.c_str(), value.c_str(), 1);
      if (file_size_limit_ > 0) {
        // A file system that fills up, for this process alone and without root: a write past the
        // limit fails (EFBIG) instead of killing the process.
        signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit{static_cast<rlim_t>(file_size_limit_), static_cast<rlim_t>(file_size_limit_)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(124);
      }
      if (without_permission_override) {
        // Once the Firebird server package is installed, the embedded engine's lock folder
        // (/tmp/firebird) and the lock files it makes belong to firebird:firebird, mode 0770 and
        // 0660: without the right given up here only that group reaches them. The run joins it, as
        // the README asks of a service user that opens a database in-process.
        if (const struct group* firebird = ::getgrnam("firebird")) {
          std::vector<gid_t> groups(static_cast<size_t>(::getgroups(0, nullptr)) + 1);
          const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
          groups.resize(static_cast<size_t>(count < 0 ? 0 : count));
          groups.push_back(firebird->gr_gid);
          if (::setgroups(groups.size(), groups.data()) != 0) _exit(125);
        }
        tessaran::testing::DropPermissionOverrideForExec();
      }
      ExecProgram(program_, args);
    }
    close(pipe_fds[1]);
    started.out = pipe_fds[0];
    return started;
  }

  // Reads the run's standard output to its end and waits for it to exit.
  RunResult Wait(const StartedRun& started) {
    RunResult result;
    result.pid = started.pid;
    if (started.pid < 0) return result;
    char buffer[4096];
    ssize_t n;
    while ((n = read(started.out, buffer, sizeof buffer)) > 0) result.out.append(buffer, static_cast<size_t>(n));
    close(started.out);
    int status = 0;
    waitpid(started.pid, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    runs_.push_back(result);
    return result;
  }

  // The run's own log: Logs/Tessaran_YYYYMMDD_<pid>.log beside the INI file, by default the
  // program's own Zerb.ini.
  std::string LogOf(const RunResult& run) { return LogOf(run, app_ / "Logs"); }
  std::string LogOf(const RunResult& run, const fs::path& logs) {
    for (const auto& entry : fs::directory_iterator(logs)) {
      const std::string name = entry.path().filename().string();
      if (std::regex_match(name, std::regex("Tessaran_\\d{8}_" + std::to_string(run.pid) + "\\.log")))
        return ReadFile(entry.path());
    }
    ADD_FAILURE() << "no log file for pid " << run.pid;
    return "";
  }

  // The log file of the run `pid`, once the run made it.
  std::optional<fs::path> LogFileOf(pid_t pid) {
    std::error_code not_yet;
    for (const auto& entry : fs::directory_iterator(app_ / "Logs", not_yet)) {
      const std::string name = entry.path().filename().string();
      if (std::regex_match(name, std::regex("Tessaran_\\d{8}_" + std::to_string(pid) + "\\.log"))) return entry.path();
    }
    return std::nullopt;
  }
  //! The log of the run `pid` as far as it is written; empty before the run made it.
  std::string LogSoFar(pid_t pid) {
    const std::optional<fs::path> file = LogFileOf(pid);
    return file ? ReadFile(*file) : "";
  }
  //! Waits until the run `pid`, still going, has its log file and the file holds `text`; false
  //! after `limit`, a guard against a run that never writes it.
  bool WaitForLog(pid_t pid, const std::string& text = "", std::chrono::seconds limit = std::chrono::seconds(60)) {
    return tessaran::testing::WaitForChange(
        {app_ / "Logs"},
        [&] {
          const std::optional<fs::path> file = LogFileOf(pid);
          return file && (text.empty() || Contains(ReadFile(*file), text));
        },
        limit);
  }
  //! Waits until the started run has ended, without reaping it (Wait does); false when it still
  //! runs after `limit`.
  static bool WaitForEnd(const StartedRun& started, std::chrono::seconds limit) {
    return tessaran::testing::WaitForExit(started.pid, limit);
  }

  static bool EndsWithClosingLine(const std::string& log) {
    return std::regex_search(log, std::regex("\\[INFO\\] tessaran finalizado em \\d{2}/\\d{2}/\\d{4}\n\n$"));
  }

  std::string Exported(int company) {
    const std::string out = Isql("SET LIST ON; SELECT CAST(LIST(IdNota, ',') AS VARCHAR(200)) AS IDS FROM (SELECT "
                                 "IdNota FROM TNFeNota WHERE Empresa = " + std::to_string(company) +
                                 " AND Exportada = 'S' ORDER BY IdNota);");
    const std::string ids = tessaran::testing::IsqlListValue(out, "IDS");
    return ids == "<null>" ? "" : ids;
  }

  //! The archives the agent's table holds and has not settled, "<name>:<S|N>" (on the server or
  //! still being sent), in name order, joined by ",".
  std::string Reserved() {
    const std::string out = Isql("SET LIST ON; SELECT CAST(LIST(Arquivo || ':' || Confirmado, ',') AS VARCHAR(4000)) "
                                 "AS R FROM (SELECT Arquivo, Confirmado FROM TTessaranArquivo WHERE Liquidado = 'N' "
                                 "ORDER BY Arquivo);");
    const std::string reserved = tessaran::testing::IsqlListValue(out, "R");
    return reserved == "<null>" ? "" : reserved;
  }
  //! Whether nothing is left reserved: no archive unsettled, no invoice held.
  bool NothingReserved() {
    const std::string out = Isql("SET LIST ON; SELECT (SELECT COUNT(*) FROM TTessaranArquivo WHERE Liquidado = 'N') + "
                                 "(SELECT COUNT(*) FROM TTessaranArquivoNota) AS N FROM RDB$DATABASE;");
    return tessaran::testing::IsqlListValue(out, "N") == "0";
  }

  //! Has the database of WriteServerIni post kArchiveBeingSent or kArchiveOnTheServer each time a
  //! transaction that records `archive` (any archive when empty), not settled yet, commits: the
  //! moment Reserved() would first show it. Then listens for `name` of the two, from now on.
  std::unique_ptr<tessaran::testing::DatabaseEvent> ListenForArchiveRecord(const char* name,
                                                                           const std::string& archive = "") {
    Isql("SET TERM ^ ;\n"
         "CREATE OR ALTER TRIGGER TTessaranArquivo_Teste FOR TTessaranArquivo AFTER INSERT OR UPDATE AS\n"
         "BEGIN\n"
         "  IF (NEW.Liquidado = 'N' AND ('" + archive + "' = '' OR NEW.Arquivo = '" + archive + "')) THEN\n"
         "    POST_EVENT 'TESSARAN_TESTE_ARQUIVO_' || NEW.Confirmado;\n"
         "END^\n"
         "SET TERM ; ^\n");
    return std::make_unique<tessaran::testing::DatabaseEvent>(server_->ConnectionString(database_), server_->user(),
                                                              server_->password(), name);
  }
  static constexpr char kArchiveBeingSent[] = "TESSARAN_TESTE_ARQUIVO_N";
  static constexpr char kArchiveOnTheServer[] = "TESSARAN_TESTE_ARQUIVO_S";

  tessaran::testing::TempDir dir_;
  fs::path app_ = dir_.path() / "app";
  fs::path temp_ = dir_.path() / "temp";
  fs::path program_;
  fs::path database_;
  // Variables the next runs get on top of the test's own (a clock, a zone).
  std::vector<std::pair<std::string, std::string>> environment_;
  // Bytes past which no file the next runs write can grow (RLIMIT_FSIZE); 0 for no limit.
  long file_size_limit_ = 0;
  // The server that serves database_, once WriteServerIni named one.
  const tessaran::testing::FirebirdServer* server_ = nullptr;
  // Every run waited for, in order, for a failure to show.
  std::vector<RunResult> runs_;
};

}  // namespace agent_run

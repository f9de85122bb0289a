// The agent as a scheduled service, through the real executable: the command line a timer or a
// person types, stop signals at any moment, a server that is down, another run holding the lock,
// and what a killed run left behind.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <stop_token>
#include <string>
#include <thread>

#include "agent/agent_run_fixture.h"
#include "agent/arquivos_entregues.h"
#include "agent/archive_reader.h"
#include "agent/leftovers.h"
#include "agent/local_ftp_server.h"
#include "agent/run_lock.h"
#include "agent/sped_run_fixture.h"
#include "foundation/date_time.h"
#include "support/test_seed.h"

namespace fs = std::filesystem;
using namespace agent_run;

namespace {

class ServiceRunTest : public AgentRunTest {
 protected:
  std::set<int> Marked(int company) {
    std::istringstream out(tessaran::testing::RunIsql(
        database_, "SET LIST ON; SELECT IdNota FROM TNFeNota WHERE Empresa = " + std::to_string(company) +
                       " AND Exportada = 'S';"));
    std::set<int> ids;
    for (std::string line; std::getline(out, line);)
      if (line.rfind("IDNOTA", 0) == 0) ids.insert(std::stoi(line.substr(6)));
    return ids;
  }

  // The invoices of archives recorded as on the server and not yet marked.
  std::set<int> RecordedOnTheServer(int company) {
    std::istringstream out(tessaran::testing::RunIsql(
        database_, "SET LIST ON; SELECT N.IdNota FROM TTessaranArquivoNota N JOIN TTessaranArquivo A ON A.Destino = "
                   "N.Destino AND A.Arquivo = N.Arquivo WHERE A.Confirmado = 'S' AND A.Liquidado = 'N' AND "
                   "N.Empresa = " + std::to_string(company) + ";"));
    std::set<int> ids;
    for (std::string line; std::getline(out, line);)
      if (line.rfind("IDNOTA", 0) == 0) ids.insert(std::stoi(line.substr(6)));
    return ids;
  }

  // Entry name → how many complete archives under a final name hold it.
  std::map<std::string, int> EntriesOnServer(const fs::path& root) {
    std::map<std::string, int> count;
    for (const std::string& name : FilesIn(root)) {
      if (!std::regex_match(name, std::regex("[0-9]+_xmls_[0-9]+\\.7z"))) continue;
      for (const std::string& entry : ArchiveEntryNames(root / name)) ++count[entry];
    }
    return count;
  }

  // Runs the program with its standard error kept in `err`.
  RunResult RunKeepingErrors(const std::vector<std::string>& args, std::string& err) {
    const fs::path file = dir_.path() / "stderr.txt";
    const int saved = dup(STDERR_FILENO);
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDERR_FILENO);
    close(fd);
    const StartedRun started = Start(args);
    dup2(saved, STDERR_FILENO);
    close(saved);
    const RunResult run = Wait(started);
    err = ReadFile(file);
    return run;
  }
};

// The help forms print the usage and do nothing else; an argument the agent does not take is named
// with the usage on the error output and stops the run before the configuration or the database:
// nothing is sent or marked and the INI file stays as it was.
TEST_F(ServiceRunTest, CommandLine) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  const std::string ini = ReadFile(app_ / "Zerb.ini");
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string named;  // the argument the error names; empty for a help form
  };
  const Case cases[] = {
      {{"--help"}, 0, ""},
      {{"-h"}, 0, ""},
      {{"/h"}, 0, ""},
      {{"/H", "/I"}, 0, ""},
      {{"-?"}, 0, ""},
      {{"/?"}, 0, ""},
      {{"/I", "/X"}, 1, "/X"},
      {{"-help", "/I"}, 1, "-help"},
      {{"/I", "cfg.ini"}, 1, "cfg.ini"},
      {{"/C", "Zerb.ini", "/I", "--verbose"}, 1, "--verbose"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::string err;
    const RunResult run = RunKeepingErrors(c.args, err);
    EXPECT_EQ(run.exit_code, c.exit_code);
    if (c.named.empty()) {
      EXPECT_EQ(run.out, UsageText("tessaran") + "\n");
      EXPECT_EQ(err, "");
    } else {
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(err, "Parâmetro desconhecido: " + c.named + "\n\n" + UsageText("tessaran") + "\n");
    }
    // A mistake of the command line leaves nothing behind: no log, no lock.
    EXPECT_FALSE(fs::exists(app_ / "Logs"));
    EXPECT_FALSE(fs::exists(app_ / "tessaran.lock"));
  }
  EXPECT_EQ(ReadFile(app_ / "Zerb.ini"), ini);
  EXPECT_TRUE(FilesIn(ftp.root()).empty());
  EXPECT_EQ(Exported(1), "");
}

// Another run of the program folder holds the lock: this one does nothing and says "busy" (3),
// which a timer can tell from a failed run (2).
TEST_F(ServiceRunTest, ARunWhileAnotherHoldsTheLockExitsWithThree) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  {
    const std::unique_ptr<TRunLock> other = TRunLock::TryAcquire(app_ / "tessaran.lock");
    ASSERT_NE(other, nullptr);
    const RunResult busy = Run({"/I"});
    EXPECT_EQ(busy.exit_code, 3) << LogOf(busy);
    EXPECT_EQ(Exported(1), "");
  }
  const RunResult free = Run({"/I"});
  EXPECT_EQ(free.exit_code, 0) << LogOf(free);
  EXPECT_EQ(Exported(1), "1,2");
}

// A stop signal at a random moment of a six-archive export: the run ends with 2 and names the
// signal; every archive that reached the server has its invoices marked, and nothing is marked that
// is not there. A last run then leaves every invoice in exactly one archive, marked.
TEST_F(ServiceRunTest, AStopSignalAtAnyMomentLeavesEveryInvoiceOnceOnTheServer) {
  MakeDatabase(ManyInvoices(4, 7603));  // with invoices 1 and 2: 7602 pending, six archives
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do", {.command_delay_ms = 15});
  WriteIni(ftp.host(), "segr3do", database_.string());
  const unsigned seed = tessaran::testing::TestSeed(20261213);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> moment(0, 3000);
  const std::pair<int, const char*> signals[] = {
      {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}, {SIGTERM, "SIGTERM"}};
  std::map<std::string, int> id_of;
  for (int id = 1; id <= 7603; ++id) id_of[Key(1, id) + "-nfe.xml"] = id;
  for (const auto& [number, name] : signals) {
    const int delay = moment(random);
    SCOPED_TRACE(std::string(name) + " after " + std::to_string(delay) + " ms");
    const StartedRun started = Start({"/I"});
    // The moments are those of the run: counted from its log file, which exists once the program
    // took the signals (a signal before main ends any program, this one too).
    ASSERT_TRUE(WaitForLog(started.pid));
    // A signal at a random moment is what this test is about: this wait is the behaviour under test.
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    kill(started.pid, number);
    const RunResult run = Wait(started);
    const std::string log = LogOf(run);
    if (run.exit_code == 2) {
      EXPECT_TRUE(Contains(log, std::string("[WARN] Sinal ") + name + " recebido")) << log;
      EXPECT_TRUE(Contains(log, std::string("Execução interrompida pelo sinal ") + name)) << log;
    } else {
      EXPECT_EQ(run.exit_code, 0) << log;  // it ended before the signal
    }
    EXPECT_TRUE(EndsWithClosingLine(log)) << log;
    EXPECT_FALSE(Contains(log, "[ERROR]")) << log;
    std::set<int> on_server;
    for (const auto& [entry, times] : EntriesOnServer(ftp.root())) {
      EXPECT_EQ(times, 1) << entry;
      // A run the signal reached late also sent company 2's invoice; company 1's are the ones counted.
      if (entry.rfind("3526" + std::string(kCnpj1), 0) != 0) continue;
      ASSERT_EQ(id_of.count(entry), 1u) << entry;
      on_server.insert(id_of.at(entry));
    }
    // An archive whose marking the stop cut short (on a loaded server) stays recorded as on the
    // server, and the next run marks it: with the marked ones, it is exactly what the server holds.
    std::set<int> accounted = Marked(1);
    const std::set<int> recorded = RecordedOnTheServer(1);
    EXPECT_EQ(recorded.empty(), !Contains(log, "foi interrompida pelo sinal")) << log;
    accounted.insert(recorded.begin(), recorded.end());
    EXPECT_EQ(accounted, on_server);
    for (const std::string& file : FilesIn(ftp.root())) EXPECT_FALSE(Contains(file, ".parcial")) << file;
    EXPECT_TRUE(fs::is_empty(temp_)) << *fs::directory_iterator(temp_);
    // The archives the stop kept from leaving are not left recorded as being sent.
    EXPECT_EQ(Reserved().find(":N"), std::string::npos) << Reserved();
  }
  const RunResult last = Run({"/I"});
  ASSERT_EQ(last.exit_code, 0) << LogOf(last);
  std::set<int> all;
  for (int id = 1; id <= 7603; ++id) all.insert(id);
  all.erase(3);  // out of the window
  const std::map<std::string, int> entries = EntriesOnServer(ftp.root());
  for (int id : all) EXPECT_EQ(entries.count(Key(1, id) + "-nfe.xml") ? entries.at(Key(1, id) + "-nfe.xml") : 0, 1) << id;
  EXPECT_EQ(Marked(1), all);
}

// A server that refuses connections, one that accepts them and never answers, and one whose connections
// are reset before its greeting: the first company
// finds it out, the later ones fail at once with one error each naming them, their invoices stay
// pending, and the server is asked only once.
TEST_F(ServiceRunTest, ADeadServerIsTriedOncePerRun) {
  MakeDatabase(Company(4, "12.345.678/0001-95", "'3'", "'S'") + Invoice(4, 1, "P", "N", 1));
  for (const std::string mode : {"refusing", "silent", "resetting"}) {
    SCOPED_TRACE(mode);
    const bool silent = mode == "silent";
    // A bound socket that never listens refuses; one that listens and never accepts is silent: the
    // kernel completes the connection and the server never greets; one that accepts and resets each
    // connection before a word is what a firewall or a proxy on the way may do.
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    if (mode != "refusing") {
      ASSERT_EQ(listen(sock, 16), 0);
    }
    std::atomic<int> reset{0};
    std::jthread resetter;
    if (mode == "resetting") {
      resetter = std::jthread([sock, &reset](std::stop_token stop) {
        while (!stop.stop_requested()) {
          pollfd ready{sock, POLLIN, 0};
          if (poll(&ready, 1, 50) <= 0) continue;
          const int c = accept(sock, nullptr, nullptr);
          if (c < 0) continue;
          const linger abort_it{1, 0};
          setsockopt(c, SOL_SOCKET, SO_LINGER, &abort_it, sizeof abort_it);
          close(c);
          ++reset;
        }
      });
    }
    WriteIni("127.0.0.1:" + std::to_string(ntohs(address.sin_port)), "segr3do", database_.string());
    const RunResult run = Run({"/I"});
    const std::string log = LogOf(run);
    EXPECT_EQ(run.exit_code, 2) << log;
    // The companies come in the database's order: whichever is first finds the server dead.
    int failed_fast = 0;
    for (const char* company : {"Loja 1 \\(Id: 1\\)", "Loja 2 \\(Id: 2\\)", "Loja 4 \\(Id: 4\\)"}) {
      failed_fast += std::regex_search(log, std::regex(std::string("\\[ERROR\\] Empresa ") + company +
                                                       " não processada: o servidor FTP não respondeu antes nesta "
                                                       "execução \\(.+\\); não será tentado de novo"));
    }
    EXPECT_EQ(failed_fast, 2) << log;
    EXPECT_EQ(Exported(1), "");
    EXPECT_EQ(Exported(2), "2");
    EXPECT_EQ(Exported(4), "");
    if (silent) {
      // The connections waiting in the queue: one per run, not one per company.
      fcntl(sock, F_SETFL, O_NONBLOCK);
      int connections = 0;
      for (int c; (c = accept(sock, nullptr, nullptr)) >= 0; ++connections) close(c);
      EXPECT_EQ(connections, 1);
    }
    if (mode == "resetting") {
      resetter.request_stop();
      resetter.join();
      EXPECT_EQ(reset.load(), 1);
    }
    close(sock);
  }
}

// What runs killed before cleaning up left: this program folder's TEMP folders, an INI write's
// temporary and half-done uploads of its companies' files go, each logged; other program folders'
// folders, links, foreign names and other companies' uploads stay.
TEST_F(ServiceRunTest, LeftoversOfKilledRunsAreRemovedAndNothingElse) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  const std::string own = PrivateTempPrefix((app_ / "").string());
  const fs::path victim = dir_.path() / "alheio";
  fs::create_directories(victim);
  std::ofstream(victim / "dados.txt") << "de outro usuário";
  // Ours: a folder with a file and a link to the foreign folder inside.
  fs::create_directories(temp_ / (own + "a1B2c3"));
  std::ofstream(temp_ / (own + "a1B2c3") / (std::string("1_xmls_") + kCnpj1 + ".7z")) << "meio arquivo";
  fs::create_directory_symlink(victim, temp_ / (own + "a1B2c3") / "link");
  const std::set<std::string> foreign_temp = {
      "tessaran-x1y2z3",                        // no program folder in its name: whose is unknown
      PrivateTempPrefix("/outra/pasta/") + "a1B2c3",  // another program folder's
      own + "zz",                               // not a name mkdtemp gives
      own + "l1n2k3",                           // a link, never followed
  };
  for (const std::string& name : foreign_temp)
    if (name != own + "l1n2k3") fs::create_directories(temp_ / name);
  fs::create_directory_symlink(victim, temp_ / (own + "l1n2k3"));
  // The INI file's: only the temporary of its own name with the random of a replacing write.
  const std::string ini_temp = ".Zerb.ini.0123456789ABCDEF.tmp";
  const std::set<std::string> foreign_app = {".Zerb.ini.0123456789ABCDEG.tmp", ".outro.ini.0123456789ABCDEF.tmp"};
  std::ofstream(app_ / ini_temp) << "[Dados]";
  // A delivery record's write killed midway leaves its temporary beside it.
  const std::string record_temp = ".tessaran.arquivos.json.0123456789ABCDEF.tmp";
  std::ofstream(app_ / record_temp) << "{";
  for (const std::string& name : foreign_app) std::ofstream(app_ / name) << "x";
  // On the server: the company's archive and SPED uploads that never finished, and others'.
  const std::string sped = std::string(kCnpj1) + "-SPED_01-01_a_31-01_(ICMS,IPI).txt";
  const std::set<std::string> ours_ftp = {std::string("7_xmls_") + kCnpj1 + ".7z.4242-0badcafe.parcial",
                                          sped + ".17-deadbeef.parcial"};
  const std::set<std::string> foreign_ftp = {std::string("7_xmls_") + kCnpj3 + ".7z.4242-0badcafe.parcial",
                                             "relatorio.txt.4242-0badcafe.parcial",
                                             std::string("7_xmls_") + kCnpj1 + ".7z.4242-0badcafe.parcial.bak",
                                             std::string("x7_xmls_") + kCnpj1 + ".7z.4242-0badcafe.parcial"};
  fs::create_directories(ftp.root());
  for (const std::string& name : ours_ftp) std::ofstream(ftp.root() / name) << "x";
  for (const std::string& name : foreign_ftp) std::ofstream(ftp.root() / name) << "x";

  const RunResult run = Run({"/I"});
  const std::string log = LogOf(run);
  ASSERT_EQ(run.exit_code, 0) << log;
  EXPECT_EQ(FilesIn(temp_), foreign_temp);
  EXPECT_EQ(FilesIn(victim), std::set<std::string>{"dados.txt"});
  EXPECT_TRUE(Contains(log, "[INFO] Pasta temporária de uma execução interrompida removida: " +
                                (temp_ / (own + "a1B2c3")).string()))
      << log;
  EXPECT_FALSE(fs::exists(app_ / ini_temp));
  EXPECT_FALSE(fs::exists(app_ / record_temp));
  for (const std::string& name : foreign_app) EXPECT_TRUE(fs::exists(app_ / name)) << name;
  EXPECT_TRUE(Contains(log, "[INFO] Arquivo temporário de uma execução interrompida removido: " +
                                (app_ / ini_temp).string()))
      << log;
  std::set<std::string> expected_ftp = foreign_ftp;
  expected_ftp.insert({std::string("1_xmls_") + kCnpj1 + ".7z", std::string("1_xmls_") + kCnpj2 + ".7z"});
  // The leftover's own number is never taken again: the new archive goes above the highest final name.
  EXPECT_EQ(FilesIn(ftp.root()), expected_ftp);
  for (const std::string& name : ours_ftp)
    EXPECT_TRUE(Contains(log, "[INFO] Envio incompleto de uma execução interrompida removido do FTP: " + name)) << log;
  EXPECT_EQ(Exported(1), "1,2");
}

// /opt/tessaran/Zerb.ini as a link into an etc folder: the run reads its settings through the link,
// and the temporary a killed write left beside the target goes, the link and the target staying.
TEST_F(ServiceRunTest, ALinkedIniIsReadThroughItsLinkAndItsWriteLeftoverGoes) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  const fs::path etc = dir_.path() / "etc";
  fs::create_directories(etc);
  fs::rename(app_ / "Zerb.ini", etc / "Zerb.ini");
  fs::create_symlink(etc / "Zerb.ini", app_ / "Zerb.ini");
  const std::string left = ".Zerb.ini.0123456789ABCDEF.tmp";
  std::ofstream(etc / left) << "[Dados]";

  const RunResult run = Run({"/I"});
  const std::string log = LogOf(run);
  ASSERT_EQ(run.exit_code, 0) << log;
  EXPECT_EQ(Exported(1), "1,2");
  EXPECT_EQ(FilesIn(etc), std::set<std::string>{"Zerb.ini"});
  EXPECT_TRUE(fs::is_symlink(app_ / "Zerb.ini"));
  EXPECT_TRUE(Contains(log, "Arquivo temporário de uma execução interrompida removido: " + (etc / left).string()))
      << log;
}

// A SPED generation killed before it renamed its file left the temporary beside it: the next
// generation of that company's month removes it; other names and a link stay.
TEST_F(ServiceRunTest, TemporariesOfAKilledSpedGenerationAreRemoved) {
  MakeDatabase(sped_run::kRegistrations);
  const fs::path sped = dir_.path() / "sped";
  tessaran::testing::RunIsql(database_, sped_run::SpedFolder(sped));
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  const TDateTime month = StartOfTheMonth(IncMonth(SystemClock().Now(), -1));
  const fs::path folder = sped / FormatDateTime("yyyy", month) / FormatDateTime("yyyy-mm", month) / "Empresa_1";
  fs::create_directories(folder);
  const std::string killed = ".SPED_01-01_a_31-01_(ICMS).txt.0123456789ABCDEF.tmp";
  const std::set<std::string> foreign = {".notas.txt.0123456789ABCDEF.tmp", ".SPED_a.txt.0123456789ABCDEF.tmp.bak",
                                         ".SPED_b.txt.FEDCBA9876543210.tmp"};
  std::ofstream(folder / killed) << "|0000|";
  std::ofstream(folder / ".notas.txt.0123456789ABCDEF.tmp") << "x";
  std::ofstream(folder / ".SPED_a.txt.0123456789ABCDEF.tmp.bak") << "x";
  std::ofstream(dir_.path() / "alvo.txt") << "de outro";
  fs::create_symlink(dir_.path() / "alvo.txt", folder / ".SPED_b.txt.FEDCBA9876543210.tmp");

  const RunResult run = Run({});
  const std::string log = LogOf(run);
  ASSERT_EQ(run.exit_code, 0) << log;
  std::set<std::string> left;
  for (const std::string& name : FilesIn(folder))
    if (name[0] == '.') left.insert(name);
  EXPECT_EQ(left, foreign);
  EXPECT_EQ(ReadFile(dir_.path() / "alvo.txt"), "de outro");
  EXPECT_TRUE(Contains(log, "[INFO] Arquivo temporário de uma execução interrompida removido: " +
                                (folder / killed).string()))
      << log;
}

}  // namespace

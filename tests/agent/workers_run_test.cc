// The company loop on several workers, through the real executable: what reaches the FTP server and
// the ERP database, the closing line and the log read as with one worker; a stop signal in the middle
// of a run loses and repeats nothing.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "agent/agent_run_fixture.h"
#include "agent/arquivos_entregues.h"
#include "agent/local_ftp_server.h"
#include "agent/sped_run_fixture.h"

namespace fs = std::filesystem;
using namespace agent_run;

namespace {

constexpr int kFirstExtra = 4;
constexpr int kLastExtra = 11;

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
std::string CnpjOf(int company) { return "20000" + Two(company) + "0001" + "00"; }
// The register's CNPJ of an extra company: 20.000.0NN/0001 with its check digits, as the export
// takes only a valid one.
std::string RegisteredCnpj(int company) {
  std::string digits = "200000" + Two(company) + "0001";
  for (const int first_weight : {5, 6}) {
    int sum = 0, weight = first_weight;
    for (const char d : digits) {
      sum += (d - '0') * weight;
      weight = weight == 2 ? 9 : weight - 1;
    }
    const int rest = sum % 11;
    digits += static_cast<char>('0' + (rest < 2 ? 0 : 11 - rest));
  }
  return digits.substr(0, 2) + "." + digits.substr(2, 3) + "." + digits.substr(5, 3) + "/" + digits.substr(8, 4) + "-" +
         digits.substr(12, 2);
}
std::string KeyOf(int company, int id) {
  std::string key = "3526" + CnpjOf(company) + "5500" + std::to_string(100000000 + company * 1000 + id);
  key.resize(44, '0');
  return key;
}

// Companies kFirstExtra to kLastExtra beside the fixture's 1 and 2, each with `invoices` pending.
std::string MoreCompanies(int invoices) {
  std::string sql;
  for (int c = kFirstExtra; c <= kLastExtra; ++c) {
    sql += Company(c, RegisteredCnpj(c), "'3'", "'S'");
    for (int id = 1; id <= invoices; ++id)
      sql += "INSERT INTO TNFeNota (Empresa, IdNota, Chave, XML_NFe, DataEmissao, Status, Exportada) VALUES (" +
             std::to_string(c) + ", " + std::to_string(id) + ", '" + KeyOf(c, id) + "', '<nfeProc>" +
             std::to_string(c) + "/" + std::to_string(id) + "</nfeProc>', CURRENT_DATE - 1, 'P', 'N');\n";
  }
  return sql;
}

// The log without its times, its start line, the line that counts the workers and the archives'
// sizes (the 7z header holds the time it was made): what a reader follows, company by company.
std::string Followed(const std::string& log) {
  std::string out;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    line = std::regex_replace(line, std::regex("^\\d{2}:\\d{2}:\\d{2}\\.\\d{3} "), "");
    line = std::regex_replace(line, std::regex(", \\d+ bytes$"), ", N bytes");
    if (Contains(line, "iniciado: configuração") || Contains(line, "trabalhadores ao mesmo tempo")) continue;
    out += line + "\n";
  }
  return out;
}

// The first line where the two texts part, for a failure's message.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream in_a(a), in_b(b);
  std::string line_a, line_b;
  for (int n = 1;; ++n) {
    const bool more_a = static_cast<bool>(std::getline(in_a, line_a));
    const bool more_b = static_cast<bool>(std::getline(in_b, line_b));
    if (!more_a && !more_b) return "";
    if (!more_a || !more_b || line_a != line_b)
      return "line " + std::to_string(n) + ":\n  " + (more_a ? line_a : "<end>") + "\n  " + (more_b ? line_b : "<end>");
  }
}

std::string ClosingLine(const std::string& log) {
  std::smatch m;
  return std::regex_search(log, m, std::regex("Fim da execução: [^\n]*")) ? m.str() : "";
}

class WorkersRunTest : public AgentRunTest {
 protected:
  void WriteIniWith(const LocalFtpServer& ftp, const std::string& tessaran) {
    WriteIni(ftp.host(), "segr3do", database_.string());
    std::ofstream(app_ / "Zerb.ini", std::ios::app) << "[Tessaran]\r\n" << tessaran;
  }

  // Entry name → how many archives under a final name on the server hold it.
  static std::map<std::string, int> EntriesOnServer(const fs::path& root) {
    std::map<std::string, int> count;
    for (const std::string& name : FilesIn(root)) {
      if (!std::regex_match(name, std::regex("[0-9]+_xmls_[0-9]{14}\\.7z"))) continue;
      for (const std::string& entry : ArchiveEntryNames(root / name)) ++count[entry];
    }
    return count;
  }

  std::string Pending() {
    return tessaran::testing::IsqlListValue(
        Isql("SET LIST ON; SELECT COUNT(*) AS N FROM TNFeNota WHERE Exportada = 'N' AND Status IN ('P', 'C') AND "
             "DataEmissao >= DATEADD(-45 DAY TO CURRENT_DATE) AND Empresa IN (SELECT Codigo FROM TGerEmpresa WHERE "
             "Ativa = 'S');"),
        "N");
  }
};

// One worker and four over the same companies and month: the same archives' contents and SPED files,
// each once, every invoice marked, the same closing line and the same log but for its times. Companies
// 4 to 11 have no SPED settings: their files fail and the others still go.
TEST_F(WorkersRunTest, SeveralWorkersDeliverWhatOneDoesAndTheLogReadsTheSame) {
  constexpr char kDay10[] = "DATEADD(9 DAY TO DATEADD(-1 MONTH TO CURRENT_DATE - EXTRACT(DAY FROM CURRENT_DATE) + 1))";
  const fs::path sped = dir_.path() / "sped";
  std::map<std::string, std::string> logs, closing;
  std::map<std::string, std::map<std::string, int>> entries;
  std::map<std::string, std::map<std::string, std::string>> sped_files;
  for (const std::string workers : {"1", "4"}) {
    SCOPED_TRACE(workers);
    fs::remove_all(sped);
    fs::remove(app_ / kArquivosEntreguesFileName);
    fs::remove(app_ / "tessaran.sped.json");
    fs::remove(app_ / "tessaran.avisos");  // a once-a-day warning comes again
    if (!database_.empty()) fs::remove(database_);
    MakeDatabase(std::string(sped_run::kRegistrations) + sped_run::Sale(1, 101, kDay10) +
                 sped_run::Sale(2, 101, kDay10) + MoreCompanies(5));
    tessaran::testing::RunIsql(database_, sped_run::SpedFolder(sped));
    FtpServerFaults recorded;
    recorded.record_commands = true;
    LocalFtpServer ftp(dir_.path() / ("ftp" + workers), "agente", "segr3do", recorded);
    WriteIniWith(ftp, "Trabalhadores=" + workers + "\r\n");

    const RunResult run = Run({});
    const std::string log = LogOf(run);
    EXPECT_EQ(run.exit_code, 2) << log;
    EXPECT_EQ(Contains(log, "Empresas processadas por 4 trabalhadores ao mesmo tempo"), workers == "4") << log;
    logs[workers] = Followed(log);
    closing[workers] = ClosingLine(log);
    entries[workers] = EntriesOnServer(ftp.root());
    for (const auto& [entry, count] : entries[workers]) EXPECT_EQ(count, 1) << entry;
    EXPECT_EQ(Pending(), "0");
    for (const std::string& name : FilesIn(ftp.root()))
      if (Contains(name, "-SPED_")) sped_files[workers][name] = ReadFile(ftp.root() / name);
    EXPECT_EQ(sped_files[workers].size(), 2u) << log;
    EXPECT_TRUE(EndsWithClosingLine(log)) << log;
    // Each worker logs in once and keeps its session for all its companies.
    int logins = 0;
    std::istringstream commands(ReadFile(ftp.commands_file()));
    for (std::string line; std::getline(commands, line);) logins += line.rfind("PASS", 0) == 0;
    EXPECT_EQ(logins, std::stoi(workers)) << log;
  }
  // 2 invoices of company 1 in the window, 1 of company 2, 5 of each other company.
  EXPECT_EQ(entries["4"].size(), 3u + (kLastExtra - kFirstExtra + 1) * 5u);
  EXPECT_EQ(entries["4"], entries["1"]);
  EXPECT_TRUE(sped_files["4"] == sped_files["1"]);
  EXPECT_NE(closing["1"], "");
  EXPECT_EQ(closing["4"], closing["1"]);
  EXPECT_TRUE(logs["4"] == logs["1"]) << FirstDifference(logs["4"], logs["1"]);
}

// SIGTERM while four workers are exporting: the companies under way end in order, no other starts,
// the run exits 2 naming those not reached, and the next run sends the rest: every invoice on the
// server once, and marked.
TEST_F(WorkersRunTest, AStopAmidSeveralWorkersLosesAndRepeatsNothing) {
  MakeDatabase(MoreCompanies(3));
  // The first rename of an archive to its final name is held, and the whole server with it: no worker
  // can end its company, so the four are under way and the other companies wait for one of them.
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do", FtpServerFaults{.hold_command = "RNTO"});
  WriteIniWith(ftp, "Trabalhadores=4\r\n");

  const StartedRun started = Start({"/I"});
  EXPECT_TRUE(ftp.WaitUntilHeld()) << LogSoFar(started.pid);
  kill(started.pid, SIGTERM);
  // Let go once the run has taken the signal: every worker then ends the company it has and no other.
  EXPECT_TRUE(WaitForLog(started.pid, "Sinal SIGTERM recebido")) << LogSoFar(started.pid);
  ftp.Release();
  const RunResult first = Wait(started);
  const std::string log = LogOf(first);
  EXPECT_EQ(first.exit_code, 2) << log;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(log, m, std::regex("Execução interrompida pelo sinal SIGTERM: (\\d+) empresa\\(s\\) não "
                                                   "processada\\(s\\)(?: \\(Id: ([0-9, ]+)\\))?")))
      << log;
  // The companies named as not reached are exactly those whose export never began.
  std::set<std::string> not_reached, began;
  const std::string named = m[2].str();
  const std::regex number("\\d+"), query("Consultando notas [^\n]*\\(Id: (\\d+)\\)");
  for (std::sregex_iterator it(named.begin(), named.end(), number), end; it != end; ++it)
    not_reached.insert(it->str());
  for (std::sregex_iterator it(log.begin(), log.end(), query), end; it != end; ++it)
    began.insert((*it)[1].str());
  EXPECT_EQ(std::stoi(m[1].str()), static_cast<int>(not_reached.size()));
  EXPECT_EQ(began.size() + not_reached.size(), 2u + (kLastExtra - kFirstExtra + 1)) << log;
  for (const std::string& company : not_reached) EXPECT_EQ(began.count(company), 0u) << company;
  EXPECT_GT(not_reached.size(), 0u) << log;
  // The signal is the run's news: said once, when it came, not inside the block of the company whose
  // worker happened to notice it first (there it read as that company's and came out of order).
  const std::regex arrival("[^\n]*Sinal SIGTERM recebido[^\n]*");
  std::vector<std::string> arrivals;
  for (std::sregex_iterator it(log.begin(), log.end(), arrival), end; it != end; ++it) arrivals.push_back(it->str());
  ASSERT_EQ(arrivals.size(), 1u) << log;
  EXPECT_FALSE(Contains(arrivals[0], "(empresa")) << arrivals[0];
  EXPECT_LT(log.find(arrivals[0]), log.find("Execução interrompida pelo sinal SIGTERM")) << log;
  for (const auto& [entry, count] : EntriesOnServer(ftp.root())) EXPECT_EQ(count, 1) << entry;

  const RunResult second = Run({"/I"});
  EXPECT_EQ(second.exit_code, 0) << LogOf(second);
  const std::map<std::string, int> all = EntriesOnServer(ftp.root());
  EXPECT_EQ(all.size(), 3u + (kLastExtra - kFirstExtra + 1) * 3u);
  for (const auto& [entry, count] : all) EXPECT_EQ(count, 1) << entry;
  EXPECT_EQ(Pending(), "0");
}

// A password the server refuses is tried once per run, not once per worker: every company fails with
// the remedy, and the server sees one failed login where a few more could lock the account out.
TEST_F(WorkersRunTest, ARefusedPasswordIsTriedOncePerRunAndNamesTheRemedy) {
  MakeDatabase(MoreCompanies(2));
  FtpServerFaults recorded;
  recorded.record_commands = true;
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do", recorded);
  WriteIni(ftp.host(), "n4o-e-esta-senha", database_.string());
  std::ofstream(app_ / "Zerb.ini", std::ios::app) << "[Tessaran]\r\nTrabalhadores=4\r\n";

  const RunResult run = Run({"/I"});
  const std::string log = LogOf(run);
  EXPECT_EQ(run.exit_code, 2) << log;
  int logins = 0;
  std::istringstream commands(ReadFile(ftp.commands_file()));
  for (std::string line; std::getline(commands, line);) logins += line.rfind("PASS", 0) == 0;
  EXPECT_EQ(logins, 1) << log;
  const std::regex refused("\\[ERROR\\] Empresa [^\n]*não processada: o servidor FTP recusou o login antes nesta "
                           "execução [^\n]*confira UserName e Password da seção \\[FTP\\]");
  const auto skipped = std::distance(std::sregex_iterator(log.begin(), log.end(), refused), std::sregex_iterator());
  EXPECT_EQ(skipped, 2 + (kLastExtra - kFirstExtra + 1) - 1) << log;
  EXPECT_TRUE(Contains(ClosingLine(log), std::to_string(2 + kLastExtra - kFirstExtra + 1) + " com falha")) << log;
  EXPECT_TRUE(FilesIn(ftp.root()).empty());
  EXPECT_NE(Pending(), "0");
}

// A worker count that is no number from 1 to 16 stops the start, naming the key and the remedy.
TEST_F(WorkersRunTest, AWorkerCountOutOfRangeStopsTheStart) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  for (const std::string value : {"0", "17", "quatro", "-2"}) {
    SCOPED_TRACE(value);
    WriteIniWith(ftp, "Trabalhadores=" + value + "\r\n");
    const RunResult run = Run({"/I"});
    const std::string log = LogOf(run);
    EXPECT_EQ(run.exit_code, 1) << log;
    EXPECT_TRUE(Contains(log, "Configuração inválida: [Tessaran] Trabalhadores \"" + value + "\" em ")) << log;
    EXPECT_TRUE(Contains(log, "use um número de 1 a 16")) << log;
  }
  EXPECT_EQ(Exported(1), "");
}

}  // namespace

// The export's promise through the real executable: an invoice is marked only when its XML sits,
// under its own name, in a complete archive on the server that no later run replaces.
#include <fcntl.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "agent/agent_run_fixture.h"
#include "agent/archive_reader.h"
#include "agent/arquivos_entregues.h"
#include "agent/sped_entregas.h"
#include "agent/local_ftp_server.h"
#include "support/test_seed.h"

namespace fs = std::filesystem;
using namespace agent_run;

namespace {

std::string InvoiceWithKey(int company, int id, const std::string& key_sql) {
  return "INSERT INTO TNFeNota (Empresa, IdNota, Chave, XML_NFe, DataEmissao, Status, Exportada) VALUES (" +
         std::to_string(company) + ", " + std::to_string(id) + ", " + key_sql + ", '<nfeProc>" +
         std::to_string(company) + "/" + std::to_string(id) + "</nfeProc>', CURRENT_DATE - 1, 'P', 'N');\n";
}

std::string ArchiveName(int n, const char* cnpj) { return std::to_string(n) + "_xmls_" + cnpj + ".7z"; }

// Entry name → archive names holding it, over the complete archives under a final name on the
// server for the CNPJ (files in flight and broken archives are no archive).
std::map<std::string, std::vector<std::string>> EntriesOnServer(const fs::path& root, const std::string& cnpj) {
  std::map<std::string, std::vector<std::string>> where;
  const std::regex final_name("[0-9]+_xmls_" + cnpj + "\\.7z");
  for (const std::string& name : FilesIn(root)) {
    if (!std::regex_match(name, final_name)) continue;
    for (const std::string& entry : ArchiveEntryNames(root / name)) where[entry].push_back(name);
  }
  return where;
}

class ExportRunTest : public AgentRunTest {
 protected:
  int Count(const std::string& condition) {
    const std::string out = tessaran::testing::RunIsql(
        database_, "SET LIST ON; SELECT COUNT(*) AS N FROM TNFeNota WHERE " + condition + ";");
    return std::stoi(tessaran::testing::IsqlListValue(out, "N"));
  }
  void Execute(const std::string& sql) { tessaran::testing::RunIsql(database_, sql); }
  std::set<int> Marked(int company) {
    std::istringstream out(tessaran::testing::RunIsql(
        database_, "SET LIST ON; SELECT IdNota FROM TNFeNota WHERE Empresa = " + std::to_string(company) +
                       " AND Exportada = 'S';"));
    std::set<int> ids;
    for (std::string line; std::getline(out, line);) {
      if (line.rfind("IDNOTA", 0) == 0) ids.insert(std::stoi(line.substr(6)));
    }
    return ids;
  }
  // Starts the program as Run does, kills it with SIGKILL after `delay` unless it ended before.
  void RunAndKill(std::chrono::milliseconds delay) {
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      setenv("TEMP", temp_.c_str(), 1);
      if (chdir("/") != 0) _exit(126);
      std::string path = program_.string();
      std::string quiet = "/I";
      char* argv[] = {path.data(), quiet.data(), nullptr};
      execv(path.c_str(), argv);
      _exit(127);
    }
    // A kill at a given moment of the run is the fault under test: this wait is the behaviour.
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }

  static bool Contains(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }
};

// A run that finds new invoices numbers its archive above the one a former run left: both batches
// stay on the server for the receiving side.
TEST_F(ExportRunTest, TwoRunsWithNewInvoicesBetweenThemLeaveBothBatchesOnTheServer) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  const RunResult first = Run({"/I"});
  const std::string log = LogOf(first);
  ASSERT_EQ(first.exit_code, 0) << log;
  EXPECT_EQ(first.out, "");  // without /V the program writes nothing to its output
  EXPECT_TRUE(std::regex_search(log, std::regex("\\[INFO\\] Arquivo 1_xmls_11222333000181\\.7z enviado: 2 XMLs, "
                                                "[0-9]+ bytes\n")))
      << log;
  EXPECT_TRUE(Contains(log, "Empresa Loja 1 (Id: 1): 1 arquivo(s) enviado(s), 0 com falha; 2 nota(s) marcada(s) "
                            "como exportada(s); 0 nota(s) pendente(s)\n"))
      << log;
  // Invoice 3 of company 1 is 60 days old and was never exported.
  EXPECT_TRUE(std::regex_search(log, std::regex("\\[WARN\\] 1 nota\\(s\\) da empresa Loja 1 \\(Id: 1\\) saíram da "
                                                "janela de 45 dias sem ter sido exportadas \\(a mais antiga emitida "
                                                "em [0-9]{2}/[0-9]{2}/[0-9]{4}\\)")))
      << log;

  Execute(Invoice(1, 4, "P", "N", 0) + Invoice(1, 5, "P", "N", 0));
  const RunResult second = Run({"/I"});
  ASSERT_EQ(second.exit_code, 0) << LogOf(second);
  const std::map<std::string, std::string> first_batch = {{Key(1, 1) + "-nfe.xml", "<nfeProc>1/1 ação</nfeProc>"},
                                                          {Key(1, 2) + "-nfe.xml", "<nfeProc>1/2 ação</nfeProc>"}};
  const std::map<std::string, std::string> second_batch = {{Key(1, 4) + "-nfe.xml", "<nfeProc>1/4 ação</nfeProc>"},
                                                           {Key(1, 5) + "-nfe.xml", "<nfeProc>1/5 ação</nfeProc>"}};
  EXPECT_EQ(ReadArchive(ftp.root() / ArchiveName(1, kCnpj1)), first_batch);
  EXPECT_EQ(ReadArchive(ftp.root() / ArchiveName(2, kCnpj1)), second_batch);
  EXPECT_EQ(FilesIn(ftp.root()),
            (std::set<std::string>{ArchiveName(1, kCnpj1), ArchiveName(2, kCnpj1), ArchiveName(1, kCnpj2)}));
  EXPECT_EQ(Exported(1), "1,2,4,5");
}

// 1,510 invoices: the first run sends one archive of 1,500 and says that 10 wait; the second sends
// those 10 in an archive of its own. Every invoice is on the server exactly once, and marked.
TEST_F(ExportRunTest, FifteenHundredTenInvoicesOverTwoRunsReachTheServerExactlyOnce) {
  std::string extra;
  for (int id = 4; id <= 1511; ++id) extra += Invoice(1, id, "P", "N", id % 40);
  MakeDatabase(extra);
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  const RunResult first = Run({"/I"});
  const std::string log = LogOf(first);
  ASSERT_EQ(first.exit_code, 0) << log;
  EXPECT_TRUE(Contains(log, "10 nota(s) além dos arquivos de 1500 XMLs ficaram para a próxima execução")) << log;
  EXPECT_TRUE(Contains(log, "1500 nota(s) marcada(s) como exportada(s); 10 nota(s) pendente(s) (10 para a "
                            "próxima execução)"))
      << log;
  ASSERT_EQ(Run({"/I"}).exit_code, 0);

  std::multiset<std::string> entries;
  for (const std::string& name : {ArchiveName(1, kCnpj1), ArchiveName(2, kCnpj1)}) {
    for (const std::string& entry : ArchiveEntryNames(ftp.root() / name)) entries.insert(entry);
  }
  EXPECT_EQ(ArchiveEntryNames(ftp.root() / ArchiveName(2, kCnpj1)).size(), 10u);
  EXPECT_EQ(entries.size(), 1510u);
  for (int id = 1; id <= 1511; ++id) {
    if (id == 3) continue;  // out of the window
    EXPECT_EQ(entries.count(Key(1, id) + "-nfe.xml"), 1u) << id;
  }
  EXPECT_EQ(Count("Empresa = 1 AND Exportada = 'S'"), 1510);
}

// Companies whose archives could not be told apart are refused, each with an error naming it; the
// others go on.
TEST_F(ExportRunTest, CompaniesWithoutOrWithRepeatedCnpjDigitsAreRefused) {
  MakeDatabase(Company(4, "./-", "'3'", "'S'") + Invoice(4, 1, "P", "N", 1) +
               Company(5, "44555666000181", "'3'", "'S'") + Invoice(5, 1, "P", "N", 1) +
               Company(6, "11.222.333/0001-81", "'3'", "'N'") +
               // An alphanumeric CNPJ typed in lower case is the same CNPJ.
               Company(7, "12.abc.345/0001-88", "'3'", "'S'") + Invoice(7, 1, "P", "N", 1) +
               Company(8, "12ABC345000188", "'3'", "'S'") + Invoice(8, 1, "P", "N", 1));
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  const RunResult run = Run({"/I"});
  const std::string log = LogOf(run);
  EXPECT_EQ(run.exit_code, 2) << log;
  EXPECT_TRUE(Contains(log, "Erro A empresa Loja 4 (Id: 4) não tem CNPJ/CPF no cadastro")) << log;
  EXPECT_TRUE(Contains(log, "Erro A empresa Loja 2 (Id: 2) tem o mesmo CNPJ/CPF 44555666000181 da empresa ativa "
                            "Loja 5 (Id: 5)"))
      << log;
  EXPECT_TRUE(Contains(log, "Erro A empresa Loja 5 (Id: 5) tem o mesmo CNPJ/CPF 44555666000181 da empresa ativa "
                            "Loja 2 (Id: 2)"))
      << log;
  for (const char* pair : {"Loja 7 (Id: 7) tem o mesmo CNPJ/CPF 12ABC345000188 da empresa ativa Loja 8 (Id: 8)",
                           "Loja 8 (Id: 8) tem o mesmo CNPJ/CPF 12ABC345000188 da empresa ativa Loja 7 (Id: 7)"})
    EXPECT_TRUE(Contains(log, std::string("Erro A empresa ") + pair)) << log;
  EXPECT_EQ(Exported(7), "");
  EXPECT_EQ(Exported(8), "");
  // Company 1 shares its CNPJ only with an inactive company: it goes as always.
  EXPECT_EQ(Exported(1), "1,2");
  EXPECT_EQ(Exported(2), "2");
  EXPECT_EQ(Exported(4), "");
  EXPECT_EQ(Exported(5), "");
  EXPECT_EQ(FilesIn(ftp.root()), std::set<std::string>{ArchiveName(1, kCnpj1)});
}

// Anyone who can write to the login folder can leave a file with a number past the numbering: it is
// ignored with a warning naming it, and the company's archives are numbered above the others and sent.
TEST_F(ExportRunTest, ArchiveNumbersPastTheNumberingOnTheServerAreIgnored) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  const std::string huge[] = {"9223372036854775807_xmls_" + std::string(kCnpj1) + ".7z",
                              std::string(40, '9') + "_xmls_" + kCnpj1 + ".7z"};
  for (const std::string& name : huge) std::ofstream(ftp.root() / name) << "de outro";
  std::ofstream(ftp.root() / ArchiveName(3, kCnpj1)) << "anterior";
  WriteIni(ftp.host(), "segr3do", database_.string());
  const RunResult run = Run({"/I"});
  const std::string log = LogOf(run);
  EXPECT_EQ(run.exit_code, 0) << log;
  for (const std::string& name : huge)
    EXPECT_TRUE(Contains(log, "[WARN] Arquivo " + name + " no FTP ignorado na numeração")) << name << log;
  std::vector<std::string> entries = ArchiveEntryNames(ftp.root() / ArchiveName(4, kCnpj1));
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{Key(1, 1) + "-nfe.xml", Key(1, 2) + "-nfe.xml"}));
  EXPECT_EQ(Exported(1), "1,2");
  EXPECT_EQ(Exported(2), "1,2");
  for (const std::string& name : huge) EXPECT_EQ(ReadFile(ftp.root() / name), "de outro");
}

// A file left at the top of the numbering: the first run takes the last number; the next one gives
// out no name the server holds and stops the company, naming the file; once it is collected, the
// numbering starts again from what the folder holds.
TEST_F(ExportRunTest, AFileAtTheTopOfTheNumberingStopsTheCompanyNamingIt) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  const std::string top = "999999999_xmls_" + std::string(kCnpj1) + ".7z";
  std::ofstream(ftp.root() / ("999999998_xmls_" + std::string(kCnpj1) + ".7z")) << "de outro";
  WriteIni(ftp.host(), "segr3do", database_.string());
  const RunResult first = Run({"/I"});
  ASSERT_EQ(first.exit_code, 0) << LogOf(first);
  EXPECT_EQ(ReadArchive(ftp.root() / top).size(), 2u);

  Execute(Invoice(1, 4, "P", "N", 0));
  const RunResult second = Run({"/I"});
  const std::string log = LogOf(second);
  EXPECT_EQ(second.exit_code, 2) << log;
  EXPECT_TRUE(Contains(log, "[ERROR] Erro A numeração dos arquivos de XMLs do CNPJ/CPF " + std::string(kCnpj1) +
                                " chegou ao fim: o arquivo " + top + " no FTP tem o número 999999999"))
      << log;
  EXPECT_TRUE(Contains(log, "1 com falha (Loja 1 (Id: 1))")) << log;
  EXPECT_EQ(FilesIn(ftp.root()).size(), 3u);  // the two at the top and company 2's
  EXPECT_EQ(Exported(1), "1,2");

  for (const std::string& name : FilesIn(ftp.root())) fs::remove(ftp.root() / name);
  const RunResult third = Run({"/I"});
  ASSERT_EQ(third.exit_code, 0) << LogOf(third);
  EXPECT_EQ(ArchiveEntryNames(ftp.root() / ArchiveName(1, kCnpj1)), std::vector<std::string>{Key(1, 4) + "-nfe.xml"});
  EXPECT_EQ(Exported(1), "1,2,4");
}

// A record of delivered archives that is not the agent's stops every company's export, with the
// file named, and is left as it was: invoices it might name are neither sent again nor marked.
TEST_F(ExportRunTest, AForeignRecordOfDeliveredArchivesStopsTheExportAndIsLeftAsItIs) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  const fs::path record = app_ / "tessaran.arquivos.json";
  std::ofstream(record) << R"({"empresas":{}})";
  fs::permissions(record, fs::perms::owner_read | fs::perms::owner_write);
  const RunResult run = Run({"/I"});
  const std::string log = LogOf(run);
  EXPECT_EQ(run.exit_code, 2) << log;
  EXPECT_TRUE(Contains(log, "[ERROR] O registro de arquivos entregues " + record.string() +
                                " não é um registro de arquivos entregues deste agente, ou está danificado: nenhuma "
                                "nota será exportada"))
      << log;
  EXPECT_TRUE(Contains(log, "[ERROR] Exportação da empresa Loja 2 (Id: 2) não feita: O registro de arquivos entregues "))
      << log;
  EXPECT_TRUE(Contains(log, "2 com falha (Loja 1 (Id: 1), Loja 2 (Id: 2))")) << log;
  EXPECT_TRUE(FilesIn(ftp.root()).empty());
  EXPECT_EQ(Exported(1), "");
  EXPECT_EQ(ReadFile(record), R"({"empresas":{}})");
}

// A run killed while an archive travelled leaves it recorded as being sent. The next run asks the
// server: an archive there under its final name arrived, and its invoices are marked without going
// again; one that is not there never arrived, and its invoices go now.
TEST_F(ExportRunTest, AnArchiveAKilledRunWasSendingCountsAsDeliveredOnlyWhenItIsOnTheServer) {
  const std::string archive = ArchiveName(1, kCnpj1);
  const std::string record =
      R"({"formato":"tessaran-arquivos-entregues","versao":1,"arquivos":[{"arquivo":")" + archive +
      R"(","confirmado":false,"tamanho":0,"empresa":1,"nome_empresa":"Loja 1","destino":"","entregue_em":"","notas":[[1,")" +
      Sha256DosBytes("<nfeProc>1/1 ação</nfeProc>") + R"("],[2,")" + Sha256DosBytes("<nfeProc>1/2 ação</nfeProc>") + R"("]]}]})";
  struct Case {
    const char* name;
    bool arrived;
    const char* logged;
  };
  const Case cases[] = {
      {"chegou", true, "está completo no FTP: suas 2 nota(s) não serão enviadas de novo"},
      {"não chegou", false, "não chegou ao FTP: suas 2 nota(s) seguem nesta exportação"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!database_.empty()) fs::remove(database_);
    MakeDatabase();
    LocalFtpServer ftp(dir_.path() / (std::string("ftp-") + (c.arrived ? "1" : "0")), "agente", "segr3do");
    if (c.arrived) {
      // The archive as the killed run left it: complete, under its final name.
      const fs::path xmls = dir_.path() / "xmls";
      fs::create_directories(xmls);
      for (int id : {1, 2}) std::ofstream(xmls / (Key(1, id) + "-nfe.xml")) << "<nfeProc>1/" << id << " ação</nfeProc>";
      ASSERT_EQ(std::system(("cd '" + xmls.string() + "' && 7z a -bd '" + (ftp.root() / archive).string() +
                             "' ./*.xml >/dev/null 2>&1")
                                .c_str()),
                0);
    }
    WriteIni(ftp.host(), "segr3do", database_.string());
    std::ofstream(app_ / kArquivosEntreguesFileName, std::ios::trunc) << record;
    fs::permissions(app_ / kArquivosEntreguesFileName, fs::perms::owner_read | fs::perms::owner_write);
    const RunResult run = Run({"/I"});
    const std::string log = LogOf(run);
    EXPECT_EQ(run.exit_code, 0) << log;
    EXPECT_TRUE(Contains(log, "Arquivo " + archive + ", que uma execução interrompida enviava, " + c.logged)) << log;
    const std::map<std::string, std::vector<std::string>> on_server = EntriesOnServer(ftp.root(), kCnpj1);
    EXPECT_EQ(on_server, (std::map<std::string, std::vector<std::string>>{{Key(1, 1) + "-nfe.xml", {archive}},
                                                                         {Key(1, 2) + "-nfe.xml", {archive}}}));
    EXPECT_EQ(Exported(1), "1,2");
    EXPECT_TRUE(NothingReserved());
  }
}

// Access keys name the entries: a key that is not 44 digits (empty, NULL, cut by a NUL, a path) and
// a key repeated within one archive never become entries, and their invoices stay pending.
TEST_F(ExportRunTest, KeysThatCannotNameAnEntryStayOutAndPending) {
  const std::string nul_key = "SUBSTRING('" + Key(1, 13) + "' FROM 1 FOR 20) || ASCII_CHAR(0) || SUBSTRING('" +
                              Key(1, 13) + "' FROM 22)";
  MakeDatabase(InvoiceWithKey(1, 10, "'" + Key(1, 1) + "'") + InvoiceWithKey(1, 11, "''") +
               InvoiceWithKey(1, 12, "NULL") + InvoiceWithKey(1, 13, nul_key) +
               InvoiceWithKey(1, 14, "'../../x'") + InvoiceWithKey(1, 15, "'/abs/x'") +
               InvoiceWithKey(1, 16, "'a/b'") + InvoiceWithKey(1, 17, "'a\\b'") +
               InvoiceWithKey(1, 18, "'" + Key(1, 18).substr(0, 43) + "'"));
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  const RunResult run = Run({"/I"});
  const std::string log = LogOf(run);
  EXPECT_EQ(run.exit_code, 0) << log;
  for (int id : {11, 12, 13, 14, 15, 16, 17, 18}) {
    EXPECT_TRUE(Contains(log, "[WARN] Nota " + std::to_string(id) + " com chave de acesso inválida")) << id << log;
  }
  EXPECT_TRUE(Contains(log, "8 com chave inválida, 1 com chave repetida")) << log;
  const std::vector<std::string> entries = ArchiveEntryNames(ftp.root() / ArchiveName(1, kCnpj1));
  EXPECT_EQ(std::multiset<std::string>(entries.begin(), entries.end()),
            (std::multiset<std::string>{Key(1, 1) + "-nfe.xml", Key(1, 2) + "-nfe.xml"}));
  // Of the two invoices with one key, one went and one waits; the invalid keys wait for a fix.
  EXPECT_EQ(Count("Empresa = 1 AND Exportada = 'S'"), 2);
  EXPECT_EQ(Count("Empresa = 1 AND Exportada = 'S' AND IdNota IN (1, 10)"), 1);

  // The next run sends the one that waited, in an archive of its own.
  ASSERT_EQ(Run({"/I"}).exit_code, 0);
  EXPECT_EQ(ArchiveEntryNames(ftp.root() / ArchiveName(2, kCnpj1)), std::vector<std::string>{Key(1, 1) + "-nfe.xml"});
  EXPECT_EQ(Count("Empresa = 1 AND Exportada = 'S'"), 3);

  // Extracted as the receiving side would, nothing lands outside its folder.
  const fs::path out = dir_.path() / "recebidos" / "empresa";
  fs::create_directories(out);
  for (int n : {1, 2}) {
    const std::string command = "7z x -y -o'" + out.string() + "' '" + (ftp.root() / ArchiveName(n, kCnpj1)).string() +
                                "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  EXPECT_EQ(FilesIn(dir_.path() / "recebidos"), std::set<std::string>{"empresa"});
  EXPECT_EQ(FilesIn(out), (std::set<std::string>{Key(1, 1) + "-nfe.xml", Key(1, 2) + "-nfe.xml"}));
}

// The link drops midway while the server reports the transfer complete: no archive appears under
// its final name, nothing is marked and the run says so.
TEST_F(ExportRunTest, ATransferCutMidwayLeavesNoArchiveAndMarksNothing) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do", {.cut_upload_after = 100});
  WriteIni(ftp.host(), "segr3do", database_.string());
  const RunResult run = Run({"/I"});
  const std::string log = LogOf(run);
  EXPECT_EQ(run.exit_code, 2) << log;
  EXPECT_TRUE(std::regex_search(log, std::regex("\\[ERROR\\] Falha ao enviar o arquivo 1_xmls_11222333000181\\.7z "
                                                "\\(2 XMLs, [0-9]+ bytes\\) para o FTP: ")))
      << log;
  EXPECT_TRUE(Contains(log, "0 arquivo(s) enviado(s), 1 com falha; 0 nota(s) marcada(s) como exportada(s); 2 "
                            "nota(s) pendente(s) (2 em arquivos não enviados)"))
      << log;
  EXPECT_TRUE(FilesIn(ftp.root()).empty());
  EXPECT_EQ(Exported(1), "");
  EXPECT_EQ(Exported(2), "2");
  EXPECT_TRUE(fs::is_empty(temp_));
}

// Archives are built in a private folder: a link planted at the predictable path, TEMP and the
// archive's name, is never followed, and the file it points to keeps its content.
TEST_F(ExportRunTest, ALinkPlantedAtThePredictableTempPathIsLeftUntouched) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  const fs::path victim = dir_.path() / "alheio.txt";
  std::ofstream(victim) << "conteúdo de outro usuário";
  const fs::path planted = temp_ / ArchiveName(1, kCnpj1);
  fs::create_symlink(victim, planted);
  const RunResult run = Run({"/I"});
  EXPECT_EQ(run.exit_code, 0) << LogOf(run);
  EXPECT_EQ(ReadFile(victim), "conteúdo de outro usuário");
  EXPECT_TRUE(fs::is_symlink(planted));
  EXPECT_EQ(FilesIn(temp_), std::set<std::string>{ArchiveName(1, kCnpj1)});
  EXPECT_EQ(ReadArchive(ftp.root() / ArchiveName(1, kCnpj1)).size(), 2u);
  EXPECT_EQ(Exported(1), "1,2");
}

// The Host setting: an IPv6 server with its port is reached; a scheme, a user or port 0 stop the
// start with a clear error and nothing is marked.
TEST_F(ExportRunTest, HostSettings) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  const std::string port = std::to_string(ftp.port());
  struct Case { std::string host; std::string reason; };
  const Case refused[] = {
      {"ftp://127.0.0.1:" + port, "não inclua o protocolo"},
      {"agente@127.0.0.1:" + port, "não inclua o usuário"},
      {"127.0.0.1:" + port + "/entrada", "não inclua pasta"},
      {"127.0.0.1:0", "porta inválida"},
      {"::1:" + port, "entre colchetes"},
  };
  for (const Case& c : refused) {
    WriteIni(c.host, "segr3do", database_.string());
    const RunResult run = Run({"/I"});
    const std::string log = LogOf(run);
    EXPECT_EQ(run.exit_code, 1) << c.host;
    EXPECT_TRUE(Contains(log, "servidor FTP inválido na configuração")) << log;
    EXPECT_TRUE(Contains(log, c.reason)) << log;
    EXPECT_EQ(Exported(1), "") << c.host;
  }
  EXPECT_TRUE(FilesIn(ftp.root()).empty());

  std::unique_ptr<LocalFtpServer> v6;
  try {
    v6 = std::make_unique<LocalFtpServer>(dir_.path() / "ftp6", "agente", "segr3do", FtpServerFaults{.address = "::1"});
  } catch (const std::exception&) {
    GTEST_SKIP() << "no IPv6 loopback on this machine";
  }
  WriteIni(v6->host(), "segr3do", database_.string());
  const RunResult run = Run({"/I"});
  EXPECT_EQ(run.exit_code, 0) << LogOf(run);
  EXPECT_EQ(ReadArchive(v6->root() / ArchiveName(1, kCnpj1)).size(), 2u);
  EXPECT_EQ(Exported(1), "1,2");
}

// Archives built side by side and killed at random moments: no invoice is ever marked whose
// archive is not complete on the server, no run sends an invoice already marked, and a final run
// exports every invoice left.
TEST_F(ExportRunTest, KilledAtRandomMomentsNothingIsMarkedThatIsNotOnTheServer) {
  MakeDatabase(ManyInvoices(4, 7603));  // with invoices 1 and 2: 7602 pending, six archives
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do", {.command_delay_ms = 15});
  WriteIni(ftp.host(), "segr3do", database_.string());
  const unsigned seed = tessaran::testing::TestSeed(44);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> moment(100, 2500);
  std::set<int> all;
  for (int id = 1; id <= 7603; ++id) all.insert(id);
  all.erase(3);  // out of the window
  for (int attempt = 0; attempt <= 4; ++attempt) {
    const std::set<int> marked_before = Marked(1);
    const std::set<std::string> files_before = FilesIn(ftp.root());
    if (attempt < 4) {
      const int delay = moment(random);
      SCOPED_TRACE("killed after " + std::to_string(delay) + " ms");
      RunAndKill(std::chrono::milliseconds(delay));
    } else {
      const RunResult last = Run({"/I"});
      ASSERT_EQ(last.exit_code, 0) << LogOf(last);
    }
    const std::map<std::string, std::vector<std::string>> on_server = EntriesOnServer(ftp.root(), kCnpj1);
    for (int id : Marked(1)) {
      ASSERT_EQ(on_server.count(Key(1, id) + "-nfe.xml"), 1u) << "invoice " << id << " marked, not on the server";
    }
    // The archives this run left hold each invoice once, and none that was marked before it.
    std::multiset<std::string> sent;
    for (const std::string& name : FilesIn(ftp.root())) {
      if (files_before.count(name) != 0 || !std::regex_match(name, std::regex("[0-9]+_xmls_[0-9]+\\.7z"))) continue;
      for (const std::string& entry : ArchiveEntryNames(ftp.root() / name)) sent.insert(entry);
    }
    for (int id : marked_before) EXPECT_EQ(sent.count(Key(1, id) + "-nfe.xml"), 0u) << id;
    for (const std::string& entry : sent) EXPECT_EQ(sent.count(entry), 1u) << entry;
  }
  EXPECT_EQ(Marked(1), all);
  const std::map<std::string, std::vector<std::string>> on_server = EntriesOnServer(ftp.root(), kCnpj1);
  for (int id : all) EXPECT_EQ(on_server.count(Key(1, id) + "-nfe.xml"), 1u) << id;
}

// One archive refused by the server among several: the others are uploaded and their invoices
// marked, its invoices stay pending, and the next run sends them.
TEST_F(ExportRunTest, OneArchiveFailingAmongSeveralLeavesOnlyItsInvoicesPending) {
  MakeDatabase(ManyInvoices(4, 4601));  // with invoices 1 and 2: 4600 pending, four archives
  {
    LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do", {.refuse_prefix = "3_xmls_"});
    WriteIni(ftp.host(), "segr3do", database_.string());
    const RunResult run = Run({"/I"});
    const std::string log = LogOf(run);
    EXPECT_EQ(run.exit_code, 2) << log;
    EXPECT_TRUE(std::regex_search(log, std::regex("\\[ERROR\\] Falha ao enviar o arquivo 3_xmls_11222333000181\\.7z "
                                                  "\\(1500 XMLs, [0-9]+ bytes\\) para o FTP: ")))
        << log;
    EXPECT_TRUE(Contains(log, "Empresa Loja 1 (Id: 1): 3 arquivo(s) enviado(s), 1 com falha; 3100 nota(s) "
                              "marcada(s) como exportada(s); 1500 nota(s) pendente(s) (1500 em arquivos não "
                              "enviados)"))
        << log;
    for (int n : {4, 2, 1}) {
      EXPECT_TRUE(std::regex_search(log, std::regex("Arquivo " + ArchiveName(n, kCnpj1) + " enviado: [0-9]+ XMLs")))
          << n;
    }
    EXPECT_EQ(FilesIn(ftp.root()),
              (std::set<std::string>{ArchiveName(4, kCnpj1), ArchiveName(2, kCnpj1), ArchiveName(1, kCnpj1),
                                     ArchiveName(1, kCnpj2)}));
    std::map<std::string, int> id_of;
    for (int id = 1; id <= 4601; ++id) id_of[Key(1, id) + "-nfe.xml"] = id;
    std::set<int> on_server;
    for (const auto& [entry, names] : EntriesOnServer(ftp.root(), kCnpj1)) {
      EXPECT_EQ(names.size(), 1u) << entry;
      on_server.insert(id_of.at(entry));
    }
    EXPECT_EQ(on_server.size(), 3100u);
    EXPECT_EQ(Marked(1), on_server);
  }
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  ASSERT_EQ(Run({"/I"}).exit_code, 0);
  EXPECT_EQ(ArchiveEntryNames(ftp.root() / ArchiveName(5, kCnpj1)).size(), 1500u);
  EXPECT_EQ(Count("Empresa = 1 AND Exportada = 'S'"), 4600);
}

}  // namespace

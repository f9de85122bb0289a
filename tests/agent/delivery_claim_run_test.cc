// An invoice is marked only as it was sent, and nothing leaves without its record: through the
// binary, against the ERP's own Firebird server, with an ERP session changing an invoice while its
// archive travels or while the marking waits for its row, and with a state folder whose files cannot
// grow. After each case the agent runs until nothing is due, and every access key on the FTP server,
// the XML it went with last, and every mark are counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "agent/agent_run_fixture.h"
#include "agent/archive_reader.h"
#include "agent/arquivos_entregues.h"
#include "agent/export_pass.h"
#include "agent/sped_entregas.h"
#include "agent/local_ftp_server.h"
#include "support/firebird_server.h"

namespace fs = std::filesystem;
using namespace agent_run;
using tessaran::testing::ErpSession;
using tessaran::testing::FirebirdServer;

namespace {

constexpr int kChanged = 22;  // the invoice the ERP changes
const std::string kArchive = "1_xmls_" + std::string(kCnpj1) + ".7z";

enum class When {
  kAfterPacking,        // committed while the archive travels, before the marking
  kDuringMarkingWait,   // the row held by an ERP session that commits the change while the marking waits
  kStateFolderFull,     // no change; no file of the agent can grow (its file system full)
  kTableMissing,        // no change; the agent's table is not in the database (the update script not run)
};

struct Case {
  const char* name;
  When when;
  const char* new_status;  // "C" a cancellation, "P" a correction; null for no change
  int first_exit;
};

const Case kCases[] = {
    {"CancelledAfterPacking", When::kAfterPacking, "C", 0},
    {"CorrectedAfterPacking", When::kAfterPacking, "P", 0},
    {"CancelledDuringTheMarkingWait", When::kDuringMarkingWait, "C", 0},
    {"CorrectedDuringTheMarkingWait", When::kDuringMarkingWait, "P", 0},
    {"StateFolderFull", When::kStateFolderFull, nullptr, 0},
    {"AgentTableMissing", When::kTableMissing, nullptr, 2},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// What the server holds of one access key: the XML of each archive that has it, oldest archive first.
using Contents = std::map<std::string, std::vector<std::string>>;

class DeliveryClaimRunTest : public AgentRunTest, public ::testing::WithParamInterface<Case> {
 protected:
  // Every archive under a final name, by its number (a later run numbers above the earlier ones).
  static Contents ServerContents(const fs::path& root) {
    std::map<std::pair<std::string, long>, std::string> archives;  // (CNPJ, number) → name
    for (const std::string& name : FilesIn(root)) {
      std::smatch m;
      if (!std::regex_match(name, m, std::regex("([0-9]+)_xmls_([0-9]{14})\\.7z"))) {
        ADD_FAILURE() << "another file on the server: " << name;
        continue;
      }
      archives[{m[2].str(), std::stol(m[1].str())}] = name;
    }
    Contents contents;
    for (const auto& [order, name] : archives) {
      EXPECT_TRUE(SevenZipTestPasses(root / name)) << name;
      for (const auto& [entry, xml] : ReadArchive(root / name)) contents[entry].push_back(xml);
    }
    return contents;
  }

  std::string LogSoFar(pid_t pid) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(app_ / "Logs", ec))
      if (Contains(entry.path().filename().string(), "_" + std::to_string(pid) + ".log")) return ReadFile(entry.path());
    return "";
  }

  int IsqlCount(const std::string& select) {
    return std::stoi(tessaran::testing::IsqlListValue(Isql("SET LIST ON; " + select + ";"), "N"));
  }
  int MarkedOf1() { return IsqlCount("SELECT COUNT(*) AS N FROM TNFeNota WHERE Empresa = 1 AND Exportada = 'S'"); }

  // Runs until a run sends nothing and ends well; the logs of those runs.
  std::vector<std::string> RunUntilNothingIsDue() {
    std::vector<std::string> logs;
    for (int i = 0; i < 6; ++i) {
      const RunResult run = Run({"/I"});
      logs.push_back(LogOf(run));
      EXPECT_EQ(run.exit_code, 0) << logs.back();
      if (Contains(logs.back(), "; 0 arquivo(s) de XMLs enviado(s)")) return logs;
    }
    ADD_FAILURE() << "still sending after 6 runs";
    return logs;
  }
};

TEST_P(DeliveryClaimRunTest, EveryInvoiceGoesAsItIsAndIsMarkedOnce) {
  const Case& c = GetParam();
  std::string extra;
  const int last = c.when == When::kStateFolderFull ? 1503 : 23;
  extra += c.when == When::kStateFolderFull ? ManyInvoices(4, last) : "";
  if (c.when != When::kStateFolderFull)
    for (int id = 4; id <= last; ++id) extra += Invoice(1, id, "P", "N", id % 40);
  MakeDatabase(extra);
  FirebirdServer server;
  // The archive's upload held by the server until the ERP has changed an invoice of it.
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do",
                     FtpServerFaults{.hold_command = c.when == When::kAfterPacking ? "STOR 1_xmls_" : ""});
  WriteServerIni(ftp.host(), "segr3do", server);
  auto erp = std::make_unique<ErpSession>(server.ConnectionString(database_), server.user(), server.password());
  const std::string changed_xml = std::string("<nfeProc>1/22 ") + (c.new_status && *c.new_status == 'C' ? "cancelada" : "corrigida") + "</nfeProc>";
  const std::string change = std::string("UPDATE TNFeNota SET Status = '") + (c.new_status ? c.new_status : "P") +
                             "', XML_NFe = '" + changed_xml + "', Exportada = 'N' WHERE Empresa = 1 AND IdNota = " +
                             std::to_string(kChanged);
  if (c.when == When::kDuringMarkingWait)
    erp->Execute("UPDATE TNFeNota SET Impressa = 'S' WHERE Empresa = 1 AND IdNota = " + std::to_string(kChanged));
  if (c.when == When::kStateFolderFull) file_size_limit_ = 64 << 10;
  if (c.when == When::kTableMissing) Isql("DROP TABLE TTessaranArquivoNota; COMMIT;");
  // Company 1's archive recorded as being sent, or as on the server (its marking under way).
  std::unique_ptr<tessaran::testing::DatabaseEvent> recorded;
  if (c.when == When::kAfterPacking) recorded = ListenForArchiveRecord(kArchiveBeingSent, kArchive);
  if (c.when == When::kDuringMarkingWait) recorded = ListenForArchiveRecord(kArchiveOnTheServer, kArchive);

  const StartedRun started = Start({"/I"});
  if (recorded) {
    ASSERT_TRUE(recorded->Wait(std::chrono::seconds(60))) << LogSoFar(started.pid);
    if (c.when == When::kAfterPacking) {
      ASSERT_TRUE(ftp.WaitUntilHeld()) << LogSoFar(started.pid);
      EXPECT_FALSE(fs::exists(ftp.root() / kArchive));
    }
    erp->Execute(change);
    erp->Commit();
    ftp.Release();
  }
  const RunResult first = Wait(started);
  const std::string first_log = LogSoFar(started.pid);
  file_size_limit_ = 0;
  EXPECT_EQ(first.exit_code, c.first_exit) << first_log;
  if (c.new_status != nullptr) {
    // The invoice is named as not marked, with what it is now; the others of the archive are marked.
    EXPECT_TRUE(std::regex_search(
        first_log, std::regex("\\[WARN\\] Arquivo " + std::regex_replace(kArchive, std::regex("\\."), "\\.") +
                              ": 1 nota\\(s\\) mudaram no banco depois de empacotadas \\(cancelamento ou correção\\) e "
                              "não foram marcadas: IdNota 22 \\(chave " + Key(1, 22) +
                              (*c.new_status == 'C' ? ", agora cancelada" : "") + "\\)")))
        << first_log;
    EXPECT_EQ(Exported(1), "1,2,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,23") << first_log;
  } else if (c.when == When::kTableMissing) {
    // Nothing leaves without its record: no archive of either company, each named, and the remedy.
    EXPECT_TRUE(Contains(first_log, "[ERROR] As tabelas TTessaranArquivo e TTessaranArquivoNota, em que o agente "
                                    "registra os arquivos de XMLs que envia, não existem no banco de dados do ERP: "
                                    "execute db/atualizacao.sql"))
        << first_log;
    EXPECT_TRUE(Contains(first_log, "[ERROR] Exportação da empresa Loja 1 (Id: 1) não feita: ")) << first_log;
    EXPECT_TRUE(FilesIn(ftp.root()).empty()) << first_log;
    EXPECT_EQ(MarkedOf1(), 0);
    EXPECT_EQ(Exported(2), "2");
    EXPECT_TRUE(std::regex_search(first_log, std::regex("Fim da execução: 2 empresa\\(s\\) processada\\(s\\), 2 com "
                                                        "falha \\(Loja 1 \\(Id: 1\\), Loja 2 \\(Id: 2\\)\\); .*código de "
                                                        "saída 2")))
        << first_log;
    // The update script, as the administrator runs it.
    Isql("INPUT '" + (tessaran::testing::SourceDir() / "db" / "atualizacao.sql").string() + "';");
  } else {
    // A state folder that cannot grow holds no record of the export: the archives go as usual.
    EXPECT_TRUE(Contains(first_log, "Arquivo " + kArchive + " enviado: 1500 XMLs")) << first_log;
  }
  erp.reset();

  RunUntilNothingIsDue();
  Contents expected;
  std::vector<int> ids{1, 2};
  for (int id = 4; id <= last; ++id) ids.push_back(id);
  EXPECT_EQ(MarkedOf1(), static_cast<int>(ids.size()));
  EXPECT_EQ(IsqlCount("SELECT COUNT(*) AS N FROM TNFeNota WHERE Empresa = 1 AND Exportada = 'N' AND IdNota <> 3"), 0);
  EXPECT_EQ(Exported(2), "1,2");
  const Contents contents = ServerContents(ftp.root());
  // Each invoice once; the changed one twice, the second time with what it is now.
  for (int id : ids) {
    const auto found = contents.find(Key(1, id) + "-nfe.xml");
    ASSERT_NE(found, contents.end()) << id;
    if (id == kChanged && c.new_status != nullptr) {
      ASSERT_EQ(found->second.size(), 2u) << id;
      EXPECT_EQ(found->second.back(), changed_xml);
    } else {
      EXPECT_EQ(found->second.size(), 1u) << id;
    }
  }
  EXPECT_EQ(contents.size(), ids.size() + 1);  // and company 2's one invoice
  EXPECT_EQ(contents.count(Key(2, 1) + "-nfe.xml"), 1u);
  EXPECT_TRUE(NothingReserved());
}

// A server that does the rename, answers "451" and shows the new name in SIZE and its listing only
// seconds later: neither name settles it, so the archive is of uncertain delivery, its invoices wait,
// and the listing that shows it settles it. The warning does not call a reply a dropped connection.
TEST_F(DeliveryClaimRunTest, ARenameAnsweredWithAnErrorAndListedLateIsNeverSentAgain) {
  std::string extra;
  for (int id = 4; id <= 23; ++id) extra += Invoice(1, id, "P", "N", id % 40);
  MakeDatabase(extra);
  FtpServerFaults faults;
  faults.drop_connection = "rnto-451-atrasado";
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do", faults);
  WriteIni(ftp.host(), "segr3do", database_.string());

  const RunResult first = Run({"/I"});
  const std::string first_log = LogOf(first);
  EXPECT_EQ(first.exit_code, 2) << first_log;
  EXPECT_TRUE(Contains(first_log, "a renomeação do arquivo enviado para " + kArchive + " terminou com erro (")) << first_log;
  EXPECT_TRUE(Contains(first_log, "e o servidor ainda não mostra o arquivo com nenhum dos dois nomes")) << first_log;
  EXPECT_TRUE(Contains(first_log, "Arquivo " + kArchive + ": não se sabe se ele chegou completo ao FTP")) << first_log;
  EXPECT_FALSE(Contains(first_log, "a conexão caiu")) << first_log;
  EXPECT_TRUE(Contains(first_log, "arquivo(s) de entrega incerta, conferido(s) no FTP na próxima execução")) << first_log;
  EXPECT_EQ(MarkedOf1(), 0);

  // Once the server lists what it did: it writes each name down as it starts to show it.
  const fs::path shown = ftp.root().string() + ".mostrados";
  ASSERT_TRUE(tessaran::testing::WaitForChange(
      {shown.parent_path()}, [&] { return fs::exists(shown) && Contains(ReadFile(shown), kArchive); },
      std::chrono::seconds(60)));
  const TFtpListResult listing = FtpDestino(TFtpTarget{ftp.host(), "agente", "segr3do", 10}).listar();
  ASSERT_EQ(std::count(listing.names.begin(), listing.names.end(), kArchive), 1);
  const std::vector<std::string> logs = RunUntilNothingIsDue();
  EXPECT_TRUE(Contains(logs.front(), "Arquivo " + kArchive + ", que uma execução interrompida enviava, está completo no FTP"))
      << logs.front();
  std::vector<int> ids{1, 2};
  for (int id = 4; id <= 23; ++id) ids.push_back(id);
  EXPECT_EQ(MarkedOf1(), static_cast<int>(ids.size()));
  EXPECT_EQ(Exported(2), "1,2");
  const Contents contents = ServerContents(ftp.root());
  for (int id : ids) EXPECT_EQ(contents.count(Key(1, id) + "-nfe.xml"), 1u) << id;
  EXPECT_EQ(contents.size(), ids.size() + 1);
  EXPECT_TRUE(NothingReserved());
}

// Two agents (two machines, or two state folders by mistake) on one database and one FTP folder,
// started together and one while the other sends: whatever each manages, no invoice reaches the
// server twice, and an agent that stops names the other one, never an FTP fault.
TEST_F(DeliveryClaimRunTest, TwoAgentsOnOneDatabaseNeverSendAnInvoiceTwice) {
  for (const bool together : {true, false}) {
    SCOPED_TRACE(together ? "together" : "apart");
    if (!database_.empty()) fs::remove(database_);
    MakeDatabase(ManyInvoices(4, 4503));
    FirebirdServer server;
    const fs::path root = dir_.path() / (together ? "ftp-juntos" : "ftp-separados");
    LocalFtpServer ftp(root, "agente", "segr3do", FtpServerFaults{.command_delay_ms = 20});
    WriteServerIni(ftp.host(), "segr3do", server);
    // The second agent: the same program and settings in a folder (and so a state) of its own.
    const fs::path other = dir_.path() / (together ? "outro-juntos" : "outro-separados");
    fs::create_directories(other);
    for (const char* name : {"tessaran", "tessaran.defaults.ini", "Zerb.ini"})
      fs::copy_file(app_ / name, other / name, fs::copy_options::overwrite_existing);
    const fs::path first_program = program_;

    // Apart, the second starts once the first has recorded an archive as being sent.
    std::unique_ptr<tessaran::testing::DatabaseEvent> being_sent;
    if (!together) being_sent = ListenForArchiveRecord(kArchiveBeingSent);
    const StartedRun first = Start({"/I"});
    if (being_sent) {
      ASSERT_TRUE(being_sent->Wait(std::chrono::seconds(60))) << LogSoFar(first.pid);
    }
    program_ = other / "tessaran";
    const StartedRun second = Start({"/I"});
    program_ = first_program;
    const RunResult first_run = Wait(first);
    const RunResult second_run = Wait(second);
    const std::string logs[] = {LogOf(first_run), LogOf(second_run, other / "Logs")};
    for (const std::string& log : logs) {
      EXPECT_FALSE(Contains(log, "já existe no servidor")) << log;
      // One that stopped for the other says whose the invoices are.
      if (Contains(log, "não pôde ser reservado")) {
        EXPECT_TRUE(std::regex_search(log, std::regex("reservados pelo arquivo \\d+_xmls_\\d+\\.7z do agente da máquina "
                                                      "[^,]+, processo \\d+, pasta de estado [^,]+, reservado em "
                                                      "\\d{2}/\\d{2}/\\d{4}")))
            << log;
      }
    }

    // The agents met: one was refused a claim the other held, or left the other's invoices alone.
    const auto met = [](const std::string& log) {
      return Contains(log, "não pôde ser reservado") || Contains(log, "está sendo enviado por outro agente") ||
             Contains(log, "entregues antes e ainda não marcadas");
    };
    EXPECT_TRUE(met(logs[0]) || met(logs[1])) << logs[0] << logs[1];

    RunUntilNothingIsDue();
    std::vector<int> ids{1, 2};
    for (int id = 4; id <= 4503; ++id) ids.push_back(id);
    EXPECT_EQ(MarkedOf1(), static_cast<int>(ids.size()));
    const Contents contents = ServerContents(root);
    int twice = 0;
    for (int id : ids) {
      const auto found = contents.find(Key(1, id) + "-nfe.xml");
      ASSERT_NE(found, contents.end()) << id;
      twice += found->second.size() != 1;
    }
    EXPECT_EQ(twice, 0);
    EXPECT_EQ(contents.size(), ids.size() + 1);
    EXPECT_TRUE(NothingReserved());
    server_ = nullptr;
  }
}

// The record file of delivered archives, damaged (emptied, or cut midway) while it held an archive
// on the server whose invoices were not marked: it is never read as empty. No company is exported,
// each says why, and the remedy given (mark what the server holds, then move the file) ends with
// every invoice there once.
TEST_F(DeliveryClaimRunTest, ADamagedRecordOfDeliveredArchivesIsNeverTakenAsEmpty) {
  struct Damage {
    const char* name;
    size_t keep;  // bytes of the record left; 0: emptied
  };
  for (const Damage& damage : {Damage{"emptied", 0}, Damage{"cut midway", 200}}) {
    SCOPED_TRACE(damage.name);
    if (!database_.empty()) fs::remove(database_);
    std::string extra;
    for (int id = 4; id <= 23; ++id) extra += Invoice(1, id, "P", "N", id % 40);
    MakeDatabase(extra);
    const fs::path root = dir_.path() / (std::string("ftp-") + std::to_string(damage.keep));
    LocalFtpServer ftp(root, "agente", "segr3do");
    WriteIni(ftp.host(), "segr3do", database_.string());
    // What an earlier run delivered and recorded, and could not mark: invoices 4 to 23.
    const fs::path xmls = dir_.path() / ("xmls-" + std::to_string(damage.keep));
    fs::create_directories(xmls);
    std::string notas;
    for (int id = 4; id <= 23; ++id) {
      const std::string xml = "<nfeProc>1/" + std::to_string(id) + " ação</nfeProc>";
      std::ofstream(xmls / (Key(1, id) + "-nfe.xml")) << xml;
      notas += std::string(notas.empty() ? "" : ",") + "[" + std::to_string(id) + ",\"" + Sha256DosBytes(xml) + "\"]";
    }
    ASSERT_EQ(std::system(("cd '" + xmls.string() + "' && 7z a -bd '" + (root / kArchive).string() +
                           "' ./*.xml >/dev/null 2>&1").c_str()),
              0);
    const std::string record = R"({"formato":"tessaran-arquivos-entregues","versao":1,"arquivos":[{"arquivo":")" +
                               kArchive + R"(","confirmado":true,"tamanho":1,"empresa":1,"nome_empresa":"Loja 1",)" +
                               R"("destino":"","entregue_em":"","notas":[)" + notas + "]}]}";
    const fs::path file = app_ / kArquivosEntreguesFileName;
    std::ofstream(file, std::ios::trunc) << record.substr(0, damage.keep);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

    const RunResult run = Run({"/I"});
    const std::string log = LogOf(run);
    EXPECT_EQ(run.exit_code, 2) << log;
    EXPECT_TRUE(Contains(log, "[ERROR] O registro de arquivos entregues " + file.string())) << log;
    EXPECT_TRUE(Contains(log, "[ERROR] Exportação da empresa Loja 1 (Id: 1) não feita: ")) << log;
    EXPECT_TRUE(Contains(log, "marque como exportadas (TNFeNota.Exportada = 'S') as notas que estão neles")) << log;
    EXPECT_EQ(FilesIn(root), std::set<std::string>{kArchive}) << log;
    EXPECT_EQ(MarkedOf1(), 0);
    EXPECT_EQ(ReadFile(file), record.substr(0, damage.keep));

    // The administrator follows the remedy: the invoices of the archive on the server are marked.
    Isql("UPDATE TNFeNota SET Exportada = 'S' WHERE Empresa = 1 AND IdNota BETWEEN 4 AND 23; COMMIT;");
    fs::rename(file, dir_.path() / ("conferido-" + std::to_string(damage.keep) + ".json"));
    RunUntilNothingIsDue();
    const Contents contents = ServerContents(root);
    for (int id : {1, 2}) EXPECT_EQ(contents.count(Key(1, id) + "-nfe.xml"), 1u) << id;
    for (int id = 4; id <= 23; ++id) EXPECT_EQ(contents.at(Key(1, id) + "-nfe.xml").size(), 1u) << id;
    EXPECT_EQ(MarkedOf1(), 22);
  }
}

// An archive whose upload ended unknown and that the server then shows under neither name (collected
// by the receiving side already, or lost with a temporary name someone removed) is never sent again
// blind: each run warns, naming it and the remedy, a day later it is an error of the run, and the
// administrator settles it by hand, by the record in the database.
TEST_F(DeliveryClaimRunTest, AnArchiveUnderNeitherNameWaitsForTheAdministrator) {
  struct Hand {
    const char* name;
    const char* drop;    // how the first run's upload ends
    const char* option;  // what the administrator says
  };
  for (const Hand& hand : {Hand{"delivered and collected", "morre-apos-rnto", "--confirmar-entrega"},
                           Hand{"never arrived", "morre-no-rnto", "--liberar-entrega"}}) {
    SCOPED_TRACE(hand.name);
    if (!database_.empty()) fs::remove(database_);
    std::string extra;
    for (int id = 4; id <= 23; ++id) extra += Invoice(1, id, "P", "N", id % 40);
    MakeDatabase(extra);
    Isql("UPDATE TNFeNota SET Exportada = 'S' WHERE Empresa = 2; COMMIT;");
    const fs::path root = dir_.path() / (std::string("ftp-") + hand.option);
    const fs::path collected = dir_.path() / (std::string("recolhidos-") + hand.option);
    fs::create_directories(collected);
    FtpServerFaults faults;
    faults.drop_connection = hand.drop;
    auto ftp = std::make_unique<LocalFtpServer>(root, "agente", "segr3do", faults);
    WriteIni(ftp->host(), "segr3do", database_.string());

    const RunResult first = Run({"/I"});
    EXPECT_EQ(first.exit_code, 2) << LogOf(first);
    EXPECT_TRUE(Contains(LogOf(first), "Arquivo " + kArchive + ": não se sabe se ele chegou")) << LogOf(first);
    // The receiving side took the delivered file; the temporary of the one that never arrived is removed.
    for (const std::string& name : FilesIn(root)) {
      if (name == kArchive)
        fs::rename(root / name, collected / name);
      else
        fs::remove(root / name);
    }
    ftp = std::make_unique<LocalFtpServer>(root, "agente", "segr3do");
    WriteIni(ftp->host(), "segr3do", database_.string());

    const std::string remedy = "confirme com tessaran --confirmar-entrega " + kArchive;
    const RunResult waiting = Run({"/I"});
    EXPECT_EQ(waiting.exit_code, 0) << LogOf(waiting);
    EXPECT_TRUE(Contains(LogOf(waiting), "[WARN] Arquivo " + kArchive + " (Loja 1, Id: 1), de entrega incerta desde "))
        << LogOf(waiting);
    EXPECT_TRUE(Contains(LogOf(waiting), remedy)) << LogOf(waiting);
    // A day on, the same words are an error of the run.
    Isql("UPDATE TTessaranArquivo SET IncertoDesde = IncertoDesde - 2 WHERE Liquidado = 'N'; COMMIT;");
    const RunResult overdue = Run({"/I"});
    EXPECT_EQ(overdue.exit_code, 2) << LogOf(overdue);
    EXPECT_TRUE(Contains(LogOf(overdue), "[ERROR] Arquivo " + kArchive + " (Loja 1, Id: 1), de entrega incerta desde "))
        << LogOf(overdue);
    EXPECT_TRUE(Contains(LogOf(overdue), "(há mais de 24 horas sem resposta do FTP)")) << LogOf(overdue);
    EXPECT_TRUE(FilesIn(root).empty());
    EXPECT_EQ(MarkedOf1(), 0);
    EXPECT_EQ(Reserved(), kArchive + ":N");

    // A name the record does not hold changes nothing.
    const RunResult unknown = Run({hand.option, "9_xmls_" + std::string(kCnpj1) + ".7z"});
    EXPECT_EQ(unknown.exit_code, 2);
    EXPECT_TRUE(Contains(LogOf(unknown), "[ERROR] Nenhum arquivo de XMLs chamado 9_xmls_")) << LogOf(unknown);
    EXPECT_EQ(Reserved(), kArchive + ":N");

    const RunResult settled = Run({hand.option, kArchive});
    EXPECT_EQ(settled.exit_code, 0) << LogOf(settled);
    EXPECT_TRUE(Contains(LogOf(settled), std::string("Arquivo ") + kArchive + " (Loja 1, Id: 1) dado como " +
                                             (FilesIn(collected).empty() ? "não entregue" : "entregue") +
                                             " pelo administrador"))
        << LogOf(settled);

    RunUntilNothingIsDue();
    std::vector<int> ids{1, 2};
    for (int id = 4; id <= 23; ++id) ids.push_back(id);
    EXPECT_EQ(MarkedOf1(), static_cast<int>(ids.size()));
    Contents contents = ServerContents(root);
    for (auto& [entry, xmls] : ServerContents(collected)) contents[entry].insert(contents[entry].end(), xmls.begin(), xmls.end());
    for (int id : ids) EXPECT_EQ(contents[Key(1, id) + "-nfe.xml"].size(), 1u) << id;
    EXPECT_EQ(contents.size(), ids.size());
    EXPECT_TRUE(NothingReserved());
  }
}

// Another agent's claim: left alone while that agent refreshes it, however long its upload takes;
// once it stops refreshing (killed, its machine off), asked of the server by both names: the archive
// found there is marked without being sent again, one found nowhere has its invoices sent.
TEST_F(DeliveryClaimRunTest, AnotherAgentsClaimIsTakenOverOnlyOnceItsHeartbeatStops) {
  for (const bool on_server : {true, false}) {
    SCOPED_TRACE(on_server ? "archive on the server" : "archive nowhere");
    if (!database_.empty()) fs::remove(database_);
    std::string extra;
    for (int id = 4; id <= 23; ++id) extra += Invoice(1, id, "P", "N", id % 40);
    MakeDatabase(extra);
    const fs::path root = dir_.path() / (on_server ? "ftp-la" : "ftp-nada");
    fs::create_directories(root);
    LocalFtpServer ftp(root, "agente", "segr3do");
    WriteIni(ftp.host(), "segr3do", database_.string());
    // The other agent's claim of invoices 4 to 23, reserved an hour ago and refreshed just now.
    std::string claim =
        "INSERT INTO TTessaranArquivo (Destino, Arquivo, Empresa, NomeEmpresa, Confirmado, Liquidado, Tamanho, "
        "IncertoDesde, AgenteMaquina, AgenteProcesso, AgentePasta, ReservadoEm, Pulso) VALUES ('agente@" + ftp.host() +
        "', '" + kArchive + "', 1, 'Loja 1', 'N', 'N', 0, 0, 'outra-maquina', 4242, '/var/lib/outro', "
        "DATEADD(-1 HOUR TO CURRENT_TIMESTAMP), CURRENT_TIMESTAMP);\n";
    const fs::path xmls = dir_.path() / (on_server ? "xmls-la" : "xmls-nada");
    fs::create_directories(xmls);
    for (int id = 4; id <= 23; ++id) {
      const std::string xml = "<nfeProc>1/" + std::to_string(id) + " ação</nfeProc>";
      std::ofstream(xmls / (Key(1, id) + "-nfe.xml")) << xml;
      claim += "INSERT INTO TTessaranArquivoNota (Destino, Arquivo, Empresa, IdNota, Sha256, Status) VALUES ('agente@" +
               ftp.host() + "', '" + kArchive + "', 1, " + std::to_string(id) + ", '" + Sha256DosBytes(xml) + "', 'P');\n";
    }
    Isql(claim + "COMMIT;");
    if (on_server) {
      ASSERT_EQ(std::system(("cd '" + xmls.string() + "' && 7z a -bd '" + (root / kArchive).string() +
                             "' ./*.xml >/dev/null 2>&1").c_str()),
                0);
    }

    const RunResult alive = Run({"/I"});
    EXPECT_EQ(alive.exit_code, 0) << LogOf(alive);
    EXPECT_TRUE(Contains(LogOf(alive), "Arquivo " + kArchive + " está sendo enviado por outro agente (máquina "
                                           "outra-maquina, processo 4242")) << LogOf(alive);
    EXPECT_EQ(Exported(1), "1,2") << LogOf(alive);
    EXPECT_EQ(Reserved(), kArchive + ":N");

    // The other agent stopped: its heartbeat is left behind.
    Isql("UPDATE TTessaranArquivo SET Pulso = DATEADD(-31 MINUTE TO CURRENT_TIMESTAMP) WHERE AgenteProcesso = 4242; "
         "COMMIT;");
    const std::vector<std::string> logs = RunUntilNothingIsDue();
    EXPECT_TRUE(Contains(logs.front(), "Arquivo " + kArchive + ", que o agente máquina outra-maquina, processo 4242, "
                                           "pasta de estado /var/lib/outro enviava e deixou de atualizar"))
        << logs.front();
    EXPECT_TRUE(Contains(logs.front(), on_server ? "está completo no FTP" : "não chegou ao FTP")) << logs.front();
    std::vector<int> ids{1, 2};
    for (int id = 4; id <= 23; ++id) ids.push_back(id);
    EXPECT_EQ(MarkedOf1(), static_cast<int>(ids.size()));
    const Contents contents = ServerContents(root);
    for (int id : ids) EXPECT_EQ(contents.count(Key(1, id) + "-nfe.xml"), 1u) << id;
    EXPECT_EQ(contents.size(), ids.size() + 1);
    EXPECT_TRUE(NothingReserved());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DeliveryClaimRunTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

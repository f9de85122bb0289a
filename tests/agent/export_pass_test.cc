// The NF-e export pass over a real embedded ERP database, real 7z archives and a local FTP server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "agent/export_pass.h"
#include "agent/ftp_client.h"
#include "agent/archive_reader.h"
#include "agent/local_ftp_server.h"
#include "agent/seven_zip_archive.h"
#include "agent/sped_entregas.h"
#include "agent/tessaran_app.h"
#include "agent/tessaran_app_access.h"
#include "erp/empresa.h"
#include "erp/erp_fixture.h"
#include "erp/nf_utils.h"
#include "foundation/data/thread_connection_pool.h"
#include "foundation/logging.h"
#include "support/firebird_server.h"
#include "support/fixed_clock.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/test_database.h"
#include "support/thread_database.h"

namespace fs = std::filesystem;
using namespace tessaran::testing;

namespace {

constexpr char kCnpj[] = "12345678000195";

std::string Key(int company, int id) {
  std::string key = "3526" + std::string(kCnpj) + "55001" + std::to_string(1000000000 + company * 100000 + id);
  key.resize(44, '0');
  return key;
}

std::string Row(int company, int id, const std::string& status, const std::string& exported, int days_ago,
                const std::string& xml_literal) {
  return "INSERT INTO TNFeNota (Empresa, IdNota, Chave, XML_NFe, DataEmissao, Status, Exportada) VALUES (" +
         std::to_string(company) + ", " + std::to_string(id) + ", '" + Key(company, id) + "', " + xml_literal +
         ", CURRENT_DATE - " + std::to_string(days_ago) + ", '" + status + "', '" + exported + "');\n";
}

class ExportPassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string sql;
    sql += Row(7, 1, "P", "N", 1, "'<nfeProc>um \xC3\xA7</nfeProc>'");
    sql += Row(7, 2, "C", "N", 44, "'<nfeProc>dois</nfeProc>'");
    sql += Row(7, 3, "P", "N", 46, "'<nfeProc>fora da janela</nfeProc>'");
    sql += Row(7, 4, "G", "N", 1, "'<nfeProc>gerada</nfeProc>'");
    sql += Row(7, 5, "P", "S", 1, "'<nfeProc>exportada</nfeProc>'");
    sql += Row(7, 6, "P", "N", 2, "''");
    sql += Row(7, 7, "P", "N", 2, "NULL");
    sql += Row(7, 8, "P", "N", 45, "'<nfeProc>limite</nfeProc>'");
    sql += Row(8, 1, "P", "N", 1, "'<nfeProc>outra empresa</nfeProc>'");
    sql += "INSERT INTO TNFeXmlExterno (Empresa, IdNota, XML) VALUES (7, 6, '<nfeProc>externo</nfeProc>');\n";
    database_ = erp_testing::TemplateCopyDatabase(dir_.path(), sql);
    thread_database_ = std::make_unique<ThreadDatabase>(database_.string());
    fs::create_directories(temp_);
  }

  void TearDown() override {
    thread_database_.reset();
  }

  TResultadoExportacao Run(bool force, const TFtpDestino& destino) {
    TNotasEnumerator notas(ConsultarNotasPendentes(7, force), ObterXmlNFe);
    return ExportarXmls({7, "Loja Centro", kCnpj}, notas, destino, Temp(), log_.Log());
  }
  TResultadoExportacao Run(bool force, const TUploader& upload) { return Run(force, TFtpDestino{EmptyFolder, upload}); }

  static TFtpListResult EmptyFolder() { return {true, {}, ""}; }

  TFtpDestino FtpTo(const std::string& host, const std::string& user, const std::string& password) {
    return FtpDestino({host, user, password, 10});
  }

  std::set<int> Exported(int company) {
    std::set<int> ids;
    IQueryPtr q = OpenQueryFmt("SELECT IdNota FROM TNFeNota WHERE Empresa = %d AND Exportada = 'S'", {company});
    for (; !q->Eof(); q->Next()) ids.insert(q->FieldByName("IdNota").AsInteger());
    return ids;
  }

  bool TempIsEmpty() { return fs::is_empty(temp_); }
  // TEMP, and the instance whose state folder is the test's folder.
  TPrivateTemp Temp() const { return {temp_, PrivateTempPrefix(dir_.path())}; }

  TempDir dir_;
  fs::path temp_ = dir_.path() / "temp";
  fs::path database_;
  std::unique_ptr<ThreadDatabase> thread_database_;
  LogCapture log_;  // what the passes of Run log to
};

TEST_F(ExportPassTest, PacksThePendingInvoicesUploadsAndMarksThem) {
  LocalFtpServer server(dir_.path() / "ftp", "agente", "segredo");
  const TResultadoExportacao result = Run(false, FtpTo(server.host(), "agente", "segredo"));
  EXPECT_EQ(result.ArchivesUploaded, 1);
  EXPECT_EQ(result.NotasMarcadas, 4);
  EXPECT_EQ(result.NotasSemXml, 1);

  const fs::path archive = server.root() / (std::string("1_xmls_") + kCnpj + ".7z");
  const std::map<std::string, std::string> expected = {
      {Key(7, 1) + "-nfe.xml", "<nfeProc>um \xC3\xA7</nfeProc>"},
      {Key(7, 2) + "-nfe.xml", "<nfeProc>dois</nfeProc>"},
      {Key(7, 6) + "-nfe.xml", "<nfeProc>externo</nfeProc>"},
      {Key(7, 8) + "-nfe.xml", "<nfeProc>limite</nfeProc>"},
  };
  EXPECT_EQ(ReadArchive(archive), expected);
  EXPECT_EQ(std::system(("7z t '" + archive.string() + "' >/dev/null 2>&1").c_str()), 0);
  EXPECT_EQ(Exported(7), (std::set<int>{1, 2, 5, 6, 8}));
  EXPECT_EQ(Exported(8), std::set<int>{});
  EXPECT_TRUE(TempIsEmpty());

  // Only the invoice without any XML is left, and it is never sent.
  fs::remove(archive);
  const TResultadoExportacao again = Run(false, FtpTo(server.host(), "agente", "segredo"));
  EXPECT_EQ(again.ArchivesUploaded + again.ArchivesFailed, 0);
  EXPECT_TRUE(fs::is_empty(server.root()));
}

// The archives are built in a folder named after the instance the pass was given: the next run of that
// instance, and only of that one, knows a killed pass's folder as its own leftover.
TEST_F(ExportPassTest, TheArchivesAreBuiltInAFolderNamedAfterTheInstance) {
  std::vector<std::string> in_temp;
  std::string archive_folder;
  const TResultadoExportacao result = Run(false, [&](const fs::path& local, const std::string&) {
    for (const auto& entry : fs::directory_iterator(temp_)) in_temp.push_back(entry.path().filename().string());
    archive_folder = local.parent_path().filename().string();
    return TUploadOutcome{true, ""};
  });
  ASSERT_EQ(result.ArchivesUploaded, 1);
  ASSERT_EQ(in_temp.size(), 1u);
  EXPECT_EQ(archive_folder, in_temp[0]);
  const std::string prefix = Temp().Prefix;
  EXPECT_EQ(in_temp[0].rfind(prefix, 0), 0u) << in_temp[0];
  EXPECT_EQ(in_temp[0].size(), prefix.size() + 6) << in_temp[0];
  EXPECT_NE(prefix, PrivateTempPrefix(dir_.path() / "outra-instancia"));
  EXPECT_TRUE(TempIsEmpty());
}

TEST_F(ExportPassTest, ForceResendPacksExportedInvoicesAgain) {
  std::vector<std::string> names;
  std::map<std::string, std::string> entries;
  const TResultadoExportacao result = Run(true, [&](const fs::path& local, const std::string& remote) {
    names.push_back(remote);
    entries = ReadArchive(local);
    return TUploadOutcome{true, ""};
  });
  EXPECT_EQ(names, std::vector<std::string>{std::string("1_xmls_") + kCnpj + ".7z"});
  EXPECT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries.count(Key(7, 5) + "-nfe.xml"), 1u);
  EXPECT_EQ(result.NotasMarcadas, 5);
}

TEST_F(ExportPassTest, FailedUploadMarksNothingAndLeavesNoArchive) {
  LocalFtpServer server(dir_.path() / "ftp", "agente", "segredo");
  struct Case { std::string host, password; };
  for (const Case& c : {Case{server.host(), "errada"}, Case{"127.0.0.1:1", "segredo"}}) {
    const TResultadoExportacao result = Run(false, FtpTo(c.host, "agente", c.password));
    EXPECT_EQ(result.ArchivesFailed, 1) << c.host;
    EXPECT_EQ(result.NotasMarcadas, 0);
    EXPECT_EQ(Exported(7), std::set<int>{5});
    EXPECT_TRUE(TempIsEmpty());
  }
}

// An ERP session holds one invoice's row (edited, not committed) through the pass: the archive is on
// the server, its marking fails after a short wait with Firebird's words, and the record keeps it.
// The next pass packs none of those invoices again, and /F does. Once the session ends, the marking
// is finished from the record, except for an invoice already marked by hand (nothing to do) and one
// whose XML changed meanwhile: that one stays pending, to go with its new XML.
TEST_F(ExportPassTest, AnArchiveWhoseMarkingFailsIsRecordedAndNeverPackedAgain) {
  LogCapture log;
  LocalFtpServer server(dir_.path() / "ftp", "agente", "segredo");
  TArquivosEntregues entregues = TArquivosEntregues::Carregar(dir_.path() / kArquivosEntreguesFileName);
  const tessaran::testing::FixedClock relogio(EncodeDateTime(2026, 3, 10, 8, 15, 0, 0));
  const TRegistroEntregas registro{&entregues, "agente@" + server.host(), false, nullptr, &relogio};
  std::unique_ptr<TSQLConnection> session = CreateConnection(TDatabaseConfig(database_.string(), "SYSDBA", "masterkey"));
  session->StartTransaction({});
  session->ExecuteDirect("UPDATE TNFeNota SET Impressa = 'S' WHERE Empresa = 7 AND IdNota = 2");

  // How long the marking waits for a held row is the behaviour here: a short wait of its own, not
  // the connection's, which is set far longer. The bound leaves a loaded machine a wide margin over
  // the short wait and stays well below the connection's.
  constexpr int kEsperaDaConexao = 600;
  thread_database_->Connection().LockTimeout = kEsperaDaConexao;
  TNotasEnumerator notas(ConsultarNotasPendentes(7, false), ObterXmlNFe);
  const auto started = std::chrono::steady_clock::now();
  const TResultadoExportacao result =
      ExportarXmls({7, "Loja Centro", kCnpj}, notas, FtpTo(server.host(), "agente", "segredo"), Temp(), log.Log(),
                 MarcarArquivoEntregue, registro);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(kEsperaDaConexao / 5));
  EXPECT_EQ(thread_database_->Connection().LockTimeout, kEsperaDaConexao);  // given back after the marking
  EXPECT_EQ(result.ArchivesUploaded, 1);
  EXPECT_EQ(result.ArchivesUnmarked, 1);
  EXPECT_EQ(result.NotasMarcadas, 0);
  EXPECT_EQ(Exported(7), std::set<int>{5});
  const std::string archive = std::string("1_xmls_") + kCnpj + ".7z";
  ASSERT_EQ(entregues.Arquivos().size(), 1u);
  EXPECT_EQ(entregues.Arquivos()[0].Arquivo, archive);
  EXPECT_EQ(entregues.Arquivos()[0].EntregueEm, "10/03/2026 08:15:00");  // by the pass's clock
  EXPECT_EQ(entregues.NotasAguardando(7), (std::set<int>{1, 2, 6, 8}));
  const auto error = std::find_if(log.Lines().begin(), log.Lines().end(), [&](const std::string& line) {
    return line.rfind("Arquivo " + archive + " entregue no FTP, mas suas 4 nota(s) não foram marcadas", 0) == 0;
  });
  ASSERT_NE(error, log.Lines().end());
  // Firebird's own words say what kept the row, after the explanation every lock wait gets: the
  // invoice held and the statement that waited.
  EXPECT_NE(error->find("lock"), std::string::npos) << *error;
  EXPECT_NE(error->find("Não foi possível gravar a marcação como exportada da nota 2 (TNFeNota, chave " + Key(7, 2) +
                        ") da empresa Loja Centro (Id: 7), do arquivo " + archive + ": esses registros estavam em uso"),
            std::string::npos)
      << *error;
  EXPECT_NE(error->find(". Comando: SELECT IdNota, Chave, Status"), std::string::npos) << *error;

  // Read again from its file, as the next run does: nothing of the archive is packed again.
  entregues = TArquivosEntregues::Carregar(dir_.path() / kArquivosEntreguesFileName);
  TNotasEnumerator again(ConsultarNotasPendentes(7, false), ObterXmlNFe);
  const TResultadoExportacao second =
      ExportarXmls({7, "Loja Centro", kCnpj}, again, FtpTo(server.host(), "agente", "segredo"), Temp(), log.Log(),
                 MarcarArquivoEntregue, registro);
  EXPECT_EQ(second.ArchivesUploaded, 0);
  EXPECT_EQ(second.NotasJaEntregues, 4);
  std::vector<std::string> resent;
  const TResultadoExportacao forced = ExportarXmls(
      {7, "Loja Centro", kCnpj}, *std::make_unique<TNotasEnumerator>(ConsultarNotasPendentes(7, true), ObterXmlNFe),
      TFtpDestino{EmptyFolder,
                  [&](const TArquivoLocal&, const std::string& remote) {
                    resent.push_back(remote);
                    return TUploadOutcome{false, "só conferindo"};
                  }},
      Temp(), log.Log(), MarcarArquivoEntregue, TRegistroEntregas{&entregues, registro.destino, true});
  EXPECT_EQ(forced.NotasNaoEnviadas, 5);  // /F packs the recorded invoices too

  session->ExecuteDirect("UPDATE TNFeNota SET XML_NFe = '<nfeProc>dois corrigida</nfeProc>' WHERE Empresa = 7 AND IdNota = 2");
  session->Commit({});
  ExecSQL("UPDATE TNFeNota SET Exportada = 'S' WHERE Empresa = 7 AND IdNota = 1");
  const TMarcacaoEntregue marcacao = MarcarArquivoEntregue(entregues.Arquivos()[0]);
  EXPECT_EQ(marcacao.Marcadas, 3);
  ASSERT_EQ(marcacao.Alteradas.size(), 1u);
  EXPECT_EQ(marcacao.Alteradas[0].IdNota, 2);
  EXPECT_EQ(marcacao.Alteradas[0].Chave, Key(7, 2));
  EXPECT_EQ(Exported(7), (std::set<int>{1, 5, 6, 8}));
  EXPECT_EQ(ReadArchive(server.root() / archive).size(), 4u);
}

// An archive's ids as the pass makes them: runs of consecutive ids and lone ones, more than one
// statement's worth, with ids of the same company in the gaps that the archive does not hold. Exactly
// the archive's unchanged rows are marked; a changed XML or status in a run or alone, and an id
// whose row is gone, are not.
TEST_F(ExportPassTest, TheMarkingTakesExactlyTheArchivesRowsAcrossRunsAndGaps) {
  thread_database_->Connection().ExecuteDirect("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 460) DO BEGIN "
          "INSERT INTO TNFeNota (Empresa, IdNota, Chave, XML_NFe, DataEmissao, Status, Exportada) VALUES "
          "(9, :i, 'chave' || :i, '<nfeProc>' || :i || '</nfeProc>', CURRENT_DATE, 'P', 'N'); i = i + 1; END END");
  TArquivoEntregue arquivo;
  arquivo.Arquivo = "1_xmls_" + std::string(kCnpj) + ".7z";
  arquivo.Empresa = 9;
  arquivo.NomeEmpresa = "Filial";
  arquivo.Confirmado = true;
  std::set<int> expected;
  const auto add = [&](int id, const std::string& xml, const std::string& status, bool marked) {
    arquivo.Notas.push_back({id, Sha256DosBytes(xml), status});
    if (marked) expected.insert(id);
  };
  const auto xml = [](int id) { return "<nfeProc>" + std::to_string(id) + "</nfeProc>"; };
  // Pairs with every third id left out (100 runs), then the odd ids alone (50), then one long run;
  // listed backwards, as nothing says a record keeps them in order.
  for (int id = 460; id >= 1; --id) {
    const bool listed = id <= 300 ? id % 3 != 0 : id <= 400 ? id % 2 != 0 : true;
    if (!listed) continue;
    if (id == 5)
      add(id, "<nfeProc>outro</nfeProc>", "P", false);  // changed XML inside a run
    else if (id == 333)
      add(id, xml(id), "C", false);  // changed status, alone
    else
      add(id, xml(id), "P", true);
  }
  add(1000, xml(1000), "P", false);  // no such row

  const TMarcacaoEntregue marcacao = MarcarArquivoEntregue(arquivo);
  EXPECT_EQ(marcacao.Marcadas, static_cast<int>(expected.size()));
  EXPECT_EQ(marcacao.Ausentes, 1);
  std::set<int> alteradas;
  for (const TNotaAlterada& nota : marcacao.Alteradas) alteradas.insert(nota.IdNota);
  EXPECT_EQ(alteradas, (std::set<int>{5, 333}));
  EXPECT_EQ(Exported(9), expected);
}

// The ERP session commits while a marking waits for its row: the marking does not fail for having
// waited, and takes the committed row at once (one that waited out its wait would have failed).
TEST_F(ExportPassTest, AMarkingThatWaitedForASessionThatCommittedSucceeds) {
  // A row's triggers run before the statement waits for the row: the event says that the marking
  // has reached the held row and is about to wait for it.
  ExecSQL("CREATE TRIGGER TNFeNota_Teste_Marcacao FOR TNFeNota BEFORE UPDATE AS BEGIN "
          "IF (OLD.Empresa = 7 AND OLD.IdNota = 2 AND NEW.Exportada = 'S') THEN "
          "IN AUTONOMOUS TRANSACTION DO POST_EVENT 'TESSARAN_TESTE_MARCACAO'; END");
  tessaran::testing::DatabaseEvent waiting(database_.string(), "SYSDBA", "masterkey", "TESSARAN_TESTE_MARCACAO");
  std::unique_ptr<TSQLConnection> session = CreateConnection(TDatabaseConfig(database_.string(), "SYSDBA", "masterkey"));
  session->StartTransaction({});
  session->ExecuteDirect("UPDATE TNFeNota SET Impressa = 'S' WHERE Empresa = 7 AND IdNota = 2");
  std::thread commit([&] {
    // The desktop user saves while the marking waits for the row.
    EXPECT_TRUE(waiting.Wait(std::chrono::seconds(60)));
    session->Commit({});
  });
  EXPECT_NO_THROW(MarcarExportadas(7, {1, 2}));
  commit.join();
  EXPECT_EQ(Exported(7), (std::set<int>{1, 2, 5}));
}

// A TEMP that another local user can change: what reaches the server is the archive this pass built,
// or nothing and the company fails; never a file another user put in its way. Each row prepares
// TEMP, and may act as the other user between the archive's build and its upload.
TEST_F(ExportPassTest, ATempFolderOthersCanChangeNeverSendsAnotherFile) {
  LocalFtpServer server(dir_.path() / "ftp", "agente", "segredo");
  const std::string archive = std::string("1_xmls_") + kCnpj + ".7z";
  // The other user's move: the private folder goes aside, a link to a folder of theirs holding an
  // archive of the same name takes its name.
  auto swap_private_folder = [&] {
    std::vector<fs::path> own;
    for (const auto& entry : fs::directory_iterator(temp_)) own.push_back(entry.path());
    ASSERT_EQ(own.size(), 1u);
    const fs::path attacker = dir_.path() / "atacante";
    fs::create_directories(attacker);
    std::ofstream(attacker / archive, std::ios::binary) << std::string(170, 'A');
    fs::rename(own[0], own[0].string() + ".movida");
    fs::create_symlink(attacker, own[0]);
  };
  struct Case {
    const char* caso;
    fs::perms temp_mode;
    bool swap;
    bool sent;
  };
  const Case cases[] = {
      {"TempGravavelPorTodosSemSticky", fs::perms(0777), false, false},
      {"TempGravavelPeloGrupoSemSticky", fs::perms(0775), false, false},
      {"TempComStickyComoTmp", fs::perms(01777), false, true},
      {"PastaPrivadaTrocadaPorLinkAntesDoEnvio", fs::perms(0755), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caso);
    ExecSQL("UPDATE TNFeNota SET Exportada = 'N' WHERE IdNota <> 5");
    fs::remove_all(temp_);
    fs::create_directories(temp_);
    fs::permissions(temp_, c.temp_mode);
    for (const auto& entry : fs::directory_iterator(server.root())) fs::remove(entry.path());
    const TFtpDestino ftp = FtpTo(server.host(), "agente", "segredo");
    const TFtpDestino destino{ftp.listar, [&](const TArquivoLocal& local, const std::string& remote) {
                                if (c.swap) swap_private_folder();
                                return ftp.enviar(local, remote);
                              }};
    if (!c.sent) {
      EXPECT_THROW(Run(false, destino), EArchiveError);
      EXPECT_TRUE(fs::is_empty(server.root()));
      EXPECT_EQ(Exported(7), std::set<int>{5});
      continue;
    }
    const TResultadoExportacao result = Run(false, destino);
    EXPECT_EQ(result.ArchivesUploaded, 1);
    EXPECT_EQ(ReadArchive(server.root() / archive).size(), 4u);
    EXPECT_TRUE(SevenZipTestPasses(server.root() / archive));
    EXPECT_EQ(Exported(7), (std::set<int>{1, 2, 5, 6, 8}));
  }
}

// How many archives of which sizes a count of invoices gives, with the invoices left pending.
TEST_F(ExportPassTest, ArchivePlanByInvoiceCount) {
  struct Case { int invoices; std::vector<std::pair<std::string, size_t>> archives; int pending; };
  const std::string suffix = std::string("_xmls_") + kCnpj + ".7z";
  const Case cases[] = {
      {0, {}, 0},
      {1, {{"1" + suffix, 1}}, 0},
      {1500, {{"1" + suffix, 1500}}, 0},
      {1501, {{"1" + suffix, 1500}}, 1},
      {1515, {{"1" + suffix, 1500}}, 15},
      {1516, {{"2" + suffix, 1500}, {"1" + suffix, 16}}, 0},
  };
  for (const Case& c : cases) {
    ExecSQL("DELETE FROM TNFeNota");
    if (c.invoices > 0) {
      ExecSQL("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= " +
                             std::to_string(c.invoices) +
                             ") DO BEGIN INSERT INTO TNFeNota (Empresa, IdNota, Chave, XML_NFe, DataEmissao, "
                             "Status, Exportada) VALUES (7, :i, LPAD(:i, 44, '0'), 'x', CURRENT_DATE, 'P', 'N'); "
                             "i = i + 1; END END");
    }
    std::vector<std::pair<std::string, size_t>> uploaded;
    Run(false, [&](const fs::path& local, const std::string& remote) {
      uploaded.emplace_back(remote, ReadArchive(local).size());
      return TUploadOutcome{true, ""};
    });
    EXPECT_EQ(uploaded, c.archives) << c.invoices;
    const int pending = QueryValueNoParams("SELECT COUNT(*) FROM TNFeNota WHERE Exportada = 'N'").AsInt64();
    EXPECT_EQ(pending, c.pending) << c.invoices;
    EXPECT_TRUE(TempIsEmpty());
  }
}

// The pass says which company it queries before it asks the database, so a query that fails leaves
// a log naming the company above the error.
TEST_F(ExportPassTest, TheCompanyIsLoggedBeforeItsInvoicesAreQueried) {
  struct Capture : TLogAppender {
    explicit Capture(std::vector<std::string>* sink) : TLogAppender("capture"), sink_(sink) { Layout = "%m"; }
    void Append(const TLogEvent& event) override { sink_->push_back(event.Message); }
    std::vector<std::string>* sink_;
  };
  TTessaranApp app{TCommandLine({})};
  std::vector<std::string> log;
  app.LogManager().Root().AddAppender(std::make_unique<Capture>(&log));
  auto empresa = Create<TEmpresa>();
  empresa->Codigo = 7;
  empresa->NomeFantasia = "Loja Centro";
  empresa->CpfCnpj = kCnpj;
  ExecSQL("DROP TABLE TNFeNota");
  EXPECT_THROW(TTessaranAppAccess::ExportarXmls(app, *empresa, app.Log()), EDatabaseError);
  EXPECT_EQ(log, std::vector<std::string>{"Consultando notas não transmitidas da empresa Loja Centro (Id: 7)"});
}

// The run's archive names start above the highest number the server holds for the same CNPJ; other
// companies' archives, files in flight and names of other forms do not count.
TEST(ArchivePlan, NamesAboveWhatTheServerHolds) {
  struct Case { std::vector<std::string> existing; int count; std::vector<std::string> names; };
  const Case cases[] = {
      {{}, 0, {}},
      {{}, 2, {"2_xmls_123.7z", "1_xmls_123.7z"}},
      {{"1_xmls_123.7z", "3_xmls_123.7z", "2_xmls_123.7z"}, 1, {"4_xmls_123.7z"}},
      {{"9_xmls_1234.7z", "8_xmls_23.7z", "12_xmls_123.7z.77-0a1b2c3d.parcial", "x_xmls_123.7z", "-5_xmls_123.7z",
        "_xmls_123.7z", "1_xmls_123.7z.bak", "99999999999999999999999_xmls_123.7z", "leia-me.txt"},
       2, {"2_xmls_123.7z", "1_xmls_123.7z"}},
      {{"007_xmls_123.7z"}, 3, {"10_xmls_123.7z", "9_xmls_123.7z", "8_xmls_123.7z"}},
      // Up to the top of the numbering, never past it; a name of more digits is none a run writes.
      {{"999999997_xmls_123.7z"}, 2, {"999999999_xmls_123.7z", "999999998_xmls_123.7z"}},
      {{"999999998_xmls_123.7z", "3_xmls_123.7z", "0999999999_xmls_123.7z"}, 1, {"999999999_xmls_123.7z"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ArchiveNames("123", c.count, c.existing), c.names) << c.count;
}

// When the numbers above the highest one on the server do not suffice, no name the server holds is
// handed out: the company stops with the file to remove named.
TEST(ArchivePlan, NoRoomAboveTheHighestNumberNamesTheFileToRemove) {
  struct Case { std::vector<std::string> existing; int count; std::string named; };
  const Case cases[] = {
      {{"999999998_xmls_123.7z", "999999999_xmls_123.7z", "3_xmls_123.7z"}, 1, "999999999_xmls_123.7z"},
      {{"999999999_xmls_123.7z"}, 2, "999999999_xmls_123.7z"},
      {{"999999997_xmls_123.7z", "5_xmls_123.7z"}, 3, "999999997_xmls_123.7z"},
  };
  for (const Case& c : cases) {
    try {
      ArchiveNames("123", c.count, c.existing);
      ADD_FAILURE() << c.named << ": no error";
    } catch (const EExportacaoRecusada& e) {
      EXPECT_NE(std::string(e.what()).find("o arquivo " + c.named + " no FTP"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("Remova ou renomeie esse arquivo"), std::string::npos) << e.what();
    }
  }
}

TEST(ArchivePlan, AccessKeysAreFortyFourDigitsWithLettersOnlyInTheEmittersCnpj) {
  EXPECT_TRUE(EhChaveDeAcesso(std::string(44, '7')));
  EXPECT_TRUE(EhChaveDeAcesso("35260712ABC34500018855001000000101112345678" + std::string("4")));
  for (const std::string& key : {std::string(43, '7'), std::string(45, '7'), std::string(), std::string(43, '7') + "a",
                                 "35260712abc34500018855001000000101112345678" + std::string("4"),
                                 "3526071234534500018A55001000000101112345678" + std::string("4"),
                                 "A5260712ABC34500018855001000000101112345678" + std::string("4"),
                                 std::string(20, '1') + '\0' + std::string(23, '1'), std::string("../") + std::string(41, '1')})
    EXPECT_FALSE(EhChaveDeAcesso(key)) << key.size();
}

TEST(ArchivePlan, IntegerCountWithTheFifteenInvoiceTolerance) {
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {1500, 1}, {1515, 1}, {1516, 2},
                                       {3015, 2}, {3016, 3}, {4515, 3}, {4516, 4}};
  for (const auto& [invoices, archives] : cases) EXPECT_EQ(PlannedArchiveCount(invoices), archives) << invoices;
}

}  // namespace

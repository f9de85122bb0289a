// The SPED step through the real executable: without /I and with no upload recorded, every active
// company's file of the previous month is built and arrives on the FTP server under its CNPJ digits
// and its own name, and the INI file records the day; a later run that builds the month again
// replaces the file on the server with the same document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "agent/agent_run_fixture.h"
#include "agent/data_ultimo_sped.h"
#include "agent/local_ftp_server.h"
#include "agent/resumo_execucao.h"
#include "agent/sped_run_fixture.h"
#include "foundation/date_time.h"
#include "sped/check/sped_checagem.h"
#include "sped/efd/sped_file_checker.h"

namespace fs = std::filesystem;
using namespace agent_run;

namespace {

// The 10th of the month before the database's today.
constexpr char kDay10OfPreviousMonth[] =
    "DATEADD(9 DAY TO DATEADD(-1 MONTH TO CURRENT_DATE - EXTRACT(DAY FROM CURRENT_DATE) + 1))";

// The day the run read from the clock, as "dd/mm/yyyy": the day before it started or the day after it
// ended, which differ only when the run crossed midnight; a regular expression of either.
struct TheRunsDay {
  std::string before = FormatDateTime("dd/mm/yyyy", SystemClock().Now());
  std::string after;
  void Ended() { after = FormatDateTime("dd/mm/yyyy", SystemClock().Now()); }
  std::string Pattern() const { return "(" + before + "|" + after + ")"; }
};

size_t SpedFilesOnServer(const fs::path& root) {
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(root))
    count += entry.path().filename().string().find("-SPED_") != std::string::npos;
  return count;
}

// Both companies with one sale on day 10 of the previous month (and what `more` adds), their SPED
// files written under the folder returned.
class SpedMonthRunTest : public AgentRunTest {
 protected:
  fs::path MakeSpedMonth(const std::string& more = "") {
    MakeDatabase(std::string(sped_run::kRegistrations) + sped_run::Sale(1, 101, kDay10OfPreviousMonth) +
                 sped_run::Sale(2, 101, kDay10OfPreviousMonth) + more);
    const fs::path sped = dir_.path() / "sped";
    tessaran::testing::RunIsql(database_, sped_run::SpedFolder(sped));
    return sped;
  }
};

TEST_F(SpedMonthRunTest, SpedFilesOfThePreviousMonthArriveUnderTheirRemoteNames) {
  const fs::path sped = MakeSpedMonth();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());

  TheRunsDay day;
  const RunResult run = Run({});
  day.Ended();
  const std::string log = LogOf(run);
  ASSERT_EQ(run.exit_code, 0) << log;
  const TDateTime first_day = StartOfTheMonth(IncMonth(SystemClock().Now(), -1));
  const std::vector<fs::path> files = sped_run::FilesUnder(sped);
  ASSERT_EQ(files.size(), 2u) << log;
  std::map<fs::path, std::string> built;
  std::set<std::string> companies;
  for (const fs::path& file : files) {
    const SpedFile written = ReadSpedFile(file.string(), SpedChecks::kArquivoCompleto);
    EXPECT_EQ(written.ProblemsBesides(kFaltasDosDadosDeTeste), std::vector<std::string>{}) << file;
    const std::vector<std::string> header = SpedFile::Fields(written.lines.at(0));
    EXPECT_EQ(header.at(3), FormatDateTime("ddmmyyyy", first_day));
    const std::string remote = header.at(6) + "-" + file.filename().string();
    companies.insert(header.at(6));
    EXPECT_EQ(ReadFile(ftp.root() / remote), written.bytes) << remote;
    EXPECT_NE(log.find("nome no FTP: " + remote), std::string::npos) << log;
    EXPECT_EQ(written.CountByRecord().at("C100"), 1) << file;
    built[file] = written.bytes;
  }
  EXPECT_EQ(companies, (std::set<std::string>{kCnpj1, kCnpj2}));
  // The date is the instance's state, beside the lock; the configuration is left as it was written.
  const std::string state = ReadFile(app_ / kEstadoFileName);
  EXPECT_TRUE(state == "[Tessaran]\r\nDataUltimoSPED=" + day.before + "\r\n" ||
              state == "[Tessaran]\r\nDataUltimoSPED=" + day.after + "\r\n")
      << state;
  EXPECT_EQ(ReadFile(app_ / "Zerb.ini").find("DataUltimoSPED"), std::string::npos);
  EXPECT_TRUE(EndsWithClosingLine(log)) << log;

  // Without the recorded date the next run is due again: the same documents replace those sent.
  fs::remove(app_ / kEstadoFileName);
  WriteIni(ftp.host(), "segr3do", database_.string());
  const RunResult again = Run({});
  EXPECT_EQ(again.exit_code, 0) << LogOf(again);
  EXPECT_EQ(sped_run::FilesUnder(sped), files);
  for (const fs::path& file : files) {
    EXPECT_EQ(ReadFile(file), built[file]) << file;
    EXPECT_EQ(ReadFile(ftp.root() / (SpedFile::Fields(ReadSpedFile(file.string()).lines.at(0)).at(6) + "-" +
                                      file.filename().string())),
              built[file]);
  }
  EXPECT_EQ(SpedFilesOnServer(ftp.root()), 2u);
}

// `tessaran --estado` tells what the last run did per company, from the state alone: nothing before
// any run, then the archives and invoices sent and the SPED file delivered, then, after a run that
// met a server gone, why each company's file did not go. It writes nothing, not even a log.
TEST_F(SpedMonthRunTest, TheStateSwitchTellsEachCompanysLastRun) {
  MakeSpedMonth();
  std::optional<LocalFtpServer> ftp(std::in_place, dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp->host(), "segr3do", database_.string());
  RunResult estado = Run({"--estado"});
  EXPECT_EQ(estado.exit_code, 1);
  EXPECT_EQ(estado.out, "");
  EXPECT_FALSE(fs::exists(app_ / "Logs"));

  TheRunsDay day;
  const RunResult run = Run({});
  day.Ended();
  ASSERT_EQ(run.exit_code, 0) << LogOf(run);
  const std::set<std::string> logs = FilesIn(app_ / "Logs");
  estado = Run({"--estado"});
  EXPECT_EQ(estado.exit_code, 0) << estado.out;
  const std::string hoje = day.Pattern();
  for (const std::string& line : {
           std::string("^Última execução: de [0-9/]{10} [0-9:]{8} a [0-9/]{10} [0-9:]{8}, código de saída 0 "
                       "\\(tudo feito\\)$"),
           "^Último envio do SPED de todas as empresas: " + hoje + "$",
           "^Empresa Loja 1 \\(Id: 1\\): ok; \\d+ arquivo\\(s\\) de XMLs enviado\\(s\\) com \\d+ nota\\(s\\); "
           "\\d+ nota\\(s\\) pendente\\(s\\); SPED entregue \\(" + std::string(kCnpj1) + "-SPED_[^ ]+\\.txt\\)$",
           "^Empresa Loja 2 \\(Id: 2\\): ok; .*; SPED entregue \\(" + std::string(kCnpj2) + "-SPED_"})
    EXPECT_TRUE(std::regex_search(estado.out, std::regex(line, std::regex::multiline))) << line << "\n" << estado.out;
  EXPECT_NE(estado.out.find("\n(" + (app_ / kResumoFileName).string() + ")\n"), std::string::npos) << estado.out;
  EXPECT_EQ(FilesIn(app_ / "Logs"), logs);

  // The month again, as if never delivered, with the server gone: --estado says why per company.
  fs::remove(app_ / kEstadoFileName);
  fs::remove(app_ / "tessaran.sped.json");
  ftp.reset();
  const RunResult failed = Run({});
  EXPECT_EQ(failed.exit_code, 2) << LogOf(failed);
  estado = Run({"--estado"});
  EXPECT_EQ(estado.exit_code, 0) << estado.out;
  for (const std::string& line : {
           std::string("código de saída 2 \\(parte do trabalho falhou ou foi interrompida\\)$"),
           std::string("^Último envio do SPED de todas as empresas: nenhum registrado$"),
           std::string("^Empresa Loja 1 \\(Id: 1\\): COM FALHA; 0 arquivo.*; SPED NÃO entregue: o envio ao FTP "
                       "falhou: "),
           std::string("^Empresa Loja 2 \\(Id: 2\\): COM FALHA; .*SPED NÃO entregue: não gerado: a empresa falhou "
                       "antes \\(não processada: ")})
    EXPECT_TRUE(std::regex_search(estado.out, std::regex(line, std::regex::multiline))) << line << "\n" << estado.out;
}

// A company whose file the tax validator would refuse gets no upload: its file stays in its folder,
// each error is logged at ERROR with the company and what to correct in the ERP, the run exits 2 and
// the date is not written; the other company's file is delivered all the same. A second run does not
// send the sound company's unchanged file again and says why.
TEST_F(AgentRunTest, AFileTheValidatorWouldRefuseIsNotDeliveredAndTheOtherCompanysIs) {
  struct Case {
    const char* name;
    std::string sql;       // makes company 1's data faulty
    const char* expected;  // in the ERROR line, after the company
  };
  const Case cases[] = {
      {"E111 code of another state", "UPDATE TGerParametros SET Valor = 'MT020001' WHERE IdParametro = 911;",
       "E111 linha 22: o código de ajuste MT020001 do parâmetro 480 (SpedCod_AJ_Apur_ICMS) não é de SP; informe um "
       "código da tabela 5.1.1 de SP"},
      {"empty unit",
       "INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, QtdeEmbalagem, UndTributadaQtde, CodBarras, "
       "CodNcm, Ativo) VALUES (12, 12, 'Lapis', 1, 1, '7891000100110', '96091000', 'S');\n"
       "UPDATE TNFEProdutos SET CodigoProduto = 12 WHERE Empresa = 1;",
       "informe a unidade tributada ou a embalagem no cadastro do produto"},
      {"no IE", "UPDATE TGerEmpresa SET RGIE = NULL WHERE Codigo = 1;",
       "corrija a inscrição estadual (RG/IE) no cadastro da empresa"},
      {"no IBGE code",
       "INSERT INTO TGerCidade (IdCidade, Nome, CEP, UF) VALUES (2, 'SEM CODIGO', '01001000', 'SP');\n"
       "UPDATE TGerEmpresa SET IdCidade = 2 WHERE Codigo = 1;",
       "informe o código IBGE da cidade da empresa"},
      {"wrong check digit",
       "UPDATE TNFeNota SET Chave = '" + sped_run::SaleKey(1, 101).substr(0, 43) +
           std::to_string((sped_run::SaleKey(1, 101)[43] - '0' + 1) % 10) + "' WHERE Empresa = 1;",
       "corrija a chave de acesso da nota no ERP"},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_.path() / "db");
    fs::remove_all(dir_.path() / "ftp");
    fs::remove(app_ / "tessaran.sped.json");
    fs::create_directories(dir_.path() / "db");
    database_ = erp_testing::TemplateCopyDatabase(
        dir_.path() / "db", Fixture(std::string(sped_run::kRegistrations) +
                                    sped_run::Sale(1, 101, kDay10OfPreviousMonth) +
                                    sped_run::Sale(2, 101, kDay10OfPreviousMonth)));
    const fs::path sped = dir_.path() / "sped";
    fs::remove_all(sped);
    tessaran::testing::RunIsql(database_, sped_run::SpedFolder(sped) + c.sql);
    LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
    WriteIni(ftp.host(), "segr3do", database_.string());

    const RunResult run = Run({});
    const std::string log = LogOf(run);
    EXPECT_EQ(run.exit_code, 2) << log;
    EXPECT_TRUE(std::regex_search(log, std::regex("\\[ERROR\\] Empresa Loja 1 \\(Id: 1\\): [^\n]*" +
             std::regex_replace(c.expected, std::regex(R"([()\[\].])"), R"(\$&)"))))
        << log;
    EXPECT_NE(log.find("[ERROR] Empresa Loja 1 (Id: 1): o arquivo SPED"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR] Empresa Loja 2"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(app_ / kEstadoFileName));
    const std::vector<fs::path> files = sped_run::FilesUnder(sped);
    ASSERT_EQ(files.size(), 2u) << log;  // the refused file stays, under its own name
    for (const fs::path& file : files) {
      const std::string cnpj = SpedFile::Fields(ReadSpedFile(file.string()).lines.at(0)).at(6);
      const bool on_server = fs::exists(ftp.root() / (cnpj + "-" + file.filename().string()));
      EXPECT_EQ(on_server, cnpj == kCnpj2) << cnpj;
    }
    if (!first) continue;
    first = false;

    // The fault stays; the next run sends nothing of company 2, whose file is the one delivered.
    const RunResult again = Run({});
    const std::string log2 = LogOf(again);
    EXPECT_EQ(again.exit_code, 2) << log2;
    EXPECT_NE(log2.find("[INFO] Empresa Loja 2 (Id: 2): o arquivo SPED " + std::string(kCnpj2) + "-SPED_"),
              std::string::npos)
        << log2;
    EXPECT_NE(log2.find("é igual ao entregue em"), std::string::npos) << log2;
    EXPECT_EQ(log2.find("Enviando arquivo"), std::string::npos) << log2;
    EXPECT_EQ(SpedFilesOnServer(ftp.root()), 1u);
  }
}

// The demo's companies deliver files the validator accepts without a notice, whatever the day of the
// run: the demo database dates its rows by that day, the agent's run on it checks and sends both
// files, the check of each finds nothing, and each presents the inventory whose file the month's is
// (31 December's in February's). The clock of the database's making and of the run is set by
// libfaketime.
TEST_F(AgentRunTest, TheDemosSpedFilesPassTheCheckWithoutErrorsOrWarningsWhateverTheMonth) {
  constexpr char kFakeTime[] = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
  ASSERT_TRUE(fs::exists(kFakeTime)) << "libfaketime is missing: run scripts/install-deps.sh";
  struct Caso {
    const char* dia;       // of the run, São Paulo's time
    const char* h005;      // DT_INV of the month's inventory
    const char* arquivos;  // the month's folder
  };
  const Caso casos[] = {
      {"2027-03-02 09:00:00", "31122026", "2027/2027-02"},
      {"2027-01-11 09:00:00", "31102026", "2026/2026-12"},
      {"2027-08-02 09:00:00", "31052027", "2027/2027-07"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.dia);
    const fs::path demo = dir_.path() / "demo" / std::string(c.dia).substr(0, 10);
    database_ = demo / "erp.fdb";
    const fs::path sped = demo / "sped";
    const std::string relogio =
        std::string("TZ=America/Sao_Paulo LD_PRELOAD=") + kFakeTime + " FAKETIME='@" + c.dia + "' ";
    const std::string command = relogio + "bash '" + std::string(TESSARAN_TEST_SCRIPTS_DIR) + "/make-demo-db.sh' '" +
                                database_.string() + "' '" + sped.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    LocalFtpServer ftp(demo / "ftp", "agente", "segr3do");
    WriteIni(ftp.host(), "segr3do", database_.string());
    environment_ = {{"TZ", "America/Sao_Paulo"}, {"LD_PRELOAD", kFakeTime}, {"FAKETIME", std::string("@") + c.dia}};

    const RunResult run = Run({});
    const std::string log = LogOf(run);
    EXPECT_EQ(run.exit_code, 0) << log;
    const std::vector<fs::path> files = sped_run::FilesUnder(sped);
    ASSERT_EQ(files.size(), 2u) << log;
    for (const fs::path& file : files) {
      EXPECT_NE(file.string().find(c.arquivos), std::string::npos) << file;
      const sped_check::TRelatorio report = sped_check::ChecarArquivoSped(file);
      std::vector<std::string> findings;
      for (const sped_check::TAchado& f : report.achados) findings.push_back(sped_check::Descrever(f));
      EXPECT_EQ(findings, std::vector<std::string>{}) << file;
      const std::vector<std::string> h005 = ReadSpedFile(file.string()).LinesOf("H005");
      ASSERT_EQ(h005.size(), 1u) << file;
      EXPECT_TRUE(h005[0].starts_with(std::string("|H005|") + c.h005 + "|")) << h005[0];
      EXPECT_TRUE(h005[0].ends_with("|01|")) << h005[0];
    }
    EXPECT_EQ(SpedFilesOnServer(ftp.root()), 2u);
  }
}

// Alphanumeric CNPJs (valid by their check digits) keep their letters, in upper case whatever the
// register holds: two companies whose CNPJs differ only in letters get archives and SPED files of
// their own, and record 0000 carries the CNPJ, never a CPF made of its digits.
TEST_F(SpedMonthRunTest, AlphanumericCnpjsNameTheirOwnArchivesAndSpedFiles) {
  const fs::path sped = MakeSpedMonth(
      "UPDATE TGerEmpresa SET CpfCnpj = '12.ABC.345/0001-88' WHERE Codigo = 1;\n"
      "UPDATE TGerEmpresa SET CpfCnpj = '12.xyz.345/0001-55' WHERE Codigo = 2;\n"
      // The notes' keys name their emitter: the company's CNPJ, letters and all.
      "UPDATE TNFeNota SET Chave = '" +
      sped_run::WithCheckDigit("35250912ABC34500018855001000000101112345678") + "' WHERE Empresa = 1;\n"
      "UPDATE TNFeNota SET Chave = '" +
      sped_run::WithCheckDigit("35250912XYZ34500015555001000000101112345678") + "' WHERE Empresa = 2;\n");
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());

  const RunResult run = Run({});
  const std::string log = LogOf(run);
  ASSERT_EQ(run.exit_code, 0) << log;
  EXPECT_TRUE(fs::exists(ftp.root() / "1_xmls_12ABC345000188.7z")) << log;
  EXPECT_TRUE(fs::exists(ftp.root() / "1_xmls_12XYZ345000155.7z")) << log;
  std::set<std::string> cnpjs;
  for (const fs::path& file : sped_run::FilesUnder(sped)) {
    const SpedFile written = ReadSpedFile(file.string());
    const std::vector<std::string> header = SpedFile::Fields(written.lines.at(0));
    EXPECT_EQ(header.at(7), "") << "CPF of " << file;
    cnpjs.insert(header.at(6));
    EXPECT_EQ(ReadFile(ftp.root() / (header.at(6) + "-" + file.filename().string())), written.bytes) << file;
  }
  EXPECT_EQ(cnpjs, (std::set<std::string>{"12ABC345000188", "12XYZ345000155"}));
  EXPECT_EQ(SpedFilesOnServer(ftp.root()), 2u);
}

// An inventory row at the columns' maximum (quantity and cost 99999999999,9999) is worth more than
// money can hold: its company's SPED step fails naming the row, nothing of it is uploaded and the
// run says it failed; the other company's file goes as always.
TEST_F(SpedMonthRunTest, AnInventoryRowPastTheMoneyRangeFailsOnlyItsCompanysSped) {
  const fs::path sped = MakeSpedMonth(
      "INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (903, "
      "'SPEDGERAINVENTARIO', 'True', 1);\n"
      // Taken two months before the run's month, so that the file of the month before the run's has it.
      "INSERT INTO TSPDInventario (Empresa, IdInventario, Ano, Mes, motivo_inventario) VALUES (1, 7, "
      "EXTRACT(YEAR FROM DATEADD(-3 MONTH TO CURRENT_DATE)), EXTRACT(MONTH FROM DATEADD(-3 MONTH TO CURRENT_DATE)), "
      "1);\n"
      "INSERT INTO TSPDInventarioProduto (Empresa, IdInventario, IdProdutoPrincipal, Qtde, Custo) VALUES "
      "(1, 7, 10, 99999999999.9999, 99999999999.9999);\n");
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());

  const RunResult run = Run({});
  const std::string log = LogOf(run);
  EXPECT_EQ(run.exit_code, 2) << log;
  EXPECT_NE(log.find("[ERROR] Erro SPED - Inventário 7, item 1 (produto 10): Valor fora do limite de um valor "
                     "monetário"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("922337203685477,58"), std::string::npos) << log;
  std::vector<std::string> on_server;
  for (const auto& entry : fs::directory_iterator(ftp.root())) {
    const std::string name = entry.path().filename().string();
    if (name.find("-SPED_") != std::string::npos) on_server.push_back(name.substr(0, name.find('-')));
  }
  EXPECT_EQ(on_server, std::vector<std::string>{kCnpj2}) << log;
  EXPECT_FALSE(fs::exists(app_ / kEstadoFileName));
}

// The names on the server that hold a complete copy of `remote` while (or after) it is replaced:
// the final name and the replace's aside names, with what each holds.
std::map<std::string, std::string> CopiesOnServer(const fs::path& root, const std::string& remote) {
  std::map<std::string, std::string> copies;
  for (const auto& entry : fs::directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    if (name == remote || (name.rfind(remote + ".", 0) == 0 && name.size() > remote.size() + 9 &&
                           name.compare(name.size() - 9, 9, ".anterior") == 0))
      copies[name] = ReadFile(entry.path());
  }
  return copies;
}

size_t PartialFilesOnServer(const fs::path& root) {
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(root))
    count += entry.path().extension() == ".parcial";
  return count;
}

// On a server that refuses to rename onto an existing file, a month sent again replaces the earlier
// file through an aside name. Whichever step the server then refuses, no moment passes without a
// complete copy of each company's file on the server; a replace that did not end with the file in
// place fails the run, and one whose only trouble was removing the aside copy is delivered.
TEST_F(SpedMonthRunTest, SpedReplaceOnAServerThatRefusesRenameOntoNeverLeavesItWithoutTheFile) {
  const fs::path sped = MakeSpedMonth();
  struct Case {
    const char* step;
    bool delivered;        // the final name holds the file and the run succeeds
    bool under_final;      // a copy stays under the final name (else only under an aside name)
    size_t partials_kept;  // the new files kept under their temporary names, one per company
  };
  const Case cases[] = {
      {"aside", false, true, 2},
      {"final", false, true, 2},
      {"restore", false, false, 2},
      {"delete", true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const fs::path root = dir_.path() / (std::string("ftp-") + c.step);
    {
      LocalFtpServer sound(root, "agente", "segr3do");
      WriteIni(sound.host(), "segr3do", database_.string());
      ASSERT_EQ(Run({}).exit_code, 0);
    }
    std::map<std::string, std::string> sent;  // remote name -> the document
    for (const fs::path& file : sped_run::FilesUnder(sped))
      sent[SpedFile::Fields(ReadSpedFile(file.string()).lines.at(0)).at(6) + "-" + file.filename().string()] =
          ReadFile(file);
    ASSERT_EQ(sent.size(), 2u);

    // Without the record of that delivery, the same month goes again: the replace under test.
    fs::remove(app_ / kEstadoFileName);  // the month is due again
    fs::remove(app_ / "tessaran.sped.json");
    LocalFtpServer ftp(root, "agente", "segr3do", {.refuse_rename_onto_file = true, .fail_replace_step = c.step});
    WriteIni(ftp.host(), "segr3do", database_.string());
    const RunResult run = Run({});
    const std::string log = LogOf(run);
    EXPECT_EQ(run.exit_code, c.delivered ? 0 : 2) << log;
    EXPECT_FALSE(fs::exists(ftp.violations_file())) << ReadFile(ftp.violations_file());
    for (const auto& [remote, bytes] : sent) {
      const std::map<std::string, std::string> copies = CopiesOnServer(root, remote);
      ASSERT_EQ(copies.size(), c.delivered ? 2u : 1u) << remote;  // a delete refused leaves the aside copy
      for (const auto& [name, content] : copies) EXPECT_EQ(content, bytes) << name;
      EXPECT_EQ(copies.count(remote), c.under_final ? 1u : 0u) << remote;
      EXPECT_EQ(log.find("Falha ao enviar o arquivo " + remote) != std::string::npos, !c.delivered) << log;
    }
    EXPECT_EQ(PartialFilesOnServer(root), c.partials_kept);
    if (c.delivered) {
      EXPECT_NE(log.find("[WARN] O arquivo anterior "), std::string::npos) << log;
    }
  }
}

}  // namespace

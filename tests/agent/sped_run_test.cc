// The SPED step through the real executable: without /I and with no upload recorded, every active
// company's file of the previous month is built and arrives on the FTP server under its CNPJ digits
// and its own name, and the INI file records the day; a later run that builds the month again
// replaces the file on the server with the same document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "agent/agent_run_fixture.h"
#include "agent/local_ftp_server.h"
#include "agent/sped_run_fixture.h"
#include "foundation/date_time.h"
#include "sped/check/sped_file_check.h"
#include "sped/efd/sped_file_checker.h"

namespace fs = std::filesystem;
using namespace agent_run;

namespace {

// The 10th of the month before the database's today.
constexpr char kDay10OfPreviousMonth[] =
    "DATEADD(9 DAY TO DATEADD(-1 MONTH TO CURRENT_DATE - EXTRACT(DAY FROM CURRENT_DATE) + 1))";

size_t SpedFilesOnServer(const fs::path& root) {
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(root))
    count += entry.path().filename().string().find("-SPED_") != std::string::npos;
  return count;
}

TEST_F(AgentRunTest, SpedFilesOfThePreviousMonthArriveUnderTheirRemoteNames) {
  MakeDatabase(std::string(sped_run::kRegistrations) + sped_run::Sale(1, 101, kDay10OfPreviousMonth) +
               sped_run::Sale(2, 101, kDay10OfPreviousMonth));
  const fs::path sped = dir_.path() / "sped";
  tessaran::testing::RunIsql(database_, sped_run::SpedFolder(sped));
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());

  const RunResult run = Run({});
  const std::string log = LogOf(run);
  ASSERT_EQ(run.exit_code, 0) << log;
  const TDateTime first_day = StartOfTheMonth(IncMonth(Now(), -1));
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
  EXPECT_NE(ReadFile(app_ / "Zerb.ini").find("DataUltimoSPED=" + FormatDateTime("dd/mm/yyyy", Now())),
            std::string::npos);
  EXPECT_TRUE(EndsWithClosingLine(log)) << log;

  // Without the recorded date the next run is due again: the same documents replace those sent.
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
    EXPECT_EQ(ReadFile(app_ / "Zerb.ini").find("DataUltimoSPED"), std::string::npos);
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

// The demo's companies deliver files the validator accepts without a notice: the agent's run on the
// demo database checks and sends both, and the check of each file finds nothing.
TEST_F(AgentRunTest, TheDemosSpedFilesPassTheCheckWithoutErrorsOrWarnings) {
  database_ = dir_.path() / "demo" / "erp.fdb";
  const fs::path sped = dir_.path() / "demo" / "sped";
  const std::string command = "bash '" + std::string(TESSARAN_TEST_SCRIPTS_DIR) + "/make-demo-db.sh' '" +
                              database_.string() + "' '" + sped.string() + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());

  const RunResult run = Run({});
  const std::string log = LogOf(run);
  EXPECT_EQ(run.exit_code, 0) << log;
  const std::vector<fs::path> files = sped_run::FilesUnder(sped);
  ASSERT_EQ(files.size(), 2u) << log;
  for (const fs::path& file : files) {
    const sped_check::Report report = sped_check::CheckSpedFile(file);
    std::vector<std::string> findings;
    for (const sped_check::Finding& f : report.findings) findings.push_back(sped_check::Describe(f));
    EXPECT_EQ(findings, std::vector<std::string>{}) << file;
  }
  EXPECT_EQ(SpedFilesOnServer(ftp.root()), 2u);
}

}  // namespace

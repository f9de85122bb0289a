// When the monthly SPED file is due and the month it covers; the SPED step in the company loop: the
// files built, uploaded under their remote names, and the date of the last upload recorded only when
// every company's file reached the server.
#include "agent/sped_step.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <set>

#include "agent/data_ultimo_sped.h"
#include "agent/local_ftp_server.h"
#include "agent/sped_entregas.h"
#include "agent/sped_run_fixture.h"
#include "agent/tessaran_app.h"
#include "agent/tessaran_app_access.h"
#include "erp/erp_fixture.h"
#include "foundation/configuracoes.h"
#include "foundation/date_time.h"
#include "foundation/logging.h"
#include "sped/efd/sped_file_checker.h"
#include "support/fixed_clock.h"
#include "support/permission_override.h"
#include "support/temp_dir.h"
#include "support/test_database.h"

namespace {

namespace fs = std::filesystem;

// Keeps the run's lines for the test to count, and every run's, in order, for a failure to show.
struct CaptureAppender : TLogAppender {
  CaptureAppender(std::vector<std::string>* sink, std::vector<std::string>* transcript)
      : TLogAppender("capture"), sink_(sink), transcript_(transcript) {
    Layout = "%m";
  }
  void Append(const TLogEvent& event) override {
    sink_->push_back(event.Message);
    transcript_->push_back(event.Message);
  }
  std::vector<std::string>* sink_;
  std::vector<std::string>* transcript_;
};

// "name (bytes)" of each file under `folder`, one a line, or why it could not be listed.
std::string Listing(const fs::path& folder) {
  std::string text;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // An entry gone meanwhile is listed all the same, with no size.
    std::error_code gone;
    const uintmax_t size = it->is_regular_file(gone) ? it->file_size(gone) : 0;
    const std::string name = fs::relative(it->path(), folder).string();
    text += "  " + name + (it->is_directory(gone) ? "/" : " (" + std::to_string(size) + ")") + "\n";
  }
  if (ec) text += "  <" + folder.string() + ": " + ec.message() + ">\n";
  return text;
}

TDateTime At(int year, int month, int day, int hour = 0, int minute = 0) {
  return EncodeDateTime(year, month, day, hour, minute, 0, 0);
}

TEST(IsSpedDueTest, FirstBusinessDayOrFifteenWholeDaysEitherWay) {
  struct Case {
    const char* name;
    TDateTime now;
    TDateTime last;
    bool due;
  };
  const Case cases[] = {
      {"never uploaded", At(2025, 10, 14, 9), 0, true},
      {"14 days ago", At(2025, 10, 14, 9), At(2025, 9, 30, 9), false},
      {"15 days ago", At(2025, 10, 14, 9), At(2025, 9, 29, 9), true},
      {"14.9 days ago counts 14", At(2025, 10, 14, 9), At(2025, 9, 29, 12), false},
      {"15 days ahead", At(2025, 10, 14, 9), At(2025, 10, 29, 9), true},
      {"14 days ahead", At(2025, 10, 14, 9), At(2025, 10, 28, 9), false},
      // 1 October 2025 is a Wednesday: the month's first business day is due even after an upload.
      {"first business day, uploaded today", At(2025, 10, 1, 18), At(2025, 10, 1, 8), true},
      // 1 November 2025 is a Saturday: the first business day is Monday the 3rd.
      {"day 1 on a Saturday", At(2025, 11, 1, 10), At(2025, 10, 31), false},
      {"the Monday after it", At(2025, 11, 3, 7), At(2025, 10, 31), true},
  };
  for (const Case& c : cases) EXPECT_EQ(SpedDevido(c.now, c.last), c.due) << c.name;
}

TEST(PreviousMonthPeriodTest, TheWholeCalendarMonthBeforeNow) {
  struct Case {
    TDateTime now;
    TDateTime inicio;
    TDateTime last_day;
  };
  const Case cases[] = {
      {At(2025, 3, 31, 15), At(2025, 2, 1), At(2025, 2, 28)},
      {At(2024, 3, 31, 15), At(2024, 2, 1), At(2024, 2, 29)},
      {At(2025, 1, 15, 8), At(2024, 12, 1), At(2024, 12, 31)},
  };
  for (const Case& c : cases) {
    const TPeriodoSped period = PeriodoDoMesAnterior(c.now);
    EXPECT_EQ(period.Inicio, c.inicio);
    // The period ends at the last moment of its last day.
    EXPECT_EQ(DateOf(period.Fim), c.last_day);
    EXPECT_NEAR(period.Fim - c.last_day, EncodeTime(23, 59, 59, 999), 1e-9);
  }
}

// The company loop and the SPED date with the clock set to 14 October 2025 (a Tuesday, not the
// first business day): the real generator writes September's files of companies 1 and 2, which go
// to a local FTP server; the INI date of the last upload decides whether they are due.
class SpedStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    database_ = erp_testing::TemplateCopyDatabase(
        dir_.path(), agent_run::Fixture(std::string(sped_run::kRegistrations) + sped_run::Sale(1, 101, "'10.09.2025'") +
                                        sped_run::Sale(2, 101, "'12.09.2025'")));
    tessaran::testing::RunIsql(database_, sped_run::SpedFolder(sped_));
  }
  // A failure shows what the runs did: their log, what the server and the SPED folder hold, the
  // record of deliveries and the date the next run goes by; a failure seen once under load is
  // then told by its own output.
  void TearDown() override {
    if (HasFailure()) std::cout << WhatTheRunsDid();
    Stop();
  }
  std::string WhatTheRunsDid() const {
    std::string text = "---- the runs' log\n";
    for (const std::string& line : transcript_) text += "  " + line + "\n";
    text += "---- on the FTP server (" + (ftp_ != nullptr ? ftp_->root().string() : "none started") + ")\n";
    if (ftp_ != nullptr) text += Listing(ftp_->root());
    text += "---- under the SPED folder\n" + Listing(sped_);
    text += "---- record of deliveries " + deliveries_.string() + "\n" + agent_run::ReadFile(deliveries_);
    if (app_ != nullptr) text += "---- date the next run goes by: " + IniDate() + "\n";
    return text;
  }
  // Ends the run as Run does; the database file is free for another process.
  void Stop() { app_.reset(); }

  // Starts the application as Run leaves it before its loop: the INI loaded (its last SPED upload
  // `last`), the database as the thread's connection, the log captured.
  void Start(const std::string& last, const FtpServerFaults& faults = {}, std::vector<std::string> switches = {},
             const std::string& ftp_settings = "") {
    Stop();
    // The same server (and so the same account in the delivery record) from run to run, as an
    // installation has, unless a run asks for one with faults.
    if (ftp_ == nullptr || !ftp_plain_ || !Plain(faults)) {
      ftp_.reset();
      ftp_ = std::make_unique<LocalFtpServer>(dir_.path() / "ftp", "agente", "segr3do", faults);
      ftp_plain_ = Plain(faults);
    }
    transcript_.push_back("== run " + std::to_string(++runs_) + ": last SPED upload " + last +
                          (switches.empty() ? "" : ", switch " + switches.front()));
    app_ = std::make_unique<TTessaranApp>(TCommandLine(std::move(switches)), clock_);
    TTessaranAppAccess::SetSpedDeliveriesFile(*app_, deliveries_);
    log_.clear();
    app_->LogManager().Root().AddAppender(std::make_unique<CaptureAppender>(&log_, &transcript_));
    std::ofstream(ini_) << "[Dados]\nDataBase=" << database_.string() << "\n[FTP]\nHost=" << ftp_->host()
                        << "\nUserName=agente\nPassword=segr3do\n" << ftp_settings << "[Tessaran]\nDataUltimoSPED=" << last
                        << "\n";
    TTessaranAppAccess::SetConfiguration(*app_, CarregarConfiguracoes(
        ini_.string(),
        LoadConfigDefaults((tessaran::testing::SourceDir() / "config" / "tessaran.defaults.ini").string()),
        app_->Log()));
    // The main connection, the thread's, and the pool the workers take theirs from.
    app_->OpenDatabase();
  }
  static bool Plain(const FtpServerFaults& f) {
    const FtpServerFaults none;
    return f.command_delay_ms == none.command_delay_ms && f.cut_upload_after == none.cut_upload_after &&
           f.refuse_prefix.empty() && f.address == none.address && !f.refuse_rename_onto_file &&
           f.fail_replace_step.empty() && f.tls.empty();
  }
  // The loop and what follows it in Run.
  void RunCompanies() {
    app_->ProcessarEmpresas();
    app_->GravarDataDoSped();
    transcript_.push_back("== companies failed: " + std::to_string(app_->EmpresasComFalha()) +
                          ", uploads failed: " + std::to_string(app_->FailedUploads()));
  }
  // The date the next run goes by: the one recorded in the instance's state, else the INI file's.
  std::string IniDate() const {
    const std::string recorded = DataUltimoSpedGravada(dir_.path() / kEstadoFileName);
    return recorded.empty() ? app_->Configuration()->ReadString("Tessaran", "DataUltimoSPED", "") : recorded;
  }
  int Logged(const std::string& text) const {
    return static_cast<int>(std::count_if(log_.begin(), log_.end(),
                                          [&](const std::string& line) { return line.find(text) != std::string::npos; }));
  }
  // The company's file as the server holds it: under its CNPJ digits and the local file's name.
  std::string OnServer(const std::string& cnpj, const fs::path& local) const {
    return agent_run::ReadFile(ftp_->root() / (cnpj + "-" + local.filename().string()));
  }

  const tessaran::testing::FixedClock clock_{At(2025, 10, 14, 9)};
  tessaran::testing::TempDir dir_{"sped-step"};
  fs::path sped_ = dir_.path() / "sped";
  fs::path ini_ = dir_.path() / "Zerb.ini";
  fs::path deliveries_ = dir_.path() / "tessaran.sped.json";
  fs::path database_;
  std::unique_ptr<LocalFtpServer> ftp_;
  bool ftp_plain_ = false;  // the running server has no faults
  std::unique_ptr<TTessaranApp> app_;
  std::vector<std::string> log_;         // the last run's lines
  std::vector<std::string> transcript_;  // every run's lines, each run under a heading
  int runs_ = 0;
};

TEST_F(SpedStepTest, NothingDueOrTheStepSkippedLeavesNoFileAndTheDate) {
  Start("30/09/2025");
  RunCompanies();
  EXPECT_EQ(Logged("Nenhum SPED a ser gerado."), 2);
  EXPECT_EQ(IniDate(), "30/09/2025");

  Start("29/09/2025", {}, {"/I"});
  RunCompanies();
  EXPECT_EQ(Logged("SPED"), 0);
  EXPECT_EQ(IniDate(), "29/09/2025");
  EXPECT_TRUE(sped_run::FilesUnder(sped_).empty());
  EXPECT_EQ(app_->EmpresasComFalha(), 0);
}

TEST_F(SpedStepTest, DueEveryCompanysFileIsUploadedAndTheDateWrittenOnce) {
  Start("29/09/2025");
  RunCompanies();
  const std::vector<fs::path> files = sped_run::FilesUnder(sped_);
  ASSERT_EQ(files.size(), 2u);
  std::set<std::string> companies;
  for (const fs::path& file : files) {
    const SpedFile sped = ReadSpedFile(file.string(), SpedChecks::kArquivoCompleto);
    EXPECT_EQ(sped.ProblemsBesides(kFaltasDosDadosDeTeste), std::vector<std::string>{}) << file;
    const std::vector<std::string> header = SpedFile::Fields(sped.lines.at(0));
    EXPECT_EQ(header.at(3), "01092025");
    EXPECT_EQ(header.at(4), "30092025");
    const std::string cnpj = header.at(6);
    companies.insert(cnpj);
    EXPECT_EQ(sped.CountByRecord().at("C100"), 1) << file;
    EXPECT_EQ(OnServer(cnpj, file), sped.bytes) << file;
    EXPECT_EQ(Logged("nome no FTP: " + cnpj + "-" + file.filename().string()), 1);
    // The company's tax data: the agent's group may read it, other users may not; a stricter umask
    // takes more away.
    const mode_t umask = ::umask(0);
    ::umask(umask);
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u & ~umask) << file;
    ASSERT_EQ(::stat(file.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u & ~umask) << file;
  }
  EXPECT_EQ(companies, (std::set<std::string>{agent_run::kCnpj1, agent_run::kCnpj2}));
  EXPECT_EQ(Logged("Arquivo enviado com sucesso"), 2);
  EXPECT_EQ(Logged("Data do último envio do SPED gravada: 14/10/2025"), 1);
  EXPECT_EQ(IniDate(), "14/10/2025");
  EXPECT_EQ(app_->EmpresasComFalha() + app_->FailedUploads(), 0);
}

// Another user who can change the SPED folder swaps the company's folder for a link to one of theirs,
// holding a file of the same name, right after the file is written: what is checked, hashed and sent
// is still the file the run wrote, read through the descriptor it was written through.
TEST_F(SpedStepTest, AFolderSwappedAfterTheFileIsWrittenChangesNothingThatIsSent) {
  // Acts when the generation reports the file, before the check reads it.
  class SwapOnGenerated : public TLogAppender {
   public:
    explicit SwapOnGenerated(fs::path attacker) : TLogAppender("troca"), attacker_(std::move(attacker)) {}
    void Append(const TLogEvent& event) override {
      constexpr std::string_view kGerado = "Arquivo SPED gerado: ";
      if (event.Message.rfind(kGerado, 0) != 0) return;
      const std::string rest = event.Message.substr(kGerado.size());
      const fs::path file = rest.substr(0, rest.find(" ("));
      const fs::path folder = file.parent_path();
      const fs::path theirs = attacker_ / std::to_string(moved.size());
      fs::create_directories(theirs);
      std::ofstream(theirs / file.filename(), std::ios::binary) << "|0000|forjado|\r\n";
      fs::rename(folder, folder.string() + ".movida");
      fs::create_symlink(theirs, folder);
      moved.push_back(fs::path(folder.string() + ".movida") / file.filename());
    }
    std::vector<fs::path> moved;  // where each written file went

   private:
    fs::path attacker_;
  };
  Start("29/09/2025");
  auto swap = std::make_unique<SwapOnGenerated>(dir_.path() / "atacante");
  SwapOnGenerated& swapped = *swap;
  app_->LogManager().Root().AddAppender(std::move(swap));
  RunCompanies();
  ASSERT_EQ(swapped.moved.size(), 2u);
  for (const fs::path& written : swapped.moved) {
    const std::string bytes = agent_run::ReadFile(written);
    const std::vector<std::string> header = SpedFile::Fields(bytes.substr(0, bytes.find('\r')));
    EXPECT_EQ(OnServer(header.at(6), written), bytes) << written;
  }
  const std::string record = agent_run::ReadFile(deliveries_);
  for (const fs::path& written : swapped.moved)
    EXPECT_NE(record.find(Sha256DosBytes(agent_run::ReadFile(written))), std::string::npos) << record;
  EXPECT_EQ(Logged("forjado"), 0);
  EXPECT_EQ(Logged("Arquivo enviado com sucesso"), 2);
  EXPECT_EQ(app_->EmpresasComFalha() + app_->FailedUploads(), 0);
}

// With TLS=exigido the SPED file goes as the archives do: the login, the file, its size check and
// its rename, all under TLS, and the server's certificate verified against the CA given.
TEST_F(SpedStepTest, OverTlsTheFileGoesLikeTheArchives) {
  const tessaran::testing::TempDir pki("tessaran-pki");
  MakeTestCertificates(pki.path());
  FtpServerFaults faults;
  faults.tls = "exige";
  faults.tls_cert = (pki / "certo.pem").string();
  Start("29/09/2025", faults, {}, "TLS=exigido\nCA=" + (pki / "ca.pem").string() + "\n");
  RunCompanies();
  EXPECT_EQ(Logged("Arquivo enviado com sucesso"), 2);
  for (const fs::path& file : sped_run::FilesUnder(sped_)) {
    const std::string bytes = agent_run::ReadFile(file);
    const std::vector<std::string> header = SpedFile::Fields(bytes.substr(0, bytes.find('\r')));
    EXPECT_EQ(OnServer(header.at(6), file), bytes) << file;
  }
  const std::string commands = agent_run::ReadFile(ftp_->commands_file());
  for (const char* command : {"PASS", "STOR", "RNTO", "SIZE"}) {
    EXPECT_TRUE(agent_run::Contains(commands, std::string(command) + " +TLS\n")) << command << "\n" << commands;
    EXPECT_FALSE(agent_run::Contains("\n" + commands, "\n" + std::string(command) + "\n")) << command;
  }
  EXPECT_EQ(IniDate(), "14/10/2025");
  EXPECT_EQ(app_->EmpresasComFalha() + app_->FailedUploads(), 0);
}

TEST_F(SpedStepTest, AFailedUploadIsLoggedWithTheServersReasonAndKeepsTheDate) {
  Start("29/09/2025", {.refuse_prefix = std::string(agent_run::kCnpj2) + "-SPED"});
  RunCompanies();
  EXPECT_EQ(Logged("Falha ao enviar o arquivo " + std::string(agent_run::kCnpj2) + "-SPED_01-09_a_30-09_"), 1);
  EXPECT_EQ(Logged("550"), 1);
  EXPECT_EQ(Logged("Arquivo enviado com sucesso"), 1);
  EXPECT_EQ(Logged("arquivo enviado por 1 de 2 empresas"), 1);
  EXPECT_EQ(IniDate(), "29/09/2025");
  EXPECT_EQ(app_->FailedUploads(), 1);
}

TEST_F(SpedStepTest, ACompanyWhoseGenerationFailsKeepsTheDateForTheNextRun) {
  tessaran::testing::RunIsql(database_, "UPDATE TSpdParametros SET Perfil = 'X' WHERE Empresa = 2;");
  Start("29/09/2025");
  RunCompanies();
  EXPECT_EQ(Logged("Erro Perfil da Empresa é inválido"), 1);
  EXPECT_EQ(Logged("Arquivo enviado com sucesso"), 1);
  EXPECT_EQ(IniDate(), "29/09/2025");
  EXPECT_EQ(app_->EmpresasComFalha(), 1);

  EXPECT_EQ(app_->ContaSped().Entregues(), std::vector<std::string>{"Loja 1"});
  EXPECT_EQ(app_->ContaSped().ComFalha(), std::vector<std::string>{"Loja 2"});

  // The next run makes both files; company 1's, unchanged, is already on the server.
  Stop();
  tessaran::testing::RunIsql(database_, "UPDATE TSpdParametros SET Perfil = 'A' WHERE Empresa = 2;");
  Start("29/09/2025");
  RunCompanies();
  EXPECT_EQ(Logged("Arquivo enviado com sucesso"), 1);
  EXPECT_EQ(Logged("Empresa Loja 1 (Id: 1): o arquivo SPED " + std::string(agent_run::kCnpj1) + "-SPED_"), 1);
  EXPECT_EQ(IniDate(), "14/10/2025");
}

// The state file cannot be written (a read-only state folder): the run goes on, saying that the
// date was not recorded and why, so the next run builds the files again.
TEST_F(SpedStepTest, ADateThatCannotBeWrittenIsToldAndTheOldOneStays) {
  Start("29/09/2025");
  app_->ProcessarEmpresas();
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0555), 0);
  {
    tessaran::testing::WithoutPermissionOverride guard;
    app_->GravarDataDoSped();
  }
  ::chmod(dir_.path().c_str(), 0755);
  EXPECT_EQ(Logged("A data do último envio do SPED não foi gravada em " + (dir_.path() / kEstadoFileName).string() +
                   " (Não foi possível gravar o arquivo"),
            1);
  EXPECT_EQ(Logged("Data do último envio do SPED gravada"), 0);
  EXPECT_EQ(IniDate(), "29/09/2025");
}

// Every run of a due day builds the month again. The same document is not sent again: the record of
// deliveries says the server has it. A document that changed replaces the one an earlier run sent.
TEST_F(SpedStepTest, TheSameMonthAgainIsNotResentUnlessItChanged) {
  Start("29/09/2025");
  RunCompanies();
  const std::vector<fs::path> files = sped_run::FilesUnder(sped_);
  ASSERT_EQ(files.size(), 2u);
  std::map<fs::path, std::string> first;
  for (const fs::path& file : files) first[file] = agent_run::ReadFile(file);
  const std::string remote1 = std::string(agent_run::kCnpj1) + "-" + files[0].filename().string();
  struct stat state{};
  ASSERT_EQ(::stat(deliveries_.c_str(), &state), 0);
  EXPECT_EQ(state.st_mode & 0777, 0600u);
  ::chmod(deliveries_.c_str(), 0640);  // an administrator's choice, kept by the rewrites

  Start("29/09/2025");
  RunCompanies();
  EXPECT_EQ(sped_run::FilesUnder(sped_), files);
  for (const fs::path& file : files) EXPECT_EQ(agent_run::ReadFile(file), first[file]) << file;
  EXPECT_EQ(Logged("Enviando arquivo"), 0);
  EXPECT_EQ(Logged("é igual ao entregue em 14/10/2025 09:00:00"), 2);  // the run's clock dates the record
  EXPECT_EQ(app_->ContaSped().JaEntregues(), (std::vector<std::string>{"Loja 1", "Loja 2"}));
  EXPECT_EQ(IniDate(), "14/10/2025");

  // Company 1's month changes: its new file replaces the one on the server; company 2's does not go.
  Stop();
  tessaran::testing::RunIsql(database_, "UPDATE TNFEProdutos SET Qtde = 3 WHERE Empresa = 1;");
  Start("29/09/2025");
  RunCompanies();
  EXPECT_EQ(Logged("Arquivo enviado com sucesso"), 1);
  EXPECT_EQ(app_->ContaSped().Entregues(), std::vector<std::string>{"Loja 1"});
  EXPECT_EQ(app_->ContaSped().JaEntregues(), std::vector<std::string>{"Loja 2"});
  EXPECT_NE(agent_run::ReadFile(files[0]), first[files[0]]);
  EXPECT_EQ(agent_run::ReadFile(ftp_->root() / remote1), agent_run::ReadFile(files[0]));
  size_t sped_on_server = 0;
  for (const auto& entry : fs::directory_iterator(ftp_->root()))
    sped_on_server += entry.path().filename().string().find("-SPED_") != std::string::npos;
  EXPECT_EQ(sped_on_server, 2u);
  ASSERT_EQ(::stat(deliveries_.c_str(), &state), 0);
  EXPECT_EQ(state.st_mode & 0777, 0640u);
  EXPECT_EQ(app_->FailedUploads(), 0);
  EXPECT_EQ(IniDate(), "14/10/2025");
}

}  // namespace

#include "foundation/logging.h"

#include <sys/stat.h>
#include <unistd.h>

#include <barrier>
#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/logging_appenders.h"
#include "support/fixed_clock.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {
using tessaran::testing::ReadFile;

using ::testing::ThrowsMessage;

class CaptureAppender : public TLogAppender {
 public:
  CaptureAppender(std::string name, std::vector<std::string>* sink, TLogLevel threshold = LogLevel::All,
                  const TClock& clock = SystemClock())
      : TLogAppender(std::move(name), clock), sink_(sink) {
    Threshold = threshold;
    Layout = "%p:%m";
  }
  void Append(const TLogEvent& event) override { sink_->push_back(FormatEvent(event)); }

 private:
  std::vector<std::string>* sink_;
};

class FailingAppender : public TLogAppender {
 public:
  FailingAppender() : TLogAppender("falha") {}
  void Append(const TLogEvent&) override { throw std::runtime_error("disco cheio"); }
};

// The clock of the log manager and of the appenders a test makes reads 10/03/2026 12:34:56.789, local
// time; each test gets a fresh folder and a log manager of its own.
class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("tessaran_log_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    fs::remove_all(folder_);
  }
  void Age(const fs::path& file, TDateTime age_in_days) {
    using namespace std::chrono;
    const sys_seconds when{seconds{DateTimeToUnix(clock_.Now() - age_in_days)}};
    fs::last_write_time(file, file_clock::from_sys(when));
  }

  tessaran::testing::FixedClock clock_{EncodeDateTime(2026, 3, 10, 12, 34, 56, 789)};
  fs::path folder_;
  TLogManager logs_{clock_};
};

TEST_F(LoggingTest, LevelsPassThroughLoggerAndAppenderThresholds) {
  const struct {
    TLogLevel logger, appender, level;
    bool delivered;
  } table[] = {
      {LogLevel::All, LogLevel::Debug, LogLevel::Debug, true},
      {LogLevel::All, LogLevel::Info, LogLevel::Debug, false},
      {LogLevel::Info, LogLevel::All, LogLevel::Debug, false},
      {LogLevel::Off, LogLevel::All, LogLevel::Fatal, false},
      {LogLevel::Off, LogLevel::All, LogLevel::Off, true},
  };
  for (const auto& c : table) {
    std::vector<std::string> sink;
    TLogger logger("teste", logs_);
    logger.Threshold = c.logger;
    logger.AddAppender(std::make_unique<CaptureAppender>("cap", &sink, c.appender));
    logger.Log("m", c.level);
    EXPECT_EQ(sink.size(), c.delivered ? 1u : 0u) << int(c.logger) << int(c.appender) << int(c.level);
  }
  std::vector<std::string> sink;
  TLogger logger("teste", logs_);
  logger.AddAppender(std::make_unique<CaptureAppender>("cap", &sink));
  logger.Enabled = false;
  logger.Info("calado");
  EXPECT_TRUE(sink.empty());
}

TEST_F(LoggingTest, ManagerFindsLoggersIgnoringCase) {
  TLogger* root = logs_.GetLogger("root");
  EXPECT_EQ(root->Name, "ROOT");
  EXPECT_EQ(logs_.GetLogger("ROOT"), root);
  TLogger* pool = logs_.GetLogger("ConnectionPool");
  EXPECT_NE(pool, root);
  EXPECT_EQ(logs_.GetLogger("connectionpool"), pool);
  EXPECT_EQ(pool->Threshold, LogLevel::All);
  EXPECT_TRUE(pool->Appenders().empty());
  pool->Warn("vai para lugar nenhum");
  EXPECT_EQ(LogFolder(), AppPath() + "Logs");
}

TEST_F(LoggingTest, SecondAppenderOfTheSameNameIsDropped) {
  std::vector<std::string> first, second;
  TLogger logger("teste", logs_);
  logger.AddAppender(std::make_unique<CaptureAppender>("console_appender", &first));
  logger.AddAppender(std::make_unique<CaptureAppender>("CONSOLE_Appender", &second));
  ASSERT_EQ(logger.Appenders().size(), 1u);
  logger.Info("x");
  EXPECT_EQ(first.size(), 1u);
  EXPECT_TRUE(second.empty());
}

TEST_F(LoggingTest, TheShortcutsOfALogWriteToItsLogger) {
  std::vector<std::string> sink;
  logs_.Root().AddAppender(std::make_unique<CaptureAppender>("cap", &sink));
  TLog log(logs_.Root());
  log.Info("um");
  log.Info("Erro %s em %d", "falha", 3);
  log.Info("100% dos arquivos");  // no arguments: the text as it is
           log.Separator();
  EXPECT_EQ(sink, (std::vector<std::string>{"INFO:um", "INFO:Erro falha em 3", "INFO:100% dos arquivos", "INFO:\x04"}));
}

TEST_F(LoggingTest, AFailingAppenderDisturbsNoOne) {
  std::vector<std::string> sink;
  TLogger logger("teste", logs_);
  logger.AddAppender(std::make_unique<FailingAppender>());
  logger.AddAppender(std::make_unique<CaptureAppender>("cap", &sink));
  EXPECT_NO_THROW(logger.Info("ainda chega"));
  EXPECT_EQ(sink, std::vector<std::string>{"INFO:ainda chega"});
}

TEST_F(LoggingTest, FormatEventFillsTheLayoutOnce) {
  std::vector<std::string> sink;
  CaptureAppender appender("cap", &sink, LogLevel::All, clock_);
  TLogEvent event{"texto", LogLevel::Warn, "ROOT"};
  appender.Layout = "%d [%p] %m";
  EXPECT_EQ(appender.FormatEvent(event), "12:34:56.789 [WARN] texto");
  appender.Layout = "%c: %m (%m)";
  EXPECT_EQ(appender.FormatEvent(event), "ROOT: texto (%m)");
  // What the message brings is never taken for a placeholder.
  event.Message = "LIKE '%casa%' %d %p";
  appender.Layout = "%d [%p] %m";
  EXPECT_EQ(appender.FormatEvent(event), "12:34:56.789 [WARN] LIKE '%casa%' %d %p");
  event.Message = "";
  EXPECT_EQ(appender.FormatEvent(event), "");
}

TEST_F(LoggingTest, RegisteredSecretsNeverReachAnAppender) {
  std::vector<std::string> sink;
  TLogger logger("teste", logs_);
  logger.AddAppender(std::make_unique<CaptureAppender>("cap", &sink));
  logs_.AddSecret("m4st3rk3y");
  logs_.AddSecret("");
  logger.Info("conectando com senha m4st3rk3y e m4st3rk3y");
  EXPECT_EQ(sink, std::vector<std::string>{"INFO:conectando com senha **** e ****"});
}

// A short or numeric password masked everywhere turned invoice ids, counters and archive names into
// "****". Such a secret is masked in what comes from outside (a server's message, an exception's
// text, an address), and a line of the program's own keeps its numbers.
TEST_F(LoggingTest, ShortSecretsAreMaskedOnlyWhereASecretCanStand) {
  std::vector<std::string> sink;
  TLogger logger("teste", logs_);
  logger.AddAppender(std::make_unique<CaptureAppender>("cap", &sink));
  logs_.AddSecret("572");
  logs_.AddSecret("88990011");
  const std::string own = "Arquivo 1_xmls_11572333000181.7z enviado: 572 notas, nota 88990011 marcada";
  logger.Info(own);
  EXPECT_EQ(sink, std::vector<std::string>{"INFO:" + own});
  EXPECT_EQ(logs_.MaskSecrets("530 Login incorrect for sped:572 at ftp://sped:88990011@host/"),
            "530 Login incorrect for sped:**** at ftp://sped:****@host/");
  EXPECT_EQ(logs_.MaskSecrets("senha 572"), "senha ****");
}

// A line read alone says whose it is: warnings and errors raised while a company is processed end
// with its name unless they name it already; progress lines do not; and no event spans two lines.
TEST_F(LoggingTest, WarningsAndErrorsNameTheCompanyAndEveryEventIsOneLine) {
  std::vector<std::string> lines;
  TLogger* root = logs_.GetLogger("ROOT");
  root->AddAppender(std::make_unique<CaptureAppender>("captura", &lines));
  struct Case {
    int code;
    const char* name;  // nullptr: between companies
    TLogLevel level;
    std::string_view message;
    const char* line;
  };
  const Case cases[] = {
      {1, "Loja 1", LogLevel::Error, "Erro tabela", "ERROR:Erro tabela (empresa Loja 1, Id: 1)"},
      {1, "Loja 1", LogLevel::Warn, "da empresa Loja 1 (Id: 1) já", "WARN:da empresa Loja 1 (Id: 1) já"},
      {1, "Loja 1", LogLevel::Info, "andamento", "INFO:andamento"},
      {4, "", LogLevel::Error, "Erro CRT", "ERROR:Erro CRT (empresa Id: 4)"},
      {0, nullptr, LogLevel::Error, "Erro geral", "ERROR:Erro geral"},
      {0, nullptr, LogLevel::Error, "I/O error\n-Error while trying to open file\r\n-No such file\n",
       "ERROR:I/O error | -Error while trying to open file | -No such file"},
      // A company name from the ERP cannot forge a line of its own, nor drive the terminal that shows the log.
      {7, "Loja\r\n09:00:00.000 [INFO] Fim da execução", LogLevel::Error, "Erro tabela",
       "ERROR:Erro tabela (empresa Loja | 09:00:00.000 [INFO] Fim da execução, Id: 7)"},
      {7, "Loja\r\n09:00:00.000 [INFO] Fim", LogLevel::Warn, "Empresa Loja\r\n09:00:00.000 [INFO] Fim (Id: 7) sem CNPJ",
       "WARN:Empresa Loja | 09:00:00.000 [INFO] Fim (Id: 7) sem CNPJ"},
      {8, "Loja\x1b[2J\x1b]0;x\x07 \xc2\x9b" "31m", LogLevel::Error, "Erro", "ERROR:Erro (empresa Loja?[2J?]0;x? ?31m, Id: 8)"},
      {0, nullptr, LogLevel::Info, std::string_view("nota\x1b[31m\0fim", 13), "INFO:nota?[31m?fim"},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<TLog> log = c.name != nullptr ? std::make_unique<TLog>(*root, c.code, c.name, false)
                                                        : std::make_unique<TLog>(*root);
    lines.clear();
    log->Write(c.message, c.level);
    EXPECT_EQ(lines, std::vector<std::string>{c.line}) << c.message;
  }
}

// Two companies processed side by side: each company's lines name it, and each block reaches the
// appenders whole, each line with the time it was logged, whatever the other company wrote
// meanwhile; a line of no company goes at once.
TEST_F(LoggingTest, ABlockKeepsItsCompanysLinesTogetherWithTheirOwnTimesAndCompany) {
  std::vector<std::string> lines;
  const auto second = [this](int s) { clock_.Set(EncodeDateTime(2026, 3, 10, 12, 0, s, 0)); };
  second(0);
  TLogger* root = logs_.GetLogger("ROOT");
  auto capture = std::make_unique<CaptureAppender>("captura", &lines);
  capture->Layout = "%d %p:%m";
  root->AddAppender(std::move(capture));
  std::barrier step(2);
  // Both threads log their two lines in turns, the clock moving between the turns.
  auto two_lines = [&](TLog& log, int code, const char* name) {
    for (int i = 1; i <= 2; ++i) {
      step.arrive_and_wait();
      if (code == 1) second(i);
      step.arrive_and_wait();
      log.Write(Format("%s linha %d", name, i), i == 2 ? LogLevel::Warn : LogLevel::Info);
    }
  };
  std::thread first([&] {
    TLog log(*root, 1, "Loja 1", true);
    two_lines(log, 1, "Loja 1");
    TLogLines held = log.End();
    step.arrive_and_wait();  // the other company's block is written meanwhile
    step.arrive_and_wait();
    held.Write();
  });
  std::thread second_thread([&] {
    {
      TLog log(*root, 2, "Loja 2", true);
      two_lines(log, 2, "Loja 2");
      step.arrive_and_wait();
    }
    second(30);
    TLog(*root).Info("entre empresas");
    step.arrive_and_wait();
  });
  first.join();
  second_thread.join();
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "12:00:01.000 INFO:Loja 2 linha 1",
                       "12:00:02.000 WARN:Loja 2 linha 2 (empresa Loja 2, Id: 2)",
                       "12:00:30.000 INFO:entre empresas",
                       "12:00:01.000 INFO:Loja 1 linha 1",
                       "12:00:02.000 WARN:Loja 1 linha 2 (empresa Loja 1, Id: 1)",
                   }));
  // A line of no company names none.
  root->Warn("geral");
  EXPECT_EQ(lines.back(), "12:00:30.000 WARN:geral");
}

// The SPED generation runs database work of a company on threads of its own. Handed the company's
// log, what those threads log lands inside the company's block, in the order it was logged and
// naming the company, while another company's lines, logged meanwhile, stay out of it.
TEST_F(LoggingTest, ALineLoggedByAThreadWorkingForACompanyLandsInItsBlock) {
  std::vector<std::string> lines;
  TLogger& root = logs_.Root();
  root.AddAppender(std::make_unique<CaptureAppender>("captura", &lines));
  std::barrier step(2);
  TLog loja1(root, 1, "Loja 1", true);
  loja1.Info("SPED - Iniciando...");
  std::thread geracao([&] {
    step.arrive_and_wait();
    loja1.Warn("SPED - nota sem participante");
    step.arrive_and_wait();
  });
  std::thread outra_empresa([&] {
    TLog loja2(root, 2, "Loja 2", false);
    step.arrive_and_wait();
    step.arrive_and_wait();
    loja2.Warn("Arquivo recusado");
  });
  geracao.join();
  outra_empresa.join();
  loja1.Info("SPED - Salvando arquivo texto...");
  EXPECT_EQ(lines, std::vector<std::string>{"WARN:Arquivo recusado (empresa Loja 2, Id: 2)"});
  loja1.End().Write();
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "WARN:Arquivo recusado (empresa Loja 2, Id: 2)",
                       "INFO:SPED - Iniciando...",
                       "WARN:SPED - nota sem participante (empresa Loja 1, Id: 1)",
                       "INFO:SPED - Salvando arquivo texto...",
                   }));
}

TEST_F(LoggingTest, FileNameCarriesTheDateAndThePidOrTheAppenderName) {
  const std::string pid = std::to_string(getpid());
  const struct {
    std::string base, appender, file, name;
  } table[] = {
      {"Logs/Tessaran", "", "Logs/Tessaran_20260310_" + pid + ".log", "TFileAppender"},
      {"app.txt", "", "app_20260310_" + pid + ".txt", "TFileAppender"},
      {"a/b/app", "diario", "a/b/app_20260310_diario.log", "diario"},
  };
  for (const auto& c : table) {
    TFileAppender appender((folder_ / c.base).string(), c.appender, clock_);
    EXPECT_EQ(appender.FileName(), (folder_ / c.file).string());
    EXPECT_EQ(appender.Name, c.name);
    EXPECT_TRUE(fs::exists(folder_ / c.file)) << c.file;
  }
}

TEST_F(LoggingTest, FileAppenderRefusesNamesItCannotUse) {
  EXPECT_THAT([] { TFileAppender appender(""); },
              ThrowsMessage<KroException>("Obrigatório informar o nome do arquivo de log!"));
  std::ofstream(folder_ / "arquivo") << "x";
  EXPECT_THROW(TFileAppender((folder_ / "arquivo" / "Logs" / "x").string()), Exception);
}

TEST_F(LoggingTest, FileLinesSeparatorAndClosingLine) {
  std::string file;
  {
    TLogger logger("ROOT", logs_);
    auto appender = std::make_unique<TFileAppender>((folder_ / "Logs" / "Tessaran").string(), "", clock_);
    file = appender->FileName();
    logger.AddAppender(std::move(appender));
    logger.Info("primeira");
    logger.Log(kLogSeparator, LogLevel::Info);
    logger.Info("");
    logger.Debug("detalhe");
    // Flushed per line: a reader sees every line while the run goes on.
    EXPECT_EQ(ReadFile(file),
              "12:34:56.789 [INFO] primeira\n\n\n12:34:56.789 [DEBUG] detalhe\n");
  }
  EXPECT_EQ(ReadFile(file),
            "12:34:56.789 [INFO] primeira\n\n\n12:34:56.789 [DEBUG] detalhe\n"
            "12:34:56.789 [INFO] foundation_tests finalizado em 10/03/2026\n\n");
  {
    TLogger logger("ROOT", logs_);
    auto appender = std::make_unique<TFileAppender>((folder_ / "Logs" / "Tessaran").string(), "", clock_);
    appender->Threshold = LogLevel::Info;
    logger.AddAppender(std::move(appender));
    logger.Debug("fora do limite");
    logger.Warn("de novo");
  }
  EXPECT_EQ(ReadFile(file),
            "12:34:56.789 [INFO] primeira\n\n\n12:34:56.789 [DEBUG] detalhe\n"
            "12:34:56.789 [INFO] foundation_tests finalizado em 10/03/2026\n\n"
            "12:34:56.789 [WARN] de novo\n"
            "12:34:56.789 [INFO] foundation_tests finalizado em 10/03/2026\n\n");
}

TEST_F(LoggingTest, OpeningPurgesItsOwnLogFilesOlderThanTenDays) {
  const fs::path logs = folder_ / "Logs";
  fs::create_directories(logs / "Tessaran_20260201_9.log");
  const struct {
    const char* name;
    TDateTime age;
    bool stays;
  } table[] = {
      {"Tessaran_20260228_4711.log", 11, false},
      {"Tessaran_20260301_4712.log", 9 + 23.0 / 24, true},
      {"Tessaran_20260201_4713-0a1b2c3d.log", 30, false},
      {"Tessaran_20260310_diario.log", 0, true},
      // Other programs' logs in the same folder are theirs to keep, however old.
      {"outro_programa.log", 30, true},
      {"Outro_20260201_4714.log", 30, true},
      {"Tessaran.log", 30, true},
      {"Tessaran_20260201_.log", 30, true},
      {"Tessaran_2026020_4715.log", 30, true},
      {"velho.txt", 30, true},
  };
  for (const auto& c : table) {
    std::ofstream(logs / c.name) << "x";
    Age(logs / c.name, c.age);
  }
  Age(logs / "Tessaran_20260201_9.log", 30);
  TFileAppender appender((logs / "Tessaran").string(), "", clock_);
  for (const auto& c : table) EXPECT_EQ(fs::exists(logs / c.name), c.stays) << c.name;
  EXPECT_TRUE(fs::is_directory(logs / "Tessaran_20260201_9.log"));
}

// The retention an installation sets: past its days a file goes, then the oldest files until the
// newest ones fit the size; once one does not fit, no older one stays, however small.
TEST_F(LoggingTest, OpeningKeepsTheNewestLogsWithinTheDaysAndSizeGiven) {
  const fs::path logs = folder_ / "Logs";
  fs::create_directories(logs);
  const struct {
    const char* name;
    TDateTime age;
    size_t size;
    bool stays;
  } table[] = {
      {"Tessaran_20260301_11.log", 1, 100, true},  {"Tessaran_20260302_12.log", 2, 100, true},
      {"Tessaran_20260303_13.log", 3, 100, false}, {"Tessaran_20260304_14.log", 4, 10, false},
      {"Tessaran_20260305_15.log", 6, 1, false},   {"f.txt", 4, 1000, true},
      // Another program's logs in the same folder are never the agent's to remove, by age or size.
      {"outro.log", 7, 1000, true},
  };
  for (const auto& c : table) {
    std::ofstream(logs / c.name) << std::string(c.size, 'x');
    Age(logs / c.name, c.age);
  }
  TFileAppender appender((logs / "Tessaran").string(), "", clock_, TLogRetention{5, 250});
  for (const auto& c : table) EXPECT_EQ(fs::exists(logs / c.name), c.stays) << c.name;
  EXPECT_TRUE(fs::exists(appender.FileName()));
}

// A log folder another local user can change: the run's log goes nowhere it could be led by them.
// Each row prepares Logs/ and what is at the day's name for this pid, then opens the appender. A
// name planted in a sticky folder stops no run: it is left alone and named in the warning, and the
// log goes to a name nobody could have planted.
TEST_F(LoggingTest, LogFolderOthersCanChangeIsNeverWrittenThroughTheirNames) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
  constexpr uid_t kOther = 65534;  // nobody
  const std::string name = "Tessaran_20260310_" + std::to_string(getpid()) + ".log";
  const fs::path secret = folder_ / "segredo";  // a root-only file a link would lead to
  struct Case {
    const char* caso;
    mode_t folder_mode;
    uid_t folder_owner;
    const char* planted;  // "" nothing, "link" a link to the secret, "alheio" another user's file
    bool opens;
    const char* warning;  // what the warning says of the planted name; "" for none
  };
  const Case cases[] = {
      {"PastaSemStickyGravavelPorOutros", 0777, 0, "", false, ""},
      {"PastaDeOutroUsuario", 0755, kOther, "", false, ""},
      {"LinkPlantadoEmPastaSticky", 01777, 0, "link", true, "um link simbólico do usuário de uid 65534 para"},
      {"ArquivoDeOutroEmPastaSticky", 01777, 0, "alheio", true, "um arquivo do usuário de uid 65534"},
      {"PastaStickySemNadaPlantado", 01777, 0, "", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caso);
    const fs::path logs = folder_ / c.caso / "Logs";
    fs::create_directories(logs);
    std::ofstream(secret) << "só do root\n";
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    if (std::string(c.planted) == "link") {
      fs::create_symlink(secret, logs / name);
      ASSERT_EQ(::lchown((logs / name).c_str(), kOther, kOther), 0);
    }
    if (std::string(c.planted) == "alheio") {
      std::ofstream(logs / name) << "do outro\n";
      ASSERT_EQ(::chown((logs / name).c_str(), kOther, kOther), 0);
    }
    ASSERT_EQ(::chmod(logs.c_str(), c.folder_mode), 0);
    ASSERT_EQ(::chown(logs.c_str(), c.folder_owner, c.folder_owner), 0);
    if (c.opens) {
      TLogger logger("ROOT", logs_);
      auto appender = std::make_unique<TFileAppender>((logs / "Tessaran").string(), "", clock_);
      const std::string file = appender->FileName();
      const std::string warning = appender->Warning();
      logger.AddAppender(std::move(appender));
      logger.Info("linha");
      EXPECT_NE(ReadFile(file).find("[INFO] linha"), std::string::npos);
      EXPECT_EQ(file == (logs / name).string(), *c.planted == '\0') << file;
      EXPECT_TRUE(IsOwnLogName(fs::path(file).filename().string(), "Tessaran")) << file;
      if (*c.warning != '\0') {
        EXPECT_NE(warning.find((logs / name).string() + " já estava em uso por " + c.warning), std::string::npos)
            << warning;
        EXPECT_NE(warning.find("o log desta execução é " + file), std::string::npos) << warning;
      } else {
        EXPECT_EQ(warning, "");
      }
    } else {
      EXPECT_THROW(TFileAppender((logs / "Tessaran").string(), "", clock_), Exception);
    }
    EXPECT_EQ(ReadFile(secret), "só do root\n");
    if (std::string(c.planted) == "alheio") {
      EXPECT_EQ(ReadFile(logs / name), "do outro\n");
    }
    if (std::string(c.planted).empty() && !c.opens) {
      EXPECT_FALSE(fs::exists(logs / name));
    }
  }
}

// The log holds the companies' tax data: it is not for every local user to read, whatever the umask
// lets through, and a umask that is stricter still is honoured.
TEST_F(LoggingTest, LogFolderAndFileAreNotReadableByOthers) {
  const struct {
    mode_t umask;
    unsigned folder, file;
  } cases[] = {{022, 0750, 0640}, {077, 0700, 0600}};
  for (const auto& c : cases) {
    const mode_t saved = ::umask(c.umask);
    const fs::path logs = folder_ / std::to_string(c.umask) / "Logs";
    std::string file;
    {
      TFileAppender appender((logs / "Tessaran").string());
      file = appender.FileName();
    }
    ::umask(saved);
    struct stat st{};
    ASSERT_EQ(::stat(logs.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.folder) << c.umask;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.file) << c.umask;
  }
}

TEST_F(LoggingTest, ConsoleAppenderWritesTheBareMessage) {
  TConsoleAppender appender("console_appender", LogLevel::Debug);
  EXPECT_EQ(appender.Layout, "%m");
  EXPECT_EQ(appender.Threshold, LogLevel::Debug);
  ::testing::internal::CaptureStdout();
  appender.Append({"olá", LogLevel::Info, "ROOT"});
  appender.Append({"rastro", LogLevel::Trace, "ROOT"});
  appender.Append({kLogSeparator, LogLevel::Info, "ROOT"});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "olá\n\x04\n");
}

}  // namespace

// When the monthly SPED file is due, the month it covers, and what the company step does either way.
#include "agent/sped_step.h"

#include <gtest/gtest.h>

#include <fstream>

#include "agent/tessaran_app.h"
#include "erp/empresa.h"
#include "erp/erp_fixture.h"
#include "foundation/configuracoes.h"
#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "foundation/logging.h"
#include "support/temp_dir.h"
#include "support/test_database.h"

namespace {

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
  for (const Case& c : cases) EXPECT_EQ(IsSpedDue(c.now, c.last), c.due) << c.name;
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
    const TSpedPeriod period = PreviousMonthPeriod(c.now);
    EXPECT_EQ(period.Inicio, c.inicio);
    // The period ends at the last moment of its last day.
    EXPECT_EQ(DateOf(period.Fim), c.last_day);
    EXPECT_NEAR(period.Fim - c.last_day, EncodeTime(23, 59, 59, 999), 1e-9);
  }
}

// The company step with the clock and the INI date set: nothing due is logged as such; a due file
// stops the company with a clear message while the SPED generation is not part of the agent.
class SendSpedTest : public erp_testing::ErpDatabaseTest {
 protected:
  void TearDown() override {
    SetClock({});
    ErpDatabaseTest::TearDown();
  }

  // Loads an INI whose last SPED upload is `last` (dd/mm/yyyy) as start-up does.
  void LastUpload(const std::string& last) {
    const std::string ini = (dir_.path() / "Zerb.ini").string();
    std::ofstream(ini) << "[Dados]\nDataBase=/nao/usado.fdb\n[FTP]\nHost=127.0.0.1:1\n[Tessaran]\nDataUltimoSPED="
                       << last << "\n";
    CarregarConfiguracoes(ini, LoadConfigDefaults((tessaran::testing::SourceDir() / "config" /
                                                   "tessaran.defaults.ini").string()));
  }

  tessaran::testing::TempDir dir_{"sped-step"};
};

struct CaptureAppender : TLogAppender {
  explicit CaptureAppender(std::vector<std::string>* sink) : TLogAppender("capture"), sink_(sink) { Layout = "%m"; }
  void Append(const TLogEvent& event) override { sink_->push_back(event.Message); }
  std::vector<std::string>* sink_;
};

TEST_F(SendSpedTest, LogsThatNothingIsDueOrStopsTheCompanyWhenAFileIsDue) {
  auto app = std::make_unique<TTessaranApp>(TCommandLine({}));
  std::vector<std::string> log;
  Logger->AddAppender(std::make_unique<CaptureAppender>(&log));
  auto empresa = Create<TEmpresa>();
  empresa->Load(1);
  SetClock([] { return At(2025, 10, 14, 9); });

  LastUpload("30/09/2025");
  app->SendSped(*empresa);
  EXPECT_EQ(log, std::vector<std::string>{"Nenhum SPED a ser gerado."});

  LastUpload("29/09/2025");
  log.clear();
  try {
    app->SendSped(*empresa);
    ADD_FAILURE() << "a due SPED file went unreported";
  } catch (const KroException& e) {
    EXPECT_NE(e.Message().find("SPED Fiscal ainda não está disponível"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(log, std::vector<std::string>{});
}

}  // namespace

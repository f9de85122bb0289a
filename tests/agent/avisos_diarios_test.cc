// The daily warnings: the record the application owns and hands to the steps that warn.
#include "agent/avisos_diarios.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/date_time.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using tessaran::testing::TempDir;

TEST(AvisosDiariosTest, AWarningIsDueOnceADayAndEveryTimeWithoutARecord) {
  TempDir dir;
  tessaran::testing::LogCapture log;
  const TDateTime hoje = EncodeDate(2026, 3, 10) + 0.5, amanha = EncodeDate(2026, 3, 11) + 0.1;
  {
    TAvisosDiarios avisos(dir.path() / "tessaran.avisos", log.Log());
    EXPECT_TRUE(AvisoDoDia(&avisos, "notas.1", hoje));
    EXPECT_FALSE(AvisoDoDia(&avisos, "notas.1", hoje + 0.2));
    EXPECT_TRUE(AvisoDoDia(&avisos, "notas.2", hoje));
    EXPECT_FALSE(avisos.Falhou());
  }
  TAvisosDiarios relido(dir.path() / "tessaran.avisos", log.Log());  // the next run of the same day
  EXPECT_FALSE(AvisoDoDia(&relido, "notas.1", hoje));
  EXPECT_TRUE(AvisoDoDia(&relido, "notas.1", amanha));
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(AvisoDoDia(nullptr, "notas.1", hoje));
}

// Companies run on several threads share the run's record: one of them gives the warning.
TEST(AvisosDiariosTest, ThreadsAskingTogetherGetTheWarningOnce) {
  TempDir dir;
  tessaran::testing::LogCapture log;
  TAvisosDiarios avisos(dir.path() / "tessaran.avisos", log.Log());
  const TDateTime hoje = EncodeDate(2026, 3, 10) + 0.5;
  std::atomic<int> avisados{0};
  {
    std::vector<std::jthread> threads;
    for (int i = 0; i < 8; ++i)
      threads.emplace_back([&] {
        for (int k = 0; k < 20; ++k) avisados += AvisoDoDia(&avisos, "notas." + std::to_string(k), hoje);
      });
  }
  EXPECT_EQ(avisados, 20);
  EXPECT_FALSE(avisos.Falhou());
}

}  // namespace

#include "foundation/time_zone.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "foundation/exceptions.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// The zone name comes from the INI file: only a zone of the system's database is accepted, and no
// spelling can make it name a file elsewhere.
TEST(TimeZoneTest, OnlyZonesOfTheSystemDatabaseAreNames) {
  struct Case {
    const char* name;
    bool zone;
  };
  const Case cases[] = {
      {"America/Sao_Paulo", true},  {"America/Cuiaba", true},      {"UTC", true},
      {"America/Argentina/Buenos_Aires", true},
      {"", false},                  {"America/Atlantida", false},   {"america/sao_paulo", false},
      {"America", false},           {"/etc/localtime", false},     {"../../../etc/passwd", false},
      {"America/../UTC", false},    {"./UTC", false},               {"America//Cuiaba", false},
      {"America/Cuiaba/", false},   {"UTC\n", false},               {"zone.tab", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsZoneName(c.name), c.zone) << c.name;
}

TEST(TimeZoneTest, AnUnknownNameSaysWhatToWrite) {
  EXPECT_THAT([] { DefinirFusoHorario("Brasil/Sao Paulo"); },
              ThrowsMessage<KroException>(AllOf(HasSubstr("\"Brasil/Sao Paulo\""), HasSubstr("America/Sao_Paulo"))));
}

// TZ comes from a unit or a cron line: the C library takes a zone it cannot find as UTC without a
// word, which would move "today" and the SPED month. A zone name or a POSIX rule passes; anything
// else stops the start with the value and where to correct it.
TEST(TimeZoneTest, AMisspelledTZIsRefusedWithTheRemedy) {
  const char* before = std::getenv("TZ");
  const std::string saved = before != nullptr ? before : "";
  struct Case {
    const char* tz;
    bool accepted;
  };
  const Case cases[] = {
      {"America/Sao_Paulo", true},  {":America/Sao_Paulo", true}, {"UTC", true},
      {"<-03>3", true},             {"EST5EDT,M3.2.0,M11.1.0", true}, {":/usr/share/zoneinfo/America/Cuiaba", true},
      {"", true},                   {"America/Sao_Paul0", false},  {":America/Sao_Paul0", false},
      {"Sao_Paulo", false},         {"BRT", false},                {"/etc/passwd", false},
  };
  for (const Case& c : cases) {
    setenv("TZ", c.tz, 1);
    if (c.accepted) {
      EXPECT_NO_THROW(DefinirFusoHorario("")) << c.tz;
    } else {
      EXPECT_THAT([] { DefinirFusoHorario(""); },
                  ThrowsMessage<KroException>(AllOf(HasSubstr(std::string("TZ: \"") + c.tz + "\""),
                                                    HasSubstr("Environment=TZ="), HasSubstr("America/Sao_Paulo"))))
          << c.tz;
    }
  }
  if (before != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// The start line names the zone the configuration gave, as written; without one, the machine's.
TEST(TimeZoneTest, TheZoneInEffectIsTheConfiguredOneElseTheMachines) {
  const char* before = std::getenv("TZ");
  const std::string saved = before != nullptr ? before : "";
  struct Case {
    const char* configured;
    const char* tz;
    const char* shown;
  };
  const Case cases[] = {
      {"America/Cuiaba", "UTC", "America/Cuiaba"},
      {"", "America/Recife", "America/Recife"},
  };
  for (const Case& c : cases) {
    setenv("TZ", c.tz, 1);
    DefinirFusoHorario(c.configured);
    EXPECT_EQ(FusoHorarioAtual(c.configured), c.shown) << c.configured << " / " << c.tz;
  }
  if (before != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace

#include "foundation/time_zone.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

}  // namespace

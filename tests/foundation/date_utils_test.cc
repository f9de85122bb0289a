/*
 * Checks the date helpers against a fixed today, kHoje, which is passed explicitly to every
 * function that fills a missing part from today. Covered are Easter and the holiday names, the
 * next business day, parsing typed digits with out-of-range parts corrected, month/year texts and
 * ranges, SQL date literals, elapsed time and ISO 8601 text. Each test loops over a table of cases
 * and streams the input into the failure message so a failing row names itself.
 */
#include "foundation/date_utils.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "foundation/sql_holder.h"

namespace {

// Every test of this file gives today as 10/03/2026.
const TDateTime kHoje = EncodeDate(2026, 3, 10);

class DateUtilsTest : public ::testing::Test {};

// A plain year, month and day so the tables read as literal dates; each loop turns them into a
// TDateTime with EncodeDate.
struct Ymd {
  int y, m, d;
};

TEST_F(DateUtilsTest, EasterOfKnownYears) {
  // The rows include 22 March (2285) and 25 April (1943, 2038), the earliest and latest days
  // Easter can fall on, so both ends of the range are checked.
  const Ymd table[] = {{1900, 4, 15}, {1943, 4, 25}, {1961, 4, 2},  {2000, 4, 23}, {2008, 3, 23},
                       {2011, 4, 24}, {2015, 4, 5},  {2019, 4, 21}, {2024, 3, 31}, {2025, 4, 20},
                       {2026, 4, 5},  {2038, 4, 25}, {2285, 3, 22}};
  for (const Ymd& e : table) EXPECT_EQ(EasterDate(e.y), EncodeDate(e.y, e.m, e.d)) << e.y;
}

TEST_F(DateUtilsTest, HolidayTable) {
  struct Case {
    Ymd date;
    const char* name;
  } table[] = {
      {{2026, 2, 17}, "Carnaval (Terça-Feira)"},
      {{2026, 2, 18}, "Quarta-Feira de Cinzas"},
      {{2026, 6, 4}, "Corpus Christi"},
      {{2026, 1, 1}, "Confraternização Universal"},
      {{2015, 4, 3}, "Sexta-feira Santa"},
      {{2025, 4, 18}, "Sexta-feira Santa"},
      {{2000, 4, 21}, "Sexta-feira Santa"},  // Good Friday wins over Tiradentes
      {{2026, 4, 21}, "Tiradentes"},
      {{2026, 5, 1}, "Dia Mundial do Trabalho"},
      {{2026, 9, 7}, "Independência do Brasil"},
      {{2026, 10, 12}, "Nossa Senhora Aparecida"},
      {{2026, 11, 2}, "Finados"},
      {{2026, 11, 15}, "Proclamação da República"},
      {{2026, 11, 20}, "Consciência Negra"},
      {{2026, 12, 25}, "Natal"},
      {{2026, 3, 3}, ""},
      {{2026, 4, 3}, "Sexta-feira Santa"},
      {{2025, 4, 3}, ""},  // not a fixed date
  };
  for (const Case& c : table) {
    // Starts as "stale" so a call that leaves the name untouched fails: a day that is no holiday
    // must set it to the empty string.
    std::string name = "stale";
    // The 0.75 fraction is 18:00; the lookup must use only the day part.
    const TDateTime date = EncodeDate(c.date.y, c.date.m, c.date.d) + 0.75;  // time is ignored
    // The returned flag must agree with the expected name: true exactly when the name is not
    // empty.
    EXPECT_EQ(HolidayName(date, name), *c.name != '\0') << c.name;
    EXPECT_EQ(name, c.name);
  }
}

TEST_F(DateUtilsTest, FirstBusinessDay) {
  struct Case {
    Ymd from, to;
  } table[] = {
      {{2026, 1, 1}, {2026, 1, 2}},    // 1 January on a Thursday
      {{2021, 1, 1}, {2021, 1, 4}},    // on a Friday: the weekend follows
      {{2026, 2, 17}, {2026, 2, 19}},  // Carnival Tuesday passes Ash Wednesday
      {{2021, 5, 1}, {2021, 5, 3}},    // 1 May on a Saturday
      {{2026, 11, 1}, {2026, 11, 3}},  // Sunday, then Finados on Monday
      {{2026, 3, 14}, {2026, 3, 16}},  // plain Saturday
      {{2026, 3, 10}, {2026, 3, 10}},  // plain Tuesday
      {{2026, 4, 3}, {2026, 4, 6}},    // Good Friday, then the weekend
  };
  for (const Case& c : table) {
    // Noon is passed in but the result is compared with a date at midnight, so the result carries
    // no time of day.
    const TDateTime result = FirstBusinessDay(EncodeDate(c.from.y, c.from.m, c.from.d) + 0.5);
    EXPECT_EQ(result, EncodeDate(c.to.y, c.to.m, c.to.d)) << c.from.y << "-" << c.from.m << "-" << c.from.d;
  }
}

TEST_F(DateUtilsTest, ParseDateDigits) {
  struct Case {
    const char* text;
    Ymd date;
  } table[] = {
      {"31/02/24", {2024, 2, 29}},
      {"31.02.99", {1999, 2, 28}},
      {"", {2026, 3, 10}},
      {"00/05/2020", {2026, 3, 10}},  // day 0 takes the whole date of today
      {"15", {2026, 3, 15}},
      {"01/13/99", {1999, 12, 1}},
      {"05/00/2024", {2024, 3, 5}},
      {"07/08/79", {2079, 8, 7}},
      {"07/08/80", {1980, 8, 7}},
      {"07/08/0150", {1900, 8, 7}},
      {"07/08/2250", {2199, 8, 7}},
      {"29/02/1600", {1900, 2, 28}},  // a leap year corrected into a common one
      {"31/04/2026", {2026, 4, 30}},
  };
  // From the rows: a day past the month's end becomes its last day (31/02/24 gives 29 February in
  // a leap year), month 13 becomes 12, and month 0 becomes today's month (3). Two-digit years
  // below 80 go to 20xx and 80 or above to 19xx. Years are held between 1900 and 2199, and the day
  // is clamped after that, so 29/02/1600 ends on 28/02/1900. An empty text or day 0 gives today,
  // and a lone day keeps today's month and year.
  for (const Case& c : table)
    EXPECT_EQ(ParseDateDigits(c.text, kHoje), EncodeDate(c.date.y, c.date.m, c.date.d)) << c.text;
}

TEST_F(DateUtilsTest, FirstDayOfMonthUsesTheCurrentMonthAndYearForZero) {
  EXPECT_EQ(FirstDayOfMonth(7, 2024, kHoje), EncodeDate(2024, 7, 1));
  EXPECT_EQ(FirstDayOfMonth(0, 2024, kHoje), EncodeDate(2024, 3, 1));
  EXPECT_EQ(FirstDayOfMonth(7, 0, kHoje), EncodeDate(2026, 7, 1));
}

TEST_F(DateUtilsTest, SQLDateTexts) {
  const TDateTime date = EncodeDateTime(2026, 3, 5, 23, 59, 59, 999);
  EXPECT_EQ(FormatSQLDate(date), "05.03.2026");
  EXPECT_EQ(QuotedSQLDate(date), "'05.03.2026'");
  // NaN and values far outside any date (1e10 and -1e9 days) give the bare word NULL from both
  // functions, never a quoted literal.
  for (TDateTime bad : {std::numeric_limits<double>::quiet_NaN(), 1e10, -1e9}) {
    EXPECT_EQ(FormatSQLDate(bad), "NULL");
    EXPECT_EQ(QuotedSQLDate(bad), "NULL");
  }
}

TEST_F(DateUtilsTest, MonthYearConversions) {
  struct Case {
    const char* text;
    int month, year;
  } table[] = {{"3/2025", 3, 2025}, {"03/2025", 3, 2025}, {"ab/2025", 0, 2025},
               {"12/20256", 12, 2025}, {"07", 7, 2026}, {"11/", 11, 0}};
  for (const Case& c : table) {
    const TMonthYear my = StrToMonthYear(c.text, kHoje);
    EXPECT_EQ(my.Month, c.month) << c.text;
    EXPECT_EQ(my.Year, c.year) << c.text;
  }
  EXPECT_EQ(MonthYearToStr(StrToMonthYear("3/2025", kHoje)), "03/2025");
  EXPECT_EQ(MonthYearToStr(TMonthYear{}), "");
  const TMonthYear feb2024 = MonthYearOf(EncodeDate(2024, 2, 17));
  EXPECT_EQ(MonthYearFirstDay(feb2024, kHoje), EncodeDate(2024, 2, 1));
  // The last day ends at 23:59:59.999, so a range up to it takes in the whole of that day.
  EXPECT_EQ(MonthYearLastDay(feb2024, kHoje), EncodeDateTime(2024, 2, 29, 23, 59, 59, 999));
  EXPECT_EQ(MonthYearFirstDay(TMonthYear{}, kHoje), EncodeDate(2026, 3, 1));  // empty: today's month
}

TEST_F(DateUtilsTest, MonthYearBetweenCoversTheWholeMonth) {
  // Both ends are date-only literals in dd.mm.yyyy form; the end is the month's true last day, 29
  // in leap February 2024 and 28 in 2023.
  EXPECT_EQ(MonthYearBetween(StrToMonthYear("02/2024", kHoje), kHoje), "BETWEEN '01.02.2024' AND '29.02.2024'");
  EXPECT_EQ(MonthYearBetween(StrToMonthYear("02/2023", kHoje), kHoje), "BETWEEN '01.02.2023' AND '28.02.2023'");
  EXPECT_EQ(MonthYearBetween(StrToMonthYear("12/2025", kHoje), kHoje), "BETWEEN '01.12.2025' AND '31.12.2025'");
}

TEST_F(DateUtilsTest, ElapsedTimeDropsWholeDays) {
  const TDateTime start = EncodeDateTime(2026, 3, 9, 22, 0, 0, 0);
  // One whole day plus 1:02:03 prints as 01:02:03; only the time within a day is shown.
  EXPECT_EQ(ElapsedTimeText(start, start + 1 + EncodeTime(1, 2, 3, 0)), "01:02:03");
  EXPECT_EQ(ElapsedTimeText(start, start), "00:00:00");
}

TEST_F(DateUtilsTest, ISO8601WritesAUTCValueWithZOrALocalOneWithTheStandardOffset) {
  const TDateTime value = EncodeDateTime(2026, 3, 10, 12, 34, 56, 789);
  // The flag says what the value is: a UTC moment is written as it stands.
  EXPECT_EQ(DateToISO8601(value, true), "2026-03-10T12:34:56.789Z");
  // With the flag false the value is taken as local time and written with the offset -03:00
  // instead of Z.
  EXPECT_EQ(DateToISO8601(value, false), "2026-03-10T12:34:56.789-03:00");
  EXPECT_EQ(DateToISO8601(LocalToUTC(value), true), "2026-03-10T15:34:56.789Z");
  // January 2018 was daylight-saving time in São Paulo (UTC-2): the conversion follows the zone.
  EXPECT_EQ(DateToISO8601(LocalToUTC(EncodeDateTime(2018, 1, 15, 12, 0, 0, 0)), true), "2018-01-15T14:00:00.000Z");
  // Late evening local is the next day in UTC.
  EXPECT_EQ(DateToISO8601(LocalToUTC(EncodeDateTime(2025, 12, 31, 22, 30, 0, 5)), true),
            "2026-01-01T01:30:00.005Z");
}

}  // namespace

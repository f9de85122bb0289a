// Calendar rules of the ERP: Brazilian national holidays, business days, day/month/year digits,
// competence months (TMonthYear) and the date texts of SQL and ISO 8601.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/date_time.h"

//! A competence period; empty when Month or Year is 0.
struct TMonthYear {
  uint16_t Year = 0;
  uint8_t Month = 0;
  bool IsEmpty() const { return Month == 0 || Year == 0; }
  bool operator==(const TMonthYear&) const = default;
};

//! Easter Sunday of the Gregorian calendar.
TDateTime EasterDate(int year);
//! True with the holiday's name when the date (time ignored) is a national holiday.
bool HolidayName(TDateTime date, std::string& name);
//! The date itself or the next day that is neither a weekend day nor a holiday (time dropped).
TDateTime FirstBusinessDay(TDateTime date);
//! Day 1 of a month; a month or year of 0 or less means today's.
TDateTime FirstDayOfMonth(int month, int year, TDateTime today);
//! A date from the digits of a text (ddmmyyyy, separators ignored), corrected into a valid date; a
//! missing day, month or year is today's.
TDateTime ParseDateDigits(std::string_view text, TDateTime today);
//! "dd.mm.yyyy", or an unquoted NULL when the value is no date.
std::string FormatSQLDate(TDateTime date);
//! 'dd.mm.yyyy' in single quotes, or an unquoted NULL when the value is no date.
std::string QuotedSQLDate(TDateTime date);
//! later - earlier as "hh:nn:ss" (whole days dropped).
std::string ElapsedTimeText(TDateTime earlier, TDateTime later);
//! "MM/YYYY" (or a bare "MM" for today's year) to a competence.
TMonthYear StrToMonthYear(std::string_view text, TDateTime today);
TMonthYear MonthYearOf(TDateTime date);
//! "MM/YYYY", empty for an empty competence.
std::string MonthYearToStr(const TMonthYear& value);
//! Day 1 of the competence; an empty one's month or year is today's.
TDateTime MonthYearFirstDay(const TMonthYear& value, TDateTime today);
//! The competence's last day at 23:59:59.999.
TDateTime MonthYearLastDay(const TMonthYear& value, TDateTime today);
//! The UTC moment of a local date-time of the process time zone.
TDateTime LocalToUTC(TDateTime local);
//! "yyyy-mm-ddThh:nn:ss.zzz" of the value as it stands, then "Z" (utc: the value is a UTC moment) or
//! the standard offset of the process time zone such as "-03:00" (a local value; daylight saving not
//! considered).
std::string DateToISO8601(TDateTime value, bool utc);

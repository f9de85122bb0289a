/*
 * Converts between calendar dates, times of day and the TDateTime day count, and builds the
 * weekday, month-boundary, month-stepping and formatting helpers on DecodeDate and EncodeDate.
 * Encoding counts days from 0001-01-01 in the proleptic Gregorian calendar and subtracts
 * kDateDelta, and decoding adds it back before a civil-from-days computation. Conversions to and
 * from Unix time go through localtime_r and mktime, so their results depend on the process time
 * zone.
 */
#include "foundation/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <type_traits>
#include <algorithm>

#include "foundation/exceptions.h"

namespace {

// Days before month m, row 0 for common years and row 1 for leap years; column 0 is padding so
// months index from 1, and March of a leap year gives 60.
constexpr int kDaysBefore[2][13] = {
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};

// Days from 0001-01-01 to 1899-12-30, as the platform counts them.
constexpr int64_t kDateDelta = 693594;

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month];
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (!IsValidDate(year, month, day)) return false;
  const int64_t y = year - 1;
  // Days through the previous year plus its leap days, then the month offset and the day:
  // 1899-12-30 sums to 693594 and so encodes as 0, and 1900-01-01 encodes as 2.
  const int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + kDaysBefore[IsLeapYear(year)][month] + day;
  out = static_cast<double>(days - kDateDelta);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime out = 0;
  if (!TryEncodeDate(year, month, day, out)) throw EConvertError("Data inválida");
  return out;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / 86400000.0;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
  return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, msec);
}

// floor puts a negative fractional value on the earlier day, so -0.5 decodes as 1899-12-29.
TDateParts DecodeDate(TDateTime value) {
  // Civil-from-days (H. Hinnant) over the proleptic Gregorian calendar.
  int64_t days = static_cast<int64_t>(std::floor(value)) + kDateDelta;  // days since 0001-01-01 (1-based)
  int64_t d = days - 719163;  // 1970-01-01 is day 719163 counting 0001-01-01 as 1
  // Shifts the count so day 0 is 0000-03-01; each computed year then starts in March and its leap
  // day falls at its end.
  d += 719468;
  // An era is a 400-year cycle of 146097 days; the negative branch makes the division round down
  // rather than toward zero.
  const int64_t era = (d >= 0 ? d : d - 146096) / 146097;
  const int64_t doe = d - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  TDateParts p;
  p.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // Month index 0 is March, so indexes 10 and 11 are January and February, which belong to the
  // next civil year, hence the +1 below.
  p.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  p.year = static_cast<int>(yoe + era * 400 + (p.month <= 2 ? 1 : 0));
  return p;
}

TTimeParts DecodeTime(TDateTime value) {
  // The fraction's magnitude is used, so -1.25 and 1.25 both read as 06:00.
  const double frac = std::fabs(value - std::trunc(value));
  int64_t ms = static_cast<int64_t>(std::llround(frac * 86400000.0));
  // Rounding 23:59:59.9996 would give 86400000 and hour 24; the clamp keeps it at 23:59:59.999.
  if (ms >= 86400000) ms = 86399999;
  TTimeParts t;
  t.hour = static_cast<int>(ms / 3600000);
  t.minute = static_cast<int>(ms / 60000 % 60);
  t.second = static_cast<int>(ms / 1000 % 60);
  t.msec = static_cast<int>(ms % 1000);
  return t;
}

int DayOfWeek(TDateTime value) {
  // Adding 7 before the last modulo undoes C++'s negative remainder: day 0 gives 7, day 1 gives 1
  // and day -1 gives 6.
  const int64_t d = static_cast<int64_t>(std::floor(value));
  // 1899-12-30 was a Saturday (7).
  return static_cast<int>(((d - 1) % 7 + 7) % 7 + 1);
}

int DayOfTheWeek(TDateTime value) {
  const int dow = DayOfWeek(value);
  return dow == 1 ? 7 : dow - 1;
}

// trunc, unlike DecodeDate's floor, rounds toward zero, so TimeOf of a negative value is a
// negative fraction.
TDateTime DateOf(TDateTime value) { return std::trunc(value); }
TDateTime TimeOf(TDateTime value) { return value - std::trunc(value); }
int YearOf(TDateTime value) { return DecodeDate(value).year; }
int MonthOf(TDateTime value) { return DecodeDate(value).month; }
int DayOf(TDateTime value) { return DecodeDate(value).day; }

TDateTime StartOfTheMonth(TDateTime value) {
  const TDateParts p = DecodeDate(value);
  return EncodeDate(p.year, p.month, 1);
}

TDateTime EndOfTheMonth(TDateTime value) {
  const TDateParts p = DecodeDate(value);
  return EncodeDate(p.year, p.month, DaysInMonth(p.year, p.month)) + EncodeTime(23, 59, 59, 999);
}

TDateTime IncMonth(TDateTime value, int months) {
  const TDateParts p = DecodeDate(value);
  // Counting months from year 0 lets one division carry the year: 2024-01-31 plus 1 gives 24289,
  // so year 2024, month 2, and the day is clipped to 29.
  int total = p.year * 12 + (p.month - 1) + months;
  const int year = total / 12;
  const int month = total % 12 + 1;
  const int day = std::min(p.day, DaysInMonth(year, month));
  return EncodeDate(year, month, day) + TimeOf(value);
}

TDateTime IncDay(TDateTime value, int days) { return value + days; }

TDateTime TSystemClock::Now() const {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  return UnixToDateTime(ms / 1000, static_cast<int>(ms % 1000));
}

const TClock& SystemClock() {
  static_assert(std::is_trivially_destructible_v<TSystemClock>);
  // constinit forces constant initialization, so the clock exists before any dynamic initializer
  // of another static asks for it.
  static constinit const TSystemClock clock;
  return clock;
}

TDateTime UnixToDateTime(int64_t unix_seconds, int msec) {
  const std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm tm{};
  // tm_year counts from 1900 and tm_mon from 0, hence the corrections below; the milliseconds pass
  // through unchanged.
  localtime_r(&t, &tm);
  return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
         EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec, msec);
}

int64_t DateTimeToUnix(TDateTime local) {
  const TDateParts d = DecodeDate(local);
  const TTimeParts t = DecodeTime(local);
  std::tm tm{};
  tm.tm_year = d.year - 1900;
  tm.tm_mon = d.month - 1;
  tm.tm_mday = d.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  // -1 lets mktime decide whether daylight saving applies at that local time; the milliseconds are
  // dropped.
  tm.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&tm));
}

std::string FormatDateTime(const std::string& format, TDateTime value) {
  const TDateParts d = DecodeDate(value);
  const TTimeParts t = DecodeTime(value);
  std::string out;
  // Set by an h run and cleared only by the next m run, so in "hh:mm" the m run gives minutes
  // while in "mm hh" it gives the month.
  bool after_hour = false;
  // Keeps the last two digits, zero padded: 7 gives "07" and 2024 gives "24".
  auto two = [](int v) { return std::string(1, char('0' + v / 10 % 10)) + char('0' + v % 10); };
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    auto run = [&](char ch) {
      size_t n = 0;
      while (i + n < format.size() && (format[i + n] | 0x20) == ch) ++n;
      return n;
    };
    // A quoted stretch is copied without its quotes; an unclosed quote copies the rest of the
    // format.
    if (c == '"' || c == '\'') {
      const size_t end = format.find(c, i + 1);
      out += format.substr(i + 1, (end == std::string::npos ? format.size() : end) - i - 1);
      i = end == std::string::npos ? format.size() : end + 1;
      continue;
    }
    const char lc = static_cast<char>(c | 0x20);
    if (lc == 'd') {
      const size_t n = run('d');
      out += n >= 2 ? two(d.day) : std::to_string(d.day);
      i += n;
    } else if (lc == 'm') {
      const size_t n = run('m');
      if (after_hour) {
        out += n >= 2 ? two(t.minute) : std::to_string(t.minute);
        after_hour = false;
      } else {
        out += n >= 2 ? two(d.month) : std::to_string(d.month);
      }
      i += n;
    } else if (lc == 'y') {
      const size_t n = run('y');
      // One or two y give the two-digit year; three or more give the full year, unpadded.
      out += n <= 2 ? two(d.year % 100) : std::to_string(d.year);
      i += n;
    } else if (lc == 'h') {
      const size_t n = run('h');
      out += n >= 2 ? two(t.hour) : std::to_string(t.hour);
      after_hour = true;
      i += n;
    } else if (lc == 'n') {
      const size_t n = run('n');
      out += n >= 2 ? two(t.minute) : std::to_string(t.minute);
      i += n;
    } else if (lc == 's') {
      const size_t n = run('s');
      out += n >= 2 ? two(t.second) : std::to_string(t.second);
      i += n;
    } else if (lc == 'z') {
      const size_t n = run('z');
      // zzz pads to three digits (5 ms gives "005"); a shorter run writes the number as it is.
      if (n >= 3) {
        out += char('0' + t.msec / 100);
        out += two(t.msec % 100);
      } else {
        out += std::to_string(t.msec);
      }
      i += n;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

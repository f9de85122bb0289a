/*
 * Applies the Brazilian national holidays and the ERP's date conventions on top of the TDateTime
 * helpers. Holidays come from kHolidays, either fixed days or offsets from that year's Easter, and
 * FirstBusinessDay walks forward over them and over weekends. Digit parsing fills gaps from a
 * caller-supplied today, clips the day to its month and pulls the year into 1900..2199. The
 * remaining functions build SQL and ISO 8601 texts, competence months and UTC moments, using the
 * process time zone wherever local time is involved.
 */
#include "foundation/date_utils.h"

#include <cmath>
#include <ctime>

#include "foundation/format.h"
#include "foundation/text.h"

namespace {

// A holiday either moves with Easter (offset in days) or falls on a fixed day of the year.
struct THolidayRule {
  // True means offset_or_month is a day offset from Easter Sunday; false means it is the month,
  // with day the day of that month.
  bool from_easter;
  int offset_or_month;
  int day;
  const char* name;
};

// Order matters: the first matching rule names the day (Good Friday on 21 April is Good Friday).
constexpr THolidayRule kHolidays[] = {
    {true, -47, 0, "Carnaval (Terça-Feira)"},
    {true, -46, 0, "Quarta-Feira de Cinzas"},
    {true, 60, 0, "Corpus Christi"},
    {false, 1, 1, "Confraternização Universal"},
    {true, -2, 0, "Sexta-feira Santa"},
    {false, 4, 21, "Tiradentes"},
    {false, 5, 1, "Dia Mundial do Trabalho"},
    {false, 9, 7, "Independência do Brasil"},
    {false, 10, 12, "Nossa Senhora Aparecida"},
    {false, 11, 2, "Finados"},
    {false, 11, 15, "Proclamação da República"},
    {false, 11, 20, "Consciência Negra"},
    {false, 12, 25, "Natal"},
};

// FirstBusinessDay recognizes Carnival by comparing names with this text, so it must stay equal to
// that rule's name.
constexpr char kCarnival[] = "Carnaval (Terça-Feira)";

// The platform's date range: 01/01/0001 to 31/12/9999.
constexpr TDateTime kMinDate = -693593.0;
// The upper bound is exclusive in IsFormattableDate, while kMinDate, the encoding of 0001-01-01,
// is inclusive.
constexpr TDateTime kMaxDate = 2958466.0;

bool IsFormattableDate(TDateTime value) {
  return std::isfinite(value) && value >= kMinDate && value < kMaxDate;
}

int DigitsToInt(const std::string& digits, size_t from, size_t count) {
  // A slice starting past the last digit counts as 0, which ParseDateDigits then replaces with
  // today's value.
  if (from >= digits.size()) return 0;
  return StrToIntDef(digits.substr(from, count), 0);
}

// 0..79 become 2000s and 80..99 become 1900s, and full years are held within 1900..2199: 24 gives
// 2024, 85 gives 1985, 1600 gives 1900 and 2500 gives 2199.
int CorrectYear(int year) {
  if (year < 80) return year + 2000;
  if (year < 100) return year + 1900;
  if (year < 1900) return 1900;
  if (year >= 2200) return 2199;
  return year;
}

}  // namespace

TDateTime EasterDate(int year) {
  // Anonymous Gregorian computus (Meeus/Jones/Butcher).
  const int a = year % 19;
  const int b = year / 100;
  const int c = year % 100;
  const int d = b / 4;
  const int e = b % 4;
  const int f = (b + 8) / 25;
  const int g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4;
  const int k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  // Gives March or April; for 2024 h is 4 and l is 5, so 123 yields month 3 and day 31.
  const int month = (h + l - 7 * m + 114) / 31;
  const int day = (h + l - 7 * m + 114) % 31 + 1;
  return EncodeDate(year, month, day);
}

bool HolidayName(TDateTime date, std::string& name) {
  name.clear();
  // Out-of-range values stop before EasterDate, whose EncodeDate would raise for a year outside
  // 1..9999; name is left empty on every false result.
  if (!IsFormattableDate(date)) return false;
  const TDateTime day = DateOf(date);
  const TDateParts parts = DecodeDate(day);
  const TDateTime easter = EasterDate(parts.year);
  for (const THolidayRule& rule : kHolidays) {
    // Movable feasts compare whole day counts, which a double holds exactly; fixed ones compare
    // month and day.
    const bool match = rule.from_easter
                           ? day == easter + rule.offset_or_month
                           : parts.month == rule.offset_or_month && parts.day == rule.day;
    if (match) {
      name = rule.name;
      return true;
    }
  }
  return false;
}

TDateTime FirstBusinessDay(TDateTime date) {
  TDateTime day = DateOf(date);
  // Moving past one closed day can land on another (Sunday 1 November 2026, then Finados on Monday),
  // so the walk goes on until a day is open.
  for (;;) {
    std::string name;
    if (HolidayName(day, name)) {
      day += name == kCarnival ? 2 : 1;  // Carnival's skip also passes Ash Wednesday
      continue;
    }
    const int dow = DayOfWeek(day);
    // Saturday jumps straight to Monday, and the loop then checks that Monday for a holiday.
    if (dow == 7) {
      day += 2;
    } else if (dow == 1) {
      day += 1;
    } else {
      return day;
    }
  }
}

TDateTime FirstDayOfMonth(int month, int year, TDateTime today) {
  const TDateParts current = DecodeDate(today);
  if (month <= 0) month = current.month;
  if (year <= 0) year = current.year;
  // A month above 12 is not clipped here and reaches EncodeDate, which raises EConvertError.
  return EncodeDate(year, month, 1);
}

TDateTime ParseDateDigits(std::string_view text, TDateTime today) {
  std::string digits;
  for (char c : text)
    if (IsDigit(c)) digits += c;
  // Digits are read by position as ddmmyyyy: "15/03/24" gives 15, 3 and 24, the year later
  // corrected to 2024.
  int day = DigitsToInt(digits, 0, 2);
  int month = DigitsToInt(digits, 2, 2);
  int year = DigitsToInt(digits, 4, 4);
  const TDateParts current = DecodeDate(today);
  // Without a day the whole date becomes today's, discarding any month or year that was given.
  if (day == 0) {
    day = current.day;
    month = current.month;
    year = current.year;
  }
  if (month > 12) month = 12;
  if (month == 0) month = current.month;
  if (year == 0) year = current.year;
  // This first clip uses the uncorrected year, whose leap status can differ from the corrected
  // one: 29/02/23 clips to 28 against year 23.
  const int length = DaysInMonth(year, month);
  if (day > length) day = length;
  year = CorrectYear(year);
  // A leap year outside the accepted range becomes a common one (29/02/1600 -> 1900): keep the
  // day inside the corrected month instead of forming an impossible date.
  const int corrected_length = DaysInMonth(year, month);
  if (day > corrected_length) day = corrected_length;
  return EncodeDate(year, month, day);
}

std::string FormatSQLDate(TDateTime date) {
  if (!IsFormattableDate(date)) return "NULL";
  return FormatDateTime("dd.mm.yyyy", date);
}

std::string QuotedSQLDate(TDateTime date) {
  if (!IsFormattableDate(date)) return "NULL";
  // The range check is repeated so that NULL stays unquoted instead of becoming 'NULL'.
  return "'" + FormatSQLDate(date) + "'";
}

std::string ElapsedTimeText(TDateTime earlier, TDateTime later) {
  TDateTime elapsed = later - earlier;
  // Whole days go before the sign does: a difference of 1.25 or -1.25 days gives "06:00:00", so
  // the hours never pass 23.
  elapsed -= std::trunc(elapsed);
  if (elapsed < 0) elapsed = -elapsed;
  return FormatDateTime("hh:nn:ss", elapsed);
}

TMonthYear StrToMonthYear(std::string_view text, TDateTime today) {
  TMonthYear result;
  const size_t slash = text.find('/');
  int month;
  int year;
  if (slash == std::string_view::npos) {
    // Without a slash only the first two characters are read, as the month.
    month = StrToIntDef(Trim(text.substr(0, 2)), 0);
    year = YearOf(today);
  } else {
    month = StrToIntDef(Trim(text.substr(0, slash)), 0);
    // At most four characters after the slash form the year: "03/2024" gives month 3 and year
    // 2024.
    year = StrToIntDef(Trim(text.substr(slash + 1, 4)), 0);
  }
  // Only the field widths are checked; a value that does not fit becomes 0 and leaves the
  // competence empty.
  result.Month = month >= 0 && month <= 255 ? static_cast<uint8_t>(month) : 0;
  result.Year = year >= 0 && year <= 65535 ? static_cast<uint16_t>(year) : 0;
  return result;
}

TMonthYear MonthYearOf(TDateTime date) {
  const TDateParts parts = DecodeDate(date);
  TMonthYear result;
  result.Year = static_cast<uint16_t>(parts.year);
  result.Month = static_cast<uint8_t>(parts.month);
  return result;
}

std::string MonthYearToStr(const TMonthYear& value) {
  if (value.IsEmpty()) return "";
  return Format("%.2d/%.4d", value.Month, value.Year);
}

TDateTime MonthYearFirstDay(const TMonthYear& value, TDateTime today) {
  // Builds "01MMYYYY" for ParseDateDigits, so a 0 month or year ("00", "0000") is taken from today
  // and the year goes through CorrectYear.
  return ParseDateDigits(Format("01%.2d%.4d", value.Month, value.Year), today);
}

TDateTime MonthYearLastDay(const TMonthYear& value, TDateTime today) {
  return EndOfTheMonth(MonthYearFirstDay(value, today));
}

TDateTime LocalToUTC(TDateTime local) {
  const int64_t unix_seconds = DateTimeToUnix(local);
  // DateTimeToUnix drops milliseconds, so they are taken back from the local value.
  const int64_t ms = unix_seconds * 1000 + DecodeTime(local).msec;
  constexpr int64_t kMsPerDay = 86400000;
  int64_t days = ms / kMsPerDay;
  int64_t rest = ms % kMsPerDay;
  // Rounds down for moments before 1970: -1000 ms becomes day -1 at 23:59:59.000.
  if (rest < 0) {
    rest += kMsPerDay;
    --days;
  }
  const int64_t unix_epoch = 25569;  // 01/01/1970 as a day count
  return static_cast<TDateTime>(unix_epoch + days) +
         EncodeTime(static_cast<int>(rest / 3600000), static_cast<int>(rest / 60000 % 60),
                    static_cast<int>(rest / 1000 % 60), static_cast<int>(rest % 1000));
}

std::string DateToISO8601(TDateTime value, bool utc) {
  // The flag says what the value already is: a UTC value is written as it stands with "Z".
  std::string text = FormatDateTime("yyyy'-'mm'-'dd'T'hh':'nn':'ss'.'zzz", value);
  if (utc) return text + "Z";
  // tzset refreshes the POSIX timezone global from the time zone setting before it is read.
  tzset();
  const long bias_minutes = timezone / 60;  // standard time, minutes west of UTC
  if (bias_minutes == 0) return text + "Z";
  const long absolute = bias_minutes < 0 ? -bias_minutes : bias_minutes;
  // West of UTC is behind it, hence the minus: a timezone of 10800 seconds is 180 minutes and
  // gives "-03:00".
  return text + (bias_minutes > 0 ? "-" : "+") +
         Format("%.2d:%.2d", static_cast<int>(absolute / 60), static_cast<int>(absolute % 60));
}

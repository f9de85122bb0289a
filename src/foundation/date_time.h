// TDateTime: days since 1899-12-30 as a double, the fraction being the time of day; 0 is "no date".
// The calendar basics every module shares; business-day and holiday rules live in date_utils.h.
#pragma once

#include <cstdint>
#include <string>

using TDateTime = double;

struct TDateParts {
  int year = 0, month = 0, day = 0;
};
struct TTimeParts {
  int hour = 0, minute = 0, second = 0, msec = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);
//! The day count of a calendar date; raises EConvertError for an invalid date.
TDateTime EncodeDate(int year, int month, int day);
//! Like EncodeDate, but false instead of raising.
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec);
TDateParts DecodeDate(TDateTime value);
//! Time of day, milliseconds rounded to the nearest.
TTimeParts DecodeTime(TDateTime value);
//! 1 = Sunday ... 7 = Saturday (the platform's DayOfWeek).
int DayOfWeek(TDateTime value);
//! 1 = Monday ... 7 = Sunday (ISO, the platform's DayOfTheWeek).
int DayOfTheWeek(TDateTime value);
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);
int YearOf(TDateTime value);
int MonthOf(TDateTime value);
int DayOf(TDateTime value);
TDateTime StartOfTheMonth(TDateTime value);
//! Last day of the month at 23:59:59.999.
TDateTime EndOfTheMonth(TDateTime value);
TDateTime IncMonth(TDateTime value, int months);
TDateTime IncDay(TDateTime value, int days);

//! Where "now" comes from. Whatever reads the time is handed one by its owner: the system clock in
//! the program, a fixed or stepping one in tests.
class TClock {
 public:
  //! Local "now", in the process time zone.
  virtual TDateTime Now() const = 0;
  //! Today, the time of day dropped.
  TDateTime Date() const { return DateOf(Now()); }

 protected:
  // Never owned through this interface: whoever reads the time only borrows the clock. Nothing to
  // destroy either, so the system clock outlives every static that may still read it at exit.
  ~TClock() = default;
};

//! The computer's clock. It holds nothing, so every owner may share the one SystemClock gives.
class TSystemClock final : public TClock {
 public:
  TDateTime Now() const override;
};

//! The system clock, for the owners that are given no other.
const TClock& SystemClock();

//! Local time of a Unix time (seconds), in the process time zone.
TDateTime UnixToDateTime(int64_t unix_seconds, int msec = 0);
//! Unix seconds of a local TDateTime, in the process time zone.
int64_t DateTimeToUnix(TDateTime local);

//! Delphi-style FormatDateTime: d dd m mm yy yyyy h hh n nn s ss z zzz, quoted literals, "/" and ":"
//! as themselves. "mm" after "h"/"hh" means minutes, as on the platform.
std::string FormatDateTime(const std::string& format, TDateTime value);

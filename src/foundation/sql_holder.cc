/*
 * Joins a TSQLHolder's lines into one SQL text and builds the date range of a competence month.
 */
#include "foundation/sql_holder.h"

#include "foundation/format.h"

std::string TSQLHolder::Text() const {
  std::string text;
  for (const std::string& line : sql_) text += line + "\n";
  return text;
}

std::string MonthYearBetween(const TMonthYear& competence, TDateTime today) {
  // Example: month 3, year 2024 gives the first day 01.03.2024 and the range up to 31.03.2024.
  const TDateTime first = ParseDateDigits(Format("01.%.2d.%.4d", competence.Month, competence.Year), today);
  return Format("BETWEEN %s AND %s", QuotedSQLDate(first), QuotedSQLDate(EndOfTheMonth(first)));
}

// A SQL text kept as a template that code completes at run time, and the SQL condition of a
// competence month.
#pragma once

#include <string>
#include <vector>

#include "foundation/date_utils.h"

class TSQLHolder {
 public:
  TSQLHolder() = default;
  const std::vector<std::string>& SQL() const { return sql_; }
  //! Copies the lines: the holder keeps its own list.
  void SetSQL(const std::vector<std::string>& lines) { sql_ = lines; }
  //! The lines, each followed by a line break.
  std::string Text() const;

 private:
  std::vector<std::string> sql_;
};

//! "BETWEEN '01.mm.yyyy' AND 'dd.mm.yyyy'" over the competence's first and last day (an empty
//! competence's month or year being today's).
std::string MonthYearBetween(const TMonthYear& competence, TDateTime today);

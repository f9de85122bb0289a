// When the monthly SPED Fiscal file is due, and the period it covers. The due rule reads one date
// for the whole installation: the last successful upload, kept in the INI file.
#pragma once

#include "foundation/date_time.h"

//! Due on the month's first business day, or when the last upload is 15 or more whole days away
//! (either direction) from `now`; a missing last date (0) is always far enough.
bool IsSpedDue(TDateTime now, TDateTime data_ultimo_sped);

struct TSpedPeriod {
  TDateTime Inicio = 0;  // first day of the previous month, 00:00
  TDateTime Fim = 0;     // last day of that month, 23:59:59.999
};
//! The calendar month before `now` (a run on 31 March covers February).
TSpedPeriod PreviousMonthPeriod(TDateTime now);

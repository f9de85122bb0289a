#include "agent/sped_step.h"

#include <cmath>

#include "foundation/date_utils.h"

bool IsSpedDue(TDateTime now, TDateTime data_ultimo_sped) {
  const DateParts today = DecodeDate(now);
  const TDateTime first = FirstBusinessDay(FirstDayOfMonth(today.month, today.year));
  if (DateOf(first) == DateOf(now)) return true;
  return std::floor(std::fabs(now - data_ultimo_sped)) >= 15;
}

TSpedPeriod PreviousMonthPeriod(TDateTime now) {
  const TDateTime previous = IncMonth(now, -1);
  TSpedPeriod period;
  period.Inicio = StartOfTheMonth(previous);
  period.Fim = EndOfTheMonth(previous);
  return period;
}

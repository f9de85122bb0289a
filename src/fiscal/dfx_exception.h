// EDfxException: a fiscal code outside its table.
#pragma once

#include "foundation/exceptions.h"

// A code text that is not in its table (a CRT of a company row, a code of a supplier's XML); it aborts
// the reading of that row or document. It is bad data, an error the application expects: one of the
// system's own exceptions, shown and logged, never taken for a crash.
KRO_DECLARE_EXCEPTION(EDfxException, KroException);

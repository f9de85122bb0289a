// Exceptions of the NF-e document layer: a code outside its table and a text that is not XML.
#pragma once

#include "foundation/exceptions.h"

// A code text that is not in its enumeration's table; aborts the reading of that document. It is
// bad data (a company row of the ERP, a supplier's XML), an error the application expects: one of
// the system's own exceptions, shown and logged, never taken for a crash.
KRO_DECLARE_EXCEPTION(EDfxException, KroException);
// The XML text could not be parsed into a tree; carries the parser's own message.
KRO_DECLARE_EXCEPTION(EDfxXmlException, EDfxException);
// EListError (an index outside 0..Count-1 of a model list) is the foundation's.

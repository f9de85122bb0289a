// Exceptions of the NF-e document layer: a code outside its table (the fiscal leaf's EDfxException)
// and a text that is not XML.
#pragma once

#include "fiscal/dfx_exception.h"

// The XML text could not be parsed into a tree; carries the parser's own message.
KRO_DECLARE_EXCEPTION(EDfxXmlException, EDfxException);
// EListError (an index outside 0..Count-1 of a model list) is the foundation's.

// The direction of a fiscal operation code: CFOPs beginning with 1, 2 or 3 are entries (within the
// state, from another state, from abroad); every other one is an exit.
#pragma once

#include <string_view>

//! False for a CFOP whose first character is '1', '2' or '3'; true otherwise, the empty text too.
bool EhCFOPSaida(std::string_view cfop);

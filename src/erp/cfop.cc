#include "erp/cfop.h"

bool EhCFOPSaida(std::string_view cfop) {
  // An empty code names no entry, so it falls on the exit side, as any non-entry code does.
  if (cfop.empty()) return true;
  const char first = cfop.front();
  return first != '1' && first != '2' && first != '3';
}

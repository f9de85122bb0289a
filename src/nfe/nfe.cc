#include "nfe/nfe.h"

TNFe::TNFe() {
  // Most documents are domestic: an address without a country is in Brazil.
  Emit.enderEmit.xPais = "BRASIL";
  Emit.enderEmit.cPais = 1058;
  Dest.enderDest.xPais = "BRASIL";
  Dest.enderDest.cPais = 1058;
}

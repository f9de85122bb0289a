// The running totals of a SPED generation: the inputs of record E110, which the purchase and sales
// steps sum and block E writes, and the ICMS withheld by tax substitution per state (E200/E210).
// Amounts are kept with the records' four decimals, so a total is the exact sum of what the file
// shows.
#pragma once

#include "foundation/currency.h"

// The inputs of record E110.
struct TTotaisE110 {
  Currency VL_TOT_DEBITOS;
  Currency VL_AJ_DEBITOS;
  Currency VL_TOT_AJ_DEBITOS;
  Currency VL_ESTORNOS_CRED;
  Currency VL_TOT_CREDITOS;
  Currency VL_AJ_CREDITOS;
  Currency VL_TOT_AJ_CREDITOS;
  Currency VL_ESTORNOS_DEB;
  Currency VL_SLD_CREDOR_ANT;
  Currency VL_TOT_DED;
  Currency VL_ICMS_RECOLHER;
  Currency DEB_ESP;
};

// The ICMS withheld by substitution of one state: debited by documents of an exit CFOP, credited by
// purchases of an entry CFOP.
struct TTotaisSTPorUF {
  Currency DebitoST;
  Currency CreditoST;
};

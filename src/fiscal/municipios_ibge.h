// The IBGE municipality table: answers whether a seven-digit code names a municipality (or abroad).
// The ERP's cities, the NF-e and the EFD all carry these codes, so the table lives here once.
#pragma once

//! True when the decimal text of the code is in the IBGE municipality table (or is 9999999).
bool IsValidMunicipalityCode(long long code);

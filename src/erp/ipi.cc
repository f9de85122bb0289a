/*
 * Finds the CST in kCSTsIPI and returns its paired code, raising on unknown codes.
 */
#include "erp/ipi.h"

#include "fiscal/codigos_fiscais.h"
#include "foundation/exceptions.h"

std::string InverterCSTIPI(std::string_view cst) {
  for (const TCSTIPI& linha : kCSTsIPI)
    if (cst == linha.cst) return std::string(linha.oposto);
  throw Exception("CST de IPI inválido: " + std::string(cst));
}

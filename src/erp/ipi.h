// The IPI tax-situation codes come in pairs, one for entries and one for exits of the same
// situation; a returned or mirrored document swaps them.
#pragma once

#include <string>
#include <string_view>

//! The other member of the CST's pair ("49" gives "99", "50" gives "00"); a text in no pair
//! (compared exactly) raises Exception "CST de IPI inválido: <text>".
std::string InverterCSTIPI(std::string_view cst);

// Number helpers of the ERP: guarded division, the archive-count rounding and Variant conversions.
// Computations the ERP does in extended precision use long double, so ties land where they always did.
#pragma once

#include <string_view>

#include "foundation/currency.h"
#include "foundation/variant.h"

//! dividend / divisor when the divisor is above 0, else `def`; rounded half to even at `decimals`
//! (unrounded when decimals < 0).
double SafeDiv(long double dividend, long double divisor, Currency def, int decimals = -1);
//! x itself when its fractional part is at most 0.01, else its integer part + 1.
double RoundUp(long double x);
//! Empty, Null, an empty or non-numeric text: `def`; otherwise the integer value.
long long VarToIntDef(const Variant& value, long long def);
//! Empty, Null, an empty text: `def`; otherwise the floating value (EConvertError for a bad text).
double VarToFloatDef(const Variant& value, double def);
bool IsVarInteger(const Variant& value);
//! Single, Double or Currency.
bool IsVarFloat(const Variant& value);
//! A number typed by a person with Brazilian separators ("1.234,56"); 0 on any error.
long double StrToFloatLocal(std::string_view text);

// The fiscal leaf holds the code lists.
#pragma once

#include <string_view>

inline constexpr std::string_view kCSTsPisCofins[] = {"01", "02", "03"};

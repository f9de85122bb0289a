// A copy of a fiscal table in the file checker: refused there as anywhere outside fiscal/.
#include <string_view>

namespace {

constexpr std::string_view kCsosn[] = {"101", "102", "103", "201"};

}  // namespace

// Code lists the structure check refuses outside fiscal/: each is a copy of a fiscal table.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::vector<std::string> kCSTSubstituicao = {"010", "020", "030", "060", "070"};
constexpr std::array<int, 4> kCSTTributados = {0, 10, 20, 70};
constexpr std::string_view kCsosnSemCredito[] = {
    "102", "103", "300", "400"};
const std::vector<std::string> kCFOPSemCreditoST = {"1410", "1411", "1414", "1415"};

}  // namespace

// The file checker's own rule tables the structure check lets pass: the guide's amounts by CST and
// the first digits of CFOP each record admits.
#include <string_view>

namespace {

struct TRegraCst {
  std::string_view cst;
  bool aliq_needed;
};
constexpr TRegraCst kCstRules[] = {
    {"00", true}, {"40", false}};

struct TCfopDoRegistro {
  std::string_view reg, primeiros;
};
constexpr TCfopDoRegistro kCfops[] = {
    {"C320", "5"}, {"D390", "56"}};

}  // namespace

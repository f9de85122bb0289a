// Look-alikes the structure check lets pass: values read at run time, and a table whose name only
// contains the letters of a CST.
#include <string>

struct TRegistro {
  std::string CST_ICMS, CFOP;
};

void Campos(const TRegistro* r) {
  const std::string cst_cfop[] = {r->CST_ICMS, r->CFOP};
  (void)cst_cfop;
}

struct TCodeValue {
  const char* code;
  int value;
};
constexpr TCodeValue kTmodBCST[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}};

#include "sped/efd/validation/txt_utils.h"

bool IsValidUF(const std::string&) { return false; }
bool IsValidCEPForUF(const std::string&, const std::string&) { return false; }
bool IsValidCNPJ(const std::string& cnpj) { return cnpj.empty(); }
bool IsValidCPF(const std::string& cpf) { return cpf.empty(); }
bool IsValidIEForUF(const std::string&, const std::string&) { return false; }
bool IsValidMunicipalityCode(long long) { return false; }
bool IsValidGeneroCode(const std::string&) { return false; }
bool IsValidConsumptionClass(const std::string&, const std::string&) { return true; }
std::string PadLeftZeros(const std::string& text, int) { return text; }

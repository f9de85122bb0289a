/*
 * Answers the yes/no field checks of the SPED writer. Document values (UF, CEP, CNPJ, CPF, state
 * registration) each go through a freshly built TDfxValidador that is set not to throw. Gênero
 * codes and consumption classes are exact, case-sensitive lookups in fixed string tables. Only
 * CNPJ and CPF turn an empty text into true, before any validator runs.
 */
#include "sped/efd/validation/txt_utils.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "fiscal/dfx_validador.h"
#include "foundation/text.h"

namespace {

// Item gênero codes of record 0200: the two-digit chapters "00" to "99".
constexpr std::string_view kGeneros[] = {
    "00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14", "15", "16",
    "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32", "33",
    "34", "35", "36", "37", "38", "39", "40", "41", "42", "43", "44", "45", "46", "47", "48", "49", "50",
    "51", "52", "53", "54", "55", "56", "57", "58", "59", "60", "61", "62", "63", "64", "65", "66", "67",
    "68", "69", "70", "71", "72", "73", "74", "75", "76", "77", "78", "79", "80", "81", "82", "83", "84",
    "85", "86", "87", "88", "89", "90", "91", "92", "93", "94", "95", "96", "97", "98", "99"};

// Consumption classes of electricity (model 06) and gas (model 28) bills.
constexpr std::string_view kClassesEnergiaGas[] = {"01", "02", "03", "04", "05", "06", "07", "08"};

// Consumption classes of water bills (model 29).
constexpr std::string_view kClassesAgua[] = {"00", "01", "02", "03", "04", "05", "06", "07", "20",
                                             "21", "22", "23", "24", "25", "26", "27", "80", "90",
                                             "91", "92", "93", "94", "95", "96", "97", "99"};

// N comes from the array itself, so one template serves every table; "1" or " 01" do not match
// "01".
template <size_t N>
bool InTable(const std::string_view (&table)[N], std::string_view value) {
  return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

// A fresh validator with the options every field check uses: no exceptions, empty not allowed.
bool Validate(TDfxTipoDocto tipo, const std::string& documento, const std::string& complemento = "") {
  // Each call builds its own validator, so no document type or complement from an earlier check
  // carries into the next.
  TDfxValidador validador;
  validador.SetRaiseExcept(false);
  validador.SetPermiteVazio(false);
  validador.SetTipoDocto(tipo);
  validador.SetDocumento(documento);
  // The complement carries the UF for the CEP and state-registration checks; the other checks
  // leave it empty.
  validador.SetComplemento(complemento);
  return validador.Validar();
}

}  // namespace

bool IsValidUF(const std::string& uf) { return Validate(docUF, uf); }

bool IsValidCEPForUF(const std::string& cep, const std::string& uf) { return Validate(docCEP, cep, uf); }

bool IsValidCNPJ(const std::string& cnpj) { return cnpj.empty() || Validate(docCNPJ, cnpj); }

bool IsValidCPF(const std::string& cpf) { return cpf.empty() || Validate(docCPF, cpf); }

bool IsValidIEForUF(const std::string& ie, const std::string& uf) { return Validate(docInscEst, ie, uf); }

bool IsValidGeneroCode(const std::string& code) { return InTable(kGeneros, code); }

bool IsValidConsumptionClass(const std::string& model, const std::string& consumption_class) {
  // Models 06 and 28 share the classes "01" to "08", so "00" is refused for them but accepted for
  // model 29.
  if (model == "06" || model == "28") return InTable(kClassesEnergiaGas, consumption_class);
  if (model == "29") return InTable(kClassesAgua, consumption_class);
  // Any other model, the empty text included, accepts every class.
  return true;
}

std::string PadLeftZeros(const std::string& text, int width) {
  // Length counts UTF-8 characters, not bytes, so a multibyte character counts once toward the
  // width.
  size_t length = utf8::Length(text);
  // The text is never truncated: PadLeftZeros("1234", 3) returns "1234", and a width of 0 or less
  // also returns the text unchanged.
  if (width <= 0 || length >= static_cast<size_t>(width)) return text;
  // The zero count is width minus length: PadLeftZeros("7", 3) adds two zeros and gives "007".
  return std::string(static_cast<size_t>(width) - length, '0') + text;
}

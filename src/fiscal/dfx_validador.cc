#include "fiscal/dfx_validador.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

#include "foundation/exceptions.h"
#include "foundation/text.h"

namespace {

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number made of one repeated character passes the check-digit arithmetic of CPF and CNPJ
// (000.000.000-00, 111.111.111-11) but the Receita Federal never issues it.
bool OneRepeatedChar(std::string_view s) {
  return s.find_first_not_of(s.front()) == std::string_view::npos;
}

int Digit(std::string_view s, size_t index) { return s[index] - '0'; }

// Sum of the digits of s, from its first one, each times the weight in the same position.
int WeightedSum(std::string_view s, std::initializer_list<int> weights) {
  int sum = 0;
  size_t i = 0;
  for (int w : weights) sum += Digit(s, i++) * w;
  return sum;
}

// Sum of the first count digits of s with the weights first_weight, first_weight-1, ...
int DescendingSum(std::string_view s, size_t count, int first_weight) {
  int sum = 0;
  for (size_t i = 0; i < count; ++i) sum += Digit(s, i) * (first_weight - static_cast<int>(i));
  return sum;
}

// The usual modulus-11 digit: 11 minus the remainder, and 0 where that would be 10 or 11.
int Mod11(int sum) {
  int r = sum % 11;
  return r < 2 ? 0 : 11 - r;
}

// Rondônia and the old Pernambuco registration: 11 minus the remainder, less 10 when two digits.
int Mod11MinusTen(int sum) {
  int d = 11 - sum % 11;
  return d >= 10 ? d - 10 : d;
}

// Alagoas and Rio Grande do Norte: the remainder of ten times the sum, 10 giving 0.
int Mod11Times10(int sum) {
  int r = sum * 10 % 11;
  return r == 10 ? 0 : r;
}

bool HasLength(std::string_view s, size_t length) { return s.size() == length && AllDigits(s); }

bool StartsWith(std::string_view s, std::initializer_list<std::string_view> prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(),
                     [s](std::string_view p) { return s.substr(0, p.size()) == p; });
}

long BaseNumber(std::string_view s, size_t count) {
  long n = 0;
  for (size_t i = 0; i < count; ++i) n = n * 10 + Digit(s, i);
  return n;
}

// Nine digits, the last one the plain modulus-11 digit over weights 9..2.
bool NineDigitsMod11(std::string_view s) {
  return HasLength(s, 9) && Mod11(DescendingSum(s, 8, 9)) == Digit(s, 8);
}

// ---- State registrations: one rule per state, as published by each state in the SINTEGRA tables.

bool IE_AC(std::string_view s) {  // 01 + 9 digits + 2 check digits
  return HasLength(s, 13) && StartsWith(s, {"01"}) &&
         Mod11(WeightedSum(s, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == Digit(s, 11) &&
         Mod11(WeightedSum(s, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == Digit(s, 12);
}

bool IE_AL(std::string_view s) {  // 24 + company type (0, 3, 5, 7, 8) + 5 digits + check digit
  return HasLength(s, 9) && StartsWith(s, {"24"}) && std::string_view("03578").find(s[2]) != std::string_view::npos &&
         Mod11Times10(DescendingSum(s, 8, 9)) == Digit(s, 8);
}

bool IE_AP(std::string_view s) {  // 03 + 6 digits + check digit; the constants depend on the range
  if (!HasLength(s, 9) || !StartsWith(s, {"03"})) return false;
  long base = BaseNumber(s, 8);
  int p = 0, d = 0;
  if (base >= 3000001 && base <= 3017000) {
    p = 5;
  } else if (base >= 3017001 && base <= 3019022) {
    p = 9;
    d = 1;
  }
  int dv = 11 - (p + DescendingSum(s, 8, 9)) % 11;
  if (dv == 10) dv = 0;
  if (dv == 11) dv = d;
  return dv == Digit(s, 8);
}

bool IE_AM(std::string_view s) {
  if (!HasLength(s, 9)) return false;
  int sum = DescendingSum(s, 8, 9);
  // A sum below 11 gives 11 minus the sum, which for 0 and 1 is no digit at all.
  int dv = sum < 11 ? 11 - sum : Mod11(sum);
  return dv == Digit(s, 8);
}

// Bahia: 8 digits (the first decides the modulus) or 9 digits (the second decides); the last
// check digit is computed first and enters the computation of the other.
bool IE_BA(std::string_view s) {
  if (!HasLength(s, 8) && !HasLength(s, 9)) return false;
  size_t base = s.size() - 2;
  char selector = s.size() == 8 ? s[0] : s[1];
  bool mod10 = std::string_view("0123458").find(selector) != std::string_view::npos;
  auto check = [mod10](int sum) {
    if (!mod10) return Mod11(sum);
    int r = sum % 10;
    return r == 0 ? 0 : 10 - r;
  };
  int first_weight = static_cast<int>(base) + 1;
  int last = check(DescendingSum(s, base, first_weight));
  int before_last = check(DescendingSum(s, base, first_weight + 1) + last * 2);
  return before_last == Digit(s, base) && last == Digit(s, base + 1);
}

bool IE_DF(std::string_view s) {  // 07 + 9 digits + 2 check digits
  return HasLength(s, 13) && StartsWith(s, {"07"}) &&
         Mod11(WeightedSum(s, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == Digit(s, 11) &&
         Mod11(WeightedSum(s, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == Digit(s, 12);
}

bool IE_GO(std::string_view s) {
  if (!HasLength(s, 9) || !StartsWith(s, {"10", "11", "15"})) return false;
  long base = BaseNumber(s, 8);
  int dv = Digit(s, 8);
  // Goiás published this one registration as valid with either digit.
  if (base == 11094402) return dv == 0 || dv == 1;
  int r = DescendingSum(s, 8, 9) % 11;
  int expected = 11 - r;
  if (r == 0) expected = 0;
  if (r == 1) expected = (base >= 10103105 && base <= 10119997) ? 1 : 0;
  return dv == expected;
}

bool IE_MA(std::string_view s) { return StartsWith(s, {"12"}) && NineDigitsMod11(s); }
bool IE_MS(std::string_view s) { return StartsWith(s, {"28"}) && NineDigitsMod11(s); }
bool IE_PA(std::string_view s) { return StartsWith(s, {"15"}) && NineDigitsMod11(s); }

// Mato Grosso registrations have 11 positions; shorter ones are written without the leading zeros.
bool IE_MT(std::string_view s) {
  if (s.empty() || s.size() > 11 || !AllDigits(s)) return false;
  std::string full = std::string(11 - s.size(), '0') + std::string(s);
  return Mod11(WeightedSum(full, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == Digit(full, 10);
}

// Minas Gerais: municipality (3) + order (6) + establishment (2) + 2 check digits. The first
// digit sums the digits of the products (weights 1, 2 alternating) over the number with a 0 put
// after the municipality, and is what that sum lacks to reach a multiple of ten.
bool IE_MG(std::string_view s) {
  if (!HasLength(s, 13)) return false;
  std::string with_zero = std::string(s.substr(0, 3)) + "0" + std::string(s.substr(3, 8));
  int sum = 0;
  for (size_t i = 0; i < with_zero.size(); ++i) {
    int product = Digit(with_zero, i) * (i % 2 == 0 ? 1 : 2);
    sum += product / 10 + product % 10;
  }
  int first = (10 - sum % 10) % 10;
  int second = Mod11(WeightedSum(s, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
  return first == Digit(s, 11) && second == Digit(s, 12);
}

bool IE_PR(std::string_view s) {
  return HasLength(s, 10) && Mod11(WeightedSum(s, {3, 2, 7, 6, 5, 4, 3, 2})) == Digit(s, 8) &&
         Mod11(WeightedSum(s, {4, 3, 2, 7, 6, 5, 4, 3, 2})) == Digit(s, 9);
}

// Pernambuco: the e-Fisco number (7 digits + 2 check digits) or the older CACEPE number (14 digits).
bool IE_PE(std::string_view s) {
  if (HasLength(s, 9))
    return Mod11(DescendingSum(s, 7, 8)) == Digit(s, 7) && Mod11(DescendingSum(s, 8, 9)) == Digit(s, 8);
  return HasLength(s, 14) &&
         Mod11MinusTen(WeightedSum(s, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2})) == Digit(s, 13);
}

bool IE_RJ(std::string_view s) {
  return HasLength(s, 8) && Mod11(WeightedSum(s, {2, 7, 6, 5, 4, 3, 2})) == Digit(s, 7);
}

bool IE_RN(std::string_view s) {  // 20 + 6 or 7 digits + check digit
  if ((!HasLength(s, 9) && !HasLength(s, 10)) || !StartsWith(s, {"20"})) return false;
  size_t n = s.size();
  return Mod11Times10(DescendingSum(s, n - 1, static_cast<int>(n))) == Digit(s, n - 1);
}

bool IE_RS(std::string_view s) {
  return HasLength(s, 10) && Mod11(WeightedSum(s, {2, 9, 8, 7, 6, 5, 4, 3, 2})) == Digit(s, 9);
}

// Rondônia: 13 digits + check digit since 2000; the older 9-digit form checks only the company part
// (positions 4 to 8) after the municipality code.
bool IE_RO(std::string_view s) {
  if (HasLength(s, 14))
    return Mod11MinusTen(WeightedSum(s, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == Digit(s, 13);
  return HasLength(s, 9) && Mod11MinusTen(WeightedSum(s.substr(3), {6, 5, 4, 3, 2})) == Digit(s, 8);
}

bool IE_RR(std::string_view s) {  // 24 + 6 digits + check digit, modulus 9 over weights 1..8
  if (!HasLength(s, 9) || !StartsWith(s, {"24"})) return false;
  return WeightedSum(s, {1, 2, 3, 4, 5, 6, 7, 8}) % 9 == Digit(s, 8);
}

// São Paulo: 12 digits with check digits at positions 9 and 12, or a rural producer "P" + 8 digits
// + check digit + 3 digits. The digit is the rightmost one of the remainder.
bool IE_SP(std::string_view s) {
  if (s.size() == 13 && s[0] == 'P') {
    std::string_view p = s.substr(1);
    return AllDigits(p) && WeightedSum(p, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10 == Digit(p, 8);
  }
  return HasLength(s, 12) && WeightedSum(s, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10 == Digit(s, 8) &&
         WeightedSum(s, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10 == Digit(s, 11);
}

// Tocantins: 9 digits, or the older 11 digits whose 3rd and 4th positions are the company type
// (01, 02, 03, 99) and stay out of the check digit.
bool IE_TO(std::string_view s) {
  if (HasLength(s, 9)) return NineDigitsMod11(s);
  if (!HasLength(s, 11)) return false;
  std::string_view type = s.substr(2, 2);
  if (type != "01" && type != "02" && type != "03" && type != "99") return false;
  std::string without_type = std::string(s.substr(0, 2)) + std::string(s.substr(4, 6));
  return Mod11(DescendingSum(without_type, 8, 9)) == Digit(s, 10);
}

struct CEPRange {
  long first;
  long last;
};

// One row per UF: its state registration rule and its CEP ranges (Correios), at most two each.
struct UFRule {
  std::string_view uf;
  bool (*inscricao_valida)(std::string_view);
  std::array<CEPRange, 2> ceps;
};

constexpr CEPRange kNone{0, -1};

constexpr UFRule kUFs[] = {
    {"AC", IE_AC, {{{69900000, 69999999}, kNone}}},
    {"AL", IE_AL, {{{57000000, 57999999}, kNone}}},
    {"AM", IE_AM, {{{69000000, 69299999}, {69400000, 69899999}}}},
    {"AP", IE_AP, {{{68900000, 68999999}, kNone}}},
    {"BA", IE_BA, {{{40000000, 48999999}, kNone}}},
    {"CE", NineDigitsMod11, {{{60000000, 63999999}, kNone}}},
    {"DF", IE_DF, {{{70000000, 72799999}, {73000000, 73699999}}}},
    {"ES", NineDigitsMod11, {{{29000000, 29999999}, kNone}}},
    {"GO", IE_GO, {{{72800000, 72999999}, {73700000, 76799999}}}},
    {"MA", IE_MA, {{{65000000, 65999999}, kNone}}},
    {"MG", IE_MG, {{{30000000, 39999999}, kNone}}},
    {"MS", IE_MS, {{{79000000, 79999999}, kNone}}},
    {"MT", IE_MT, {{{78000000, 78899999}, kNone}}},
    {"PA", IE_PA, {{{66000000, 68899999}, kNone}}},
    {"PB", NineDigitsMod11, {{{58000000, 58999999}, kNone}}},
    {"PE", IE_PE, {{{50000000, 56999999}, kNone}}},
    {"PI", NineDigitsMod11, {{{64000000, 64999999}, kNone}}},
    {"PR", IE_PR, {{{80000000, 87999999}, kNone}}},
    {"RJ", IE_RJ, {{{20000000, 28999999}, kNone}}},
    {"RN", IE_RN, {{{59000000, 59999999}, kNone}}},
    {"RO", IE_RO, {{{76800000, 76999999}, kNone}}},
    {"RR", IE_RR, {{{69300000, 69399999}, kNone}}},
    {"RS", IE_RS, {{{90000000, 99999999}, kNone}}},
    {"SC", NineDigitsMod11, {{{88000000, 89999999}, kNone}}},
    {"SE", NineDigitsMod11, {{{49000000, 49999999}, kNone}}},
    {"SP", IE_SP, {{{1000000, 19999999}, kNone}}},
    {"TO", IE_TO, {{{77000000, 77999999}, kNone}}},
};

const UFRule* FindUF(std::string_view uf) {
  for (const UFRule& rule : kUFs)
    if (rule.uf == uf) return &rule;
  return nullptr;
}

// The masks people type around documents: "11.222.333/0001-81", "01310-100", "110.042.490.114".
std::string WithoutMask(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != '.' && c != '-' && c != '/' && c != ' ') out += c;
  return out;
}

// Check digits of CPF and CNPJ: modulus 11 over the weights, each character worth its code
// minus 48 (so a digit is itself and "A" is 17, as the alphanumeric CNPJ defines).
int ReceitaDigit(std::string_view s, std::initializer_list<int> weights) {
  int sum = 0;
  size_t i = 0;
  for (int w : weights) sum += (s[i++] - '0') * w;
  return Mod11(sum);
}

struct Kind {
  const char* vazio;
  const char* invalido;
};

// Indexed by TDfxTipoDocto.
constexpr Kind kKinds[] = {
    {"CPF não informado", "CPF inválido"},
    {"CNPJ não informado", "CNPJ inválido"},
    {"UF não informada", "UF inválida"},
    {"Inscrição Estadual não informada", "Inscrição Estadual inválida"},
    {"CEP não informado", "CEP inválido"},
};

}  // namespace

bool TDfxValidador::UFValida(const std::string& uf) { return FindUF(uf) != nullptr; }

bool TDfxValidador::CPFValido(const std::string& digits) {
  if (!HasLength(digits, 11) || OneRepeatedChar(digits)) return false;
  std::string_view s(digits);
  return ReceitaDigit(s, {10, 9, 8, 7, 6, 5, 4, 3, 2}) == Digit(s, 9) &&
         ReceitaDigit(s, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}) == Digit(s, 10);
}

bool TDfxValidador::CNPJValido(const std::string& text) {
  if (text.size() != 14 || OneRepeatedChar(text)) return false;
  std::string_view s(text);
  auto base_char = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); };
  if (!std::all_of(s.begin(), s.begin() + 12, base_char) || !AllDigits(s.substr(12))) return false;
  return ReceitaDigit(s, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == Digit(s, 12) &&
         ReceitaDigit(s, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == Digit(s, 13);
}

bool TDfxValidador::InscEstValida(const std::string& text, const std::string& uf) {
  const UFRule* rule = FindUF(uf);
  if (rule == nullptr || text.empty()) return false;
  // Buyers without a registration are written "ISENTO" in the registration field, in any case.
  if (UpperCase(text) == "ISENTO") return true;
  // An all-zero number passes several states' arithmetic but is never a registration.
  if (text.find_first_not_of('0') == std::string::npos) return false;
  return rule->inscricao_valida(text);
}

bool TDfxValidador::CEPValido(const std::string& digits, const std::string& uf) {
  const UFRule* rule = FindUF(uf);
  if (rule == nullptr || !HasLength(digits, 8)) return false;
  long cep = BaseNumber(digits, 8);
  return std::any_of(rule->ceps.begin(), rule->ceps.end(),
                     [cep](const CEPRange& r) { return cep >= r.first && cep <= r.last; });
}

bool TDfxValidador::Validar() {
  msg_erro_.clear();
  const Kind& kind = kKinds[tipo_docto_];
  std::string documento = Trim(documento_);
  if (documento.empty()) return permite_vazio_ || Falha(kind.vazio);

  std::string uf = Trim(complemento_);
  bool ok = false;
  switch (tipo_docto_) {
    case docCPF: ok = CPFValido(WithoutMask(documento)); break;
    case docCNPJ: ok = CNPJValido(WithoutMask(documento)); break;
    case docUF: ok = UFValida(documento); break;
    case docInscEst: ok = InscEstValida(WithoutMask(documento), uf); break;
    case docCEP: ok = CEPValido(WithoutMask(documento), uf); break;
  }
  if (ok) return true;
  if ((tipo_docto_ == docInscEst || tipo_docto_ == docCEP) && !UFValida(uf))
    return Falha(std::string(kind.invalido) + ": UF \"" + uf + "\" inválida");
  return Falha(kind.invalido);
}

bool TDfxValidador::Falha(const std::string& message) {
  msg_erro_ = message;
  if (raise_except_) throw Exception(msg_erro_);
  return false;
}

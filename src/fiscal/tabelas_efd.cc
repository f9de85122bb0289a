/*
 * Answers whether an EFD code fits one of its tables, with no shared state. Document models are
 * found by a linear search of their list, and partial totals by matching each pattern character by
 * character. SUFRAMA registrations are checked by their modulus-11 digit, and CEST codes by their
 * segment and item.
 */
#include "fiscal/tabelas_efd.h"

#include <algorithm>
#include <iterator>

namespace {

// Table 4.1.1 of the technical note (Ato COTEPE/ICMS 44/2018), in its order.
constexpr std::string_view kModelos[] = {"01", "1B", "02", "2D", "2E", "04", "06", "07", "08", "8B", "09",
                                         "10", "11", "13", "14", "15", "16", "17", "18", "20", "21", "22",
                                         "23", "24", "25", "26", "27", "28", "29", "30", "55", "57", "59",
                                         "60", "62", "63", "65", "66", "67"};

// The partial totals of table 4.4.6 that are fixed words; the others are patterns ("#" a digit, "n"
// a digit from 1 to 9).
constexpr std::string_view kTotalizadores[] = {"T####", "##T####", "S####", "##S####", "Fn",   "In",    "Nn",
                                               "FSn",   "ISn",     "NSn",   "OPNF",    "DT",   "DS",    "AT",
                                               "AS",    "DO",      "AO",    "Can-T",   "Can-S", "Can-O", "IOF"};

bool Digito(char c) { return c >= '0' && c <= '9'; }

// Lengths must be equal. '#' takes any digit, 'n' a digit from 1 to 9, and any other character
// only itself: "Fn" takes "F3" but not "F0", and "T####" takes "T1700".
bool Casa(std::string_view padrao, std::string_view codigo) {
  if (padrao.size() != codigo.size()) return false;
  for (size_t i = 0; i < padrao.size(); ++i) {
    const char p = padrao[i], c = codigo[i];
    if (p == '#' ? !Digito(c) : p == 'n' ? !(c >= '1' && c <= '9') : p != c) return false;
  }
  return true;
}

bool SoDigitos(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), Digito); }

}  // namespace

bool ModeloDocumentoEFD(std::string_view cod_mod) {
  return std::find(std::begin(kModelos), std::end(kModelos), cod_mod) != std::end(kModelos);
}

bool TotalizadorParcialECF(std::string_view codigo) {
  return std::any_of(std::begin(kTotalizadores), std::end(kTotalizadores),
                     [&](std::string_view padrao) { return Casa(padrao, codigo); });
}

bool InscricaoSUFRAMAValida(std::string_view inscricao) {
  if (inscricao.size() != 9 || !SoDigitos(inscricao)) return false;
  int soma = 0;
  for (size_t i = 0; i < 8; ++i) soma += (inscricao[i] - '0') * static_cast<int>(9 - i);
  // Example: "20000000x" sums to 2*9 = 18, and 18 % 11 = 7, so the digit is 4. A remainder of 0 or
  // 1 gives 11 or 10, which both count as 0.
  const int digito = 11 - soma % 11;
  return inscricao[8] - '0' == (digito >= 10 ? 0 : digito);
}

bool CESTBemFormado(std::string_view cest) {
  if (cest.size() != 7 || !SoDigitos(cest)) return false;
  // "0100100" gives segment 1 and item "001", which passes.
  const int segmento = (cest[0] - '0') * 10 + (cest[1] - '0');
  return segmento >= 1 && segmento <= 28 && cest.substr(2, 3) != "000";
}

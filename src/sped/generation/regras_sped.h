// The fixed rules of the SPED generation that do not depend on the database: the layout version of a
// period, the filters of a document number, the state of an IBGE municipality code, the profile of
// record 0000, the E110 total an E111 adjustment belongs to, and the records a layout has.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/currency.h"
#include "foundation/date_time.h"

struct TTotaisE110;

//! The layout index (record 0000's COD_VER: 0 is "001" ... 19 is "020") in force for a period
//! starting on `inicio` (its date part).
uint8_t VersaoLeiautePorData(TDateTime inicio);

//! The text's CPF/CNPJ form (NormalizarCpfCnpj) when it is a CNPJ's: 14 characters, the last two
//! digits; else empty.
std::string FiltrarCNPJ(std::string_view texto);
//! The text's CPF/CNPJ form when it is a CPF's: 11 digits; else empty.
std::string FiltrarCPF(std::string_view texto);

//! The state letters of an IBGE state code (the first two digits of a municipality code: 35 is
//! "SP"); empty for a code of no state.
std::string UFDoCodigoIBGE(int codigo_estado);

//! IND_PERFIL of record 0000 for the profile letter: "A" 0, "B" 1, "C" 2; EErroSped for any other
//! first character (lower case included) and for an empty profile.
uint8_t IndicadorPerfil(std::string_view perfil);

//! Adds an E111 amount to the E110 total that the fourth character of its adjustment code names
//! (0 other debits, 1 credit reversals, 2 other credits, 3 debit reversals, 4 deductions, 5 special
//! debits); false when that character names none, and nothing is added.
bool SomarAjusteE110(TTotaisE110& totais, std::string_view cod_aj_apur, Currency valor);

//! A participant's code: its kind ("F" supplier, "C" customer, "A" card acquirer) and its id with
//! 6 digits.
std::string CodigoParticipante(char tipo, int id);

//! `aliquota` percent of `base` in cents: the exact product rounded once, half to even (12.50 at 1%
//! is 0.12, 30.00 at 1.65% is 0.50). ECurrencyRangeError when it does not fit.
Currency PercentualEmCentavos(Currency base, Currency aliquota);
//! `quantidade` units at `preco` each, in cents: the exact product rounded once, half to even. The
//! quantity counts with the four decimals the ERP keeps (a finer one is rounded to them first).
Currency ValorEmCentavos(double quantidade, Currency preco);

//! Runs `passo`; a money value out of range inside it (a conversion or a total) is raised again with
//! `onde()` in front of its message: the document, item or inventory row it came from, so that the
//! company's error tells what to correct.
template <typename Onde, typename Passo>
void ComLinhaDoErro(Onde&& onde, Passo&& passo) {
  try {
    passo();
  } catch (ECurrencyRangeError& e) {
    e.SetMessage(onde() + ": " + e.Message());
    throw;
  }
}

//! A step's progress in the log: the item's number and the total, each with 5 digits ("00003/00120").
std::string ProgressoSped(int numero, int total);

//! The 3-character ICMS CST of inventory record H020 for the ERP's ICMS type 0 to 14 (origin "0" and
//! the type's CST of the ERP's situation table); a type outside that range counts as 1 (exempt).
std::string CSTDoTipoICMS(std::optional<int> tipo_icms);

//! MOT_INV 01 (0-based 0): the inventory at the end of a period, the year's above all.
inline constexpr uint8_t kMotivoInventarioFinalDoPeriodo = 0;
//! The month whose file always carries the inventory of 31 December.
inline constexpr int kMesDoInventarioDeFimDeAno = 2;

//! A month as one number (year * 12 + month - 1): months apart subtract.
inline int IndiceMes(int ano, int mes) { return ano * 12 + mes - 1; }

//! The months (IndiceMes) whose file presents an inventory taken at the end of the month
//! `mes_inventario`, by its 0-based MOT_INV: a year-end or periodic one (01) in the second month
//! after, or in its own month for a company that presents it monthly (and, taken in December, again
//! in February); a change of taxation, of regime, a closure or the tax office's request (02 to 05)
//! in its own month; the one of goods under substitution (06) in the month after, whose day before
//! it is.
std::vector<int> MesesDoInventario(int mes_inventario, uint8_t motivo, bool mensal);

//! Whether the company's CNAE is one whose inventory the law asks for every month (fuel wholesale,
//! 4681-8/01 and 4681-8/02), whatever the SPED inputs say.
bool CNAEComInventarioMensal(std::string_view cnae);

//! The day `dia` of the month after the period that starts on `inicio`, or that month's last day
//! when it is shorter: the due date of the month's ICMS.
TDateTime VencimentoNoMesSeguinte(TDateTime inicio, int dia);

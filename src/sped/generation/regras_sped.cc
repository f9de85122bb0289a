#include "sped/generation/regras_sped.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

#include "erp/cliente_tabelas.h"
#include "foundation/date_utils.h"
#include "foundation/str_utils.h"
#include "foundation/variant.h"
#include "sped/efd/leiaute.h"
#include "sped/generation/sped_fiscal.h"

namespace {

// The IBGE codes of the states.
struct TEstadoIBGE {
  int codigo;
  const char* uf;
};
constexpr TEstadoIBGE kEstadosIBGE[] = {
    {11, "RO"}, {12, "AC"}, {13, "AM"}, {14, "RR"}, {15, "PA"}, {16, "AP"}, {17, "TO"},
    {21, "MA"}, {22, "PI"}, {23, "CE"}, {24, "RN"}, {25, "PB"}, {26, "PE"}, {27, "AL"},
    {28, "SE"}, {29, "BA"}, {31, "MG"}, {32, "ES"}, {33, "RJ"}, {35, "SP"}, {41, "PR"},
    {42, "SC"}, {43, "RS"}, {50, "MS"}, {51, "MT"}, {52, "GO"}, {53, "DF"},
};

// The profiles of record 0000, by IND_PERFIL.
constexpr std::array<char, 3> kPerfis = {'A', 'B', 'C'};

// The E110 total of each kind of adjustment, by the fourth character of table 5.1.1's code.
constexpr Currency TTotaisE110::*kTotaisDoAjuste[] = {
    &TTotaisE110::VL_TOT_AJ_DEBITOS,   // 0 other debits
    &TTotaisE110::VL_ESTORNOS_CRED,    // 1 credit reversals
    &TTotaisE110::VL_TOT_AJ_CREDITOS,  // 2 other credits
    &TTotaisE110::VL_ESTORNOS_DEB,     // 3 debit reversals
    &TTotaisE110::VL_TOT_DED,          // 4 deductions of the tax
    &TTotaisE110::DEB_ESP,             // 5 special debits
};

// In which file an inventory goes, by its motive (0-based MOT_INV): months after the one it was
// taken in, for a company that presents it at the guide's last chance and for one that presents it
// monthly. The guide allows no inventory of motive 01 after the second month that follows it.
struct TApresentacaoInventario {
  uint8_t motivo;
  int meses_depois;
  int meses_depois_mensal;
};
constexpr TApresentacaoInventario kApresentacaoInventario[] = {
    {0, 2, 0},  // 01 end of the period
    {1, 0, 0},  // 02 change of the goods' taxation
    {2, 0, 0},  // 03 closure or suspension
    {3, 0, 0},  // 04 change of payment regime
    {4, 0, 0},  // 05 the tax office's request
    {5, 1, 1},  // 06 goods under substitution: DT_INV is the day before the period
};
constexpr int kDezembro = 11;  // IndiceMes % 12 of December

// The CNAEs the guide makes present the inventory monthly (H005).
constexpr std::string_view kCNAEsInventarioMensal[] = {"4681801", "4681802"};

// The ICMS type an unknown or missing one counts as in H020: exempt.
constexpr int kTipoICMSIsento = 1;

// An exact product of two counts of ten-thousandths (so in 10^-8) holds in 128 bits whatever the two
// values; it is brought to cents by one division.
using Produto = __int128;
constexpr int64_t kDezMilesimosPorCentavo = Currency::kScale / 100;

//! n / d rounded half to even (d > 0); the quotient as Currency cents, or ECurrencyRangeError.
Currency CentavosMeioPar(Produto n, Produto d) {
  Produto q = n / d;
  const Produto r = n % d;
  const Produto dobro = (r < 0 ? -r : r) * 2;
  if (dobro > d || (dobro == d && q % 2 != 0)) q += n < 0 ? -1 : 1;
  const Produto limite = std::numeric_limits<int64_t>::max() / kDezMilesimosPorCentavo;
  // The message of a value out of range names it, as any conversion does.
  if (q > limite || q < -limite) {
    return Currency::FromDouble(static_cast<long double>(n) / static_cast<long double>(d) / 100);
  }
  return Currency::FromRaw(static_cast<int64_t>(q) * kDezMilesimosPorCentavo);
}

bool SoDigitos(std::string_view texto) {
  return std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

uint8_t VersaoLeiautePorData(TDateTime inicio) { return LeiauteDoPeriodo(inicio); }

// A CNPJ is 12 letters or digits and two check digits (the letters since July 2026); its check
// digits are the record's validation to judge. Only a CPF is all digits at 11.
std::string FiltrarCNPJ(std::string_view texto) {
  std::string documento = NormalizarCpfCnpj(texto);
  return documento.size() == 14 && SoDigitos(std::string_view(documento).substr(12)) ? documento : std::string();
}

std::string FiltrarCPF(std::string_view texto) {
  std::string documento = NormalizarCpfCnpj(texto);
  return documento.size() == 11 && SoDigitos(documento) ? documento : std::string();
}

std::string UFDoCodigoIBGE(int codigo_estado) {
  for (const TEstadoIBGE& estado : kEstadosIBGE) {
    if (estado.codigo == codigo_estado) return estado.uf;
  }
  return {};
}

uint8_t IndicadorPerfil(std::string_view perfil) {
  for (size_t i = 0; i < kPerfis.size(); ++i) {
    if (!perfil.empty() && perfil.front() == kPerfis[i]) return static_cast<uint8_t>(i);
  }
  throw EErroSped("Perfil da Empresa é inválido !!!\r\nVerifique nos parametros do SPED");
}

bool SomarAjusteE110(TTotaisE110& totais, std::string_view cod_aj_apur, Currency valor) {
  if (cod_aj_apur.size() < 4) return false;
  const int tipo = cod_aj_apur[3] - '0';
  if (tipo < 0 || tipo >= static_cast<int>(std::size(kTotaisDoAjuste))) return false;
  totais.*kTotaisDoAjuste[tipo] += valor;
  return true;
}

std::string CSTDoTipoICMS(std::optional<int> tipo_icms) {
  const int tipo = tipo_icms.value_or(kTipoICMSIsento);
  const bool conhecido = tipo >= 0 && tipo < static_cast<int>(SituacoesICMS.size());
  // The inventory's goods are of national origin: the origin digit is always 0.
  return "0" + CodigoSituacaoICMS(conhecido ? tipo : kTipoICMSIsento);
}

std::string ProgressoSped(int numero, int total) {
  return ZeroPad(Variant(numero), 5) + "/" + ZeroPad(Variant(total), 5);
}

Currency PercentualEmCentavos(Currency base, Currency aliquota) {
  // base and rate in 10^-4, their product in 10^-8 of a percent: 10^-10 of the unit, 10^-8 of a cent.
  return CentavosMeioPar(static_cast<Produto>(base.Raw()) * aliquota.Raw(), Produto{100'000'000});
}

Currency ValorEmCentavos(double quantidade, Currency preco) {
  const long double dez_milesimos = std::nearbyint(static_cast<long double>(quantidade) * Currency::kScale);
  // A quantity beyond what 64 bits count is a damaged row: its value is out of range all the same.
  if (!(dez_milesimos >= -0x1p63L && dez_milesimos < 0x1p63L)) {
    return Currency::FromDouble(static_cast<long double>(quantidade) * preco.ToLongDouble());
  }
  // In 10^-8 of the unit, 10^-6 of a cent.
  const Produto produto = static_cast<Produto>(static_cast<int64_t>(dez_milesimos)) * preco.Raw();
  return CentavosMeioPar(produto, Produto{1'000'000});
}

std::string CodigoParticipante(char tipo, int id) { return std::string(1, tipo) + ZeroPad(Variant(id), 6); }

std::vector<int> MesesDoInventario(int mes_inventario, uint8_t motivo, bool mensal) {
  std::vector<int> meses;
  for (const TApresentacaoInventario& a : kApresentacaoInventario) {
    if (a.motivo == motivo) meses.push_back(mes_inventario + (mensal ? a.meses_depois_mensal : a.meses_depois));
  }
  // February's file always holds the year-end inventory, even when December's file had it.
  const int fevereiro = IndiceMes(mes_inventario / 12 + 1, kMesDoInventarioDeFimDeAno);
  if (motivo == kMotivoInventarioFinalDoPeriodo && mes_inventario % 12 == kDezembro &&
      std::find(meses.begin(), meses.end(), fevereiro) == meses.end()) {
    meses.push_back(fevereiro);
  }
  return meses;
}

bool CNAEComInventarioMensal(std::string_view cnae) {
  const std::string digitos = OnlyNumbers(cnae);
  return std::find(std::begin(kCNAEsInventarioMensal), std::end(kCNAEsInventarioMensal), digitos) !=
         std::end(kCNAEsInventarioMensal);
}

TDateTime VencimentoNoMesSeguinte(TDateTime inicio, int dia) {
  const TDateTime seguinte = StartOfTheMonth(IncMonth(StartOfTheMonth(inicio), 1));
  const TDateParts partes = DecodeDate(seguinte);
  const int ultimo = DaysInMonth(partes.year, partes.month);
  return seguinte + std::clamp(dia, 1, ultimo) - 1;
}

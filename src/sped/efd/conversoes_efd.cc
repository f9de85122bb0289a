/*
 * Turns record enumeration ordinals into the codes the EFD file expects, and parses four database
 * codes back into ordinals. Table-backed codes go through Codigo, which gives the empty text past
 * a table's end. Numeric codes use the ordinal's digits, and DoisDigitos pads them to two. Three
 * converters raise EDfxSPEDFiscalException on an ordinal out of range instead of returning the
 * empty text, which stops the writing.
 */
#include "sped/efd/conversoes_efd.h"

#include <array>
#include <iterator>

#include "fiscal/leiaute_efd.h"
#include "foundation/text.h"
#include "sped/efd/bloco_base.h"

namespace {

constexpr std::array<const char*, 9> kTipoMov = {"SI", "IM", "IA", "CI", "MC", "BA", "AT", "PE", "OT"};
constexpr std::array<const char*, 4> kIndPerfil = {"A", "B", "C", "D"};
// Ordinal 3 maps to "9", so IND_DED and IND_PROC share this table.
constexpr std::array<const char*, 4> kZeroUmDoisNove = {"0", "1", "2", "9"};

}  // namespace

// Pads with one zero only: 7 gives "07", while 123 stays "123".
std::string DoisDigitos(int value) {
  std::string s = std::to_string(value);
  return s.size() < 2 ? "0" + s : s;
}

std::string CodVerToStr(uint8_t value) {
  // An ordinal past kVersoesLeiauteEFD gives the empty text rather than reading out of bounds.
  return value < std::size(kVersoesLeiauteEFD) ? std::string(kVersoesLeiauteEFD[value].cod_ver) : std::string();
}
std::string IndOperToStr(uint8_t value) { return std::to_string(value); }
std::string IndEmitToStr(uint8_t value) { return value <= 1 ? std::to_string(value) : std::string(); }
std::string CodSitToStr(uint8_t value) { return DoisDigitos(value); }

uint8_t StrToIndFrt(const std::string& value) {
  // "9" is matched before parsing because its ordinal is 5, not 9.
  if (value == "9") return 5;
  if (value.empty()) return 6;
  return static_cast<uint8_t>(StrToIntDef(value, 0));
}

uint8_t StrToTpLigacao(const std::string& value) { return static_cast<uint8_t>(StrToIntDef(value, 0)); }

std::string GrupoTensaoToStr(uint8_t value) { return value == 0 ? std::string() : DoisDigitos(value); }

uint8_t StrToGrupoTensao(const std::string& value) {
  if (value.empty()) return 0;
  return static_cast<uint8_t>(StrToIntDef(value, 0));
}

uint8_t StrToTpAssinante(const std::string& value) {
  if (value.empty()) return 0;
  // The empty text is checked first, so it gets 0 rather than the fallback 6.
  return static_cast<uint8_t>(StrToIntDef(value, 6));
}

std::string IndPerfilToStr(uint8_t value) { return Codigo(kIndPerfil, value); }
std::string TipoMovToStr(uint8_t value) { return Codigo(kTipoMov, value); }

std::string CodigoC176ToStr(uint8_t value) {
  if (value == 0) return {};
  return std::to_string(value);
}

std::string IndDedToStr(uint8_t value) { return Codigo(kZeroUmDoisNove, value); }
std::string IndProcToStr(uint8_t value) { return Codigo(kZeroUmDoisNove, value); }
std::string IndObrToStr(uint8_t value) { return value <= 2 ? std::to_string(value) : std::string(); }

int TpLigacaoToInt(uint8_t value) { return value >= 1 && value <= 3 ? value : 0; }

std::string FinalidadeEmissaoDocumentoEletronicoToStr(uint8_t value) {
  if (value == 0) return {};
  if (value <= 3) return std::to_string(value);
  throw EDfxSPEDFiscalException("TDfxFinalidadeEmissaoDocumentoEletronico com valor inválido.");
}

int IndicadorDestinatarioAcessanteToInt(uint8_t value) {
  static constexpr std::array<int, 3> kCodes = {1, 2, 9};
  // The ordinal indexes the codes: ordinal 2 gives 9.
  if (value < kCodes.size()) return kCodes[value];
  throw EDfxSPEDFiscalException("TDfxIndicadorDestinatarioAcessante com valor inválido.");
}

std::string CodigoD750ToStr(uint8_t value) { return std::to_string(value); }

std::string FinEmissaoFaturaEletronicaToStr(uint8_t value) {
  // Ordinal 0 is the empty text, and 2 gives "3".
  static constexpr std::array<const char*, 4> kCodes = {"", "0", "3", "4"};
  if (value < kCodes.size()) return kCodes[value];
  throw EDfxSPEDFiscalException("TDfxFinEmissaoFaturaEletronica com valor inválido");
}

std::string CodigoD700ToStr(uint8_t value) { return std::to_string(value); }
std::string OperToStr(uint8_t value) { return value <= 2 ? std::to_string(value) : std::string(); }

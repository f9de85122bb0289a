// The records and fields of the EFD ICMS/IPI layout as the official practical guide lists them: per
// record its hierarchy level, occurrence and fields; per field its type, size, decimals, whether it
// is mandatory on entries and on exits, and the closed list of values the guide gives. The rows are
// generated from the guide's text by scripts/gera-tabelas-efd.py; the functions below only look
// them up. Internal to src/sped/check.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace sped_check::detail {

//! How often a record may stand: any number of times, once in the file, or once under each of its
//! parents ("1:1", "um por período" under E100 and its kin).
enum class TOcorrencia : uint8_t { kVarios, kUmPorArquivo, kUmPorPai };

//! One field of a record, as the guide's table gives it.
struct TCampoLeiaute {
  const char* nome;     // "COD_PART"
  char tipo;            // 'N' numeric, 'C' text
  uint16_t tamanho;     // characters, the decimal comma included; 0 when the guide sets no size
  bool exato;           // the guide marks the size with "*": exactly that many characters
  int8_t decimais;      // at most that many decimals; -1 for a whole number or a text
  char entrada, saida;  // 'O' mandatory, 'C' when there is something to give, 'N' never given
  const char* valores;  // the closed list of "Valores válidos", "0|1"; nullptr when the list is open
};

//! One record: its level in the hierarchy (0 for 0000 and 9999, 1 for the blocks' openings and
//! closings), how often it stands, and its fields (REG included) in kCamposLeiaute.
struct TRegistroLeiaute {
  const char* reg;
  int8_t nivel;
  TOcorrencia ocorrencia;
  uint16_t primeiro;  // index of its REG field in kCamposLeiaute
  uint8_t campos;     // number of fields, REG included, in the guide's current form
};

#include "sped/check/sped_leiaute_tabelas.inc"

//! The record's row of the guide, or nullptr for a code the guide does not have.
const TRegistroLeiaute* RegistroDoLeiaute(std::string_view reg);
//! The record the guide nests it under: the nearest record before it in the guide one level up;
//! nullptr for levels 0 and 1.
const TRegistroLeiaute* PaiDoLeiaute(const TRegistroLeiaute& registro);
//! The field's closed list of values split once ("0|1" gives {"0", "1"}); empty when open.
const std::vector<std::string_view>& ValoresDoCampo(const TCampoLeiaute& campo);

}  // namespace sped_check::detail

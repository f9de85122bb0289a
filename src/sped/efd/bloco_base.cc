/*
 * Implements the line-event protocol of TDfxSPED. Handler lines are checked for a leading record
 * code, appended, and tallied per code for block 9, and OnWrite handlers get an edit-then-append
 * path.
 */
#include "sped/efd/bloco_base.h"

#include <utility>

namespace {

// The record code of a line a handler returned: the first field, blanks around the line ignored.
std::string_view CodigoRegistro(std::string_view line) {
  while (!line.empty() && static_cast<unsigned char>(line.front()) <= ' ') line.remove_prefix(1);
  // Example: "  |C111|abc" yields "C111"; a line that does not start with '|' yields empty.
  if (line.empty() || line.front() != '|') return {};
  line.remove_prefix(1);
  return line.substr(0, line.find('|'));
}

}  // namespace

void TDfxSPED::FireEventLine(const TWriteRegistroEvent& event) {
  if (!event) return;
  std::string line;
  event(line);
  if (line.empty()) return;
  const std::string codigo(CodigoRegistro(line));
  if (codigo.empty()) {
    throw EDfxSPEDFiscalException("Linha acrescentada por evento sem código de registro: \"" + line + "\"");
  }
  if (encerrado_) {
    throw EDfxSPEDFiscalException("Linha " + codigo + " acrescentada por evento depois do registro de encerramento do bloco");
  }
  // A negative result means nothing was appended, so neither count grows.
  if (AppendLine(std::move(line), true) < 0) return;
  ++*qtd_linhas_;
  // A linear search keeps the codes in first-seen order for RegistrosDeEventos9900.
  for (auto& [reg, count] : linhas_eventos_) {
    if (reg == codigo) {
      ++count;
      return;
    }
  }
  linhas_eventos_.emplace_back(codigo, 1);
}

void TDfxSPED::RegistrosDeEventos9900(const TAdd9900& add) const {
  for (const auto& [reg, count] : linhas_eventos_) add(reg.c_str(), count);
}

bool TDfxSPED::EscreveEditada(const TLinhaTXT& linha, const TWriteRegistroEvent& on_write) {
  std::string editavel(linha.Conteudo());
  on_write(editavel);
  return AppendLine(std::move(editavel), true) >= 0;
}

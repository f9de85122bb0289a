#include "sped/efd/bloco_base.h"

#include <utility>

void TDfxSPED::FireEventLine(const TWriteRegistroEvent& event) {
  if (!event) return;
  std::string line;
  event(line);
  if (!line.empty()) AppendLine(std::move(line), true);
}

bool TDfxSPED::EscreveEditada(const TLinhaTXT& linha, const TWriteRegistroEvent& on_write) {
  std::string editavel(linha.Conteudo());
  on_write(editavel);
  return AppendLine(std::move(editavel), true) >= 0;
}

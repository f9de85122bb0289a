#include "sped/efd/bloco_base.h"

#include <utility>

void TDfxSPED::FireEventLine(const TWriteRegistroEvent& event) {
  if (!event) return;
  std::string line;
  event(line);
  if (!line.empty()) AppendLine(std::move(line), true);
}

bool TDfxSPED::AddRecordLine(std::string_view line, const TWriteRegistroEvent& on_write) {
  if (!on_write) return AppendLine(line, true) >= 0;
  std::string editavel(line);
  on_write(editavel);
  return AppendLine(editavel, true) >= 0;
}

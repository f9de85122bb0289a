/*
 * Appends to a block's buffer a Before/After event's non-empty line, or a record line after its
 * OnWrite handler has seen it.
 */
#include "sped/efd/sped_base.h"

void TDfxSPED::FireEventLine(const TWriteRegistroEvent& event) {
  if (!event) return;
  std::string line;
  event(line);
  if (!line.empty()) AppendLine(std::move(line), true);
}

bool TDfxSPED::AddRecordLine(std::string line, const TWriteRegistroEvent& on_write) {
  if (on_write) on_write(line);
  return AppendLine(std::move(line), true) >= 0;
}

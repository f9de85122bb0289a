#include "agent/avisos_diarios.h"

#include <mutex>
#include <optional>
#include <sstream>

#include "agent/pastas_instancia.h"
#include "foundation/file_system.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "foundation/text.h"

namespace {

TAvisosDiarios* g_avisos = nullptr;

}  // namespace

TAvisosDiarios::TAvisosDiarios(std::filesystem::path file) : file_(std::move(file)) {
  // A record that cannot be read only repeats today's warnings; it never stops the run.
  std::optional<std::string> text;
  try {
    text = ReadFileChecked(file_);
  } catch (const std::exception& e) {
    LogDebug("Registro dos avisos do dia não lido: " + std::string(e.what()));
  }
  std::istringstream in(text.value_or(""));
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.rfind('=');
    if (eq != std::string::npos && eq > 0) days_[line.substr(0, eq)] = Trim(line.substr(eq + 1));
  }
}

bool TAvisosDiarios::PrimeiraVezHoje(const std::string& chave, TDateTime agora) {
  const std::string hoje = FormatDateTime("dd/mm/yyyy", agora);
  std::string& day = days_[chave];
  if (day == hoje) return false;
  day = hoje;
  std::string text;
  for (const auto& [key, value] : days_) text += key + "=" + value + "\n";
  try {
    // Which warnings a company had is the agent's business alone.
    CriarEstadoPrivado(file_);
    WriteFileReplacing(file_, text);
  } catch (const std::exception& e) {
    // Unwritten, the warning comes back on every run of the day: the run says so and fails.
    if (!falhou_)
      LogError(Format("Registro dos avisos do dia não gravado (%s): o aviso se repetirá a cada execução; dê ao usuário "
                      "do agente permissão de escrita em %s",
                      e.what(), file_.parent_path().string()));
    falhou_ = true;
  }
  return true;
}

void DefinirAvisosDiarios(TAvisosDiarios* avisos) { g_avisos = avisos; }

bool AvisoDoDia(const std::string& chave) {
  // Companies exported side by side ask at once; the record is read and rewritten whole.
  static std::mutex lock;
  const std::lock_guard<std::mutex> guard(lock);
  return g_avisos == nullptr || g_avisos->PrimeiraVezHoje(chave, Now());
}

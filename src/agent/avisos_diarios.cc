#include "agent/avisos_diarios.h"

#include <mutex>
#include <optional>
#include <sstream>

#include "agent/pastas_instancia.h"
#include "foundation/file_system.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "foundation/text.h"

TAvisosDiarios::TAvisosDiarios(std::filesystem::path file, TLog& log) : file_(std::move(file)), log_(log) {
  // A record that cannot be read only repeats today's warnings; it never stops the run.
  std::optional<std::string> text;
  try {
    text = ReadOwnFileChecked(file_);
  } catch (const std::exception& e) {
    log_.Warn("Registro dos avisos do dia não lido: " + std::string(e.what()));
  }
  std::istringstream in(text.value_or(""));
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.rfind('=');
    if (eq != std::string::npos && eq > 0) days_[line.substr(0, eq)] = Trim(line.substr(eq + 1));
  }
}

bool TAvisosDiarios::PrimeiraVezHoje(const std::string& chave, TDateTime agora, TLog* log) {
  // Companies of one run may warn from several threads; the file is rewritten whole each time.
  const std::lock_guard<std::mutex> lock(mutex_);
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
      (log != nullptr ? *log : log_)
          .Error(Format("Registro dos avisos do dia não gravado (%s): o aviso se repetirá a cada execução; dê ao "
                        "usuário do agente permissão de escrita em %s",
                        e.what(), file_.parent_path().string()));
    falhou_ = true;
  }
  return true;
}

bool TAvisosDiarios::Falhou() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return falhou_;
}

bool AvisoDoDia(TAvisosDiarios* avisos, const std::string& chave, TDateTime agora, TLog* log) {
  return avisos == nullptr || avisos->PrimeiraVezHoje(chave, agora, log);
}

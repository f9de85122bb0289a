// Look-alikes: a log held by its owner, received, or named in a text; none is reached by everyone.
#include "foundation/logging.h"

class TPasso {
 public:
  explicit TPasso(TLog& log) : log_(&log) {}
  static void Registrar(TLog& log, const TLogLines& linhas);
  static int Contar(const std::vector<TLogger*>& loggers);

 private:
  TLog* log_ = nullptr;
  TLogManager* manager_ = nullptr;
};

static const char* const kNomeDoTipo = "TLog";
TLogger* TLogManager::GetLogger(std::string_view name) { return nullptr; }
TLogLines TLog::End() { return {}; }

void Executar(TLogManager& logs) {
  TLog log(logs.Root());
  TLogger* root = logs.GetLogger("ROOT");
  root->Info("x");
}

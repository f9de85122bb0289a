// Planted: a log everyone reaches instead of the one its owner passes.
#include "foundation/logging.h"

TLogger* Logger = nullptr;
extern TLog *g_log;
static std::unique_ptr<TLogManager> g_manager;
thread_local TLogLines t_held;
TLogManager g_logs;
TLog g_run_log{g_logs.Root()};

TLogger& RootLogger() {
  static TLogger* root = g_logs.GetLogger("ROOT");
  return *root;
}

// The agent's entry: start-up, one run, shutdown, and the run's outcome as the exit code.
#include <cstdio>
#include <exception>
#include <memory>

#include "agent/cifrar_credencial.h"
#include "agent/stop_signals.h"
#include "agent/tessaran_app.h"
#include "foundation/file_system.h"
#include "foundation/logging.h"

namespace {

// A failure to start ends the run: it is reported on the standard error and in the log, and the
// services are still released in order. The message may carry a server's text, where a password
// can stand.
int ReportFatal(const std::exception& e) {
  const std::string message = TLogManager::MaskSecrets(e.what());
  std::fprintf(stderr, "tessaran: %s\n", message.c_str());
  LogError("Erro " + message);
  return kExitCouldNotStart;
}

}  // namespace

int main(int argc, char** argv) {
  // Scrambling a credential is a tool of its own: no log, no lock, no configuration, no database,
  // and Ctrl+C at its prompt ends it as usual.
  if (TCommandLine::FromArgv(argc, argv).HasSwitch('e'))
    return CifrarCredencial(PathCombine({AppPath(), "tessaran.defaults.ini"}), stdin, stdout, stderr);
  // Before anything starts a thread: the database engine's threads must inherit the blocked signals.
  const std::unique_ptr<TStopSignals> stop_signals = TStopSignals::Install();
  int exit_code = kExitOk;
  std::unique_ptr<TTessaranApp> application;
  try {
    application = std::make_unique<TTessaranApp>(TCommandLine::FromArgv(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tessaran: %s\n", e.what());
    return kExitCouldNotStart;
  }
  try {
    exit_code = application->Run();
  } catch (const std::exception& e) {
    exit_code = ReportFatal(e);
  }
  application->LogResumo(exit_code);
  application.reset();
  return exit_code;
}

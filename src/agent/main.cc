// The agent's entry: start-up, one run, shutdown, and the run's outcome as the exit code.
#include <cstdio>
#include <exception>
#include <memory>

#include "agent/tessaran_app.h"
#include "foundation/logging.h"

namespace {

std::unique_ptr<TTessaranApp> Application;

// A failure outside the per-company guard ends the run: it is reported on the standard error and
// in the log, and the services are still released in order.
int ReportFatal(const std::exception& e) {
  std::fprintf(stderr, "tessaran: %s\n", e.what());
  if (Logger != nullptr) Logger->Log(std::string("Erro ") + e.what(), LogLevel::Error);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int exit_code = 0;
  try {
    Application = std::make_unique<TTessaranApp>(TCommandLine::FromArgv(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tessaran: %s\n", e.what());
    return 1;
  }
  try {
    exit_code = Application->Run();
  } catch (const std::exception& e) {
    exit_code = ReportFatal(e);
  }
  Application.reset();
  return exit_code;
}

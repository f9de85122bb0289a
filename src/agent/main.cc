// The agent's entry: start-up, one run, shutdown, and the run's outcome as the exit code.
#include <cstdio>
#include <exception>
#include <memory>

#include "agent/cifrar_credencial.h"
#include "agent/direitos_banco.h"
#include "agent/pastas_instancia.h"
#include "agent/stop_signals.h"
#include "agent/tessaran_app.h"
#include "foundation/configuracoes.h"
#include "foundation/file_system.h"
#include "foundation/journal_appender.h"
#include "foundation/logging.h"

namespace {

// A failure to start ends the run: it is reported on the standard error and in the log, and the
// services are still released in order. The message may carry a server's text, where a password
// can stand.
int ReportFatal(const std::exception& e, TTessaranApp& application) {
  std::string message = e.what();
  // The session's first read, say, refused to the agent's database user: the GRANT that gives it.
  if (const TConfiguracoes* configuracao = application.Configuration(); configuracao != nullptr)
    message += RemedioDePermissao(message, configuracao->DatabaseConfig().UserName());
  message = application.Log().MaskSecrets(message);
  // Under systemd the log's error line is the journal's entry already, with its priority.
  if (!application.LogOpen() || TJournalAppender::IfJournalStream() == nullptr)
    std::fprintf(stderr, "tessaran: %s\n", message.c_str());
  application.Log().Error("Erro " + message);
  return kExitCouldNotStart;
}

}  // namespace

int main(int argc, char** argv) {
  // Scrambling a credential is a tool of its own: no log, no lock, no configuration, no database,
  // and Ctrl+C at its prompt ends it as usual.
  if (const TCommandLine command_line = TCommandLine::FromArgv(argc, argv); command_line.HasSwitch('e')) {
    // Anything beside /E (a value typed on the line, another switch) is a mistake: the value would
    // stand in the shell's history, or the other switch would be silently ignored.
    if (command_line.Params().size() != 1) {
      std::string others;
      for (const std::string& p : command_line.Params())
        if (!TCommandLine({p}).HasSwitch('e')) others += (others.empty() ? "" : " ") + p;
      std::fprintf(stderr, "A opção /E não aceita outros parâmetros: %s; o valor a cifrar é lido da entrada padrão\n\n%s\n",
                   others.c_str(), UsageText(AppExeName()).c_str());
      return kExitCouldNotStart;
    }
    return CifrarCredencial(ArquivoDePadroes().string(), stdin, stdout, stderr);
  }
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
    exit_code = ReportFatal(e, *application);
  }
  application->LogResumo(exit_code);
  application.reset();
  return exit_code;
}

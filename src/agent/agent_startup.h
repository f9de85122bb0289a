// The start-up steps of a run that the configuration check (/T) takes too, each the very step the run
// takes, and what they made. The application implements it; the check borrows it for its own
// duration and owns nothing it hands out: the configuration, the connection and the folders stay the
// application's, the log manager too.
#pragma once

#include "agent/ftp_client.h"
#include "agent/pastas_instancia.h"

class TConfiguracoes;
class TLogManager;
class TSQLConnection;

class IAgentStartup {
 public:
  virtual ~IAgentStartup() = default;

  //! Reads the INI file and the zone as a run does; raises as the run's start-up does.
  virtual void LoadConfiguration() = 0;
  //! Opens the main connection and the pool; raises the database's error.
  virtual void OpenDatabase() = 0;
  //! Opens the session on company 1; raises when the company cannot be read.
  virtual void OpenSession() = 0;

  //! The configuration once LoadConfiguration read it; null before.
  virtual TConfiguracoes* Configuration() const = 0;
  //! The main connection once OpenDatabase opened it; null before.
  virtual TSQLConnection* MainConnection() const = 0;
  //! The instance's folders (configuration, state, logs), from the INI file in use.
  virtual const TPastasInstancia& Pastas() const = 0;
  //! The FTP server, account and protection of the configuration; no server without one.
  virtual TFtpTarget Ftp() const = 0;
  //! The loggers, their appenders and the secrets every line is masked with.
  virtual TLogManager& LogManager() = 0;
};

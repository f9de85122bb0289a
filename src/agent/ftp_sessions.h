// The run's FTP sessions: the server, account and protection the configuration names, and the
// servers this run found dead, which every session it opens shares so that a dead server costs one
// timeout per run. Owned by the run; a session it opens belongs to the caller (a worker of the
// company loop keeps its own) and must not outlive this object.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "agent/ftp_client.h"

class TConfiguracoes;

class TFtpSessions {
 public:
  //! No server until Configure: every upload fails with that reason.
  TFtpSessions() = default;
  TFtpSessions(const TFtpSessions&) = delete;
  TFtpSessions& operator=(const TFtpSessions&) = delete;

  //! Takes the server of `configuracao`; a relative CA file is read from `pasta_da_configuracao`.
  //! Called before any session is opened: the target is read by many threads afterwards.
  void Configure(const TConfiguracoes& configuracao, const std::filesystem::path& pasta_da_configuracao);
  //! The FTP server, account and protection of the configuration; no server without one.
  const TFtpTarget& Target() const { return target_; }
  //! Whether a session of this run found the server dead; `reason` receives the words to log.
  bool KnownUnreachable(std::string* reason) const { return configured_ && unreachable_.Known(target_, reason); }
  //! A new login on the server, made at its first operation; the caller owns it.
  std::unique_ptr<TFtpSession> Open();

 private:
  bool configured_ = false;
  TFtpTarget target_;
  TFtpUnreachableServers unreachable_;
};

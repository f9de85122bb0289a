// A worker of the company loop: what one thread needs to process companies one after another. It
// holds its connection from the run's pool for its whole life (the thread's connection, through
// which every query of its companies goes) and its own FTP login, opened at the first upload and kept
// for its next companies. Made and destroyed on the thread that works with it; the connection and
// the session it hands out are its own and live as long as it does.
#pragma once

#include <memory>
#include <optional>

#include "agent/ftp_client.h"
#include "foundation/data/thread_connection_pool.h"

class TFtpSessions;

class TTrabalhadorEmpresas {
 public:
  //! Takes the calling thread's connection from `pool` (a failed clone raises); without a pool the
  //! thread keeps the connection it has (the main thread's walk). `pool` and `ftp` must outlive it.
  TTrabalhadorEmpresas(TThreadConnectionPool* pool, TFtpSessions& ftp);
  //! Logs out of the FTP server, then gives the connection back.
  ~TTrabalhadorEmpresas();
  TTrabalhadorEmpresas(const TTrabalhadorEmpresas&) = delete;
  TTrabalhadorEmpresas& operator=(const TTrabalhadorEmpresas&) = delete;

  //! The worker's FTP session, opened at its first use.
  TFtpSession& Ftp();

 private:
  // Declared first: released last, after the session that may still be logging out through the thread.
  std::optional<TPooledConnection> conexao_;
  TFtpSessions& sessoes_;
  std::unique_ptr<TFtpSession> ftp_;
};

/*
 * Takes a pooled connection only when given a pool, and opens the FTP session at the first Ftp
 * call, then reuses it.
 */
#include "agent/trabalhador_empresas.h"

#include "agent/ftp_sessions.h"

TTrabalhadorEmpresas::TTrabalhadorEmpresas(TThreadConnectionPool* pool, TFtpSessions& ftp) : sessoes_(ftp) {
  if (pool != nullptr) conexao_.emplace(*pool);
}

TTrabalhadorEmpresas::~TTrabalhadorEmpresas() = default;

TFtpSession& TTrabalhadorEmpresas::Ftp() {
  if (ftp_ == nullptr) ftp_ = sessoes_.Open();
  return *ftp_;
}

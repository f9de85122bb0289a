#include "agent/ftp_sessions.h"

#include "foundation/configuracoes.h"
#include "foundation/text.h"

void TFtpSessions::Configure(const TConfiguracoes& configuracao, const std::filesystem::path& pasta_da_configuracao) {
  configured_ = true;
  target_ = TFtpTarget();
  target_.host = configuracao.Host;
  target_.user_name = configuracao.UserName;
  target_.password = configuracao.Password;
  ParseFtpTls(configuracao.TlsFtp, target_.tls);  // refused at start when it is neither value
  // A relative name is read from the INI file's folder (the program's in a manual install,
  // /etc/tessaran for the package's), not from whatever folder the scheduler started the run in.
  target_.ca_file = Trim(configuracao.CaFtp);
  if (!target_.ca_file.empty() && target_.ca_file.front() != '/')
    target_.ca_file = (pasta_da_configuracao / target_.ca_file).string();
}

// A session runs one operation at a time: workers side by side each hold their own.
std::unique_ptr<TFtpSession> TFtpSessions::Open() { return std::make_unique<TFtpSession>(target_, &unreachable_); }

#include "agent/ftp_client.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string_view>

#include "foundation/file_system.h"
#include "foundation/logging.h"
#include "foundation/str_utils.h"
#include "foundation/text.h"

namespace {

struct TCurlGlobal {
  TCurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsHostNameChar(char c) { return IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_'; }
bool IsIpv6Char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

// What an administrator may have put in the Host setting besides a server, and what to tell them.
struct THostMisuse {
  std::string_view mark;
  const char* reason;
};
constexpr THostMisuse kHostMisuses[] = {
    {"://", "não inclua o protocolo (ftp://); informe só o servidor e, se preciso, a porta"},
    {"@", "não inclua o usuário no servidor; o usuário e a senha vão em UserName e Password"},
    {"/", "não inclua pasta no servidor; os arquivos vão para a pasta de entrada do usuário"},
    {"\\", "não inclua pasta no servidor; os arquivos vão para a pasta de entrada do usuário"},
};
constexpr char kPortReason[] = "porta inválida; use um número de 1 a 65535";

// Digits only, 1 to 65535.
bool ParsePort(std::string_view text, long& port) {
  if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  std::from_chars(text.data(), text.data() + text.size(), port);
  return port >= 1 && port <= 65535;
}

TFtpEndpoint Refuse(const std::string& text, const std::string& reason) {
  TFtpEndpoint endpoint;
  // A user in the setting may come with its password: such a text is never repeated.
  const std::string shown = text.find('@') == std::string::npos ? " \"" + text + "\"" : "";
  endpoint.error = "servidor FTP inválido na configuração (Host" + shown + "): " + reason;
  return endpoint;
}

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

std::string EndpointKey(const TFtpEndpoint& endpoint) { return endpoint.host + ":" + std::to_string(endpoint.port); }
bool MeansUnreachable(CURLcode rc) {
  return rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_OPERATION_TIMEDOUT;
}
constexpr char kUploadTemporarySuffix[] = ".parcial";
constexpr size_t kUploadRandomDigits = 8;

// The server's reply lines reach the header callback; the last one says why a command failed
// ("530 Login incorrect."). Kept printable and short: it is the server's text, not ours. Whether the
// server accepted the login ("230") on the way tells a refusal after it (of PROT P) from one before.
constexpr size_t kReplyShown = 200;
struct TServerReplies {
  std::string last;
  bool logged_in = false;
};
size_t KeepReply(char* data, size_t size, size_t count, void* sink) {
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.empty()) return size * count;
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  if (line.size() > kReplyShown) line.resize(kReplyShown);
  TServerReplies& replies = *static_cast<TServerReplies*>(sink);
  if (line.rfind("230", 0) == 0) replies.logged_in = true;
  replies.last = std::move(line);
  return size * count;
}

// libcurl reports a "421" reply (the server closing the control connection) as a timeout; it is
// the server's answer, said at once.
bool ServerClosed(CURLcode rc, long response) { return rc == CURLE_OPERATION_TIMEDOUT && response == 421; }

// A reply that refuses the session for want of encryption: vsftpd's "530 Non-anonymous sessions must
// use encryption", RFC 2228's 534, pyftpdlib's "550 SSL/TLS required on the control channel",
// pure-ftpd's "421 ... Please reconnect using TLS security mechanisms", or any other refusal whose
// words ask for TLS.
bool AsksForEncryption(long response, const std::string& reply) {
  if (response < 400) return false;
  const std::string text = LowerCase(reply);
  for (const char* word : {"encrypt", "ssl", "tls", "cript", "secure"})
    if (text.find(word) != std::string::npos) return true;
  return response == 534;
}

// A login refused because the user has too many connections at once (ProFTPD's "530 Sorry, the
// maximum number of clients ... for this user are already connected"): another worker's login may
// still pass, so it is not taken as a wrong user or password.
bool NamesAConnectionLimit(const std::string& reply) {
  const std::string text = LowerCase(reply);
  for (const char* word : {"maximum", "too many", "limit", "máximo", "already connected"})
    if (text.find(word) != std::string::npos) return true;
  return false;
}

// What the administrator can do about a failure that TLS explains, after the client's words.
std::string TlsRemedy(CURLcode rc, long response, const TServerReplies& replies, const TFtpTarget& target) {
  const std::string& reply = replies.last;
  const std::string ca = target.ca_file.empty() ? "o repositório de certificados do sistema"
                                                : "o arquivo \"" + target.ca_file + "\" de CA=";
  switch (rc) {
    case CURLE_PEER_FAILED_VERIFICATION:
      return "; o certificado do servidor FTP não é confiável ou não corresponde ao nome em Host (verificado contra " +
             ca + "): informe em [FTP] CA= o arquivo (PEM) da autoridade certificadora que o emitiu, ou use em Host o "
             "nome que o certificado traz; a senha não foi enviada";
    case CURLE_SSL_CACERT_BADFILE:
      return "; o arquivo de [FTP] CA= não pôde ser lido como certificados PEM: corrija o caminho ou o arquivo";
    case CURLE_USE_SSL_FAILED:
      // After the login under TLS, libcurl asks for the data connections' protection too.
      if (replies.logged_in)
        return "; o servidor FTP aceitou TLS e o login, mas recusou proteger as conexões de dados (PROT P), que "
               "[FTP] TLS=exigido pede para que os arquivos não sigam em claro: habilite no servidor TLS também nas "
               "transferências de dados";
      return "; o servidor FTP não aceitou TLS (AUTH TLS) e [FTP] TLS=exigido não permite seguir sem criptografia: "
             "a senha não foi enviada; habilite FTPS (TLS explícito) no servidor";
    case CURLE_SSL_CONNECT_ERROR:
      return "; a negociação TLS com o servidor FTP falhou: confira se ele oferece FTPS explícito (AUTH TLS) na porta "
             "de Host";
    default:
      break;
  }
  if (target.tls == TFtpTls::Nao && AsksForEncryption(response, reply))
    return "; o servidor FTP exige conexão criptografada: informe TLS=exigido na seção [FTP] da configuração (e, se "
           "o certificado do servidor não vier de uma autoridade conhecida do sistema, CA= com o arquivo dela)";
  return "";
}

// How long to wait, at most, when libcurl is busy with nothing it can name a socket for (see Drive).
constexpr long kIdleWaitMaxMs = 100;
// How long a control connection may sit unused and still be used again (libcurl's default too).
constexpr long kIdleConnectionMaxSeconds = 118;

// One FTP control connection and its login, kept across requests. Every request runs through a
// multi handle of our own: see Drive for why not curl_easy_perform.
class TCurlFtp {
 public:
  TCurlFtp(const TFtpTarget& target, const TFtpEndpoint& endpoint, TFtpUnreachableServers* unreachable)
      : target_(target), unreachable_(unreachable), easy_(curl_easy_init()), multi_(curl_multi_init()) {
    base_url_ = "ftp://" + (endpoint.host.find(':') != std::string::npos ? "[" + endpoint.host + "]" : endpoint.host);
    port_ = endpoint.port;
    key_ = EndpointKey(endpoint);
  }
  ~TCurlFtp() {
    // The multi handle holds the connection: closing it logs out (QUIT).
    if (multi_ != nullptr) curl_multi_cleanup(multi_);
    if (easy_ != nullptr) curl_easy_cleanup(easy_);
  }
  TCurlFtp(const TCurlFtp&) = delete;
  TCurlFtp& operator=(const TCurlFtp&) = delete;

  bool Started() const { return easy_ != nullptr && multi_ != nullptr; }

  //! A request for `name` in the login folder (the folder itself when empty), with the session's
  //! settings; `configure` adds the request's own and must set everything a second attempt needs
  //! from the start (a body's offset, a buffer): a control connection the server closed since the
  //! last request is logged into again and the request made once more.
  template <typename Configure>
  CURLcode Perform(const std::string& name, Configure configure) {
    // Whether the request goes over the connection an earlier one left open. libcurl's count of the
    // connections a request made cannot tell: it counts a transfer's data connection too, so that a
    // file or a listing cut on a reused connection would never be tried again.
    const auto now = std::chrono::steady_clock::now();
    const bool reused = connected_ && now - last_request_ < std::chrono::seconds(kIdleConnectionMaxSeconds);
    CURLcode rc = PerformOnce(name, configure, false);
    repeated_ = rc != CURLE_OK && reused && LostConnection(rc);
    if (repeated_) rc = PerformOnce(name, configure, true);
    connected_ = rc == CURLE_OK || (Response() != 0 && !LostConnection(rc));
    last_request_ = std::chrono::steady_clock::now();
    if (unreachable_ != nullptr) {
      // A server that refuses a plain session ("421 ... reconnect using TLS") answers every worker alike.
      if (ServerClosed(rc, Response()) && AsksForEncryption(Response(), reply_.last))
        unreachable_->RememberRefusedLogin(key_, Reason(rc));
      else if (MeansUnreachable(rc) || NeverGreeted(rc)) unreachable_->Remember(key_, Reason(rc));
      // The same user and password would be refused for every company of the run; trying them once
      // per worker only adds failed logins, which a server may answer by locking the account out.
      else if (rc == CURLE_LOGIN_DENIED && !NamesAConnectionLimit(reply_.last)) unreachable_->RememberRefusedLogin(key_, Reason(rc));
    }
    return rc;
  }

  //! Sends raw commands to the login folder (a rename, a delete); fails when the server refuses one.
  CURLcode Commands(std::initializer_list<std::string> commands) {
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> list(nullptr, &curl_slist_free_all);
    for (const std::string& command : commands) list.reset(curl_slist_append(list.release(), command.c_str()));
    return Perform("", [&](CURL* c) {
      curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
      curl_easy_setopt(c, CURLOPT_QUOTE, list.get());
    });
  }

  //! The client's or the server's words for a failed request.
  std::string Reason(CURLcode rc) {
    long response = Response();
    std::string reason = ServerClosed(rc, response) ? std::string("o servidor FTP encerrou a conexão")
                         : error_[0] != '\0'       ? std::string(error_)
                                                    : std::string(curl_easy_strerror(rc));
    // The server's own words tell "wrong password" from "quota exceeded"; the caller masks
    // secrets before the text is logged.
    if (response != 0 && !reply_.last.empty()) reason += " (resposta do servidor: " + reply_.last + ")";
    else if (response != 0) reason += " (resposta " + std::to_string(response) + ")";
    std::string remedy = TlsRemedy(rc, response, reply_, target_);
    if (remedy.empty() && rc == CURLE_LOGIN_DENIED && !NamesAConnectionLimit(reply_.last))
      remedy = "; o servidor FTP recusou o usuário ou a senha: confira UserName e Password da seção [FTP] da configuração";
    return reason + remedy;
  }

  long Response() {
    long response = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &response);
    return response;
  }
  //! The server's last reply line of the request.
  const std::string& reply() const { return reply_.last; }
  //! Whether the last request was made twice, its first attempt's connection lost: what the server
  //! did of the first is unknown.
  bool Repeated() const { return repeated_; }
  CURL* handle() { return easy_; }
  const TFtpTarget& target() const { return target_; }

 private:
  // The connection was made and dropped before the server said a word (a firewall or a proxy on the
  // way that resets it, a server that closes at once): as dead as one that refuses, for every worker.
  // A connection lost on the way after a reply is another matter: the request is tried again.
  bool NeverGreeted(CURLcode rc) {
    return (rc == CURLE_RECV_ERROR || rc == CURLE_GOT_NOTHING || rc == CURLE_SEND_ERROR) && Response() == 0 &&
           reply_.last.empty();
  }

  // A connection that was open before the request and is gone now: the server closed it (an idle
  // timeout's "421", a restart) while we were not looking, or during the request's first command.
  bool LostConnection(CURLcode rc) {
    return rc == CURLE_SEND_ERROR || rc == CURLE_RECV_ERROR || rc == CURLE_GOT_NOTHING ||
           rc == CURLE_FTP_WEIRD_SERVER_REPLY || Response() == 421;
  }

  template <typename Configure>
  CURLcode PerformOnce(const std::string& name, Configure& configure, bool fresh) {
    CURL* c = easy_;
    curl_easy_reset(c);  // the connection stays in the multi handle's cache for the next request
    std::string url = base_url_ + "/";
    if (!name.empty()) {
      // Escaped, so that it can only ever name a file in the login folder.
      char* escaped = curl_easy_escape(c, name.c_str(), static_cast<int>(name.size()));
      url += escaped != nullptr ? escaped : "";
      curl_free(escaped);
    }
    error_[0] = '\0';
    reply_ = {};
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &KeepReply);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &reply_);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PORT, port_);
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 0L);  // plain PASV, as the ERP's FTP servers expect
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_);
    if (fresh) curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
    // No limit on the whole transfer: an archive of 1500 invoices over a slow rural link may take
    // many minutes, and a cut at a fixed time would fail it on every run. Only silence fails.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);  // the connection and the login
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, target_.timeout_seconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, target_.timeout_seconds);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    // The control connection waits while a company's SPED file is built. Probes keep a firewall or
    // NAT between us from forgetting it in silence (a command would then wait out the whole
    // timeout); past the idle age a new connection and login are made rather than trust an old one.
    curl_easy_setopt(c, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(c, CURLOPT_TCP_KEEPIDLE, 30L);
    curl_easy_setopt(c, CURLOPT_TCP_KEEPINTVL, 30L);
    curl_easy_setopt(c, CURLOPT_MAXAGE_CONN, kIdleConnectionMaxSeconds);
    if (target_.tls == TFtpTls::Exigido) {
      // AUTH TLS before USER: a server that does not take it is left before the password is sent,
      // and every data connection is protected too (PROT P).
      curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
      curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
      curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
      curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
      if (!target_.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, target_.ca_file.c_str());
    }
    // What the server says (sizes, listings) is the request's to keep; never the process's output.
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Discard);
    if (!target_.user_name.empty()) {
      curl_easy_setopt(c, CURLOPT_USERNAME, target_.user_name.c_str());
      curl_easy_setopt(c, CURLOPT_PASSWORD, target_.password.c_str());
    }
    configure(c);
    return Drive();
  }

  // The request run to its end. curl_easy_perform would do the same with one flaw: once the
  // passive reply is read in the same step as the command that asked for it (a quick server,
  // loopback), libcurl 7.88 has set up the data connection but not started it, names no socket
  // and no timer to wait for, and curl_easy_perform then sleeps its whole second-long poll before
  // the next step opens the connection. Here a step that names nothing to wait for is followed
  // at once by the next, backing off to kIdleWaitMaxMs in case it stays so (as libcurl's own advice
  // for curl_multi_fdset's -1 has it).
  CURLcode Drive() {
    if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    long idle_wait = 1;
    for (;;) {
      int running = 0;
      if (curl_multi_perform(multi_, &running) != CURLM_OK) {
        result = CURLE_OUT_OF_MEMORY;
        break;
      }
      bool done = false;
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        result = message->data.result;
        done = true;
      }
      if (done || running == 0) break;
      long timeout = -1;
      curl_multi_timeout(multi_, &timeout);
      fd_set read_set, write_set, error_set;
      FD_ZERO(&read_set);
      FD_ZERO(&write_set);
      FD_ZERO(&error_set);
      int max_fd = -1;
      curl_multi_fdset(multi_, &read_set, &write_set, &error_set, &max_fd);
      long wait = 1000;
      if (max_fd < 0) {
        wait = idle_wait;
        idle_wait = std::min(idle_wait * 2, kIdleWaitMaxMs);
      } else {
        idle_wait = 1;
      }
      if (timeout >= 0 && timeout < wait) wait = timeout;
      curl_multi_poll(multi_, nullptr, 0, static_cast<int>(wait), nullptr);
    }
    curl_multi_remove_handle(multi_, easy_);
    return result;
  }

  const TFtpTarget& target_;
  TFtpUnreachableServers* unreachable_;
  CURL* easy_;
  CURLM* multi_;
  std::string base_url_;
  long port_ = 21;
  std::string key_;
  char error_[CURL_ERROR_SIZE] = {0};
  TServerReplies reply_;  // the server's last reply line of the request, and whether it took the login
  bool connected_ = false;  // the last request left its control connection open
  bool repeated_ = false;   // the last request was made again on a new login
  std::chrono::steady_clock::time_point last_request_{};
};

// A listing's text, up to its cap: past it the transfer is abandoned (curl's write error).
struct TBoundedBody {
  std::string text;
  size_t max_bytes = 0;
  bool overflow = false;
};
size_t AppendBody(char* data, size_t size, size_t count, void* sink) {
  TBoundedBody& body = *static_cast<TBoundedBody*>(sink);
  if (body.text.size() + size * count > body.max_bytes) {
    body.overflow = true;
    return 0;
  }
  body.text.append(data, size * count);
  return size * count;
}

// The names of a name listing (NLST), one per line; a server that prefixes a folder loses it.
std::vector<std::string> SplitListing(const std::string& body) {
  std::vector<std::string> names;
  for (std::string& line : Split(body, '\n')) {
    const size_t slash = line.find_last_of('/');
    if (slash != std::string::npos) line.erase(0, slash + 1);
    if (!line.empty()) names.push_back(std::move(line));
  }
  return names;
}

}  // namespace

// It does not end in the final name's extension, so a receiving side that polls for archives never
// takes it, and two senders never share it.
std::string UploadTemporaryName(const std::string& remote_name) {
  std::random_device random;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%d-%08x%s", static_cast<int>(getpid()), random(), kUploadTemporarySuffix);
  return remote_name + suffix;
}

TFtpEndpoint ParseFtpHost(const std::string& text) {
  if (text.empty()) {
    TFtpEndpoint endpoint;
    endpoint.error = "servidor FTP não configurado";
    return endpoint;
  }
  for (const THostMisuse& misuse : kHostMisuses) {
    if (text.find(misuse.mark) != std::string::npos) return Refuse(text, misuse.reason);
  }
  TFtpEndpoint endpoint;
  std::string_view port_text;
  bool has_port = false;
  if (text[0] == '[') {
    const size_t close = text.find(']');
    if (close == std::string::npos) return Refuse(text, "endereço IPv6 sem o colchete de fechamento");
    endpoint.host = text.substr(1, close - 1);
    if (endpoint.host.find(':') == std::string::npos ||
        !std::all_of(endpoint.host.begin(), endpoint.host.end(), IsIpv6Char))
      return Refuse(text, "endereço IPv6 inválido");
    const std::string_view after = std::string_view(text).substr(close + 1);
    if (!after.empty() && after[0] != ':') return Refuse(text, "depois do endereço IPv6 só pode vir :porta");
    has_port = !after.empty();
    if (has_port) port_text = after.substr(1);
  } else {
    const size_t colon = text.find(':');
    if (colon != std::string::npos && text.find(':', colon + 1) != std::string::npos)
      return Refuse(text, "um endereço IPv6 vai entre colchetes, como [::1]:21");
    endpoint.host = text.substr(0, colon);
    if (endpoint.host.empty()) return Refuse(text, "falta o nome ou o endereço do servidor");
    if (!std::all_of(endpoint.host.begin(), endpoint.host.end(), IsHostNameChar))
      return Refuse(text, "informe só o nome ou o endereço do servidor e, se preciso, :porta");
    has_port = colon != std::string::npos;
    if (has_port) port_text = std::string_view(text).substr(colon + 1);
  }
  if (has_port && !ParsePort(port_text, endpoint.port)) return Refuse(text, kPortReason);
  endpoint.ok = true;
  return endpoint;
}

bool IsPlainRemoteName(const std::string& name) {
  if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
}

namespace {

// "<final>.<pid>-<8 hex digits><suffix>" gives "<final>"; any other name gives "".
std::string OwnNameTarget(const std::string& name, std::string_view suffix) {
  if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return "";
  const std::string_view rest = std::string_view(name).substr(0, name.size() - suffix.size());
  // "<final>.<pid>-<random>"
  const size_t dash = rest.rfind('-');
  if (dash == std::string_view::npos || rest.size() - dash - 1 != kUploadRandomDigits) return "";
  const std::string_view random = rest.substr(dash + 1);
  if (!std::all_of(random.begin(), random.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
    return "";
  const size_t dot = rest.rfind('.', dash);
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == dash) return "";
  const std::string_view pid = rest.substr(dot + 1, dash - dot - 1);
  if (!std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; })) return "";
  return std::string(rest.substr(0, dot));
}

}  // namespace

std::string UploadTemporaryTarget(const std::string& name) { return OwnNameTarget(name, kUploadTemporarySuffix); }

std::string AsideTarget(const std::string& name) { return OwnNameTarget(name, kAsideSuffix); }

namespace {

// The earlier file's name while a replace puts the new one in its place.
std::string AsideName(const std::string& remote_name) {
  std::random_device random;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%d-%08x%s", static_cast<int>(getpid()), random(), kAsideSuffix);
  return remote_name + suffix;
}

// How a failed upload leaves the server: whether the file under its temporary name is to be removed
// (an upload that failed before the replace began) or kept, a complete copy, for the next run's cleanup.
struct TUploadFailure {
  TUploadFailure() = default;
  TUploadFailure(std::string why, bool keep = false) : reason(std::move(why)), keep_temporary(keep) {}
  std::string reason;  // empty: the file is under its final name
  bool keep_temporary = false;
  bool uncertain = false;  // the file may be under its final name (TFtpUploadResult::uncertain)
};

// Deletes a file of the login folder; the reason it was not, or "". The refusal is read from the
// reply: libcurl takes a failed command for a wedged connection and closes it, and a file already
// gone is no reason to log in again.
bool KnownAbsent(TCurlFtp& ftp, const std::string& name);
std::string DeleteFile(TCurlFtp& ftp, const std::string& name) {
  const CURLcode rc = ftp.Commands({"*DELE " + name});
  if (rc != CURLE_OK) return ftp.Reason(rc);
  if (ftp.Response() >= 400) {
    const std::string reason = "o servidor não apagou o arquivo (resposta do servidor: " + ftp.reply() + ")";
    // A delete the server did before the connection dropped with its reply is repeated on a new
    // login and finds nothing: gone is what was asked.
    return ftp.Response() == 550 && ftp.Repeated() && KnownAbsent(ftp, name) ? "" : reason;
  }
  return "";
}

// Where a rename whose reply was an error, or never came, left the file: Unsettled when the server
// answered without saying, Unknown when it could not be asked.
enum class TLanding { Landed, NotLanded, Unsettled, Unknown };
TLanding WhereTheRenameLeftIt(TCurlFtp& ftp, const std::string& temporary, const std::string& remote_name,
                             curl_off_t local_size);
TUploadFailure AfterFailedRename(TCurlFtp& ftp, const std::string& temporary, const std::string& remote_name,
                                curl_off_t local_size, const std::string& why, TLog* log);

// The new file is in place: an aside copy the server keeps is only a leftover, the next run's to clean.
TUploadFailure DropAside(TCurlFtp& ftp, const std::string& aside, TLog* log) {
  const std::string not_deleted = DeleteFile(ftp, aside);
  if (!not_deleted.empty() && log != nullptr) {
    log->Warn(log->MaskSecrets("O arquivo anterior " + aside + " não foi apagado do FTP (" + not_deleted +
              "); a próxima execução o remove"));
  }
  return {};
}

// The replace on a server that refuses to rename onto an existing file (those of Windows). The earlier
// file steps aside under a name of ours first and is deleted only once the new one holds the final
// name, so that at every moment a complete file sits under the final name or under the aside name.
TUploadFailure ReplaceAside(TCurlFtp& ftp, const std::string& temporary, const std::string& remote_name,
                           curl_off_t local_size, TLog* log) {
  const std::string aside = AsideName(remote_name);
  CURLcode rc = ftp.Commands({"RNFR " + remote_name, "RNTO " + aside});
  if (rc != CURLE_OK)
    return {"o servidor não renomeou o arquivo anterior para substituí-lo: " + ftp.Reason(rc), true};
  rc = ftp.Commands({"RNFR " + temporary, "RNTO " + remote_name});
  if (rc != CURLE_OK) {
    std::string reason = "o servidor não renomeou o arquivo enviado: " + ftp.Reason(rc);
    // The earlier file is aside: whatever holds the final name now is the new one, when it is whole.
    const TUploadFailure settled = AfterFailedRename(ftp, temporary, remote_name, local_size, ftp.Reason(rc), log);
    if (settled.uncertain) {
      TUploadFailure failure(settled.reason + "; o arquivo anterior ficou no servidor como " + aside, true);
      failure.uncertain = true;
      return failure;
    }
    if (settled.reason.empty()) return DropAside(ftp, aside, log);
    const CURLcode back = ftp.Commands({"RNFR " + aside, "RNTO " + remote_name});
    if (back != CURLE_OK)
      reason += "; o arquivo anterior ficou no servidor como " + aside + " (" + ftp.Reason(back) + ")";
    return {reason, true};
  }
  return DropAside(ftp, aside, log);
}

// What the server's SIZE says of a name of the login folder.
struct TRemoteSize {
  enum TSizeAnswer { Known, Absent, Unanswered, Failed } kind = Failed;
  curl_off_t bytes = -1;
  std::string reason;  // Failed: why
};

// Replies that mean the command is not there (RFC 3659's SIZE is an extension), not that the file is not.
bool NotImplemented(long response) { return response == 500 || response == 501 || response == 502 || response == 504; }

TRemoteSize SizeOf(TCurlFtp& ftp, const std::string& name) {
  TRemoteSize size;
  // "*": a refusal is an answer here, not a failure; libcurl takes any failed command for a wedged
  // control connection and closes it, which would cost a login for each name found free.
  const CURLcode rc = ftp.Commands({"*SIZE " + name});
  if (rc != CURLE_OK) {
    size.reason = ftp.Reason(rc);
    return size;
  }
  const long response = ftp.Response();
  if (response == 213) {
    // "213 <bytes>"
    const std::string& reply = ftp.reply();
    const size_t start = reply.find_first_not_of(' ', 3);
    curl_off_t bytes = -1;
    if (start != std::string::npos &&
        std::from_chars(reply.data() + start, reply.data() + reply.size(), bytes).ec == std::errc{} && bytes >= 0) {
      size.kind = TRemoteSize::Known;
      size.bytes = bytes;
      return size;
    }
    size.kind = TRemoteSize::Unanswered;
  } else if (response == 550) {
    size.kind = TRemoteSize::Absent;
  } else if (NotImplemented(response)) {
    size.kind = TRemoteSize::Unanswered;
  } else {
    size.reason = "resposta do servidor ao SIZE: " + ftp.reply();
  }
  return size;
}

TFtpListResult ListWith(TCurlFtp& ftp);

// Whether the server says, by SIZE or else by its listing, that the folder holds no `name`.
bool KnownAbsent(TCurlFtp& ftp, const std::string& name) {
  const TRemoteSize size = SizeOf(ftp, name);
  if (size.kind == TRemoteSize::Known || size.kind == TRemoteSize::Failed) return false;
  const TFtpListResult listing = ListWith(ftp);
  return listing.ok && std::find(listing.names.begin(), listing.names.end(), name) == listing.names.end();
}

TFtpListResult ListWith(TCurlFtp& ftp) {
  const TFtpTarget& target = ftp.target();
  TFtpListResult result;
  TBoundedBody body;
  body.max_bytes = target.listing_max_bytes;
  const CURLcode rc = ftp.Perform("", [&](CURL* c) {
    body.text.clear();
    body.overflow = false;
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, target.listing_max_seconds);
  });
  if (body.overflow) {
    result.reason = "a listagem da pasta do FTP passou de " + std::to_string(target.listing_max_bytes) +
                    " bytes e foi interrompida; retire da pasta os arquivos já recolhidos";
    return result;
  }
  if (rc != CURLE_OK) {
    result.reason = "não foi possível listar a pasta do FTP: " + ftp.Reason(rc);
    if (rc == CURLE_OPERATION_TIMEDOUT && !ServerClosed(rc, ftp.Response()))
      result.reason += " (a listagem pode levar no máximo " + std::to_string(target.listing_max_seconds) + " s)";
    return result;
  }
  result.ok = true;
  result.names = SplitListing(body.text);
  return result;
}

// The steps after the file arrived under its temporary name: its size on the server, the final
// name still free, the rename. Both are asked with SIZE; a server without it is taken at its word
// of a complete transfer, and its listing tells whether the final name is taken.
TUploadFailure CheckAndRename(TCurlFtp& ftp, const std::string& temporary, const std::string& remote_name,
                             curl_off_t local_size, TFtpExisting existing, TLog* log) {
  const TRemoteSize sent = SizeOf(ftp, temporary);
  if (sent.kind == TRemoteSize::Failed) return {"não foi possível conferir o arquivo enviado: " + sent.reason};
  if (sent.kind == TRemoteSize::Absent)
    return {"não foi possível conferir o arquivo enviado: o servidor não o encontrou (resposta do servidor: " +
            ftp.reply() + ")"};
  if (sent.kind == TRemoteSize::Known && sent.bytes != local_size) {
    return {"a transferência foi interrompida: o servidor recebeu " + std::to_string(sent.bytes) + " de " +
            std::to_string(local_size) + " bytes"};
  }
  bool taken = false;
  // Only a server that just told the temporary file's size is believed when it finds no final name:
  // some refuse SIZE for reasons of their own (a transfer type) with the same 550.
  const TRemoteSize final_size = sent.kind == TRemoteSize::Known ? SizeOf(ftp, remote_name) : TRemoteSize{};
  if (final_size.kind == TRemoteSize::Known) {
    taken = true;
  } else if (final_size.kind != TRemoteSize::Absent) {
    const TFtpListResult listing = ListWith(ftp);
    if (!listing.ok) return {listing.reason};
    taken = std::find(listing.names.begin(), listing.names.end(), remote_name) != listing.names.end();
  }
  if (taken && existing == TFtpExisting::Keep)
    return {"já existe no servidor um arquivo com esse nome, que não será substituído"};
  if (taken) {
    // Servers of Windows refuse to rename onto a file: that refusal is an answer, read from the
    // reply, where a failed command would have libcurl drop the connection and its login.
    const CURLcode onto = ftp.Commands({"RNFR " + temporary, "*RNTO " + remote_name});
    if (onto == CURLE_OK && ftp.Response() < 400) return {};
    if (onto != CURLE_OK) {
      // Not the refusal of a rename onto a file: the rename may have been done with its reply lost.
      // Stepping the final name aside now would step the new file aside.
      TUploadFailure settled = AfterFailedRename(ftp, temporary, remote_name, local_size, ftp.Reason(onto), log);
      if (settled.reason.empty() || settled.uncertain) return settled;
    }
    return ReplaceAside(ftp, temporary, remote_name, local_size, log);
  }
  const CURLcode rename_rc = ftp.Commands({"RNFR " + temporary, "RNTO " + remote_name});
  if (rename_rc == CURLE_OK) return {};
  return AfterFailedRename(ftp, temporary, remote_name, local_size, ftp.Reason(rename_rc), log);
}

// Where a rename whose reply was an error, or never came, left the file. A server may do a rename
// and still answer an error (a "451" of a backend that was slow to confirm), or drop the connection
// before its reply (the repeated RNFR then finds no file), and its SIZE and listing may show the new
// name only later: both names are asked. The file is its own when the final name holds it with the
// local size and the temporary name is gone; it is still to be renamed while the temporary name
// holds it. Anything else (the temporary name gone and the final one not shown yet) settles nothing:
// calling it not renamed would have its content sent again, in another file.
TLanding WhereTheRenameLeftIt(TCurlFtp& ftp, const std::string& temporary, const std::string& remote_name,
                             curl_off_t local_size) {
  const TRemoteSize at_final = SizeOf(ftp, remote_name);
  if (at_final.kind == TRemoteSize::Failed) return TLanding::Unknown;
  const TRemoteSize at_temporary = SizeOf(ftp, temporary);
  if (at_temporary.kind == TRemoteSize::Failed) return TLanding::Unknown;
  if (at_temporary.kind == TRemoteSize::Known) return TLanding::NotLanded;
  if (at_final.kind == TRemoteSize::Known && at_temporary.kind == TRemoteSize::Absent)
    return at_final.bytes == local_size ? TLanding::Landed : TLanding::Unsettled;
  // No SIZE, or a 550 that may not mean absence: the listing tells.
  const TFtpListResult listing = ListWith(ftp);
  if (!listing.ok) return TLanding::Unknown;
  const auto listed = [&](const std::string& name) {
    return std::find(listing.names.begin(), listing.names.end(), name) != listing.names.end();
  };
  if (listed(temporary)) return TLanding::NotLanded;
  // A size already told and not the local one is no proof of our file.
  return listed(remote_name) && at_final.kind != TRemoteSize::Known ? TLanding::Landed : TLanding::Unsettled;
}

// `why`: the client's or the server's words for the failed rename, whose reply (or its absence) is
// still the connection's last.
TUploadFailure AfterFailedRename(TCurlFtp& ftp, const std::string& temporary, const std::string& remote_name,
                                curl_off_t local_size, const std::string& why, TLog* log) {
  // An error the server answered on the connection the rename went over is not a dropped link.
  const bool answered = !ftp.Repeated() && ftp.Response() >= 400;
  const std::string what_happened = answered ? "embora tenha respondido com erro (" + why + ")"
                                             : "sem que a resposta chegasse (a conexão caiu)";
  const TLanding landing = WhereTheRenameLeftIt(ftp, temporary, remote_name, local_size);
  switch (landing) {
    case TLanding::Landed:
      if (log != nullptr)
        log->Warn(log->MaskSecrets("O servidor FTP renomeou " + temporary + " para " + remote_name + " " +
                                   what_happened + "; o arquivo está completo com o nome final"));
      return {};
    case TLanding::NotLanded:
      return {"o servidor não renomeou o arquivo enviado: " + why};
    case TLanding::Unsettled:
    case TLanding::Unknown:
      break;
  }
  // Neither sent again nor removed: a later listing finds which name it holds.
  TUploadFailure failure("a renomeação do arquivo enviado para " + remote_name + " terminou " +
                            (answered ? "com erro (" + why + ")" : "sem resposta (" + why + ")") +
                            (landing == TLanding::Unsettled
                                 ? " e o servidor ainda não mostra o arquivo com nenhum dos dois nomes"
                                 : " e o servidor não pôde ser consultado depois") +
                            ": não se sabe se o arquivo chegou",
                        true);
  failure.uncertain = true;
  return failure;
}

// The file read from its descriptor at an offset of our own: nothing else moves it, and no name is
// looked up again between the check of the file and its upload.
struct TDescriptorReader {
  int fd;
  off_t offset = 0;
};

size_t ReadDescriptor(char* buffer, size_t size, size_t count, void* source) {
  auto& reader = *static_cast<TDescriptorReader*>(source);
  for (;;) {
    const ssize_t n = ::pread(reader.fd, buffer, size * count, reader.offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return CURL_READFUNC_ABORT;
    reader.offset += n;
    return static_cast<size_t>(n);
  }
}

TFtpUploadResult UploadWith(TCurlFtp& ftp, int fd, const std::string& remote_name, TFtpExisting existing, TLog* log) {
  TFtpUploadResult result;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result.reason = "o arquivo a enviar não pôde ser lido";
    return result;
  }
  const std::string temporary = UploadTemporaryName(remote_name);
  const curl_off_t local_size = static_cast<curl_off_t>(st.st_size);
  TDescriptorReader reader{fd};
  const CURLcode rc = ftp.Perform(temporary, [&](CURL* c) {
    reader.offset = 0;
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &ReadDescriptor);
    curl_easy_setopt(c, CURLOPT_READDATA, &reader);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, local_size);
  });
  curl_off_t sent = 0;
  curl_easy_getinfo(ftp.handle(), CURLINFO_SIZE_UPLOAD_T, &sent);
  const TUploadFailure failure =
      rc == CURLE_OK ? CheckAndRename(ftp, temporary, remote_name, local_size, existing, log)
                     : TUploadFailure{ftp.Reason(rc)};
  if (!failure.reason.empty()) {
    result.reason = failure.reason;
    result.uncertain = failure.uncertain;
    // Whatever arrived under the temporary name is removed when the server still lets us; a
    // transfer that never started (no login, no server) left nothing to remove. A replace that
    // failed half-way keeps it: it may be the only complete copy of the new file. A server that
    // stopped answering is not asked again: the next run removes what it kept.
    if (!failure.keep_temporary && (rc == CURLE_OK || sent > 0) && !MeansUnreachable(rc))
      DeleteFile(ftp, temporary);
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace

struct TFtpUnreachableServers::TUnreachableState {
  mutable std::mutex mutex;
  std::map<std::string, std::string> reasons;  // by "host:port"
};

TFtpUnreachableServers::TFtpUnreachableServers() : state_(std::make_unique<TUnreachableState>()) {}
TFtpUnreachableServers::~TFtpUnreachableServers() = default;

void TFtpUnreachableServers::Remember(const std::string& key, const std::string& reason) {
  const std::lock_guard<std::mutex> lock(state_->mutex);
  state_->reasons.emplace(key, "o servidor FTP não respondeu antes nesta execução (" + reason +
                                   "); não será tentado de novo até a próxima execução");
}

void TFtpUnreachableServers::RememberRefusedLogin(const std::string& key, const std::string& reason) {
  const std::lock_guard<std::mutex> lock(state_->mutex);
  state_->reasons.emplace(key, "o servidor FTP recusou o login antes nesta execução (" + reason +
                                   "); não será tentado de novo até a próxima execução");
}

bool TFtpUnreachableServers::Known(const std::string& key, std::string& reason) const {
  const std::lock_guard<std::mutex> lock(state_->mutex);
  const auto found = state_->reasons.find(key);
  if (found == state_->reasons.end()) return false;
  reason = found->second;
  return true;
}

bool TFtpUnreachableServers::Known(const TFtpTarget& target, std::string* reason) const {
  const TFtpEndpoint endpoint = ParseFtpHost(target.host);
  std::string words;
  if (!endpoint.ok || !Known(EndpointKey(endpoint), words)) return false;
  if (reason != nullptr) *reason = words;
  return true;
}

struct TFtpSession::TSessionState {
  TSessionState(TFtpTarget t, TFtpUnreachableServers* u) : target(std::move(t)), unreachable(u) {}

  // The connection, made at the first operation; empty with the reason when none can be.
  TCurlFtp* Connection(std::string& reason) {
    static TCurlGlobal global;
    if (!endpoint) endpoint = ParseFtpHost(target.host);
    if (!endpoint->ok) {
      reason = endpoint->error;
      return nullptr;
    }
    if (unreachable != nullptr && unreachable->Known(EndpointKey(*endpoint), reason)) return nullptr;
    if (ftp == nullptr) ftp = std::make_unique<TCurlFtp>(target, *endpoint, unreachable);
    if (!ftp->Started()) {
      reason = "falha ao iniciar o cliente FTP";
      return nullptr;
    }
    return ftp.get();
  }

  std::mutex mutex;  // one operation at a time on the connection
  TFtpTarget target;
  TFtpUnreachableServers* unreachable;
  std::optional<TFtpEndpoint> endpoint;
  std::unique_ptr<TCurlFtp> ftp;
};

TFtpSession::TFtpSession(TFtpTarget target, TFtpUnreachableServers* unreachable)
    : state_(std::make_unique<TSessionState>(std::move(target), unreachable)) {}
TFtpSession::~TFtpSession() = default;
TFtpSession::TFtpSession(TFtpSession&&) noexcept = default;
TFtpSession& TFtpSession::operator=(TFtpSession&&) noexcept = default;

const TFtpTarget& TFtpSession::target() const { return state_->target; }

TFtpListResult TFtpSession::List() {
  const std::lock_guard<std::mutex> lock(state_->mutex);
  TFtpListResult result;
  TCurlFtp* ftp = state_->Connection(result.reason);
  if (ftp == nullptr) return result;
  return ListWith(*ftp);
}

TFtpUploadResult TFtpSession::UploadFd(int fd, const std::string& remote_name, TFtpExisting existing, TLog* log) {
  TFtpUploadResult result;
  if (!IsPlainRemoteName(remote_name)) {
    result.reason = "nome de arquivo remoto recusado (deve ser um arquivo da pasta de entrada, sem \"/\", "
                    "\"\\\" ou \"..\")";
    return result;
  }
  const std::lock_guard<std::mutex> lock(state_->mutex);
  TCurlFtp* ftp = state_->Connection(result.reason);
  if (ftp == nullptr) return result;
  return UploadWith(*ftp, fd, remote_name, existing, log);
}

TFtpUploadResult TFtpSession::Upload(const std::filesystem::path& local_file, const std::string& remote_name,
                                   TFtpExisting existing, TLog* log) {
  // Opened once, never through a link; what is checked and sent is what this descriptor reads.
  const TDescritor fd(::open(local_file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.Fd() < 0) {
    TFtpUploadResult result;
    result.reason = "não foi possível abrir " + local_file.string() + ": " + std::strerror(errno);
    return result;
  }
  return UploadFd(fd.Fd(), remote_name, existing, log);
}

TFtpUploadResult TFtpSession::FinishUpload(const std::string& temporary, const std::string& remote_name, int64_t size,
                                         TLog* log) {
  TFtpUploadResult result;
  if (!IsPlainRemoteName(remote_name) || UploadTemporaryTarget(temporary) != remote_name) {
    result.reason = "nome de arquivo remoto recusado";
    return result;
  }
  const std::lock_guard<std::mutex> lock(state_->mutex);
  TCurlFtp* ftp = state_->Connection(result.reason);
  if (ftp == nullptr) return result;
  // Only a size told settles whether the file arrived whole: a server without SIZE, or one that no
  // longer finds the temporary (renamed meanwhile, its listing lagging), leaves it uncertain.
  // A fresh login is in ASCII mode, where servers refuse SIZE (its count would depend on the line
  // ends): the file's type first. A refusal shows in the SIZE that follows.
  ftp->Commands({"*TYPE I"});
  const TRemoteSize sent = SizeOf(*ftp, temporary);
  if (sent.kind != TRemoteSize::Known) {
    result.reason = "o tamanho de " + temporary + " no servidor não pôde ser conferido (" +
                    (sent.kind == TRemoteSize::Failed ? sent.reason : "resposta do servidor: " + ftp->reply()) + ")";
    result.uncertain = true;
    return result;
  }
  if (sent.bytes != static_cast<curl_off_t>(size)) {
    result.reason = "o servidor guarda " + std::to_string(sent.bytes) + " de " + std::to_string(size) + " bytes em " +
                    temporary + ": o envio não terminou";
    return result;
  }
  const TUploadFailure failure =
      CheckAndRename(*ftp, temporary, remote_name, static_cast<curl_off_t>(size), TFtpExisting::Keep, log);
  // A whole file not renamed now (a refusal, the final name taken meanwhile) is tried again later:
  // only a temporary cut short says the archive never arrived.
  result.ok = failure.reason.empty();
  result.reason = failure.reason;
  result.uncertain = !result.ok;
  return result;
}

std::vector<std::string> TFtpSession::Delete(const std::vector<std::string>& names) {
  const std::lock_guard<std::mutex> lock(state_->mutex);
  std::vector<std::string> reasons(names.size());
  std::string refused;
  TCurlFtp* ftp = state_->Connection(refused);
  for (size_t i = 0; i < names.size(); ++i) {
    if (ftp == nullptr) {
      reasons[i] = refused;
    } else if (!IsPlainRemoteName(names[i])) {
      reasons[i] = "nome de arquivo remoto recusado";
    } else {
      reasons[i] = DeleteFile(*ftp, names[i]);
    }
  }
  return reasons;
}

TFtpListResult FtpList(const TFtpTarget& target) { return TFtpSession(target).List(); }

TFtpUploadResult FtpUploadFd(const TFtpTarget& target, int fd, const std::string& remote_name, TFtpExisting existing) {
  return TFtpSession(target).UploadFd(fd, remote_name, existing);
}

TFtpUploadResult FtpUpload(const TFtpTarget& target, const std::filesystem::path& local_file,
                          const std::string& remote_name, TFtpExisting existing) {
  return TFtpSession(target).Upload(local_file, remote_name, existing);
}

std::vector<std::string> FtpDelete(const TFtpTarget& target, const std::vector<std::string>& names) {
  return TFtpSession(target).Delete(names);
}
bool ParseFtpTls(const std::string& text, TFtpTls& tls) {
  const std::string value = AnsiLowerCase(Trim(text));
  if (value.empty() || value == "nao" || value == "não") {
    tls = TFtpTls::Nao;
    return true;
  }
  if (value == "exigido") {
    tls = TFtpTls::Exigido;
    return true;
  }
  return false;
}

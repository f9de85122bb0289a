/*
 * Sends a metrics client's two kinds of signal. PostEvent builds a JSON document with
 * EventDocument and posts it over HTTP. Increment resolves Host and Port and sends the CounterLine
 * text over a UDP socket. Both do nothing while Enabled is false, and a failed HTTP connection
 * turns Enabled off, which also stops every later counter. LastError is cleared at each PostEvent
 * and set only by its failures.
 */
#include "foundation/metrics.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "foundation/file_system.h"
#include "foundation/format.h"
#include "foundation/http_client.h"

std::string TMetricsClient::EventDocument(const std::string& what, const std::string& data,
                                          const std::string& tag) const {
  // ordered_json keeps insertion order, so the posted keys always read what, data, tags.
  nlohmann::ordered_json doc;
  doc["what"] = what;
  doc["data"] = data;
  auto tags = nlohmann::ordered_json::array();
  if (!Prefix.empty()) tags.push_back(Prefix);
  tags.push_back(tag);
  doc["tags"] = tags;
  // Compact output (indent -1); with error_handler replace, invalid UTF-8 in any input becomes
  // U+FFFD instead of making dump throw.
  return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string TMetricsClient::CounterLine(const std::string& name) const {
  // Example: Prefix "erp" and name "login" give "erp.login:1|c"; an empty Prefix gives
  // "login:1|c".
  return (Prefix.empty() ? std::string() : Prefix + ".") + name + ":1|c";
}

bool TMetricsClient::PostEvent(const std::string& what, const std::string& data, const std::string& tag) {
  LastError.clear();
  if (!Enabled) return true;
  THttpPostOptions options;
  options.ConnectTimeoutMs = 2000;
  // Port is not used here: the URL carries Host alone.
  const THttpResponse response = HttpPost("http://" + Host + "/events", EventDocument(what, data, tag), options);
  if (!response.Completed) {
    if (!Silent) LastError = Format("Falha ao conectar em %s: %s", Host, response.Error);
    // Disabling happens even when Silent, so later PostEvent and Increment calls return at once.
    Enabled = false;
    return false;
  }
  // Any other status, other 2xx codes included, counts as a failure, but the client stays enabled.
  if (response.Status != 200) {
    // Reported as a failure: the service did not record the event.
    LastError = "Falha ao registrar evento: " + response.Body;
    return false;
  }
  return true;
}

void TMetricsClient::Increment(const std::string& name) {
  if (!Enabled) return;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* resolved = nullptr;
  // A name that does not resolve drops the counter silently; only the first resolved address is
  // used.
  if (getaddrinfo(Host.c_str(), Port.c_str(), &hints, &resolved) != 0 || resolved == nullptr) return;
  // freeaddrinfo runs on every return path below.
  const std::unique_ptr<addrinfo, void (*)(addrinfo*)> found(resolved, freeaddrinfo);
  const TDescritor socket_fd(socket(found->ai_family, found->ai_socktype, found->ai_protocol));
  const int fd = socket_fd.Fd();
  if (fd < 0) return;
  timeval timeout{3, 0};
  // A 3-second send time-out; a failure to set it is ignored.
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  // Connecting a UDP socket only fixes its destination, with no handshake, so success does not
  // prove the service is listening.
  if (connect(fd, found->ai_addr, found->ai_addrlen) == 0) {
    const std::string line = CounterLine(name);
    (void)send(fd, line.data(), line.size(), 0);
    (void)send(fd, "\n", 1, 0);
  }
}

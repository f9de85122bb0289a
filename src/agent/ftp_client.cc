#include "agent/ftp_client.h"

#include <curl/curl.h>

#include <charconv>
#include <cstdio>
#include <string_view>
#include <memory>

namespace {

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// Splits "host:port"; a bare IPv6 address in brackets keeps its brackets.
void SplitHostPort(const std::string& text, std::string& host, long& port) {
  host = text;
  port = 21;
  const size_t colon = text.rfind(':');
  if (colon != std::string::npos && text.find(']', colon) == std::string::npos &&
      text.find(':') == colon) {
    // A port that is no port (too many digits, beyond 65535) leaves the text whole: the client
    // then fails to reach it and says why, as for any unreachable server.
    const std::string_view digits = std::string_view(text).substr(colon + 1);
    long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size() && value > 0 &&
        value <= 65535) {
      host = text.substr(0, colon);
      port = value;
    }
  }
}

}  // namespace

FtpUploadResult FtpUpload(const FtpTarget& target, const std::filesystem::path& local_file,
                          const std::string& remote_name) {
  static CurlGlobal global;
  FtpUploadResult result;
  std::string host;
  long port = 21;
  SplitHostPort(target.host, host, port);
  if (host.empty()) {
    result.reason = "servidor FTP não configurado";
    return result;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(local_file.c_str(), "rb"), &std::fclose);
  if (!file) {
    result.reason = "não foi possível abrir " + local_file.string();
    return result;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(local_file, ec);

  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) {
    result.reason = "falha ao iniciar o cliente FTP";
    return result;
  }
  // The remote name is escaped so that it can only ever name a file in the login folder.
  char* escaped = curl_easy_escape(curl.get(), remote_name.c_str(), static_cast<int>(remote_name.size()));
  const std::string url = "ftp://" + host + "/" + (escaped ? escaped : "");
  curl_free(escaped);
  char error[CURL_ERROR_SIZE] = {0};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PORT, port);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READDATA, file.get());
  if (!ec) curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
  curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 0L);  // plain PASV, as the ERP's FTP servers expect
  curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  // No limit on the whole transfer: an archive of 1500 invoices over a slow rural link may take
  // many minutes, and a cut at a fixed time would fail it on every run. Only silence fails.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);  // the connection and the login
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, target.timeout_seconds);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, target.timeout_seconds);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
  if (!target.user_name.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, target.user_name.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, target.password.c_str());
  }
  const CURLcode rc = curl_easy_perform(c);
  if (rc == CURLE_OK) {
    result.ok = true;
    return result;
  }
  long response = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response);
  result.reason = error[0] != 0 ? error : curl_easy_strerror(rc);
  if (response != 0) result.reason += " (resposta " + std::to_string(response) + ")";
  return result;
}

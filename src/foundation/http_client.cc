#include "foundation/http_client.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

size_t AppendBody(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// A non-zero return ends the transfer: once the body is out and a stop was asked for, the answer is
// not worth waiting for.
int StopAfterSending(void* stop, curl_off_t, curl_off_t, curl_off_t upload_total, curl_off_t upload_now) {
  const bool sent = upload_total > 0 && upload_now >= upload_total;
  return sent && static_cast<const std::stop_token*>(stop)->stop_requested() ? 1 : 0;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

THttpResponse HttpPost(const std::string& url, const std::string& body, const THttpPostOptions& options) {
  GlobalInit();
  THttpResponse response;
  const std::unique_ptr<CURL, void (*)(CURL*)> handle(curl_easy_init(), curl_easy_cleanup);
  CURL* curl = handle.get();
  if (curl == nullptr) {
    response.Error = "libcurl não inicializou";
    return response;
  }
  char error[CURL_ERROR_SIZE] = {0};
  // Freed however the call ends; an append that fails leaves the list as it was (the same head
  // comes back from one that works, so the guard lets go of it before taking it again).
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> header_list(nullptr, curl_slist_free_all);
  for (const std::string& header : {"Content-Type: " + options.ContentType, std::string("Expect:")})
    if (curl_slist* longer = curl_slist_append(header_list.get(), header.c_str())) {
      header_list.release();
      header_list.reset(longer);
    }
  curl_slist* headers = header_list.get();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.ConnectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.TimeoutMs);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.Body);
  if (options.Stop.stop_possible()) {
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, StopAfterSending);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &options.Stop);
  }
  const CURLcode rc = curl_easy_perform(curl);
  if (rc == CURLE_OK) {
    response.Completed = true;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.Status);
  } else {
    response.Error = error[0] ? error : curl_easy_strerror(rc);
  }
  return response;
}

// A plain HTTP POST over libcurl, shared by the metrics client and the crash reporter.
#pragma once

#include <stop_token>
#include <string>

struct THttpResponse {
  //! The exchange completed (a status line was read), whatever the status.
  bool Completed = false;
  //! The HTTP status, 0 when the exchange did not complete.
  long Status = 0;
  std::string Body;
  //! The transport's failure text when the exchange did not complete (no connection, time-out...).
  std::string Error;
};

struct THttpPostOptions {
  std::string ContentType = "application/x-www-form-urlencoded";
  long ConnectTimeoutMs = 2000;
  //! Whole exchange; 0 means no limit beyond the connect time-out.
  long TimeoutMs = 10000;
  //! Once a stop is requested, the post ends as soon as the whole body is sent, without waiting
  //! for the answer (the exchange is then not completed). No stop source: the answer is awaited.
  std::stop_token Stop;
};

//! Posts `body` to `url` and returns what came back; never throws for network failures.
THttpResponse HttpPost(const std::string& url, const std::string& body,
                       const THttpPostOptions& options = THttpPostOptions());

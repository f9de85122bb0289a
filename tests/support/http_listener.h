// A small HTTP server on 127.0.0.1 at a port the kernel picks, for the tests of the clients that
// post to a server (metrics events, crash reports): it keeps every request whole and answers each
// with a fixed status and body, at once or, for a test that needs the client to wait, when told to.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tessaran::testing {

class HttpListener {
 public:
  explicit HttpListener(int status = 200, std::string body = "ok");
  ~HttpListener();
  HttpListener(const HttpListener&) = delete;
  HttpListener& operator=(const HttpListener&) = delete;

  //! "127.0.0.1:<port>".
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  int Port() const { return port_; }
  //! The requests received so far, head and body, in arrival order.
  std::vector<std::string> Requests();
  //! Waits for `count` requests (at most 30 seconds, a guard against one that never comes), then
  //! returns what arrived.
  std::vector<std::string> WaitForRequests(size_t count);
  //! From now on a request is kept (WaitForRequests sees it) and its answer held until
  //! ReleaseAnswers, or for at most a minute: a guard that lets a client that wrongly waits for the
  //! answer come back, to be caught by what it saw, instead of hanging the suite.
  void HoldAnswers();
  void ReleaseAnswers();
  //! How many answers have been let go (counted as they start to leave).
  int AnswersSent();

 private:
  void Serve();

  int status_;
  std::string body_;
  int fd_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::condition_variable released_;
  bool holding_ = false;
  bool closing_ = false;
  int answers_sent_ = 0;
  std::vector<std::string> requests_;
  std::thread thread_;
};

//! The body of a request as the listener kept it.
std::string HttpBody(const std::string& request);

//! A socket of `type` bound to 127.0.0.1 on a port the kernel picks (written to `port`).
int BoundLoopbackSocket(int type, int& port);

}  // namespace tessaran::testing

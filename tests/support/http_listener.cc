/*
 * Serves the loopback HTTP server for tests. The constructor binds a port the kernel picks,
 * listens, and starts one thread running Serve. That thread accepts one client at a time and reads
 * each request until its head and any Content-Length body are in. It then stores the request,
 * wakes WaitForRequests, waits while HoldAnswers is on, and sends the fixed reply. mutex_ guards
 * the shared state. The destructor sets closing_, wakes a held answer, and shuts the socket so
 * that accept fails.
 */
#include "support/http_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tessaran::testing {

// Binds with sin_port left at zero, so the kernel chooses a free port; getsockname then reads that
// port back into `port`.
int BoundLoopbackSocket(int type, int& port) {
  const int fd = socket(AF_INET, type, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

HttpListener::HttpListener(int status, std::string body) : status_(status), body_(std::move(body)) {
  fd_ = BoundLoopbackSocket(SOCK_STREAM, port_);
  listen(fd_, 8);
  thread_ = std::thread([this] { Serve(); });
}

HttpListener::~HttpListener() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    closing_ = true;
  }
  released_.notify_all();
  // Shutting the listening socket down makes a blocked accept fail, so Serve returns and join can
  // finish.
  shutdown(fd_, SHUT_RDWR);
  close(fd_);
  thread_.join();
}

std::vector<std::string> HttpListener::Requests() {
  std::lock_guard<std::mutex> guard(mutex_);
  return requests_;
}

std::vector<std::string> HttpListener::WaitForRequests(size_t count) {
  std::unique_lock<std::mutex> lock(mutex_);
  arrived_.wait_for(lock, std::chrono::seconds(30), [&] { return requests_.size() >= count; });
  return requests_;
}

void HttpListener::HoldAnswers() {
  std::lock_guard<std::mutex> guard(mutex_);
  holding_ = true;
}

void HttpListener::ReleaseAnswers() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    holding_ = false;
  }
  released_.notify_all();
}

int HttpListener::AnswersSent() {
  std::lock_guard<std::mutex> guard(mutex_);
  return answers_sent_;
}

void HttpListener::Serve() {
  for (;;) {
    const int client = accept(fd_, nullptr, nullptr);
    if (client < 0) return;
    std::string request;
    char buffer[4096];
    size_t expected = std::string::npos;
    while (expected == std::string::npos || request.size() < expected) {
      const ssize_t got = recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      request.append(buffer, static_cast<size_t>(got));
      const size_t end = request.find("\r\n\r\n");
      if (end != std::string::npos && expected == std::string::npos) {
        const size_t at = request.find("Content-Length: ");
        // The 16 skips "Content-Length: ". Example: a head ending at offset 120 with a length of
        // 15 gives 120 + 4 + 15 = 139 bytes. With no such header the result is 124, the head
        // alone.
        expected = end + 4 + (at == std::string::npos ? 0 : std::stoul(request.substr(at + 16)));
      }
    }
    {
      std::unique_lock<std::mutex> lock(mutex_);
      requests_.push_back(request);
      arrived_.notify_all();
      // wait_for releases mutex_ while waiting, so Requests and ReleaseAnswers can run; it returns
      // on release, on closing_, or after a minute.
      released_.wait_for(lock, std::chrono::minutes(1), [this] { return !holding_ || closing_; });
      // Counted before it leaves: a client that has the answer finds it counted.
      ++answers_sent_;
    }
    const std::string answer = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Length: " +
                               std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
    send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
    close(client);
  }
}

std::string HttpBody(const std::string& request) { return request.substr(request.find("\r\n\r\n") + 4); }

}  // namespace tessaran::testing

#include "foundation/metrics.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "foundation/http_client.h"

namespace {

// A socket bound to 127.0.0.1 on a port the kernel picks.
int BoundSocket(int type, int& port) {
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

// Answers each request with a fixed status and body and keeps what it received.
class HttpListener {
 public:
  HttpListener(int status, std::string body) : status_(status), body_(std::move(body)) {
    fd_ = BoundSocket(SOCK_STREAM, port_);
    listen(fd_, 4);
    thread_ = std::thread([this] { Serve(); });
  }
  ~HttpListener() {
    stop_ = true;
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> guard(mutex_);
    return requests_;
  }

 private:
  void Serve() {
    while (!stop_) {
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
          expected = end + 4 + (at == std::string::npos ? 0 : std::stoul(request.substr(at + 16)));
        }
      }
      {
        std::lock_guard<std::mutex> guard(mutex_);
        requests_.push_back(request);
      }
      const std::string answer = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Length: " +
                                 std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
      send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
      close(client);
    }
  }

  int status_;
  std::string body_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

std::string BodyOf(const std::string& request) { return request.substr(request.find("\r\n\r\n") + 4); }

TEST(MetricsTest, EventIsPostedAsJsonToEvents) {
  HttpListener listener(200, "ok");
  TMetricsClient client;
  client.Host = listener.Host();
  client.Prefix = "app";
  client.Enabled = true;
  EXPECT_TRUE(client.PostEvent("TThreadConnectionPool.CrossThreadDispose", "conexão \"x\"", "Dispose"));
  EXPECT_EQ(client.LastError, "");
  const auto requests = listener.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].rfind("POST /events HTTP/1.1\r\n", 0), 0u) << requests[0];
  EXPECT_NE(requests[0].find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
  EXPECT_EQ(BodyOf(requests[0]),
            "{\"what\":\"TThreadConnectionPool.CrossThreadDispose\",\"data\":\"conexão \\\"x\\\"\","
            "\"tags\":[\"app\",\"Dispose\"]}");
  client.Prefix = "";
  EXPECT_EQ(client.EventDocument("w", "d", "t"), "{\"what\":\"w\",\"data\":\"d\",\"tags\":[\"t\"]}");
}

TEST(MetricsTest, RefusedEventIsAFailureAndKeepsTheClientEnabled) {
  HttpListener listener(500, "fila cheia");
  TMetricsClient client;
  client.Host = listener.Host();
  client.Enabled = true;
  EXPECT_FALSE(client.PostEvent("w", "d", "t"));
  EXPECT_EQ(client.LastError, "Falha ao registrar evento: fila cheia");
  EXPECT_TRUE(client.Enabled);
}

TEST(MetricsTest, FirstConnectionFailureTurnsEventsOff) {
  int port = 0;
  const int fd = BoundSocket(SOCK_STREAM, port);  // bound, never listening: connections are refused
  for (bool silent : {false, true}) {
    TMetricsClient client;
    client.Host = "127.0.0.1:" + std::to_string(port);
    client.Enabled = true;
    client.Silent = silent;
    EXPECT_FALSE(client.PostEvent("w", "d", "t"));
    EXPECT_FALSE(client.Enabled);
    if (silent)
      EXPECT_EQ(client.LastError, "");
    else
      EXPECT_EQ(client.LastError.rfind("Falha ao conectar em " + client.Host + ": ", 0), 0u) << client.LastError;
    EXPECT_TRUE(client.PostEvent("w", "d", "t"));  // off: returns at once
    EXPECT_EQ(client.LastError, "");
  }
  close(fd);
}

TEST(MetricsTest, CountersAreSentAsStatsdLinesFollowedByALineFeed) {
  int port = 0;
  const int fd = BoundSocket(SOCK_DGRAM, port);
  timeval timeout{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  auto receive = [&] {
    char buffer[256];
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    return got < 0 ? std::string("<nada>") : std::string(buffer, static_cast<size_t>(got));
  };
  TMetricsClient client;
  client.Host = "127.0.0.1";
  client.Port = std::to_string(port);
  client.Increment("ignorado");  // not enabled: nothing goes out
  client.Enabled = true;
  client.Increment("a.b");
  client.Prefix = "app";
  client.Increment("threadconnectionpool.cross_thread_dispose_blocked");
  EXPECT_EQ(receive(), "a.b:1|c");
  EXPECT_EQ(receive(), "\n");
  EXPECT_EQ(receive(), "app.threadconnectionpool.cross_thread_dispose_blocked:1|c");
  EXPECT_EQ(receive(), "\n");
  close(fd);
}

TEST(HttpClientTest, PostReturnsStatusAndBody) {
  HttpListener listener(201, "criado");
  THttpPostOptions options;
  options.ContentType = "application/json";
  const THttpResponse response = HttpPost("http://" + listener.Host() + "/crash", "{}", options);
  EXPECT_TRUE(response.Completed);
  EXPECT_EQ(response.Status, 201);
  EXPECT_EQ(response.Body, "criado");
  ASSERT_EQ(listener.Requests().size(), 1u);
  EXPECT_NE(listener.Requests()[0].find("Content-Type: application/json\r\n"), std::string::npos);
}

}  // namespace

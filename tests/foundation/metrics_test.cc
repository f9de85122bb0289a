/*
 * Tests the metrics client, which posts events as a JSON document to an HTTP /events endpoint and
 * sends counters as statsd lines over UDP, plus one test of the plain HTTP post helper. Each test
 * sets Host, Prefix and Enabled on a fresh TMetricsClient, then checks what a loopback
 * HttpListener or a bound UDP socket received and what LastError holds. A refused connection turns
 * Enabled off, while a server that answers with an error leaves it on.
 */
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
#include "support/http_listener.h"

namespace {

using tessaran::testing::BoundLoopbackSocket;
using tessaran::testing::HttpBody;
using tessaran::testing::HttpListener;


// The body is JSON even though the header says form-urlencoded, and both are pinned. Prefix
// becomes the first tag, quotes in data are escaped with a backslash, and non-ASCII text is passed
// through as it is.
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
  EXPECT_EQ(HttpBody(requests[0]),
            "{\"what\":\"TThreadConnectionPool.CrossThreadDispose\",\"data\":\"conexão \\\"x\\\"\","
            "\"tags\":[\"app\",\"Dispose\"]}");
  // With an empty Prefix no tag is added for it, so tags holds only the given tag.
  client.Prefix = "";
  EXPECT_EQ(client.EventDocument("w", "d", "t"), "{\"what\":\"w\",\"data\":\"d\",\"tags\":[\"t\"]}");
}

// A 500 reply makes PostEvent return false and appends the reply body to LastError, but later
// events are still tried.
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
  const int fd = BoundLoopbackSocket(SOCK_STREAM, port);  // bound, never listening: connections are refused
  // Both values of Silent are run: Silent only hides the error text, and Enabled goes off either
  // way.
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
    // In the non-silent pass LastError was set just before, so this also shows the call clears it.
    EXPECT_TRUE(client.PostEvent("w", "d", "t"));  // off: returns at once
    EXPECT_EQ(client.LastError, "");
  }
  close(fd);
}

TEST(MetricsTest, CountersAreSentAsStatsdLinesFollowedByALineFeed) {
  int port = 0;
  const int fd = BoundLoopbackSocket(SOCK_DGRAM, port);
  // A two-second receive timeout makes a missing datagram come back as "<nada>" instead of hanging
  // the test.
  timeval timeout{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  auto receive = [&] {
    char buffer[256];
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    return got < 0 ? std::string("<nada>") : std::string(buffer, static_cast<size_t>(got));
  };
  TMetricsClient client;
  // Counters take the port from Port, while events take it inside Host.
  client.Host = "127.0.0.1";
  client.Port = std::to_string(port);
  client.Increment("ignorado");  // not enabled: nothing goes out
  client.Enabled = true;
  client.Increment("a.b");
  client.Prefix = "app";
  client.Increment("threadconnectionpool.cross_thread_dispose_blocked");
  // Each counter arrives as two datagrams, the line and then a lone line feed. The prefix is
  // joined with a dot only once it is set.
  EXPECT_EQ(receive(), "a.b:1|c");
  EXPECT_EQ(receive(), "\n");
  EXPECT_EQ(receive(), "app.threadconnectionpool.cross_thread_dispose_blocked:1|c");
  EXPECT_EQ(receive(), "\n");
  close(fd);
}

// Completed is true once a reply came back, and Status and Body are taken from it. The ContentType
// option becomes the request's Content-Type header.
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

// An attachment the database administrator ends (DELETE FROM MON$ATTACHMENTS) while the agent is
// using it. The server does not always answer what the client sends over such an attachment
// afterwards, and the client then waits for ever; so once an error says the attachment is gone, not
// one more byte may go to the server, and the connection says so at once to whoever uses it next.
// The agent reaches the tests' Firebird server through a relay that, after the server's answer to
// the cut, keeps whatever the client sends from the server and counts it.
#include <arpa/inet.h>
#include <ibase.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/data/kro_query.h"
#include "foundation/data/sql_connection.h"
#include "foundation/data/sql_query.h"
#include "support/firebird_server.h"

namespace {

using ::testing::HasSubstr;
using tessaran::testing::FirebirdServer;

// Relays connections from a port of its own to the server's. Once armed, on the connections made so
// far, the server's answer that says the attachment was ended (it carries isc_att_shutdown) is passed
// on, and what the client sends after it is counted and dropped, as a server that stopped reading
// would, and the relay hangs up at once: a client that sent and waits for an answer fails the test
// instead of hanging it. Silenced, it drops what the client sends and never answers.
class SilencingRelay {
 public:
  explicit SilencingRelay(int server_port) : server_port_(server_port) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("relay: no port");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~SilencingRelay() {
    stop_ = true;
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    acceptor_.join();
    for (auto& pipe : pipes_) pipe.join();
  }

  int port() const { return port_; }
  //! From the server's answer to the cut on, the client speaks to no one.
  void Arm() {
    hang_up_on_send_ = true;
    answered_ = false;
    affected_ = accepted_.load();
    armed_ = true;
  }
  //! From now on the client speaks to no one, as to a server that takes requests and never answers.
  //! Only after a minute of that does the relay hang up: a guard, so that a client that is never
  //! given up fails the test (HungUp) instead of hanging it.
  void Silence() {
    silenced_at_ = std::chrono::steady_clock::now().time_since_epoch().count();
    hang_up_on_send_ = false;
    answered_ = true;
    affected_ = accepted_.load();
    armed_ = true;
  }
  //! Bytes the client sent after that answer.
  long long BytesAfterTheAnswer() const { return dropped_; }
  //! Whether the relay hung up on a client (for sending after the answer, or when silenced for a minute).
  bool HungUp() const { return hung_up_; }

 private:
  void Accept() {
    for (;;) {
      const int client = accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      const int server = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<uint16_t>(server_port_));
      if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(client);
        close(server);
        continue;
      }
      const int number = accepted_++;
      pipes_.emplace_back([this, client, server, number] { Relay(client, server, number); });
    }
  }

  // Only the connections made before Arm or Silence: the client's later ones (the watch's own
  // question to the server, say) go through.
  void Relay(int client, int server, int number) {
    char buffer[65536];
    while (!stop_) {
      const bool armed = armed_ && number < affected_;
      pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      if (poll(fds, 2, 100) < 0) break;
      const auto since = std::chrono::steady_clock::now().time_since_epoch().count() - silenced_at_;
      if (armed && answered_ && !hang_up_on_send_ && since > std::chrono::nanoseconds(kSilenceGuard).count()) {
        hung_up_ = true;
        break;
      }
      if (fds[1].revents != 0) {
        const ssize_t got = read(server, buffer, sizeof buffer);
        if (got <= 0 || write(client, buffer, static_cast<size_t>(got)) != got) break;
        if (armed && !answered_ && SaysEnded(buffer, static_cast<size_t>(got))) answered_ = true;
      }
      if (fds[0].revents != 0) {
        const ssize_t got = read(client, buffer, sizeof buffer);
        if (got <= 0) break;
        if (armed && answered_) {
          dropped_ += got;
          if (hang_up_on_send_) {
            hung_up_ = true;
            break;
          }
        } else if (write(server, buffer, static_cast<size_t>(got)) != got) {
          break;
        }
      }
    }
    close(client);
    close(server);
  }

  // The wire carries a status vector's codes as 4-byte big-endian integers.
  static bool SaysEnded(const char* data, size_t size) {
    const uint32_t code = htonl(static_cast<uint32_t>(isc_att_shutdown));
    for (size_t at = 0; at + sizeof code <= size; ++at)
      if (std::memcmp(data + at, &code, sizeof code) == 0) return true;
    return false;
  }

  static constexpr std::chrono::minutes kSilenceGuard{1};
  int server_port_;
  int port_ = 0;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<bool> armed_{false};
  std::atomic<int> accepted_{0};
  std::atomic<int> affected_{0};
  std::atomic<bool> answered_{false};
  std::atomic<long long> dropped_{0};
  std::atomic<bool> hang_up_on_send_{false};
  std::atomic<bool> hung_up_{false};
  std::atomic<std::chrono::steady_clock::rep> silenced_at_{0};
  std::thread acceptor_;
  std::vector<std::thread> pipes_;  // touched by the acceptor only, joined after it
};

// What the agent was doing when its attachment was ended; `cut` ends it (and arms the relay) at the
// case's moment, and the case returns once it has seen the error.
struct Case {
  const char* name;
  std::function<void(TSQLConnection&, std::unique_ptr<TSQLQuery>&, const std::function<void()>& cut)> run;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

template <typename Action>
void ExpectLost(Action action) {
  try {
    action();
    ADD_FAILURE() << "no error after the attachment was ended";
  } catch (const EConnectionLost& e) {
    EXPECT_TRUE(IsConnectionLost(e));
  }
}

const Case kCases[] = {
    // The rollback after a failed statement of the connection's own transaction.
    {"WriteInTheExplicitTransaction",
     [](TSQLConnection& connection, std::unique_ptr<TSQLQuery>&, const std::function<void()>& cut) {
       connection.StartTransaction({});
       connection.ExecuteDirect("INSERT INTO T (ID) VALUES (1)");
       cut();
       ExpectLost([&] { connection.ExecuteDirect("INSERT INTO T (ID) VALUES (2)"); });
       connection.Rollback({});
     }},
    // A commit that fails leaves nothing to roll back over the wire.
    {"CommitOfTheExplicitTransaction",
     [](TSQLConnection& connection, std::unique_ptr<TSQLQuery>&, const std::function<void()>& cut) {
       connection.StartTransaction({});
       connection.ExecuteDirect("INSERT INTO T (ID) VALUES (1)");
       cut();
       ExpectLost([&] { connection.Commit({}); });
     }},
    // A query opened again: the end of its earlier read's transaction is what fails.
    {"QueryOpenedAgain",
     [](TSQLConnection& connection, std::unique_ptr<TSQLQuery>& query, const std::function<void()>& cut) {
       query = std::make_unique<TSQLQuery>(connection);
       query->SetSQL("SELECT ID FROM T");
       query->Open();
       query->SetSQL("SELECT COUNT(*) FROM RDB$RELATIONS");
       cut();
       ExpectLost([&] { query->Open(); });
     }},
    // A cursor walked when the cut comes; the query outlives the attachment and a new one.
    {"CursorWalk",
     [](TSQLConnection& connection, std::unique_ptr<TSQLQuery>& query, const std::function<void()>& cut) {
       query = std::make_unique<TSQLQuery>(connection);
       query->SetSQL("SELECT a.RDB$FIELD_NAME FROM RDB$FIELDS a CROSS JOIN RDB$FIELDS b");
       query->SetForwardOnly(true);
       query->Open();
       cut();
       ExpectLost([&] {
         for (int row = 0; row < 10000000 && !query->Eof(); ++row) query->Next();
       });
     }},
};

class ConnectionLostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    database_ = (server_.data_dir() / "cut.fdb").string();
    const std::string sql = "CREATE DATABASE '" + server_.ConnectionString(database_) + "' USER '" + server_.user() +
                            "' PASSWORD '" + server_.password() + "' DEFAULT CHARACTER SET WIN1252";
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.c_str(), 3, nullptr)) RaiseDatabaseError(status);
    isc_detach_database(status, &db);
    Connect(administrator_, server_.port());
    administrator_.ExecuteDirect("CREATE TABLE T (ID INTEGER)");
  }

  void Connect(TSQLConnection& connection, int port) {
    connection.Params.SetValue("database", "127.0.0.1/" + std::to_string(port) + ":" + database_);
    connection.Params.SetValue("user_name", server_.user());
    connection.Params.SetValue("password", server_.password());
    connection.Open();
  }

  int Count(const std::string& sql) {
    TSQLQuery query(administrator_);
    query.SetSQL(sql);
    query.Open();
    return query.Fields(0).AsInteger();
  }

  FirebirdServer server_;
  std::string database_;
  TSQLConnection administrator_;
};

class ConnectionCutTest : public ConnectionLostTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ConnectionCutTest, NothingMoreIsSentAndTheNextUseFailsAtOnce) {
  SilencingRelay relay(server_.port());
  TSQLConnection connection;
  Connect(connection, relay.port());
  std::unique_ptr<TSQLQuery> query;
  const auto cut = [&] {
    administrator_.ExecuteDirect("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0");
    relay.Arm();
  };
  GetParam().run(connection, query, cut);
  EXPECT_TRUE(connection.Lost());
  EXPECT_FALSE(connection.InTransaction());
  // Whoever comes next is told at once, in the agent's words with the server's after them: nothing
  // goes to the server (the relay would count it and hang up), so nothing waits for its answer.
  try {
    TSQLQuery next(connection);
    next.SetSQL("SELECT 1 FROM RDB$DATABASE");
    next.Open();
    ADD_FAILURE() << "a lost connection was used";
  } catch (const EConnectionLost& e) {
    EXPECT_THAT(e.Message(), HasSubstr("Conexão com o banco de dados perdida: o servidor Firebird de 127.0.0.1/"));
    EXPECT_THAT(e.Message(), HasSubstr("Mensagem do Firebird: "));
  }
  EXPECT_THROW(connection.Commit({}), EConnectionLost);
  connection.Close();
  EXPECT_EQ(relay.BytesAfterTheAnswer(), 0);

  // Nothing of the ended attachment was committed, and a new Open is a new attachment on which
  // the query left from the old one is released without touching it.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM T"), 0);
  Connect(connection, server_.port());
  EXPECT_FALSE(connection.Lost());
  TSQLQuery fresh(connection);
  fresh.SetSQL("SELECT COUNT(*) FROM RDB$DATABASE");
  fresh.Open();
  query.reset();
  fresh.Close();
  fresh.Open();
  EXPECT_EQ(fresh.Fields(0).AsInteger(), 1);
}

// A call whose answer will not come: the server took the request as it ended the attachment, or the
// request never reached it. The watch asks the server and gives the call up as a lost connection
// before the relay hangs up. A call the server is working on (a lock wait here) is left alone: it
// ends as the server ends it, when its lock wait runs out.
TEST_F(ConnectionLostTest, OnlyACallTheServerDoesNotWorkOnIsGivenUp) {
  TAttachmentWatch watch(std::chrono::milliseconds(200));
  administrator_.ExecuteDirect("INSERT INTO T (ID) VALUES (7)");
  struct Case {
    const char* name;
    bool silence, cut, lock;
  };
  const Case cases[] = {
      {"ended and silent", true, true, false},
      {"silent", true, false, false},
      {"waiting for a lock", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SilencingRelay relay(server_.port());
    TSQLConnection connection;
    connection.LockTimeout = 3;
    connection.Watch = &watch;
    Connect(connection, relay.port());
    if (c.lock) {
      administrator_.StartTransaction({});
      administrator_.ExecuteDirect("UPDATE T SET ID = 8 WHERE ID = 7");
    }
    if (c.silence) relay.Silence();
    if (c.cut)
      administrator_.ExecuteDirect(
          "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0");
    try {
      connection.ExecuteDirect("UPDATE T SET ID = 9 WHERE ID = 7");
      ADD_FAILURE() << "the call was answered";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(IsConnectionLost(e), !c.lock) << e.Message();
      if (c.lock) {
        // The server's own answer when the lock wait runs out, the row still held.
        EXPECT_THAT(e.Message(), HasSubstr("update conflicts with concurrent update"));
      }
    }
    EXPECT_FALSE(relay.HungUp());
    EXPECT_EQ(connection.Lost(), !c.lock);
    if (c.lock) administrator_.Rollback({});
  }
}

INSTANTIATE_TEST_SUITE_P(Cuts, ConnectionCutTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

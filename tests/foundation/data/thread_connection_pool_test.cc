#include "foundation/data/thread_connection_pool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <stdexcept>
#include <thread>
#include <vector>

#include "foundation/data/active_collection.h"
#include "foundation/data/active_record.h"
#include "foundation/data/kro_query.h"
#include "foundation/data/query_builder.h"
#include "foundation/logging.h"
#include "foundation/metrics.h"
#include "scratch_db.h"
#include "support/exception_matchers.h"

namespace {

using ::tessaran::testing::Caught;

// Keeps the WARN messages of the logger it is given to.
class WarningCapture : public TLogAppender {
 public:
  explicit WarningCapture(std::vector<std::string>* warnings) : TLogAppender("warnings"), warnings_(warnings) {}
  void Append(const TLogEvent& event) override {
    if (event.Level == LogLevel::Warn) warnings_->push_back(event.Message);
  }

 private:
  std::vector<std::string>* warnings_;
};

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = db_.Connect();
    main_->ExecuteDirect("CREATE TABLE T (ID INTEGER)");
    logs_.Root().AddAppender(std::make_unique<WarningCapture>(&warnings_));
    pool_ = std::make_unique<TThreadConnectionPool>(*main_, TMetricas{}, &log_);
    ThreadConnection = main_.get();
    warnings_.clear();
  }
  void TearDown() override {
    pool_.reset();
    ThreadConnection = nullptr;
  }

  TLogManager logs_;
  TLog log_{logs_.Root()};  // the owner's log, the one the run writes to
  ScratchDatabase db_;
  std::unique_ptr<TSQLConnection> main_;
  std::unique_ptr<TThreadConnectionPool> pool_;
  // Static: the appender outlives each test, the logger keeping it.
  static inline std::vector<std::string> warnings_;
};

TEST_F(PoolTest, MainThreadAlwaysGetsTheMainConnection) {
  EXPECT_EQ(pool_->Acquire(), main_.get());
  pool_->Release(main_.get());
  pool_->Release(main_.get());
  EXPECT_TRUE(main_->Connected());
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(PoolTest, WorkerGetsOneCountedCloneThatIsFreedAtTheLastRelease) {
  std::thread worker([&] {
    TSQLConnection* first = pool_->Acquire();
    TSQLConnection* second = pool_->Acquire();
    ASSERT_NE(first, main_.get());
    EXPECT_EQ(first, second);
    EXPECT_EQ(ThreadConnection, first);
    EXPECT_TRUE(first->Connected());
    EXPECT_EQ(pool_->RefCountOf(first), 2);
    // Queries made on the worker run on its clone.
    EXPECT_EQ(ExecSQL("INSERT INTO T (ID) VALUES (7)"), 1);
    EXPECT_EQ(QueryValueNoParams("SELECT SUM(ID) FROM T").AsInt64(), 7);
    EXPECT_EQ(pool_->RefCountOf(first), 2);
    pool_->Release(first);
    EXPECT_EQ(pool_->RefCountOf(first), 1);
    pool_->Release(first);
    EXPECT_EQ(pool_->RefCountOf(first), 0);
    EXPECT_EQ(ThreadConnection, nullptr);
  });
  worker.join();
  EXPECT_TRUE(warnings_.empty());
}

// A worker whose work raises still gives its connection back: the clone is freed on the thread that
// took it, and the thread is left with no connection.
TEST_F(PoolTest, AHeldConnectionGoesBackWhenItsHolderLeavesByAnException) {
  std::thread worker([&] {
    TSQLConnection* held = nullptr;
    try {
      const TPooledConnection conexao(*pool_);
      held = &conexao.Connection();
      EXPECT_EQ(ThreadConnection, held);
      EXPECT_EQ(pool_->RefCountOf(held), 1);
      throw std::runtime_error("falha no meio do trabalho");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(pool_->RefCountOf(held), 0);
    EXPECT_EQ(ThreadConnection, nullptr);
  });
  worker.join();
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(PoolTest, ReleaseFromAnotherThreadChangesNothingAndWarnsOnce) {
  // A counter service on 127.0.0.1 receives the refusal when the pool was given a counter client.
  const int udp = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(udp, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(udp, reinterpret_cast<sockaddr*>(&addr), &len);
  timeval timeout{2, 0};
  setsockopt(udp, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  TMetricsClient contadores;
  contadores.Host = "127.0.0.1";
  contadores.Port = std::to_string(ntohs(addr.sin_port));
  contadores.Enabled = true;
  pool_ = std::make_unique<TThreadConnectionPool>(*main_, TMetricas{nullptr, &contadores}, &log_);

  TSQLConnection* clone = nullptr;
  uint32_t owner = 0;
  std::thread worker([&] {
    clone = pool_->Acquire();
    owner = CurrentThreadId();
  });
  worker.join();
  pool_->Release(clone);  // from the main thread
  EXPECT_EQ(pool_->RefCountOf(clone), 1);
  EXPECT_TRUE(clone->Connected());
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0], "TThreadConnectionPool.Dispose bloqueado: thread " + std::to_string(CurrentThreadId()) +
                              " tentou liberar conexao pertencente a thread " + std::to_string(owner) +
                              " (RefCount atual=1). Operacao ignorada para evitar fechar/liberar uma conexao em uso "
                              "por outra thread.");
  char buffer[128];
  const ssize_t got = recv(udp, buffer, sizeof buffer, 0);
  EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0),
            "threadconnectionpool.cross_thread_dispose_blocked:1|c");
  pool_.reset();
  close(udp);
}

TEST_F(PoolTest, AFailedCloneRaises) {
  TSQLConnection broken;
  broken.Params.SetValue("database", "/nao/existe/erp.fdb");
  broken.Params.SetValue("user_name", "SYSDBA");
  TThreadConnectionPool pool(broken);
  std::thread worker([&] { EXPECT_THROW(pool.Acquire(), EDatabaseError); });
  worker.join();
}

TEST_F(PoolTest, ThreadTransactionRoutinesActOnTheThreadConnection) {
  StartThreadTransaction();
  EXPECT_TRUE(main_->InTransaction());
  ExecSQL("INSERT INTO T (ID) VALUES (1)");
  RollbackThreadTransaction();
  EXPECT_FALSE(main_->InTransaction());
  StartThreadTransaction();
  ExecSQL("INSERT INTO T (ID) VALUES (2)");
  CommitThreadTransaction();
  CommitThreadTransaction();  // nothing open: nothing happens
  EXPECT_EQ(QueryValueNoParams("SELECT LIST(ID) FROM T").AsString(), "2");
}

// A thread whose owner gave it no connection: the data layer takes none from the pool behind the
// owner's back, and each object says so with its own message.
TEST_F(PoolTest, AThreadGivenNoConnectionIsToldSoByEveryDataObject) {
  constexpr char kNoneOnThread[] = "Nenhuma conexão com o banco de dados disponível nesta thread";
  constexpr char kNotStarted[] = "Conexão com o banco de dados não iniciada";
  struct Case {
    const char* what;
    std::function<void()> use;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"query", [] { TKroQuery query; }, kNoneOnThread},
      {"statement", [] { ExecSQL("INSERT INTO T (ID) VALUES (1)"); }, kNoneOnThread},
      {"delete", [] { DeleteWhere("T", ""); }, kNoneOnThread},
      {"server clock", [] { ServerNow(); }, kNoneOnThread},
      {"builder", [] { TQueryBuilder builder; }, kNotStarted},
      {"record", [] { TActiveRecord record; }, kNotStarted},
      {"collection", [] { TActiveCollection collection; }, kNotStarted},
  };
  main_->ExecuteDirect("INSERT INTO T (ID) VALUES (5)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string message = "nothing raised";
    std::thread worker([&] {
      try {
        c.use();
      } catch (const std::exception& e) {
        message = e.what();
      }
    });
    worker.join();
    EXPECT_EQ(message, c.message);
  }
  EXPECT_EQ(QueryValueNoParams("SELECT LIST(ID) FROM T").AsString(), "5");
  EXPECT_TRUE(warnings_.empty());
}

// A worker's clone goes where the main connection went: in-process here, as no server answers in
// the tests. One told to go through this machine's server fails where that server does not answer,
// rather than open the file beside the engine that has it.
TEST_F(PoolTest, AWorkersCloneTakesTheWayTheMainConnectionTook) {
  ASSERT_EQ(main_->Route(), TSQLConnection::TRoute::kInProcess);
  std::thread worker([&] {
    TSQLConnection* clone = pool_->Acquire();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Route(), TSQLConnection::TRoute::kInProcess);
    pool_->Release(clone);
  });
  worker.join();
  TSQLConnection served;
  served.Params = main_->Params;
  served.FollowRoute(TSQLConnection::TRoute::kLocalServer);
  EXPECT_THAT([&] { served.Open(); },
              ::testing::ThrowsMessage<EDatabaseError>(::testing::AllOf(
                  ::testing::HasSubstr("O servidor Firebird desta máquina, pelo qual"),
                  ::testing::HasSubstr("Mensagem do Firebird: Unable to complete network request"))));
  EXPECT_FALSE(served.Connected());
}

TEST(ConnectionFactoryTest, DatabaseTextAndUnopenedConnections) {
  TDatabaseConfig remote("c:\\db.fdb", "u", "p");
  remote.SetServer("srv", 3050);
  TDatabaseConfig none("", "SYSDBA", "x");
  auto connection = CreateConnection(none);
  EXPECT_FALSE(connection->Connected());
  EXPECT_EQ(connection->Params.Values("SQLDialect"), "3");
  EXPECT_EQ(connection->ConnectionName, "ConexaoZerb");
  auto blank = CloneConnection(nullptr);
  EXPECT_FALSE(blank->Connected());
  EXPECT_EQ(blank->Params.Items().size(), 0u);
  // The remote text is built before the attempt to open; 127.0.0.1 has no server on port 1.
  remote.SetServer("127.0.0.1", 1);
  const auto e = Caught<EDatabaseError>([&] { CreateConnection(remote); });
  ASSERT_TRUE(e);
  EXPECT_TRUE(IsConnectionLost(*e) || e->Message().find("127.0.0.1") != std::string::npos) << e->Message();
}

// The client library turns a file name into the system's bytes and refused every accented one
// ("Cannot transliterate") in a process that never chose a locale, as the agent and this test are.
TEST(ConnectionFactoryTest, ADatabaseAtAnAccentedPathOpens) {
  ScratchDatabase scratch;
  tessaran::testing::TempDir dir("tessaran-acentos");
  const std::filesystem::path folder = dir.path() / "Administração";
  std::filesystem::create_directories(folder);
  const std::filesystem::path database = folder / "ERP São João.fdb";
  std::filesystem::copy_file(scratch.Path(), database);
  auto connection = CreateConnection(TDatabaseConfig(database.string(), "SYSDBA", "masterkey"));
  ASSERT_TRUE(connection->Connected());
  EXPECT_EQ(connection->ExecuteDirect("CREATE TABLE Nota (Id INTEGER)"), 0);
  connection->Close();
  EXPECT_TRUE(std::filesystem::exists(database));
}

}  // namespace

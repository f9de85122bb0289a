// A run asked to stop cancels the database calls that outlast a short grace: the call fails at once
// as cancelled and the connection serves the next statement; a call that ends within the grace is
// left alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "foundation/data/sql_connection.h"
#include "foundation/data/sql_query.h"
#include "scratch_db.h"

namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Runs until cancelled (or for a very long while): a call that never ends by itself.
constexpr char kEndlessBlock[] =
    "EXECUTE BLOCK AS DECLARE i BIGINT = 0; BEGIN WHILE (i < 100000000000) DO i = i + 1; END";

// A connection to `db` that `watch` watches (and cancels when told to).
std::unique_ptr<TSQLConnection> WatchedConnection(ScratchDatabase& db, TAttachmentWatch& watch) {
  std::unique_ptr<TSQLConnection> connection = db.Connect();
  connection->Close();
  connection->Watch = &watch;
  connection->Open();
  return connection;
}

TEST(CallCancelTest, ACallUnderWayIsCancelledAndTheConnectionGoesOn) {
  ScratchDatabase db;
  TAttachmentWatch watch;
  std::unique_ptr<TSQLConnection> connection = WatchedConnection(db, watch);
  std::promise<void> started;
  std::thread stopper([&] {
    started.get_future().wait();
    watch.CancelCallsAfter(std::chrono::milliseconds(0));
  });
  TSQLQuery endless(*connection);
  endless.SetParamCheck(false);
  endless.SetSQL(kEndlessBlock);
  started.set_value();
  EXPECT_THAT([&] { endless.ExecSQL(); },
              ThrowsMessage<EOperationCancelled>(HasSubstr("Operação no banco de dados cancelada porque a execução está "
                                                           "sendo encerrada")));
  stopper.join();
  EXPECT_TRUE(connection->Connected());
  EXPECT_FALSE(connection->Lost());
  connection->Close();
}

TEST(CallCancelTest, ACallWithinTheGraceEnds) {
  ScratchDatabase db;
  TAttachmentWatch watch;
  std::unique_ptr<TSQLConnection> connection = WatchedConnection(db, watch);
  watch.CancelCallsAfter(std::chrono::seconds(30));
  connection->ExecuteDirect("CREATE TABLE T (ID INTEGER)");
  EXPECT_EQ(connection->ExecuteDirect("INSERT INTO T VALUES (1)"), 1);
  connection->Close();
}

// The marking of a delivered archive runs with a grace of its own: the stop that cancels every other
// call at once lets it end, and the calls after its scope are cancelled again.
TEST(CallCancelTest, ACallWithAGraceOfItsOwnEndsAndTheNextIsCancelled) {
  ScratchDatabase db;
  TAttachmentWatch watch;
  std::unique_ptr<TSQLConnection> connection = WatchedConnection(db, watch);
  watch.CancelCallsAfter(std::chrono::milliseconds(0));
  TSQLQuery block(*connection);
  block.SetParamCheck(false);
  {
    const TSQLConnection::TGraceAfterStop grace(*connection, std::chrono::seconds(60));
    // Long enough to be cancelled many times over without its grace (the stop looks every 50 ms).
    block.SetSQL("EXECUTE BLOCK AS DECLARE i BIGINT = 0; BEGIN WHILE (i < 3000000) DO i = i + 1; END");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_NO_THROW(block.ExecSQL());
    EXPECT_GT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
  }
  block.SetSQL(kEndlessBlock);
  EXPECT_THROW(block.ExecSQL(), EOperationCancelled);
  EXPECT_TRUE(connection->Connected());
  connection->Close();
}

}  // namespace

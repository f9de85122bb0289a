// A run asked to stop cancels the database calls that outlast a short grace: the call fails at once
// as cancelled and the connection serves the next statement; a call that ends within the grace is
// left alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "foundation/data/sql_connection.h"
#include "foundation/data/sql_query.h"
#include "scratch_db.h"
#include "support/firebird_server.h"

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
// call at once lets it end, and the calls after its scope are cancelled again. The call with the
// grace waits for a row a session holds; a call without one, begun while it waits, is cancelled by
// the watch, which looked at the waiting call as well; only then does the session let the row go.
TEST(CallCancelTest, ACallWithAGraceOfItsOwnEndsAndTheNextIsCancelled) {
  ScratchDatabase db;
  {
    std::unique_ptr<TSQLConnection> setup = db.Connect();
    setup->ExecuteDirect("CREATE TABLE T (ID INTEGER)");
    setup->ExecuteDirect("INSERT INTO T VALUES (1)");
    // A row's triggers run before the statement waits for the row: the event says that the call
    // with the grace has reached the held row.
    setup->ExecuteDirect("CREATE TRIGGER T_ESPERA FOR T BEFORE UPDATE AS BEGIN IF (NEW.ID = 3) THEN "
                         "IN AUTONOMOUS TRANSACTION DO POST_EVENT 'TESSARAN_TESTE_ESPERA'; END");
    setup->Close();
  }
  TAttachmentWatch watch;
  std::unique_ptr<TSQLConnection> graced = WatchedConnection(db, watch);
  graced->LockTimeout = 3600;  // its wait ends when the session lets the row go, however loaded the machine
  std::unique_ptr<TSQLConnection> other = WatchedConnection(db, watch);
  std::unique_ptr<TSQLConnection> session = db.Connect();
  session->StartTransaction({});
  session->ExecuteDirect("UPDATE T SET ID = 2");
  tessaran::testing::DatabaseEvent waiting(db.Path(), "SYSDBA", "masterkey", "TESSARAN_TESTE_ESPERA");
  watch.CancelCallsAfter(std::chrono::milliseconds(0));
  std::future<void> marked = std::async(std::launch::async, [&] {
    const TSQLConnection::TGraceAfterStop grace(*graced, std::chrono::seconds(60));
    graced->ExecuteDirect("UPDATE T SET ID = 3");
  });
  ASSERT_TRUE(waiting.Wait(std::chrono::seconds(60)));
  TSQLQuery endless(*other);
  endless.SetParamCheck(false);
  endless.SetSQL(kEndlessBlock);
  EXPECT_THROW(endless.ExecSQL(), EOperationCancelled);
  session->Rollback({});
  EXPECT_NO_THROW(marked.get());

  TSQLQuery block(*graced);
  block.SetParamCheck(false);
  block.SetSQL(kEndlessBlock);
  EXPECT_THROW(block.ExecSQL(), EOperationCancelled);
  EXPECT_TRUE(graced->Connected());
  graced->Close();
  other->Close();
}

}  // namespace

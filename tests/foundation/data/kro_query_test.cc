/*
 * Exercises the query routines against a scratch Firebird database. It covers id numbering,
 * filling SQL text, opening, moving and counting queries, executing and deleting, and turning
 * server errors (deadlock, foreign key, primary key, lost connection) into typed exceptions with
 * Portuguese messages. The fixture creates a parent table PAI and a child table FILHO bound by
 * FK_FILHO_PAI, plus a table comment that the description lookups read. The routines take no
 * connection argument; they reach the database through the connection the fixture's ThreadDatabase
 * wraps. The last test runs two threads against two servers in different zones to show that each
 * ServerNow follows its own connection.
 */
#include "foundation/data/kro_query.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <latch>
#include <thread>

#include "foundation/data/thread_connection_pool.h"
#include "foundation/date_time.h"
#include "foundation/text.h"
#include "scratch_db.h"
#include "support/firebird_server.h"
#include "support/test_database.h"
#include "support/thread_database.h"
#include "support/exception_matchers.h"

namespace {

using ::tessaran::testing::Caught;
using ::testing::ThrowsMessage;

// A database with a parent/child pair, a main connection made the pool's, as start-up does.
class KroQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The ThreadDatabase is built from a fresh connection and main_ points at the connection it
    // keeps, so that raw pointer is valid only until TearDown resets database_.
    database_ = std::make_unique<tessaran::testing::ThreadDatabase>(db_.Connect());
    main_ = &database_->Connection();
    // EMPRESA is nullable so NextId can later be asked for one company's ids.
    main_->ExecuteDirect("CREATE TABLE PAI (ID INTEGER NOT NULL, EMPRESA INTEGER, NOME VARCHAR(30), "
                         "CONSTRAINT PAI_PK PRIMARY KEY (ID))");
    // FK_FILHO_PAI lets the error test provoke both a delete of a referenced parent and an insert
    // of an orphan child.
    main_->ExecuteDirect("CREATE TABLE FILHO (ID INTEGER NOT NULL PRIMARY KEY, PAI INTEGER, "
                         "CONSTRAINT FK_FILHO_PAI FOREIGN KEY (PAI) REFERENCES PAI (ID))");
    // This comment is what TableDescription returns and RewriteForeignKeyMessage appends for PAI.
    main_->ExecuteDirect("COMMENT ON TABLE PAI IS 'Cadastro de pais'");
  }
  // Releases the connection at TearDown, before the scratch database member is destroyed.
  void TearDown() override { database_.reset(); }

  ScratchDatabase db_;
  std::unique_ptr<tessaran::testing::ThreadDatabase> database_;
  // Not owned; points into database_.
  TSQLConnection* main_ = nullptr;
};

TEST_F(KroQueryTest, RoutinesOpenExecuteAndCount) {
  // With 0 as the company no filter applies, and an empty table gives 1 as the first free id.
  EXPECT_EQ(NextId("pai", "id", 0), 1);
  for (int id = 1; id <= 4; ++id)
    ExecSQL(FormatSQL("INSERT INTO PAI (ID, EMPRESA, NOME) VALUES (?, ?, ?)", {id, id % 2 + 1, "N'" + IntToStr(id)}));
  EXPECT_EQ(NextId("pai", "id", 0), 5);
  EXPECT_EQ(NextId("PAI", "ID", 2), 4);  // ids 1 and 3 belong to company 2

  // %d is filled from the argument list; ID > 1 leaves rows 2, 3 and 4.
  IQueryPtr q = OpenQueryFmt("SELECT ID, NOME FROM PAI WHERE ID > %d ORDER BY ID", {1});
  // RecNo counts from 1, on the first row right after opening.
  EXPECT_EQ(q->RecNo(), 1);
  EXPECT_EQ(q->GetFieldValue("NOME"), Variant(std::string("N'2")));
  q->Next();
  EXPECT_EQ(q->RecNo(), 2);
  // CountRows gives all 3 rows of the result, not just the ones left after the cursor.
  EXPECT_EQ(q->CountRows(), 3);
  EXPECT_EQ(q->FieldByName("ID").AsInteger(), 3);  // counting did not move or reopen the query
  // Field names are matched without regard to case.
  EXPECT_TRUE(q->FieldExists("nome"));
  EXPECT_FALSE(q->FieldExists("outro"));

  // The positional Variant binds to the :ID marker.
  EXPECT_EQ(QueryValue("SELECT NOME FROM PAI WHERE ID = :ID", {Variant(4)}), Variant(std::string("N'4")));
  EXPECT_EQ(QueryValueNoParams("SELECT COUNT(*) FROM PAI").AsInt64(), 4);
  // A query with no row yields an empty Variant rather than an error.
  EXPECT_TRUE(QueryValueNoParams("SELECT NOME FROM PAI WHERE ID = 99").IsEmpty());
  // Returns the affected row count: ids 3 and 4.
  EXPECT_EQ(ExecSQLFmt("UPDATE PAI SET EMPRESA = %d WHERE ID > %d", {9, 2}), 2);
  // QuotedStr doubles the inner apostrophe, so %s receives a complete literal.
  EXPECT_EQ(DeleteWhereFmt("PAI", "NOME = %s", {QuotedStr("N'4")}), 1);
  EXPECT_EQ(DeleteWhere("PAI", "  "), 3);  // a blank condition deletes every row
  EXPECT_EQ(QueryValueNoParams("SELECT COUNT(*) FROM PAI").AsInt64(), 0);
}

// Each ? takes the next argument in order. A double is written with a point and two decimals. A
// text is quoted with its apostrophe doubled and its % left alone. A mark with no argument left
// stays as ?.
TEST_F(KroQueryTest, FormatSQLFillsMarksInOrderAndQuotesTexts) {
  struct Case {
    const char* text;
    std::vector<TFormatArg> args;
    const char* expected;
  };
  const Case cases[] = {
      {"A = ? AND B = ?", {5, 7}, "A = 5 AND B = 7"},
      {"V = ?", {2.5}, "V = 2.50"},
      {"N = ? AND X = ?", {std::string("D'Ávila 50%")}, "N = 'D''Ávila 50%' AND X = ?"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatSQL(c.text, c.args), c.expected);
}

TEST_F(KroQueryTest, OpenQueryFmtUsesAPointForDecimalsAndExecuteBlockAnyCase) {
  // %f is written with a decimal point, so the cast parses; NUMERIC(9,2) 1234.5 reads back as
  // Currency raw 12345000, which is 1234.5 scaled by 10000.
  IQueryPtr q = OpenQueryFmt("SELECT CAST(%f AS NUMERIC(9,2)) FROM RDB$DATABASE", {1234.5});
  EXPECT_EQ(q->Query().Fields(0).AsCurrency(), Currency::FromRaw(12345000));
  // In this lower-case execute block, :x names a declared variable, not a parameter.
  IQueryPtr block = OpenQueryFmt(
      "execute block returns (r integer) as declare variable x integer = %d; begin r = :x; suspend; end", {7});
  // Parameter checking is off for the block, so :x is not taken for a parameter to bind.
  EXPECT_FALSE(block->GetParamCheck());
  EXPECT_EQ(block->Query().Fields(0).AsInteger(), 7);
}

TEST_F(KroQueryTest, DeadlockIsMappedWithTheStatementAndForeignKeyWithItsNames) {
  ExecSQL("INSERT INTO PAI (ID, NOME) VALUES (1, 'a')");
  ExecSQL("INSERT INTO FILHO (ID, PAI) VALUES (10, 1)");

  // A second connection, outside the pool, holds the row in an open transaction.
  auto holder = db_.Connect();
  TTransactionDesc desc;
  holder->StartTransaction(desc);
  holder->ExecuteDirect("UPDATE PAI SET NOME = 'b' WHERE ID = 1");
  // A one-second lock wait makes the competing update give up quickly instead of hanging.
  main_->LockTimeout = 1;
  IQueryPtr update = NewQuery();
  update->Query().SetSQL("UPDATE PAI SET NOME = 'c' WHERE ID = 1");
  // The Portuguese line and the statement, then the server's own words on the conflict.
  EXPECT_THAT([&] { update->ExecSQL(); },
              ThrowsMessage<EFirebirdDeadlock>(::testing::MatchesRegex(
                  "Conflito na gravação dos dados! \\(Deadlock\\)\r\n\r\nUPDATE PAI SET NOME = 'c' WHERE ID = 1\r\n\r\n"
                  "Mensagem do Firebird: deadlock \\| update conflicts with concurrent update \\| concurrent "
                  "transaction number is [0-9]+")));
  // DeleteWhere maps the same conflict to the same exception type.
  EXPECT_THROW(DeleteWhere("PAI", "ID = 1"), EFirebirdDeadlock);
  // Releasing the row lets the foreign key checks below run with no lock conflict.
  holder->Rollback(desc);

  // Deleting PAI 1 while FILHO 10 still refers to it fails with the server's foreign key message.
  const auto referenced = Caught<EDatabaseError>([&] { ExecSQL("DELETE FROM PAI WHERE ID = 1"); });
  ASSERT_TRUE(referenced);
  ASSERT_TRUE(IsForeignKeyMessage(referenced->Message())) << referenced->Message();
  // The exception parses the constraint, the child table and the key out of the server's message.
  EForeignKeyViolation fk(referenced->Message());
  EXPECT_EQ(fk.Constraint(), "FK_FILHO_PAI");
  EXPECT_EQ(fk.Table(), "FILHO");
  EXPECT_EQ(fk.Key(), "\"ID\" = 1");
  // Its own message is the short Portuguese line naming the constraint and table.
  EXPECT_EQ(fk.Message(), "Violação da Chave Estrangeira FK_FILHO_PAI da tabela FILHO !");

  // PAI 99 does not exist, so this insert breaks the constraint from the child side.
  auto orphan = Caught<EDatabaseError>([&] { ExecSQL("INSERT INTO FILHO (ID, PAI) VALUES (11, 99)"); });
  ASSERT_TRUE(orphan);
  const std::string original = orphan->Message();
  ASSERT_TRUE(RewriteForeignKeyMessage(*orphan));
  // The rewrite puts two lines naming FILHO before the server's text. FILHO has no table comment,
  // so no description follows the name.
  EXPECT_EQ(orphan->Message(), "Ação cancelada !!!\r\n\r\nRegistro relacionado com a tabela FILHO\r\n\r\n" + original);

  // PAI 1 survived the refused delete, so inserting it again repeats the primary key.
  const auto duplicate = Caught<EDatabaseError>([&] { ExecSQL("INSERT INTO PAI (ID) VALUES (1)"); });
  ASSERT_TRUE(duplicate);
  EXPECT_TRUE(IsPrimaryKeyViolation(*duplicate)) << duplicate->Message();
  // A key violation is not taken for a deadlock.
  EXPECT_FALSE(IsDeadlockMessage(duplicate->Message()));
}

TEST_F(KroQueryTest, RewriteNamesTheTableWithItsDescription) {
  // A hand-made message in the server's shape names PAI, so the rewrite can append its table
  // comment.
  EDatabaseError e(
      "violation of FOREIGN KEY constraint \"FK_X\" on table \"PAI\"\n-Foreign key references are present");
  ASSERT_TRUE(RewriteForeignKeyMessage(e));
  EXPECT_NE(e.Message().find("Registro relacionado com a tabela PAI (Cadastro de pais)\r\n"), std::string::npos);
  EXPECT_EQ(TableDescription("PAI"), "Cadastro de pais");
  EXPECT_EQ(TableDescription("pai"), "");  // the name is taken in the case given
  // A message that is not a foreign key violation is reported as not rewritten and left unchanged.
  EDatabaseError other("lock conflict");
  EXPECT_FALSE(RewriteForeignKeyMessage(other));
  EXPECT_EQ(other.Message(), "lock conflict");
  // A message cut right after the words names no table: it stays as it was, nothing is thrown.
  for (const char* cut : {"violation of FOREIGN KEY constraint \"FK_X\" on table",
                          "violation of FOREIGN KEY constraint \"FK_X\" on table \""}) {
    EDatabaseError short_message(cut);
    EXPECT_FALSE(RewriteForeignKeyMessage(short_message)) << cut;
    EXPECT_EQ(short_message.Message(), cut);
  }
}

TEST_F(KroQueryTest, MessageTests) {
  struct Case {
    const char* message;
    bool lost, pk, deadlock;
  };
  // Lost connections are recognised from the client's English phrases and the Portuguese
  // lost-connection text, but not from the text for a connection that was never opened. A
  // lower-case constraint name is not recognised as a primary key violation. A deadlock is found
  // from the DEADLOCK word.
  const Case cases[] = {
      {"Unable to complete network request to host \"srv\".", true, false, false},
      {"connection lost to database", true, false, false},
      {"Error reading data from the connection.", true, false, false},
      {"Error writing data to the connection.", true, false, false},
      {"connection shutdown", true, false, false},
      {"Conexão com o banco de dados perdida: o servidor Firebird de srv:/erp.fdb encerrou a conexão", true, false,
       false},
      {"Conexão com o banco de dados não está aberta", false, false, false},
      {"violation of PRIMARY or UNIQUE KEY constraint \"PAI_PK\"", false, true, false},
      {"violation of PRIMARY or UNIQUE KEY constraint \"pai_pk\"", false, false, false},
      {"lock conflict on no wait transaction\n-DEADLOCK", false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EDatabaseError e(c.message);
    EXPECT_EQ(IsConnectionLost(e), c.lost);
    EXPECT_EQ(IsPrimaryKeyViolation(e), c.pk);
    EXPECT_EQ(IsDeadlockMessage(e.Message()), c.deadlock);
  }
}

TEST_F(KroQueryTest, DeadlockMessageWrapsLongStatementsWithoutCutting) {
  std::string sql = "UPDATE NOTAS SET ";
  // Twenty assignments give a statement several hundred characters long, with blanks where it can
  // be broken.
  for (int i = 0; i < 20; ++i) sql += "CAMPO_" + IntToStr(i) + " = " + IntToStr(i * 1000) + ", ";
  // A 130-character run of X has no blank and is longer than a line, so it must stay whole.
  sql += std::string(130, 'X');
  EFirebirdDeadlock e(sql);
  // The statement starts after the first blank line of the message.
  const std::string body = e.Message().substr(e.Message().find("\r\n\r\n") + 4);
  std::string joined;
  size_t start = 0;
  // Splits the body on CRLF and checks that each line without the X run fits in 120 characters.
  // The pieces are glued back together, and the result equals the statement only if wrapping
  // neither added nor dropped a character.
  while (true) {
    const size_t end = body.find("\r\n", start);
    const std::string line = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (line.find('X') == std::string::npos) {
      EXPECT_LE(line.size(), 120u) << line;
    }
    joined += line;
    if (end == std::string::npos) break;
    start = end + 2;
  }
  EXPECT_EQ(joined, sql);
}

TEST_F(KroQueryTest, DatabaseInfoAndServerTime) {
  // Reads the server's facts about the database of the main connection.
  TDatabaseInfo info(main_);
  EXPECT_NE(info.DatabaseName.find("scratch.fdb"), std::string::npos);
  EXPECT_EQ(info.OdsVersion.substr(0, 3), "12.");
  EXPECT_EQ(info.EngineVersion.substr(0, 2), "3.");
  EXPECT_GT(info.PageSize, 0);
  // Size is page size times page count, widened to 64 bits before multiplying.
  EXPECT_EQ(info.Size(), static_cast<int64_t>(info.PageSize) * info.Pages);
  EXPECT_GE(info.ConnectedClients, 1);
  EXPECT_GT(info.CreationDate, EncodeDate(2000, 1, 1));
  // A null connection yields an empty record and a size of 0 instead of an error.
  TDatabaseInfo none(nullptr);
  EXPECT_EQ(none.DatabaseName, "");
  EXPECT_EQ(none.Size(), 0);
  const TDateTime server = ServerNow();
  // Two readings taken one after the other agree within 1/24 of a day, one hour.
  EXPECT_NEAR(ServerNow(), server, 1.0 / 24);
}

// A database the server serves, made through the server itself.
TDatabaseConfig ServedDatabase(const tessaran::testing::FirebirdServer& server) {
  const std::filesystem::path database = server.data_dir() / "servido.fdb";
  const std::filesystem::path script = server.data_dir() / "create.sql";
  // The script connects through the server's connection string, so the server itself creates the
  // database, with WIN1252 as its character set.
  std::ofstream(script) << "CREATE DATABASE '" << server.ConnectionString(database) << "' USER '" << server.user()
                        << "' PASSWORD '" << server.password() << "' DEFAULT CHARACTER SET WIN1252;\n";
  tessaran::testing::RunIsqlScript(script);
  // The script holds the password, so it is removed as soon as it has run.
  std::filesystem::remove(script);
  TDatabaseConfig config(database.string(), server.user(), server.password());
  // The config reaches the database through the server's address and port.
  config.SetServer("127.0.0.1", server.port());
  return config;
}

// What one thread read of its server's clock: ServerNow measured, ServerNow from the measure, and the
// server's own CURRENT_TIMESTAMP read right after.
struct ServerClockReading {
  // ServerNow as first measured, before the threads synchronise.
  TDateTime measured = 0;
  // ServerNow again, after the other connection has measured, to show that this connection kept
  // its own offset.
  TDateTime kept = 0;
  TDateTime server = 0;
  // Empty unless the thread threw, in which case it holds what().
  std::string failure;
};

// On a thread with `connection` as its own: ServerNow, then `measured` counted down and `go` waited
// for, then ServerNow again and the server's clock as it is.
void ReadServerClock(TSQLConnection& connection, ServerClockReading& reading, std::latch& measured, std::latch& go) {
  // Points the routines run on this thread at connection until it is cleared at the end.
  ThreadConnection = &connection;
  // Records whether measured was counted, so a failure before that point still releases the
  // waiting thread, and a failure after it does not count down twice, which std::latch does not
  // allow.
  bool counted = false;
  try {
    reading.measured = ServerNow();
    measured.count_down();
    counted = true;
    // Holds until the other thread has measured, so the two measurements interleave.
    go.wait();
    reading.kept = ServerNow();
    reading.server = QueryValueNoParams("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE").AsDateTime();
  } catch (const std::exception& e) {
    reading.failure = e.what();
    if (!counted) measured.count_down();
  }
  // Reached on every path, because the catch above lets control fall through.
  ThreadConnection = nullptr;
}

// The ERP's server keeps another zone's time than the agent's machine, while another connection
// reaches a database opened here: each thread's ServerNow is the clock of its own connection's
// server, whichever measured first, while the other measures or reads beside it.
TEST(ServerNowTest, EachConnectionKeepsTheClockOfItsOwnServer) {
  // A super server running on Asia/Tokyo time, so its clock differs from the local server's.
  tessaran::testing::FirebirdServer server(tessaran::testing::FirebirdServerMode::kSuper, "Asia/Tokyo");
  const TDatabaseConfig served_database = ServedDatabase(server);
  ScratchDatabase here;
  // TDateTime counts in days, so one minute is 1/1440.
  constexpr double kMinute = 1.0 / (24 * 60);
  // Both orders run, so the result cannot depend on which connection measured first.
  for (const bool local_first : {true, false}) {
    SCOPED_TRACE(local_first ? "the local connection measures first" : "the served connection measures first");
    // New connections each round: each keeps what it measured.
    std::unique_ptr<TSQLConnection> local = here.Connect();
    std::unique_ptr<TSQLConnection> served = CreateConnection(served_database);
    TSQLConnection& first = local_first ? *local : *served;
    TSQLConnection& second = local_first ? *served : *local;
    ServerClockReading on_first, on_second;
    // The first measures; the second then measures and reads its kept offset; the first reads its own.
    std::latch first_measured(1), first_may_read(1), second_measured(1), at_once(0);
    {
      std::jthread one([&] { ReadServerClock(first, on_first, first_measured, first_may_read); });
      std::jthread other([&] {
        first_measured.wait();
        ReadServerClock(second, on_second, second_measured, at_once);
        // Runs even when the reading failed, since ReadServerClock catches, so the first thread is
        // never left waiting.
        first_may_read.count_down();
      });
    }
    // Both jthreads joined when the block closed, so both readings are final here.
    ASSERT_EQ(on_first.failure, "");
    ASSERT_EQ(on_second.failure, "");
    // Nine hours east of UTC against three west: the servers' clocks are apart, or the test shows nothing.
    ASSERT_GT(std::fabs(on_first.server - on_second.server), 60 * kMinute);
    for (const ServerClockReading* reading : {&on_first, &on_second}) {
      // Each measured and kept value lies within a minute of its own connection's server clock,
      // whichever thread measured first.
      EXPECT_NEAR(reading->measured, reading->server, kMinute);
      EXPECT_NEAR(reading->kept, reading->server, kMinute);
    }
  }
}

}  // namespace

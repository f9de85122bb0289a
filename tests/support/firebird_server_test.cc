// The tests' own Firebird server behaves as the ERP's: it serves a database on its port, an ERP
// session's open transaction locks the rows it changed until it ends, and the server can be killed
// and started again with the committed rows intact.

#include "support/firebird_server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/test_database.h"

namespace tessaran::testing {
namespace {

using ::testing::HasSubstr;

class FirebirdServerTest : public ::testing::TestWithParam<FirebirdServerMode> {};

// A small database made through the server itself, owned by its administrator.
std::filesystem::path SmallDatabase(const FirebirdServer& server) {
  const std::filesystem::path database = server.data_dir() / "small.fdb";
  const std::filesystem::path script = server.data_dir() / "create.sql";
  std::ofstream(script) << "CREATE DATABASE '" << server.ConnectionString(database) << "' USER '" << server.user()
                        << "' PASSWORD '" << server.password() << "' DEFAULT CHARACTER SET WIN1252;\n"
                        << "CREATE TABLE TNFeNota (IdNota INTEGER NOT NULL PRIMARY KEY, Impressa CHAR(1));\n"
                        << "INSERT INTO TNFeNota VALUES (22, 'N');\nINSERT INTO TNFeNota VALUES (23, 'N');\nCOMMIT;\n";
  RunIsqlScript(script);
  std::filesystem::remove(script);
  return database;
}

TEST_P(FirebirdServerTest, ServesLocksForAnErpSessionAndSurvivesAKill) {
  FirebirdServer server(GetParam());
  ASSERT_NE(server.port(), 3050);
  const std::filesystem::path database = SmallDatabase(server);
  const std::string nowait_update = "SET TRANSACTION NO WAIT; UPDATE TNFeNota SET Impressa = 'X' WHERE IdNota = 22;";
  {
    ErpSession erp(server.ConnectionString(database), server.user(), server.password());
    erp.Execute("UPDATE TNFeNota SET Impressa = 'S' WHERE IdNota = 22");
    try {
      server.Isql(database, nowait_update);
      ADD_FAILURE() << "the row the session changed was not locked";
    } catch (const TestDatabaseError& e) {
      EXPECT_THAT(e.what(), HasSubstr("update conflicts with concurrent update"));
    }
    // Another row is free, and the open change is not seen by others.
    EXPECT_NO_THROW(
        server.Isql(database, "SET TRANSACTION NO WAIT; UPDATE TNFeNota SET Impressa = 'S' WHERE IdNota = 23;"));
    EXPECT_EQ(IsqlListValue(server.Isql(database, "SET LIST ON; SELECT Impressa FROM TNFeNota WHERE IdNota = 22;"),
                            "IMPRESSA"),
              "N");
    erp.Commit();
    EXPECT_NO_THROW(server.Isql(database, "SELECT 1 FROM RDB$DATABASE;"));
  }
  EXPECT_EQ(IsqlListValue(server.Isql(database, "SET LIST ON; SELECT Impressa FROM TNFeNota WHERE IdNota = 22;"),
                          "IMPRESSA"),
            "S");

  {
    ErpSession held(server.ConnectionString(database), server.user(), server.password());
    held.Execute("UPDATE TNFeNota SET Impressa = 'Z' WHERE IdNota = 23");
    server.Kill();
    EXPECT_FALSE(server.running());
    EXPECT_THROW(server.Isql(database, "SELECT 1 FROM RDB$DATABASE;"), TestDatabaseError);
  }
  if (GetParam() == FirebirdServerMode::kClassic) return;  // its restart waits out TIME_WAIT: a minute
  server.Start();
  EXPECT_EQ(IsqlListValue(server.Isql(database, "SET LIST ON; SELECT Impressa FROM TNFeNota WHERE IdNota = 23;"),
                          "IMPRESSA"),
            "S")
      << "the killed session's uncommitted change must be gone";
  EXPECT_THROW(server.Isql(database, "SELECT 1 FROM RDB$DATABASE;", server.user(), "wrong"), TestDatabaseError);
}

INSTANTIATE_TEST_SUITE_P(Modes, FirebirdServerTest,
                         ::testing::Values(FirebirdServerMode::kSuper, FirebirdServerMode::kClassic),
                         [](const auto& info) {
                           return info.param == FirebirdServerMode::kSuper ? "SuperServer" : "Classic";
                         });

}  // namespace
}  // namespace tessaran::testing

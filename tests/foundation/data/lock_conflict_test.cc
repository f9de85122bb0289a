// A write that gives up waiting for a row another transaction holds is explained once, the same way
// for every caller: the rows named by the caller, the usual holder, the remedy, the statement and
// Firebird's words, on one line. Other failures pass through untouched.
#include "foundation/data/lock_conflict.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/data/sql_query.h"
#include "scratch_db.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::ThrowsMessage;

class LockConflictTest : public ::testing::Test {
 protected:
  void SetUp() override {
    holder_ = db_.Connect();
    holder_->ExecuteDirect("CREATE TABLE NOTAS (ID INTEGER NOT NULL PRIMARY KEY, MARCA CHAR(1))");
    holder_->ExecuteDirect("INSERT INTO NOTAS VALUES (12, 'N')");
    writer_ = db_.Connect();
    // The shortest wait there is (Firebird counts it in whole seconds): the write waits, as the
    // agent's do, and gives up.
    writer_->LockTimeout = 1;
    // An ERP desktop that changed the row and has not saved.
    holder_->StartTransaction(TTransactionDesc{});
    holder_->ExecuteDirect("UPDATE NOTAS SET MARCA = 'E' WHERE ID = 12");
  }
  void TearDown() override { holder_->Rollback(TTransactionDesc{}); }

  ScratchDatabase db_;
  std::unique_ptr<TSQLConnection> holder_;
  std::unique_ptr<TSQLConnection> writer_;
};

TEST_F(LockConflictTest, AWriteThatWaitedForAHeldRowIsExplainedWithItsRowsStatementAndFirebirdsWords) {
  const std::string sql = "UPDATE NOTAS SET MARCA = 'S' WHERE ID = 12";
  EXPECT_THAT([&] { ExplainingLockConflicts("a marcação da nota 12 (NOTAS) da empresa Loja 1 (Id: 1)", sql,
                                            [&] { return writer_->ExecuteDirect(sql); }); },
              ThrowsMessage<ERowLocked>(AllOf(
                  HasSubstr("Não foi possível gravar a marcação da nota 12 (NOTAS) da empresa Loja 1 (Id: 1): esses "
                            "registros estavam em uso por outra transação"),
                  HasSubstr("Conclua ou cancele essa edição no ERP"),
                  HasSubstr(". Comando: UPDATE NOTAS SET MARCA = 'S' WHERE ID = 12. Mensagem do Firebird: "),
                  HasSubstr("deadlock | "), Not(HasSubstr("\n")), Not(HasSubstr("\r")))));
}

// The statement a deadlock already carries (the query builder's) is the one named when the caller
// gives none; the explained error is still a deadlock for the exception handler.
TEST_F(LockConflictTest, TheStatementOfADeadlockIsNamedWhenTheCallerGivesNone) {
  const std::string sql = "UPDATE NOTAS\nSET MARCA = 'S'\nWHERE ID = 12";
  writer_->LockTimeout = 0;  // what is named does not depend on the wait: the conflict at once
  try {
    ExplainingLockConflicts("a nota 12", "", [&] {
      try {
        writer_->ExecuteDirect(sql);
      } catch (const EDatabaseError& e) {
        throw EFirebirdDeadlock(sql, e.Message(), e.SqlCode(), e.GdsCode());
      }
    });
    ADD_FAILURE() << "no error";
  } catch (const EFirebirdDeadlock& e) {
    EXPECT_THAT(e.what(), HasSubstr(". Comando: UPDATE NOTAS SET MARCA = 'S' WHERE ID = 12. Mensagem do Firebird: "));
    EXPECT_THAT(e.what(), Not(HasSubstr("Conflito na gravação")));
  }
}

TEST_F(LockConflictTest, OtherFailuresPassThroughAsTheyAre) {
  EXPECT_THAT([&] { ExplainingLockConflicts("a nota 12", "", [&] { return writer_->ExecuteDirect("UPDATE NADA SET X = 1"); }); },
              ThrowsMessage<EDatabaseError>(AllOf(HasSubstr("NADA"), Not(HasSubstr("Não foi possível gravar")))));
  EXPECT_EQ(ExplainingLockConflicts("a nota 12", "", [] { return 7; }), 7);
}

}  // namespace

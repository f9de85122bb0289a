// TTransactionScope: a group of statements on one connection that must all be written or none. The
// scope starts the connection's explicit transaction, or joins the one a caller already started (the
// caller then decides its outcome); every statement on that connection runs in it until the scope
// commits. A scope left without Commit, by an exception, rolls back what it started.
#pragma once

#include "foundation/data/sql_connection.h"

class TTransactionScope {
 public:
  //! `connection` must outlive the scope.
  explicit TTransactionScope(TSQLConnection& connection);
  //! Rolls back a transaction this scope started and did not commit; never raises.
  ~TTransactionScope();
  TTransactionScope(const TTransactionScope&) = delete;
  TTransactionScope& operator=(const TTransactionScope&) = delete;

  //! Commits a transaction this scope started; a joined one is left to its owner.
  void Commit();

 private:
  TSQLConnection& connection_;
  TTransactionDesc desc_;
  bool owner_ = false;
};

#include "foundation/data/transaction_scope.h"

TTransactionScope::TTransactionScope(TSQLConnection& connection) : connection_(connection) {
  if (connection_.InTransaction()) return;
  connection_.StartTransaction(desc_);
  owner_ = true;
}

TTransactionScope::~TTransactionScope() {
  if (!owner_) return;
  try {
    connection_.Rollback(desc_);
  } catch (...) {
    // The exception that left the scope is the one worth reporting; a lost connection ends the
    // transaction on the server anyway.
  }
}

void TTransactionScope::Commit() {
  if (!owner_) return;
  connection_.Commit(desc_);
  owner_ = false;
}

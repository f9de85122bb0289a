// The one explanation of a write that gave up waiting for rows another transaction holds: as a rule
// an ERP desktop that changed them and has not saved yet. The person reading the log learns which
// rows (named by the caller: an invoice, a period's notes of a company), who usually holds them and
// what to do, then the statement and Firebird's own words. The export's marking and the SPED step's
// stamps give the same one.
#pragma once

#include <exception>
#include <string>

#include "foundation/data/database_errors.h"

//! Whether `e` is a lock conflict: Firebird's text of one says "deadlock" (a wait that ran out, or
//! a row changed by a transaction committed while this one waited).
bool IsLockConflict(const std::exception& e);

//! The explanation of the lock conflict `e` on `linhas`, what the write was for and on which rows
//! ("a marcação como exportada da nota 12 (TNFeNota) da empresa Loja 1 (Id: 1)"), on one line: the
//! rows held, the usual holder, the remedy, `statement` (empty: the one `e` carries, if any) and
//! Firebird's words.
std::string ExplainLockConflict(const std::exception& e, const std::string& linhas, const std::string& statement = "");

//! Runs `write`; a lock conflict it raises becomes ERowLocked with ExplainLockConflict's text.
template <typename Write>
auto ExplainingLockConflicts(const std::string& linhas, const std::string& statement, const Write& write) {
  try {
    return write();
  } catch (const ERowLocked&) {
    throw;
  } catch (const EDatabaseError& e) {
    if (!IsLockConflict(e) || IsCancelled(e)) throw;
    throw ERowLocked(ExplainLockConflict(e, linhas, statement), e.SqlCode(), e.GdsCode());
  }
}

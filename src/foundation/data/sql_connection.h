// TSQLConnection: one attachment to a Firebird database through libfbclient, with the agent's
// transaction rules. A database text without host opens the file in-process (embedded engine);
// "host:path" and "host/port:path" reach a server. Text travels as WIN1252 on the wire and is
// converted to and from UTF-8 by the layer.
//
// Transactions: a statement that changes data runs in its own read-committed transaction that is
// committed at once, unless the caller started the connection's explicit transaction; a cursor reads
// in its own read-only read-committed transaction. So a failure never undoes work already reported done.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/data/database_errors.h"
#include "foundation/event_bus.h"

enum class TTransIsolationLevel { xilDIRTYREAD, xilREADCOMMITTED, xilREPEATABLEREAD, xilCUSTOM };

// The transaction descriptor the caller passes to StartTransaction/Commit/Rollback.
struct TTransactionDesc {
  uint32_t TransactionID = 0;
  uint32_t GlobalID = 0;
  TTransIsolationLevel IsolationLevel = TTransIsolationLevel::xilREADCOMMITTED;
  int CustomIsolation = 0;
};

// name=value connection parameters ("database", "user_name", "password", "SQLDialect"); names are
// compared without regard to case.
class TConnectionParams {
 public:
  //! The value of `name`, empty when absent.
  std::string Values(const std::string& name) const;
  void SetValue(const std::string& name, const std::string& value);
  void Clear() { items_.clear(); }
  const std::vector<std::pair<std::string, std::string>>& Items() const { return items_; }

 private:
  std::vector<std::pair<std::string, std::string>> items_;
};

class TSQLConnection {
 public:
  TSQLConnection();
  //! Closes the attachment; an explicit transaction still open is rolled back.
  ~TSQLConnection();
  TSQLConnection(const TSQLConnection&) = delete;
  TSQLConnection& operator=(const TSQLConnection&) = delete;

  // Settings kept for the pool's clone (copied as they are).
  std::string ConnectionName;
  std::string DriverName;
  bool KeepConnection = true;
  bool LoginPrompt = false;
  bool SQLHourGlass = true;
  TConnectionParams Params;
  //! Seconds a write waits for a row another transaction holds before failing with the server's
  //! lock-conflict text (which says "deadlock"); 0 fails at once, a negative value waits forever.
  int LockTimeout = 30;
  //! The local clock minus this connection's server clock, in days, once ServerNow measured it
  //! here; a clone measures its own.
  std::optional<double> ServerClockOffset;

  //! How an open connection reaches its database.
  enum class TRoute {
    kServer,       //!< "host:path": the server named
    kLocalServer,  //!< a plain path, served by the Firebird server of this machine
    kInProcess,    //!< a plain path, opened in-process: no server answers on this machine
  };

  //! Logs in with Params. A plain path goes to this machine's Firebird server first and is opened
  //! in-process only when no server answers there; a server that answers but refuses stops it.
  //! EDatabaseError with a Portuguese explanation and the server's text on failure, or a clear
  //! message when no database is set.
  void Open();
  //! The route of the last successful Open.
  TRoute Route() const { return route_; }
  //! Makes the next Open of a plain path take `route` and no other: a connection cloned for another
  //! thread goes where the main one went, so a server started mid-run never sees a second engine
  //! beside the in-process one (nor the other way round).
  void FollowRoute(TRoute route) { followed_route_ = route; }
  void SetConnected(bool value);
  bool Connected() const;
  //! Detaches; an explicit transaction still open is rolled back first.
  void Close();

  //! Runs one statement without parameters in a short transaction (or the explicit one) and
  //! returns the rows affected.
  int64_t ExecuteDirect(const std::string& sql);

  bool InTransaction() const;
  //! Starts the connection's explicit read-committed transaction; statements then run in it until
  //! Commit or Rollback.
  void StartTransaction(const TTransactionDesc& desc);
  void Commit(const TTransactionDesc& desc);
  void Rollback(const TTransactionDesc& desc);

  // Layer internals used by TSQLQuery: the attachment handle and the explicit transaction handle
  // (0 when none). Pointers to the client library's handle types.
  unsigned int* DatabaseHandle();
  unsigned int* ExplicitTransactionHandle();
  //! Starts a new transaction of the layer's own (read-only or read-write, read committed).
  unsigned int StartOwnTransaction(bool read_only);

  //! Where the records read through this connection announce their saves to the live records of
  //! the same connection. A connection serves one thread, so a record is never refreshed from
  //! another thread while that thread uses it.
  TEventBus& Events() { return events_; }

 private:
  void RequireConnected() const;
  unsigned int db_handle_ = 0;
  TRoute route_ = TRoute::kServer;
  std::optional<TRoute> followed_route_;
  unsigned int explicit_tr_ = 0;
  TEventBus events_;
};

//! Raises EDatabaseError from a client library status vector (the server's text verbatim).
[[noreturn]] void RaiseDatabaseError(const intptr_t* status);

// TSQLConnection: one attachment to a Firebird database through libfbclient, with the agent's
// transaction rules. A database text without host opens the file in-process (embedded engine);
// "host:path" and "host/port:path" reach a server. Text travels as WIN1252 on the wire and is
// converted to and from UTF-8 by the layer.
//
// Transactions: a statement that changes data runs in its own read-committed transaction that is
// committed at once, unless the caller started the connection's explicit transaction; a cursor reads
// in its own read-only read-committed transaction. So a failure never undoes work already reported done.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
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

class TTableList;
class TSQLConnection;

// A server that ended an attachment does not always answer a request that reached it as it did so,
// and the client waits for that answer for ever. While a call on an attachment to a server runs
// longer than the probe's time, the watch asks the server, on an attachment of its own, about that
// attachment; when the server no longer has it, or twice says it is idle while the call waits, the
// watch closes the attachment's socket here and the call fails at once as a lost connection. A
// long query, a lock wait, keep the attachment busy on the server and are left alone. One thread
// watches every connection given the watch; its owner makes it before them and frees it after.
class TAttachmentWatch {
 public:
  //! `probe_after`: how long a call runs before the watch asks about its attachment (and again each
  //! half of it after).
  explicit TAttachmentWatch(std::chrono::milliseconds probe_after = std::chrono::seconds(20));
  //! Stops the watch's threads; every connection given it must be closed or freed first.
  ~TAttachmentWatch();
  TAttachmentWatch(const TAttachmentWatch&) = delete;
  TAttachmentWatch& operator=(const TAttachmentWatch&) = delete;

  //! From now on a call on any attachment given the watch (in-process ones too) that has run for
  //! `grace` (one under way counted from now) is cancelled: it fails with EOperationCancelled and the
  //! attachment stays open. A run asked to stop is so never held by a long query or a lock wait,
  //! while the short writes that settle what it already did still go through. Safe from any thread.
  void CancelCallsAfter(std::chrono::milliseconds grace);

  // Layer internals: TSQLConnection adds its attachment when it opens one, and removes it before it
  // detaches; only attachments to a server are asked about.
  struct TWatched;
  void Add(TWatched attachment);
  void Remove(const TSQLConnection* connection);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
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
  //! The watch over this connection's calls to a server that wait too long, which also cancels them
  //! when the run stops (not owned; it must outlive the connection); none: such a call is neither
  //! watched nor cancelled. A clone takes its source's.
  TAttachmentWatch* Watch = nullptr;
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
  //! True once an error said the attachment is gone, until the next Open: every use raises
  //! EConnectionLost at once, and nothing is sent to the server.
  bool Lost() const { return lost_; }
  //! Detaches; an explicit transaction still open is rolled back first. After a loss it only forgets.
  void Close();

  //! Runs one statement without parameters in a short transaction (or the explicit one) and
  //! returns the rows affected.
  int64_t ExecuteDirect(const std::string& sql);

  bool InTransaction() const;
  //! Starts the connection's explicit read-committed transaction; statements then run in it until
  //! Commit or Rollback.
  void StartTransaction(const TTransactionDesc& desc);
  //! Raises EConnectionLost when the attachment was lost since the transaction started: its work
  //! never reached the database.
  void Commit(const TTransactionDesc& desc);
  void Rollback(const TTransactionDesc& desc);

  // Layer internals used by TSQLQuery: the attachment handle and the explicit transaction handle
  // (0 when none). Pointers to the client library's handle types.
  unsigned int* DatabaseHandle();
  unsigned int* ExplicitTransactionHandle();
  //! Starts a new transaction of the layer's own (read-only or read-write, read committed).
  unsigned int StartOwnTransaction(bool read_only);
  //! Which attachment the handles above belong to: it changes with every Open, so a handle of an
  //! attachment lost and replaced is never used on the new one.
  uint64_t Attachment() const { return attachment_; }
  //! Raises the error of a failed call of the client library on this attachment: EConnectionLost
  //! (the attachment abandoned first) when the status says it is gone, else EDatabaseError.
  [[noreturn]] void RaiseError(const intptr_t* status);
  //! For a failure that is not reported (a rollback after an error): abandons the attachment when
  //! the status says it is gone. True when it did.
  bool AbandonIfLost(const intptr_t* status);

  //! Marks a call of the client library under way on `connection` for that watch; nested calls
  //! count once. Layer internals use it around every call that can wait for the server.
  class TCall {
   public:
    explicit TCall(TSQLConnection& connection);
    ~TCall();
    TCall(const TCall&) = delete;
    TCall& operator=(const TCall&) = delete;

   private:
    TSQLConnection& connection_;
  };

  //! While it lives, a run asked to stop lets this connection's calls run for `grace` (or the watch's
  //! own grace, if longer) before cancelling them: the writes that settle what a peer already holds
  //! (the marking of a delivered archive) are worth a wait the rest of the run is not, and a cancel
  //! there would leave a delivered archive unmarked. Nests; the grace it replaced comes back after.
  class TGraceAfterStop {
   public:
    TGraceAfterStop(TSQLConnection& connection, std::chrono::milliseconds grace);
    ~TGraceAfterStop();
    TGraceAfterStop(const TGraceAfterStop&) = delete;
    TGraceAfterStop& operator=(const TGraceAfterStop&) = delete;

   private:
    TSQLConnection& connection_;
    int64_t previous_ms_;
  };

  //! Where the records read through this connection announce their saves to the live records of
  //! the same connection. A connection serves one thread, so a record is never refreshed from
  //! another thread while that thread uses it.
  TEventBus& Events() { return events_; }
  //! The column definitions of the tables of this connection's database, each read at its first
  //! use: a clone reads its own, and two databases never share one.
  TTableList& Tables();
  //! Held by the queries made on this connection: it expires when the connection is freed, so that
  //! a query freed later by its owner lets go of its handles without reaching into freed memory.
  std::weak_ptr<const void> Liveness() const { return liveness_; }

 private:
  void RequireConnected() const;
  void Abandon(const intptr_t* status);
  void StartWatch(const std::string& dpb);
  void Unwatch();
  TAttachmentWatch* watched_by_ = nullptr;  // the watch the open attachment was given to
  unsigned int db_handle_ = 0;
  uint64_t attachment_ = 0;
  bool lost_ = false;
  std::string lost_message_;
  int call_depth_ = 0;
  std::atomic<int64_t> busy_since_ms_{0};  // when the outermost call under way began; 0 when none
  std::atomic<int64_t> grace_after_stop_ms_{0};  // TGraceAfterStop's; 0: the watch's grace
  TRoute route_ = TRoute::kServer;
  std::optional<TRoute> followed_route_;
  unsigned int explicit_tr_ = 0;
  TEventBus events_;
  std::unique_ptr<TTableList> tables_;
  std::shared_ptr<const void> liveness_ = std::make_shared<const int>(0);
};

//! Raises EDatabaseError from a client library status vector (the server's text verbatim).
[[noreturn]] void RaiseDatabaseError(const intptr_t* status);

//! True when a status vector says the attachment is gone (ended by the server or an administrator,
//! or the network between them failed).
bool StatusSaysConnectionLost(const intptr_t* status);
//! The same for an error known only by its text: the server's words of those codes, or the text of
//! EConnectionLost.
bool TextSaysConnectionLost(const std::string& text);

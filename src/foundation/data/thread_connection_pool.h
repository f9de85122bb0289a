// Connections and the per-thread pool. The main connection is opened at start-up; the pool belongs
// to whoever made it (the application), which hands it to those that start threads needing a
// database: each such thread takes its own clone, reference-counted per thread, for its lifetime;
// the main thread always gets the main connection. Everything else works on the calling thread's
// connection (ThreadConnection), never on the pool.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/callback.h"
#include "foundation/database_config.h"
#include "foundation/data/sql_connection.h"
#include "foundation/logging.h"
#include "foundation/metrics.h"

//! A new connection from the settings, owned by the caller. "database" is "server/port:path" when a
//! server is set, the path alone otherwise. Opened only when a database is set; a login failure
//! raises EDatabaseError. `watch`, when given, watches its calls to a server and its clones'.
std::unique_ptr<TSQLConnection> CreateConnection(const IDatabaseConfig& config, TAttachmentWatch* watch = nullptr);

//! A new open connection with the settings of `source`; with no source a new connection with no
//! settings, not opened. A failure to open raises.
std::unique_ptr<TSQLConnection> CloneConnection(const TSQLConnection* source);

//! The calling thread's numeric id (the kernel's thread id).
uint32_t CurrentThreadId();

// One thread's clone and how many holders it has.
struct TConnectionThreadInfo {
  uint32_t OwnerThreadId = 0;
  int RefCount = 0;
  std::unique_ptr<TSQLConnection> Connection;
};

class TThreadConnectionPool {
 public:
  //! `main_connection` is not owned and must outlive the pool; the creating thread is the main one.
  //! The clients of `metricas`, when given, receive the refused releases and must outlive the pool;
  //! so does `log` (its owner's, the one the run writes to), which is warned of them.
  explicit TThreadConnectionPool(TSQLConnection& main_connection, TMetricas metricas = {}, TLog* log = nullptr);
  //! Frees the remaining clones.
  ~TThreadConnectionPool();
  TThreadConnectionPool(const TThreadConnectionPool&) = delete;
  TThreadConnectionPool& operator=(const TThreadConnectionPool&) = delete;

  //! The calling thread's connection; a failed clone raises. A thread's new clone is its
  //! ThreadConnection until the Release that frees it.
  TSQLConnection* Acquire();
  //! Gives back one Acquire, on the same thread; a release from another thread only warns.
  void Release(TSQLConnection* connection);

  //! Called inside the pool's lock with each new clone, once it is open (nothing assigns it in the
  //! agent).
  TCallback<void(TSQLConnection&)> OnConnectionCreated;

  TSQLConnection& MainConnection() { return main_; }
  //! The holder count of the entry holding `connection` (0 when none); for diagnostics.
  int RefCountOf(const TSQLConnection* connection);

 private:
  void ReportCrossThreadDispose(const char* operation, uint32_t caller, uint32_t owner, int count);

  TSQLConnection& main_;
  TMetricas metricas_;
  TLog* log_;
  uint32_t main_thread_id_;
  std::mutex lock_;
  std::vector<std::unique_ptr<TConnectionThreadInfo>> entries_;
};

//! One Acquire of a pool, given back when it goes out of scope: held and released on the same
//! thread, as the pool requires. The pool must outlive it; the connection stays the pool's.
class TPooledConnection {
 public:
  //! Takes the calling thread's connection from `pool`; a failed clone raises and holds nothing.
  explicit TPooledConnection(TThreadConnectionPool& pool) : pool_(pool), connection_(pool.Acquire()) {}
  ~TPooledConnection() { pool_.Release(connection_); }
  TPooledConnection(const TPooledConnection&) = delete;
  TPooledConnection& operator=(const TPooledConnection&) = delete;

  TSQLConnection& Connection() const { return *connection_; }

 private:
  TThreadConnectionPool& pool_;
  TSQLConnection* connection_;
};

// The calling thread's connection (not owned) and its explicit transaction descriptor. Only the
// owner of that thread's connection sets ThreadConnection, for as long as it holds the connection:
// on the main thread whoever opened the main connection (the application, from start-up to
// shutdown); on any other thread the pool, from the thread's first Acquire to its last Release.
// ThreadTransaction is the thread's own, written by StartThreadTransaction.
extern thread_local constinit TSQLConnection* ThreadConnection;
extern thread_local TTransactionDesc ThreadTransaction;

//! ThreadConnection; Exception "Conexão com o banco de dados não iniciada" when the thread has none.
TSQLConnection& RequireThreadConnection();

// The explicit transaction of the calling thread's connection; nothing happens when the thread has
// no connection, nor when a transaction is already open (start) or none is (commit, rollback).
void StartThreadTransaction();
void CommitThreadTransaction();
void RollbackThreadTransaction();


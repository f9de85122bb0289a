/*
 * Builds database connections from settings or by copying another connection, keeps one clone per
 * worker thread in TThreadConnectionPool, and runs each thread's explicit transaction through
 * thread-local state. Acquire gives the main thread the main connection. On any other thread it
 * finds the caller's entry by kernel thread id and raises its count, or clones the main connection
 * outside the lock and stores it as the thread's ThreadConnection. Release on the owning thread
 * counts down and at zero destroys the clone; from another thread it only reports.
 */
#include "foundation/data/thread_connection_pool.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/logging.h"

// constinit lets each thread start with nullptr and no dynamic initialization.
constinit thread_local TSQLConnection* ThreadConnection = nullptr;
// The main thread's descriptor is id 1; other threads set theirs when they start a transaction.
thread_local TTransactionDesc ThreadTransaction{1, 0, TTransIsolationLevel::xilREADCOMMITTED, 0};

TSQLConnection& RequireThreadConnection() {
  if (ThreadConnection == nullptr) throw Exception("Conexão com o banco de dados não iniciada");
  return *ThreadConnection;
}

// Returns early when a transaction is open, so nested starts join the outer one and a single
// commit ends it.
void StartThreadTransaction() {
  TSQLConnection* connection = ThreadConnection;
  if (connection == nullptr || connection->InTransaction()) return;
  // The descriptor carries the kernel thread id, e.g. thread 4321 starts transaction 4321, and
  // commit and rollback pass the same descriptor.
  ThreadTransaction.TransactionID = CurrentThreadId();
  ThreadTransaction.IsolationLevel = TTransIsolationLevel::xilREADCOMMITTED;
  connection->StartTransaction(ThreadTransaction);
}

void CommitThreadTransaction() {
  TSQLConnection* connection = ThreadConnection;
  if (connection != nullptr && connection->InTransaction()) connection->Commit(ThreadTransaction);
}

void RollbackThreadTransaction() {
  TSQLConnection* connection = ThreadConnection;
  if (connection != nullptr && connection->InTransaction()) connection->Rollback(ThreadTransaction);
}

uint32_t CurrentThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

std::unique_ptr<TSQLConnection> CreateConnection(const IDatabaseConfig& config, TAttachmentWatch* watch) {
  auto connection = std::make_unique<TSQLConnection>();
  connection->Watch = watch;
  connection->DriverName = "Interbase";
  connection->ConnectionName = "ConexaoZerb";
  const std::string database = config.Database();
  connection->Params.SetValue(
      "database", config.Server().empty() ? database : Format("%s/%d:%s", config.Server(), config.Port(), database));
  connection->Params.SetValue("user_name", config.UserName());
  connection->Params.SetValue("password", config.Password());
  connection->Params.SetValue("SQLDialect", "3");
  connection->LoginPrompt = false;
  // An empty database path returns the connection unopened.
  if (!database.empty()) connection->Open();
  return connection;
}

std::unique_ptr<TSQLConnection> CloneConnection(const TSQLConnection* source) {
  auto clone = std::make_unique<TSQLConnection>();
  if (source == nullptr) return clone;
  clone->ConnectionName = source->ConnectionName;
  clone->DriverName = source->DriverName;
  clone->KeepConnection = source->KeepConnection;
  clone->LoginPrompt = source->LoginPrompt;
  clone->SQLHourGlass = source->SQLHourGlass;
  clone->LockTimeout = source->LockTimeout;
  clone->Watch = source->Watch;
  clone->Params = source->Params;
  // The source's route is followed only when the source is connected; the clone is opened either
  // way.
  if (source->Connected()) clone->FollowRoute(source->Route());
  clone->Open();
  return clone;
}

TThreadConnectionPool::TThreadConnectionPool(TSQLConnection& main_connection, TMetricas metricas, TLog* log)
    : main_(main_connection), metricas_(metricas), log_(log), main_thread_id_(CurrentThreadId()) {}

// Only the destroying thread's own ThreadConnection can be reset here, since the variable is
// thread-local.
TThreadConnectionPool::~TThreadConnectionPool() {
  for (auto& entry : entries_)
    if (ThreadConnection == entry->Connection.get()) ThreadConnection = nullptr;
  entries_.clear();
}

TSQLConnection* TThreadConnectionPool::Acquire() {
  const uint32_t caller = CurrentThreadId();
  // The main connection is handed out without a count, and Release ignores it in turn.
  if (caller == main_thread_id_) return &main_;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto& entry : entries_)
      if (entry->OwnerThreadId == caller) {
        ++entry->RefCount;
        return entry->Connection.get();
      }
  }
  // Attaching to the database (to a server, over the network) is done outside the lock, so that
  // the other threads' Acquire and Release never wait for it. Only this thread adds its own entry:
  // none can appear meanwhile. A failed clone raises: a caller handed no connection would fail
  // later with a far less clear error.
  auto clone = CloneConnection(&main_);
  clone->SQLHourGlass = false;
  std::lock_guard<std::mutex> guard(lock_);
  auto entry = std::make_unique<TConnectionThreadInfo>();
  entry->OwnerThreadId = caller;
  entry->RefCount = 1;
  entry->Connection = std::move(clone);
  TSQLConnection* connection = entry->Connection.get();
  entries_.push_back(std::move(entry));
  // Set only when the clone is created; later Acquires on this thread return the same pointer
  // without touching it.
  ThreadConnection = connection;
  // Runs under lock_, which is not recursive, so the callback must not call Acquire, Release or
  // RefCountOf on this pool.
  if (OnConnectionCreated) OnConnectionCreated(*connection);
  return connection;
}

void TThreadConnectionPool::Release(TSQLConnection* connection) {
  if (connection == nullptr || connection == &main_) return;
  const uint32_t caller = CurrentThreadId();
  uint32_t owner = 0;
  int count = 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = entries_.begin();
    while (it != entries_.end() && (*it)->Connection.get() != connection) ++it;
    // A pointer not held in the pool, such as a second Release after the entry was erased, is
    // ignored.
    if (it == entries_.end()) return;
    if ((*it)->OwnerThreadId == caller) {
      // e.g. two Acquires on a thread give RefCount 2; the first Release leaves 1, and the second
      // reaches 0, erases the entry and destroys the clone.
      if (--(*it)->RefCount <= 0) {
        if (ThreadConnection == connection) ThreadConnection = nullptr;
        entries_.erase(it);
      }
      return;
    }
    // Owner and count are copied under the lock so the report below runs without holding it.
    owner = (*it)->OwnerThreadId;
    count = (*it)->RefCount;
  }
  ReportCrossThreadDispose("Dispose", caller, owner, count);
}

int TThreadConnectionPool::RefCountOf(const TSQLConnection* connection) {
  std::lock_guard<std::mutex> guard(lock_);
  for (auto& entry : entries_)
    if (entry->Connection.get() == connection) return entry->RefCount;
  return 0;
}

void TThreadConnectionPool::ReportCrossThreadDispose(const char* operation, uint32_t caller, uint32_t owner,
                                                     int count) {
  const std::string message = Format(
      "TThreadConnectionPool.%s bloqueado: thread %d tentou liberar conexao pertencente a thread %d "
      "(RefCount atual=%d). Operacao ignorada para evitar fechar/liberar uma conexao em uso por outra thread.",
      operation, caller, owner, count);
  // Each sink is tried on its own and its failure swallowed, so one broken sink neither skips the
  // others nor lets an exception out of Release.
  try {
    if (log_ != nullptr) log_->Warn(message);
  } catch (...) {
  }
  try {
    if (metricas_.Eventos != nullptr) metricas_.Eventos->PostEvent("TThreadConnectionPool.CrossThreadDispose", message, operation);
  } catch (...) {
  }
  try {
    if (metricas_.Contadores != nullptr) metricas_.Contadores->Increment("threadconnectionpool.cross_thread_dispose_blocked");
  } catch (...) {
  }
}

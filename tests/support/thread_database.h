// Makes a database the calling thread's connection with a pool around it, as the agent's start-up
// does, and undoes both when it goes out of scope. For tests of code that reads ThreadConnection, and
// of code that is handed the pool to start threads of its own.
#pragma once

#include <memory>
#include <string>

#include "foundation/data/thread_connection_pool.h"

namespace tessaran::testing {

class ThreadDatabase {
 public:
  //! Takes an open connection.
  explicit ThreadDatabase(std::unique_ptr<TSQLConnection> connection) : connection_(std::move(connection)) {
    ThreadConnection = connection_.get();
    pool_ = std::make_unique<TThreadConnectionPool>(*connection_);
  }
  //! Opens the embedded database file at `path` as SYSDBA.
  explicit ThreadDatabase(const std::string& path)
      : ThreadDatabase(CreateConnection(TDatabaseConfig(path, "SYSDBA", "masterkey"))) {}
  ~ThreadDatabase() {
    pool_.reset();
    ThreadConnection = nullptr;
    connection_.reset();
  }
  ThreadDatabase(const ThreadDatabase&) = delete;
  ThreadDatabase& operator=(const ThreadDatabase&) = delete;

  TSQLConnection& Connection() { return *connection_; }
  TThreadConnectionPool& Pool() { return *pool_; }

 private:
  std::unique_ptr<TSQLConnection> connection_;
  std::unique_ptr<TThreadConnectionPool> pool_;
};

}  // namespace tessaran::testing

// The benchmarks' measuring tools: a body run in a forked child, whose wall time, CPU time and peak
// resident memory (wait4's ru_maxrss) are taken from the parent's side so that the parts measured
// never mix; figures formatted for the report; and an embedded database opened as start-up opens it.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "foundation/data/thread_connection_pool.h"

// What a child process cost, from the parent's side.
struct ChildCost {
  bool ok = false;
  double seconds = 0;      // fork to reaped
  double cpu_seconds = 0;  // user plus system
  long max_rss_kb = 0;
  std::string report;  // what the child wrote to its pipe
};

//! Runs `body` in a forked child; its return value travels back through a pipe. A child that throws
//! prints the reason and exits with 1. The child leaves with _exit so that nothing the parent owns
//! (servers, temporary folders) is torn down twice.
ChildCost RunInChild(const std::function<std::string()>& body);

//! User plus system time of a child's usage.
double CpuSeconds(const struct rusage& usage);
//! The calling process's peak resident memory so far, in KB.
long SelfMaxRssKb();
//! `value` with `decimals` decimals and a decimal point.
std::string Fix(double value, int decimals);
//! KB as "<n.n> MB".
std::string Mb(long kb);
//! A double carried through a pipe as its bytes, and back.
std::string PackDouble(double value);
double UnpackDouble(const std::string& bytes);
double SecondsSince(std::chrono::steady_clock::time_point start);

//! The embedded database opened for the calling process as start-up opens it: the main connection
//! is the thread's and the pool's until this object goes.
class BenchDatabase {
 public:
  explicit BenchDatabase(const std::filesystem::path& database);
  ~BenchDatabase();
  BenchDatabase(const BenchDatabase&) = delete;
  BenchDatabase& operator=(const BenchDatabase&) = delete;
  TSQLConnection& connection() { return *connection_; }
  //! The pool around the main connection, for work that starts threads of its own.
  TThreadConnectionPool& pool() { return *pool_; }

 private:
  std::unique_ptr<TSQLConnection> connection_;
  std::unique_ptr<TThreadConnectionPool> pool_;
};

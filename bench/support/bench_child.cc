/*
 * Runs a body in a forked child and measures it from the parent: the child's returned string comes
 * back through a pipe, which is read to its end before wait4 reaps the child and yields CPU time
 * and peak memory. Small helpers format figures and carry a double as raw bytes. BenchDatabase
 * installs its connection as the thread's connection and wraps it in a pool, then tears both down
 * in reverse order.
 */
#include "bench_child.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "foundation/format.h"

namespace {

void WriteAll(int fd, const std::string& bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    // A failed or zero-length write stops silently, so the parent receives a shortened report.
    if (n <= 0) return;
    at += static_cast<size_t>(n);
  }
}

}  // namespace

ChildCost RunInChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  // Flushed before fork so that buffered output is not written twice, once by each process.
  std::fflush(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(fds[0]);
    int code = 0;
    try {
      WriteAll(fds[1], body());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child failed: %s\n", e.what());
      code = 1;
    }
    close(fds[1]);
    std::fflush(nullptr);
    _exit(code);
  }
  // The parent closes its write end so that read sees end-of-file once the child closes its own.
  close(fds[1]);
  ChildCost cost;
  char buffer[4096];
  // Reading comes before reaping: a report larger than the pipe holds would leave the child
  // blocked in write while the parent waited.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) cost.report.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  struct rusage usage {};
  while (wait4(pid, &status, 0, &usage) < 0) {
  }
  cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A child killed by a signal, or one exiting with 1 after a throw, counts as not ok.
  cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  cost.max_rss_kb = usage.ru_maxrss;
  cost.cpu_seconds = CpuSeconds(usage);
  return cost;
}

// For example, 1 s 600000 µs of user time and 0 s 500000 µs of system time gives 1 + 1.1 = 2.1 s.
double CpuSeconds(const struct rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long SelfMaxRssKb() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

std::string Fix(double value, int decimals) { return FormatFixed(value, decimals, SQLFormatSettings()); }
std::string Mb(long kb) { return Fix(kb / 1024.0, 1) + " MB"; }

std::string PackDouble(double value) { return std::string(reinterpret_cast<const char*>(&value), sizeof value); }
double UnpackDouble(const std::string& bytes) {
  double value = 0;
  // Any other size, such as the empty report of a failed child, gives 0.
  if (bytes.size() == sizeof value) std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

BenchDatabase::BenchDatabase(const std::filesystem::path& database)
    : connection_(CreateConnection(TDatabaseConfig(database.string(), "SYSDBA", "masterkey"))) {
  ThreadConnection = connection_.get();
  pool_ = std::make_unique<TThreadConnectionPool>(*connection_);
}

// The pool goes first because it wraps the main connection, and the thread's pointer is cleared
// before the connection it points to is destroyed.
BenchDatabase::~BenchDatabase() {
  pool_.reset();
  ThreadConnection = nullptr;
  connection_.reset();
}

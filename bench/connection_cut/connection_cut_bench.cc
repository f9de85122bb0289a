// Several threads, each with its own attachment to a server of its own, run reads and writes while
// another attachment ends theirs (DELETE FROM MON$ATTACHMENTS), again and again. Every thread must
// see each cut as an error and go on with a new attachment: one that makes no progress for
// --stuck seconds is waiting in Firebird's client, and the run prints every thread's stack (gdb)
// and fails with exit 1; exit 3 when the server itself stopped answering or ended (its own fault,
// seen with Firebird 3.0.11 under these cuts). --probe-ms is the time a call waits before the
// connection's watch asks the server about its attachment (--probe-ms 100000000 leaves the watch
// out). Prints the cuts made, the errors seen by kind and the longest time a thread went without
// progress.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "foundation/data/kro_query.h"
#include "foundation/data/sql_connection.h"
#include "foundation/data/sql_query.h"
#include "support/firebird_server.h"
#include "support/test_database.h"

using tessaran::testing::FirebirdServer;
using tessaran::testing::FirebirdServerMode;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
  FirebirdServerMode mode = FirebirdServerMode::kSuper;
  int threads = 4;
  int cuts = 200;
  int stuck_seconds = 20;
  int probe_ms = 2000;
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (arg == "--classic") options.mode = FirebirdServerMode::kClassic;
    else if (arg == "--threads") options.threads = std::max(1, std::atoi(next().c_str()));
    else if (arg == "--cuts") options.cuts = std::max(1, std::atoi(next().c_str()));
    else if (arg == "--stuck") options.stuck_seconds = std::max(1, std::atoi(next().c_str()));
    else if (arg == "--probe-ms") options.probe_ms = std::max(10, std::atoi(next().c_str()));
    else {
      std::printf("usage: %s [--classic] [--threads N] [--cuts N] [--stuck SECONDS] [--probe-ms MS]\n", argv[0]);
      std::exit(arg == "--help" ? 0 : 2);
    }
  }
  return options;
}

struct Worker {
  std::atomic<int64_t> last_progress_ms{0};
  std::atomic<int> attachments{0};
};

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// The shapes of work a worker is in when the cut comes: a cursor walked row by row, a write committed
// in its own transaction, and a write inside the connection's explicit transaction.
void Work(TSQLConnection& connection, int thread, std::mt19937& random) {
  switch (random() % 3) {
    case 0: {
      TSQLQuery query(connection);
      query.SetSQL("SELECT a.RDB$FIELD_NAME, b.RDB$FIELD_NAME FROM RDB$FIELDS a CROSS JOIN "
                   "(SELECT FIRST 30 RDB$FIELD_NAME FROM RDB$FIELDS) b");
      query.Open();
      while (!query.Eof()) query.Next();
      break;
    }
    case 1: {
      TSQLQuery query(connection);
      query.SetSQL("INSERT INTO STRESS (THREAD_ID, N) VALUES (:t, :n)");
      query.ParamByName("t").SetAsInteger(thread);
      query.ParamByName("n").SetAsInteger(random() % 1000);
      query.ExecSQL();
      break;
    }
    default: {
      connection.StartTransaction({});
      connection.ExecuteDirect("UPDATE STRESS SET N = N + 1 WHERE THREAD_ID = " + std::to_string(thread));
      connection.Commit({});
      break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  // A call waiting for an answer that will not come is given up after two questions to the server;
  // the run fails only when a thread stays longer than that without progress.
  TAttachmentWatch watch{std::chrono::milliseconds(options.probe_ms)};
  FirebirdServer server(options.mode);
  const auto database = tessaran::testing::CreateTestDatabase(server.data_dir(), "CREATE TABLE STRESS (THREAD_ID INTEGER, N INTEGER);\n", "stress.fdb");
  const std::string address = server.ConnectionString(database);
  const auto connect = [&](TSQLConnection& connection) {
    connection.Watch = &watch;
    connection.Params.SetValue("database", address);
    connection.Params.SetValue("user_name", server.user());
    connection.Params.SetValue("password", server.password());
    connection.Open();
  };

  std::atomic<bool> stop{false};
  std::mutex errors_mutex;
  std::map<std::string, int> errors;  // "lost" or the first line of any other message
  std::vector<Worker> workers(static_cast<size_t>(options.threads));
  std::vector<std::thread> threads;
  for (int t = 0; t < options.threads; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 random(static_cast<unsigned>(t) * 7919u + 1u);
      Worker& me = workers[static_cast<size_t>(t)];
      me.last_progress_ms = NowMs();
      while (!stop) {
        try {
          TSQLConnection connection;
          connect(connection);
          ++me.attachments;
          while (!stop) {
            Work(connection, t, random);
            me.last_progress_ms = NowMs();
          }
        } catch (const std::exception& e) {
          std::string kind = IsConnectionLost(e) ? "lost" : std::string(e.what());
          kind = kind.substr(0, kind.find('\n'));
          std::lock_guard lock(errors_mutex);
          ++errors[kind];
        }
        me.last_progress_ms = NowMs();
      }
    });
  }

  // Whether the server still answers a new attachment within 10 s: when it does not, the server
  // itself stopped (Firebird 3.0's server has been seen to crash or to hang under these cuts), and
  // every client waits on it, not one attachment for an answer that was lost.
  const auto server_answers = [&server, database] {
    auto answers = std::make_shared<std::atomic<int>>(-1);
    std::thread([answers, &server, database] {
      try {
        server.Isql(database, "SELECT 1 FROM RDB$DATABASE;");
        *answers = 1;
      } catch (const std::exception&) {
        *answers = 0;
      }
    }).detach();
    for (int i = 0; i < 100 && *answers < 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return *answers == 1;
  };
  TSQLConnection administrator;
  connect(administrator);
  std::mt19937 random(42);
  int64_t worst_ms = 0;
  int stuck = -1;
  const std::string cut = "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND "
                          "MON$REMOTE_PID = " + std::to_string(getpid());
  for (int round = 0; round < options.cuts && stuck < 0; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 200));
    try {
      administrator.ExecuteDirect(cut);
    } catch (const std::exception& e) {
      std::printf("the administrator's attachment failed: %s\n", e.what());
      administrator.Close();
      // The server itself gave way: there is nothing more to learn from this run.
      if (!server_answers()) {
        std::printf("the server stopped after %d cuts; its last words:\n%s\n", round, server.Log().c_str());
        std::fflush(stdout);
        std::_Exit(3);
      }
      connect(administrator);
      continue;
    }
    // The threads must come back to work before the next cut.
    const int64_t cut_at = NowMs();
    for (;;) {
      bool all = true;
      for (size_t t = 0; t < workers.size(); ++t) {
        const int64_t waited = NowMs() - std::max(workers[t].last_progress_ms.load(), cut_at);
        worst_ms = std::max(worst_ms, NowMs() - workers[t].last_progress_ms.load());
        if (workers[t].last_progress_ms < cut_at) all = false;
        if (waited > options.stuck_seconds * 1000LL) stuck = static_cast<int>(t);
      }
      if (all || stuck >= 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if ((round + 1) % 20 == 0) std::printf("%d cuts\n", round + 1), std::fflush(stdout);
  }
  if (stuck >= 0) {
    std::printf("thread %d made no progress for %d s after a cut\n", stuck, options.stuck_seconds);
    const bool answers = server_answers();
    std::printf("the server %s a new attachment; stacks:\n", answers ? "answers" : "does not answer");
    std::fflush(stdout);
    const std::string gdb = "gdb -q -batch -ex 'thread apply all bt' -p " + std::to_string(getpid()) + " 2>&1";
    if (std::system(gdb.c_str()) != 0) std::printf("gdb failed\n");
    std::fflush(stdout);
    // A thread waiting on a server that answers nobody waits for the server, not for a lost answer.
    std::_Exit(answers ? 1 : 3);
  }
  stop = true;
  for (auto& thread : threads) thread.join();
  int attachments = 0;
  for (const auto& w : workers) attachments += w.attachments;
  std::printf("mode %s, %d threads, %d cuts, %d attachments, longest without progress %lld ms\n",
              options.mode == FirebirdServerMode::kSuper ? "Super" : "Classic", options.threads, options.cuts,
              attachments, static_cast<long long>(worst_ms));
  for (const auto& [kind, count] : errors) std::printf("  %6d  %s\n", count, kind.c_str());
  return 0;
}

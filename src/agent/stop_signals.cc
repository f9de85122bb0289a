#include "agent/stop_signals.h"

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <ctime>
#include <mutex>

#include "foundation/logging.h"

namespace {

struct TStopSignal {
  int number;
  const char* name;
};
constexpr TStopSignal kStopSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

std::atomic<int> g_signal{0};    // the first stop signal taken, 0 before any
std::atomic<bool> g_logged{false};  // the arrival was logged
// The watcher tells whoever waits for a signal that one came.
std::mutex g_arrival_mutex;
std::condition_variable_any g_arrival;

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const TStopSignal& s : kStopSignals) sigaddset(&set, s.number);
  return set;
}

}  // namespace

std::unique_ptr<TStopSignals> TStopSignals::Install() {
  const sigset_t set = StopSet();
  if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return nullptr;
  // A console reader that went away (`tessaran /V | tee`, then Ctrl+C) must not kill the run
  // between an upload and its marking: a write to it fails instead.
  signal(SIGPIPE, SIG_IGN);
  std::unique_ptr<TStopSignals> stop(new TStopSignals());
  stop->watcher_ = std::jthread([](std::stop_token quit) { Watch(quit); });
  return stop;
}

// The watcher's stop is requested and joined by its jthread.
TStopSignals::~TStopSignals() = default;

// Waits in short slices so that the destructor is never kept waiting for a signal that never comes.
void TStopSignals::Watch(std::stop_token quit) {
  const sigset_t set = StopSet();
  const timespec slice{0, 200 * 1000 * 1000};
  while (!quit.stop_requested()) {
    const int number = sigtimedwait(&set, nullptr, &slice);
    if (number <= 0) continue;  // the slice ended (EAGAIN) or another signal interrupted (EINTR)
    int none = 0;
    {
      std::lock_guard<std::mutex> lock(g_arrival_mutex);
      g_signal.compare_exchange_strong(none, number);
    }
    g_arrival.notify_all();
  }
}

bool StopRequested() { return g_signal != 0; }

// While companies run side by side each worker holds its lines until its company ends: the arrival is
// the run's news, not one company's, so a thread of its own writes it to the run's log when it comes.
TStopSignalsLoggedOnArrival::TStopSignalsLoggedOnArrival(TLog& log, std::function<void()> then)
    : teller_([&log, then = std::move(then)](std::stop_token stop) {
        {
          std::unique_lock<std::mutex> lock(g_arrival_mutex);
          if (!g_arrival.wait(lock, stop, [] { return g_signal != 0; })) return;
        }
        if (!g_logged.exchange(true))
          log.Warn("Sinal " + StopSignalName() +
                   " recebido: a execução termina sem iniciar outra empresa, arquivo ou SPED; um envio em "
                   "andamento é concluído e suas notas são marcadas, e uma consulta ao banco de dados que passe de 1 s é "
                   "cancelada");
        if (then) then();
      }) {}

// The teller's stop is requested and joined by its jthread.
TStopSignalsLoggedOnArrival::~TStopSignalsLoggedOnArrival() = default;

std::string StopSignalName() {
  const int number = g_signal;
  for (const TStopSignal& s : kStopSignals)
    if (s.number == number) return s.name;
  return "";
}

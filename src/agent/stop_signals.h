// The run's answer to SIGTERM, SIGINT and SIGHUP (what systemctl stop, timeout, Ctrl+C and a
// closed terminal send): the run stops in order instead of dying where it stands. No new company,
// archive or SPED file is started; an upload in flight finishes and its invoices are marked.
//
// The signals are blocked in every thread and taken by one watcher thread that only records them.
// Blocking them first also keeps them from the embedded database engine, which installs handlers of
// its own that shut it down under the running pass.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>

#include "foundation/logging.h"

class TStopSignals {
 public:
  //! Blocks the three signals in the calling thread, so that every thread started after it (the
  //! database engine's, the archive workers') inherits the block, and starts the watcher. Call it
  //! first in main, before any other thread exists; null when the signals cannot be blocked.
  static std::unique_ptr<TStopSignals> Install();
  //! Ends the watcher; the signals stay blocked until the process ends.
  ~TStopSignals();
  TStopSignals(const TStopSignals&) = delete;
  TStopSignals& operator=(const TStopSignals&) = delete;

 private:
  TStopSignals() = default;
  //! Records the stop signals until `quit` is requested.
  static void Watch(std::stop_token quit);
  std::jthread watcher_;
};

//! Whether a stop signal arrived in this run.
bool StopRequested();

//! How long a database call may still run after a stop signal before the run cancels it: a long
//! query or a wait for a row an ERP session holds would keep the run for up to a minute. The marking
//! of an archive already delivered is given longer (kMarcacaoAposParada): on a loaded server it can
//! outlast this, and cut short it would leave the archive delivered and unmarked.
inline constexpr std::chrono::milliseconds kDatabaseCallGraceAfterStop{1000};

//! While it lives the arrival of a stop signal (which one, at WARN, once) is logged at once to `log`
//! (the run's, which must outlive it), outside any company's held block of lines, where it would read
//! as that company's, and `then` runs (on the teller's thread; what it uses must outlive this object).
//! A signal that came before is logged as it starts.
class TStopSignalsLoggedOnArrival {
 public:
  explicit TStopSignalsLoggedOnArrival(TLog& log, std::function<void()> then = {});
  ~TStopSignalsLoggedOnArrival();
  TStopSignalsLoggedOnArrival(const TStopSignalsLoggedOnArrival&) = delete;
  TStopSignalsLoggedOnArrival& operator=(const TStopSignalsLoggedOnArrival&) = delete;

 private:
  std::jthread teller_;  // waits for the signal and logs it
};
//! The first stop signal that arrived ("SIGTERM"), empty when none did.
std::string StopSignalName();

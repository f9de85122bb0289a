// Named loggers with a level threshold and appenders, their manager, and the log (TLog) that every
// piece of work is handed by its owner and writes its progress to.
// The application owns the log manager; the manager owns the loggers and the secrets; each logger
// owns its appenders. A TLog belongs to whoever made it (the run, or a worker for the company it
// processes) and is passed by reference to everything that works for it, its threads included.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/date_time.h"
#include "foundation/format.h"

using TLogLevel = uint8_t;
namespace LogLevel {
constexpr TLogLevel Off = 0;
constexpr TLogLevel Fatal = 1;
constexpr TLogLevel Error = 2;
constexpr TLogLevel Warn = 3;
constexpr TLogLevel Info = 4;
constexpr TLogLevel Debug = 5;
constexpr TLogLevel Trace = 6;
constexpr TLogLevel All = 7;
}  // namespace LogLevel

//! "OFF", "FATAL", ... "ALL"; the text the layout's %p prints.
std::string LevelName(TLogLevel level);

//! The message that the file appender writes as an empty line.
inline constexpr char kLogSeparator[] = "\x04";

struct TLogEvent {
  std::string Message;
  TLogLevel Level = LogLevel::Info;
  std::string LoggerName;
  TDateTime Time = 0;  // when it was logged; 0: when it is written
};

class TLogAppender {
 public:
  //! `clock` times the events that come without a time of their own; it must outlive the appender.
  explicit TLogAppender(std::string name, const TClock& clock = SystemClock()) : Name(std::move(name)), clock_(clock) {}
  virtual ~TLogAppender() = default;
  TLogAppender(const TLogAppender&) = delete;
  TLogAppender& operator=(const TLogAppender&) = delete;

  //! Writes one event; may raise, the logger swallows it.
  virtual void Append(const TLogEvent& event) = 0;
  //! The Layout with %d (the event's local time hh:nn:ss.zzz), %p (level), %m (message) and %c (logger name)
  //! replaced at their first occurrence; an empty message gives an empty text.
  std::string FormatEvent(const TLogEvent& event) const;

  std::string Name;
  TLogLevel Threshold = LogLevel::All;
  std::string Layout = "%d [%p] %m";

 protected:
  const TClock& clock_;
};

class TLogManager;

class TLogger {
 public:
  //! A logger of `manager`, which masks its lines and outlives it: made by TLogManager::GetLogger.
  TLogger(std::string name, TLogManager& manager) : Name(std::move(name)), manager_(manager) {}
  virtual ~TLogger() = default;
  TLogger(const TLogger&) = delete;
  TLogger& operator=(const TLogger&) = delete;

  //! Hands the event to every appender whose threshold admits it; a failing appender is ignored.
  void Log(std::string_view message, TLogLevel level);
  void Info(std::string_view message) { Log(message, LogLevel::Info); }
  void Warn(std::string_view message) { Log(message, LogLevel::Warn); }
  virtual void Debug(std::string_view message) { Log(message, LogLevel::Debug); }
  //! Takes ownership; an appender named like one already present (ignoring case) is dropped.
  void AddAppender(std::unique_ptr<TLogAppender> appender);
  const std::vector<std::unique_ptr<TLogAppender>>& Appenders() const { return appenders_; }
  TLogManager& Manager() const { return manager_; }

  std::string Name;
  TLogLevel Threshold = LogLevel::All;
  bool Enabled = true;

 private:
  friend class TLogLines;
  friend class TLog;
  // Whether the logger is on and some appender takes an event of that level.
  bool Takes(TLogLevel level) const;
  // The event of `message` as it is written: secrets masked, one line, the time it was logged.
  TLogEvent Event(std::string_view message, TLogLevel level) const;
  void Dispatch(const TLogEvent& event);

  TLogManager& manager_;
  std::vector<std::unique_ptr<TLogAppender>> appenders_;
};

//! Log lines held back, each with the time it was logged, to be written later as one block.
class TLogLines {
 public:
  //! Writes the lines, no other line of their manager between them, and holds none after. Every
  //! logger they were given to must still exist.
  void Write();
  bool Empty() const { return lines_.empty(); }

 private:
  friend class TLog;
  struct THeld {
    TLogger* Logger;
    TLogEvent Event;
  };
  std::vector<THeld> lines_;
};

class TLogManager {
 public:
  //! Holds "ROOT", without appenders. `clock` times every line its loggers log; it must outlive the
  //! manager.
  explicit TLogManager(const TClock& clock = SystemClock());
  //! Frees every logger and its appenders (file appenders write their closing line).
  ~TLogManager();
  TLogManager(const TLogManager&) = delete;
  TLogManager& operator=(const TLogManager&) = delete;

  //! The logger of that name (ignoring case), created with threshold ALL and no appender when
  //! missing. It lives as long as the manager.
  TLogger* GetLogger(std::string_view name);
  TLogger& Root() { return *GetLogger("ROOT"); }
  //! A text that must never reach a log line (a password, a token). Every line masks the secrets
  //! that cannot be mistaken for anything else (at least 8 characters, not only digits); a text
  //! from outside the program, where a secret may stand, goes through MaskSecrets first.
  void AddSecret(std::string_view secret);
  //! `text` with every registered secret masked, whatever its length: for what comes from outside
  //! the program's own code (server and database messages, exception messages, addresses,
  //! configuration values) before it is logged, shown or reported.
  std::string MaskSecrets(std::string_view text) const;
  //! `message` with the secrets that cannot be mistaken for an id or a counter masked; what every
  //! log line goes through.
  std::string MaskUnambiguousSecrets(std::string_view message) const;
  const TClock& Clock() const { return clock_; }

 private:
  friend class TLogger;
  friend class TLogLines;
  mutable std::mutex mutex_;  // over the loggers' list and the secrets
  std::vector<std::unique_ptr<TLogger>> loggers_;
  std::vector<std::string> secrets_;
  const TClock& clock_;
  // One writer at a time reaches the appenders, so that a block is written whole. Recursive: an
  // appender that logs about itself (a file that cannot be written) comes back through here.
  std::recursive_mutex output_;
};

//! What a piece of work writes to: a logger, and, for the work of one company, that company. Every
//! WARN and ERROR line of a company's log names the company (unless the line already does), so that
//! a line read alone says whose it is. A company's log may hold its lines and write them as one
//! block when the company ends (End, or the log's end): no other company's line comes between them,
//! whichever thread of the company logged them. Any thread may log to it; its logger must outlive it.
class TLog {
 public:
  //! Lines of no company, written as they come.
  explicit TLog(TLogger& logger) : logger_(logger) {}
  //! The log of company `code`; an empty name is a company known only by its code (its row could
  //! not be read). `hold`: its lines wait for End.
  TLog(TLogger& logger, int code, std::string_view name, bool hold);
  //! Writes what it still holds.
  ~TLog();
  TLog(const TLog&) = delete;
  TLog& operator=(const TLog&) = delete;

  //! The company's name, once its row was read: from now on the lines name it.
  void NameCompany(int code, std::string_view name);
  //! Stops holding and hands over the lines held, for the caller to write when it chooses; lines
  //! logged afterwards are written as they come.
  TLogLines End();

  void Write(std::string_view message, TLogLevel level);
  void Info(std::string_view message) { Write(message, LogLevel::Info); }
  //! Progress that the console of /V shows and the log file does not.
  void Debug(std::string_view message) { Write(message, LogLevel::Debug); }
  void Warn(std::string_view message) { Write(message, LogLevel::Warn); }
  void Error(std::string_view message) { Write(message, LogLevel::Error); }
  //! Info of Format(format, args...).
  template <typename Arg, typename... Args>
  void Info(std::string_view format, const Arg& arg, const Args&... args) {
    Info(Format(format, arg, args...));
  }
  //! The separator message: an empty line in the log file.
  void Separator();
  //! How many ERROR (or FATAL) lines were logged here: a piece of work that logged one did not go well.
  int Errors() const { return errors_.load(); }

  //! `text` with every secret of the log's manager masked (TLogManager::MaskSecrets).
  std::string MaskSecrets(std::string_view text) const { return logger_.Manager().MaskSecrets(text); }
  TLogger& Logger() const { return logger_; }
  TLogManager& Manager() const { return logger_.Manager(); }

 private:
  TLogger& logger_;
  std::mutex mutex_;  // over what follows: the company's threads log side by side
  std::string named_;  // "Loja 1 (Id: 1)": how a line that already names the company does it
  std::string label_;  // what a WARN or ERROR line gets at its end; empty for no company
  bool holding_ = false;
  TLogLines held_;
  std::atomic<int> errors_{0};
};

//! The folder "Logs" under the executable's folder.
std::string LogFolder();

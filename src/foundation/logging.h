// Named loggers with a level threshold and appenders, and the process-wide shortcuts Log, LogFmt and
// LogSeparator through which every module writes its progress to the ROOT logger.
// The log manager owns the loggers; each logger owns its appenders. Any thread may log; the company a
// line belongs to and a block of lines kept together (TLogBlock) are the calling thread's.
#pragma once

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

class TLogger {
 public:
  //! `clock` times each event as it is logged; it must outlive the logger.
  explicit TLogger(std::string name, const TClock& clock = SystemClock()) : Name(std::move(name)), clock_(clock) {}
  virtual ~TLogger() = default;
  TLogger(const TLogger&) = delete;
  TLogger& operator=(const TLogger&) = delete;

  //! Hands the event to every appender whose threshold admits it; a failing appender is ignored.
  //! Inside a TLogBlock of the calling thread the event waits for the block's end.
  void Log(std::string_view message, TLogLevel level);
  void Info(std::string_view message) { Log(message, LogLevel::Info); }
  void Warn(std::string_view message) { Log(message, LogLevel::Warn); }
  virtual void Debug(std::string_view message) { Log(message, LogLevel::Debug); }
  //! Takes ownership; an appender named like one already present (ignoring case) is dropped.
  void AddAppender(std::unique_ptr<TLogAppender> appender);
  const std::vector<std::unique_ptr<TLogAppender>>& Appenders() const { return appenders_; }

  std::string Name;
  TLogLevel Threshold = LogLevel::All;
  bool Enabled = true;

 private:
  friend class TLogLines;
  // Whether some appender takes an event of that level.
  bool Admits(TLogLevel level) const;
  void Dispatch(const TLogEvent& event);

  std::vector<std::unique_ptr<TLogAppender>> appenders_;
  const TClock& clock_;
};

//! Log lines held back, each with the time it was logged, to be written later as one block.
class TLogLines {
 public:
  //! Writes the lines, no other thread's line between them, and holds none after. Every logger they
  //! were given to must still exist.
  void Write();
  bool Empty() const { return lines_.empty(); }

 private:
  friend class TLogger;
  friend class TLogBlock;
  struct THeld {
    TLogger* Logger;
    TLogEvent Event;
  };
  std::vector<THeld> lines_;
};

//! Keeps the calling thread's log lines while it lives and writes them as one block when it ends
//! (or hands them over with End): no other thread's line comes between them. The companies that run
//! side by side each keep their lines together this way. A block inside another one of the same
//! thread adds nothing; the outer one writes. Lines that no appender takes are not kept.
class TLogBlock {
 public:
  TLogBlock();
  ~TLogBlock();
  TLogBlock(const TLogBlock&) = delete;
  TLogBlock& operator=(const TLogBlock&) = delete;

  //! Stops holding and hands over the lines held, for the caller to write when it chooses; the
  //! block then writes nothing. An inner block hands over nothing.
  TLogLines End();

 private:
  bool holding_ = false;
};

class TLogManager {
 public:
  //! The logger of that name (ignoring case), created with threshold ALL and no appender when
  //! missing; the registry always holds "ROOT".
  static TLogger* GetLogger(std::string_view name);
  //! Frees every logger and its appenders (file appenders write their closing line) and clears
  //! the global Logger. Safe when nothing was registered.
  static void Shutdown();
  //! A text that must never reach a log line (a password, a token). Every line masks the secrets
  //! that cannot be mistaken for anything else (at least 8 characters, not only digits); a text
  //! from outside the program, where a secret may stand, goes through MaskSecrets first.
  static void AddSecret(std::string_view secret);
  //! `text` with every registered secret masked, whatever its length: for what comes from outside
  //! the program's own code (server and database messages, exception messages, addresses,
  //! configuration values) before it is logged, shown or reported.
  static std::string MaskSecrets(std::string_view text);
  //! `message` with the secrets that cannot be mistaken for an id or a counter masked; what every
  //! log line goes through.
  static std::string MaskUnambiguousSecrets(std::string_view message);
  //! The company the calling thread is working on: every WARN and ERROR line it logs from now on
  //! names it (unless the line already does), so that a line read alone says whose it is. An empty
  //! name is a company known only by its code (its row could not be read). Other threads' lines
  //! keep their own company.
  static void SetCompany(int code, std::string_view name);
  //! Between companies: the calling thread's lines name no company.
  static void ClearCompany();
};

//! The logger the shortcuts write to; set to ROOT at start-up, nullptr before and after.
extern TLogger* Logger;

//! Info of Logger, when it is set.
void Log(std::string_view message);
template <typename... Args>
void LogFmt(std::string_view format, const Args&... args) {
  if (Logger != nullptr) Log(Format(format, args...));
}
//! Debug of Logger, when it is set: progress that the console of /V shows and the log file does not.
void LogDebug(std::string_view message);
//! Warn and Error of Logger, when it is set.
void LogWarn(std::string_view message);
void LogError(std::string_view message);
//! The separator message: an empty line in the log file.
void LogSeparator();
//! The folder "Logs" under the executable's folder.
std::string LogFolder();

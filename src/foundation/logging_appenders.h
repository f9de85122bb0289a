// The two appenders of the agent: the console (switch /V) and the daily log file of every run,
// plus the purge of old log files that the file appender runs when it opens.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "foundation/logging.h"

//! Writes each event as one line ("%m") to the process's standard output.
class TConsoleAppender : public TLogAppender {
 public:
  TConsoleAppender(std::string name, TLogLevel threshold);
  void Append(const TLogEvent& event) override;

 private:
  std::mutex mutex_;
};

//! How long a folder's log files are kept: those last written more than Days days ago go, then the
//! oldest until what is left takes at most MaxBytes (0: no limit by size).
struct TLogRetention {
  int Days = 10;
  std::uint64_t MaxBytes = 0;
};

//! The log file <base>_YYYYMMDD_<pid or appender name><ext>, UTF-8, one line per event, flushed
//! per line; a closing line when destroyed.
class TFileAppender : public TLogAppender {
 public:
  //! Raises KroException when `base_name` is empty, Exception when the folder or file cannot be
  //! made or used (EPastaInsegura for a folder refused as TSafeFolder does). A name already there
  //! that is not our own regular file (a link or a file another user planted) is left alone: the
  //! file gets a random tail after the pid and Warning() says so. The folder is made 0750 and the
  //! file 0640, less the umask. Purges the folder's own logs as `retention` says before opening.
  //! `clock` dates the file's name, the purge and the closing line; it must outlive the appender.
  explicit TFileAppender(std::string_view base_name, std::string_view appender_name = "",
                         const TClock& clock = SystemClock(), TLogRetention retention = {});
  ~TFileAppender() override;
  void Append(const TLogEvent& event) override;
  const std::string& FileName() const { return file_name_; }
  //! What the owner should log as a warning once the appender is in place: the planted name left
  //! alone and the file used instead; empty when the day's name was free.
  const std::string& Warning() const { return warning_; }

 private:
  std::string warning_;
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  bool opened_ = false;
  std::string file_name_;
};

//! Whether `name` is one of the log files a TFileAppender of base name `base` makes
//! (<base>_YYYYMMDD_<pid or appender name>.log).
bool IsOwnLogName(std::string_view name, std::string_view base);
//! Deletes the log files of base name `base` (IsOwnLogName) in the folder open at `folder` last
//! written more than `days` days before `now`; only regular files of the agent's user go, failures
//! are skipped, and no other program's file is touched.
void PurgeOldLogs(int folder, std::string_view base, int days, TDateTime now);
//! Deletes the oldest of those files until the rest take at most `max_bytes` together.
void PurgeLogsBeyond(int folder, std::string_view base, std::uint64_t max_bytes);

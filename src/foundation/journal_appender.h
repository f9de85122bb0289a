// The systemd journal's share of the log: under systemd, the WARN and ERROR lines (and whatever the
// application sends on purpose, such as its start and closing lines) reach the journal with their
// priority, so that `systemctl status` and `journalctl -p warning` tell how a run went. The log
// file stays the full account.
//
// journald reads a service's standard error line by line and takes a leading "<N>" as the line's
// syslog priority (sd-daemon(3)); writing that is all it takes, with no library and no socket.
#pragma once

#include <memory>
#include <mutex>
#include <string_view>

#include "foundation/logging.h"

class TJournalAppender : public TLogAppender {
 public:
  //! An appender writing to the process's standard error when that is the journal's stream (the
  //! JOURNAL_STREAM systemd sets names the very device and inode of standard error); null otherwise.
  static std::unique_ptr<TJournalAppender> IfJournalStream();

  //! WARN and above, each as one "<N>" line.
  void Append(const TLogEvent& event) override;
  //! One line of the given level, whatever the threshold.
  void Send(TLogLevel level, std::string_view message);

  //! The sd-daemon priority of a level: 3 (err) for FATAL and ERROR, 4 (warning), 6 (info), 7 (debug).
  static int Priority(TLogLevel level);

 private:
  TJournalAppender();
  std::mutex mutex_;
};

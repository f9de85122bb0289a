#include "foundation/journal_appender.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

TJournalAppender::TJournalAppender() : TLogAppender("journal_appender") { Threshold = LogLevel::Warn; }

std::unique_ptr<TJournalAppender> TJournalAppender::IfJournalStream() {
  // "<device>:<inode>" of the stream systemd connected; standard error redirected since (a shell
  // under the unit, 2>file) is no longer the journal's.
  const char* stream = std::getenv("JOURNAL_STREAM");
  struct stat st{};
  if (stream == nullptr || ::fstat(STDERR_FILENO, &st) != 0) return nullptr;
  const std::string own = std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
                          std::to_string(static_cast<unsigned long long>(st.st_ino));
  if (own != stream) return nullptr;
  return std::unique_ptr<TJournalAppender>(new TJournalAppender());
}

int TJournalAppender::Priority(TLogLevel level) {
  if (level <= LogLevel::Error) return 3;
  if (level == LogLevel::Warn) return 4;
  if (level == LogLevel::Info) return 6;
  return 7;
}

void TJournalAppender::Append(const TLogEvent& event) {
  if (event.Level > Threshold || event.Level == LogLevel::Off) return;
  Send(event.Level, event.Message);
}

void TJournalAppender::Send(TLogLevel level, std::string_view message) {
  // One entry per line: a message's own line breaks would split it into entries without priority.
  std::string line = "<" + std::to_string(Priority(level)) + ">";
  for (char c : message) line += (c == '\n' || c == '\r') ? ' ' : c;
  line += '\n';
  const std::lock_guard lock(mutex_);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

#include "foundation/logging.h"

#include <map>

#include "foundation/date_time.h"
#include "foundation/file_system.h"
#include "foundation/text.h"

namespace {

constexpr const char* kLevelNames[] = {"OFF", "FATAL", "ERROR", "WARN", "INFO", "DEBUG", "TRACE", "ALL"};
constexpr char kSecretMask[] = "****";
// A secret this long and not made of digits alone cannot be taken for an id, a counter, a date or
// a piece of a CNPJ, so it is masked in every line. A shorter one (a numeric password, say) would
// turn those into "****": it is masked only where a secret can really appear (MaskSecrets).
constexpr size_t kUnambiguousSecretLength = 8;

bool Unambiguous(const std::string& secret) {
  return secret.size() >= kUnambiguousSecretLength && secret.find_first_not_of("0123456789") != std::string::npos;
}

// A control character other than a tab: an escape sequence (ESC, or the C1 controls that some
// terminals obey, UTF-8 C2 80 to C2 9F) would let a text from outside (a company's name, a server's
// reply) repaint the screen of whoever reads the log, and a NUL cuts it for some tools.
size_t ControlLength(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if ((c < 0x20 && c != '\t') || c == 0x7f) return 1;
  if (c == 0xc2 && i + 1 < text.size()) {
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (next >= 0x80 && next <= 0x9f) return 2;
  }
  return 0;
}

// A log line is one line: a database message of several lines would otherwise leave lines without
// time or level, which a reader (or a grep) cannot tell apart from the next event, and a text from
// outside with a line break of its own could forge a whole event. Other controls become "?".
std::string OneLine(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  for (size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    if (c != '\n' && c != '\r') {
      if (const size_t control = ControlLength(message, i)) {
        out += '?';
        i += control - 1;
        continue;
      }
      out += c;
      continue;
    }
    while (i + 1 < message.size() && (message[i + 1] == '\n' || message[i + 1] == '\r')) ++i;
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
    if (!out.empty() && i + 1 < message.size()) out += " | ";
  }
  return out;
}

}  // namespace

std::string LevelName(TLogLevel level) {
  return level < std::size(kLevelNames) ? kLevelNames[level] : std::to_string(level);
}

std::string TLogAppender::FormatEvent(const TLogEvent& event) const {
  if (event.Message.empty()) return "";
  // One pass over the layout: what a placeholder brings in (the message above all) is never scanned
  // again, so a message holding "%c" or "%d" stays as it was written.
  const std::string values[] = {FormatDateTime("hh:nn:ss.zzz", event.Time != 0 ? event.Time : clock_.Now()),
                                LevelName(event.Level),
                                event.Message, event.LoggerName};
  constexpr char kKeys[] = {'d', 'p', 'm', 'c'};
  bool used[4] = {false, false, false, false};
  std::string out;
  for (size_t i = 0; i < Layout.size(); ++i) {
    if (Layout[i] == '%' && i + 1 < Layout.size()) {
      bool replaced = false;
      for (size_t k = 0; k < 4; ++k) {
        if (Layout[i + 1] != kKeys[k] || used[k]) continue;
        out += values[k];
        used[k] = replaced = true;
        ++i;
        break;
      }
      if (replaced) continue;
    }
    out += Layout[i];
  }
  return out;
}

void TLogger::Log(std::string_view message, TLogLevel level) {
  // A line no appender takes (the progress of every item, to a file at INFO) is not even built.
  if (!Takes(level)) return;
  const TLogEvent event = Event(message, level);
  std::lock_guard<std::recursive_mutex> lock(manager_.output_);
  Dispatch(event);
}

bool TLogger::Takes(TLogLevel level) const {
  if (!Enabled || level > Threshold) return false;
  for (const auto& appender : appenders_)
    if (level <= appender->Threshold) return true;
  return false;
}

TLogEvent TLogger::Event(std::string_view message, TLogLevel level) const {
  TLogEvent event;
  event.Message = message == kLogSeparator ? std::string(message) : OneLine(manager_.MaskUnambiguousSecrets(message));
  event.Level = level;
  event.LoggerName = Name;
  event.Time = manager_.Clock().Now();
  return event;
}

void TLogger::Dispatch(const TLogEvent& event) {
  const TLogLevel level = event.Level;
  for (const auto& appender : appenders_) {
    if (level > appender->Threshold) continue;
    try {
      appender->Append(event);
    } catch (...) {
      // A broken appender must not disturb the caller nor the other appenders.
    }
  }
}

void TLogger::AddAppender(std::unique_ptr<TLogAppender> appender) {
  if (!appender) return;
  for (const auto& present : appenders_)
    if (SameText(present->Name, appender->Name)) return;  // the new one is freed here
  appenders_.push_back(std::move(appender));
}

TLogManager::TLogManager(const TClock& clock) : clock_(clock) {
  loggers_.push_back(std::make_unique<TLogger>("ROOT", *this));
}

TLogManager::~TLogManager() {
  std::vector<std::unique_ptr<TLogger>> loggers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    loggers.swap(loggers_);
  }
  loggers.clear();
}

TLogger* TLogManager::GetLogger(std::string_view name) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& logger : loggers_)
    if (SameText(logger->Name, name)) return logger.get();
  loggers_.push_back(std::make_unique<TLogger>(std::string(name), *this));
  return loggers_.back().get();
}

void TLogManager::AddSecret(std::string_view secret) {
  if (secret.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const std::string& known : secrets_)
    if (known == secret) return;
  secrets_.emplace_back(secret);
}

std::string TLogManager::MaskSecrets(std::string_view text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string out(text);
  for (const std::string& secret : secrets_) out = StringReplaceAll(out, secret, kSecretMask);
  return out;
}

std::string TLogManager::MaskUnambiguousSecrets(std::string_view message) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string out(message);
  for (const std::string& secret : secrets_)
    if (Unambiguous(secret)) out = StringReplaceAll(out, secret, kSecretMask);
  return out;
}

void TLogLines::Write() {
  std::vector<THeld> lines;
  lines.swap(lines_);
  if (lines.empty()) return;
  std::lock_guard<std::recursive_mutex> lock(lines.front().Logger->Manager().output_);
  for (const THeld& held : lines) held.Logger->Dispatch(held.Event);
}

TLog::TLog(TLogger& logger, int code, std::string_view name, bool hold) : logger_(logger), holding_(hold) {
  NameCompany(code, name);
}

TLog::~TLog() { End().Write(); }

void TLog::NameCompany(int code, std::string_view name) {
  const std::string id = "(Id: " + std::to_string(code) + ")";
  std::lock_guard<std::mutex> lock(mutex_);
  named_ = name.empty() ? "empresa " + id : std::string(name) + " " + id;
  label_ = "(empresa " + (name.empty() ? "" : std::string(name) + ", ") + id.substr(1);
}

TLogLines TLog::End() {
  TLogLines lines;
  std::lock_guard<std::mutex> lock(mutex_);
  holding_ = false;
  lines.lines_.swap(held_.lines_);
  return lines;
}

void TLog::Write(std::string_view message, TLogLevel level) {
  if (level == LogLevel::Error || level == LogLevel::Fatal) ++errors_;
  // Lines that no appender takes (the progress of every item, to a file at INFO) are neither built nor kept.
  if (!logger_.Takes(level)) return;
  // The company at the end of a WARN or ERROR line that does not name it already. The name is the
  // ERP's text, line breaks and all: the line is made one line only after it is added.
  const bool names_company = level == LogLevel::Warn || level == LogLevel::Error || level == LogLevel::Fatal;
  std::unique_lock<std::mutex> lock(mutex_);
  std::string text(message);
  if (names_company && !label_.empty() && text.find(named_) == std::string::npos) text += " " + label_;
  if (!holding_) {
    lock.unlock();
    logger_.Log(text, level);
    return;
  }
  held_.lines_.push_back({&logger_, logger_.Event(text, level)});
}

void TLog::Separator() { Info(kLogSeparator); }

std::string LogFolder() { return PathCombine({AppPath(), "Logs"}); }

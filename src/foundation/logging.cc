#include "foundation/logging.h"

#include <map>

#include "foundation/date_time.h"
#include "foundation/file_system.h"
#include "foundation/text.h"

TLogger* Logger = nullptr;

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

struct Registry {
  std::mutex mutex;
  std::vector<std::unique_ptr<TLogger>> loggers;
  std::vector<std::string> secrets;
};

// The company of the calling thread's lines: workers process companies side by side.
struct CompanyContext {
  std::string named;  // "Loja 1 (Id: 1)": how a line that already names the company does it
  std::string label;  // what a WARN or ERROR line gets at its end; empty between companies
};
thread_local CompanyContext t_company;

// The lines of the calling thread's open block.
thread_local bool t_in_block = false;
thread_local TLogLines t_held;

// One writer at a time reaches the appenders, so that a block is written whole. Recursive: an
// appender that logs about itself (a file that cannot be written) comes back through here.
std::recursive_mutex& OutputMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

Registry& TheRegistry() {
  static Registry registry;
  return registry;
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

// The company at the end of a WARN or ERROR line that does not name it already. The name is the
// ERP's text, line breaks and all: the line is made one line only after it is added.
std::string WithCompany(std::string message, TLogLevel level) {
  if (level != LogLevel::Warn && level != LogLevel::Error && level != LogLevel::Fatal) return message;
  if (t_company.label.empty() || message.find(t_company.named) != std::string::npos) return message;
  return message + " " + t_company.label;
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
  if (!Enabled || level > Threshold) return;
  if (t_in_block && !Admits(level)) return;
  TLogEvent event;
  event.Message = message == kLogSeparator
                      ? std::string(message)
                      : OneLine(WithCompany(TLogManager::MaskUnambiguousSecrets(message), level));
  event.Level = level;
  event.LoggerName = Name;
  event.Time = clock_.Now();
  if (t_in_block) {
    t_held.lines_.push_back({this, std::move(event)});
    return;
  }
  std::lock_guard<std::recursive_mutex> lock(OutputMutex());
  Dispatch(event);
}

bool TLogger::Admits(TLogLevel level) const {
  for (const auto& appender : appenders_)
    if (level <= appender->Threshold) return true;
  return false;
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

TLogger* TLogManager::GetLogger(std::string_view name) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  if (registry.loggers.empty()) registry.loggers.push_back(std::make_unique<TLogger>("ROOT"));
  for (const auto& logger : registry.loggers)
    if (SameText(logger->Name, name)) return logger.get();
  registry.loggers.push_back(std::make_unique<TLogger>(std::string(name)));
  return registry.loggers.back().get();
}

void TLogManager::Shutdown() {
  std::vector<std::unique_ptr<TLogger>> loggers;
  {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    loggers.swap(registry.loggers);
  }
  Logger = nullptr;  // the shortcuts go quiet instead of reaching a freed logger
  loggers.clear();
}

void TLogManager::AddSecret(std::string_view secret) {
  if (secret.empty()) return;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  for (const std::string& known : registry.secrets)
    if (known == secret) return;
  registry.secrets.emplace_back(secret);
}

std::string TLogManager::MaskSecrets(std::string_view text) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  std::string out(text);
  for (const std::string& secret : registry.secrets) out = StringReplaceAll(out, secret, kSecretMask);
  return out;
}

std::string TLogManager::MaskUnambiguousSecrets(std::string_view message) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  std::string out(message);
  for (const std::string& secret : registry.secrets)
    if (Unambiguous(secret)) out = StringReplaceAll(out, secret, kSecretMask);
  return out;
}

void TLogManager::SetCompany(int code, std::string_view name) {
  const std::string id = "(Id: " + std::to_string(code) + ")";
  t_company.named = name.empty() ? "empresa " + id : std::string(name) + " " + id;
  t_company.label = "(empresa " + (name.empty() ? "" : std::string(name) + ", ") + id.substr(1);
}

void TLogManager::ClearCompany() {
  t_company.named.clear();
  t_company.label.clear();
}

void TLogLines::Write() {
  std::vector<THeld> lines;
  lines.swap(lines_);
  if (lines.empty()) return;
  std::lock_guard<std::recursive_mutex> lock(OutputMutex());
  for (const THeld& held : lines) held.Logger->Dispatch(held.Event);
}

TLogBlock::TLogBlock() : holding_(!t_in_block) { t_in_block = true; }

TLogBlock::~TLogBlock() { End().Write(); }

TLogLines TLogBlock::End() {
  TLogLines lines;
  if (!holding_) return lines;
  holding_ = false;
  t_in_block = false;
  lines.lines_.swap(t_held.lines_);
  return lines;
}

void Log(std::string_view message) {
  if (Logger != nullptr) Logger->Info(message);
}

void LogDebug(std::string_view message) {
  if (Logger != nullptr) Logger->Debug(message);
}

void LogWarn(std::string_view message) {
  if (Logger != nullptr) Logger->Warn(message);
}

void LogError(std::string_view message) {
  if (Logger != nullptr) Logger->Log(message, LogLevel::Error);
}

void LogSeparator() { Log(kLogSeparator); }

std::string LogFolder() { return PathCombine({AppPath(), "Logs"}); }

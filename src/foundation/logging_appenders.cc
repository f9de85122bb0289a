#include "foundation/logging_appenders.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/format.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLogRetentionDays = 10;

void WriteLine(std::FILE* file, std::string_view text) {
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file) != text.size())
    throw Exception(std::string("Erro ao gravar o log: ") + std::strerror(errno));
  if (std::fputc('\n', file) == EOF)
    throw Exception(std::string("Erro ao gravar o log: ") + std::strerror(errno));
}

}  // namespace

TConsoleAppender::TConsoleAppender(std::string name, TLogLevel threshold) : TLogAppender(std::move(name)) {
  Threshold = threshold;
  Layout = "%m";
}

void TConsoleAppender::Append(const TLogEvent& event) {
  if (event.Level > Threshold) return;
  const std::string text = FormatEvent(event);
  std::lock_guard<std::mutex> lock(mutex_);
  WriteLine(stdout, text);
  std::fflush(stdout);
}

TFileAppender::TFileAppender(std::string_view base_name, std::string_view appender_name)
    : TLogAppender("TFileAppender") {
  if (base_name.empty()) throw KroException("Obrigatório informar o nome do arquivo de log!");
  if (!appender_name.empty()) Name = std::string(appender_name);
  std::string name(base_name);
  if (!HasExtension(name)) name += ".log";
  const fs::path folder = fs::path(name).parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw Exception("Não foi possível criar a pasta de log " + folder.string() + ": " + ec.message());
  }
  PurgeOldLogs(folder.empty() ? "." : folder.string(), kLogRetentionDays);
  const std::string suffix = appender_name.empty() ? std::to_string(getpid()) : std::string(appender_name);
  file_name_ = InsertBeforeExtension(name, "_" + FormatDateTime("yyyymmdd", Now()) + "_" + suffix);
  file_ = std::fopen(file_name_.c_str(), "ab");
  if (file_ == nullptr)
    throw Exception("Não foi possível abrir o arquivo de log " + file_name_ + ": " + std::strerror(errno));
  opened_ = true;
}

TFileAppender::~TFileAppender() {
  if (!opened_) return;
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string closing = Format("%s [%s] %s finalizado em %s", FormatDateTime("hh:nn:ss.zzz", Now()),
                                     LevelName(LogLevel::Info), AppExeFileName(),
                                     FormatDateTime(BrazilianSettings().ShortDateFormat, Now()));
  try {
    WriteLine(file_, closing);
    WriteLine(file_, "");
  } catch (const std::exception&) {
    // The run is over: a full disk must not turn the shutdown into a crash.
  }
  std::fclose(file_);
}

void TFileAppender::Append(const TLogEvent& event) {
  if (!opened_ || event.Level > Threshold) return;
  const std::string text = event.Message == kLogSeparator ? std::string() : FormatEvent(event);
  std::lock_guard<std::mutex> lock(mutex_);
  WriteLine(file_, text);
  std::fflush(file_);
}

void PurgeOldLogs(std::string_view folder, int days) {
  const TDateTime limit = Now() - days;
  std::error_code ec;
  fs::directory_iterator it(fs::path(folder), ec);
  if (ec) return;
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    std::error_code entry_ec;
    if (entry.path().extension() != ".log" || !entry.is_regular_file(entry_ec)) continue;
    const auto written = entry.last_write_time(entry_ec);
    if (entry_ec) continue;
    if (FileTimeToDateTime(written) < limit) fs::remove(entry.path(), entry_ec);
  }
}

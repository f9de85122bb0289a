#include "foundation/logging_appenders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/format.h"

namespace fs = std::filesystem;

namespace {

// The log tells which companies sent what: kept from other users, the group of the agent's user may read.
constexpr mode_t kLogFolderMode = 0750;
constexpr mode_t kLogFileMode = 0640;

// What stands at a name of the log folder that is not our own log: for the warning that names it.
std::string WhatIsAt(int folder, const std::string& name) {
  struct stat st{};
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::strerror(errno);
  const unsigned owner = static_cast<unsigned>(st.st_uid);
  if (S_ISLNK(st.st_mode)) {
    std::string target(PATH_MAX, '\0');
    const ssize_t size = ::readlinkat(folder, name.c_str(), target.data(), target.size());
    target.resize(size > 0 ? static_cast<size_t>(size) : 0);
    return Format("um link simbólico do usuário de uid %u para \"%s\"", owner, target);
  }
  if (S_ISREG(st.st_mode))
    return owner == ::geteuid() ? "um arquivo com outros nomes (links)" : Format("um arquivo do usuário de uid %u", owner);
  return Format("algo que não é um arquivo comum (do usuário de uid %u)", owner);
}

// A random tail for a log file's name: one nobody could have planted beforehand.
std::string RandomTail() {
  uint32_t random = 0;
  if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) random = 0;
  return Format("-%.8x", random);
}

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

TFileAppender::TFileAppender(std::string_view base_name, std::string_view appender_name, const TClock& clock,
                             TLogRetention retention)
    : TLogAppender("TFileAppender", clock) {
  if (base_name.empty()) throw KroException("Obrigatório informar o nome do arquivo de log!");
  if (!appender_name.empty()) Name = std::string(appender_name);
  std::string name(base_name);
  if (!HasExtension(name)) name += ".log";
  const fs::path folder = fs::path(name).parent_path();
  // The folder is checked as every folder the agent writes in: one that another user can change
  // under us (theirs, or writable by others without the sticky bit) is refused by name.
  TSafeFolder logs;
  if (const int error = logs.Open(folder.empty() ? fs::path(".") : folder, kLogFolderMode)) {
    throw Exception("Não foi possível criar a pasta de log " + (folder.empty() ? "." : folder.string()) + ": " +
                    std::strerror(error));
  }
  PurgeOldLogs(logs.Fd(), fs::path(name).stem().string(), retention.Days, clock_.Now());
  if (retention.MaxBytes > 0) PurgeLogsBeyond(logs.Fd(), fs::path(name).stem().string(), retention.MaxBytes);
  const std::string suffix = appender_name.empty() ? std::to_string(getpid()) : std::string(appender_name);
  file_name_ = InsertBeforeExtension(name, "_" + FormatDateTime("yyyymmdd", clock_.Now()) + "_" + suffix);
  // The day's log file of this process, created new, or (a second appender of the same name in one
  // process, a pid reused on another day) appended to when it is a file of our own and nothing else
  // points at it. Never through a link, never a file someone else put there first: in a folder
  // others may write (sticky), a name planted for a coming run's pid is left alone, named in a
  // warning, and the run's log goes to a name nobody could guess, so that no planted name stops a run.
  const std::string planned = file_name_;
  std::string planted;
  TDescritor fd(OpenForAppendAt(logs.Fd(), fs::path(file_name_).filename().string(), kLogFileMode));
  for (int attempt = 0; fd.Fd() < 0 && (errno == EPERM || errno == ELOOP || errno == EEXIST) && attempt < 16;
       ++attempt) {
    if (planted.empty()) planted = WhatIsAt(logs.Fd(), fs::path(planned).filename().string());
    file_name_ = InsertBeforeExtension(name, "_" + FormatDateTime("yyyymmdd", clock_.Now()) + "_" + suffix + RandomTail());
    fd = TDescritor(::openat(logs.Fd(), fs::path(file_name_).filename().c_str(),
                             O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kLogFileMode));
  }
  if (fd.Fd() < 0) throw Exception("Não foi possível abrir o arquivo de log " + file_name_ + ": " + std::strerror(errno));
  if (!planted.empty())
    warning_ = Format("O nome do arquivo de log %s já estava em uso por %s, que não foi tocado; o log desta execução "
                      "é %s. Remova-o e retire dos outros usuários a permissão de escrita na pasta (chmod o-w) ou use "
                      "uma pasta só do agente",
                      planned, planted, file_name_);
  file_ = ::fdopen(fd.Fd(), "a");
  if (file_ == nullptr) {
    const int error = errno;
    throw Exception("Não foi possível abrir o arquivo de log " + file_name_ + ": " + std::strerror(error));
  }
  fd.Release();  // the stream's now: fclose closes it
  opened_ = true;
}

TFileAppender::~TFileAppender() {
  if (!opened_) return;
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string closing = Format("%s [%s] %s finalizado em %s", FormatDateTime("hh:nn:ss.zzz", clock_.Now()),
                                     LevelName(LogLevel::Info), AppExeFileName(),
                                     FormatDateTime(BrazilianSettings().ShortDateFormat, clock_.Now()));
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

bool IsOwnLogName(std::string_view name, std::string_view base) {
  // <base>_YYYYMMDD_<pid or appender name, with the random tail of a planted name's>.log
  constexpr std::string_view kExtension = ".log";
  if (name.size() < base.size() + 1 + 8 + 2 + kExtension.size() || name.substr(0, base.size()) != base ||
      name[base.size()] != '_' || name.substr(name.size() - kExtension.size()) != kExtension)
    return false;
  const std::string_view rest = name.substr(base.size() + 1, name.size() - base.size() - 1 - kExtension.size());
  for (size_t i = 0; i < 8; ++i)
    if (rest[i] < '0' || rest[i] > '9') return false;
  if (rest[8] != '_' || rest.size() == 9) return false;
  for (char c : rest.substr(9))
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

namespace {

struct TOwnLog {
  std::string Name;
  struct stat St{};
};

// The log files of the folder the purge may remove: the agent's own, of base name `base`.
std::vector<TOwnLog> OwnLogs(int folder, std::string_view base) {
  std::vector<TOwnLog> logs;
  TDescritor listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (listing.Fd() < 0) return logs;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listing.Fd()), ::closedir);
  if (dir == nullptr) return logs;
  listing.Release();  // the listing's now: closedir closes it
  while (const dirent* entry = ::readdir(dir.get())) {
    TOwnLog log{entry->d_name};
    // Only the agent's own logs: other programs may keep theirs in the same folder.
    if (!IsOwnLogName(log.Name, base)) continue;
    // Only our own regular files: in a folder others can write, another user's file (or a link
    // named like a log) is theirs to keep.
    if (::fstatat(folder, log.Name.c_str(), &log.St, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(log.St.st_mode) ||
        log.St.st_uid != ::geteuid())
      continue;
    logs.push_back(std::move(log));
  }
  return logs;
}

}  // namespace

void PurgeOldLogs(int folder, std::string_view base, int days, TDateTime now) {
  const TDateTime limit = now - days;
  for (const TOwnLog& log : OwnLogs(folder, base))
    if (UnixToDateTime(log.St.st_mtim.tv_sec) < limit) ::unlinkat(folder, log.Name.c_str(), 0);
}

void PurgeLogsBeyond(int folder, std::string_view base, std::uint64_t max_bytes) {
  std::vector<TOwnLog> logs = OwnLogs(folder, base);
  // Newest first: the newest logs fill the allowance, what is left over goes.
  std::sort(logs.begin(), logs.end(), [](const TOwnLog& a, const TOwnLog& b) {
    if (a.St.st_mtim.tv_sec != b.St.st_mtim.tv_sec) return a.St.st_mtim.tv_sec > b.St.st_mtim.tv_sec;
    if (a.St.st_mtim.tv_nsec != b.St.st_mtim.tv_nsec) return a.St.st_mtim.tv_nsec > b.St.st_mtim.tv_nsec;
    return a.Name > b.Name;
  });
  std::uint64_t kept = 0;
  for (const TOwnLog& log : logs) {
    kept += static_cast<std::uint64_t>(log.St.st_size);
    if (kept > max_bytes) ::unlinkat(folder, log.Name.c_str(), 0);
  }
}

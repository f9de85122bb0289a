#include "foundation/file_system.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "foundation/exceptions.h"
#include "foundation/format.h"

namespace fs = std::filesystem;

namespace {

// Names of 64 random bits practically never meet an existing one; a few more tries cover the rare case.
constexpr int kTempNameAttempts = 16;
// A TReplacingFile's temporary: "." + the file's name + "." + 16 hex digits of the random + this.
constexpr std::string_view kTempSuffix = ".tmp";
constexpr size_t kTempRandomDigits = 16;

std::string_view StripTrailingSlashes(std::string_view s) {
  while (!s.empty() && s.back() == '/') s.remove_suffix(1);
  return s;
}

std::string_view StripLeadingSlashes(std::string_view s) {
  while (!s.empty() && s.front() == '/') s.remove_prefix(1);
  return s;
}

[[noreturn]] void RaiseWriteError(const fs::path& file, int error) {
  throw KroException(Format("Não foi possível gravar o arquivo %s: %s", file.string(), std::strerror(error)));
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// The owner and mode of the file being replaced go onto the new one before it takes its place, so
// that a file kept from other users (a password inside) never becomes readable by them.
bool KeepOwnerAndMode(int fd, const struct stat& replaced) {
  struct stat made{};
  if (::fstat(fd, &made) != 0) return false;
  if ((made.st_uid != replaced.st_uid || made.st_gid != replaced.st_gid) &&
      ::fchown(fd, replaced.st_uid, replaced.st_gid) != 0)
    return false;
  return ::fchmod(fd, replaced.st_mode & 07777) == 0;
}

}  // namespace

void WriteFileReplacing(const fs::path& file, std::string_view bytes) {
  TReplacingFile replacing(file);
  int error = replacing.Create();
  if (error == 0) error = replacing.Write(bytes);
  if (error == 0) error = replacing.Commit();
  if (error != 0) RaiseWriteError(file, error);
}

int TReplacingFile::Create() {
  Discard();
  struct stat replaced{};
  const bool exists = ::stat(file_.c_str(), &replaced) == 0;
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    uint64_t random = 0;
    if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return errno ? errno : EIO;
    const std::string name = Format(".%s.%.16x", file_.filename().string(), random) + std::string(kTempSuffix);
    const fs::path temp = file_.parent_path() / name;
    // A file that replaces another starts private and takes that one's mode when it takes its place.
    fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, exists ? 0600 : 0644);
    if (fd_ >= 0) {
      temp_ = temp;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int TReplacingFile::Write(std::string_view bytes) {
  if (fd_ < 0) return EBADF;
  return WriteAll(fd_, bytes) ? 0 : errno;
}

int TReplacingFile::Commit() {
  if (fd_ < 0) return EBADF;
  // Read now, not at Create: the owner and mode are those of the file being replaced at this moment.
  struct stat replaced{};
  const bool exists = ::stat(file_.c_str(), &replaced) == 0;
  int error = 0;
  if ((exists && !KeepOwnerAndMode(fd_, replaced)) || ::fsync(fd_) != 0) error = errno;
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && ::rename(temp_.c_str(), file_.c_str()) != 0) error = errno;
  if (error != 0) {
    Discard();
    return error;
  }
  temp_.clear();
  return 0;
}

std::string ReplacingFileTarget(std::string_view name) {
  const size_t tail = 1 + kTempRandomDigits + kTempSuffix.size();
  if (name.size() < 2 + tail || name.front() != '.' || name.substr(name.size() - kTempSuffix.size()) != kTempSuffix)
    return "";
  const std::string_view random = name.substr(name.size() - tail + 1, kTempRandomDigits);
  const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };  // as Format's %x writes
  if (name[name.size() - tail] != '.' || !std::all_of(random.begin(), random.end(), hex)) return "";
  return std::string(name.substr(1, name.size() - tail - 1));
}

void TReplacingFile::Discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

fs::path AppExePath() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) throw Exception("Não foi possível localizar o executável: " + ec.message());
  return exe;
}

std::string AppPath() {
  std::string folder = AppExePath().parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string AppParentFolder() { return AppExePath().parent_path().parent_path().string(); }

std::string AppExeName() { return AppExePath().stem().string(); }

std::string AppExeFileName() { return AppExePath().filename().string(); }

std::string PathCombine(std::initializer_list<std::string_view> parts) {
  std::string result;
  bool first = true;
  for (std::string_view part : parts) {
    if (first) {
      first = false;
      // The root folder keeps its "/": it is the only folder whose name is a slash.
      const bool root = !part.empty() && StripTrailingSlashes(part).empty();
      result = root ? "/" : std::string(StripTrailingSlashes(part));
      continue;
    }
    std::string_view piece = StripTrailingSlashes(StripLeadingSlashes(part));
    if (piece.empty()) continue;
    if (result.empty()) {
      result = StripTrailingSlashes(part);
    } else {
      if (result.back() != '/') result += '/';
      result += piece;
    }
  }
  return result;
}

std::string InsertBeforeExtension(std::string_view file_name, std::string_view text) {
  const fs::path path(file_name);
  const std::string name = path.stem().string() + std::string(text) + path.extension().string();
  return (path.parent_path() / name).string();
}

bool HasExtension(std::string_view file_name) { return fs::path(file_name).has_extension(); }

TDateTime FileTimeToDateTime(fs::file_time_type file_time) {
  using namespace std::chrono;
  const auto system = file_clock::to_sys(file_time);
  const int64_t ms = duration_cast<milliseconds>(system.time_since_epoch()).count();
  int64_t seconds = ms / 1000;
  int64_t rest = ms % 1000;
  if (rest < 0) {
    rest += 1000;
    --seconds;
  }
  return UnixToDateTime(seconds, static_cast<int>(rest));
}

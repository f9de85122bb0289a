#include "foundation/file_system.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>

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

// Who may change what a folder holds besides us: a folder of another user (root aside) can be
// emptied and refilled by that user, and one others can write without the sticky bit lets anyone
// rename our names away and put theirs in their place.
bool OwnedByUsOrRoot(const struct stat& st) { return st.st_uid == 0 || st.st_uid == ::geteuid(); }
bool OthersCanWrite(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

[[noreturn]] void RefuseFolder(const fs::path& folder, const std::string& reason) {
  throw EPastaInsegura(Format("A pasta \"%s\" foi recusada: %s", folder.string(), reason));
}

void CheckFolder(const fs::path& folder, const struct stat& st) {
  if (!S_ISDIR(st.st_mode)) RefuseFolder(folder, "não é uma pasta");
  if (!OwnedByUsOrRoot(st)) {
    RefuseFolder(folder, Format("pertence a outro usuário (uid %u); só o root ou o usuário que executa o agente "
                                "podem ser donos das pastas onde ele grava",
                                static_cast<unsigned>(st.st_uid)));
  }
  if (OthersCanWrite(st) && (st.st_mode & S_ISVTX) == 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    RefuseFolder(folder, Format("outros usuários podem gravar nela (permissões %s) e ela não tem o bit sticky; "
                                "retire a permissão de escrita dos outros (chmod go-w) ou use uma pasta do agente",
                                mode));
  }
}

// The owner and mode of the file being replaced go onto the new one before it takes its place, so
// that a file kept from other users (a password inside) never becomes readable by them. In a
// folder others can write the old file may be theirs: the new one stays ours and keeps from them
// the right to change it.
bool KeepOwnerAndMode(int fd, const struct stat& replaced, bool shared_folder) {
  struct stat made{};
  if (::fstat(fd, &made) != 0) return false;
  const bool foreign = shared_folder && !OwnedByUsOrRoot(replaced);
  if (!foreign && (made.st_uid != replaced.st_uid || made.st_gid != replaced.st_gid) &&
      ::fchown(fd, replaced.st_uid, replaced.st_gid) != 0)
    return false;
  mode_t mode = replaced.st_mode & 07777;
  if (shared_folder) mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID | S_IWGRP | S_IWOTH);
  return ::fchmod(fd, mode) == 0;
}

// The file at `name` in the folder, not followed if it is a link; only a regular file is one whose
// owner and mode the new content keeps.
bool RegularFileAt(int folder, const std::string& name, struct stat& st) {
  return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

TSafeFolder& TSafeFolder::operator=(TSafeFolder&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    shared_ = other.shared_;
    other.fd_ = -1;
  }
  return *this;
}

void TSafeFolder::Close() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  shared_ = false;
}

int TSafeFolder::Open(const fs::path& folder, mode_t create_mode) {
  Close();
  std::error_code ec;
  const fs::path absolute = fs::absolute(folder, ec).lexically_normal();
  if (ec) return ec.value();
  // O_PATH: a folder we may pass but not list is still a way; O_NOFOLLOW with O_DIRECTORY makes a
  // link fail instead of being followed.
  constexpr int kFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  TDescritor way(::open("/", kFlags));
  if (way.Fd() < 0) return errno;
  struct stat st{};
  fs::path reached = "/";
  if (::fstat(way.Fd(), &st) != 0) return errno;
  CheckFolder(reached, st);
  for (const fs::path& part : absolute.relative_path()) {
    const std::string name = part.string();
    if (name.empty() || name == ".") continue;
    // lexically_normal leaves ".." only at the top, where it is "/" again.
    if (name == "..") continue;
    reached /= name;
    TDescritor next(::openat(way.Fd(), name.c_str(), kFlags));
    if (next.Fd() < 0 && errno == ENOENT && create_mode != 0) {
      // Made by us now, or by someone in between: either way the checks below decide.
      if (::mkdirat(way.Fd(), name.c_str(), create_mode) != 0 && errno != EEXIST) return errno;
      next = TDescritor(::openat(way.Fd(), name.c_str(), kFlags));
    }
    if (next.Fd() < 0) {
      const int error = errno;
      struct stat link{};
      if ((error == ELOOP || error == ENOTDIR) && ::fstatat(way.Fd(), name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(link.st_mode)) {
        RefuseFolder(reached, "é um link simbólico, e o agente não grava por um caminho que passa por um link");
      }
      return error;
    }
    way = std::move(next);
    if (::fstat(way.Fd(), &st) != 0) return errno;
    CheckFolder(reached, st);
  }
  // Read access to the folder itself, where we have it, lets its new names be flushed to disk.
  if (TDescritor readable(::openat(way.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)); readable.Fd() >= 0)
    way = std::move(readable);
  fd_ = way.Release();
  shared_ = OthersCanWrite(st);
  return 0;
}

void WriteFileReplacing(const fs::path& file, std::string_view bytes) {
  // A configuration or state file kept elsewhere through a link stays where the administrator put it.
  TReplacingFile replacing(file, 0600, TLinkAtName::WriteThrough);
  int error = replacing.Create();
  if (error == 0) error = replacing.Write(bytes);
  if (error == 0) error = replacing.Commit();
  if (error != 0) RaiseWriteError(file, error);
}

// Far more links than any installation chains; a loop of links stops here.
constexpr int kMaxLinks = 8;

namespace {

// Opens the folder of `file` into `folder`, and, when `follow`, follows the links at the file's name
// one by one, each folder on the way opened and checked; `target` is the file really meant, whose
// folder is left open. In a folder others can write, only a link of our own or root's is followed.
int ResolveLinksIn(const fs::path& file, bool follow, TSafeFolder& folder, fs::path& target) {
  target = file;
  for (int links = 0;; ++links) {
    const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (const int error = folder.Open(parent)) return error;
    const std::string name = target.filename().string();
    struct stat st{};
    if (!follow || ::fstatat(folder.Fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
      return 0;
    if (links == kMaxLinks) return ELOOP;
    // In a folder others can write, a link someone else made there is theirs, not the administrator's.
    if (folder.Shared() && !OwnedByUsOrRoot(st)) return EPERM;
    std::string link(PATH_MAX, '\0');
    const ssize_t size = ::readlinkat(folder.Fd(), name.c_str(), link.data(), link.size());
    if (size < 0) return errno;
    if (static_cast<size_t>(size) >= link.size()) return ENAMETOOLONG;
    link.resize(static_cast<size_t>(size));
    target = (fs::path(link).is_absolute() ? fs::path(link) : parent / link).lexically_normal();
  }
}

}  // namespace

int TReplacingFile::ResolveLinks(fs::path& target) {
  return ResolveLinksIn(file_, link_ == TLinkAtName::WriteThrough, folder_, target);
}

namespace {

std::optional<std::string> ReadChecked(const fs::path& file, bool own) {
  TSafeFolder folder;
  fs::path target;
  int error = ResolveLinksIn(file, true, folder, target);
  TDescritor aberto;
  if (error == 0) {
    // O_NONBLOCK: a FIFO planted at the name must not hang the run; it is refused below.
    aberto = TDescritor(
        ::openat(folder.Fd(), target.filename().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (aberto.Fd() < 0) error = errno;
  }
  if (error == ENOENT) return std::nullopt;
  const int fd = aberto.Fd();
  struct stat st{};
  if (error == 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) error = S_ISREG(st.st_mode) ? errno : EINVAL;
  if (error != 0)
    throw KroException(Format("Não foi possível ler o arquivo %s: %s", file.string(), std::strerror(error)));
  // What another user wrote, or could have, may say anything: it is no record of ours.
  if (own && st.st_uid != ::geteuid()) {
    throw KroException(Format("O arquivo %s pertence a outro usuário (uid %u) e não foi lido: só o usuário que "
                              "executa o agente grava nele; remova-o (a próxima execução o cria de novo) ou devolva-o "
                              "a esse usuário (chown)",
                              file.string(), static_cast<unsigned>(st.st_uid)));
  }
  if (own && OthersCanWrite(st)) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    throw KroException(Format("O arquivo %s pode ser alterado por outros usuários (permissões %s) e não foi lido: "
                              "retire deles a permissão de escrita (chmod go-w)",
                              file.string(), mode));
  }
  return ReadAllFromDescriptor(fd, file);
}

}  // namespace

std::optional<std::string> ReadFileChecked(const fs::path& file) { return ReadChecked(file, false); }

std::optional<std::string> ReadOwnFileChecked(const fs::path& file) { return ReadChecked(file, true); }

int TReplacingFile::Create() {
  Discard();
  // The folder of the file really written is opened and checked last, and stays open for Commit.
  if (const int error = ResolveLinks(target_)) {
    folder_.Close();
    return error;
  }
  const std::string name = target_.filename().string();
  struct stat replaced{};
  const bool exists = RegularFileAt(folder_.Fd(), name, replaced);
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    uint64_t random = 0;
    if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return errno ? errno : EIO;
    const std::string temp = Format(".%s.%.16x", name, random) + std::string(kTempSuffix);
    // A file that replaces another starts private and takes that one's mode when it takes its place.
    // Readable too: a caller may read the committed file back through this descriptor.
    fd_ = ::openat(folder_.Fd(), temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   exists ? 0600 : new_mode_);
    if (fd_ >= 0) {
      temp_ = target_.parent_path() / temp;
      escritos_ = iniciados_ = duraveis_ = 0;
      return 0;
    }
    if (errno != EEXIST) {
      const int error = errno;
      folder_.Close();
      return error;
    }
  }
  folder_.Close();
  return EEXIST;
}

// Makes a long file durable stretch by stretch while it is written. The flush of the device's cache
// that an fsync asks for takes time in proportion to what the cache holds, and only the writer's
// thread would otherwise wait for it, at the end, for the whole file. Asks coalesce: a stretch asked
// for while one is being made is covered by the next fdatasync.
struct TReplacingFile::TBackgroundSync {
  explicit TBackgroundSync(int fd) : fd(fd), thread([this](std::stop_token stop) { Run(stop); }) {}
  void Ask() {
    {
      const std::lock_guard lock(mutex);
      asked = true;
    }
    changed.notify_one();
  }
  void Run(const std::stop_token& stop) {
    std::unique_lock lock(mutex);
    while (changed.wait(lock, stop, [this] { return asked; }) && !stop.stop_requested()) {
      asked = false;
      lock.unlock();
      // Its error, if any, is met again and returned by Commit's own fsync.
      (void)::fdatasync(fd);
      lock.lock();
    }
  }

  const int fd;
  std::mutex mutex;
  std::condition_variable_any changed;
  bool asked = false;
  std::jthread thread;  // last: started once the rest is ready, stopped and joined first
};

TReplacingFile::TReplacingFile(fs::path file, mode_t new_mode, TLinkAtName link)
    : file_(std::move(file)), new_mode_(new_mode), link_(link) {}

TReplacingFile::~TReplacingFile() { Discard(); }

void TReplacingFile::StopBackgroundSync() noexcept { sync_.reset(); }

int TReplacingFile::Write(std::string_view bytes) {
  if (fd_ < 0) return EBADF;
  if (!WriteAll(fd_, bytes)) return errno;
  // Hands what is written to the disk as it goes, so that the fsync of Commit waits only for the
  // last stretch instead of the whole file; the fsync still gives the guarantee.
  escritos_ += bytes.size();
  if (escritos_ - iniciados_ >= kTrechoGravacao) {
    (void)::sync_file_range(fd_, static_cast<off_t>(iniciados_), static_cast<off_t>(escritos_ - iniciados_),
                            SYNC_FILE_RANGE_WRITE);
    iniciados_ = escritos_;
  }
  if (escritos_ - duraveis_ >= kTrechoDuravel) {
    // A short file never starts the thread.
    if (sync_ == nullptr) sync_ = std::make_unique<TBackgroundSync>(fd_);
    sync_->Ask();
    duraveis_ = escritos_;
  }
  return 0;
}

int TReplacingFile::Commit() {
  if (fd_ < 0) return EBADF;
  StopBackgroundSync();
  int error = 0;
  // What goes into place is the file we made and wrote, and nothing else points at it.
  struct stat made{};
  if (::fstat(fd_, &made) != 0) {
    error = errno;
  } else if (!S_ISREG(made.st_mode) || made.st_uid != ::geteuid() || made.st_nlink != 1) {
    error = EPERM;
  }
  // Read now, not at Create: the owner and mode are those of the file being replaced at this moment.
  struct stat replaced{};
  const std::string name = target_.filename().string();
  const std::string temp = temp_.filename().string();
  if (error == 0 && RegularFileAt(folder_.Fd(), name, replaced) &&
      !KeepOwnerAndMode(fd_, replaced, folder_.Shared()))
    error = errno;
  if (error == 0 && ::fsync(fd_) != 0) error = errno;
  if (error == 0 && ::renameat(folder_.Fd(), temp.c_str(), folder_.Fd(), name.c_str()) != 0) error = errno;
  if (error != 0) {
    Discard();
    return error;
  }
  // Durable already (the fsync): kept open for a caller that reads the file back.
  committed_ = fd_;
  fd_ = -1;
  // The new name itself reaches the disk, not only the content.
  (void)::fsync(folder_.Fd());
  folder_.Close();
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

int TReplacingFile::TakeDescriptor() noexcept {
  const int fd = committed_;
  committed_ = -1;
  return fd;
}

int OpenForAppendAt(int folder, const std::string& name, mode_t mode) {
  constexpr int kFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(folder, name.c_str(), kFlags | O_CREAT | O_EXCL, mode);
  if (fd >= 0 || errno != EEXIST) return fd;
  // O_NONBLOCK: a FIFO planted at the name must not hang the run; it is refused below.
  TDescritor existing(::openat(folder, name.c_str(), kFlags | O_NONBLOCK));
  if (existing.Fd() < 0) return -1;
  struct stat st{};
  if (::fstat(existing.Fd(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
    existing = TDescritor();
    errno = EPERM;
    return -1;
  }
  const int flags = ::fcntl(existing.Fd(), F_GETFL);
  if (flags >= 0) (void)::fcntl(existing.Fd(), F_SETFL, flags & ~O_NONBLOCK);
  return existing.Release();
}

int OpenForAppend(const fs::path& file, mode_t mode) {
  TSafeFolder folder;
  if (const int error = folder.Open(file.has_parent_path() ? file.parent_path() : fs::path("."))) {
    errno = error;
    return -1;
  }
  return OpenForAppendAt(folder.Fd(), file.filename().string(), mode);
}

TDescritor::~TDescritor() {
  if (fd_ >= 0) ::close(fd_);
}

TDescritor& TDescritor::operator=(TDescritor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void ReadChunksFromDescriptor(int fd, const fs::path& shown, const std::function<void(std::string_view)>& chunk) {
  constexpr size_t kPedaco = size_t{1} << 20;
  std::string buffer(kPedaco, '\0');
  for (off_t offset = 0;;) {
    const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw KroException(Format("Não foi possível ler o arquivo %s: %s", shown.string(), std::strerror(errno)));
    if (n == 0) return;
    chunk(std::string_view(buffer.data(), static_cast<size_t>(n)));
    offset += n;
  }
}

std::string ReadAllFromDescriptor(int fd, const fs::path& shown) {
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    throw KroException(Format("Não foi possível ler o arquivo %s: %s", shown.string(), std::strerror(errno)));
  }
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  size_t read = 0;
  while (read < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + read, bytes.size() - read, static_cast<off_t>(read));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      throw KroException(Format("Não foi possível ler o arquivo %s: %s", shown.string(),
                                n == 0 ? "o arquivo ficou menor durante a leitura" : std::strerror(errno)));
    }
    read += static_cast<size_t>(n);
  }
  return bytes;
}

void TReplacingFile::Discard() noexcept {
  if (committed_ >= 0) ::close(committed_);
  committed_ = -1;
  StopBackgroundSync();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty() && folder_.Fd() >= 0) ::unlinkat(folder_.Fd(), temp_.filename().c_str(), 0);
  temp_.clear();
  folder_.Close();
}

namespace {

// The system's own folders, by the Filesystem Hierarchy Standard: programs, libraries, settings,
// kernel interfaces, the state and logs of other programs. A folder refused "as itself" is a parent
// of folders meant for data (/srv/sped, /home/erp/sped, /tmp/x): refused only when named alone,
// where the agent's folders would stand beside the system's.
struct TPastaDoSistema {
  const char* Pasta;
  bool Abaixo;  // everything below it too
};
constexpr TPastaDoSistema kPastasDoSistema[] = {
    {"/", false},          {"/bin", true},        {"/boot", true},       {"/dev", true},
    {"/etc", true},        {"/lib", true},        {"/lib32", true},      {"/lib64", true},
    {"/libx32", true},     {"/proc", true},       {"/root", true},       {"/run", true},
    {"/sbin", true},       {"/sys", true},        {"/usr", true},        {"/var", false},
    {"/var/lib", true},    {"/var/log", true},    {"/var/cache", true},  {"/var/spool", true},
    {"/var/backups", true}, {"/var/mail", true},  {"/var/run", true},    {"/var/lock", true},
    {"/home", false},      {"/srv", false},       {"/opt", false},       {"/mnt", false},
    {"/media", false},     {"/tmp", false},       {"/var/tmp", false},
};

}  // namespace

std::string PastaDoSistema(const fs::path& folder) {
  const fs::path normal = folder.lexically_normal();
  std::string text = normal.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  for (const TPastaDoSistema& pasta : kPastasDoSistema) {
    const std::string_view nome = pasta.Pasta;
    if (text == nome) return text;
    if (pasta.Abaixo && text.size() > nome.size() && text.compare(0, nome.size(), nome) == 0 &&
        text[nome.size()] == '/')
      return std::string(nome);
  }
  return "";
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

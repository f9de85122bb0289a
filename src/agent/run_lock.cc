#include "agent/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/exceptions.h"
#include "foundation/format.h"

namespace {

int OpenLockFile(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EACCES && errno != EROFS && errno != EPERM)) return fd;
  // A read-only program folder: a lock file placed there beforehand, else the folder itself.
  fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0 || errno != ENOENT) return fd;
  return ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

std::unique_ptr<TRunLock> TRunLock::TryAcquire(const std::filesystem::path& file) {
  const int fd = OpenLockFile(file);
  if (fd < 0)
    throw KroException(Format("Não foi possível abrir o arquivo de bloqueio %s: %s", file.string(), std::strerror(errno)));
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return nullptr;
    throw KroException(Format("Não foi possível bloquear o arquivo %s: %s", file.string(), std::strerror(error)));
  }
  return std::unique_ptr<TRunLock>(new TRunLock(fd));
}

TRunLock::~TRunLock() { ::close(fd_); }

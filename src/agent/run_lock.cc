#include "agent/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

constexpr char kPastaSoDoAgente[] =
    "se a pasta de estado pode ser gravada por outros usuários, use uma só do usuário que executa o agente "
    "(STATE_DIRECTORY); nada foi feito";

[[noreturn]] void RecusarLink(const std::filesystem::path& file) {
  throw KroException(Format("O arquivo de bloqueio %s é um link simbólico, e o agente não o segue: remova-o; %s",
                            file.string(), kPastaSoDoAgente));
}

// A lock file of another user (planted in a state folder others may write) would let that user hold
// every run off for good, each one ending as if another run were busy: refused by name.
[[noreturn]] void RecusarDeOutro(const std::filesystem::path& file, uid_t dono) {
  throw KroException(Format("O arquivo de bloqueio %s pertence a outro usuário (uid %u), e o agente não o usa: "
                            "remova-o; %s",
                            file.string(), static_cast<unsigned>(dono), kPastaSoDoAgente));
}

}  // namespace

void TRunLock::Conferir(const std::filesystem::path& file) {
  struct stat st{};
  if (::lstat(file.c_str(), &st) != 0) return;
  if (S_ISLNK(st.st_mode)) RecusarLink(file);
  if (S_ISREG(st.st_mode) && st.st_uid != ::geteuid()) RecusarDeOutro(file, st.st_uid);
}

std::unique_ptr<TRunLock> TRunLock::TryAcquire(const std::filesystem::path& file) {
  const int fd = OpenLockFile(file);
  if (fd < 0 && errno == ELOOP) RecusarLink(file);
  if (fd < 0)
    throw KroException(Format("Não foi possível abrir o arquivo de bloqueio %s: %s", file.string(), std::strerror(errno)));
  // Owned from here on: every way out below closes it.
  std::unique_ptr<TRunLock> lock(new TRunLock(fd));
  struct stat st{};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid != ::geteuid()) RecusarDeOutro(file, st.st_uid);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    if (error == EWOULDBLOCK) return nullptr;
    throw KroException(Format("Não foi possível bloquear o arquivo %s: %s", file.string(), std::strerror(error)));
  }
  return lock;
}

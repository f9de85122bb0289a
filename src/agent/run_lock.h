// One run at a time: an exclusive lock on a file in the program's folder, held for the whole run.
// Two runs that overlap (a scheduler starting the next while one still goes) would read the same
// pending invoices and overwrite each other's archives. The lock is the operating system's own
// (flock): it goes away with the process, however the process ends.
#pragma once

#include <filesystem>
#include <memory>

#include "foundation/file_system.h"

class TRunLock {
 public:
  //! Takes the lock on `file`, created when missing. In a folder where no file can be created the
  //! lock is taken on the folder itself. Null when another process holds the lock; KroException
  //! when neither the file nor the folder can be opened, or when the file is a link or belongs to
  //! another user (whose lock would hold every run off).
  static std::unique_ptr<TRunLock> TryAcquire(const std::filesystem::path& file);
  //! Raises, as TryAcquire would, when `file` is a link or belongs to another user; creates nothing
  //! (the configuration check).
  static void Conferir(const std::filesystem::path& file);
  //! Releases the lock (closing its descriptor does).
  ~TRunLock() = default;
  TRunLock(const TRunLock&) = delete;
  TRunLock& operator=(const TRunLock&) = delete;

 private:
  explicit TRunLock(int fd) : fd_(fd) {}
  TDescritor fd_;
};

#include "support/template_database.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <system_error>

namespace tessaran::testing {
namespace {

namespace fs = std::filesystem;

// An exclusive lock on a file, held while the object lives: parallel test processes wait for the
// one that builds a template.
class FileLock {
 public:
  explicit FileLock(const fs::path& path) : fd_(::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600)) {
    if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + path.string());
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

std::string TemplatePrefix(const std::string& kind) {
  return "tessaran-" + kind + "-template-" + std::to_string(getuid()) + "-";
}

// Templates of other days and older schemas are not used again: unused for three days, they go.
void PruneTemplates(const std::string& kind, const fs::path& keep) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), ignored)) {
    if (entry.path().filename().string().rfind(TemplatePrefix(kind), 0) != 0 || entry.path() == keep) continue;
    if (fs::last_write_time(entry.path(), ignored) < fs::file_time_type::clock::now() - std::chrono::hours(72))
      fs::remove_all(entry.path(), ignored);
  }
}

}  // namespace

fs::path CopyOfTemplateDatabase(const std::string& kind, const std::string& key,
                                const std::function<void(const fs::path&)>& build, const fs::path& destination) {
  uint64_t hash = 1469598103934665603ULL;  // FNV-1a
  for (unsigned char c : key) hash = (hash ^ c) * 1099511628211ULL;
  const fs::path cache = fs::temp_directory_path() / (TemplatePrefix(kind) + std::to_string(hash));
  fs::create_directories(cache);
  const fs::path template_file = cache / "erp.fdb";
  FileLock lock(cache / "lock");
  if (!fs::exists(template_file)) {
    const fs::path building = cache / ("build-" + std::to_string(getpid()));
    fs::remove_all(building);
    fs::create_directories(building);
    try {
      build(building / "erp.fdb");
      fs::rename(building / "erp.fdb", template_file);  // whole or absent, never half built
    } catch (...) {
      std::error_code ignored;
      fs::remove_all(building, ignored);
      throw;
    }
    fs::remove_all(building);
    PruneTemplates(kind, cache);
  }
  const fs::path database = fs::absolute(destination);
  fs::copy_file(template_file, database);
  std::error_code ignored;
  fs::last_write_time(cache, fs::file_time_type::clock::now(), ignored);  // in use: not pruned
  return database;
}

}  // namespace tessaran::testing

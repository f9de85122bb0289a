#include "support/temp_dir.h"

#include <signal.h>
#include <stdlib.h>  // mkdtemp
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace tessaran::testing {

namespace {

namespace fs = std::filesystem;

// The pid in "<prefix>-<pid>-XXXXXX", or 0 when the name is not one of those.
pid_t OwnerPid(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() + 1 || name.compare(0, prefix.size() + 1, prefix + "-") != 0) return 0;
  const size_t start = prefix.size() + 1;
  const size_t dash = name.find('-', start);
  if (dash == std::string::npos || dash == start || name.size() - dash - 1 != 6) return 0;
  pid_t pid = 0;
  for (size_t i = start; i < dash; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i])) || pid > 10'000'000) return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

// A test process that dies without unwinding (a crash, a sanitizer's abort, a ctest timeout) leaves
// its folder behind, with a scratch database inside: the next folder of the prefix removes those
// of processes that are gone.
void RemoveFoldersOfEndedProcesses(const std::string& prefix) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), ignored)) {
    const pid_t pid = OwnerPid(entry.path().filename().string(), prefix);
    if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    struct stat st{};
    if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    fs::remove_all(entry.path(), ignored);
  }
}

}  // namespace

TempDir::TempDir(const std::string& prefix) {
  RemoveFoldersOfEndedProcesses(prefix);
  std::string pattern =
      (fs::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    throw std::runtime_error("mkdtemp(" + pattern + "): " + std::strerror(errno));
  }
  path_ = buffer.data();
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> FilesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

}  // namespace tessaran::testing

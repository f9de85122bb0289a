/*
 * Reads facts about the host and process from Linux interfaces: /etc/os-release, uname, sysinfo,
 * statvfs, /proc/self/statm, the dynamic loader, the password database and getifaddrs. TSystemInfo
 * fills its fields once in the constructor. Version answers come from the build's version string
 * through BuildVersion, and FileVersion returns it only for the running executable. Most queries
 * return "" or 0 on failure; TSystemInfo's memory query, ProcessWorkingSet and FileVersion raise
 * EOSError.
 */
#include "foundation/system_info.h"

#include <dlfcn.h>
#include <ifaddrs.h>
#include <link.h>
#include <net/if.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "foundation/file_system.h"
#include "foundation/format.h"
#include "foundation/text.h"
#include "foundation/versao.h"

namespace fs = std::filesystem;

namespace {

// Host and user names keep the 15 characters the ERP's terminal columns were made for.
constexpr size_t kNameLength = 15;

std::string OsReleaseValue(const std::string& key) {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    // Only lines that begin with the key and "=" match; the first match wins.
    if (line.rfind(key + "=", 0) != 0) continue;
    std::string value = line.substr(key.size() + 1);
    // The first and last characters are removed when the first is a quote, without checking that
    // the last one matches.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
      value = value.substr(1, value.size() - 2);
    return value;
  }
  // A missing file or key gives "".
  return "";
}

[[noreturn]] void RaiseOSError(int error) { throw EOSError(std::strerror(error)); }

std::string BuildVersion() {
  std::vector<std::string> pieces;
  std::string current;
  for (char c : std::string(TESSARAN_VERSION) + ".") {
    if (c == '.') {
      pieces.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  int numbers[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < pieces.size() && i < 4; ++i) numbers[i] = StrToIntDef(pieces[i], 0);
  return Format("%d.%d.%d.%d", numbers[0], numbers[1], numbers[2], numbers[3]);
}

}  // namespace

TSystemInfo::TSystemInfo() {
  utsname uts{};
  // If uname fails the kernel part is empty, but the " - " separators stay.
  const std::string kernel = uname(&uts) == 0 ? uts.release : "";
  OsVersion = OsReleaseValue("PRETTY_NAME") + " - " + OsReleaseValue("VERSION_ID") + " - " + kernel;

  struct sysinfo info {};
  if (sysinfo(&info) != 0) RaiseOSError(errno);
  TotalMemory = static_cast<uint64_t>(info.totalram) * info.mem_unit;
  // Buffer memory counts as free, as the kernel can reclaim it.
  FreeMemory = (static_cast<uint64_t>(info.freeram) + info.bufferram) * info.mem_unit;

  struct statvfs disk {};
  // If statvfs fails, both disk fields stay 0.
  if (statvfs("/", &disk) == 0) {
    DiskSize = static_cast<int64_t>(disk.f_blocks) * static_cast<int64_t>(disk.f_frsize);
    // f_bavail leaves out blocks reserved for the superuser.
    DiskFree = static_cast<int64_t>(disk.f_bavail) * static_cast<int64_t>(disk.f_frsize);
  }
}

uint64_t ProcessWorkingSet() {
  std::ifstream statm("/proc/self/statm");
  uint64_t size = 0;
  uint64_t resident = 0;
  // statm's first two fields are total and resident size in pages.
  if (!(statm >> size >> resident)) throw EOSError("Não foi possível ler a memória do processo");
  return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

std::string FileVersion(std::string_view file_name) {
  std::error_code ec;
  const fs::path self = AppExePath();
  if (!fs::exists(fs::path(file_name), ec)) RaiseOSError(ENOENT);
  // An error from equivalent also raises EOSError.
  if (!fs::equivalent(fs::path(file_name), self, ec) || ec)
    throw EOSError("O arquivo não contém informações de versão");
  return BuildVersion();
}

std::string FileVersionDef(std::string_view file_name) {
  if (file_name.empty()) return "0.0.0";
  try {
    return FileVersion(file_name);
  } catch (const std::exception&) {
    return "0.0.0";
  }
}

std::string AppVersion() { return BuildVersion(); }

std::string ModulePath(std::string_view library_name) {
  const std::string name(library_name);
  // dlopen loads the library if it is not loaded yet, running its initialisers; dlclose only drops
  // this reference.
  void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) return "";
  std::string path;
  link_map* map = nullptr;
  // l_name holds the path the loader actually used.
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr)
    path = map->l_name;
  dlclose(handle);
  return path;
}

std::string ComputerName() {
  char buffer[256] = {};
  // Passing one byte less keeps the last zero, so the buffer stays terminated even when the name
  // is cut.
  if (gethostname(buffer, sizeof buffer - 1) != 0) return "";
  return std::string(buffer).substr(0, kNameLength);
}

std::string SystemUserName() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A lookup error, a buffer too small or an unknown user all give "".
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return "";
  return std::string(found->pw_name).substr(0, kNameLength);
}

bool IsInternetConnected() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool connected = false;
  // The loop stops at the first matching entry; any address family counts.
  for (ifaddrs* it = list; it != nullptr && !connected; it = it->ifa_next) {
    const unsigned flags = it->ifa_flags;
    connected = it->ifa_addr != nullptr && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
                !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return connected;
}

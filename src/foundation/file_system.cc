#include "foundation/file_system.h"

#include <chrono>
#include <system_error>

#include "foundation/exceptions.h"

namespace fs = std::filesystem;

namespace {

std::string_view StripTrailingSlashes(std::string_view s) {
  while (!s.empty() && s.back() == '/') s.remove_suffix(1);
  return s;
}

std::string_view StripLeadingSlashes(std::string_view s) {
  while (!s.empty() && s.front() == '/') s.remove_prefix(1);
  return s;
}

}  // namespace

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

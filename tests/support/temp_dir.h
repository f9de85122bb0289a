// A uniquely named folder under the system temp folder that lives as long as the object.
#pragma once

#include <filesystem>
#include <string>

namespace tessaran::testing {

// Creates the folder at construction and removes it with everything inside at destruction.
class TempDir {
 public:
  //! Creates "<temp>/<prefix>-<pid>-XXXXXX", first removing the folders of the prefix left by
  //! test processes that ended without removing their own.
  explicit TempDir(const std::string& prefix = "tessaran");
  ~TempDir();

  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  //! The folder's absolute path.
  const std::filesystem::path& path() const { return path_; }
  //! path() / name.
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace tessaran::testing

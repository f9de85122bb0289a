// A uniquely named folder under the system temp folder that lives as long as the object.
#pragma once

#include <filesystem>
#include <set>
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

//! The bytes of a file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
//! The names of the entries of a folder.
std::set<std::string> FilesIn(const std::filesystem::path& folder);

}  // namespace tessaran::testing

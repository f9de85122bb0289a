// Where the program lives and how paths are put together. Paths use "/" on this platform.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/date_time.h"

//! The executable's full path; the one place that asks the system where the program lives.
std::filesystem::path AppExePath();
//! The executable's folder, with a trailing "/".
std::string AppPath();
//! The full path of the folder above the executable's folder.
std::string AppParentFolder();
//! The executable's file name without folder and extension ("tessaran").
std::string AppExeName();
//! The executable's file name with its extension, as the closing log line names it.
std::string AppExeFileName();
//! The parts joined with exactly one "/"; a blank first part gives the rest alone; empty later
//! parts are skipped.
std::string PathCombine(std::initializer_list<std::string_view> parts);
//! The text inserted between the file's name and its extension ("app.txt" -> "app_x.txt").
std::string InsertBeforeExtension(std::string_view file_name, std::string_view text);
bool HasExtension(std::string_view file_name);
//! Writes `bytes` as the whole new content of `file` through a TReplacingFile, so that no reader
//! ever sees half a file; a file replaced keeps its owner and mode. Raises KroException naming the
//! file and the system's reason; the file is then unchanged.
void WriteFileReplacing(const std::filesystem::path& file, std::string_view bytes);

// The new content of a file, written under a temporary name beside it and put in its place only
// when complete: until Commit the file keeps its old content, and a run that fails or dies halfway
// leaves it as it was. The temporary file is created exclusively under a name nobody can guess, so
// that no link or file planted in a shared folder is written through. Methods return 0 or the
// system's error number; the temporary file is removed on every path but a successful Commit.
class TReplacingFile {
 public:
  explicit TReplacingFile(std::filesystem::path file) : file_(std::move(file)) {}
  ~TReplacingFile() { Discard(); }
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  //! Creates the empty temporary file in the file's folder: private while a file it will replace
  //! exists, else with the usual mode of a new file.
  int Create();
  //! The temporary file's path (empty before Create and after Commit or Discard); others may
  //! append to it by name.
  const std::filesystem::path& TempPath() const { return temp_; }
  //! Appends to the temporary file.
  int Write(std::string_view bytes);
  //! Flushes the temporary file to disk, gives it the owner and mode of the file it replaces and
  //! renames it over the file.
  int Commit();
  //! Removes the temporary file; the file keeps its old content.
  void Discard() noexcept;

 private:
  std::filesystem::path file_;
  std::filesystem::path temp_;
  int fd_ = -1;
};
//! The name of the file that `temp_name` (a name without folder) would have replaced, when it is the
//! temporary name a TReplacingFile gives it (".<name>.<16 hex digits>.tmp"); empty otherwise. What a
//! run killed before its Commit left behind is found by this.
std::string ReplacingFileTarget(std::string_view temp_name);
inline bool IsReplacingFileTemp(std::string_view temp_name) { return !ReplacingFileTarget(temp_name).empty(); }
//! A file time as a local date-time of the process time zone.
TDateTime FileTimeToDateTime(std::filesystem::file_time_type file_time);

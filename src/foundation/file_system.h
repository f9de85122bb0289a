// Where the program lives and how paths are put together. Paths use "/" on this platform.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/date_time.h"
#include "foundation/exceptions.h"

//! A folder on the way to a file refused because someone other than root or us could change what
//! the name leads to; the message names the folder and says why.
KRO_DECLARE_EXCEPTION(EPastaInsegura, KroException);

//! The folder of the system itself that `folder` (absolute) is, or lies under: "/etc" for
//! "/etc/2026/2026-11"; empty when it is none. The agent never makes folders or files of its own
//! there, whoever runs it (root would write into /etc without a word). Read from `kPastasDoSistema`.
std::string PastaDoSistema(const std::filesystem::path& folder);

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
//! ever sees half a file; a file replaced keeps its owner and mode, a new one is private to the
//! agent's user (0600), a link is written through to its target. Raises KroException naming the
//! file and the system's reason (EPastaInsegura naming a folder refused); the file is then unchanged.
void WriteFileReplacing(const std::filesystem::path& file, std::string_view bytes);

//! Opens `name` in the folder open at `folder` to append to it: created new with `mode` (less the
//! umask), never through a link, or, when it exists, only if it is a regular file of ours that
//! nothing else links to (a name another user planted in a shared folder is refused). Returns the
//! descriptor, or -1 with errno set (EPERM for a file refused).
int OpenForAppendAt(int folder, const std::string& name, mode_t mode);
//! The same for `file`, its folder opened and checked as TSafeFolder does (EPastaInsegura naming a
//! folder refused).
int OpenForAppend(const std::filesystem::path& file, mode_t mode);

//! Owns one open descriptor: closed when the last holder lets it go. Moved, the descriptor goes
//! with it; assigned, the one held before is closed first.
class TDescritor {
 public:
  explicit TDescritor(int fd = -1) : fd_(fd) {}
  ~TDescritor();
  TDescritor(TDescritor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  TDescritor& operator=(TDescritor&& other) noexcept;
  TDescritor(const TDescritor&) = delete;
  TDescritor& operator=(const TDescritor&) = delete;
  int Fd() const { return fd_; }
  //! The descriptor, no longer held: for a call that takes it over (fdopendir, say).
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};
//! The content of `file`, read through one descriptor opened in its folder, checked as TSafeFolder
//! does; a link at its name is followed as a configuration file's write follows it, so what is read
//! is what is written. std::nullopt when there is no such file. Raises EPastaInsegura naming a
//! folder refused, KroException naming the file when it cannot be read (not a regular file, say).
std::optional<std::string> ReadFileChecked(const std::filesystem::path& file);
//! ReadFileChecked for a file only the agent's user writes (a state file): one that belongs to
//! another user, or that others may write, is refused with KroException naming it and the remedy.
std::optional<std::string> ReadOwnFileChecked(const std::filesystem::path& file);
//! Hands the bytes of the file open at `fd` to `chunk`, from its start, a piece at a time (the
//! descriptor is not moved). Raises KroException naming `shown` when it cannot be read.
void ReadChunksFromDescriptor(int fd, const std::filesystem::path& shown,
                              const std::function<void(std::string_view)>& chunk);
//! Every byte of the file open at `fd`, read from its start (the descriptor is not moved). Raises
//! KroException naming `shown` when it cannot be read.
std::string ReadAllFromDescriptor(int fd, const std::filesystem::path& shown);

// A folder opened from "/" one name at a time, never through a link, each folder on the way checked
// with fstat on its own descriptor: it belongs to root or to us, and if other users can write in it,
// it has the sticky bit (so that nobody else can remove or rename what we put there, as in /tmp).
// What is then created, checked and renamed relative to the descriptor is what the name leads to
// for every later reader too: nobody else can change the way.
class TSafeFolder {
 public:
  TSafeFolder() = default;
  ~TSafeFolder() { Close(); }
  TSafeFolder(TSafeFolder&& other) noexcept : fd_(other.fd_), shared_(other.shared_) { other.fd_ = -1; }
  TSafeFolder& operator=(TSafeFolder&& other) noexcept;
  TSafeFolder(const TSafeFolder&) = delete;
  TSafeFolder& operator=(const TSafeFolder&) = delete;

  //! Opens `folder` (relative to the working folder when not absolute); with `create_mode` the
  //! missing folders are made with it (less the umask) and are then ours. Returns 0 or the system's
  //! error number; raises EPastaInsegura naming the first folder refused.
  int Open(const std::filesystem::path& folder, mode_t create_mode = 0);
  void Close() noexcept;
  int Fd() const { return fd_; }
  //! Whether users other than root and us may create names in the folder (one with the sticky bit).
  bool Shared() const { return shared_; }

 private:
  int fd_ = -1;
  bool shared_ = false;
};


// The new content of a file, written under a temporary name beside it and put in its place only
// when complete: until Commit the file keeps its old content, and a run that fails or dies halfway
// leaves it as it was. The folder is opened as TSafeFolder does, the temporary file is created in it
// exclusively, without following a link, under a name nobody can guess, written only through its
// own descriptor and renamed relative to the folder's: no link or file planted in a shared folder is
// written through or put in the file's place. Methods return 0 or the system's error number (Create
// raises EPastaInsegura for a folder refused); the temporary file is removed on every path but a
// successful Commit.
//! What a TReplacingFile does with a link found at the file's name.
enum class TLinkAtName {
  Replace,       // the link is replaced by the new file; what it pointed at is never touched
  WriteThrough,  // the link's target gets the new content (a configuration file kept elsewhere)
};

// With TLinkAtName::WriteThrough a file that is a link (an INI file kept in an etc folder, say) is
// written through to its target, followed link by link, so that the link stays and the target gets
// the new content with its owner and mode; in a folder others can write, only a link of our own or
// root's is followed.
class TReplacingFile {
 public:
  //! `new_mode` (less the umask) is the mode of a file that did not exist; one replaced keeps its own.
  explicit TReplacingFile(std::filesystem::path file, mode_t new_mode = 0600,
                          TLinkAtName link = TLinkAtName::Replace);
  ~TReplacingFile();
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  //! Creates the empty temporary file in the folder of the file (of the link's target, for a link):
  //! private while a file it will replace exists, else with the new file's mode.
  int Create();
  //! The temporary file's path (empty before Create and after Commit or Discard), for messages:
  //! the file is written through Write only, never reopened by its name.
  const std::filesystem::path& TempPath() const { return temp_; }
  //! Appends to the temporary file. A long file is made durable as it goes: see kTrechoDuravel.
  int Write(std::string_view bytes);
  //! Flushes the temporary file to disk, gives it the owner and mode of the file it replaces and
  //! renames it over the file. A file replaced in a folder others can write (sticky) may be theirs:
  //! its owner is then not taken over, nor its write permission for others.
  int Commit();
  //! Removes the temporary file; the file keeps its old content.
  void Discard() noexcept;
  //! After a successful Commit: the descriptor the file was written through, open for reading, now
  //! the caller's to close (-1 before Commit or once taken). What is read from it is what was
  //! written, whatever becomes of the file's name afterwards.
  int TakeDescriptor() noexcept;

 private:
  //! The file that is really written: file_, or the end of the links it leads through.
  int ResolveLinks(std::filesystem::path& target);

  std::filesystem::path file_;
  std::filesystem::path target_;  // file_, or the target of its links; set by Create
  std::filesystem::path temp_;
  TSafeFolder folder_;
  mode_t new_mode_ = 0600;
  TLinkAtName link_ = TLinkAtName::Replace;
  int fd_ = -1;
  int committed_ = -1;  // fd_ once the file is in place, until taken
  //! Stops the thread of the durable stretches, after the fdatasync it may be making.
  void StopBackgroundSync() noexcept;

  //! How much is written before its write-back to the disk is started.
  static constexpr uint64_t kTrechoGravacao = uint64_t{8} << 20;
  //! How much is written before a thread of the file's own makes what is written durable: the
  //! device's own cache is emptied while the rest is written, not all of it at Commit's fsync.
  static constexpr uint64_t kTrechoDuravel = uint64_t{64} << 20;
  struct TBackgroundSync;
  std::unique_ptr<TBackgroundSync> sync_;
  uint64_t duraveis_ = 0;   // bytes written when the last durable stretch was asked for
  uint64_t escritos_ = 0;   // bytes written so far
  uint64_t iniciados_ = 0;  // bytes whose write-back was started
};
//! The name of the file that `temp_name` (a name without folder) would have replaced, when it is the
//! temporary name a TReplacingFile gives it (".<name>.<16 hex digits>.tmp"); empty otherwise. What a
//! run killed before its Commit left behind is found by this.
std::string ReplacingFileTarget(std::string_view temp_name);
inline bool IsReplacingFileTemp(std::string_view temp_name) { return !ReplacingFileTarget(temp_name).empty(); }
//! A file time as a local date-time of the process time zone.
TDateTime FileTimeToDateTime(std::filesystem::file_time_type file_time);

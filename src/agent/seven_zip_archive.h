// SevenZipArchive: writes a standard 7z archive (LZMA2, level 9, compressed headers) entry by entry,
// so that an archive of many invoices never needs every XML in memory at once. Owns the file until
// Close; a failure raises EArchiveError and leaves a partial file that the caller removes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/exceptions.h"

KRO_DECLARE_EXCEPTION(EArchiveError, KroException);

struct archive;

class SevenZipArchive {
 public:
  //! Creates the archive file at `path`, readable by its owner only; a file or link already at
  //! `path` is never opened or replaced: it raises.
  explicit SevenZipArchive(const std::filesystem::path& path);
  ~SevenZipArchive();
  SevenZipArchive(const SevenZipArchive&) = delete;
  SevenZipArchive& operator=(const SevenZipArchive&) = delete;

  //! Adds one regular-file entry holding `content` byte for byte.
  void AddEntry(const std::string& name, std::string_view content);
  //! Finishes the archive on disk; the object cannot take entries afterwards.
  void Close();
  int EntryCount() const { return entries_; }

 private:
  struct Deleter {
    void operator()(struct archive* a) const;
  };
  [[noreturn]] void Fail(const std::string& what);
  void CloseFile();

  std::filesystem::path path_;
  std::unique_ptr<struct archive, Deleter> archive_;
  int fd_ = -1;
  int entries_ = 0;
};

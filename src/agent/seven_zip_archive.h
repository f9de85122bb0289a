// SevenZipArchive: writes a standard 7z archive (LZMA2, level 9, compressed headers) entry by entry,
// so that an archive of many invoices never needs every XML in memory at once. Owns the file handle
// until Close; a failure raises EArchiveError and leaves a partial file that the caller removes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/exceptions.h"

KRO_DECLARE_EXCEPTION(EArchiveError, KroException);

struct archive;

class SevenZipArchive {
 public:
  //! Creates (or replaces) the archive file at `path`.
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
  [[noreturn]] void Fail(const std::string& what);

  std::filesystem::path path_;
  struct archive* archive_ = nullptr;
  int entries_ = 0;
};

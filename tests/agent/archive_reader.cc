/*
 * Reads 7z archives back for the tests in two ways: libarchive gives each entry's name or name and
 * content, and the 7z command, run through the shell with its output discarded, extracts into a
 * folder or tests the archive.
 */
#include "agent/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

// An archive that cannot be opened gives an empty map; reading stops at the first header that is
// not ARCHIVE_OK, and a repeated name keeps the last content read.
std::map<std::string, std::string> ReadArchive(const std::filesystem::path& path) {
  std::map<std::string, std::string> entries;
  struct archive* a = archive_read_new();
  archive_read_support_format_7zip(a);
  if (archive_read_open_filename(a, path.c_str(), 65536) == ARCHIVE_OK) {
    struct archive_entry* entry = nullptr;
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
      std::string content;
      char buffer[8192];
      la_ssize_t n;
      while ((n = archive_read_data(a, buffer, sizeof buffer)) > 0) content.append(buffer, static_cast<size_t>(n));
      entries[archive_entry_pathname(entry)] = content;
    }
  }
  archive_read_free(a);
  return entries;
}

// Names keep archive order and duplicates, which ReadArchive's map would merge.
std::vector<std::string> ArchiveEntryNames(const std::filesystem::path& path) {
  std::vector<std::string> names;
  struct archive* a = archive_read_new();
  archive_read_support_format_7zip(a);
  if (archive_read_open_filename(a, path.c_str(), 65536) == ARCHIVE_OK) {
    struct archive_entry* entry = nullptr;
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) names.emplace_back(archive_entry_pathname(entry));
  }
  archive_read_free(a);
  return names;
}

namespace {

int RunQuiet(const std::vector<std::string>& args) {
  std::string command;
  // Single quotes keep an argument with spaces as one word for the shell.
  for (const std::string& arg : args) command += "'" + arg + "' ";
  return std::system((command + ">/dev/null 2>&1").c_str());
}

}  // namespace

std::map<std::string, std::string> ExtractWithSevenZip(const std::filesystem::path& path,
                                                       const std::filesystem::path& folder) {
  std::map<std::string, std::string> entries;
  std::filesystem::create_directories(folder);
  // A nonzero exit from 7z gives an empty map; otherwise every file directly in `folder` is read,
  // including any that were there before.
  if (RunQuiet({"7z", "x", "-y", "-o" + folder.string(), path.string()}) != 0) return entries;
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(file.path(), std::ios::binary);
    entries[file.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return entries;
}

bool SevenZipTestPasses(const std::filesystem::path& path) { return RunQuiet({"7z", "t", path.string()}) == 0; }

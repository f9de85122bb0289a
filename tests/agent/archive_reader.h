// Reads a 7z archive back with libarchive, for the tests of the export pass.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

//! Entry name → content of every entry; empty when the file is no readable 7z archive.
std::map<std::string, std::string> ReadArchive(const std::filesystem::path& path);
//! The entry names in the archive's order, repeats included; empty when the file is no readable 7z archive.
std::vector<std::string> ArchiveEntryNames(const std::filesystem::path& path);
//! Entry name → content of every file 7-Zip extracts from the archive into `folder` (created, left
//! to the caller); empty when `7z x` fails.
std::map<std::string, std::string> ExtractWithSevenZip(const std::filesystem::path& path,
                                                       const std::filesystem::path& folder);
//! Whether `7z t` finds the archive sound (every entry's CRC checked).
bool SevenZipTestPasses(const std::filesystem::path& path);

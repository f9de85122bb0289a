// Reads a 7z archive back with libarchive, for the tests of the export pass.
#pragma once

#include <filesystem>
#include <map>
#include <string>

//! Entry name → content of every entry; empty when the file is no readable 7z archive.
std::map<std::string, std::string> ReadArchive(const std::filesystem::path& path);

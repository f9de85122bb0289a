// Helpers shared by the reader tests: fixture files and loading a text through the document set.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#ifndef NFE_READER_FIXTURES
#error "NFE_READER_FIXTURES must name the fixtures folder"
#endif

inline std::filesystem::path FixturePath(const std::string& name) {
  return std::filesystem::path(NFE_READER_FIXTURES) / name;
}

//! The bytes of a fixture file, unchanged.
inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(FixturePath(name), std::ios::binary);
  if (!in) throw std::runtime_error("fixture not found: " + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

//! `text` with the first occurrence of `from` replaced by `to`; fails the test when absent.
inline std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("text to replace not found: " + from);
  return text.replace(at, from.size(), to);
}

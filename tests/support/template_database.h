// Databases copied from a template built once per machine: ctest runs every test in a process of
// its own, and building a database there (a schema through isql, or even an empty CREATE DATABASE,
// which loads the engine's collations twice) costs seconds where a copy costs milliseconds.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace tessaran::testing {

//! Copies the template of `kind` and `key` to `destination` and returns its absolute path. The
//! template lives in "<temp>/tessaran-<kind>-template-<uid>-<hash of key>/erp.fdb"; the first
//! process to need it calls `build` with the path the database must be made at, while the others
//! wait on the folder's lock, so a template is whole or absent, never half built. Templates of the
//! same kind left unused for three days (other schemas, other days) are removed. `destination`
//! must not exist.
std::filesystem::path CopyOfTemplateDatabase(const std::string& kind, const std::string& key,
                                             const std::function<void(const std::filesystem::path&)>& build,
                                             const std::filesystem::path& destination);

}  // namespace tessaran::testing

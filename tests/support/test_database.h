// Fresh embedded ERP databases for tests, built by isql-fb from the schema script in db/.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace tessaran::testing {

// Raised when isql-fb cannot run or a script fails; what() carries isql's own output.
class TestDatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

//! The repository root this test binary was built from.
std::filesystem::path SourceDir();

//! db/schema.sql of that repository.
std::filesystem::path SchemaScript();

//! Creates dir/file_name (WIN1252, dialect 3, user SYSDBA) from the schema script, then runs
//! extra_sql (fixture INSERTs and the like; committed at the end) and returns the database path.
//! The scripts are read as UTF-8, so accents in fixtures land as proper WIN1252 text; binary
//! blobs (the stored XML) keep the literal's UTF-8 bytes. Throws TestDatabaseError on failure.
std::filesystem::path CreateTestDatabase(const std::filesystem::path& dir, const std::string& extra_sql = "",
                                         const std::string& file_name = "erp.fdb");

//! Runs sql on an existing database through isql-fb (UTF-8 client character set), commits and
//! returns what isql printed. Handy for checking what the code under test left in the database
//! without going through it. Throws TestDatabaseError when a statement fails.
std::string RunIsql(const std::filesystem::path& database, const std::string& sql);

//! The value of `field` in RunIsql output printed under "SET LIST ON;" (first such line, trailing
//! blanks of CHAR values removed); a text naming the field and holding the output when it is absent.
std::string IsqlListValue(const std::string& isql_output, const std::string& field);

}  // namespace tessaran::testing

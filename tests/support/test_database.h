// Fresh embedded ERP databases for tests, built by isql-fb from the schema script in db/.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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

//! RunIsql for any attachment: `connection` may name a server ("127.0.0.1/<port>:<path>"), and the
//! user signs in with `password` (none for an embedded file). The script, which holds the password,
//! is written to `scratch_dir` and removed after.
std::string RunIsqlAs(const std::string& connection, const std::string& user, const std::string& password,
                      const std::filesystem::path& scratch_dir, const std::string& sql);

//! Variables added to (or replacing those of) a child process's environment.
using Environment = std::vector<std::pair<std::string, std::string>>;

//! Runs isql-fb on a script file, with `environment` added to this process's own, and returns
//! isql's combined output. Throws TestDatabaseError with that output when isql fails.
std::string RunIsqlScript(const std::filesystem::path& script, const Environment& environment = {});

//! The value of `field` in RunIsql output printed under "SET LIST ON;" (first such line, trailing
//! blanks of CHAR values removed); a text naming the field and holding the output when it is absent.
std::string IsqlListValue(const std::string& isql_output, const std::string& field);

}  // namespace tessaran::testing

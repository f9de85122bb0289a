/*
 * Builds embedded Firebird databases and runs SQL on them by writing isql scripts to disk and
 * spawning isql-fb on them. CreateTestDatabase writes a fixtures script and a create script that
 * INPUTs the schema and then the fixtures, while RunIsqlAs wraps the caller's SQL in a CONNECT.
 * Both hand their script to RunIsqlScript, which runs isql with its output sent to a side file,
 * waits for it and throws TestDatabaseError on failure. Script names carry the pid and a
 * per-process counter, so calls sharing one folder never overwrite each other's scripts.
 * IsqlListValue then picks single values out of list-mode output.
 */
#include "support/test_database.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

extern char** environ;

namespace tessaran::testing {
namespace {

// Single quotes doubled: a temp folder name may hold one.
std::string Quoted(const std::filesystem::path& path) {
  std::string text;
  for (char c : path.string()) {
    text += c;
    // Example: O'Brien becomes 'O''Brien'.
    if (c == '\'') text += '\'';
  }
  return "'" + text + "'";
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  // The stream state after flush reflects a failed open or write, so an unwritten script is
  // reported here rather than reaching isql.
  if (!out.flush()) throw TestDatabaseError("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Runs isql-fb on a script without a shell, so no path is ever parsed as a command.
// Returns isql's combined output; throws with it when isql fails.
std::string RunIsqlScript(const std::filesystem::path& script, const Environment& environment) {
  const std::filesystem::path output = script.string() + ".out";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Stdin comes from /dev/null so isql never waits for input, and stderr is duplicated onto stdout
  // so errors land in the same file in the order printed.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<std::string> args = {"isql-fb", "-q", "-b", "-ch", "UTF8", "-i", script.string()};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view text(*variable);
    // A variable is dropped only when its name equals an added name and is followed by '='. With
    // PATH added, "PATH=/bin" is dropped but "PATHEXT=x" is kept.
    const bool replaced = std::any_of(environment.begin(), environment.end(), [&](const auto& added) {
      return text.size() > added.first.size() && text.substr(0, added.first.size()) == added.first &&
             text[added.first.size()] == '=';
    });
    if (!replaced) variables.emplace_back(text);
  }
  // Added variables come after the inherited ones, so each name appears once.
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "isql-fb", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns its error number instead of setting errno, hence strerror(spawned).
  if (spawned != 0) {
    throw TestDatabaseError(std::string("cannot run isql-fb (package firebird3.0-utils): ") + std::strerror(spawned));
  }
  int status = 0;
  // The wait is retried while a signal interrupts it.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  std::string text = ReadFile(output);
  std::filesystem::remove(output);
  // Three things count as failure: isql ending by a signal, a nonzero exit code, or "Statement
  // failed" appearing in its output.
  const bool failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
                      text.find("Statement failed") != std::string::npos;
  if (failed) {
    throw TestDatabaseError("isql-fb failed on " + script.string() + ":\n" + text);
  }
  return text;
}

namespace {

// A name no other call of this process uses, so several databases can share one folder.
std::string UniqueScriptName(const std::string& stem) {
  static std::atomic<int> counter{0};
  // Example: the third call in process 4242 with stem "create" gives ".create-4242-3.sql"; the
  // leading dot marks it as a hidden file.
  return "." + stem + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".sql";
}

}  // namespace

std::filesystem::path SourceDir() { return TESSARAN_SOURCE_DIR; }

std::filesystem::path SchemaScript() { return SourceDir() / "db" / "schema.sql"; }

std::filesystem::path CreateTestDatabase(const std::filesystem::path& dir, const std::string& extra_sql,
                                         const std::string& file_name) {
  // Made absolute so that the path written into CREATE DATABASE and the path returned do not
  // depend on the working directory.
  const std::filesystem::path database = std::filesystem::absolute(dir) / file_name;
  if (std::filesystem::exists(database)) {
    throw TestDatabaseError("database already exists: " + database.string());
  }
  if (!std::filesystem::exists(SchemaScript())) {
    throw TestDatabaseError("schema script not found: " + SchemaScript().string());
  }
  const std::filesystem::path fixtures = database.parent_path() / UniqueScriptName("fixtures");
  const std::filesystem::path script = database.parent_path() / UniqueScriptName("create");
  // The trailing COMMIT keeps the fixtures script valid even when extra_sql is empty.
  WriteFile(fixtures, extra_sql + "\nCOMMIT;\n");
  std::string text = "SET SQL DIALECT 3;\n";
  text += "CREATE DATABASE " + Quoted(database) + " USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;\n";
  text += "INPUT " + Quoted(SchemaScript()) + ";\nCOMMIT;\n";
  text += "INPUT " + Quoted(fixtures) + ";\nCOMMIT;\n";
  WriteFile(script, text);
  try {
    RunIsqlScript(script);
  } catch (...) {
    std::error_code ignored;
    // The half-made database is removed, so a later call on the same path does not fail with
    // "already exists".
    std::filesystem::remove(database, ignored);
    throw;
  }
  std::filesystem::remove(script);
  std::filesystem::remove(fixtures);
  return database;
}

std::string RunIsql(const std::filesystem::path& database, const std::string& sql) {
  // An embedded file is opened as SYSDBA with no password, and the script is written beside the
  // database.
  return RunIsqlAs(database.string(), "SYSDBA", "", database.parent_path(), sql);
}

std::string RunIsqlAs(const std::string& connection, const std::string& user, const std::string& password,
                      const std::filesystem::path& scratch_dir, const std::string& sql) {
  const std::filesystem::path script = scratch_dir / UniqueScriptName("run");
  std::string connect = "CONNECT " + Quoted(connection) + " USER " + Quoted(user);
  // An empty password adds no PASSWORD clause, which suits an embedded attachment.
  if (!password.empty()) connect += " PASSWORD " + Quoted(password);
  WriteFile(script, "SET SQL DIALECT 3;\n" + connect + ";\n" + sql + "\nCOMMIT;\n");
  std::string text;
  try {
    text = RunIsqlScript(script);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(script, ignored);
    throw;
  }
  std::filesystem::remove(script);
  return text;
}

std::string IsqlListValue(const std::string& isql_output, const std::string& field) {
  const std::string start = field + " ";
  for (size_t at = 0; at < isql_output.size();) {
    const size_t end = isql_output.find('\n', at);
    const std::string line = isql_output.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.rfind(start, 0) == 0) {
      // Example: for field NAME and the line "NAME    Alice  ", the value starts at the first
      // non-blank after the field name and the trailing blanks are cut, giving "Alice". A line
      // with only blanks after the name gives "".
      const size_t value = line.find_first_not_of(' ', field.size());
      if (value == std::string::npos) return "";
      return line.substr(value, line.find_last_not_of(' ') + 1 - value);
    }
    if (end == std::string::npos) break;
    at = end + 1;
  }
  // The marker carries the whole output, so a failed comparison shows what isql actually printed.
  return "<" + field + " not in output>\n" + isql_output;
}

}  // namespace tessaran::testing

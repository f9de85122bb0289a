#include "support/firebird_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ibase.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string_view>

#include <gtest/gtest.h>

#include "support/free_port.h"
#include "support/test_database.h"
#include "support/wait_events.h"

extern char** environ;

namespace tessaran::testing {
namespace {

namespace fs = std::filesystem;

// Where the Debian packages put the server and the files every Firebird root holds.
constexpr char kServerBinary[] = "/usr/sbin/firebird";
constexpr char kPackageRoot[] = TESSARAN_FIREBIRD_PACKAGE_ROOT;
// Shared, read-only parts of the package's root: messages, plugins, UDFs. The character sets'
// module is looked up under the root by its real path, so it is copied rather than linked: through
// a link every WIN1252 column failed with "CHARACTER SET WIN1252 is not installed".
constexpr const char* kSharedEntries[] = {"firebird.msg", "plugins", "lib", "UDF", "plugins.conf", "fbtrace.conf"};
constexpr char kCharacterSetModule[] = "intl/libfbintl.so";

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

// A password made for one server: a fixed one would be a password built into the tests.
std::string RandomPassword() {
  std::random_device device;
  static constexpr char kDigits[] = "abcdefghijkmnpqrstuvwxyz23456789";
  std::string password;
  for (int i = 0; i < 16; ++i) password += kDigits[device() % (sizeof kDigits - 1)];
  return password;
}

// Read from the kernel's table rather than by connecting: a Classic server forks a process for each
// connection it accepts, and a probe connection made while it starts up left it serving the probe
// and listening no more.
bool Listening(int port) {
  std::ifstream table("/proc/net/tcp");
  char local[16];
  std::snprintf(local, sizeof local, "0100007F:%04X", port);
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, address, remote, state;
    fields >> slot >> address >> remote >> state;
    if (address == local && state == "0A") return true;  // 0A: LISTEN
  }
  return false;
}

[[noreturn]] void RaiseStatus(const std::string& what, const ISC_STATUS* status) {
  std::string message = what + ":";
  char buffer[1024];
  const ISC_STATUS* cursor = status;
  while (fb_interpret(buffer, sizeof buffer, &cursor) > 0) message += std::string("\n  ") + buffer;
  throw TestDatabaseError(message);
}

}  // namespace

FirebirdServer::FirebirdServer(FirebirdServerMode mode, std::string zone)
    : mode_(mode), zone_(std::move(zone)), password_(RandomPassword()) {
  for (const char* folder : {"lock", "tmp", "intl"}) fs::create_directories(root_ / folder);
  fs::create_directories(data_dir());
  for (const char* entry : kSharedEntries) fs::create_symlink(fs::path(kPackageRoot) / entry, root_ / entry);
  fs::copy_file(fs::path(kPackageRoot) / kCharacterSetModule, root_ / kCharacterSetModule);
  std::ofstream(root_ / "databases.conf") << "# no aliases: the tests name every database by its path\n";
  port_ = FreeTcpPort();
  WriteConfiguration();
  CreateSecurityDatabase();
  // Another process may take the free port between the look-up and the server's bind: another one.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (Launch()) {
      // The port and password are drawn anew for each server: printed, so that a failed test's server
      // can be told from another's and reached by hand while the test is held in a debugger.
      std::cout << "Firebird server on 127.0.0.1/" << port_ << " (root " << root_.string() << ", SYSDBA password "
                << password_ << ")" << std::endl;
      return;
    }
    port_ = FreeTcpPort();
    WriteConfiguration();
  }
  throw TestDatabaseError("the Firebird server did not start (" + std::string(kServerBinary) +
                          ", package firebird3.0-server):\n" + Log());
}

FirebirdServer::~FirebirdServer() { Kill(); }

void FirebirdServer::WriteConfiguration() const {
  std::ofstream conf(root_ / "firebird.conf", std::ios::trunc);
  conf << "RemoteServicePort = " << port_ << "\n"
       << "RemoteBindAddress = 127.0.0.1\n"
       << "SecurityDatabase = " << (root_ / "security3.fdb").string() << "\n"
       << "ServerMode = " << (mode_ == FirebirdServerMode::kSuper ? "Super" : "Classic") << "\n"
       << "UdfAccess = None\n";
}

// Srp users live in the security database; a fresh one gets its administrator from an embedded
// attachment, the way the package's own maintainer scripts set up SYSDBA.
void FirebirdServer::CreateSecurityDatabase() {
  const fs::path script = dir_.path() / "security.sql";
  std::ofstream(script) << "CREATE DATABASE " << Quoted((root_ / "security3.fdb").string()) << " USER 'SYSDBA';\n"
                        << "CREATE USER SYSDBA PASSWORD " << Quoted(password_) << " USING PLUGIN Srp;\nCOMMIT;\n";
  RunIsqlScript(script, ClientEnvironment());
  fs::remove(script);
}

std::vector<std::pair<std::string, std::string>> FirebirdServer::ClientEnvironment() const {
  return {{"FIREBIRD", root_.string()},
          {"FIREBIRD_LOCK", (root_ / "lock").string()},
          {"FIREBIRD_TMP", (root_ / "tmp").string()}};
}

bool FirebirdServer::Launch() {
  const fs::path output = dir_.path() / "server.out";
  // Everything the child needs is made before the fork: a forked child of a process with threads
  // may only call what is safe after it.
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view text(*variable);
    if (text.starts_with("FIREBIRD=") || text.starts_with("FIREBIRD_LOCK=") || text.starts_with("FIREBIRD_TMP=") ||
        text.starts_with("ISC_USER=") || text.starts_with("ISC_PASSWORD=") ||
        (!zone_.empty() && text.starts_with("TZ=")))
      continue;
    variables.emplace_back(text);
  }
  if (!zone_.empty()) variables.push_back("TZ=" + zone_);
  for (const auto& [name, value] : ClientEnvironment()) variables.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  char* const argv[] = {const_cast<char*>(kServerBinary), nullptr};
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) throw TestDatabaseError(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    // The kernel ends it should the test process die without running the destructor.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) _exit(1);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const int in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0) _exit(126);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    ::execve(kServerBinary, argv, envp.data());
    _exit(127);
  }
  pid_ = pid;
  // A Classic listener binds its port without SO_REUSEADDR and retries while connections of the
  // processes before it still linger in TIME_WAIT, which lasts a minute on Linux. A Super server
  // listens at once on an idle machine, but a loaded CI can hold its start for many seconds: the
  // bound is only for a server that never comes up, the wait ends as soon as it listens.
  const auto until = std::chrono::steady_clock::now() +
                     std::chrono::seconds(mode_ == FirebirdServerMode::kClassic ? 75 : 60);
  // A port that begins to listen tells no one: it is tried again every 20 ms, while the server's
  // end, the event that makes the wait pointless, cuts it short at once.
  while (std::chrono::steady_clock::now() < until) {
    if (Listening(port_)) return true;
    if (WaitForExit(pid, std::chrono::milliseconds(20))) break;
  }
  Kill();
  return false;
}

// Every process of this server: a Classic server's per-attachment processes leave the process group
// the server started in, so they are found by program and by the root folder they were given.
std::vector<pid_t> FirebirdServer::Processes() const {
  const std::string marker = "FIREBIRD=" + root_.string();
  std::vector<pid_t> found;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (fs::read_symlink(entry.path() / "exe", ignored) != kServerBinary) continue;  // zombies have none
    std::ifstream environ_file(entry.path() / "environ", std::ios::binary);
    std::string variable;
    while (std::getline(environ_file, variable, '\0')) {
      if (variable == marker) {
        found.push_back(static_cast<pid_t>(std::stol(name)));
        break;
      }
    }
  }
  return found;
}

// Sends `signal` to every process of the server and waits up to `limit` for all to end.
bool FirebirdServer::EndProcesses(int signal, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  auto left = [&] {
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()));
  };
  // A Classic server may start an attachment's process while the others end: the list is read
  // again until it is empty, each process seen given the signal and waited for by its end.
  for (std::vector<pid_t> processes = Processes(); !processes.empty(); processes = Processes()) {
    for (pid_t pid : processes) ::kill(pid, signal);
    for (pid_t pid : processes)
      if (!WaitForExit(pid, left())) return false;
  }
  // The server itself is our child: ended, it is reaped here.
  if (pid_ > 0) {
    if (!WaitForExit(pid_, left())) return false;
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  return true;
}

void FirebirdServer::Stop() {
  if (!EndProcesses(SIGTERM, std::chrono::seconds(10))) Kill();
}

void FirebirdServer::Kill() {
  if (!EndProcesses(SIGKILL, std::chrono::seconds(10)))
    ADD_FAILURE() << "the Firebird server's processes did not end: " << Processes().size() << " remain";
  pid_ = -1;
}

void FirebirdServer::Start() {
  if (running()) return;
  // A killed Classic server can leave a mutex of its shared lock files held by a process that is
  // gone, and the next server waits on it for ever. The folder is this server's alone and none of
  // its processes lives now: it starts empty, as it does after the machine restarts.
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(root_ / "lock", ignored)) fs::remove_all(entry.path(), ignored);
  if (!Launch()) throw TestDatabaseError("the Firebird server did not start again on port " +
                                         std::to_string(port_) + ":\n" + Log());
}

std::string FirebirdServer::ConnectionString(const fs::path& database) const {
  return "127.0.0.1/" + std::to_string(port_) + ":" + database.string();
}

std::string FirebirdServer::Isql(const fs::path& database, const std::string& sql, const std::string& user,
                                 const std::string& password) const {
  return RunIsqlAs(ConnectionString(database), user.empty() ? user_ : user, user.empty() ? password_ : password,
                   dir_.path(), sql);
}

void FirebirdServer::CreateUser(const std::string& name, const std::string& password) const {
  RunIsqlAs(ConnectionString(root_ / "security3.fdb"), user_, password_, dir_.path(),
            "CREATE USER " + name + " PASSWORD " + Quoted(password) + " USING PLUGIN Srp;");
}

std::string FirebirdServer::Log() const {
  std::ostringstream text;
  for (const fs::path& file : {dir_.path() / "server.out", root_ / "firebird.log"}) {
    std::ifstream in(file);
    if (in) text << "--- " << file.filename().string() << "\n" << in.rdbuf() << "\n";
  }
  return text.str();
}

namespace {

// An attachment of its own, as a user's program makes one; `who` names it in the failure.
isc_db_handle Attach(const std::string& connection, const std::string& user, const std::string& password,
                     const std::string& who) {
  std::string dpb(1, static_cast<char>(isc_dpb_version1));
  for (const auto& [item, value] : {std::pair<char, std::string>{isc_dpb_user_name, user},
                                    {isc_dpb_password, password}, {isc_dpb_lc_ctype, "WIN1252"}}) {
    dpb.push_back(item);
    dpb.push_back(static_cast<char>(value.size()));
    dpb += value;
  }
  ISC_STATUS_ARRAY status;
  isc_db_handle db = 0;
  if (isc_attach_database(status, static_cast<short>(connection.size()), connection.c_str(), &db,
                          static_cast<short>(dpb.size()), dpb.data()))
    RaiseStatus(who + " could not attach to " + connection, status);
  return db;
}

}  // namespace

ErpSession::ErpSession(const std::string& connection, const std::string& user, const std::string& password)
    : db_(Attach(connection, user, password, "the ERP session")) {}

ErpSession::~ErpSession() {
  ISC_STATUS_ARRAY status;
  if (tr_ != 0) {
    isc_tr_handle tr = tr_;
    isc_rollback_transaction(status, &tr);
  }
  isc_db_handle db = db_;
  isc_detach_database(status, &db);
}

void ErpSession::Execute(const std::string& sql) {
  ISC_STATUS_ARRAY status;
  isc_db_handle db = db_;
  if (tr_ == 0) {
    // What the ERP's desktop opens: read committed, waiting on a locked row.
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_wait};
    isc_tr_handle tr = 0;
    if (isc_start_transaction(status, &tr, 1, &db, static_cast<unsigned short>(sizeof tpb), tpb))
      RaiseStatus("the ERP session could not start a transaction", status);
    tr_ = tr;
  }
  isc_tr_handle tr = tr_;
  if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.c_str(), 3, nullptr))
    RaiseStatus("the ERP session failed on " + sql, status);
}

void ErpSession::Commit() {
  if (tr_ == 0) return;
  ISC_STATUS_ARRAY status;
  isc_tr_handle tr = tr_;
  tr_ = 0;
  if (isc_commit_transaction(status, &tr)) RaiseStatus("the ERP session could not commit", status);
}

void ErpSession::Rollback() {
  if (tr_ == 0) return;
  ISC_STATUS_ARRAY status;
  isc_tr_handle tr = tr_;
  tr_ = 0;
  if (isc_rollback_transaction(status, &tr)) RaiseStatus("the ERP session could not roll back", status);
}

DatabaseEvent::DatabaseEvent(const std::string& connection, const std::string& user, const std::string& password,
                             const std::string& name)
    : db_(Attach(connection, user, password, "the event listener")) {
  length_ = isc_event_block(&interest_, &results_, 1, name.c_str());
  // The server answers a first registration at once with the event's count so far: that answer is
  // the starting point, and only a count above it is a posting.
  Queue();
  std::unique_lock<std::mutex> lock(mutex_);
  delivered_.wait_for(lock, std::chrono::seconds(30), [this] { return arrived_; });
  arrived_ = false;
  lock.unlock();
  ISC_ULONG counts[ISC_STATUS_LENGTH] = {};
  isc_event_counts(counts, static_cast<short>(length_), interest_, results_);
  posted_ = false;
  Queue();
}

DatabaseEvent::~DatabaseEvent() {
  ISC_STATUS_ARRAY status;
  isc_db_handle db = db_;
  if (queued_) {
    ISC_LONG id = static_cast<ISC_LONG>(id_);
    isc_cancel_events(status, &db, &id);
  }
  isc_detach_database(status, &db);
  isc_free(reinterpret_cast<ISC_SCHAR*>(interest_));
  isc_free(reinterpret_cast<ISC_SCHAR*>(results_));
}

// Called on the client library's own thread: it may only copy what came and wake the waiter.
void DatabaseEvent::Delivered(void* self, unsigned short length, const unsigned char* updated) {
  auto* event = static_cast<DatabaseEvent*>(self);
  const std::lock_guard<std::mutex> lock(event->mutex_);
  if (updated != nullptr) std::memcpy(event->results_, updated, length);
  event->arrived_ = true;
  event->delivered_.notify_all();
}

void DatabaseEvent::Queue() {
  ISC_STATUS_ARRAY status;
  isc_db_handle db = db_;
  ISC_LONG id = 0;
  if (isc_que_events(status, &db, &id, static_cast<short>(length_), interest_,
                     &DatabaseEvent::Delivered, this))
    RaiseStatus("the event listener could not register", status);
  id_ = id;
  queued_ = true;
}

bool DatabaseEvent::Wait(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!posted_) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!delivered_.wait_until(lock, deadline, [this] { return arrived_; })) return false;
    arrived_ = false;
    lock.unlock();
    queued_ = false;  // a registration ends with its delivery
    ISC_ULONG counts[ISC_STATUS_LENGTH] = {};
    isc_event_counts(counts, static_cast<short>(length_), interest_, results_);
    posted_ = counts[0] > 0;
    if (!posted_) Queue();
  }
  return true;
}

}  // namespace tessaran::testing

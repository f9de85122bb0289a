// A Firebird 3 server of the test's own, started from the Debian package's binary as an ERP's machine
// runs one, and the ERP's desktop sessions attached to it. The server lives in a folder of its own
// (configuration, security database, lock and temporary folders) and listens on 127.0.0.1 at a free
// port, so it neither needs systemd nor meets the package's own service on port 3050.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace tessaran::testing {

//! How the server serves its attachments: one process for all, or one process per attachment.
enum class FirebirdServerMode { kSuper, kClassic };

//! The mode's name in Firebird's own terms, for test names.
inline void PrintTo(FirebirdServerMode mode, std::ostream* out) {
  *out << (mode == FirebirdServerMode::kSuper ? "SuperServer" : "Classic");
}

// One server (with its per-attachment processes in Classic mode), stopped and its folder removed when
// the object goes, also when the test failed. If the test process itself dies, the kernel ends the
// server's main process.
class FirebirdServer {
 public:
  //! Prepares the folder and the security database (SYSDBA with a password made for this server)
  //! and starts the server. Throws TestDatabaseError naming the reason, with the server's log.
  //! `zone`, an IANA name, is the server's local time (its CURRENT_TIMESTAMP), as on an ERP's machine
  //! set to another zone than the agent's; empty: the test's own.
  explicit FirebirdServer(FirebirdServerMode mode = FirebirdServerMode::kSuper, std::string zone = "");
  ~FirebirdServer();

  FirebirdServer(const FirebirdServer&) = delete;
  FirebirdServer& operator=(const FirebirdServer&) = delete;

  int port() const { return port_; }
  //! The administrator's user and password of this server (the password is random, per server).
  const std::string& user() const { return user_; }
  const std::string& password() const { return password_; }
  //! A folder the server may read and write, for databases that it serves.
  std::filesystem::path data_dir() const { return dir_.path() / "data"; }
  //! "127.0.0.1/<port>:<database>": the server's own address for a database file.
  std::string ConnectionString(const std::filesystem::path& database) const;

  //! Variables that make a program started with them see this server as the machine's own local
  //! server ("localhost" and a plain path reach it): its client configuration names this port.
  std::vector<std::pair<std::string, std::string>> ClientEnvironment() const;

  //! Runs sql through the server as `user` (the administrator when empty), commits and returns what
  //! isql printed. Throws TestDatabaseError with isql's output when a statement fails.
  std::string Isql(const std::filesystem::path& database, const std::string& sql, const std::string& user = "",
                   const std::string& password = "") const;

  //! Creates a user of the server's security database (the user's grants are the database's own).
  void CreateUser(const std::string& name, const std::string& password) const;

  //! Stops the server as its administrator would (SIGTERM) and waits for it to end.
  void Stop();
  //! Ends the server at once (SIGKILL), as a crash or a power cut would, children included.
  void Kill();
  //! Starts it again on the same port and folder after Stop or Kill. A Classic server takes up to a
  //! minute to listen again after its attachments ended: its listener does not reuse a port that
  //! connections still hold in TIME_WAIT. Restart tests use the SuperServer.
  void Start();
  bool running() const { return pid_ > 0; }

  //! The server's own log (firebird.log), for failure messages.
  std::string Log() const;

 private:
  void WriteConfiguration() const;
  void CreateSecurityDatabase();
  bool Launch();
  std::vector<pid_t> Processes() const;
  bool EndProcesses(int signal, std::chrono::milliseconds limit);

  FirebirdServerMode mode_;
  std::string zone_;
  TempDir dir_{"tessaran-fbserver"};
  std::filesystem::path root_ = dir_.path() / "root";
  int port_ = 0;
  std::string user_ = "SYSDBA";
  std::string password_;
  pid_t pid_ = -1;
};

// A desktop session of the ERP: its own attachment to a database served by the server, holding one
// open transaction as a user who is still editing holds it, until the test commits or rolls it back.
class ErpSession {
 public:
  //! Attaches to `connection` ("host/port:path"). Throws TestDatabaseError with Firebird's words.
  ErpSession(const std::string& connection, const std::string& user, const std::string& password);
  //! Rolls back what is still open and detaches; a server already gone is no error here.
  ~ErpSession();

  ErpSession(const ErpSession&) = delete;
  ErpSession& operator=(const ErpSession&) = delete;

  //! Runs one statement inside the session's transaction (started when none is open) and leaves the
  //! transaction open: the rows it changed stay locked. Throws TestDatabaseError on failure.
  void Execute(const std::string& sql);
  //! Ends the open transaction; the locks it held go with it.
  void Commit();
  void Rollback();

 private:
  unsigned int db_ = 0;
  unsigned int tr_ = 0;
};

// A listener for one named event of a database (POST_EVENT in PSQL, delivered when the transaction
// that posted it commits): a test waits on it for a moment inside a statement the agent runs.
class DatabaseEvent {
 public:
  //! Attaches to `connection` and registers for `name` before returning, so that no posting after
  //! the constructor is missed. Throws TestDatabaseError with Firebird's words.
  DatabaseEvent(const std::string& connection, const std::string& user, const std::string& password,
                const std::string& name);
  //! Cancels the registration and detaches.
  ~DatabaseEvent();

  DatabaseEvent(const DatabaseEvent&) = delete;
  DatabaseEvent& operator=(const DatabaseEvent&) = delete;

  //! Waits until the event was posted (and committed) since the constructor; false when it was not
  //! within `limit`.
  bool Wait(std::chrono::milliseconds limit);

 private:
  static void Delivered(void* self, unsigned short length, const unsigned char* updated);
  void Queue();

  unsigned int db_ = 0;
  long id_ = 0;
  bool queued_ = false;
  bool posted_ = false;
  unsigned char* interest_ = nullptr;  // the counts known so far
  unsigned char* results_ = nullptr;   // the counts the server delivered
  long length_ = 0;
  std::mutex mutex_;
  std::condition_variable delivered_;
  bool arrived_ = false;  // a delivery not yet read
};

}  // namespace tessaran::testing

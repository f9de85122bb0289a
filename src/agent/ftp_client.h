// FTP access to the login folder of a server: listing its files and storing a local file in it
// (passive mode, image type, the configured login only when a user name is given). A stored file
// appears under its final name only once it arrived whole; whether it may replace a file already
// there is the caller's choice.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/logging.h"

//! How the connection to the server is protected (the TLS setting of [FTP]).
enum class TFtpTls {
  Nao,      // plain FTP: the user, the password and the files cross the network in clear
  Exigido,  // explicit TLS (AUTH TLS) on the control and data connections, or no login at all
};

struct TFtpTarget {
  std::string host;       // the Host setting: "host", "host:port", "[v6]" or "[v6]:port"; port 21 when absent
  std::string user_name;  // empty: the client's anonymous login
  std::string password;
  // How long the server may stay silent (no answer to a command, no byte of the file moving)
  // before the operation fails. A slow link that keeps moving is never cut off, however long it takes.
  long timeout_seconds = 120;
  TFtpTls tls = TFtpTls::Nao;
  // The certificate authorities that the server's certificate must come from (a PEM file); empty:
  // the system's store. The server's name must be the one the certificate names, either way.
  std::string ca_file{};
  // How much a listing of the login folder may take, whatever pace the server keeps: a server that
  // never ends one would otherwise hold the run, and its memory, forever. A folder of a hundred
  // thousand names fits several times over.
  size_t listing_max_bytes = size_t{8} << 20;
  long listing_max_seconds = 300;
};

//! The TLS setting's text as a mode: "nao"/"não" (or empty) and "exigido", in any letter case.
//! False for anything else, which the start refuses instead of guessing.
bool ParseFtpTls(const std::string& text, TFtpTls& tls);

//! The Host setting read as a server and a port, or why it cannot be one.
struct TFtpEndpoint {
  bool ok = false;
  std::string host;  // a name, an IPv4 address or an IPv6 address without its brackets
  long port = 21;
  std::string error;  // Portuguese, naming the setting's text
};
//! Accepts "host", "host:port", "[v6]" and "[v6]:port" (port 1 to 65535); refuses anything else
//! (a scheme, a user, a path, a bare IPv6 address, port 0) instead of guessing.
TFtpEndpoint ParseFtpHost(const std::string& text);

//! Whether `name` can only name a file of the login folder: not empty, no "/", "\" or "..", no
//! control character.
bool IsPlainRemoteName(const std::string& name);

//! The end of the name under which a replace keeps the earlier file while the new one takes its place:
//! "<final name>.<pid>-<8 hex digits>.anterior". Only a run stopped half-way through a replace leaves
//! one behind, a complete copy of the earlier file, and the cleanup of leftovers may remove it.
inline constexpr char kAsideSuffix[] = ".anterior";

//! What an upload does when its final name is already taken on the server.
enum class TFtpExisting {
  Keep,     // the earlier file stays and the upload fails (archives not collected yet)
  Replace,  // the new file takes the name once it arrived whole (the same document sent again)
};

struct TFtpUploadResult {
  bool ok = false;
  std::string reason;  // the client's or the server's words when the upload failed; never a password
  // Failed with the file perhaps complete under its final name: the connection was lost once the
  // rename was sent, and the server could not be asked afterwards. Only its listing, later, says
  // whether the file arrived; sending its content again meanwhile could deliver it twice.
  bool uncertain = false;
};

struct TFtpListResult {
  bool ok = false;
  std::vector<std::string> names;  // the file names of the login folder, without any folder part
  std::string reason;
};

//! The servers one run found unreachable (the connection refused, the name unknown, no answer in
//! time) or that refused its login, with the first failure's words. Owned by the run and shared by its sessions, each of which
//! then fails at once with that reason instead of trying again: a dead server costs one timeout per
//! run, not one per company. Safe to share between threads.
class TFtpUnreachableServers {
 public:
  TFtpUnreachableServers();
  ~TFtpUnreachableServers();
  TFtpUnreachableServers(const TFtpUnreachableServers&) = delete;
  TFtpUnreachableServers& operator=(const TFtpUnreachableServers&) = delete;

  //! Whether the server of `target` was found unreachable; `reason` receives the words to log.
  bool Known(const TFtpTarget& target, std::string* reason = nullptr) const;
  //! Records the server "host:port" `key` as unreachable, keeping the first failure's words.
  void Remember(const std::string& key, const std::string& reason);
  //! Records that the server "host:port" `key` refused the run's user and password: every later
  //! login of the run would be refused the same way.
  void RememberRefusedLogin(const std::string& key, const std::string& reason);
  //! The words for an operation not tried because of an earlier failure of `key`; false when none.
  bool Known(const std::string& key, std::string& reason) const;

 private:
  struct TUnreachableState;
  std::unique_ptr<TUnreachableState> state_;
};

//! One login on the server of a target kept for many operations: the control connection stays open
//! between them, so that a run of many companies logs in once instead of once per file. A server
//! that closed the connection meanwhile (its idle timeout, a restart) is logged into again once,
//! without the caller seeing it; a failure of that second attempt is the operation's.
//! One session per thread of work: its operations run one at a time (they are serialised).
class TFtpSession {
 public:
  //! `unreachable`, when given, is consulted before each operation and told of a server found
  //! unreachable; it must outlive the session.
  explicit TFtpSession(TFtpTarget target, TFtpUnreachableServers* unreachable = nullptr);
  ~TFtpSession();  // logs out
  TFtpSession(TFtpSession&&) noexcept;
  TFtpSession& operator=(TFtpSession&&) noexcept;

  const TFtpTarget& target() const;

  //! The names of the files in the folder where the login lands.
  TFtpListResult List();

  //! Stores the file open at `fd` (read from its start, whatever its name is now) under
  //! `remote_name` in the folder where the login lands: sent under a temporary name, its size on the
  //! server compared with the local file's, then renamed. Fails when the name is not plain
  //! (IsPlainRemoteName), when a file of that name is already there and `existing` is Keep, or when
  //! any step fails. A rename whose reply was lost with the connection is settled by asking the
  //! server for both names on a new login: the file found whole under its final name and gone from
  //! its temporary one is an upload done; a server that cannot be asked leaves it `uncertain`.
  //! A failure leaves nothing of this upload on
  //! the server, except a replace that failed half-way: the earlier file is put back (or stays under
  //! its aside name, kAsideSuffix) and the new one under its temporary name, and an uncertain one,
  //! which leaves the server's names as they are for the next run to read. The descriptor is
  //! neither moved nor closed. What went right with a word to say (a rename done without its reply,
  //! an earlier file that could not be deleted) is warned to `log`, the log of the work that uploads.
  TFtpUploadResult UploadFd(int fd, const std::string& remote_name, TFtpExisting existing = TFtpExisting::Keep,
                           TLog* log = nullptr);
  //! UploadFd of `local_file`, opened once and never through a link.
  TFtpUploadResult Upload(const std::filesystem::path& local_file, const std::string& remote_name,
                         TFtpExisting existing = TFtpExisting::Keep, TLog* log = nullptr);

  //! Finishes an upload whose rename did not happen: the file `temporary` (an UploadTemporaryName of
  //! `remote_name`) is renamed to `remote_name` once its size on the server is `size`, the local
  //! file's, and the final name is free. A temporary of another size is no archive of ours that
  //! arrived whole (it fails, not uncertain); a rename whose reply is an error or lost is settled
  //! as UploadFd's is. Nothing is deleted.
  TFtpUploadResult FinishUpload(const std::string& temporary, const std::string& remote_name, int64_t size,
                               TLog* log = nullptr);

  //! Deletes the files `names` of the login folder, each on its own: one that cannot be deleted does
  //! not keep the others. Returns, for each name, the reason it failed (empty when it was deleted).
  std::vector<std::string> Delete(const std::vector<std::string>& names);

 private:
  struct TSessionState;
  std::unique_ptr<TSessionState> state_;
};

//! The same operations in a session of their own, for a single operation.
TFtpListResult FtpList(const TFtpTarget& target);
TFtpUploadResult FtpUploadFd(const TFtpTarget& target, int fd, const std::string& remote_name,
                            TFtpExisting existing = TFtpExisting::Keep);
TFtpUploadResult FtpUpload(const TFtpTarget& target, const std::filesystem::path& local_file,
                          const std::string& remote_name, TFtpExisting existing = TFtpExisting::Keep);
std::vector<std::string> FtpDelete(const TFtpTarget& target, const std::vector<std::string>& names);

//! A name of its own for a file uploaded as `remote_name` while it travels: "<remote_name>.<pid>-<8
//! hex digits>.parcial", new at each call.
std::string UploadTemporaryName(const std::string& remote_name);
//! The final name of the file that `name` (a name of the login folder) was travelling to, when it is
//! the temporary name FtpUpload gives an upload ("<final>.<pid>-<8 hex digits>.parcial"); empty
//! otherwise. An upload killed midway leaves such a file on the server.
std::string UploadTemporaryTarget(const std::string& name);
//! The final name an aside copy left by a replace stands for ("<final>.<pid>-<random>.anterior"),
//! or "" for any other name.
std::string AsideTarget(const std::string& name);

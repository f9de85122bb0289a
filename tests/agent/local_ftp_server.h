// A pyftpdlib server on a loopback address at a free port, serving one folder, for the agent's tests.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "support/temp_dir.h"

// The faults a test server can have; the default is a sound server on 127.0.0.1.
struct FtpServerFaults {
  int command_delay_ms = 0;     // every command waits that long before it is handled (a slow link)
  long cut_upload_after = 0;    // every upload's data connection drops after that many bytes
  std::string refuse_prefix{};  // uploads of files whose names begin with it are refused
  std::string address = "127.0.0.1";  // or "::1"
  bool refuse_rename_onto_file = false;  // RNTO onto an existing file fails, as on Windows servers
  // One step of a replace the server refuses ("aside", "final", "restore" or "delete"; see
  // ftp_server_variant.py), the ".txt" files present at start watched: the commands after which one
  // was whole under neither its name nor an aside name go to the file named by violations_file().
  std::string fail_replace_step{};
  // TLS on the server ("oferece", "exige", "exige-530" or "sem"; see ftp_server_variant.py), with
  // `tls_cert` a PEM file holding its certificate and key.
  std::string tls{};
  std::string tls_cert{};
  // When the server closes a client's control connection ("421" right after each rename it completed,
  // "proximo" at the command after it; see ftp_server_variant.py), as an idle timeout would; or a
  // rename answered "451" though done, the new name listed only seconds later ("rnto-451-atrasado").
  std::string drop_connection{};
  bool no_size = false;  // SIZE answered "502 not implemented"
  long upload_bytes_per_second = 0;  // uploads read no faster than that (a thin link); 0: at once
  // The first command of this name ("STOR", say; "STOR 1_xmls_" for one whose file name begins so) is
  // held before it is handled, the whole server with it, until the test calls Release(): a client
  // caught in the middle of its work for as long as the test needs. held_file() appears once it is.
  std::string hold_command{};
  // With this or any fault above, the names of the commands received go to commands_file().
  bool record_commands = false;
};

//! Makes in `folder` a certificate authority (ca.pem) and two server certificates it signed, each a
//! PEM file with its key as the TLS server takes it: certo.pem for 127.0.0.1, outro.pem for another
//! name. Throws std::runtime_error when openssl fails.
void MakeTestCertificates(const std::filesystem::path& folder);

//! The certificates of MakeTestCertificates in a folder of their own, made once per test suite: a
//! suite calls Make() from its SetUpTestSuite and Drop() from its TearDownTestSuite.
class TestCertificates {
 public:
  static void Make() {
    folder_ = std::make_unique<tessaran::testing::TempDir>("tessaran-pki");
    MakeTestCertificates(folder_->path());
  }
  static void Drop() { folder_.reset(); }
  //! The file of that name (ca.pem, certo.pem, outro.pem) in the folder Make() filled.
  static std::filesystem::path Pki(const std::string& name) { return folder_->path() / name; }

 private:
  static inline std::unique_ptr<tessaran::testing::TempDir> folder_;
};

class LocalFtpServer {
 public:
  //! Starts the server over `root` with one user; throws std::runtime_error when it does not start.
  LocalFtpServer(const std::filesystem::path& root, std::string user, std::string password,
                 const FtpServerFaults& faults = {});
  ~LocalFtpServer();
  LocalFtpServer(const LocalFtpServer&) = delete;
  LocalFtpServer& operator=(const LocalFtpServer&) = delete;

  int port() const { return port_; }
  //! "127.0.0.1:<port>" (or "[::1]:<port>"), the form of the INI Host setting.
  std::string host() const {
    return (address_.find(':') != std::string::npos ? "[" + address_ + "]" : address_) + ":" + std::to_string(port_);
  }
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path violations_file() const { return root_.string() + ".violations"; }
  std::filesystem::path commands_file() const { return root_.string() + ".commands"; }
  std::filesystem::path held_file() const { return root_.string() + ".held"; }

  //! Waits until the command FtpServerFaults::hold_command names is held; false after `limit`, a
  //! guard against a client that never sends it.
  bool WaitUntilHeld(std::chrono::seconds limit = std::chrono::seconds(60)) const;
  //! Lets the held command go on (before or after it arrives); the server is sound from then on.
  void Release();

 private:
  std::filesystem::path root_;
  std::string address_;
  int release_fd_ = -1;  // the write end of the pipe a held command waits on
  pid_t pid_ = -1;
  int port_ = 0;
};

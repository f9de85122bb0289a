// FTP upload of one local file into the login folder of a server: passive mode, image type, the
// configured login only when a user name is given. One success flag for login, store and logout.
#pragma once

#include <filesystem>
#include <string>

struct FtpTarget {
  std::string host;       // "host" or "host:port"; port 21 when absent
  std::string user_name;  // empty: the client's anonymous login
  std::string password;
  // How long the server may stay silent (no answer to a command, no byte of the file moving)
  // before the upload fails. A slow link that keeps moving is never cut off, however long it takes.
  long timeout_seconds = 120;
};

struct FtpUploadResult {
  bool ok = false;
  std::string reason;  // the client's or the server's words when the upload failed; never a password
};

//! Stores `local_file` under `remote_name` in the folder where the login lands.
FtpUploadResult FtpUpload(const FtpTarget& target, const std::filesystem::path& local_file,
                          const std::string& remote_name);

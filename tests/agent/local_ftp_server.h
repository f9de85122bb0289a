// A pyftpdlib server on 127.0.0.1 at a free port, serving one folder, for the agent's tests.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

class LocalFtpServer {
 public:
  //! Starts the server over `root` with one user; throws std::runtime_error when it does not start.
  //! With a delay, every command waits that long before the server handles it (a slow link).
  LocalFtpServer(const std::filesystem::path& root, std::string user, std::string password,
                 int command_delay_ms = 0);
  ~LocalFtpServer();
  LocalFtpServer(const LocalFtpServer&) = delete;
  LocalFtpServer& operator=(const LocalFtpServer&) = delete;

  int port() const { return port_; }
  //! "127.0.0.1:<port>", the form of the INI Host setting.
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  pid_t pid_ = -1;
  int port_ = 0;
};

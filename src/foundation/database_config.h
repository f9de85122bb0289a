// IDatabaseConfig: the settings a connection is opened with. TDatabaseConfig is the plain holder;
// the INI configuration implements the interface too.
#pragma once

#include <string>

class IDatabaseConfig {
 public:
  virtual ~IDatabaseConfig() = default;
  virtual std::string Server() const = 0;
  virtual std::string Database() const = 0;
  virtual std::string UserName() const = 0;
  virtual std::string Password() const = 0;
  virtual int Port() const = 0;
};

class TDatabaseConfig : public IDatabaseConfig {
 public:
  //! Server stays empty and Port 0.
  TDatabaseConfig(std::string database, std::string user_name, std::string password)
      : database_(std::move(database)), user_name_(std::move(user_name)), password_(std::move(password)) {}

  std::string Server() const override { return server_; }
  std::string Database() const override { return database_; }
  std::string UserName() const override { return user_name_; }
  std::string Password() const override { return password_; }
  int Port() const override { return port_; }
  void SetServer(std::string server, int port) { server_ = std::move(server); port_ = port; }

 private:
  std::string server_;
  int port_ = 0;
  std::string database_, user_name_, password_;
};

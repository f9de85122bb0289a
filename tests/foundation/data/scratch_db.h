// A small empty WIN1252 database in a temporary folder, for tests that need only tables of their
// own: a copy of one created through the client library once per machine (a CREATE DATABASE in
// every test process cost more than the test).
#pragma once

#include <ibase.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/database_config.h"
#include "foundation/data/sql_connection.h"
#include "foundation/data/thread_connection_pool.h"
#include "support/temp_dir.h"
#include "support/template_database.h"

class ScratchDatabase {
 public:
  explicit ScratchDatabase(const std::string& name = "scratch.fdb") : dir_("tessaran-data") {
    const std::string options = " USER 'SYSDBA' DEFAULT CHARACTER SET WIN1252";
    path_ = tessaran::testing::CopyOfTemplateDatabase("scratch", options, [&](const std::filesystem::path& file) {
              const std::string sql = "CREATE DATABASE '" + file.string() + "'" + options;
              ISC_STATUS_ARRAY status;
              isc_db_handle db = 0;
              isc_tr_handle tr = 0;
              if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.c_str(), 3, nullptr)) RaiseDatabaseError(status);
              isc_detach_database(status, &db);
            }, dir_.path() / name).string();
  }

  const std::string& Path() const { return path_; }

  //! A new open connection to the database as SYSDBA.
  std::unique_ptr<TSQLConnection> Connect() const {
    return CreateConnection(TDatabaseConfig(path_, "SYSDBA", "masterkey"));
  }

 private:
  tessaran::testing::TempDir dir_;
  std::string path_;
};

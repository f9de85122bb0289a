// One embedded ERP database (schema plus the small tables below) shared by the query builder, active
// record and collection tests, and a fixture that opens a connection and a pool on it per test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/database_config.h"
#include "foundation/data/sql_connection.h"
#include "foundation/data/sql_query.h"
#include "foundation/data/table_defs.h"
#include "foundation/data/thread_connection_pool.h"
#include "erp/erp_fixture.h"
#include "support/thread_database.h"
#include "support/temp_dir.h"

namespace records_test {

inline const char* const kRecordsTables = R"SQL(
CREATE TABLE TRECLIT (
  ID INTEGER NOT NULL PRIMARY KEY,
  V3 VARCHAR(3), V3NN VARCHAR(3) NOT NULL, V40 VARCHAR(40), C1 CHAR(1),
  I INTEGER, INN INTEGER NOT NULL, SI SMALLINT, BI BIGINT,
  N92 NUMERIC(9,2), N92NN NUMERIC(9,2) NOT NULL, N43 NUMERIC(4,3),
  N152 NUMERIC(15,2), N152NN NUMERIC(15,2) NOT NULL, DP DOUBLE PRECISION,
  DT DATE, DTNN DATE NOT NULL, TS TIMESTAMP, TSNN TIMESTAMP NOT NULL,
  TM TIME, TMNN TIME NOT NULL,
  MEMO BLOB SUB_TYPE 1, MEMONN BLOB SUB_TYPE 1 NOT NULL, BIN BLOB SUB_TYPE 0
);
CREATE TABLE TRECPROD (
  EMPRESA INTEGER NOT NULL,
  CODIGO VARCHAR(10) NOT NULL,
  NOME VARCHAR(40),
  PRECO NUMERIC(15,2),
  ESTOQUE BIGINT,
  ATIVO CHAR(1),
  SITUACAO VARCHAR(20),
  PRIMARY KEY (EMPRESA, CODIGO)
);
CREATE TABLE TRECMOV (
  ID INTEGER NOT NULL PRIMARY KEY,
  EMPRESA INTEGER NOT NULL,
  CODIGO VARCHAR(10) NOT NULL,
  FOREIGN KEY (EMPRESA, CODIGO) REFERENCES TRECPROD (EMPRESA, CODIGO)
);
CREATE TABLE TRECVAZIA (ID INTEGER, EMPRESA INTEGER);
)SQL";

//! The shared database, copied on first use from the template of its tables: each test runs in a
//! process of its own, which would otherwise run the whole schema again.
inline const std::string& RecordsDatabasePath() {
  static tessaran::testing::TempDir dir("tessaran-records");
  static const std::string path = erp_testing::TemplateCopyDatabase(dir.path(), kRecordsTables).string();
  return path;
}

// A connection made the calling thread's and the process pool's main connection for one test.
class RecordsDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    database_ = std::make_unique<tessaran::testing::ThreadDatabase>(RecordsDatabasePath());
    Connection().Tables().Clear();
    for (const char* table : {"TRECMOV", "TRECPROD", "TRECLIT", "TRECVAZIA"}) {
      Connection().ExecuteDirect(std::string("DELETE FROM ") + table);
    }
  }
  void TearDown() override { database_.reset(); }

  TSQLConnection& Connection() { return database_->Connection(); }
  //! The first column of the first row as text ("" when there is no row).
  std::string Scalar(const std::string& sql) {
    TSQLQuery query(Connection());
    query.SetSQL(sql);
    query.Open();
    return query.IsEmpty() ? std::string() : query.Fields(0).AsString();
  }

 private:
  std::unique_ptr<tessaran::testing::ThreadDatabase> database_;
};

}  // namespace records_test

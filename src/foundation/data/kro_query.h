// IQuery: the reference-counted query through which hand-written SQL runs, and the routines that
// open, execute and delete with one call. A query made without a connection, and every routine here,
// works on the calling thread's connection (ThreadConnection); the query belongs to that thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/data/database_errors.h"
#include "foundation/data/sql_query.h"
#include "foundation/date_time.h"
#include "foundation/format.h"
#include "foundation/variant.h"

class IDataSet {
 public:
  virtual ~IDataSet() = default;
  virtual void Next() = 0;
  virtual void First() = 0;
  virtual bool Active() = 0;
  virtual TDataSet& Fields() = 0;  // the field list lives on the dataset
  virtual TField& FieldByName(const std::string& name) = 0;
  virtual bool Bof() = 0;
  virtual bool Eof() = 0;
  virtual int RecNo() = 0;
  virtual bool IsEmpty() = 0;
  virtual TDataSet& DataSet() = 0;
  virtual int RecordCount() = 0;
  //! Rows of the whole statement, by a COUNT over its text; the query is not reopened.
  virtual int CountRows() = 0;
  virtual bool FieldExists(const std::string& name) = 0;
  virtual Variant GetFieldValue(const std::string& name) = 0;
  virtual void SetFieldValue(const std::string& name, const Variant& value) = 0;
};

class IQuery : public IDataSet {
 public:
  virtual void Open() = 0;
  virtual void Close() = 0;
  //! Executes; a deadlock becomes EFirebirdDeadlock with the statement.
  virtual void ExecSQL() = 0;
  virtual TSQLStrings& SQL() = 0;
  virtual int64_t RowsAffected() = 0;
  virtual bool GetParamCheck() = 0;
  virtual void SetParamCheck(bool value) = 0;
  virtual TParam& ParamByName(const std::string& name) = 0;
  virtual TSQLQuery& Query() = 0;
  virtual TParams& Params() = 0;
  //! Sets the whole SQL text, then Open.
  virtual void OpenSQL(const std::string& sql) = 0;
  //! Format(pattern, arguments) with the SQL settings (decimal point) as the SQL text, then Open.
  virtual void OpenFmt(const std::string& pattern, const std::vector<TFormatArg>& args) = 0;
};

using IQueryPtr = std::shared_ptr<IQuery>;

class TKroQuery : public IQuery {
 public:
  //! On `connection`, or on the calling thread's connection when nullptr; either must outlive the
  //! query. KroException "Nenhuma conexão com o banco de dados disponível nesta thread" when the
  //! thread has none.
  explicit TKroQuery(TSQLConnection* connection = nullptr);
  ~TKroQuery() override;

  void Next() override;
  void First() override;
  bool Active() override;
  TDataSet& Fields() override;
  TField& FieldByName(const std::string& name) override;
  bool Bof() override;
  bool Eof() override;
  int RecNo() override { return rec_no_; }
  bool IsEmpty() override;
  TDataSet& DataSet() override;
  int RecordCount() override;
  int CountRows() override;
  bool FieldExists(const std::string& name) override;
  Variant GetFieldValue(const std::string& name) override;
  void SetFieldValue(const std::string& name, const Variant& value) override;

  void Open() override;
  void Close() override;
  void ExecSQL() override;
  TSQLStrings& SQL() override;
  int64_t RowsAffected() override;
  bool GetParamCheck() override;
  void SetParamCheck(bool value) override;
  TParam& ParamByName(const std::string& name) override;
  TSQLQuery& Query() override;
  TParams& Params() override;
  void OpenSQL(const std::string& sql) override;
  void OpenFmt(const std::string& pattern, const std::vector<TFormatArg>& args) override;

 private:
  TSQLConnection* connection_;
  std::unique_ptr<TSQLQuery> query_;
  int rec_no_ = 1;
};

//! A new query on `connection`, or on the calling thread's connection.
IQueryPtr NewQuery(TSQLConnection* connection = nullptr);
IQueryPtr OpenQuery(const std::string& sql);
//! Formats numbers with the SQL settings (decimal point); "EXECUTE BLOCK" (any case) switches
//! parameter parsing off.
IQueryPtr OpenQueryFmt(const std::string& pattern, const std::vector<TFormatArg>& args);
int64_t ExecSQL(const std::string& sql);
//! Formats with the SQL settings, then ExecSQL.
int64_t ExecSQLFmt(const std::string& pattern, const std::vector<TFormatArg>& args);
//! First column of the first row; the i-th value goes to the i-th parameter.
Variant QueryValue(const std::string& sql, const std::vector<Variant>& params);
Variant QueryValueNoParams(const std::string& sql);
//! "DELETE FROM table [WHERE condition]"; a blank condition deletes every row.
int64_t DeleteWhere(const std::string& table, const std::string& condition);
//! The condition is Format(pattern, arguments) with the SQL settings; the statement is formatted once.
int64_t DeleteWhereFmt(const std::string& table, const std::string& pattern,
                       const std::vector<TFormatArg>& args);
//! Each argument replaces the next "?": integers as integers, floats with a point, texts quoted
//! with QuotedStr. "?" marks beyond the arguments stay.
std::string FormatSQL(const std::string& text, const std::vector<TFormatArg>& args);
//! COALESCE(MAX(field), 0) + 1 over the table (of the company when company > 0).
int NextId(const std::string& table, const std::string& field, int company);
//! The server's date and time through the calling thread's connection: one query on each
//! connection, then `clock` with the offset that connection measured against it.
TDateTime ServerNow(const TClock& clock = SystemClock());
//! RDB$DESCRIPTION of the table, empty when none.
std::string TableDescription(const std::string& table);
//! Close and reopen; true when there are rows.
bool OpenDataSet(TDataSet& dataset);
bool OpenIQuery(IQuery& query);

bool IsConnectionLost(const std::exception& e);
bool IsPrimaryKeyViolation(const std::exception& e);
//! Rewrites a foreign-key message of `e` to name the related table; true when it did.
bool RewriteForeignKeyMessage(Exception& e);
//! True when the message says deadlock (any case).
bool IsDeadlockMessage(const std::string& message);
//! True when the message holds "violation of FOREIGN KEY constraint" (any case).
bool IsForeignKeyMessage(const std::string& message);

// Facts about the database for crash reports.
struct TDatabaseInfo {
  //! All fields empty when `connection` is nullptr.
  explicit TDatabaseInfo(TSQLConnection* connection);
  std::string DatabaseName;
  std::string OdsVersion;
  std::string EngineVersion;
  int64_t Pages = 0;
  uint16_t PageSize = 0;
  uint16_t ShutdownMode = 0;
  int ConnectedClients = 0;
  int ClientProcesses = 0;
  TDateTime CreationDate = 0;
  //! PageSize × Pages, in 64 bits.
  int64_t Size() const { return static_cast<int64_t>(PageSize) * Pages; }
};

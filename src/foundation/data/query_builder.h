// The query builder: entities name a statement kind and a table and hand over column values one by
// one; each value becomes a literal that fits the column's declared type (from the table-definition
// cache), and the statement runs on the builder's own query. Raw statements with ":name" markers are
// filled by substitution. A builder is reused statement after statement on its creating thread.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/callback.h"
#include "foundation/data/sql_connection.h"
#include "foundation/data/sql_query.h"
#include "foundation/data/table_defs.h"
#include "foundation/variant.h"

enum class TQueryBuilderKind : uint8_t {
  qbInsert = 0,
  qbInsertReturning = 1,
  qbUpdate = 2,
  qbDelete = 3,
  qbUpdateOrInsert = 4,
  qbWhere = 5,  // the value goes into the WHERE part
  qbRawSQL = 6
};

// A ready hexadecimal blob literal (x'...'). Built only from bytes, so nothing else can be placed
// bare into a statement through it.
class TFirebirdHexBLOB {
 public:
  //! The literal of `bytes`, written as they are.
  static TFirebirdHexBLOB FromBytes(const std::string& bytes);
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

//! x'<hex of bytes>' with upper-case digits.
std::string HexBlobLiteral(const std::string& bytes);

class IQueryBuilder {
 public:
  virtual ~IQueryBuilder() = default;
  //! A raw statement with ":name" markers; the kind becomes qbRawSQL.
  virtual IQueryBuilder& SetSQL(const std::string& sql) = 0;
  //! The statement as Execute would send it.
  virtual std::string GetSQL() const = 0;
  virtual const std::string& TableName() const = 0;
  virtual bool HasValues() const = 0;
  virtual bool GetHexBlobInline() const = 0;
  virtual void SetHexBlobInline(bool value) = 0;
  //! Starts a statement; `extra` is the RETURNING list (qbInsertReturning), the tail (qbUpdate,
  //! qbDelete) or the MATCHING column list (qbUpdateOrInsert).
  virtual IQueryBuilder& Prepare(TQueryBuilderKind kind, const std::string& table_name,
                                 const std::string& extra = "") = 0;
  virtual IQueryBuilder& SetKind(TQueryBuilderKind kind) = 0;
  virtual IQueryBuilder& SetValue(const std::string& column, const Variant& value) = 0;
  //! The stream's bytes, sent unconverted as a blob parameter.
  virtual IQueryBuilder& SetBlob(const std::string& column, std::istream& stream) = 0;
  virtual IQueryBuilder& SetHexBlob(const std::string& column, const TFirebirdHexBLOB& blob) = 0;
  //! Appends a literal the code has already made.
  virtual IQueryBuilder& AddValue(const std::string& literal) = 0;
  //! Adds COLUMN=literal (COLUMN IS NULL for a null literal) to the WHERE part.
  virtual IQueryBuilder& Where(const std::string& column, const Variant& value) = 0;
  //! Adds a condition the code has already made.
  virtual IQueryBuilder& AddCondition(const std::string& condition) = 0;
  virtual void Execute() = 0;
};

class TAbstractQueryBuilder;

// Observes every builder of the process. The one in place does nothing.
class IQueryBuilderHook {
 public:
  virtual ~IQueryBuilderHook() = default;
  virtual void OnSetValue(TAbstractQueryBuilder& builder, const std::string& column, const Variant& value) = 0;
  virtual void BeforeExecute(TAbstractQueryBuilder& builder) = 0;
  virtual void AfterExecute(TAbstractQueryBuilder& builder) = 0;
};

class TDummyQueryBuilderHook : public IQueryBuilderHook {
 public:
  void OnSetValue(TAbstractQueryBuilder&, const std::string&, const Variant&) override {}
  void BeforeExecute(TAbstractQueryBuilder&) override {}
  void AfterExecute(TAbstractQueryBuilder&) override {}
};

//! The process-wide hook (the do-nothing one).
IQueryBuilderHook& QueryBuilderHook();

// One blob parameter of the next statement: the text of a long value, or raw bytes.
struct TBlobParam {
  std::string Name;
  std::string Text;   // UTF-8 text, converted like any text when bound
  std::string Bytes;  // raw bytes (SetBlob), bound unconverted
  bool Raw = false;
};

// The literal a value becomes for one column, and the blob parameter it may need instead.
struct TColumnLiteral {
  std::string Literal;
  bool BlobParam = false;  // Literal is the ":COLUMN" marker; BlobText goes as a parameter
  std::string BlobText;
};

//! The literal of `value` for `field`, by the column's kind and NOT NULL flag. A text that is not a
//! number, bound for a number column, raises KroInvalidArgument.
TColumnLiteral ColumnLiteral(const TFieldDefinition& field, const Variant& value, bool hex_blob_inline);

//! The literal of a value substituted into a raw statement: VarToSQLLiteral's, with dates written
//! 'dd.mm.yyyy' ('dd.mm.yyyy hh:nn:ss' with a time) and a number that is not finite refused.
std::string RawLiteral(const Variant& value);

//! `sql` with every ":name" marker (whole identifier, any case, outside quoted literals and
//! comments) replaced by `text`.
std::string ReplaceMarker(const std::string& sql, const std::string& name, const std::string& text);

//! The table a raw statement writes to (upper case), or empty when it is not an INSERT, UPDATE,
//! UPDATE OR INSERT or DELETE.
std::string TableNameOfSQL(const std::string& sql);

// The statement parts and their assembly, independent of any database.
class TAbstractQueryBuilder : public IQueryBuilder {
 public:
  TAbstractQueryBuilder() = default;
  TAbstractQueryBuilder(const TAbstractQueryBuilder&) = delete;
  TAbstractQueryBuilder& operator=(const TAbstractQueryBuilder&) = delete;

  IQueryBuilder& SetSQL(const std::string& sql) override;
  std::string GetSQL() const override;
  const std::string& TableName() const override { return table_name_; }
  bool HasValues() const override { return has_values_; }
  bool GetHexBlobInline() const override { return hex_blob_inline_; }
  void SetHexBlobInline(bool value) override { hex_blob_inline_ = value; }
  IQueryBuilder& Prepare(TQueryBuilderKind kind, const std::string& table_name,
                         const std::string& extra = "") override;
  IQueryBuilder& SetKind(TQueryBuilderKind kind) override;
  //! Raw statements: substitution; other kinds place nothing here.
  IQueryBuilder& SetValue(const std::string& column, const Variant& value) override;
  IQueryBuilder& SetBlob(const std::string& column, std::istream& stream) override;
  IQueryBuilder& SetHexBlob(const std::string& column, const TFirebirdHexBLOB& blob) override = 0;
  IQueryBuilder& AddValue(const std::string& literal) override;
  //! Nothing here; TQueryBuilder places the condition.
  IQueryBuilder& Where(const std::string& column, const Variant& value) override;
  IQueryBuilder& AddCondition(const std::string& condition) override;
  void Execute() override;
  //! Prepare of qbDelete with the tail, then Execute.
  void Delete(const std::string& table_name, const std::string& tail);

  TQueryBuilderKind Kind() const { return kind_; }
  const std::string& SQL() const { return sql_; }
  const std::vector<TBlobParam>& BlobParams() const { return blob_params_; }

  //! Called first by Execute when assigned.
  TCallback<void(TAbstractQueryBuilder&)> OnBeforeExecute;

 protected:
  //! Runs the built statement.
  virtual void ExecuteSQL(const std::string& sql) = 0;
  //! The text of the statement from its parts.
  std::string BuildSQL() const;
  //! Places a column's name and literal by the statement kind (qbWhere for conditions).
  void PlaceLiteral(TQueryBuilderKind kind, const std::string& column, const std::string& literal);
  void AddBlobParam(TBlobParam param) { blob_params_.push_back(std::move(param)); }
  void ClearBlobParams() { blob_params_.clear(); }
  void MarkHasValues() { has_values_ = true; }

 private:
  bool hex_blob_inline_ = false;
  bool has_values_ = false;
  std::string table_name_;
  std::string head_, columns_, values_, conditions_, tail_, sql_;
  TQueryBuilderKind kind_ = TQueryBuilderKind::qbInsert;
  std::vector<TBlobParam> blob_params_;
};

// The builder on a Firebird connection.
class TQueryBuilder : public TAbstractQueryBuilder {
 public:
  //! On `connection` (must outlive the builder), or on the calling thread's connection when nullptr;
  //! with neither, Exception "Conexão com o banco de dados não iniciada".
  explicit TQueryBuilder(TSQLConnection* connection = nullptr);
  ~TQueryBuilder() override;

  IQueryBuilder& SetValue(const std::string& column, const Variant& value) override;
  IQueryBuilder& SetBlob(const std::string& column, std::istream& stream) override;
  IQueryBuilder& SetHexBlob(const std::string& column, const TFirebirdHexBLOB& blob) override;
  IQueryBuilder& Where(const std::string& column, const Variant& value) override;

  TSQLConnection& Connection() { return *connection_; }
  //! The query the statements run on; after a qbInsertReturning it holds the returned row.
  TSQLQuery& Query() { return *query_; }
  //! The definition of the last column set (nullptr before the first).
  const TFieldDefinition* LastField() const { return last_field_; }

 protected:
  void ExecuteSQL(const std::string& sql) override;

 private:
  const TFieldDefinition& FieldOf(const std::string& column);
  //! The column's literal placed as `placement` says (SetValue: the statement's kind; Where: qbWhere).
  void PlaceValue(TQueryBuilderKind placement, const std::string& column, const Variant& value);

  TSQLConnection* connection_;
  std::unique_ptr<TSQLQuery> query_;
  const TFieldDefinition* last_field_ = nullptr;
};

//! A new builder on `connection`, or on the calling thread's connection.
std::unique_ptr<IQueryBuilder> NewQueryBuilder(TSQLConnection* connection = nullptr);

// TDataSet, TField, TParam and TSQLQuery: the dataset and query classes every hand-written
// statement runs through. A TSQLQuery is bound to one TSQLConnection and owns its fields and
// parameters; values are UTF-8 on this side, WIN1252 on the wire; AsBytes gives a field's stored
// bytes unconverted (stored XML, binary blobs) so an export is byte for byte.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/callback.h"
#include "foundation/currency.h"
#include "foundation/data/sql_connection.h"
#include "foundation/date_time.h"
#include "foundation/str_utils.h"  // QuotedStr, the quoting helper of every statement
#include "foundation/variant.h"

enum class TFieldType {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate,
  ftTime, ftDateTime, ftBlob, ftMemo, ftLargeint, ftFMTBcd, ftTimeStamp
};

class TDataSet;

// One stored value of a row. Text and blob contents are kept as they came from the server (WIN1252
// for text); a blob is fetched from the server the first time it is read.
struct TFieldData {
  enum class Kind { kNone, kInteger, kFloat, kDateTime, kText, kBlob, kBoolean };
  bool null = true;
  Kind kind = Kind::kNone;
  int64_t integer = 0;   // kInteger and kBoolean; scaled by 10^scale of the field
  double number = 0;     // kFloat and kDateTime
  std::string bytes;     // kText, and kBlob once loaded
  uint64_t blob_id = 0;  // kBlob: the server's blob id until loaded
  bool blob_loaded = false;
};

// A column of a dataset; reads the dataset's current row. NULL reads as 0, "" or date 0.
class TField {
 public:
  TField(TDataSet& dataset, int index, std::string name, TFieldType type, int size, int scale,
         bool binary);

  const std::string& FieldName() const { return name_; }
  TFieldType DataType() const { return type_; }
  int Index() const { return index_; }
  //! Declared length in characters (text) or bytes; 0 for other kinds.
  int Size() const { return size_; }
  //! Decimal scale of scaled numerics (0 or negative).
  int Scale() const { return scale_; }
  //! True for blobs of binary sub-type (never converted).
  bool IsBinary() const { return binary_; }

  bool IsNull() const;
  //! Text in UTF-8; numbers with the Brazilian settings, dates as dd/mm/yyyy.
  std::string AsString() const;
  //! The stored bytes, unconverted (text and blobs); other kinds as AsString.
  std::string AsBytes() const;
  //! AsBytes into `bytes` when the value holds at most `limit` bytes, and true. Otherwise false,
  //! `bytes` empty and `size` the value's length: a blob not read yet is then never read, its length
  //! asked of the server as it is opened, so a document too big to hold is not loaded to learn so.
  bool AsBytesUpTo(int64_t limit, std::string& bytes, int64_t& size) const;
  int AsInteger() const;
  int64_t AsLargeInt() const;
  double AsFloat() const;
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;
  //! Null, Integer/Int64, Double, Date, Boolean or String by the field's kind.
  Variant AsVariant() const;
  //! The Variant of a stored value of this field (any row).
  Variant VariantOf(const TFieldData& data) const;
  //! Writes the current row's value (in-memory datasets); a query's fields are read-only.
  void SetValue(const Variant& value);
  //! The text shown for the value: OnGetText when assigned, else AsString.
  std::string Text();
  //! Replaces the shown text of the field (the form's GetText events).
  TCallback<std::string(TField&)> OnGetText;

 private:
  const TFieldData& Data() const;
  TDataSet& dataset_;
  int index_;
  std::string name_;
  TFieldType type_;
  int size_;
  int scale_;
  bool binary_;
};

// The base of queries and in-memory datasets: navigation and field access by name.
class TDataSet {
 public:
  virtual ~TDataSet();
  virtual void Open() = 0;
  virtual void Close() = 0;
  bool Active() const { return active_; }

  void First();
  void Next();
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  virtual bool IsEmpty() const;
  //! Rows the dataset holds (for a query, by a COUNT over its statement).
  virtual int RecordCount() = 0;

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField& Fields(int index);
  //! The field named so (case-insensitive); EDatabaseError "Field 'x' not found" when absent.
  TField& FieldByName(const std::string& name);
  //! The field named so, or nullptr.
  TField* FindField(const std::string& name);
  Variant GetFieldValue(const std::string& name) { return FieldByName(name).AsVariant(); }
  void SetFieldValue(const std::string& name, const Variant& value) { FieldByName(name).SetValue(value); }

 protected:
  friend class TField;
  friend class TClientDataSet;
  //! Makes row number `row` (0-based) available in rows_; false when the rows end before it.
  virtual bool FetchRow(size_t row) = 0;
  virtual void LoadBlob(TFieldData& data) = 0;
  //! LoadBlob when the blob holds at most `limit` bytes; otherwise false, nothing loaded, and
  //! `length` its length.
  virtual bool LoadBlobUpTo(TFieldData& data, int64_t limit, int64_t& length) = 0;
  //! Called when Next leaves `row`; a query drops the blob contents it can read again.
  virtual void LeaveRow(size_t) {}
  virtual void StoreValue(int index, const Variant& value);
  virtual TFieldData& CurrentData(int index);

  void ResetRows();
  void StartBrowsing();  // after Open: on the first row, or Eof when none

  bool active_ = false;
  bool bof_ = true;
  bool eof_ = true;
  size_t current_ = 0;
  std::vector<std::unique_ptr<TField>> fields_;
  std::vector<std::vector<TFieldData>> rows_;
  size_t first_row_ = 0;  // the row number of rows_[0]: a forward-only query drops the rows it passed
};

// A statement parameter: a Variant value, or a blob given as text (converted) or as raw bytes.
class TParam {
 public:
  explicit TParam(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  void SetValue(const Variant& value);
  const Variant& Value() const { return value_; }
  void SetAsString(const std::string& utf8) { SetValue(Variant(utf8)); }
  void SetAsInteger(int64_t value) { SetValue(Variant(value)); }
  //! Text sent as a text blob (converted to WIN1252 like any text).
  void SetAsMemo(const std::string& utf8);
  //! Bytes sent as they are (binary blobs, stored XML).
  void SetAsBlob(const std::string& bytes);
  void Clear() { SetValue(Variant::Null()); }
  bool IsBlob() const { return blob_; }
  bool IsRawBytes() const { return raw_; }

 private:
  std::string name_;
  Variant value_ = Variant::Null();
  bool blob_ = false;
  bool raw_ = false;
};

class TParams {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TParam& operator[](int index) { return *items_.at(index); }
  //! Raises EDatabaseError "Parameter 'x' not found" when absent (case-insensitive).
  TParam& ParamByName(const std::string& name);
  TParam* FindParam(const std::string& name);
  void Clear() { items_.clear(); }
  TParam& Add(const std::string& name);

 private:
  std::vector<std::unique_ptr<TParam>> items_;
};

// The SQL text as a list of lines.
class TSQLStrings {
 public:
  void Clear() { lines_.clear(); }
  void Add(const std::string& line) { lines_.push_back(line); }
  void SetText(const std::string& text);
  //! The lines joined by LF.
  std::string Text() const;
  int Count() const { return static_cast<int>(lines_.size()); }

 private:
  std::vector<std::string> lines_;
};

//! The text with each named parameter (a colon followed by a name, outside quoted literals, quoted
//! identifiers and comments) replaced by what `replace` returns for that name.
std::string MapSQLParams(const std::string& sql,
                         const std::function<std::string(const std::string& name)>& replace);

//! Splits `sql` at named parameters (a colon followed by a name, outside quoted literals, quoted
//! identifiers and comments): returns the text with "?" in their place and fills `names` in order.
std::string ParseSQLParams(const std::string& sql, std::vector<std::string>& names);

class TSQLQuery : public TDataSet {
 public:
  //! Every use but freeing needs `connection` alive; a query freed after its connection only lets go
  //! of its own memory (the handles went with the attachment).
  explicit TSQLQuery(TSQLConnection& connection);
  ~TSQLQuery() override;

  //! EDatabaseError when the connection was freed.
  TSQLConnection& Connection() { return LiveConnection(); }

  //! The statement; parameters are re-read whenever its text has changed.
  TSQLStrings& SQL() { return sql_; }
  const TSQLStrings& SQL() const { return sql_; }
  void SetSQL(const std::string& text);
  void ClearSQL();
  void AddSQL(const std::string& line);
  //! When on (the default), ":name" declares a parameter; when off the text goes out untouched.
  bool ParamCheck() const { return param_check_; }
  void SetParamCheck(bool value);
  TParams& Params() {
    SyncParams();
    return params_;
  }
  TParam& ParamByName(const std::string& name) { return Params().ParamByName(name); }

  //! Opens the statement's rows; an INSERT ... RETURNING runs (and commits) here and gives its row.
  void Open() override;
  void Close() override;
  //! Runs a statement that returns no rows; RowsAffected tells how many it changed.
  void ExecSQL(bool direct = false);
  int64_t RowsAffected() const { return rows_affected_; }
  //! "WITH vtable AS (<sql>) SELECT COUNT(*) FROM vtable" on the same connection.
  int RecordCount() override;
  //! When on, the query holds only its current row (and that row's blob contents), so one walk
  //! from the first row to the last costs the same memory for ten rows or a million; the getters,
  //! NULL rules, Eof, IsEmpty and RecordCount stay as they are. Once the walk has left the first
  //! row, First raises EDatabaseError. Off by default: the rows read are kept for First.
  void SetForwardOnly(bool value) { forward_only_ = value; }
  bool ForwardOnly() const { return forward_only_; }

 protected:
  bool FetchRow(size_t row) override;
  void LoadBlob(TFieldData& data) override;
  bool LoadBlobUpTo(TFieldData& data, int64_t limit, int64_t& length) override;
  void LeaveRow(size_t row) override;

 private:
  struct Statement;
  void SyncParams();
  void Prepare(unsigned int transaction);
  void BindParams(unsigned int transaction);
  void DescribeFields();
  //! Copies the values of the row in the output buffers into `values`, reusing its storage.
  void ReadRow(std::vector<TFieldData>& values);
  bool AttachmentAlive() const;
  TSQLConnection& LiveConnection();
  void ReleaseStatement();
  void EndOwnTransaction(bool commit);
  unsigned int CurrentTransaction() const;

  TSQLConnection& connection_;
  std::weak_ptr<const void> connection_alive_;
  TSQLStrings sql_;
  bool param_check_ = true;
  TParams params_;
  std::vector<std::string> param_order_;  // parameter name of each "?" in order
  std::string parsed_text_;  // the text params_ was built from
  bool parsed_ = false;
  std::string server_sql_;
  int64_t rows_affected_ = 0;
  std::unique_ptr<Statement> stmt_;
  unsigned int own_tr_ = 0;  // the cursor's own transaction, 0 when none
  uint64_t attachment_ = 0;  // the connection's attachment the handles above belong to
  bool cursor_open_ = false;
  bool forward_only_ = false;
};

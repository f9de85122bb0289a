/*
 * Wraps a SQL query bound to a given connection or, when none is given, the calling thread's
 * ThreadConnection, and builds one-shot helpers on it: opening, executing, reading a single value,
 * deleting, numbering, server time and facts about the database. Each helper makes a fresh
 * TKroQuery through NewQuery, so a thread without a connection gets a KroException. ExecSQL and
 * DeleteWhere turn a deadlock error that was not a cancellation into EFirebirdDeadlock carrying
 * the statement text. The classification helpers judge an exception by its message text, and
 * RewriteForeignKeyMessage queries a table's description to explain a foreign-key error.
 */
#include "foundation/data/kro_query.h"

#include "foundation/data/thread_connection_pool.h"
#include "foundation/date_time.h"
#include "foundation/text.h"

namespace {

// Raises rather than returning null, so callers may dereference the result; it reads
// ThreadConnection, so the connection returned is the calling thread's.
TSQLConnection& ConnectionOfThread() {
  if (ThreadConnection == nullptr) throw KroException("Nenhuma conexão com o banco de dados disponível nesta thread");
  return *ThreadConnection;
}

// Both texts are upper-cased, so letter case is ignored; a position above zero means the part was
// found.
bool ContainsText(const std::string& text, const std::string& part) {
  return Pos(UpperCase(part), UpperCase(text)) > 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TKroQuery

TKroQuery::TKroQuery(TSQLConnection* connection)
    : connection_(connection != nullptr ? connection : &ConnectionOfThread()),
      query_(std::make_unique<TSQLQuery>(*connection_)) {}

TKroQuery::~TKroQuery() = default;

// rec_no_ is counted here by hand: Open and First set it to 1 and each Next adds one, while the
// other members leave it as it is.
void TKroQuery::Next() {
  query_->Next();
  ++rec_no_;
}
void TKroQuery::First() {
  query_->First();
  rec_no_ = 1;
}
bool TKroQuery::Active() { return query_->Active(); }
TDataSet& TKroQuery::Fields() { return *query_; }
TField& TKroQuery::FieldByName(const std::string& name) { return query_->FieldByName(name); }
bool TKroQuery::Bof() { return query_->Bof(); }
bool TKroQuery::Eof() { return query_->Eof(); }
bool TKroQuery::IsEmpty() { return query_->IsEmpty(); }
TDataSet& TKroQuery::DataSet() { return *query_; }
int TKroQuery::RecordCount() { return query_->RecordCount(); }

// The query's own count is already the COUNT over its statement on the same connection.
int TKroQuery::CountRows() { return query_->RecordCount(); }

bool TKroQuery::FieldExists(const std::string& name) { return query_->FindField(name) != nullptr; }
Variant TKroQuery::GetFieldValue(const std::string& name) { return query_->GetFieldValue(name); }
void TKroQuery::SetFieldValue(const std::string& name, const Variant& value) { query_->SetFieldValue(name, value); }

void TKroQuery::Open() {
  query_->Open();
  rec_no_ = 1;
}
void TKroQuery::Close() { query_->Close(); }

// Only a deadlock that was not a cancellation is rethrown as EFirebirdDeadlock, with the statement
// text and the server's codes; every other database error leaves unchanged.
void TKroQuery::ExecSQL() {
  try {
    query_->ExecSQL();
  } catch (const EDatabaseError& e) {
    if (IsDeadlockMessage(e.Message()) && !IsCancelled(e))
      throw EFirebirdDeadlock(query_->SQL().Text(), e.Message(), e.SqlCode(), e.GdsCode());
    throw;
  }
}

TSQLStrings& TKroQuery::SQL() { return query_->SQL(); }
int64_t TKroQuery::RowsAffected() { return query_->RowsAffected(); }
bool TKroQuery::GetParamCheck() { return query_->ParamCheck(); }
void TKroQuery::SetParamCheck(bool value) { query_->SetParamCheck(value); }
TParam& TKroQuery::ParamByName(const std::string& name) { return query_->ParamByName(name); }
TSQLQuery& TKroQuery::Query() { return *query_; }
TParams& TKroQuery::Params() { return query_->Params(); }

// Goes through Open, so rec_no_ starts again at 1 for the new statement.
void TKroQuery::OpenSQL(const std::string& sql) {
  query_->SetSQL(sql);
  Open();
}

void TKroQuery::OpenFmt(const std::string& pattern, const std::vector<TFormatArg>& args) {
  OpenSQL(FormatV(pattern, args, SQLFormatSettings()));
}

// ---------------------------------------------------------------------------------------------
// Routines

IQueryPtr NewQuery(TSQLConnection* connection) { return std::make_shared<TKroQuery>(connection); }

IQueryPtr OpenQuery(const std::string& sql) { return OpenQueryFmt(sql, {}); }

// With no arguments the pattern is used verbatim, so a "%" in it stays literal; the parameter
// check is switched off before the text is set.
IQueryPtr OpenQueryFmt(const std::string& pattern, const std::vector<TFormatArg>& args) {
  IQueryPtr query = NewQuery();
  // PSQL blocks use ":variable" for their own variables, which are no parameters of ours.
  if (ContainsText(pattern, "EXECUTE BLOCK")) query->SetParamCheck(false);
  query->OpenSQL(args.empty() ? pattern : FormatV(pattern, args, SQLFormatSettings()));
  return query;
}

// Runs on a query of its own over the thread's connection and returns the count the driver reports
// for that one statement.
int64_t ExecSQL(const std::string& sql) {
  IQueryPtr query = NewQuery();
  if (ContainsText(sql, "EXECUTE BLOCK")) query->SetParamCheck(false);
  query->Query().SetSQL(sql);
  query->ExecSQL();
  return query->RowsAffected();
}

int64_t ExecSQLFmt(const std::string& pattern, const std::vector<TFormatArg>& args) {
  return ExecSQL(FormatV(pattern, args, SQLFormatSettings()));
}

namespace {

// The first column of the first row, typed by the column's kind; unassigned when there is no row.
Variant FirstValue(IQuery& query) {
  // No row, or a statement with no columns, yields an unassigned Variant.
  if (query.Eof() || query.Query().FieldCount() == 0) return Variant();
  TField& field = query.Query().Fields(0);
  switch (field.DataType()) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
      return Variant(field.AsString());
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
      return Variant(field.AsInteger());
    case TFieldType::ftLargeint:  // COUNT(*) and other BIGINT results
      return Variant(field.AsLargeInt());
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftFMTBcd:
    case TFieldType::ftBCD:
      return Variant(field.AsFloat());
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
      return Variant::FromDate(field.AsDateTime());
    // Any other column kind also yields an unassigned Variant, just as a missing row does.
    default:
      return Variant();
  }
}

}  // namespace

Variant QueryValue(const std::string& sql, const std::vector<Variant>& params) {
  IQueryPtr query = NewQuery();
  query->Query().SetSQL(sql);
  // Values bind by position; values beyond the statement's parameters are ignored and parameters
  // beyond the values stay unset.
  for (size_t i = 0; i < params.size() && static_cast<int>(i) < query->Params().Count(); ++i)
    query->Params()[static_cast<int>(i)].SetValue(params[i]);
  query->Open();
  return FirstValue(*query);
}

Variant QueryValueNoParams(const std::string& sql) {
  IQueryPtr query = NewQuery();
  // With the check off, colons in the text are not taken for parameters.
  query->SetParamCheck(false);
  query->OpenSQL(sql);
  return FirstValue(*query);
}

// A blank or empty condition drops the WHERE, so every row of the table is deleted; the statement
// runs directly on the connection, with the same deadlock rethrow as TKroQuery::ExecSQL.
int64_t DeleteWhere(const std::string& table, const std::string& condition) {
  std::string sql = "DELETE FROM " + table;
  const std::string where = Trim(condition);
  if (!where.empty()) sql += " WHERE " + where;
  TSQLConnection& connection = ConnectionOfThread();
  try {
    return connection.ExecuteDirect(sql);
  } catch (const EDatabaseError& e) {
    if (IsDeadlockMessage(e.Message()) && !IsCancelled(e))
      throw EFirebirdDeadlock(sql, e.Message(), e.SqlCode(), e.GdsCode());
    throw;
  }
}

int64_t DeleteWhereFmt(const std::string& table, const std::string& pattern, const std::vector<TFormatArg>& args) {
  // Formatted once: a "%" inside a value is data, never a directive.
  return DeleteWhere(table, args.empty() ? pattern : FormatV(pattern, args, SQLFormatSettings()));
}

// Each "?" takes the next argument in order and, once they run out, stays as it is; "A=? AND B=?"
// with 5 and "x" gives "A=5 AND B='x'". A "?" inside a quoted literal is replaced too.
std::string FormatSQL(const std::string& text, const std::vector<TFormatArg>& args) {
  std::string out;
  size_t next = 0;
  for (char c : text) {
    if (c != '?' || next >= args.size()) {
      out.push_back(c);
      continue;
    }
    const TFormatArg& arg = args[next++];
    switch (arg.kind) {
      case TFormatArg::kInt: out += IntToStr(arg.i); break;
      case TFormatArg::kFloat: out += FormatV("%f", {arg}, SQLFormatSettings()); break;
      case TFormatArg::kText: out += QuotedStr(arg.s); break;
    }
  }
  return out;
}

// COALESCE makes an empty table give 0, so the first id is 1; a maximum of 41 gives 42. A company
// of zero or below searches the whole table.
int NextId(const std::string& table, const std::string& field, int company) {
  std::string sql = "SELECT COALESCE(MAX(" + UpperCase(field) + "), 0) FROM " + UpperCase(table);
  if (company > 0) sql += "\n WHERE Empresa=" + IntToStr(company);
  IQueryPtr query = OpenQuery(sql);
  return (query->Eof() ? 0 : query->Query().Fields(0).AsInteger()) + 1;
}

// The first call on a connection stores local minus server time and returns the server's time;
// later calls subtract that offset. Local 10:00:05 against server 10:00:00 stores 5 s, so a later
// local 11:00:05 gives 11:00:00.
TDateTime ServerNow(const TClock& clock) {
  TSQLConnection& connection = ConnectionOfThread();
  // Measured on the connection it is used with: two connections may reach servers whose clocks or
  // zones differ, and each connection serves one thread, so the measure needs no lock.
  if (!connection.ServerClockOffset) {
    IQueryPtr query = NewQuery(&connection);
    query->OpenSQL("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE");
    const TDateTime server = query->Query().Fields(0).AsDateTime();
    connection.ServerClockOffset = clock.Now() - server;
    return server;
  }
  return clock.Now() - *connection.ServerClockOffset;
}

// The name is quoted with QuotedStr; OpenIQuery reopens the query and no row gives an empty text.
std::string TableDescription(const std::string& table) {
  IQueryPtr query = NewQuery();
  query->SetParamCheck(false);
  query->OpenSQL("SELECT RDB$DESCRIPTION FROM RDB$RELATIONS WHERE RDB$RELATION_NAME=" + QuotedStr(table));
  if (!OpenIQuery(*query)) return {};
  return query->Query().Fields(0).AsString();
}

// Bof and Eof are both true only on an empty result, so true means at least one row.
bool OpenDataSet(TDataSet& dataset) {
  dataset.Close();
  dataset.Open();
  return !(dataset.Bof() && dataset.Eof());
}

bool OpenIQuery(IQuery& query) {
  query.Close();
  query.Open();
  return !(query.Bof() && query.Eof());
}

bool IsConnectionLost(const std::exception& e) {
  return dynamic_cast<const EConnectionLost*>(&e) != nullptr || TextSaysConnectionLost(e.what());
}

// Any message holding "_PK" counts, so the test rests on how primary-key constraints are named.
bool IsPrimaryKeyViolation(const std::exception& e) { return std::string(e.what()).find("_PK") != std::string::npos; }

bool IsDeadlockMessage(const std::string& message) { return ContainsText(message, "deadlock"); }

bool IsForeignKeyMessage(const std::string& message) {
  return ContainsText(message, "violation of FOREIGN KEY constraint");
}

// For `... on table "PEDIDO"` the name starts 10 characters after "on table", past the blank and
// the quote; up to 60 characters are taken and cut at the next quote, giving PEDIDO.
bool RewriteForeignKeyMessage(Exception& e) {
  const std::string message = e.Message();
  if (message.find("FOREIGN KEY") == std::string::npos) return false;
  const size_t at = message.find("on table");
  // Not the server's shape (no table named after the words): leave the message alone.
  if (at == std::string::npos || at + 10 >= message.size()) return false;
  std::string name = message.substr(at + 10, 60);
  const size_t quote = name.find('"');
  if (quote != std::string::npos) name.erase(quote);
  std::string description;
  try {
    // Reading the description may fail (on a lost connection, say); the message is then rewritten
    // with the bare name.
    description = TableDescription(name);
  } catch (const std::exception&) {
    // The message is rewritten without the description rather than lost.
  }
  const std::string label = description.empty() ? name : name + " (" + description + ")";
  e.SetMessage("Ação cancelada !!!\r\n\r\nRegistro relacionado com a tabela " + label + "\r\n\r\n" + message);
  return true;
}

// A null connection leaves every field at its default; the same query object runs each statement
// in turn, so q stays its query throughout.
TDatabaseInfo::TDatabaseInfo(TSQLConnection* connection) {
  if (connection == nullptr) return;
  IQueryPtr query = NewQuery(connection);
  query->SetParamCheck(false);
  query->OpenSQL(
      "SELECT MON$DATABASE_NAME,MON$PAGE_SIZE,MON$ODS_MAJOR,MON$ODS_MINOR,MON$SHUTDOWN_MODE,"
      "CAST(MON$CREATION_DATE AS TIMESTAMP),MON$PAGES FROM MON$DATABASE");
  TSQLQuery& q = query->Query();
  if (!q.Eof()) {
    DatabaseName = Trim(q.Fields(0).AsString());
    PageSize = static_cast<uint16_t>(q.Fields(1).AsInteger());
    OdsVersion = IntToStr(q.Fields(2).AsInteger()) + "." + IntToStr(q.Fields(3).AsInteger());
    ShutdownMode = static_cast<uint16_t>(q.Fields(4).AsInteger());
    CreationDate = q.Fields(5).AsDateTime();
    Pages = q.Fields(6).AsLargeInt();
  }
  // A missing row leaves EngineVersion as it was.
  query->OpenSQL("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE");
  if (!q.Eof()) EngineVersion = Trim(q.Fields(0).AsString());
  // Distinct remote addresses count the client machines; with the process id added, the next count
  // gives the client processes.
  query->OpenSQL("SELECT COUNT(*) FROM (SELECT DISTINCT r.MON$REMOTE_ADDRESS FROM MON$ATTACHMENTS r)");
  if (!q.Eof()) ConnectedClients = q.Fields(0).AsInteger();
  query->OpenSQL(
      "SELECT COUNT(*) FROM (SELECT DISTINCT r.MON$REMOTE_ADDRESS, r.MON$REMOTE_PID FROM MON$ATTACHMENTS r)");
  if (!q.Eof()) ClientProcesses = q.Fields(0).AsInteger();
}

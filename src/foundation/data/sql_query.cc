/*
 * Runs SQL on the Firebird attachment of a TSQLConnection and shows the results as a dataset of
 * typed fields that is read forward. The SQL text is scanned for :name parameters, which become
 * positional markers; each prepare binds them from TParams by name. Each fetched row is copied
 * from the client's output buffers into TFieldData, and a blob is read from its id only when first
 * used, while a transaction is still open. TField turns the stored raw data (WIN1252 text, scaled
 * integers, day counts) into strings, numbers, currency and variants. Open and ExecSQL record the
 * connection's attachment, start a transaction of the layer's own unless the explicit one is
 * active, and wrap library calls in TSQLConnection::TCall so the watch sees them.
 */
#include "foundation/data/sql_query.h"

#include <ibase.h>

#include <cmath>
#include <cstring>

#include "foundation/format.h"
#include "foundation/text.h"

namespace {

// Charset ids put in sqlsubtype of a VARYING parameter, and compared with the low byte of a text
// column's sqlsubtype; an OCTETS column is read as raw bytes with no conversion.
constexpr short kCharsetOctets = 1;
constexpr short kCharsetWin1252 = 53;
// Days from the server's date origin (1858-11-17) to TDateTime's (1899-12-30).
constexpr int kDateOffset = 15018;
constexpr double kTimeUnitsPerDay = 864000000.0;  // 1/10000 s

// The descriptor is allocated with calloc in NewSqlda, so it must be released with free, not
// delete.
struct TSqldaDeleter {
  void operator()(XSQLDA* p) const { std::free(p); }
};
using TSqldaPtr = std::unique_ptr<XSQLDA, TSqldaDeleter>;

// A zero-filled descriptor with room for `count` columns, never fewer than one. A statement with
// no parameters still gets a valid descriptor to describe into.
TSqldaPtr NewSqlda(int count) {
  if (count < 1) count = 1;
  auto* p = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(count)));
  p->version = SQLDA_VERSION1;
  p->sqln = static_cast<short>(count);
  return TSqldaPtr(p);
}

// Characters that may continue a parameter name after ':'; a ':' followed by anything else is
// copied unchanged.
bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$';
}

std::string ToWire(const std::string& utf8) { return Utf8ToWin1252(utf8); }

// Server days are shifted to TDateTime days and the time of day is added as a fraction. Example:
// date 15018 with time 0 gives 0.0, and time 432000000 adds 0.5.
double TimestampToDateTime(const ISC_TIMESTAMP& ts) {
  return static_cast<double>(ts.timestamp_date - kDateOffset) +
         static_cast<double>(ts.timestamp_time) / kTimeUnitsPerDay;
}

// Inverse of TimestampToDateTime. Example: 1.5 gives day 1, units 432000000, date 15019. A
// fraction that rounds up to a full day (0.999999999999 gives 864000000 units) moves to the next
// day at time 0, so the time field never reaches a whole day.
ISC_TIMESTAMP DateTimeToTimestamp(double value) {
  double day = std::floor(value);
  auto units = static_cast<long long>(std::llround((value - day) * kTimeUnitsPerDay));
  if (units >= static_cast<long long>(kTimeUnitsPerDay)) {
    day += 1;
    units = 0;
  }
  ISC_TIMESTAMP ts;
  ts.timestamp_date = static_cast<ISC_DATE>(day) + kDateOffset;
  ts.timestamp_time = static_cast<ISC_TIME>(units);
  return ts;
}

// 10^n by repeated multiplication; n of zero or below gives 1.
int64_t Pow10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// A scaled decimal column's text from its unscaled integer, digit for digit with the Brazilian
// comma: through a floating value the last digits of an 18-digit amount would be lost.
std::string DecimalExato(int64_t unscaled, int decimals) {
  // The magnitude is taken as unsigned so that INT64_MIN does not overflow when negated. Example:
  // (-5, 2) gives "5", padded to "005", then "0,05", then "-0,05".
  const uint64_t magnitude = unscaled < 0 ? 0 - static_cast<uint64_t>(unscaled) : static_cast<uint64_t>(unscaled);
  std::string text = std::to_string(magnitude);
  const size_t places = static_cast<size_t>(decimals);
  // Pads with zeros until at least one digit stands before the comma.
  if (text.size() <= places) text.insert(0, places + 1 - text.size(), '0');
  text.insert(text.size() - places, 1, ',');
  if (unscaled < 0) text.insert(0, 1, '-');
  return text;
}

// value / divisor (divisor > 0) rounded half to even, exactly: a scaled decimal such as 2.50 read as a
// whole number gives 2, as the system's Round does.
int64_t DivideHalfEven(int64_t value, int64_t divisor) {
  // Examples with divisor 100: 250 gives 2 (remainder exactly half, quotient even), 350 gives 4
  // (quotient odd, rounded away), 251 gives 3, and -250 gives -2. C++ division truncates toward
  // zero, so the sign of the remainder decides which way the quotient moves.
  int64_t quotient = value / divisor;
  const int64_t remainder = value % divisor;
  const int64_t twice = remainder < 0 ? -2 * remainder : 2 * remainder;
  if (twice > divisor || (twice == divisor && quotient % 2 != 0)) quotient += remainder < 0 ? -1 : 1;
  return quotient;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text helpers

std::string MapSQLParams(const std::string& sql,
                         const std::function<std::string(const std::string& name)>& replace) {
  // Copies SQL unchanged except for :name parameters outside literals, quoted identifiers and
  // comments, each replaced by what `replace` returns. Example: "SELECT ':x' FROM t WHERE a = :id"
  // keeps ':x' and passes "id" to `replace`.
  std::string out;
  out.reserve(sql.size());
  size_t i = 0;
  const size_t n = sql.size();
  while (i < n) {
    const char c = sql[i];
    // Scans to the closing quote of the same kind, skipping doubled quotes; an unclosed quote
    // copies the rest of the text as it is.
    if (c == '\'' || c == '"') {  // literal or quoted identifier; a doubled quote stays inside
      size_t j = i + 1;
      while (j < n) {
        if (sql[j] == c) {
          if (j + 1 < n && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      const size_t end = j < n ? j + 1 : n;
      out.append(sql, i, end - i);
      i = end;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      size_t j = sql.find('\n', i);
      if (j == std::string::npos) j = n;
      out.append(sql, i, j - i);
      i = j;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t j = sql.find("*/", i + 2);
      j = j == std::string::npos ? n : j + 2;
      out.append(sql, i, j - i);
      i = j;
    } else if (c == ':' && i + 1 < n && IsNameChar(sql[i + 1])) {
      size_t j = i + 1;
      while (j < n && IsNameChar(sql[j])) ++j;
      out += replace(sql.substr(i + 1, j - i - 1));
      i = j;
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

// Every occurrence is recorded in order, duplicates included, so position i of `names` matches the
// i-th '?' of the returned text.
std::string ParseSQLParams(const std::string& sql, std::vector<std::string>& names) {
  names.clear();
  return MapSQLParams(sql, [&names](const std::string& name) {
    names.push_back(name);
    return std::string("?");
  });
}

// Splits on '\n' and drops a trailing '\r' from each line. Example: "a\r\nb\n" gives "a","b": the
// empty piece after the final newline is removed. Empty text keeps one empty line, and Text()
// gives back "" for it.
void TSQLStrings::SetText(const std::string& text) {
  lines_.clear();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(std::move(line));
    start = end + 1;
  }
  if (!lines_.empty() && lines_.back().empty() && !text.empty()) lines_.pop_back();
}

std::string TSQLStrings::Text() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i) out += "\n";
    out += lines_[i];
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Parameters

void TParam::SetValue(const Variant& value) {
  // A plain value: bound by its variant type, with text converted to WIN1252.
  value_ = value;
  blob_ = false;
  raw_ = false;
}

// Text meant for a text blob column: converted to WIN1252 when bound to one, never treated as a
// number.
void TParam::SetAsMemo(const std::string& utf8) {
  value_ = Variant(utf8);
  blob_ = true;
  raw_ = false;
}

// Bytes sent unconverted: as an OCTETS VARYING, or into a blob whatever its subtype.
void TParam::SetAsBlob(const std::string& bytes) {
  value_ = Variant(bytes);
  blob_ = true;
  raw_ = true;
}

// Case-insensitive lookup; with two parameters of the same name the first added wins.
TParam* TParams::FindParam(const std::string& name) {
  for (auto& p : items_)
    if (SameText(p->Name(), name)) return p.get();
  return nullptr;
}

TParam& TParams::ParamByName(const std::string& name) {
  if (TParam* p = FindParam(name)) return *p;
  throw EDatabaseError(Format("Parameter '%s' not found", name));
}

// No duplicate check here; SyncParams adds each name once.
TParam& TParams::Add(const std::string& name) {
  items_.push_back(std::make_unique<TParam>(name));
  return *items_.back();
}

// ---------------------------------------------------------------------------------------------
// Fields

TField::TField(TDataSet& dataset, int index, std::string name, TFieldType type, int size, int scale,
               bool binary)
    : dataset_(dataset), index_(index), name_(std::move(name)), type_(type), size_(size),
      scale_(scale), binary_(binary) {}

// The first read of a non-null blob fetches its content from the server through the dataset and
// marks it loaded. Later reads of that row reuse the bytes until LeaveRow drops them.
const TFieldData& TField::Data() const {
  TFieldData& data = dataset_.CurrentData(index_);
  if (data.kind == TFieldData::Kind::kBlob && !data.null && !data.blob_loaded) {
    dataset_.LoadBlob(data);
    data.blob_loaded = true;
  }
  return data;
}

bool TField::IsNull() const { return Data().null; }

// A blob not yet loaded is measured first, and content longer than `limit` is never transferred:
// false with `size` set. A loaded value or other kind is measured after conversion to text, so
// `bytes` stays empty and `size` gives the length whenever the result is false.
bool TField::AsBytesUpTo(int64_t limit, std::string& bytes, int64_t& size) const {
  TFieldData& data = dataset_.CurrentData(index_);
  bytes.clear();
  if (data.kind == TFieldData::Kind::kBlob && !data.null && !data.blob_loaded) {
    if (!dataset_.LoadBlobUpTo(data, limit, size)) return false;
    data.blob_loaded = true;
  }
  const TFieldData& loaded = Data();
  const bool whole = loaded.kind == TFieldData::Kind::kText || loaded.kind == TFieldData::Kind::kBlob;
  const std::string value = loaded.null ? std::string() : whole ? loaded.bytes : AsString();
  size = static_cast<int64_t>(value.size());
  if (size > limit) return false;
  bytes = value;
  return true;
}

// Text and blob columns give their stored bytes without the WIN1252 to UTF-8 conversion that
// AsString applies.
std::string TField::AsBytes() const {
  const TFieldData& d = Data();
  if (d.null) return {};
  if (d.kind == TFieldData::Kind::kText || d.kind == TFieldData::Kind::kBlob) return d.bytes;
  return AsString();
}

// An empty string for null, which cannot be told apart from an empty value here; IsNull tells them
// apart.
std::string TField::AsString() const {
  const TFieldData& d = Data();
  if (d.null) return {};
  switch (d.kind) {
    case TFieldData::Kind::kText:
    case TFieldData::Kind::kBlob:
      return binary_ ? d.bytes : Win1252ToUtf8(d.bytes);
    case TFieldData::Kind::kInteger:
      // A scaled integer is shown with exactly -scale_ decimals, e.g. 12345 at scale -2 gives
      // "123,45".
      if (scale_ < 0) return DecimalExato(d.integer, -scale_);
      return IntToStr(d.integer);
    case TFieldData::Kind::kBoolean:
      return d.integer ? "True" : "False";
    case TFieldData::Kind::kFloat:
      return FloatToStr(d.number);
    case TFieldData::Kind::kDateTime:
      if (type_ == TFieldType::ftDate) return FormatDateTime("dd/mm/yyyy", d.number);
      if (type_ == TFieldType::ftTime) return FormatDateTime("hh:nn:ss", d.number);
      // A datetime column whose time part is zero shows only the date.
      return FormatDateTime(TimeOf(d.number) == 0 ? "dd/mm/yyyy" : "dd/mm/yyyy hh:nn:ss", d.number);
    case TFieldData::Kind::kNone:
      break;
  }
  return {};
}

// A null reads as 0. A scaled integer is rounded half to even: 12350 at scale -2 (123.50) gives
// 124, and 12250 gives 122.
int64_t TField::AsLargeInt() const {
  const TFieldData& d = Data();
  if (d.null) return 0;
  switch (d.kind) {
    case TFieldData::Kind::kInteger:
      return scale_ < 0 ? DivideHalfEven(d.integer, Pow10(-scale_)) : d.integer;
    case TFieldData::Kind::kBoolean:
      return d.integer;
    case TFieldData::Kind::kFloat:
    case TFieldData::Kind::kDateTime:
      // A value read as a whole number is rounded as the system rounds: half to even.
      return static_cast<int64_t>(std::nearbyint(d.number));
    default:
      // Text and blob go through their trimmed string, so a non-numeric text fails in StrToInt64.
      return StrToInt64(Trim(AsString()));
  }
}

// Narrows the 64-bit value to int; values outside the int range are not checked here.
int TField::AsInteger() const { return static_cast<int>(AsLargeInt()); }

double TField::AsFloat() const {
  const TFieldData& d = Data();
  if (d.null) return 0;
  switch (d.kind) {
    case TFieldData::Kind::kInteger:
      // The division is done in long double so that 18-digit integers keep their digits before the
      // result is narrowed to double; scale 0 divides by 1.
      return static_cast<double>(static_cast<long double>(d.integer) / Pow10(-scale_ > 0 ? -scale_ : 0));
    case TFieldData::Kind::kBoolean:
      return static_cast<double>(d.integer);
    case TFieldData::Kind::kFloat:
    case TFieldData::Kind::kDateTime:
      return d.number;
    default:
      return static_cast<double>(StrToFloat(Trim(AsString())));
  }
}

Currency TField::AsCurrency() const {
  const TFieldData& d = Data();
  if (d.null) return Currency();
  if (d.kind == TFieldData::Kind::kInteger) {
    // Exact for the usual scales: the stored integer is already a decimal count. A large integer
    // column (BIGINT, NUMERIC(18,0)) can hold more than money can.
    int64_t raw = 0;
    // Currency counts ten-thousandths, so a column of scale s is multiplied by 10^(4+s). Example:
    // NUMERIC(15,2) 12345 (123.45) times 100 gives raw 1234500. A product beyond int64 raises
    // ECurrencyRangeError naming the column.
    if (scale_ >= -4) {
      if (__builtin_mul_overflow(d.integer, Pow10(4 + scale_), &raw)) {
        throw ECurrencyRangeError(
            Format("Valor da coluna %s fora do limite de um valor monetário: %s", name_, AsString()));
      }
      return Currency::FromRaw(raw);
    }
    // More than four decimals cannot be represented exactly in raw units, so the value goes
    // through a long double and Currency's rounding.
    return Currency::FromDouble(static_cast<long double>(d.integer) / Pow10(-scale_));
  }
  return Currency::FromDouble(AsFloat());
}

TDateTime TField::AsDateTime() const {
  const TFieldData& d = Data();
  if (d.null) return 0;
  // Float columns already hold TDateTime-like day counts, so they are returned as they are; text
  // goes through the variant's own conversion.
  if (d.kind == TFieldData::Kind::kDateTime || d.kind == TFieldData::Kind::kFloat) return d.number;
  return AsVariant().AsDateTime();
}

bool TField::AsBoolean() const {
  const TFieldData& d = Data();
  if (d.null) return false;
  // Text is true when it reads "True" in any case or is exactly "S" after trimming; every other
  // text is false.
  if (d.kind == TFieldData::Kind::kText) return SameText(Trim(AsString()), "True") || Trim(AsString()) == "S";
  return AsLargeInt() != 0;
}

Variant TField::AsVariant() const { return VariantOf(Data()); }

// Scaled integers become double, BIGINT keeps int64, and other integer columns narrow to int. Text
// and blob become UTF-8 unless the column is binary.
Variant TField::VariantOf(const TFieldData& d) const {
  if (d.null) return Variant::Null();
  switch (d.kind) {
    case TFieldData::Kind::kInteger:
      if (scale_ < 0) return Variant(static_cast<double>(static_cast<long double>(d.integer) / Pow10(-scale_)));
      if (type_ == TFieldType::ftLargeint) return Variant(d.integer);
      return Variant(static_cast<int>(d.integer));
    case TFieldData::Kind::kBoolean:
      return Variant(d.integer != 0);
    case TFieldData::Kind::kFloat:
      return Variant(d.number);
    case TFieldData::Kind::kDateTime:
      return Variant::FromDate(d.number);
    case TFieldData::Kind::kText:
    case TFieldData::Kind::kBlob:
      return Variant(binary_ ? d.bytes : Win1252ToUtf8(d.bytes));
    case TFieldData::Kind::kNone:
      break;
  }
  return Variant::Null();
}

// The base dataset refuses every store, so this throws unless a derived dataset accepts values.
void TField::SetValue(const Variant& value) { dataset_.StoreValue(index_, value); }

// OnGetText, when set, overrides the displayed text; the value itself is unchanged.
std::string TField::Text() { return OnGetText ? OnGetText(*this) : AsString(); }

// ---------------------------------------------------------------------------------------------
// Dataset base

TDataSet::~TDataSet() = default;

// On a forward-only query already past row 0, FetchRow(0) raises the unidirectional error, so the
// walk cannot restart without reopening.
void TDataSet::First() {
  if (!active_) throw EDatabaseError("Operação não permitida em um dataset fechado");
  current_ = 0;
  bof_ = true;
  eof_ = !FetchRow(0);
}

// The next row is fetched before LeaveRow drops the blob contents of the current one. At the end
// current_ is left on the last row, which stays readable while Eof is true.
void TDataSet::Next() {
  if (!active_) throw EDatabaseError("Operação não permitida em um dataset fechado");
  if (eof_) return;
  if (FetchRow(current_ + 1)) {
    LeaveRow(current_);
    ++current_;
    bof_ = false;
  } else {
    eof_ = true;
  }
}

// A closed dataset counts as empty whatever rows it still stores.
bool TDataSet::IsEmpty() const { return !active_ || rows_.empty(); }

TField& TDataSet::Fields(int index) {
  if (index < 0 || index >= FieldCount()) throw EDatabaseError(Format("Field index out of range: %d", index));
  return *fields_[index];
}

TField* TDataSet::FindField(const std::string& name) {
  for (auto& f : fields_)
    if (SameText(f->FieldName(), name)) return f.get();
  return nullptr;
}

TField& TDataSet::FieldByName(const std::string& name) {
  if (TField* f = FindField(name)) return *f;
  throw EDatabaseError(Format("Field '%s' not found", name));
}

void TDataSet::StoreValue(int, const Variant&) {
  throw EDatabaseError("Dataset somente leitura: o valor do campo não pode ser alterado");
}

// current_ is an absolute row number and rows_ holds only the window that starts at first_row_.
// Any row outside that window raises, e.g. after Close or before a fetch.
TFieldData& TDataSet::CurrentData(int index) {
  if (!active_ || current_ < first_row_ || current_ - first_row_ >= rows_.size())
    throw EDatabaseError("Nenhum registro atual no dataset");
  return rows_[current_ - first_row_][index];
}

// Also restores first_row_, so a reopened forward-only query starts counting from row 0 again.
void TDataSet::ResetRows() {
  rows_.clear();
  first_row_ = 0;
  current_ = 0;
  bof_ = true;
  eof_ = true;
}

// Like First without the active check; Open calls it while setting the query up.
void TDataSet::StartBrowsing() {
  current_ = 0;
  bof_ = true;
  eof_ = !FetchRow(0);
}

// ---------------------------------------------------------------------------------------------
// Query

struct TSQLQuery::Statement {
  // The statement handle and the descriptors with their buffers. Every sqldata and sqlind points
  // into the vectors here, so the vectors must not be resized after binding while the statement is
  // in use.
  isc_stmt_handle handle = 0;
  TSqldaPtr out;
  std::vector<std::string> out_buffers;
  std::vector<short> out_nulls;
  TSqldaPtr in;
  std::vector<std::string> in_buffers;
  std::vector<short> in_nulls;
  // Filled from isc_dsql_sql_info at prepare; it tells a cursor select from a statement run once
  // with execute2.
  int type = 0;  // isc_info_sql_stmt_*
};

// Keeps only a weak reference to the connection's liveness token, so a query freed after its
// connection detects it and touches no freed memory.
TSQLQuery::TSQLQuery(TSQLConnection& connection)
    : connection_(connection), connection_alive_(connection.Liveness()) {}

// Close may throw on a lost attachment or failed commit; a destructor must not throw, so the error
// is dropped.
TSQLQuery::~TSQLQuery() {
  try {
    Close();
  } catch (...) {
    // The handles are released by the server when the attachment ends.
  }
}

// Closing first keeps the old statement's handles from outliving the text they were prepared for.
void TSQLQuery::SetSQL(const std::string& text) {
  Close();
  sql_.SetText(text);
  SyncParams();
}

// Runs only when the text or ParamCheck changed since the last parse. With ParamCheck off the text
// is sent as it is and no parameters exist. A name repeated in the text gets one TParam, bound at
// each of its positions.
void TSQLQuery::SyncParams() {
  const std::string text = sql_.Text();
  if (parsed_ && text == parsed_text_) return;
  parsed_ = true;
  parsed_text_ = text;
  if (!param_check_) {
    param_order_.clear();
    params_.Clear();
    return;
  }
  // Values already given to a parameter of the same name are kept, as the class library does.
  TParams old;
  std::swap(old, params_);
  ParseSQLParams(text, param_order_);
  for (const auto& name : param_order_) {
    if (params_.FindParam(name)) continue;
    TParam& p = params_.Add(name);
    // Copies the whole earlier parameter (value, blob and raw flags, name as spelled before) into
    // the new slot.
    if (TParam* before = old.FindParam(name)) p = *before;
  }
}

void TSQLQuery::ClearSQL() { SetSQL(""); }

// Joins with a newline only when lines already exist, so the new line stays on a line of its own.
void TSQLQuery::AddSQL(const std::string& line) {
  std::string text = sql_.Text();
  if (sql_.Count() > 0) text += "\n";
  SetSQL(text + line);
}

// parsed_ is cleared so SyncParams reparses the same text under the new setting.
void TSQLQuery::SetParamCheck(bool value) {
  if (param_check_ == value) return;
  param_check_ = value;
  parsed_ = false;
  SyncParams();
}

// The query's own transaction when it holds one, else the connection's explicit one; 0 when
// neither exists, and then blobs cannot be read.
unsigned int TSQLQuery::CurrentTransaction() const {
  return own_tr_ != 0 ? own_tr_ : *connection_.ExplicitTransactionHandle();
}

// Each prepare starts from a new statement, so parameter values set since the last Open are always
// bound. Blob parameters are written inside `transaction`.
void TSQLQuery::Prepare(unsigned int transaction) {
  ReleaseStatement();
  SyncParams();
  std::vector<std::string> names;
  server_sql_ = param_check_ ? ParseSQLParams(sql_.Text(), names) : sql_.Text();
  auto stmt = std::make_unique<Statement>();
  ISC_STATUS_ARRAY status;
  isc_db_handle* db = connection_.DatabaseHandle();
  if (isc_dsql_allocate_statement(status, db, &stmt->handle)) connection_.RaiseError(status);
  // Stored before the prepare can fail, so that the catch in Open or ExecSQL frees the allocated
  // handle through ReleaseStatement.
  stmt_ = std::move(stmt);
  // Room for 20 columns at first; a wider result set is described again below into a descriptor of
  // its true size.
  stmt_->out = NewSqlda(20);
  isc_tr_handle tr = transaction;
  const std::string wire = ToWire(server_sql_);
  if (isc_dsql_prepare(status, &tr, &stmt_->handle, 0, wire.c_str(), 3, stmt_->out.get()))
    connection_.RaiseError(status);
  if (stmt_->out->sqld > stmt_->out->sqln) {
    const int count = stmt_->out->sqld;
    stmt_->out = NewSqlda(count);
    if (isc_dsql_describe(status, &stmt_->handle, 3, stmt_->out.get())) connection_.RaiseError(status);
  }
  char item = isc_info_sql_stmt_type;
  char buffer[16];
  if (isc_dsql_sql_info(status, &stmt_->handle, 1, &item, sizeof buffer, buffer)) connection_.RaiseError(status);
  // The info reply is the item code, a 2-byte length, then the value; when the item is absent,
  // type stays 0.
  if (buffer[0] == isc_info_sql_stmt_type) {
    const short len = static_cast<short>(isc_vax_integer(buffer + 1, 2));
    stmt_->type = static_cast<int>(isc_vax_integer(buffer + 3, len));
  }
  // Output buffers.
  XSQLDA* out = stmt_->out.get();
  stmt_->out_buffers.assign(out->sqld, {});
  stmt_->out_nulls.assign(out->sqld, 0);
  // Buffers are sized from the described length, with 2 more bytes for a VARYING's length prefix
  // and 8 spare bytes. Setting the nullable bit on every column makes the client always fill
  // sqlind, which ReadRow relies on.
  for (int i = 0; i < out->sqld; ++i) {
    XSQLVAR& v = out->sqlvar[i];
    size_t size = v.sqllen;
    if ((v.sqltype & ~1) == SQL_VARYING) size += 2;
    stmt_->out_buffers[i].assign(size + 8, '\0');
    v.sqldata = stmt_->out_buffers[i].data();
    v.sqlind = &stmt_->out_nulls[i];
    v.sqltype |= 1;
  }
  BindParams(transaction);
}

// Describes the statement's input markers and fills each from the TParam at the same position in
// param_order_. Every value is sent in a type the client chooses here (INT64, TIMESTAMP, DOUBLE,
// VARYING or a blob id), and the server converts it to the column's type.
void TSQLQuery::BindParams(unsigned int transaction) {
  ISC_STATUS_ARRAY status;
  // One slot beyond the expected count, so a statement with as many markers as parsed names needs
  // no second describe.
  stmt_->in = NewSqlda(static_cast<int>(param_order_.size()) + 1);
  if (isc_dsql_describe_bind(status, &stmt_->handle, 1, stmt_->in.get())) connection_.RaiseError(status);
  XSQLDA* in = stmt_->in.get();
  if (in->sqld > in->sqln) {
    const int count = in->sqld;
    stmt_->in = NewSqlda(count);
    in = stmt_->in.get();
    if (isc_dsql_describe_bind(status, &stmt_->handle, 1, in)) connection_.RaiseError(status);
  }
  // The parsed name count must match the server's markers. A '?' written in the text, or a ':' the
  // scan did not treat as a parameter, makes them differ.
  if (in->sqld != static_cast<short>(param_order_.size()))
    throw EDatabaseError(Format("O comando tem %d parâmetros e foram informados %d", static_cast<int>(in->sqld),
                                static_cast<int>(param_order_.size())));
  stmt_->in_buffers.assign(in->sqld, {});
  stmt_->in_nulls.assign(in->sqld, 0);
  for (int i = 0; i < in->sqld; ++i) {
    XSQLVAR& v = in->sqlvar[i];
    const int target = v.sqltype & ~1;
    const TParam& p = params_.ParamByName(param_order_[i]);
    const Variant& value = p.Value();
    std::string& buffer = stmt_->in_buffers[i];
    v.sqlind = &stmt_->in_nulls[i];
    // A null or empty variant binds SQL NULL; the buffer is still allocated, at least 10 bytes, so
    // sqldata is valid.
    if (value.IsEmptyOrNull()) {
      stmt_->in_nulls[i] = -1;
      v.sqltype = static_cast<short>(target | 1);
      buffer.assign(std::max<int>(v.sqllen, 8) + 2, '\0');
      v.sqldata = buffer.data();
      continue;
    }
    if (target == SQL_BLOB) {
      // Only a text blob (subtype 1) of a non-raw parameter is converted to WIN1252; other
      // subtypes and raw parameters get the bytes as they are.
      const std::string bytes = p.IsRawBytes() || v.sqlsubtype != 1 ? value.AsString() : ToWire(value.AsString());
      isc_db_handle* db = connection_.DatabaseHandle();
      isc_tr_handle tr = transaction;
      isc_blob_handle blob = 0;
      ISC_QUAD id{};
      if (isc_create_blob2(status, db, &tr, &blob, &id, 0, nullptr)) connection_.RaiseError(status);
      constexpr size_t kSegment = 32768;
      // Written in segments of at most 32768 bytes, since each put_segment takes a 16-bit length.
      // An empty value writes no segment and yields an empty blob.
      for (size_t at = 0; at < bytes.size(); at += kSegment) {
        const size_t len = std::min(kSegment, bytes.size() - at);
        if (isc_put_segment(status, &blob, static_cast<unsigned short>(len), bytes.data() + at)) {
          ISC_STATUS_ARRAY ignored;
          // A partly written blob is cancelled unless the attachment is gone, when nothing more is
          // sent before the error is raised.
          if (!StatusSaysConnectionLost(status)) isc_cancel_blob(ignored, &blob);
          connection_.RaiseError(status);
        }
      }
      if (isc_close_blob(status, &blob)) connection_.RaiseError(status);
      buffer.assign(sizeof(ISC_QUAD), '\0');
      std::memcpy(buffer.data(), &id, sizeof id);
      v.sqltype = SQL_BLOB | 1;
      v.sqldata = buffer.data();
      continue;
    }
    // Checks run in this order: integer, boolean, currency, date, float, then text. Parameters set
    // with SetAsMemo or SetAsBlob skip the typed branches and go as text when the column is not a
    // blob.
    if (!p.IsBlob() && value.IsInteger()) {
      const int64_t n = value.AsInt64();
      buffer.assign(sizeof n, '\0');
      std::memcpy(buffer.data(), &n, sizeof n);
      v.sqltype = SQL_INT64 | 1;
      v.sqlscale = 0;
      v.sqllen = sizeof n;
    } else if (!p.IsBlob() && value.Type() == TVarType::Boolean) {
      const int64_t n = value.AsBoolean() ? 1 : 0;
      buffer.assign(sizeof n, '\0');
      std::memcpy(buffer.data(), &n, sizeof n);
      v.sqltype = SQL_INT64 | 1;
      v.sqlscale = 0;
      v.sqllen = sizeof n;
    } else if (!p.IsBlob() && value.Type() == TVarType::Currency) {
      const int64_t raw = value.AsCurrency().Raw();
      buffer.assign(sizeof raw, '\0');
      std::memcpy(buffer.data(), &raw, sizeof raw);
      v.sqltype = SQL_INT64 | 1;
      // Currency raw units are ten-thousandths, matching a scale of -4.
      v.sqlscale = -4;
      v.sqllen = sizeof raw;
    } else if (!p.IsBlob() && value.Type() == TVarType::Date) {
      const ISC_TIMESTAMP ts = DateTimeToTimestamp(value.AsDateTime());
      buffer.assign(sizeof ts, '\0');
      std::memcpy(buffer.data(), &ts, sizeof ts);
      v.sqltype = SQL_TIMESTAMP | 1;
      v.sqllen = sizeof ts;
    } else if (!p.IsBlob() && value.IsFloat()) {
      const double d = value.AsDouble();
      buffer.assign(sizeof d, '\0');
      std::memcpy(buffer.data(), &d, sizeof d);
      v.sqltype = SQL_DOUBLE | 1;
      v.sqlscale = 0;
      v.sqllen = sizeof d;
    } else {
      // Text over 32765 bytes after conversion is rejected before binding, since it must fit a
      // VARYING with its 2-byte length prefix. The length prefix is written in native byte order,
      // as the client expects.
      const std::string text = p.IsRawBytes() ? value.AsString() : ToWire(value.AsString());
      if (text.size() > 32765) throw EDatabaseError(Format("Texto longo demais para o parâmetro %s", p.Name()));
      buffer.assign(text.size() + 2, '\0');
      const auto len = static_cast<unsigned short>(text.size());
      std::memcpy(buffer.data(), &len, 2);
      std::memcpy(buffer.data() + 2, text.data(), text.size());
      v.sqltype = SQL_VARYING | 1;
      v.sqlsubtype = p.IsRawBytes() ? kCharsetOctets : kCharsetWin1252;
      v.sqllen = static_cast<short>(text.size());
    }
    v.sqldata = buffer.data();
  }
}

// Builds one TField per output column, named by its alias when it has one, else by the column
// name, converted to UTF-8. Scaled integers of any width become ftFMTBcd; binary is set for OCTETS
// text and for non-text blobs.
void TSQLQuery::DescribeFields() {
  fields_.clear();
  XSQLDA* out = stmt_->out.get();
  for (int i = 0; i < out->sqld; ++i) {
    const XSQLVAR& v = out->sqlvar[i];
    std::string name(v.aliasname, v.aliasname_length);
    if (name.empty()) name.assign(v.sqlname, v.sqlname_length);
    name = Win1252ToUtf8(name);
    TFieldType type = TFieldType::ftUnknown;
    int size = 0;
    bool binary = false;
    const int charset = v.sqlsubtype & 0xFF;
    switch (v.sqltype & ~1) {
      case SQL_TEXT:
      case SQL_VARYING:
        type = TFieldType::ftString;
        size = v.sqllen;
        binary = charset == kCharsetOctets;
        break;
      case SQL_SHORT: type = v.sqlscale < 0 ? TFieldType::ftFMTBcd : TFieldType::ftSmallint; break;
      case SQL_LONG: type = v.sqlscale < 0 ? TFieldType::ftFMTBcd : TFieldType::ftInteger; break;
      case SQL_INT64: type = v.sqlscale < 0 ? TFieldType::ftFMTBcd : TFieldType::ftLargeint; break;
      case SQL_FLOAT:
      case SQL_DOUBLE:
      case SQL_D_FLOAT: type = TFieldType::ftFloat; break;
      case SQL_TIMESTAMP: type = TFieldType::ftDateTime; break;
      case SQL_TYPE_DATE: type = TFieldType::ftDate; break;
      case SQL_TYPE_TIME: type = TFieldType::ftTime; break;
      case SQL_BLOB:
        type = v.sqlsubtype == 1 ? TFieldType::ftMemo : TFieldType::ftBlob;
        binary = v.sqlsubtype != 1;
        break;
      case SQL_BOOLEAN: type = TFieldType::ftBoolean; break;
      default: break;
    }
    fields_.push_back(std::make_unique<TField>(*this, i, name, type, size, v.sqlscale, binary));
  }
}

// A select keeps its cursor open in a read-only transaction of its own, or in the explicit one.
// Any other statement runs once and its single returned row, if any, is read at once. On any
// failure the statement is released and an own transaction rolled back before the error goes on.
void TSQLQuery::Open() {
  const TSQLConnection::TCall call(LiveConnection());
  Close();
  ResetRows();
  const bool explicit_tr = connection_.InTransaction();
  unsigned int tr = explicit_tr ? *connection_.ExplicitTransactionHandle() : connection_.StartOwnTransaction(true);
  // Recorded so that later release and commit calls can tell the attachment was replaced and send
  // nothing.
  attachment_ = connection_.Attachment();
  if (!explicit_tr) own_tr_ = tr;
  try {
    Prepare(tr);
    DescribeFields();
    ISC_STATUS_ARRAY status;
    isc_tr_handle trh = tr;
    const bool cursor = stmt_->type == isc_info_sql_stmt_select || stmt_->type == isc_info_sql_stmt_select_for_upd;
    if (cursor) {
      if (isc_dsql_execute(status, &trh, &stmt_->handle, 3, stmt_->in.get())) connection_.RaiseError(status);
      cursor_open_ = true;
      active_ = true;
      StartBrowsing();
      return;
    }
    // A statement that writes and returns one row (INSERT ... RETURNING, EXECUTE PROCEDURE): it runs in
    // a write transaction of its own that is committed before the row is handed out.
    if (!explicit_tr) {
      // The read-only transaction used to prepare is ended, and the statement is prepared again in
      // a writable one, because blob parameters were created in the transaction that has just
      // ended.
      EndOwnTransaction(true);
      tr = connection_.StartOwnTransaction(false);
      own_tr_ = tr;
      attachment_ = connection_.Attachment();
      trh = tr;
      Prepare(tr);
      DescribeFields();
    }
    XSQLDA* out = stmt_->out->sqld > 0 ? stmt_->out.get() : nullptr;
    if (isc_dsql_execute2(status, &trh, &stmt_->handle, 3, stmt_->in.get(), out)) connection_.RaiseError(status);
    active_ = true;
    if (out) {
      cursor_open_ = true;  // one row waits in the output buffers
      // For this statement type FetchRow takes the else branch: it reads the row already in the
      // output buffers and closes the cursor.
      FetchRow(0);
      // Blob ids of the returned row die with the transaction committed below: read them now.
      for (size_t i = 0; !rows_.empty() && i < rows_[0].size(); ++i)
        if (rows_[0][i].kind == TFieldData::Kind::kBlob && !rows_[0][i].null && !rows_[0][i].blob_loaded) {
          LoadBlob(rows_[0][i]);
          rows_[0][i].blob_loaded = true;
        }
    }
    cursor_open_ = false;
    // In the explicit transaction nothing is committed: the write stays pending until the caller's
    // Commit or Rollback.
    if (!explicit_tr) EndOwnTransaction(true);
    // The returned row, if any, is already stored, so StartBrowsing shows it without another
    // fetch, and an empty result starts at Eof.
    StartBrowsing();
  } catch (...) {
    active_ = false;
    cursor_open_ = false;
    ReleaseStatement();
    if (own_tr_ != 0) EndOwnTransaction(false);
    throw;
  }
}

// Fetches until absolute row `row` is stored. False when the cursor runs out first, and after that
// every further call returns false at once.
bool TSQLQuery::FetchRow(size_t row) {
  if (row < first_row_) throw EDatabaseError("Operação não permitida em um dataset unidirecional");
  while (row >= first_row_ + rows_.size()) {
    if (!cursor_open_ || !stmt_) return false;
    const TSQLConnection::TCall call(LiveConnection());
    if (stmt_->type == isc_info_sql_stmt_select || stmt_->type == isc_info_sql_stmt_select_for_upd) {
      ISC_STATUS_ARRAY status;
      const ISC_STATUS rc = isc_dsql_fetch(status, &stmt_->handle, 3, stmt_->out.get());
      // Status 100 is the client's end of cursor; the cursor is closed on the server but the
      // statement is kept for release.
      if (rc == 100) {
        cursor_open_ = false;
        ISC_STATUS_ARRAY ignored;
        isc_dsql_free_statement(ignored, &stmt_->handle, DSQL_close);
        return false;  // the current row stays readable at Eof
      }
      if (rc) connection_.RaiseError(status);
    } else {
      cursor_open_ = false;  // the single row of execute2 is already in the buffers
    }
    // A forward-only query keeps one stored row. Example: with first_row_ 3 and one row stored,
    // fetching row 4 sets first_row_ to 4 and reuses the vector, which ReadRow overwrites.
    if (forward_only_ && !rows_.empty()) {
      // The row passed gives its place (and its storage) to the new one.
      first_row_ += rows_.size();
      rows_.resize(1);
    } else {
      rows_.emplace_back();
    }
    ReadRow(rows_.back());
  }
  return true;
}

// Copies one row from the output buffers. Every field is reset first, since a reused vector holds
// the previous row. Null-ness comes from sqlind, which every column has because Prepare made them
// all nullable.
void TSQLQuery::ReadRow(std::vector<TFieldData>& values) {
  const XSQLDA* out = stmt_->out.get();
  values.resize(static_cast<size_t>(out->sqld));
  for (int i = 0; i < out->sqld; ++i) {
    const XSQLVAR& v = out->sqlvar[i];
    TFieldData& d = values[i];
    d.null = v.sqlind && *v.sqlind < 0;
    d.integer = 0;
    d.number = 0;
    d.blob_id = 0;
    d.blob_loaded = false;
    const char* p = v.sqldata;
    switch (v.sqltype & ~1) {
      case SQL_TEXT:
        d.kind = TFieldData::Kind::kText;
        // CHAR keeps its full declared length, trailing pad included.
        if (d.null) d.bytes.clear(); else d.bytes.assign(p, v.sqllen);
        break;
      case SQL_VARYING: {
        d.kind = TFieldData::Kind::kText;
        unsigned short len;
        std::memcpy(&len, p, 2);
        if (d.null) d.bytes.clear(); else d.bytes.assign(p + 2, len);
        break;
      }
      case SQL_SHORT: { short x; std::memcpy(&x, p, 2); d.kind = TFieldData::Kind::kInteger; d.integer = x; break; }
      case SQL_LONG: { int32_t x; std::memcpy(&x, p, 4); d.kind = TFieldData::Kind::kInteger; d.integer = x; break; }
      case SQL_INT64: { int64_t x; std::memcpy(&x, p, 8); d.kind = TFieldData::Kind::kInteger; d.integer = x; break; }
      case SQL_FLOAT: { float x; std::memcpy(&x, p, 4); d.kind = TFieldData::Kind::kFloat; d.number = x; break; }
      case SQL_DOUBLE:
      case SQL_D_FLOAT: { double x; std::memcpy(&x, p, 8); d.kind = TFieldData::Kind::kFloat; d.number = x; break; }
      case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts; std::memcpy(&ts, p, sizeof ts);
        d.kind = TFieldData::Kind::kDateTime; d.number = TimestampToDateTime(ts); break;
      }
      case SQL_TYPE_DATE: {
        ISC_DATE x; std::memcpy(&x, p, sizeof x);
        d.kind = TFieldData::Kind::kDateTime; d.number = static_cast<double>(x - kDateOffset); break;
      }
      case SQL_TYPE_TIME: {
        ISC_TIME x; std::memcpy(&x, p, sizeof x);
        d.kind = TFieldData::Kind::kDateTime; d.number = static_cast<double>(x) / kTimeUnitsPerDay; break;
      }
      case SQL_BLOB: {
        d.kind = TFieldData::Kind::kBlob;
        // Swapping with an empty string frees the capacity too, so a large document from the
        // previous row is not kept in a reused slot.
        std::string().swap(d.bytes);  // a document passed is not kept
        if (!d.null) std::memcpy(&d.blob_id, p, sizeof d.blob_id);
        break;
      }
      case SQL_BOOLEAN: d.kind = TFieldData::Kind::kBoolean; d.integer = *p ? 1 : 0; break;
      // A column of a type not handled here reads as null of kind kNone.
      default: d.kind = TFieldData::Kind::kNone; d.null = true; break;
    }
    if (d.null) { d.integer = 0; d.number = 0; }
  }
}

// A forward walk over stored documents (the export pass reads thousands of XML blobs) must not keep
// every document it has passed: a blob left behind is read again from its id if the walk returns.
void TSQLQuery::LeaveRow(size_t row) {
  // Blob contents are dropped only while a transaction remains in which they can be read again
  // from their ids; otherwise they are kept, since they could not be fetched again.
  if (CurrentTransaction() == 0 || row < first_row_ || row - first_row_ >= rows_.size()) return;
  for (TFieldData& data : rows_[row - first_row_]) {
    if (data.kind == TFieldData::Kind::kBlob && data.blob_loaded && !data.null) {
      std::string().swap(data.bytes);
      data.blob_loaded = false;
    }
  }
}

// A limit of -1 reads the blob whatever its length.
void TSQLQuery::LoadBlob(TFieldData& data) {
  int64_t length = 0;
  LoadBlobUpTo(data, -1, length);
}

// A negative limit reads the blob whatever its length, without asking it first.
bool TSQLQuery::LoadBlobUpTo(TFieldData& data, int64_t limit, int64_t& length) {
  const TSQLConnection::TCall call(LiveConnection());
  const unsigned int tr = CurrentTransaction();
  if (tr == 0) throw EDatabaseError("O conteúdo do blob não pode mais ser lido: a consulta foi fechada");
  ISC_STATUS_ARRAY status;
  isc_db_handle* db = connection_.DatabaseHandle();
  isc_tr_handle trh = tr;
  isc_blob_handle blob = 0;
  ISC_QUAD id;
  std::memcpy(&id, &data.blob_id, sizeof id);
  if (isc_open_blob2(status, db, &trh, &blob, &id, 0, nullptr)) connection_.RaiseError(status);
  // On a read failure the blob is closed unless the attachment is gone, and the error is raised;
  // the lambda never returns.
  const auto fail = [&] {
    ISC_STATUS_ARRAY ignored;
    if (!StatusSaysConnectionLost(status)) isc_close_blob(ignored, &blob);
    connection_.RaiseError(status);
  };
  if (limit >= 0) {
    const char item = isc_info_blob_total_length;
    char buffer[32];
    if (isc_blob_info(status, &blob, 1, &item, sizeof buffer, buffer)) fail();
    // When the server omits the total length, the limit is not applied and the whole blob is read.
    if (buffer[0] == isc_info_blob_total_length) {
      const short size = static_cast<short>(isc_vax_integer(buffer + 1, 2));
      length = isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(buffer + 3), size);
      if (length > limit) {
        if (isc_close_blob(status, &blob)) connection_.RaiseError(status);
        return false;
      }
    }
  }
  data.bytes.clear();
  char buffer[32768];
  for (;;) {
    unsigned short got = 0;
    const ISC_STATUS rc = isc_get_segment(status, &blob, &got, sizeof buffer, buffer);
    // isc_segment means the buffer held only part of a segment; the rest comes with the next call.
    if (rc == isc_segstr_eof) break;
    if (rc != 0 && rc != isc_segment) fail();
    data.bytes.append(buffer, got);
  }
  if (isc_close_blob(status, &blob)) connection_.RaiseError(status);
  length = static_cast<int64_t>(data.bytes.size());
  return true;
}

// With the connection already freed, only local state is reset: the handles died with the
// attachment and calling the client would reach freed memory.
void TSQLQuery::Close() {
  if (connection_alive_.expired()) {
    // The attachment was detached with the connection, and the client freed these handles with it.
    active_ = false;
    cursor_open_ = false;
    stmt_.reset();
    own_tr_ = 0;
    ResetRows();
    return;
  }
  // The connection is used directly, since LiveConnection would throw; it was just checked to be
  // alive.
  const TSQLConnection::TCall call(connection_);
  active_ = false;
  cursor_open_ = false;
  ReleaseStatement();
  if (own_tr_ != 0) EndOwnTransaction(true);  // a read-only transaction: nothing to lose
  ResetRows();
}

// Every path that talks to the server goes through here, so use after the connection is freed
// raises a plain error rather than crashing.
TSQLConnection& TSQLQuery::LiveConnection() {
  if (connection_alive_.expired())
    throw EDatabaseError("Consulta usada depois de liberada a sua conexão com o banco de dados");
  return connection_;
}

// The handles of an attachment lost (or replaced since) are the client's no longer: nothing is sent.
bool TSQLQuery::AttachmentAlive() const {
  // Compares the attachment number recorded at Open with the connection's current one, so handles
  // of an attachment replaced by a later Open are never sent to the new one.
  return connection_.Connected() && attachment_ == connection_.Attachment();
}

// The local statement record is always dropped; a failed free only abandons the attachment when
// the status says it is gone.
void TSQLQuery::ReleaseStatement() {
  if (!stmt_) return;
  ISC_STATUS_ARRAY status;
  if (stmt_->handle && AttachmentAlive() && isc_dsql_free_statement(status, &stmt_->handle, DSQL_drop))
    connection_.AbandonIfLost(status);
  stmt_.reset();
}

// A rollback's failure is not reported (an error is already on its way), but one that says the
// attachment is gone keeps the next call from waiting on it.
void TSQLQuery::EndOwnTransaction(bool commit) {
  // own_tr_ is cleared before any call, so when the commit fails and raises, the catch in Open or
  // ExecSQL sees no transaction and does not end it a second time.
  isc_tr_handle tr = own_tr_;
  own_tr_ = 0;
  if (tr == 0 || !AttachmentAlive()) return;
  ISC_STATUS_ARRAY status;
  if (!commit) {
    if (isc_rollback_transaction(status, &tr)) connection_.AbandonIfLost(status);
    return;
  }
  if (isc_commit_transaction(status, &tr) == 0) return;
  ISC_STATUS_ARRAY ignored;
  // A failed commit is rolled back, unless the attachment is gone, so the transaction does not
  // stay open on the server; then the commit's error is raised.
  if (!StatusSaysConnectionLost(status)) isc_rollback_transaction(ignored, &tr);
  connection_.RaiseError(status);
}

// Runs a statement once in a writable transaction of the layer's own that is committed at once, or
// in the explicit one, and stores the count of rows changed. Rows of a select are not fetched.
void TSQLQuery::ExecSQL(bool) {
  const TSQLConnection::TCall call(LiveConnection());
  Close();
  rows_affected_ = 0;
  const bool explicit_tr = connection_.InTransaction();
  const unsigned int tr = explicit_tr ? *connection_.ExplicitTransactionHandle() : connection_.StartOwnTransaction(false);
  attachment_ = connection_.Attachment();
  if (!explicit_tr) own_tr_ = tr;
  try {
    Prepare(tr);
    ISC_STATUS_ARRAY status;
    isc_tr_handle trh = tr;
    // Output buffers are passed for non-select statements that return a row, such as RETURNING or
    // EXECUTE PROCEDURE, so execute2 has somewhere to write them.
    XSQLDA* out = stmt_->out->sqld > 0 && stmt_->type != isc_info_sql_stmt_select ? stmt_->out.get() : nullptr;
    if (isc_dsql_execute2(status, &trh, &stmt_->handle, 3, stmt_->in.get(), out)) connection_.RaiseError(status);
    char item = isc_info_sql_records;
    char buffer[64];
    // The reply is the item code and a 2-byte length, then sub-items of code, 2-byte length and
    // value, up to isc_info_end. Insert, update and delete counts are summed and select counts
    // ignored; if the info call fails, rows_affected_ stays 0.
    if (isc_dsql_sql_info(status, &stmt_->handle, 1, &item, sizeof buffer, buffer) == 0 &&
        buffer[0] == isc_info_sql_records) {
      const char* p = buffer + 3;
      while (*p != isc_info_end) {
        const char code = *p++;
        const short len = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        const long count = isc_vax_integer(p, len);
        p += len;
        if (code == isc_info_req_insert_count || code == isc_info_req_update_count ||
            code == isc_info_req_delete_count)
          rows_affected_ += count;
      }
    }
    // The statement is released before the commit, so a commit failure leaves no statement behind.
    ReleaseStatement();
    if (!explicit_tr) EndOwnTransaction(true);
  } catch (...) {
    ReleaseStatement();
    if (own_tr_ != 0) EndOwnTransaction(false);
    throw;
  }
}

// Counts by wrapping the current SQL in a CTE and running it as a separate query, so this query's
// cursor and position are untouched. Parameter values are copied by name; a result at Eof counts
// as 0.
int TSQLQuery::RecordCount() {
  TSQLQuery count(LiveConnection());
  count.SetParamCheck(param_check_);
  count.SetSQL("WITH vtable AS (" + sql_.Text() + ") SELECT COUNT(*) FROM vtable");
  for (int i = 0; i < count.Params().Count(); ++i)
    if (TParam* p = params_.FindParam(count.Params()[i].Name())) count.Params()[i] = *p;
  count.Open();
  return count.Eof() ? 0 : count.Fields(0).AsInteger();
}

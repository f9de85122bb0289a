/*
 * Builds INSERT, UPDATE, UPDATE OR INSERT, DELETE and raw SQL statements as text, writing each
 * Variant as a literal suited to the column's Firebird kind read from the connection's table
 * metadata. Callers Prepare a kind and table, then call SetValue or Where per column. PlaceValue
 * turns each value into a literal through ColumnLiteral, and PlaceLiteral appends it to the column
 * list, value list or WHERE conditions. BuildSQL joins head, columns, values and tail; Execute
 * hands that text to ExecuteSQL, which binds long texts and streamed bytes as blob parameters and
 * maps foreign-key and deadlock errors to their own exceptions.
 */
#include "foundation/data/query_builder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "foundation/data/database_errors.h"
#include "foundation/data/kro_query.h"
#include "foundation/data/thread_connection_pool.h"
#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/scrambler.h"  // HexEncode
#include "foundation/str_utils.h"
#include "foundation/text.h"

namespace {

using Kind = TFirebirdFieldKind;

// Texts longer than this travel as blob parameters: a literal that size would bloat the statement.
constexpr size_t kMaxInlineBlobChars = 255;
// The ERP stores "no date" in a NOT NULL date column as 1 January 1900.
constexpr TDateTime kNoDate = 2;

// Every refused number ends here, with a message naming the field and the text as given.
[[noreturn]] void RefuseNumber(const TFieldDefinition& field, const std::string& text) {
  throw KroInvalidArgument("Valor \"" + text + "\" não é um número válido para o campo " + field.Name);
}

// A number written by a person or by the ERP: "12.5", "12,5", "-1.234,56". With a comma, the comma
// is the decimal separator and dots group thousands; without one, a single dot is the decimal
// separator. Returns the plain form "-1234.56", or false when the text is not a number.
bool NormalizeNumberText(std::string_view text, std::string& out) {
  // Dots are dropped only when a comma is present, so "1.234,56" becomes "1234.56" while "1.5"
  // keeps its dot; "1.234.567" with no comma fails on its second dot.
  std::string s;
  const bool has_comma = text.find(',') != std::string_view::npos;
  for (char c : text) {
    if (has_comma && c == '.') continue;
    s += (c == ',') ? '.' : c;
  }
  size_t i = 0;
  std::string result;
  // A leading plus is dropped and a minus kept, so "+7" yields "7".
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    if (s[i] == '-') result += '-';
    ++i;
  }
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (IsDigit(c)) {
      digits = true;
      result += c;
    } else if (c == '.' && !point) {
      point = true;
      result += c;
    } else {
      return false;
    }
  }
  // A lone sign or point has no digits and is refused.
  if (!digits) return false;
  // A trailing point is dropped and a leading one gets a zero: "5." gives "5", ",5" gives "0.5"
  // and "-,5" gives "-0.5".
  if (result.back() == '.') result.pop_back();
  if (result.front() == '.' || result.rfind("-.", 0) == 0) result.insert(result.front() == '-' ? 1 : 0, "0");
  out = result;
  return true;
}

bool ParseInteger(std::string_view text, int64_t& out) {
  // After an optional plus, from_chars must consume the whole rest; an empty text, a lone "+" or a
  // value beyond 64 bits fails.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

// "hh:nn" or "hh:nn:ss".
bool ParseTimeText(std::string_view text, TDateTime& out) {
  // Reads up to three groups of one or two digits separated by colons, with hours and minutes
  // required: "7:05" gives 07:05:00, while "7", "7:" and "7:05:00:01" fail; missing seconds stay
  // 0.
  int parts[3] = {0, 0, 0};
  int count = 0;
  size_t i = 0;
  while (count < 3) {
    const size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == start || i - start > 2) return false;
    std::from_chars(text.data() + start, text.data() + i, parts[count]);
    ++count;
    if (i == text.size()) break;
    if (text[i] != ':') return false;
    ++i;
  }
  if (i != text.size() || count < 2) return false;
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
  out = EncodeTime(parts[0], parts[1], parts[2], 0);
  return true;
}

// "dd/mm/yyyy" (also with "." or "-"), optionally followed by a blank and a time.
bool ParseDateText(std::string_view text, TDateTime& out) {
  // Only the first blank splits date from time; the rest is trimmed and must parse as a time, else
  // the whole text is refused.
  const size_t blank = text.find(' ');
  std::string_view date_part = text.substr(0, blank);
  int parts[3] = {0, 0, 0};
  size_t i = 0;
  for (int k = 0; k < 3; ++k) {
    const size_t start = i;
    while (i < date_part.size() && IsDigit(date_part[i])) ++i;
    // Each group takes one to four digits and is read as day, month, year in that order; the two
    // separators need not match, and TryEncodeDate rejects impossible combinations such as month
    // 13.
    if (i == start || i - start > 4) return false;
    std::from_chars(date_part.data() + start, date_part.data() + i, parts[k]);
    if (k < 2) {
      if (i >= date_part.size() || (date_part[i] != '/' && date_part[i] != '.' && date_part[i] != '-')) return false;
      ++i;
    }
  }
  if (i != date_part.size()) return false;
  TDateTime date = 0;
  if (!TryEncodeDate(parts[2], parts[1], parts[0], date)) return false;
  TDateTime time = 0;
  if (blank != std::string_view::npos && !ParseTimeText(Trim(text.substr(blank)), time)) return false;
  out = date + time;
  return true;
}

// Quotes outside text; the ERP's texts never hold a double quote, so one becomes a blank.
std::string TextLiteral(std::string text, bool blob_column, bool hex_blob_inline) {
  // Double quotes become blanks first; a text reading exactly NULL passes unquoted so the
  // statement gets SQL NULL, and a blob column in hex mode gets the hex literal of the Win-1252
  // bytes.
  for (char& c : text) {
    if (c == '"') c = ' ';
  }
  if (text == "NULL") return text;
  if (blob_column && hex_blob_inline) return HexBlobLiteral(Utf8ToWin1252(text));
  return QuotedStr(text);
}

std::string CharLiteral(const TFieldDefinition& field, const Variant& value, bool hex) {
  // A NOT NULL character column gets a single blank for an absent value, any other column NULL;
  // the same choice covers an empty text and the text NULL.
  const std::string null_literal = field.NotNull ? "' '" : "NULL";
  if (value.IsEmptyOrNull()) return null_literal;
  // A boolean is written as the ERP's "S" or "N".
  std::string text = value.Type() == TVarType::Boolean ? (value.AsBoolean() ? "S" : "N") : value.AsString();
  if (text.empty()) return null_literal;
  // Other programs on this database expect over-long texts cut to the column, not refused.
  if (field.CharLength > 0 && utf8::Length(text) > static_cast<size_t>(field.CharLength)) {
    text = utf8::Left(text, field.CharLength);
  }
  // blob_column is false here, so character columns are quoted even in hex mode.
  std::string literal = TextLiteral(text, false, hex);
  return literal == "NULL" ? null_literal : literal;
}

// Absent values and blank texts count as 0 and booleans as 1 or 0; a text must be a plain integer,
// so "12.5" or "1.000" is refused, and a floating value is accepted only inside the 64-bit range.
int64_t IntegerOf(const TFieldDefinition& field, const Variant& value) {
  if (value.IsEmptyOrNull()) return 0;
  if (value.Type() == TVarType::Boolean) return value.AsBoolean() ? 1 : 0;
  if (value.IsText()) {
    const std::string text = Trim(value.AsString());
    if (text.empty()) return 0;
    int64_t n = 0;
    if (!ParseInteger(text, n)) RefuseNumber(field, text);
    return n;
  }
  if (value.IsInteger()) return value.AsInt64();
  const double d = value.AsDouble();
  // Beyond the 64-bit range the conversion has no meaning; no column could hold the value anyway.
  if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) RefuseNumber(field, value.AsString());
  return value.AsInt64();
}

// Works in long double; a text goes through NormalizeNumberText, so "1.234,56" reads as 1234.56.
long double NumberOf(const TFieldDefinition& field, const Variant& value) {
  if (value.IsEmptyOrNull()) return 0;
  if (value.Type() == TVarType::Boolean) return value.AsBoolean() ? 1 : 0;
  if (value.Type() == TVarType::Currency) return value.AsCurrency().ToLongDouble();
  if (value.IsText()) {
    const std::string text = Trim(value.AsString());
    if (text.empty()) return 0;
    std::string plain;
    if (!NormalizeNumberText(text, plain)) RefuseNumber(field, text);
    // The normalized text always uses a point, which is why the SQL settings parse it.
    return StrToFloat(plain, SQLFormatSettings());
  }
  if (value.IsInteger()) return static_cast<long double>(value.AsInt64());
  const double d = value.AsDouble();
  if (!std::isfinite(d)) RefuseNumber(field, value.AsString());
  return d;
}

std::string IntegerLiteral(const TFieldDefinition& field, const Variant& value) {
  // SubType 0 is a plain integer column: zero stands for absent and is written NULL unless the
  // column is NOT NULL.
  if (field.SubType == 0) {
    const int64_t n = IntegerOf(field, value);
    if (n == 0 && !field.NotNull) return "NULL";
    return std::to_string(n);
  }
  // NUMERIC and DECIMAL kept in an integer type: written with the column's decimals.
  const long double n = NumberOf(field, value);
  // Zero again means absent; a NOT NULL column gets "0.00" whatever its scale.
  if (n == 0) return field.NotNull ? "0.00" : "NULL";
  // Scale is negative for decimals: a scale of -2 gives mask "##0.00", so 1234.5 is written
  // "1234.50"; the count is kept between 0 and 18.
  const int decimals = std::min(std::max(-field.Scale, 0), 18);
  const std::string mask = decimals == 0 ? "##0" : "##0." + std::string(decimals, '0');
  return FormatFloatL(mask, n, SQLFormatSettings());
}

std::string FloatLiteral(const TFieldDefinition& field, const Variant& value) {
  // Writes the value's own text rather than rounding: integers via to_string, currency and doubles
  // with the SQL settings' point, texts normalized.
  std::string text;
  if (value.IsEmptyOrNull()) {
    // stays empty
  } else if (value.Type() == TVarType::Boolean) {
    text = value.AsBoolean() ? "1" : "0";
  } else if (value.IsText()) {
    const std::string trimmed = Trim(value.AsString());
    if (!trimmed.empty() && !NormalizeNumberText(trimmed, text)) RefuseNumber(field, trimmed);
  } else if (value.IsInteger()) {
    text = std::to_string(value.AsInt64());
  } else if (value.Type() == TVarType::Currency) {
    text = CurrToStr(value.AsCurrency(), SQLFormatSettings());
  } else {
    const double d = value.AsDouble();
    if (!std::isfinite(d)) RefuseNumber(field, value.AsString());
    text = FloatToStr(d, SQLFormatSettings());
  }
  // Only an empty text falls back, so an explicit 0 is written "0", unlike the integer columns.
  if (text.empty()) return field.NotNull ? "0.00" : "NULL";
  return text;
}

bool IsFloatOrDate(const Variant& value) { return value.IsFloat() || value.Type() == TVarType::Date; }

std::string DateLiteral(const TFieldDefinition& field, const Variant& value) {
  TDateTime date = 0;
  // A number is read as a TDateTime serial; an integer counts only in a NOT NULL column, and in a
  // nullable one goes to the time-of-day reading below, where a plain number's text fails and
  // yields NULL.
  if (IsFloatOrDate(value) || (field.NotNull && value.IsInteger())) {
    date = value.AsDouble();
  } else if (value.IsText()) {
    if (!ParseDateText(Trim(value.AsString()), date)) date = 0;
  } else if (!value.IsEmptyOrNull() && !field.NotNull) {
    // Anything else is read from its text as a time of day, as the ERP did.
    if (!ParseTimeText(Trim(value.AsString()), date)) date = 0;
  }
  // Zero, negative or unparsable values mean no date: NULL when allowed, else kNoDate, so a NOT
  // NULL column always gets a date.
  if (!std::isfinite(date) || date <= 0) {
    if (!field.NotNull) return "NULL";
    date = kNoDate;
  }
  // DATE columns get only the day, TIMESTAMP columns the day and time.
  return "'" + FormatDateTime(field.Kind == Kind::fkDate ? "dd.mm.yyyy" : "dd.mm.yyyy hh:nn:ss", date) + "'";
}

std::string TimeLiteral(const TFieldDefinition& field, const Variant& value) {
  // kNoDate is a whole number, so its time of day is midnight.
  TDateTime time = kNoDate;
  bool have = false;
  if (IsFloatOrDate(value) || value.IsInteger()) {
    time = value.AsDouble();
    have = std::isfinite(time);
  } else if (value.IsText()) {
    const std::string text = Trim(value.AsString());
    // The texts 00:00:00, 00/00/00 and NULL count as absent; other texts may be a time or a date
    // with optional time, of which only the time part is written.
    if (text != "00:00:00" && text != "00/00/00" && text != "NULL") {
      have = ParseTimeText(text, time) || ParseDateText(text, time);
    }
  }
  if (!have) {
    if (!field.NotNull) return "NULL";
    time = kNoDate;
  }
  const std::string text = FormatDateTime("hh:nn:ss", time);
  // Midnight is treated as no time: a nullable column gets NULL, so a plain date never writes
  // 00:00:00 there, while a NOT NULL column gets '00:00:00'.
  if (text == "00:00:00" && !field.NotNull) return "NULL";
  return "'" + text + "'";
}

TColumnLiteral Plain(std::string literal) {
  TColumnLiteral result;
  result.Literal = std::move(literal);
  return result;
}

// An empty text or NULL (any case) gives a blank string in a NOT NULL blob and NULL otherwise.
TColumnLiteral BlobLiteral(const TFieldDefinition& field, const Variant& value, bool hex) {
  const std::string text = value.IsEmptyOrNull() ? std::string() : value.AsString();
  if (field.NotNull && (text.empty() || SameText(text, "NULL"))) return Plain("' '");
  if (text.empty()) return Plain("NULL");
  // Over 255 characters the text is not inlined: it becomes a :name marker, and PlaceValue keeps
  // the text to be bound as a memo parameter.
  if (utf8::Length(text) > kMaxInlineBlobChars) {
    TColumnLiteral result = Plain(":" + field.Name);
    result.BlobParam = true;
    result.BlobText = text;
    return result;
  }
  return Plain(TextLiteral(text, true, hex));
}

}  // namespace

std::string HexBlobLiteral(const std::string& bytes) { return "x'" + HexEncode(bytes) + "'"; }

TFirebirdHexBLOB TFirebirdHexBLOB::FromBytes(const std::string& bytes) {
  TFirebirdHexBLOB blob;
  blob.text_ = HexBlobLiteral(bytes);
  return blob;
}

// Dispatches on the column's Firebird kind; only blobs can yield a parameter instead of a literal,
// and a kind outside the switch throws.
TColumnLiteral ColumnLiteral(const TFieldDefinition& field, const Variant& value, bool hex_blob_inline) {
  switch (field.Kind) {
    case Kind::fkChar:
    case Kind::fkVarChar:
      return Plain(CharLiteral(field, value, hex_blob_inline));
    case Kind::fkSmallInt:
    case Kind::fkInteger:
    case Kind::fkBigInt:
      return Plain(IntegerLiteral(field, value));
    case Kind::fkFloat:
    case Kind::fkDouble:
      return Plain(FloatLiteral(field, value));
    case Kind::fkDate:
    case Kind::fkTimestamp:
      return Plain(DateLiteral(field, value));
    case Kind::fkTime:
      return Plain(TimeLiteral(field, value));
    case Kind::fkBlob:
      return BlobLiteral(field, value, hex_blob_inline);
  }
  throw Exception("tipo de campo desconhecido");
}

// Literals for the markers of hand-written SQL: Unicode strings are trimmed and quoted, dates
// written by day or with time, and finite floats and every other type left to VarToSQLLiteral.
std::string RawLiteral(const Variant& value) {
  switch (value.Type()) {
    case TVarType::Single:
    case TVarType::Double:
      // A value that is no number must not turn into NULL unnoticed inside a hand-written statement.
      if (!std::isfinite(value.AsDouble())) throw KroInvalidArgument("Valor numérico inválido: " + value.AsString());
      break;
    case TVarType::Date: {
      const double d = value.AsDouble();
      // A whole serial is midnight, so only the day is written.
      return "'" + FormatDateTime(d == std::trunc(d) ? "dd.mm.yyyy" : "dd.mm.yyyy hh:nn:ss", d) + "'";
    }
    case TVarType::UString:
      return QuotedStr(Trim(value.AsString()));
    default:
      break;
  }
  return VarToSQLLiteral(value);
}

// A marker matching name (any case) is replaced by text; every other marker is written back with
// its colon.
std::string ReplaceMarker(const std::string& sql, const std::string& name, const std::string& text) {
  return MapSQLParams(sql, [&](const std::string& marker) { return SameText(marker, name) ? text : ":" + marker; });
}

// Splits the upper-cased text at blanks and commas outside double quotes, then matches the leading
// words against the known forms. "INSERT INTO T(A, B)" gives the words INSERT, INTO, T(A, B), and
// the name T; a SELECT gives an empty name.
std::string TableNameOfSQL(const std::string& sql) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  for (char c : UpperCase(sql)) {
    if (c == '"') {
      quoted = !quoted;
      word += c;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',')) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));

  struct Form {
    std::vector<std::string> lead;
    size_t position;  // 1-based word holding the table name
  };
  // Longest forms first: "UPDATE OR INSERT INTO t" must not be read as an UPDATE of the table "OR".
  static const Form kForms[] = {
      {{"UPDATE", "OR", "INSERT", "INTO"}, 5},
      {{"DELETE", "*", "FROM"}, 4},
      {{"INSERT", "INTO"}, 3},
      {{"DELETE", "FROM"}, 3},
      {{"UPDATE"}, 2},
  };
  for (const Form& form : kForms) {
    // std::equal compares only the lead words; the count check guarantees the name word exists.
    if (words.size() < form.position || !std::equal(form.lead.begin(), form.lead.end(), words.begin())) continue;
    std::string name = words[form.position - 1];
    // Blanks inside quotes do not split, so "my table" comes back whole, without quotes but
    // upper-cased like the rest.
    if (name.size() >= 2 && name.front() == '"') {
      const size_t close = name.find('"', 1);
      return name.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    // Text from a parenthesis on is cut, keeping the table name before a column list.
    return name.substr(0, name.find('('));
  }
  return {};
}

// ---- TAbstractQueryBuilder ----

IQueryBuilder& TAbstractQueryBuilder::SetSQL(const std::string& sql) {
  // A raw statement: the kind becomes qbRawSQL and the table name is read from the text.
  sql_ = TrimLeft(sql);
  kind_ = TQueryBuilderKind::qbRawSQL;
  table_name_ = TableNameOfSQL(sql_);
  return *this;
}

// Joins the parts Prepare and the Place calls filled; a plain INSERT ignores tail_, so conditions
// placed on it are left out, and qbWhere builds nothing.
std::string TAbstractQueryBuilder::BuildSQL() const {
  std::string text;
  switch (kind_) {
    case TQueryBuilderKind::qbInsert:
      text = head_ + " (" + columns_ + ") VALUES (" + values_ + ") ";
      break;
    case TQueryBuilderKind::qbInsertReturning:
    case TQueryBuilderKind::qbUpdateOrInsert:
      text = head_ + " (" + columns_ + ") VALUES (" + values_ + ") " + tail_;
      break;
    case TQueryBuilderKind::qbUpdate:
      text = head_ + values_ + " " + tail_;
      break;
    case TQueryBuilderKind::qbDelete:
      text = head_ + " " + tail_;
      break;
    case TQueryBuilderKind::qbRawSQL:
      text = sql_;
      break;
    case TQueryBuilderKind::qbWhere:
      break;
  }
  return Trim(text);
}

std::string TAbstractQueryBuilder::GetSQL() const {
  std::string text = BuildSQL();
  // In hex mode each blob marker is replaced by the hex literal of its bytes (streamed bytes as
  // they are, texts in Win-1252), so the text stands alone; Execute runs BuildSQL's text with
  // markers and binds them instead.
  if (hex_blob_inline_) {
    for (const TBlobParam& p : blob_params_) {
      text = ReplaceMarker(text, p.Name, HexBlobLiteral(p.Raw ? p.Bytes : Utf8ToWin1252(p.Text)));
    }
  }
  return text;
}

IQueryBuilder& TAbstractQueryBuilder::Prepare(TQueryBuilderKind kind, const std::string& table_name,
                                              const std::string& extra) {
  // kind_ and the table name are set and a blank name throws before the previous statement's parts
  // are cleared; after the clearing the builder starts a fresh statement.
  kind_ = kind;
  table_name_ = Trim(table_name);
  has_values_ = false;
  if (table_name_.empty()) throw Exception("Nome da tabela não informado!");
  head_.clear();
  columns_.clear();
  values_.clear();
  tail_.clear();
  conditions_.clear();
  blob_params_.clear();
  // extra means the RETURNING columns, the WHERE tail of an UPDATE or DELETE, or the MATCHING
  // columns; a plain INSERT ignores it.
  switch (kind) {
    case TQueryBuilderKind::qbInsert:
      head_ = "INSERT INTO " + table_name_;
      break;
    case TQueryBuilderKind::qbInsertReturning:
      head_ = "INSERT INTO " + table_name_;
      tail_ = "RETURNING " + extra;
      break;
    case TQueryBuilderKind::qbUpdate:
      head_ = "UPDATE " + table_name_ + " SET ";
      tail_ = extra;
      break;
    case TQueryBuilderKind::qbDelete:
      head_ = "DELETE FROM " + table_name_;
      tail_ = extra;
      break;
    case TQueryBuilderKind::qbUpdateOrInsert:
      head_ = "UPDATE OR INSERT INTO " + table_name_;
      if (!extra.empty()) tail_ = "MATCHING (" + extra + ")";
      break;
    default:
      break;
  }
  return *this;
}

// Only the kind and the values flag change; the parts already built stay.
IQueryBuilder& TAbstractQueryBuilder::SetKind(TQueryBuilderKind kind) {
  kind_ = kind;
  has_values_ = false;
  return *this;
}

// In raw mode the value replaces the :column marker through RawLiteral; otherwise the base only
// records that values were given.
IQueryBuilder& TAbstractQueryBuilder::SetValue(const std::string& column, const Variant& value) {
  has_values_ = true;
  if (kind_ == TQueryBuilderKind::qbRawSQL) sql_ = ReplaceMarker(sql_, Trim(column), RawLiteral(value));
  return *this;
}

IQueryBuilder& TAbstractQueryBuilder::SetBlob(const std::string&, std::istream&) { return *this; }

// The literal goes in as given, with no column name; for an UPDATE it must already read
// column=value.
IQueryBuilder& TAbstractQueryBuilder::AddValue(const std::string& literal) {
  if (!values_.empty()) values_ += ", ";
  values_ += literal;
  has_values_ = true;
  return *this;
}

IQueryBuilder& TAbstractQueryBuilder::Where(const std::string&, const Variant&) { return *this; }

// Conditions are joined with AND, and tail_ becomes all of them, replacing whatever tail Prepare
// set (RETURNING, MATCHING or a WHERE text).
IQueryBuilder& TAbstractQueryBuilder::AddCondition(const std::string& condition) {
  conditions_ += (conditions_.empty() ? " WHERE " : " AND ") + condition;
  tail_ = conditions_;
  return *this;
}

// The callback runs before the text is built, so it can still add values or conditions; a raw
// statement runs as sql_ holds it after its markers were replaced.
void TAbstractQueryBuilder::Execute() {
  if (OnBeforeExecute) OnBeforeExecute(*this);
  if (kind_ != TQueryBuilderKind::qbRawSQL) sql_ = BuildSQL();
  ExecuteSQL(sql_);
}

void TAbstractQueryBuilder::Delete(const std::string& table_name, const std::string& tail) {
  Prepare(TQueryBuilderKind::qbDelete, table_name, tail);
  Execute();
}

void TAbstractQueryBuilder::PlaceLiteral(TQueryBuilderKind kind, const std::string& column,
                                         const std::string& literal) {
  // The placement decides where the literal goes, not the builder's kind: Where passes qbWhere
  // while an UPDATE is being built.
  switch (kind) {
    case TQueryBuilderKind::qbInsert:
    case TQueryBuilderKind::qbInsertReturning:
    case TQueryBuilderKind::qbUpdateOrInsert:
      if (!columns_.empty()) columns_ += ", ";
      columns_ += column;
      if (!values_.empty()) values_ += ", ";
      values_ += literal;
      break;
    case TQueryBuilderKind::qbUpdate:
      if (!values_.empty()) values_ += ", ";
      values_ += column + "=" + literal;
      break;
    case TQueryBuilderKind::qbWhere:
      // "COL=NULL" is never true; a condition on an absent value means IS NULL.
      conditions_ += (conditions_.empty() ? " WHERE " : " AND ") + column +
                     (literal == "NULL" ? std::string(" IS NULL") : "=" + literal);
      // A condition always reaches the statement: an UPDATE or DELETE that lost it would touch
      // every row of the table.
      tail_ = conditions_;
      break;
    // DELETE has no value list and raw SQL replaces markers instead, so a literal placed under
    // either is dropped.
    case TQueryBuilderKind::qbDelete:
    case TQueryBuilderKind::qbRawSQL:
      break;
  }
}

// ---- TQueryBuilder ----

TQueryBuilder::TQueryBuilder(TSQLConnection* connection) : connection_(connection) {
  // Without a connection the thread's connection is required; marker parsing starts off, and
  // ExecuteSQL turns it on once blob parameters are needed.
  if (connection_ == nullptr) connection_ = &RequireThreadConnection();
  query_ = std::make_unique<TSQLQuery>(*connection_);
  query_->SetParamCheck(false);
}

TQueryBuilder::~TQueryBuilder() { query_.reset(); }

// The column's definition comes from the connection's Tables() metadata for the current table;
// last_field_ keeps the last one looked up.
const TFieldDefinition& TQueryBuilder::FieldOf(const std::string& column) {
  const TFieldDefinition& field = connection_->Tables().GetTable(TableName(), *connection_).FieldByName(column);
  last_field_ = &field;
  return field;
}

IQueryBuilder& TQueryBuilder::SetValue(const std::string& column, const Variant& value) {
  if (Kind() == TQueryBuilderKind::qbRawSQL) return TAbstractQueryBuilder::SetValue(column, value);
  PlaceValue(Kind(), column, value);
  return *this;
}

IQueryBuilder& TQueryBuilder::Where(const std::string& column, const Variant& value) {
  PlaceValue(TQueryBuilderKind::qbWhere, column, value);
  return *this;
}

void TQueryBuilder::PlaceValue(TQueryBuilderKind placement, const std::string& column, const Variant& value) {
  MarkHasValues();
  const std::string name = Trim(column);
  // The statement and the blob parameter use the metadata's field name, not the caller's spelling;
  // the hook gets the trimmed name as given.
  const TFieldDefinition& field = FieldOf(name);
  TColumnLiteral literal = ColumnLiteral(field, value, GetHexBlobInline());
  // A long text is queued as a memo parameter named after the column and bound in ExecuteSQL.
  if (literal.BlobParam) AddBlobParam({field.Name, std::move(literal.BlobText), {}, false});
  PlaceLiteral(placement, field.Name, literal.Literal);
  QueryBuilderHook().OnSetValue(*this, name, value);
}

IQueryBuilder& TQueryBuilder::SetBlob(const std::string& column, std::istream& stream) {
  MarkHasValues();
  const TFieldDefinition& field = FieldOf(Trim(column));
  // The whole stream is read into memory and bound as raw bytes under a :column marker.
  std::string bytes(std::istreambuf_iterator<char>(stream), {});
  AddBlobParam({field.Name, {}, std::move(bytes), true});
  PlaceLiteral(Kind(), field.Name, ":" + field.Name);
  return *this;
}

IQueryBuilder& TQueryBuilder::SetHexBlob(const std::string& column, const TFirebirdHexBLOB& blob) {
  MarkHasValues();
  const TFieldDefinition& field = FieldOf(Trim(column));
  // The prepared x'...' text goes straight into the statement, so nothing is bound for it.
  PlaceLiteral(Kind(), field.Name, blob.Text());
  return *this;
}

void TQueryBuilder::ExecuteSQL(const std::string& sql) {
  QueryBuilderHook().BeforeExecute(*this);
  // An INSERT ... RETURNING leaves the query open; it is closed before the next text is set.
  query_->Close();
  // Once a statement needed blob parameters, marker parsing stays on for this builder.
  if (!BlobParams().empty()) query_->SetParamCheck(true);
  query_->SetSQL(sql);
  // Parameters are bound by name after SetSQL has read the markers: raw bytes as a blob, texts as
  // a memo.
  for (const TBlobParam& p : BlobParams()) {
    TParam& param = query_->ParamByName(p.Name);
    if (p.Raw) {
      param.SetAsBlob(p.Bytes);
    } else {
      param.SetAsMemo(p.Text);
    }
  }
  // Emptied once bound, so the next statement starts without them and GetSQL no longer rewrites
  // these markers.
  ClearBlobParams();
  try {
    // RETURNING yields a row, so the statement is opened like a query rather than executed.
    if (Kind() == TQueryBuilderKind::qbInsertReturning) {
      query_->Open();
    } else {
      query_->ExecSQL();
    }
  } catch (const EDatabaseError& e) {
    // Foreign-key errors become EForeignKeyViolation; deadlocks not caused by a cancellation
    // become EFirebirdDeadlock carrying the statement, which ExplainLockConflict can quote; other
    // database errors pass unchanged.
    if (IsForeignKeyMessage(e.Message())) throw EForeignKeyViolation(e.Message());
    if (IsDeadlockMessage(e.Message()) && !IsCancelled(e))
      throw EFirebirdDeadlock(sql, e.Message(), e.SqlCode(), e.GdsCode());
    throw;
  }
  // The after-hook runs only when the statement succeeded.
  QueryBuilderHook().AfterExecute(*this);
}

IQueryBuilderHook& QueryBuilderHook() {
  // One static do-nothing hook, built on first use; every call to QueryBuilderHook returns it.
  static TDummyQueryBuilderHook hook;
  return hook;
}

// A nullptr connection means the calling thread's, as in the constructor.
std::unique_ptr<IQueryBuilder> NewQueryBuilder(TSQLConnection* connection) {
  return std::make_unique<TQueryBuilder>(connection);
}

/*
 * Reads a Firebird table's column and primary-key definitions from the system tables into a
 * TTable, and caches loaded tables in a TTableList guarded by a mutex. The TTable constructor runs
 * kColumnsSQL and then kPrimaryKeySQL with the upper-cased, quoted name put into their %s. It maps
 * each row's type code to a kind through FieldKindOf. GetTable returns a cached table or builds
 * one.
 */
#include "foundation/data/table_defs.h"

#include "foundation/data/kro_query.h"
#include "foundation/format.h"
#include "foundation/text.h"

namespace {

// Pairs a kind with the type codes it covers; a code listed under no kind makes FieldKindOf raise.
struct TKindCodes {
  TFirebirdFieldKind kind;
  std::initializer_list<int> codes;
};

// RDB$FIELD_TYPE codes of each kind.
const TKindCodes kKinds[] = {
    {TFirebirdFieldKind::fkChar, {14, 15}},         {TFirebirdFieldKind::fkVarChar, {37, 38, 40, 41}},
    {TFirebirdFieldKind::fkSmallInt, {7}},          {TFirebirdFieldKind::fkInteger, {8, 9}},
    {TFirebirdFieldKind::fkBigInt, {16}},           {TFirebirdFieldKind::fkFloat, {10, 11}},
    {TFirebirdFieldKind::fkDouble, {27}},           {TFirebirdFieldKind::fkDate, {12}},
    {TFirebirdFieldKind::fkTime, {13}},             {TFirebirdFieldKind::fkTimestamp, {35}},
    {TFirebirdFieldKind::fkBlob, {17, 261}},
};

// The constructor reads the result columns by position 0 to 8, so their order here must match;
// COALESCE gives 0 when neither flag is set, which reads as nullable.
constexpr char kColumnsSQL[] =
    "SELECT DISTINCT A.RDB$FIELD_NAME, A.RDB$FIELD_POSITION, B.RDB$FIELD_TYPE, B.RDB$FIELD_SUB_TYPE, "
    "B.RDB$CHARACTER_LENGTH, B.RDB$FIELD_SCALE, B.RDB$FIELD_PRECISION, B.RDB$SEGMENT_LENGTH, "
    // A NOT NULL declared on the column's domain binds the column as much as one on the column.
    "COALESCE(A.RDB$NULL_FLAG, B.RDB$NULL_FLAG, 0) "
    "FROM RDB$RELATION_FIELDS A LEFT JOIN RDB$FIELDS B ON B.RDB$FIELD_NAME = A.RDB$FIELD_SOURCE "
    "WHERE A.RDB$SYSTEM_FLAG = 0 AND B.RDB$SYSTEM_FLAG = 0 AND A.RDB$RELATION_NAME = %s "
    "ORDER BY A.RDB$RELATION_NAME, A.RDB$FIELD_POSITION";

// One row per primary-key column, with its name, position and type code at positions 0 to 2; a
// table without a primary key returns no rows.
constexpr char kPrimaryKeySQL[] =
    "SELECT DISTINCT A.RDB$FIELD_NAME, A.RDB$FIELD_POSITION, X.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS A "
    "JOIN RDB$RELATION_CONSTRAINTS C ON (C.RDB$RELATION_NAME = A.RDB$RELATION_NAME) "
    "JOIN RDB$FIELDS B ON (B.RDB$FIELD_NAME = A.RDB$FIELD_SOURCE) "
    "JOIN RDB$INDEX_SEGMENTS S ON (S.RDB$INDEX_NAME = C.RDB$INDEX_NAME) "
    "JOIN RDB$FIELDS X ON (X.RDB$FIELD_NAME = A.RDB$FIELD_SOURCE) "
    "WHERE C.RDB$RELATION_NAME = %s AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
    "AND A.RDB$FIELD_NAME = S.RDB$FIELD_NAME ORDER BY A.RDB$FIELD_POSITION";

}  // namespace

// Scans kKinds in order and returns the first kind listing field_type; e.g. code 16 with scale 0
// and precision 0 gives fkBigInt, while code 16 with scale -2 and precision 15 gives fkDouble.
TFirebirdFieldKind FieldKindOf(int field_type, int scale, int precision) {
  for (const auto& entry : kKinds)
    for (int code : entry.codes)
      if (code == field_type) {
        // A 64-bit column with decimals (NUMERIC(15,2)) is formatted as a decimal number.
        if (entry.kind == TFirebirdFieldKind::fkBigInt && (scale != 0 || precision != 0))
          return TFirebirdFieldKind::fkDouble;
        return entry.kind;
      }
  throw KroInvalidArgument(Format("Unknown Firebird field type number: \"%d\"", field_type));
}

EFieldNotFound::EFieldNotFound(const std::string& field, const std::string& table)
    : Exception(Format("Campo não econtrado !!!\r\nCampo: %s\r\nTabela: %s ", field, table)) {}

// The name is upper-cased before it is quoted into the queries and stored, so Name() and
// TTableList lookups compare upper-case names.
TTable::TTable(const std::string& name, TSQLConnection& connection) : name_(UpperCase(name)) {
  IQueryPtr query = NewQuery(&connection);
  query->SetParamCheck(false);
  query->OpenSQL(Format(kColumnsSQL, QuotedStr(name_)));
  TSQLQuery& q = query->Query();
  // An unknown table and a table with no user columns both raise, so no TTable is ever built with
  // no fields.
  if (q.Eof()) throw Exception(Format("Tabela \"%s\" não possui campos", name_));
  for (; !q.Eof(); q.Next()) {
    auto field = std::make_unique<TFieldDefinition>();
    field->Name = Trim(q.Fields(0).AsString());
    field->Position = q.Fields(1).AsInteger();
    field->SubType = q.Fields(3).AsInteger();
    field->CharLength = q.Fields(4).AsInteger();
    field->Scale = q.Fields(5).AsInteger();
    field->Precision = q.Fields(6).AsInteger();
    field->SegmentLength = q.Fields(7).AsInteger();
    field->NotNull = q.Fields(8).AsInteger() == 1;
    // Kind is computed after Scale and Precision are set because FieldKindOf uses them; an unknown
    // code raises and abandons the whole TTable.
    field->Kind = FieldKindOf(q.Fields(2).AsInteger(), field->Scale, field->Precision);
    fields_.push_back(std::move(field));
  }
  // No rows here is not an error: primary_key_ is simply left empty.
  query->OpenSQL(Format(kPrimaryKeySQL, QuotedStr(name_)));
  for (; !q.Eof(); q.Next()) {
    auto field = std::make_unique<TFieldDefinition>();
    field->Name = UpperCase(Trim(q.Fields(0).AsString()));
    field->Position = q.Fields(1).AsInteger();
    // Scale and precision are passed as 0, so a 64-bit key column keeps fkBigInt even when it is
    // declared with decimals.
    field->Kind = FieldKindOf(q.Fields(2).AsInteger(), 0, 0);
    primary_key_.push_back(std::move(field));
  }
}

TFieldDefinition& TTable::FieldByName(const std::string& name) const {
  const std::string wanted = UpperCase(name);
  for (const auto& field : fields_)
    if (UpperCase(field->Name) == wanted) return *field;
  throw EFieldNotFound(name, name_);
}

TTable* TTableList::Find(const std::string& name) {
  const std::string wanted = UpperCase(name);
  std::lock_guard<std::mutex> guard(lock_);
  for (const auto& table : tables_)
    if (table->Name() == wanted) return table.get();
  return nullptr;
}

// Find takes and releases the lock itself; a TTable constructor that throws leaves tables_
// untouched.
TTable& TTableList::GetTable(const std::string& name, TSQLConnection& connection) {
  if (TTable* found = Find(name)) return *found;
  // Loaded outside the lock: two threads that miss together both load; the first entry wins lookups.
  auto table = std::make_unique<TTable>(name, connection);
  std::lock_guard<std::mutex> guard(lock_);
  tables_.push_back(std::move(table));
  // The reference stays valid as tables_ grows, since only the owning pointers move; Clear
  // destroys it.
  return *tables_.back();
}

void TTableList::Clear() {
  std::lock_guard<std::mutex> guard(lock_);
  tables_.clear();
}

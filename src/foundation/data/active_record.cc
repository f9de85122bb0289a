/*
 * Implements the base of the active records and the helpers for primary keys, field values and
 * class names. A primary key is a flat list of alternating names and values; the helpers build SQL
 * conditions from it, apply it to a query builder or judge it empty. TActiveRecord maps dataset
 * fields to the published properties of Properties() in both directions, deletes by key, computes
 * next ids with MAX queries, and creates its query, builder and error list on first use. Methods a
 * subclass must provide, such as GetPrimaryKey and GetNextIdSQL, raise in this base.
 */
#include "foundation/data/active_record.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "foundation/data/database_errors.h"
#include "foundation/data/kro_query.h"
#include "foundation/data/thread_connection_pool.h"
#include "foundation/format.h"
#include "foundation/text.h"

const char* const ActiveRecordStateNames[4] = {"Incluindo", "Editando", "Consultando", "Excluindo"};

namespace {

std::string KeyName(const TPrimaryKeyItem& item) {
  // A string name is used as is; a number is written in decimal.
  if (const auto* text = std::get_if<std::string>(&item)) return *text;
  return std::to_string(std::get<int64_t>(item));
}

}  // namespace

TPrimaryKey MakePrimaryKey(std::initializer_list<TPrimaryKeyItem> items) {
  // Items alternate name and value, as in {"Empresa", 1, "Id", 7}; an odd count raises.
  if (items.size() % 2 != 0) throw Exception("Invalid PrimaryKey definition");
  return TPrimaryKey(items);
}

bool IsPrimaryKeyEmpty(const TPrimaryKey& key) {
  // Only the last value decides: {"Id", 0} and {"Empresa", 1, "Id", 0} are both empty, as is a
  // last value that is an empty string.
  if (key.empty()) return true;
  const TPrimaryKeyItem& last = key.back();
  if (const auto* n = std::get_if<int64_t>(&last)) return *n <= 0;
  return std::get<std::string>(last).empty();
}

std::string PrimaryKeyCondition(const TPrimaryKey& key) {
  std::string condition;
  // {"Empresa", 1, "Nome", "a"} gives "Empresa=1 AND Nome=" followed by "a" through QuotedStr; the
  // i + 1 bound skips a trailing name with no value.
  for (size_t i = 0; i + 1 < key.size(); i += 2) {
    if (!condition.empty()) condition += " AND ";
    condition += KeyName(key[i]) + "=";
    const TPrimaryKeyItem& value = key[i + 1];
    if (const auto* n = std::get_if<int64_t>(&value)) {
      condition += std::to_string(*n);
    } else {
      condition += QuotedStr(std::get<std::string>(value));
    }
  }
  return condition;
}

void ApplyPrimaryKey(const TPrimaryKey& key,
                     IQueryBuilder& (IQueryBuilder::*setter)(const std::string&, const Variant&),
                     IQueryBuilder& builder) {
  for (size_t i = 0; i + 1 < key.size(); i += 2) {
    (builder.*setter)(KeyName(key[i]), Variant(KeyName(key[i + 1])));
  }
}

Variant FieldValueDef(TDataSet& dataset, const std::string& field_name, const Variant& def) {
  TField* field = dataset.FindField(field_name);
  // A missing field and a null one both give `def`.
  if (field == nullptr || field->IsNull()) return def;
  return field->AsVariant();
}

std::string DemangledTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates with malloc; on failure the mangled name is used, and free of a null
  // pointer does nothing.
  char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && raw != nullptr ? raw : type.name();
  std::free(raw);
  return name;
}

std::string DemangledClassName(const std::type_info& type) {
  const std::string name = DemangledTypeName(type);
  // Namespaces are not part of the ERP's class names; template arguments never occur here.
  const size_t scope = name.rfind("::");
  // "ns::TFoo" gives "TFoo".
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

// ---- TActiveRecord ----

TActiveRecord::TActiveRecord() : connection_(&RequireThreadConnection()) {}

TActiveRecord::~TActiveRecord() {
  errors_.reset();
  query_.reset();
  query_builder_.reset();
}

// Dispatches to the source, so the source's class decides whether the copy is allowed; this base's
// AssignTo raises EConvertError.
void TActiveRecord::Assign(const TActiveRecord& source) { source.AssignTo(*this); }

void TActiveRecord::AssignTo(TActiveRecord& dest) const {
  throw EConvertError("Cannot assign a " + ClassName() + " to a " + dest.ClassName());
}

std::string TActiveRecord::ClassName() const { return DemangledClassName(typeid(*this)); }

const TPropertyTable& TActiveRecord::Properties() const {
  // One empty table shared by every record that publishes no properties, so such records load and
  // save no fields.
  static const TPropertyTable table(nullptr, {});
  return table;
}

// The base Save only validates; it writes nothing.
bool TActiveRecord::Save() { return Validate(); }

void TActiveRecord::Load(int) {
  // The id is ignored here; the record is marked as being edited and its query freed.
  state_ = TActiveRecordState::arsEditando;
  FreeQuery();
}

TPrimaryKey TActiveRecord::GetPrimaryKey() const {
  throw Exception("Method " + ClassName() + "::GetPrimaryKey not implemented!");
}

int TActiveRecord::GetNextId() {
  TSQLQuery& query = GetQuery();
  query.Close();
  query.SetSQL(GetNextIdSQL());
  query.Open();
  // No row gives 0, and otherwise the ID column plus one.
  if (query.IsEmpty()) return 0;
  return query.FieldByName("ID").AsInteger() + 1;
}

int TActiveRecord::NextIdFor(const std::string& table, const std::string& field, int company) {
  TSQLQuery& query = GetQuery();
  query.Close();
  query.SetSQL(BuildNextIdSQL(table, field, company));
  query.Open();
  // No row at all gives 1.
  if (query.IsEmpty()) return 1;
  // MAX over no rows is NULL: the first number is then 1.
  return static_cast<int>(StrToInt64Def(Trim(query.FieldByName("Id").AsString()), 0)) + 1;
}

std::string TActiveRecord::BuildNextIdSQL(const std::string& table, const std::string& field, int company) const {
  // Table "Produto", field "Codigo" and company 3 give "SELECT MAX(Codigo) Id FROM Produto WHERE
  // Empresa = 3"; a company of 0 or less adds no WHERE.
  std::string sql = Format("SELECT MAX(%s) Id FROM %s ", field, table);
  if (company > 0) sql += Format("WHERE Empresa = %d", company);
  return sql;
}

std::string TActiveRecord::GetNextIdSQL() const {
  throw Exception("GetQueryProximoId não implementado na classe " + ClassName() + " !");
}

void TActiveRecord::LoadFromDataSet(TDataSet& dataset) {
  const TPropertyTable& properties = Properties();
  for (int i = 0; i < dataset.FieldCount(); ++i) {
    TField& field = dataset.Fields(i);
    // Fields are matched to properties by name; fields with no property or no setter are skipped.
    const TPropertyInfo* property = properties.Find(field.FieldName());
    if (property != nullptr && property->Set) property->Set(*this, field.AsVariant());
  }
  loaded_ = true;
}

void TActiveRecord::SaveToDataSet(TDataSet& dataset) const {
  for (const TPropertyInfo* property : Properties().All()) {
    TField* field = dataset.FindField(property->Name);
    if (field == nullptr || !property->Get) continue;
    const Variant value = property->Get(*this);
    switch (property->Kind) {
      case TPropertyKind::pkEnumeration: {
        const int64_t ordinal = value.AsInt64();
        // An ordinal inside EnumNames is written as its name; any other ordinal, negative ones
        // included, is written as its digits.
        const bool named = ordinal >= 0 && ordinal < static_cast<int64_t>(property->EnumNames.size());
        field->SetValue(named ? Variant(property->EnumNames[ordinal]) : Variant(std::to_string(ordinal)));
        break;
      }
      case TPropertyKind::pkInt64:
        // 64-bit integers are written as decimal text.
        field->SetValue(Variant(std::to_string(value.AsInt64())));
        break;
      default:
        field->SetValue(value);
        break;
    }
  }
  if (TField* ref = dataset.FindField("InstanceRef")) {
    // A dataset with an InstanceRef field gets this object's address as a number.
    ref->SetValue(Variant(static_cast<int64_t>(reinterpret_cast<intptr_t>(this))));
  }
}

void TActiveRecord::InternalSave() { throw Exception("TActiveRecord.Save is not implemented!"); }

void TActiveRecord::Delete() {
  const TPrimaryKey key = GetPrimaryKey();
  // A record whose key is empty is not deleted, and no SQL is run.
  if (IsPrimaryKeyEmpty(key)) return;
  const std::string sql = "DELETE FROM " + TableName() + " WHERE " + PrimaryKeyCondition(key);
  try {
    connection_->ExecuteDirect(sql);
  } catch (const EDatabaseError& e) {
    // Only database errors whose message shows a foreign key become EForeignKeyViolation; all
    // others propagate unchanged.
    if (IsForeignKeyMessage(e.Message())) throw EForeignKeyViolation(e.Message());
    throw;
  }
}

std::string TActiveRecord::ToString() const {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string address(16, '0');
  uintptr_t bits = reinterpret_cast<uintptr_t>(this);
  // The address is written right-aligned in 16 uppercase hex digits padded with zeros: 0x1A2B
  // gives "0000000000001A2B".
  for (int i = 15; i >= 0 && bits != 0; --i, bits >>= 4) address[i] = kDigits[bits & 0x0F];
  return "<" + ClassName() + " instance at $" + address + ">";
}

int64_t TActiveRecord::DeleteWhere(const std::string& condition) const {
  // Qualified with :: to reach the free function, not this member itself.
  return ::DeleteWhere(TableName(), condition);
}

// The table name defaults to the class name.
std::string TActiveRecord::TableName() const { return ClassName(); }

TSQLQuery& TActiveRecord::GetQuery() {
  // Created on first use over the connection captured at construction.
  if (!query_) query_ = std::make_unique<TSQLQuery>(*connection_);
  return *query_;
}

TQueryBuilder& TActiveRecord::GetQueryBuilder() {
  if (!query_builder_) query_builder_ = std::make_unique<TQueryBuilder>(connection_);
  return *query_builder_;
}

TErrorList& TActiveRecord::GetErrors() {
  if (!errors_) errors_ = std::make_unique<TErrorList>();
  return *errors_;
}

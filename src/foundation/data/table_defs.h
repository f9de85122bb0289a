// The column definitions of ERP tables, read from the Firebird system tables once per connection and
// kept in its list; the query builder formats each value by its column's declared type.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/data/sql_connection.h"
#include "foundation/exceptions.h"

enum class TFirebirdFieldKind : uint8_t {
  fkChar = 0, fkVarChar = 1, fkSmallInt = 2, fkInteger = 3, fkBigInt = 4, fkFloat = 5, fkDouble = 6,
  fkDate = 7, fkTime = 8, fkTimestamp = 9, fkBlob = 10
};

//! The kind of an RDB$FIELD_TYPE code; KroInvalidArgument for an unknown code.
TFirebirdFieldKind FieldKindOf(int field_type, int scale, int precision);

// Raised by TTable::FieldByName when a column is not there.
class EFieldNotFound : public Exception {
 public:
  EFieldNotFound(const std::string& field, const std::string& table);
  const char* ClassName() const noexcept override { return "EFieldNotFound"; }
};

struct TFieldDefinition {
  std::string Name;
  int Position = 0;
  TFirebirdFieldKind Kind = TFirebirdFieldKind::fkChar;
  int SubType = 0;  // 1 NUMERIC, 2 DECIMAL kept in an integer type
  int CharLength = 0;
  int Scale = 0;
  int Precision = 0;
  int SegmentLength = 0;
  bool NotNull = false;  // declared on the column or inherited from its domain
};

class TTable {
 public:
  //! Loads the columns and the primary key of `name` (upper-cased) through `connection`.
  TTable(const std::string& name, TSQLConnection& connection);
  const std::string& Name() const { return name_; }
  const std::vector<std::unique_ptr<TFieldDefinition>>& Fields() const { return fields_; }
  const std::vector<std::unique_ptr<TFieldDefinition>>& PrimaryKey() const { return primary_key_; }
  //! The column (case-insensitive); EFieldNotFound when absent.
  TFieldDefinition& FieldByName(const std::string& name) const;

 private:
  std::string name_;
  std::vector<std::unique_ptr<TFieldDefinition>> fields_;
  std::vector<std::unique_ptr<TFieldDefinition>> primary_key_;
};

class TTableList {
 public:
  //! The cached table, loaded on first request; a failed load adds nothing and raises.
  TTable& GetTable(const std::string& name, TSQLConnection& connection);
  //! The cached table or nullptr.
  TTable* Find(const std::string& name);
  //! Forgets every table (tests that recreate a database).
  void Clear();

 private:
  std::mutex lock_;
  std::vector<std::unique_ptr<TTable>> tables_;
};

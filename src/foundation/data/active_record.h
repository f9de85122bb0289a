// TActiveRecord: the base of every ERP entity. It works on the creating thread's connection and holds
// a query and a query builder made on first use (owned), the state that tells whether the next save
// inserts or updates, and the error list of validation. Entities are created through Create<T>()
// so that their Initialize override runs; the caller owns what Create returns.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "foundation/data/property_table.h"
#include "foundation/data/query_builder.h"
#include "foundation/data/sql_connection.h"
#include "foundation/data/sql_query.h"
#include "foundation/error_list.h"
#include "foundation/exceptions.h"

// Raised by entity loads when the id is not in the table.
KRO_DECLARE_EXCEPTION(ERecordNotFound, KroException);
// Raised by entity saves with the validation messages.
KRO_DECLARE_EXCEPTION(EValidationError, KroException);

enum class TActiveRecordState : uint8_t {
  arsIncluindo = 0,    // new: the next save inserts
  arsEditando = 1,     // persisted: the next save updates
  arsConsultando = 2,  // browse only: saves write nothing
  arsExcluindo = 3     // being deleted: saves write nothing
};

//! "Incluindo", "Editando", "Consultando", "Excluindo".
extern const char* const ActiveRecordStateNames[4];

// A primary key as column name, value, name, value ... Text values (one character or more) and
// integers.
using TPrimaryKeyItem = std::variant<int64_t, std::string>;
using TPrimaryKey = std::vector<TPrimaryKeyItem>;

//! The key of the pairs; an odd number of items raises "Invalid PrimaryKey definition".
TPrimaryKey MakePrimaryKey(std::initializer_list<TPrimaryKeyItem> items);
//! By the last value only: an integer not above 0 or an empty text; an empty key is empty too.
bool IsPrimaryKeyEmpty(const TPrimaryKey& key);
//! "Empresa=1 AND Codigo='A'": names bare, texts quoted, integers bare.
std::string PrimaryKeyCondition(const TPrimaryKey& key);
//! Calls `setter` on `builder` for each pair, the value as a text Variant.
void ApplyPrimaryKey(const TPrimaryKey& key,
                     IQueryBuilder& (IQueryBuilder::*setter)(const std::string&, const Variant&),
                     IQueryBuilder& builder);

//! The value of a field of the current row, or `def` when the field is absent or NULL.
Variant FieldValueDef(TDataSet& dataset, const std::string& field_name, const Variant& def);

class TActiveRecord {
 public:
  //! Works on the calling thread's connection (ThreadConnection), which must outlive the object;
  //! Exception "Conexão com o banco de dados não iniciada" when the thread has none. Free the
  //! object on the same thread.
  TActiveRecord();
  //! Frees the query, the builder and the errors.
  virtual ~TActiveRecord();
  TActiveRecord(const TActiveRecord&) = delete;
  TActiveRecord& operator=(const TActiveRecord&) = delete;

  //! Copies `source` into this object through source.AssignTo.
  void Assign(const TActiveRecord& source);
  //! Entities that can be copied override it; the base raises "Cannot assign a X to a Y".
  virtual void AssignTo(TActiveRecord& dest) const;
  //! The class name without namespaces ("TUsuario").
  virtual std::string ClassName() const;
  //! The published properties; the base has none.
  virtual const TPropertyTable& Properties() const;

  //! Sets defaults; run by Create<T>() right after construction.
  virtual void Initialize() {}
  //! Returns Validate(); entities write their rows and call it last.
  virtual bool Save();
  //! State := arsEditando and the query is freed; entities call it first, then read.
  virtual void Load(int id);
  //! Raises "Method X::GetPrimaryKey not implemented!".
  virtual TPrimaryKey GetPrimaryKey() const;
  //! Field "ID" + 1 of GetNextIdSQL's row, 0 when there is no row.
  virtual int GetNextId();
  //! MAX(field) + 1 of the table (of the company when company > 0); 1 on an empty table.
  virtual int NextIdFor(const std::string& table, const std::string& field, int company);
  virtual std::string BuildNextIdSQL(const std::string& table, const std::string& field, int company) const;
  //! Raises "GetQueryProximoId não implementado na classe X !".
  virtual std::string GetNextIdSQL() const;
  //! Every property with a field of the same name takes the field's value; then Loaded.
  virtual void LoadFromDataSet(TDataSet& dataset);
  //! Every property with a field of the same name is written into the current row; a field named
  //! "InstanceRef" receives the object's address.
  virtual void SaveToDataSet(TDataSet& dataset) const;
  //! Raises "TActiveRecord.Save is not implemented!".
  virtual void InternalSave();
  //! Deletes the row of GetPrimaryKey(); nothing when the key is empty.
  virtual void Delete();
  virtual void ClearModified() { modified_ = false; }
  virtual bool Validate() { return true; }
  //! The same object.
  virtual bool Equals(const TActiveRecord& other) const { return this == &other; }
  //! "<TUsuario instance at $00007F...>" with the 64-bit address.
  virtual std::string ToString() const;
  //! Deletes the rows of TableName() that match `condition` (code-made text); rows affected.
  int64_t DeleteWhere(const std::string& condition) const;
  //! The class name; entities return their table.
  virtual std::string TableName() const;

  TSQLConnection& Connection() { return *connection_; }
  //! The record's query, created on first use.
  TSQLQuery& GetQuery();
  //! The record's builder, created on first use.
  TQueryBuilder& GetQueryBuilder();
  //! The record's error list, created on first use.
  TErrorList& GetErrors();
  void FreeQuery() { query_.reset(); }
  void MarkLoaded() { loaded_ = true; }

  TActiveRecordState State() const { return state_; }
  void SetState(TActiveRecordState state) { state_ = state; }
  bool Modified() const { return modified_; }
  void SetModified(bool value) { modified_ = value; }
  bool Loaded() const { return loaded_; }

 private:
  TSQLConnection* connection_;
  std::unique_ptr<TSQLQuery> query_;
  std::unique_ptr<TQueryBuilder> query_builder_;
  TActiveRecordState state_ = TActiveRecordState::arsIncluindo;
  bool modified_ = false;
  bool loaded_ = false;
  std::unique_ptr<TErrorList> errors_;
};

//! Constructs an entity, then runs its Initialize (a constructor cannot reach the override).
//! Initialize runs after the whole constructor: a constructor only stores its arguments, and work
//! that must see the defaults (reading a dataset row) is done by the caller after Create.
template <class T, class... Args>
  requires std::derived_from<T, TActiveRecord>
std::unique_ptr<T> Create(Args&&... args) {
  auto record = std::make_unique<T>(std::forward<Args>(args)...);
  record->Initialize();
  return record;
}

//! The class name of a polymorphic object without namespaces.
std::string DemangledClassName(const std::type_info& type);
//! The type's full name, namespaces included ("std::out_of_range").
std::string DemangledTypeName(const std::type_info& type);

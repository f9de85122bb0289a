// Two ways for an entity to own other records: TActiveCollection, an owning list of active records of
// one class with add and remove notifications, and TActiveRecordDetails, the detail objects loaded and
// saved with the key of their master record. Both own what they hold and free it with themselves;
// both work on the creating thread's connection and must be freed on that thread.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "foundation/callback.h"
#include "foundation/data/active_record.h"
#include "foundation/data/client_dataset.h"

class TActiveCollection;

// Walks a collection without owning it.
class TObjectListEnumerator {
 public:
  //! `collection` must outlive the enumerator, which never frees it.
  explicit TObjectListEnumerator(TActiveCollection& collection) : collection_(collection) {}
  //! Index + 1; true while the index is inside the list.
  bool MoveNext();
  TActiveRecord& GetCurrent() const;
  void Reset() { index_ = -1; }

 private:
  TActiveCollection& collection_;
  int index_ = -1;
};

class TActiveCollection {
 public:
  //! Works on the calling thread's connection (as TActiveRecord). Create collections through
  //! Create<T>() so that an Initialize override runs.
  TActiveCollection();
  //! Reports no removal: OnRemove is detached before the items are freed.
  virtual ~TActiveCollection();
  TActiveCollection(const TActiveCollection&) = delete;
  TActiveCollection& operator=(const TActiveCollection&) = delete;

  //! OnRemove for every item in order, then the items are freed.
  virtual void Clear();
  //! The item's published properties into the current row.
  virtual void ItemToDataSet(TDataSet& dataset, const TActiveRecord& item) const;
  //! Run by Create<T>() right after construction.
  virtual void Initialize() {}
  //! Takes ownership, appends, then OnAdd; returns the index.
  virtual int Add(std::unique_ptr<TActiveRecord> item);
  //! Takes the item out, calls OnRemove while it still exists, then frees it; returns its former
  //! index, or -1 (and nothing happens) when the item is not in the list.
  virtual int Remove(TActiveRecord* item);
  //! Empties Errors, validates every item and gathers the messages of the failing ones.
  virtual bool Validate();
  //! Clear, then one new ItemClass item per row from the current row to the end.
  virtual void LoadFromDataSet(TDataSet& dataset);
  //! One appended row per item (ItemToDataSet), then back to the first row.
  virtual void SaveToDataSet(TClientDataSet& dataset);
  //! Nothing without a source; raises when ItemClass is not set (before clearing anything); else
  //! Clear and a new ItemClass copy (Assign) of every source item.
  virtual void Assign(const TActiveCollection* source);
  virtual std::string ClassName() const;

  //! Items are created as T through Create<T>(), so T's Initialize runs.
  template <class T>
    requires std::derived_from<T, TActiveRecord>
  void SetItemClass();
  bool HasItemClass() const { return static_cast<bool>(item_class_); }

  int Count() const { return static_cast<int>(items_.size()); }
  TActiveRecord& Items(int index) const;
  //! The index of the item, -1 when absent.
  int IndexOf(const TActiveRecord* item) const;

  TObjectListEnumerator GetEnumerator() { return TObjectListEnumerator(*this); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  TSQLConnection& Connection() { return *connection_; }
  TSQLQuery& GetQuery();
  TQueryBuilder& GetQueryBuilder();
  TErrorList& GetErrors();

  TCallback<void(TActiveRecord&)> OnAdd;
  TCallback<void(TActiveRecord&)> OnRemove;

 private:
  std::unique_ptr<TActiveRecord> NewItem() const;

  std::vector<std::unique_ptr<TActiveRecord>> items_;
  TSQLConnection* connection_;
  std::unique_ptr<TSQLQuery> query_;
  std::unique_ptr<TQueryBuilder> query_builder_;
  std::unique_ptr<TErrorList> errors_;
  std::function<std::unique_ptr<TActiveRecord>()> item_class_;
};

template <class T>
  requires std::derived_from<T, TActiveRecord>
void TActiveCollection::SetItemClass() {
  item_class_ = [] { return std::unique_ptr<TActiveRecord>(Create<T>()); };
}

//! Constructs a collection, then runs its Initialize.
template <class T, class... Args>
  requires std::derived_from<T, TActiveCollection>
std::unique_ptr<T> Create(Args&&... args) {
  auto collection = std::make_unique<T>(std::forward<Args>(args)...);
  collection->Initialize();
  return collection;
}

class TActiveRecordDetails;

// A part of a master record stored in other rows, loaded and saved with the master's key.
class TActiveRecordDetail {
 public:
  TActiveRecordDetail() = default;
  virtual ~TActiveRecordDetail() = default;
  TActiveRecordDetail(const TActiveRecordDetail&) = delete;
  TActiveRecordDetail& operator=(const TActiveRecordDetail&) = delete;

  virtual void Load(const TPrimaryKey& key) = 0;
  virtual void Save(const TPrimaryKey& key) = 0;
  //! Copies this detail into another of the same class; nothing here.
  virtual void AssignTo(TActiveRecordDetail&) const {}

  //! The details list holding this one (nullptr before it is added).
  TActiveRecordDetails* Owner() const { return owner_; }
  //! The owner's query and builder.
  TSQLQuery& GetQuery();
  TQueryBuilder& GetQueryBuilder();

 private:
  friend class TActiveRecordDetails;
  TActiveRecordDetails* owner_ = nullptr;
};

class TActiveRecordDetails {
 public:
  //! Works on the calling thread's connection (as TActiveRecord); free it on the same thread.
  TActiveRecordDetails();
  ~TActiveRecordDetails();
  TActiveRecordDetails(const TActiveRecordDetails&) = delete;
  TActiveRecordDetails& operator=(const TActiveRecordDetails&) = delete;

  //! Save of every detail, in order, with the master's key.
  void Save(const TPrimaryKey& key);
  //! The detail of exactly class T, loaded with `key` and kept on first request.
  template <class T>
    requires std::derived_from<T, TActiveRecordDetail>
  T& Detail(const TPrimaryKey& key);
  //! Frees the details, then holds a copy (AssignTo) of each detail of `source`.
  void Assign(const TActiveRecordDetails& source);

  int Count() const { return static_cast<int>(details_.size()); }
  TActiveRecordDetail& Items(int index) const { return *details_.at(index).detail; }

  TSQLConnection& Connection() { return *connection_; }
  TSQLQuery& GetQuery();
  TQueryBuilder& GetQueryBuilder();

 private:
  struct Entry {
    std::unique_ptr<TActiveRecordDetail> detail;
    std::type_index type;
    std::function<std::unique_ptr<TActiveRecordDetail>()> make;
  };

  TSQLConnection* connection_;
  std::unique_ptr<TSQLQuery> query_;
  std::unique_ptr<TQueryBuilder> query_builder_;
  std::vector<Entry> details_;
};

template <class T>
  requires std::derived_from<T, TActiveRecordDetail>
T& TActiveRecordDetails::Detail(const TPrimaryKey& key) {
  for (const Entry& entry : details_) {
    if (entry.type == std::type_index(typeid(T))) return static_cast<T&>(*entry.detail);
  }
  auto detail = std::make_unique<T>();
  detail->owner_ = this;
  detail->Load(key);
  T& result = *detail;
  details_.push_back({std::move(detail), std::type_index(typeid(T)), [] { return std::make_unique<T>(); }});
  return result;
}

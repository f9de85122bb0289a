/*
 * Implements the owning record list and the master record's detail set. TActiveCollection keeps
 * unique_ptr items, builds new ones through the ItemClass factory when loading from a dataset or
 * copying, and fires OnAdd after an item is appended and OnRemove before an item is freed. The
 * query, builder and error list are created on first use over the connection taken at
 * construction. Details are found by exact type, created, loaded and remembered on first request,
 * and saved in the order they were first requested.
 */
#include "foundation/data/active_collection.h"

#include <typeinfo>

#include "foundation/data/thread_connection_pool.h"
#include "foundation/format.h"

// ---- TObjectListEnumerator ----

bool TObjectListEnumerator::MoveNext() {
  // The index starts at -1, so the first call moves to 0; an empty collection returns false at
  // once.
  ++index_;
  return index_ < collection_.Count();
}

// Goes through Items, so calling it before MoveNext or past the end raises.
TActiveRecord& TObjectListEnumerator::GetCurrent() const { return collection_.Items(index_); }

// ---- TActiveCollection ----

TActiveCollection::TActiveCollection() : connection_(&RequireThreadConnection()) {}

TActiveCollection::~TActiveCollection() {
  // Detached first, so freeing the items below reports nothing.
  OnRemove = nullptr;
  errors_.reset();
  query_.reset();
  query_builder_.reset();
  items_.clear();
}

void TActiveCollection::Clear() {
  if (OnRemove) {
    // Each handler sees its item while it still exists; all items are freed only after the loop.
    for (const auto& item : items_) OnRemove(*item);
  }
  items_.clear();
}

void TActiveCollection::ItemToDataSet(TDataSet& dataset, const TActiveRecord& item) const {
  item.SaveToDataSet(dataset);
}

int TActiveCollection::Add(std::unique_ptr<TActiveRecord> item) {
  // A null item is neither stored nor announced.
  if (!item) return -1;
  items_.push_back(std::move(item));
  if (OnAdd) OnAdd(*items_.back());
  return Count() - 1;
}

int TActiveCollection::Remove(TActiveRecord* item) {
  const int index = IndexOf(item);
  if (index < 0) return -1;
  // Moved out first so the item outlives its erase: OnRemove sees an item no longer in the list
  // (IndexOf gives -1).
  std::unique_ptr<TActiveRecord> taken = std::move(items_[index]);
  items_.erase(items_.begin() + index);
  if (OnRemove) OnRemove(*taken);
  return index;  // `taken` frees the item here, after the notification
}

bool TActiveCollection::Validate() {
  TErrorList& errors = GetErrors();
  // The same error list is reused and emptied on every call; an empty collection validates as
  // true.
  errors.Clear();
  for (const auto& item : items_) {
    if (!item->Validate()) errors.AddErrors(item->GetErrors());
  }
  return errors.Count() == 0;
}

void TActiveCollection::LoadFromDataSet(TDataSet& dataset) {
  // Checked before Clear, so a missing ItemClass leaves the current items untouched.
  if (!item_class_) {
    throw Exception("Falta definir o atributo \"ItemClass\" da classe " + ClassName());
  }
  Clear();
  // Starts at the dataset's current row, not the first, and leaves the dataset at Eof.
  while (!dataset.Eof()) {
    std::unique_ptr<TActiveRecord> item = NewItem();
    item->LoadFromDataSet(dataset);
    Add(std::move(item));
    dataset.Next();
  }
}

void TActiveCollection::SaveToDataSet(TClientDataSet& dataset) {
  // The guard re-enables the controls even when Append, ItemToDataSet or Post raises.
  struct TControlsGuard {
    TClientDataSet& dataset;
    ~TControlsGuard() { dataset.EnableControls(); }
  };
  dataset.DisableControls();
  TControlsGuard guard{dataset};
  for (const auto& item : items_) {
    dataset.Append();
    ItemToDataSet(dataset, *item);
    dataset.Post();
  }
  dataset.First();
}

void TActiveCollection::Assign(const TActiveCollection* source) {
  if (source == nullptr) return;
  if (!item_class_) {
    throw Exception("Falta definir o atributo \"ItemClass\" da classe " + ClassName());
  }
  // The self-copy check comes after the ItemClass check, so copying onto itself still raises
  // without ItemClass.
  if (source == this) return;  // clearing first would free the very items to be copied
  Clear();
  for (const auto& source_item : source->items_) {
    std::unique_ptr<TActiveRecord> item = NewItem();
    item->Assign(*source_item);
    Add(std::move(item));
  }
}

std::string TActiveCollection::ClassName() const { return DemangledClassName(typeid(*this)); }

TActiveRecord& TActiveCollection::Items(int index) const {
  if (index < 0 || index >= Count()) throw Exception(Format("List index out of bounds (%d)", index));
  return *items_[index];
}

int TActiveCollection::IndexOf(const TActiveRecord* item) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == item) return static_cast<int>(i);
  }
  return -1;
}

TSQLQuery& TActiveCollection::GetQuery() {
  // Created on first use, over the connection captured at construction, not the current thread's.
  if (!query_) query_ = std::make_unique<TSQLQuery>(*connection_);
  return *query_;
}

TQueryBuilder& TActiveCollection::GetQueryBuilder() {
  if (!query_builder_) query_builder_ = std::make_unique<TQueryBuilder>(connection_);
  return *query_builder_;
}

TErrorList& TActiveCollection::GetErrors() {
  if (!errors_) errors_ = std::make_unique<TErrorList>();
  return *errors_;
}

// Callers check item_class_ first, since the factory is empty until SetItemClass.
std::unique_ptr<TActiveRecord> TActiveCollection::NewItem() const { return item_class_(); }

// ---- TActiveRecordDetail(s) ----

TSQLQuery& TActiveRecordDetail::GetQuery() { return owner_->GetQuery(); }

// Needs an owner: owner_ is null until the detail is added to a details list.
TQueryBuilder& TActiveRecordDetail::GetQueryBuilder() { return owner_->GetQueryBuilder(); }

TActiveRecordDetails::TActiveRecordDetails() : connection_(&RequireThreadConnection()) {}

TActiveRecordDetails::~TActiveRecordDetails() {
  // The details go before the shared query and builder they may use through GetQuery.
  details_.clear();
  query_.reset();
  query_builder_.reset();
}

void TActiveRecordDetails::Save(const TPrimaryKey& key) {
  // The order is that of the first Detail request of each class.
  for (const Entry& entry : details_) entry.detail->Save(key);
}

void TActiveRecordDetails::Assign(const TActiveRecordDetails& source) {
  if (&source == this) return;  // emptying first would free the details to be copied
  details_.clear();
  for (const Entry& entry : source.details_) {
    // `make` rebuilds the same class; the copy is filled by AssignTo, not by Load, and keeps the
    // type so that Detail<T> finds it.
    std::unique_ptr<TActiveRecordDetail> copy = entry.make();
    entry.detail->AssignTo(*copy);
    copy->owner_ = this;
    details_.push_back({std::move(copy), entry.type, entry.make});
  }
}

TSQLQuery& TActiveRecordDetails::GetQuery() {
  if (!query_) query_ = std::make_unique<TSQLQuery>(*connection_);
  return *query_;
}

TQueryBuilder& TActiveRecordDetails::GetQueryBuilder() {
  if (!query_builder_) query_builder_ = std::make_unique<TQueryBuilder>(connection_);
  return *query_builder_;
}

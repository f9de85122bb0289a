// TClientDataSet: an in-memory dataset, filled whole from a query (its provider) or built field by
// field, then searched (Locate), filtered ("FIELD = value [AND ...]"), ordered by index fields and
// edited (Append, Edit, Post). The SPED generation reads its lookups into these once per file.
#pragma once

#include <string>
#include <vector>

#include "foundation/data/sql_query.h"

class TClientDataSet : public TDataSet {
 public:
  TClientDataSet() = default;
  ~TClientDataSet() override = default;

  //! The query that Open runs and copies (not owned; must outlive the dataset). None: Open only
  //! activates the fields defined with AddFieldDef.
  void SetProvider(TSQLQuery* query) { provider_ = query; }

  //! Declares a field of an in-memory dataset; call before CreateDataSet.
  void AddFieldDef(const std::string& name, TFieldType type, int size = 0);
  //! Activates an empty dataset with the declared fields.
  void CreateDataSet();

  //! Runs the provider's query again and copies every row (blobs included).
  void Open() override;
  void Close() override;
  int RecordCount() override { return static_cast<int>(view_.size()); }
  bool IsEmpty() const override { return !active_ || view_.empty(); }

  //! Fields joined by ";" (blanks around names ignored) with one value each; exact comparison.
  //! True and positioned on the first match among the visible rows; false leaves the position.
  bool Locate(const std::string& fields, const std::vector<Variant>& values);
  bool Locate(const std::string& field, const Variant& value) { return Locate(field, std::vector<Variant>{value}); }

  //! "FIELD = value" conditions joined by AND; values are numbers or quoted texts.
  void SetFilter(const std::string& filter);
  void SetFiltered(bool filtered);
  bool Filtered() const { return filtered_; }
  //! Orders the rows by these fields (";"-separated); empty keeps the loading order.
  void SetIndexFieldNames(const std::string& fields);

  void EmptyDataSet();
  void Append();
  void Edit();
  void Post();
  void Cancel();
  void DisableControls() {}
  void EnableControls() {}

 protected:
  bool FetchRow(size_t row) override { return row < view_.size(); }
  void LoadBlob(TFieldData&) override {}
  bool LoadBlobUpTo(TFieldData& data, int64_t limit, int64_t& length) override {
    length = static_cast<int64_t>(data.bytes.size());
    return length <= limit;
  }
  void StoreValue(int index, const Variant& value) override;
  TFieldData& CurrentData(int index) override;

 private:
  enum class State { kBrowse, kEdit, kInsert };
  struct Condition {
    int field;
    Variant value;
  };
  void ActivateView();
  void RebuildView(size_t keep_row);
  bool Visible(size_t row) const;
  Variant CellValue(size_t row, int field) const;
  std::vector<int> FieldIndexes(const std::string& names);

  struct FieldDef {
    std::string name;
    TFieldType type;
    int size;
  };
  TSQLQuery* provider_ = nullptr;
  std::vector<FieldDef> defs_;
  std::vector<size_t> view_;  // visible rows, in index order
  std::string filter_;
  std::vector<Condition> conditions_;
  bool filtered_ = false;
  std::vector<int> index_fields_;
  std::string index_names_;
  State state_ = State::kBrowse;
  std::vector<TFieldData> saved_;  // the row before Edit, for Cancel
};

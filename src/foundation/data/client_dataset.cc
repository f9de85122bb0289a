/*
 * Keeps every row in rows_ and shows them through view_, a list of row indices that pass the
 * filter, ordered by the index fields. The position, bof_ and eof_ all refer to view_, and
 * CurrentData and StoreValue map through it to the stored row. Open copies the provider's result
 * whole and CreateDataSet starts empty from AddFieldDef; both end in ActivateView, which resolves
 * the index and filter names once fields exist. Changing the rows, filter, Filtered flag or order,
 * or calling Post, rebuilds view_, which resets the position unless a row to keep is given.
 * Append, Edit, Post and Cancel form a one-row edit cycle kept in state_.
 */
#include "foundation/data/client_dataset.h"

#include <algorithm>
#include <cmath>

#include "foundation/format.h"
#include "foundation/text.h"

namespace {

// Empty pieces are dropped, so "A; B;" gives {"A", "B"} and "" gives nothing.
std::vector<std::string> SplitNames(const std::string& names) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(';', start);
    if (end == std::string::npos) end = names.size();
    const std::string name = Trim(names.substr(start, end - start));
    if (!name.empty()) out.push_back(name);
    start = end + 1;
  }
  return out;
}

// Dates count as numbers, so they compare by numeric value with integers and floats.
bool IsNumber(const Variant& v) { return v.IsInteger() || v.IsFloat() || v.Type() == TVarType::Date; }

// -1, 0, 1; Null sorts first; numbers by value, texts by their bytes, mixed by text.
int CompareValues(const Variant& a, const Variant& b) {
  // Both Null or Empty gives 0, only a gives -1 and only b gives 1; with a Null and b 5, the sum
  // is -1 + 0 = -1.
  if (a.IsEmptyOrNull() || b.IsEmptyOrNull()) return (b.IsEmptyOrNull() ? 0 : -1) + (a.IsEmptyOrNull() ? 0 : 1);
  if (IsNumber(a) && IsNumber(b)) {
    const double x = a.AsDouble(), y = b.AsDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (a.Type() == TVarType::Boolean && b.Type() == TVarType::Boolean) return a.AsBoolean() - b.AsBoolean();
  // Mixed kinds compare as text, with integers rendered first, so 10 against '9' compares "10"
  // with "9" and gives -1.
  const std::string x = a.IsInteger() ? IntToStr(a.AsInt64()) : a.AsString();
  const std::string y = b.IsInteger() ? IntToStr(b.AsInt64()) : b.AsString();
  return x.compare(y) < 0 ? -1 : (x == y ? 0 : 1);
}

// A filter value: a quoted text ('' inside for a quote) or a number with a decimal point.
Variant ParseFilterValue(const std::string& text) {
  const std::string t = Trim(text);
  if (t.size() >= 2 && t.front() == '\'' && t.back() == '\'')
    return Variant(StringReplaceAll(t.substr(1, t.size() - 2), "''", "'"));
  // Only signs and digits become an int64 ('42', '-7'); anything else must parse as a float under
  // the SQL settings ('1.5') or the filter is rejected.
  if (t.find_first_not_of("+-0123456789") == std::string::npos && !t.empty()) return Variant(StrToInt64(t));
  long double value = 0;
  if (TryStrToFloat(t, value, SQLFormatSettings())) return Variant(static_cast<double>(value));
  throw EDatabaseError(Format("Valor inválido no filtro: %s", t));
}

}  // namespace

void TClientDataSet::AddFieldDef(const std::string& name, TFieldType type, int size) {
  defs_.push_back({name, type, size});
}

void TClientDataSet::CreateDataSet() {
  // Close clears the view and the state before the fields are rebuilt from defs_; each field takes
  // its position in defs_ as its index and has scale 0.
  Close();
  fields_.clear();
  for (size_t i = 0; i < defs_.size(); ++i) {
    const bool binary = defs_[i].type == TFieldType::ftBlob;
    fields_.push_back(std::make_unique<TField>(*this, static_cast<int>(i), defs_[i].name, defs_[i].type,
                                               defs_[i].size, 0, binary));
  }
  ActivateView();
}

void TClientDataSet::ActivateView() {
  active_ = true;
  // Names are resolved here because SetIndexFieldNames and SetFilter only store them while there
  // are no fields; an unknown name fails in FieldByName at this point.
  index_fields_ = FieldIndexes(index_names_);
  if (!filter_.empty()) SetFilter(filter_);
  // SIZE_MAX matches no row, so the dataset starts on the first visible row.
  RebuildView(SIZE_MAX);
  StartBrowsing();
}

void TClientDataSet::Open() {
  if (provider_ == nullptr) {
    CreateDataSet();
    return;
  }
  Close();
  TDataSet& source = *provider_;
  // Every row is copied here once: the query need not keep the rows it has handed over.
  struct TForwardOnlyWhileCopying {
    TSQLQuery& query;
    // Restores the query's earlier forward-only setting whenever Open leaves, including by an
    // exception.
    const bool before = query.ForwardOnly();
    ~TForwardOnlyWhileCopying() { query.SetForwardOnly(before); }
  } forward_only{*provider_};
  provider_->SetForwardOnly(true);
  // Closing and reopening runs the query again, so the copy reflects the data as it is now.
  provider_->Close();
  provider_->Open();
  fields_.clear();
  for (int i = 0; i < source.FieldCount(); ++i) {
    TField& f = source.Fields(i);
    fields_.push_back(
        std::make_unique<TField>(*this, i, f.FieldName(), f.DataType(), f.Size(), f.Scale(), f.IsBinary()));
  }
  for (; !source.Eof(); source.Next()) {
    std::vector<TFieldData> row;
    row.reserve(source.FieldCount());
    for (int i = 0; i < source.FieldCount(); ++i) {
      source.Fields(i).AsBytes();  // blobs are read now: the query's transaction ends below
      row.push_back(source.CurrentData(i));
    }
    rows_.push_back(std::move(row));
  }
  provider_->Close();
  ActivateView();
}

void TClientDataSet::Close() {
  active_ = false;
  state_ = State::kBrowse;
  view_.clear();
  ResetRows();
}

TFieldData& TClientDataSet::CurrentData(int index) {
  // Throws on a closed dataset or when the position is past the view's end; otherwise maps the
  // view position to the stored row.
  if (!active_ || current_ >= view_.size()) throw EDatabaseError("Nenhum registro atual no dataset");
  return rows_[view_[current_]][index];
}

Variant TClientDataSet::CellValue(size_t row, int field) const { return fields_[field]->VariantOf(rows_[row][field]); }

std::vector<int> TClientDataSet::FieldIndexes(const std::string& names) {
  std::vector<int> out;
  for (const auto& name : SplitNames(names)) out.push_back(FieldByName(name).Index());
  return out;
}

bool TClientDataSet::Visible(size_t row) const {
  // With Filtered off, every row shows even when a filter text is set; parsed values are never
  // Null, so a Null cell fails any condition.
  if (!filtered_) return true;
  for (const auto& c : conditions_)
    if (CompareValues(CellValue(row, c.field), c.value) != 0) return false;
  return true;
}

void TClientDataSet::RebuildView(size_t keep_row) {
  view_.clear();
  for (size_t row = 0; row < rows_.size(); ++row)
    if (Visible(row)) view_.push_back(row);
  // stable_sort keeps the loading order among rows that are equal on every index field.
  if (!index_fields_.empty())
    std::stable_sort(view_.begin(), view_.end(), [this](size_t a, size_t b) {
      for (int f : index_fields_) {
        const int c = CompareValues(CellValue(a, f), CellValue(b, f));
        if (c != 0) return c < 0;
      }
      return false;
    });
  const auto at = std::find(view_.begin(), view_.end(), keep_row);
  // The kept row's new position becomes current; when that row is hidden, or keep_row is SIZE_MAX,
  // the first row becomes current. Eof is true only for an empty view.
  current_ = at == view_.end() ? 0 : static_cast<size_t>(at - view_.begin());
  bof_ = current_ == 0;
  eof_ = view_.empty();
}

bool TClientDataSet::Locate(const std::string& fields, const std::vector<Variant>& values) {
  const std::vector<int> indexes = FieldIndexes(fields);
  if (indexes.size() != values.size())
    throw EDatabaseError(Format("Locate: %d campos e %d valores", static_cast<int>(indexes.size()),
                                static_cast<int>(values.size())));
  // Only visible rows are searched, in view order, so the first match follows the index order.
  for (size_t pos = 0; pos < view_.size(); ++pos) {
    bool match = true;
    for (size_t k = 0; k < indexes.size() && match; ++k)
      match = CompareValues(CellValue(view_[pos], indexes[k]), values[k]) == 0 &&
              CellValue(view_[pos], indexes[k]).IsNull() == values[k].IsNull();
    if (match) {
      current_ = pos;
      bof_ = pos == 0;
      eof_ = false;
      return true;
    }
  }
  return false;
}

void TClientDataSet::SetFilter(const std::string& filter) {
  filter_ = filter;
  // Before fields exist, the text is only stored; ActivateView parses it later.
  if (fields_.empty()) return;  // read when the dataset opens
  std::vector<Condition> conditions;
  std::string rest = filter;
  while (!Trim(rest).empty()) {
    // UpperCase makes AND case-insensitive, and and_at is used 1-based with 0 meaning absent. For
    // "A = 1 and B = 'x'", and_at is 6, the part is "A = 1" and the rest starts at byte 10, "B =
    // 'x'".
    const long and_at = Pos(" AND ", UpperCase(rest));
    const std::string part = and_at > 0 ? rest.substr(0, and_at - 1) : rest;
    rest = and_at > 0 ? rest.substr(and_at - 1 + 5) : "";
    // The split is at the first '=', so an '=' inside a quoted value survives; a part without '='
    // rejects the whole filter.
    const size_t eq = part.find('=');
    if (eq == std::string::npos) throw EDatabaseError(Format("Filtro inválido: %s", filter));
    conditions.push_back({FieldByName(Trim(part.substr(0, eq))).Index(), ParseFilterValue(part.substr(eq + 1))});
  }
  // The conditions are replaced only after every part parses, so a failing filter keeps the old
  // conditions while filter_ already holds the new text.
  conditions_ = std::move(conditions);
  if (active_) RebuildView(SIZE_MAX);
}

void TClientDataSet::SetFiltered(bool filtered) {
  filtered_ = filtered;
  if (active_) RebuildView(SIZE_MAX);
}

void TClientDataSet::SetIndexFieldNames(const std::string& fields) {
  index_names_ = fields;
  // While closed, the names are only stored and are resolved by ActivateView.
  index_fields_ = active_ ? FieldIndexes(fields) : std::vector<int>{};
  // The current stored row stays current across the reorder; when current_ is out of range, the
  // first visible row is kept instead.
  if (active_) RebuildView(view_.empty() ? SIZE_MAX : view_[current_ < view_.size() ? current_ : 0]);
}

void TClientDataSet::EmptyDataSet() {
  rows_.clear();
  state_ = State::kBrowse;
  RebuildView(SIZE_MAX);
}

void TClientDataSet::Append() {
  if (!active_) throw EDatabaseError("Operação não permitida em um dataset fechado");
  // A pending insert or edit is posted first.
  if (state_ != State::kBrowse) Post();
  std::vector<TFieldData> row(fields_.size());
  for (size_t i = 0; i < fields_.size(); ++i) {
    // Each cell's kind follows its field type, and StoreValue writes by kind; unlisted types hold
    // integers, and memo and blob cells are marked as already loaded.
    switch (fields_[i]->DataType()) {
      case TFieldType::ftString: row[i].kind = TFieldData::Kind::kText; break;
      case TFieldType::ftMemo:
      case TFieldType::ftBlob: row[i].kind = TFieldData::Kind::kBlob; row[i].blob_loaded = true; break;
      case TFieldType::ftBoolean: row[i].kind = TFieldData::Kind::kBoolean; break;
      case TFieldType::ftDate:
      case TFieldType::ftTime:
      case TFieldType::ftDateTime:
      case TFieldType::ftTimeStamp: row[i].kind = TFieldData::Kind::kDateTime; break;
      case TFieldType::ftFloat:
      case TFieldType::ftCurrency:
      case TFieldType::ftBCD: row[i].kind = TFieldData::Kind::kFloat; break;
      default: row[i].kind = TFieldData::Kind::kInteger; break;
    }
  }
  rows_.push_back(std::move(row));
  // The new row goes at the view's end even when the order or filter would place it elsewhere,
  // until Post rebuilds the view.
  view_.push_back(rows_.size() - 1);
  current_ = view_.size() - 1;
  bof_ = false;
  eof_ = false;
  state_ = State::kInsert;
}

void TClientDataSet::Edit() {
  // When already editing or inserting, this does nothing, so the earlier snapshot is kept for
  // Cancel.
  if (state_ != State::kBrowse) return;
  if (IsEmpty()) throw EDatabaseError("Nenhum registro atual no dataset");
  saved_ = rows_[view_[current_]];
  state_ = State::kEdit;
}

void TClientDataSet::Post() {
  if (state_ == State::kBrowse) return;
  // The row is read before the rebuild so it stays current and moves to its sorted place; if the
  // filter hides it, the first row becomes current.
  const size_t row = view_[current_];
  state_ = State::kBrowse;
  RebuildView(row);
}

void TClientDataSet::Cancel() {
  if (state_ == State::kInsert) {
    // Erasing shifts the indices of later rows, so the view must be rebuilt, and the position
    // returns to the first row.
    rows_.erase(rows_.begin() + static_cast<long>(view_[current_]));
    state_ = State::kBrowse;
    RebuildView(SIZE_MAX);
  } else if (state_ == State::kEdit) {
    // Values change between Edit and Post without any rebuild, so restoring the snapshot also
    // matches the view as it stands.
    rows_[view_[current_]] = saved_;
    state_ = State::kBrowse;
  }
}

void TClientDataSet::StoreValue(int index, const Variant& value) {
  if (state_ == State::kBrowse) throw EDatabaseError("Dataset not in edit or insert mode");
  TFieldData& d = rows_[view_[current_]][index];
  const TField& field = *fields_[index];
  // Every part of the cell is cleared first, so no part of the previous value remains.
  d.null = value.IsEmptyOrNull();
  d.integer = 0;
  d.number = 0;
  d.bytes.clear();
  if (d.null) return;
  switch (d.kind) {
    case TFieldData::Kind::kText:
    case TFieldData::Kind::kBlob:
      // Binary fields keep the bytes as given; text is converted from UTF-8 to Windows-1252.
      d.bytes = field.IsBinary() ? value.AsString() : Utf8ToWin1252(value.AsString());
      d.blob_loaded = true;
      break;
    case TFieldData::Kind::kInteger:
      // A negative scale stores a scaled integer: scale -2 multiplies by 100, so 1.5 is kept as
      // 150, and llround rounds to the nearest integer.
      if (field.Scale() < 0) {
        long double scaled = value.AsDouble();
        for (int i = field.Scale(); i < 0; ++i) scaled *= 10;
        d.integer = static_cast<int64_t>(std::llround(scaled));
      } else {
        d.integer = value.AsInt64();
      }
      break;
    case TFieldData::Kind::kBoolean:
      d.integer = value.AsBoolean() ? 1 : 0;
      break;
    case TFieldData::Kind::kFloat:
    case TFieldData::Kind::kDateTime:
      // Date Variants are read as date-times and all other values as doubles.
      d.number = value.Type() == TVarType::Date ? value.AsDateTime() : value.AsDouble();
      break;
    case TFieldData::Kind::kNone:
      break;
  }
}

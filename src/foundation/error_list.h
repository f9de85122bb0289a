// Validation messages collected without raising on the first problem; the caller decides what to do
// with them (an entity save raises EValidationError with Text()).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TError {
  int Code = 0;
  std::string Message;
  int Reserved = 0;  // carried along, never set or read by the ERP
};

class TErrorList {
 public:
  TErrorList() = default;

  //! AddError with code 0.
  void Add(std::string_view message);
  void AddError(int code, std::string_view message);
  void AddItem(const TError& entry);
  //! Copies of every entry of the other list, in order.
  void AddErrors(const TErrorList& other);
  //! A copy of an entry; a negative index counts from the end (-1 is the last). Raises Exception
  //! "List index out of bounds (%d)" with the adjusted index outside the list.
  TError Items(int index) const;
  int Count() const { return static_cast<int>(entries_.size()); }
  //! Grows by 4 entries at a time.
  int Capacity() const { return capacity_; }
  //! The messages joined with CR LF, no trailing line break.
  std::string Text() const;
  //! Drops the entries; the capacity stays.
  void Clear() { entries_.clear(); }

 private:
  void Append(TError entry);

  std::vector<TError> entries_;
  int capacity_ = 0;
};

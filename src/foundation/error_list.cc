/*
 * Keeps an ordered list of coded messages; every addition goes through Append, which also keeps
 * its own capacity figure growing in steps of four. Items hands out bounds-checked copies and Text
 * joins the messages.
 */
#include "foundation/error_list.h"

#include "foundation/exceptions.h"
#include "foundation/format.h"

void TErrorList::Append(TError entry) {
  // capacity_ is the list's own figure, reported by Capacity and left alone by Clear; the reserve
  // keeps the vector at least that large.
  if (Count() == capacity_) {
    capacity_ += 4;
    entries_.reserve(static_cast<size_t>(capacity_));
  }
  entries_.push_back(std::move(entry));
}

void TErrorList::Add(std::string_view message) { AddError(0, message); }

void TErrorList::AddError(int code, std::string_view message) {
  TError entry;
  entry.Code = code;
  entry.Message = std::string(message);
  Append(std::move(entry));
}

void TErrorList::AddItem(const TError& entry) { Append(entry); }

void TErrorList::AddErrors(const TErrorList& other) {
  const std::vector<TError> copies = other.entries_;  // safe when other is this list
  for (const TError& entry : copies) Append(entry);
}

TError TErrorList::Items(int index) const {
  // With three entries, -1 reads index 2, while -5 becomes -2, still out of range and the number
  // the message shows.
  if (index < 0) index += Count();
  if (index < 0 || index >= Count()) throw Exception(Format("List index out of bounds (%d)", index));
  return entries_[static_cast<size_t>(index)];
}

std::string TErrorList::Text() const {
  std::string text;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += entries_[i].Message;
  }
  return text;
}

// TDfxObjectList: the owning list behind every repeating group of the NF-e model. It owns its items:
// clearing or destroying the list frees them; references handed out live until then.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "nfe/dfx_exception.h"

template <typename T>
class TDfxObjectList {
 public:
  TDfxObjectList() = default;
  TDfxObjectList(const TDfxObjectList&) = delete;
  TDfxObjectList& operator=(const TDfxObjectList&) = delete;
  TDfxObjectList(TDfxObjectList&&) noexcept = default;
  TDfxObjectList& operator=(TDfxObjectList&&) noexcept = default;

  //! Creates one item with its defaults, appends it and returns it.
  T& New() {
    items_.push_back(std::make_unique<T>());
    return *items_.back();
  }
  //! Appends an item made elsewhere and returns it.
  T& Adopt(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    return *items_.back();
  }
  //! The item at a 0-based index; EListError outside 0..Count-1.
  T& GetItem(int index) { return *items_.at(CheckIndex(index)); }
  const T& GetItem(int index) const { return *items_.at(CheckIndex(index)); }
  int Count() const { return static_cast<int>(items_.size()); }
  //! Frees every item.
  void Clear() { items_.clear(); }

 private:
  size_t CheckIndex(int index) const {
    if (index < 0 || index >= Count())
      throw EListError("Índice da lista fora dos limites (" + std::to_string(index) + ")");
    return static_cast<size_t>(index);
  }

  std::vector<std::unique_ptr<T>> items_;
};

// A growable array with an explicit lower and upper bound, as the brain's
// tables keep them: a Dictionary may start at 0 or at 1, and the file format
// stores both bounds. Indexing outside the bounds throws std::out_of_range.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace boq {

template <typename T>
class BoundedArray {
 public:
  BoundedArray() = default;
  BoundedArray(int32_t low, int32_t high) { Redim(low, high); }

  int32_t Low() const { return low_; }
  int32_t High() const { return low_ + static_cast<int32_t>(items_.size()) - 1; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  bool Contains(int32_t i) const { return i >= low_ && i <= High(); }

  T& operator[](int32_t i) { return items_[Offset(i)]; }
  const T& operator[](int32_t i) const { return items_[Offset(i)]; }

  // A fresh table with these bounds, every entry default-constructed.
  void Redim(int32_t low, int32_t high) {
    low_ = low;
    items_.assign(high >= low ? static_cast<size_t>(int64_t{high} - low + 1) : 0, T{});
  }
  // Keeps the lower bound and the entries that remain; new entries are default.
  void RedimPreserve(int32_t high) {
    items_.resize(high >= low_ ? static_cast<size_t>(int64_t{high} - low_ + 1) : 0);
  }
  void PushBack(T value) { items_.push_back(std::move(value)); }
  // A default entry after the last, to be filled where it stands.
  T& EmplaceBack() { return items_.emplace_back(); }
  // Room for count entries in all, so that pushing up to there moves nothing.
  void Reserve(size_t count) { items_.reserve(count); }
  void PopBack() { items_.pop_back(); }

  const std::vector<T>& Items() const { return items_; }
  bool operator==(const BoundedArray&) const = default;

 private:
  size_t Offset(int32_t i) const {
    // One unsigned comparison catches both sides.
    const auto offset = static_cast<size_t>(int64_t{i} - low_);
    if (offset >= items_.size()) throw std::out_of_range("indice fuori dai limiti");
    return offset;
  }

  int32_t low_ = 0;
  std::vector<T> items_;
};

}  // namespace boq

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "box/BoxStream.h"

namespace scalora {

/// A growable array of int32 with an explicit capacity.
class TSimpleList {
 public:
  int32_t Count() const { return count_; }
  int32_t Capacity() const { return static_cast<int32_t>(items_.size()); }
  /// Never drops below Count.
  void SetCapacity(int32_t capacity);

  /// Appends; a full list grows by one unless the caller grew it first.
  void Add(int32_t value);
  /// Removes the item at Index, shifting the later ones down.
  void Delete(int32_t index);
  /// The item at Index; Index is checked against the capacity.
  int32_t Items(int32_t index) const { return items_[CheckIndex(index)]; }
  void SetItems(int32_t index, int32_t value) { items_[CheckIndex(index)] = value; }
  /// Sets the count to 0 and keeps the capacity.
  void Clear() { count_ = 0; }

  /// Stored form: an int32 count, then the items.
  void SaveToStream(box::TByteWriter& out) const;
  void LoadFromStream(box::TByteReader& in);

 private:
  size_t CheckIndex(int32_t index) const;

  std::vector<int32_t> items_;  // size() is the capacity
  int32_t count_ = 0;
};

/// An int32 array kept in ascending order.
class TSortedList {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  int32_t Items(int32_t index) const;
  /// Inserts at the binary-search position.
  void Add(int32_t value);
  /// Binary search: true when found; Index is the match or the insertion point.
  bool Find(int32_t value, int32_t& index) const;
  void Delete(int32_t index);
  void Clear() { items_.clear(); }

  /// Stored form: an int32 count, then the items (which must be ascending).
  void SaveToStream(box::TByteWriter& out) const;
  void LoadFromStream(box::TByteReader& in);

 private:
  std::vector<int32_t> items_;
};

/// (value, ID) pairs kept in ascending ID order; equal IDs are allowed.
class TIDSortedList {
 public:
  struct TPair {
    int32_t Value;
    int32_t ID;
  };

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  void Add(int32_t value, int32_t id);
  /// Binary search on the ID: true when found; Index is the match or the insertion point.
  bool Find(int32_t id, int32_t& index) const;
  /// The value at Index, nothing when Index is out of range.
  std::optional<int32_t> ValueAt(int32_t index) const;
  /// The ID at Index, nothing when Index is out of range.
  std::optional<int32_t> IDAt(int32_t index) const;
  void Delete(int32_t index);
  void Clear() { items_.clear(); }
  /// Replaces the content with Pairs, sorted by ID (stable for equal IDs).
  void Assign(std::vector<TPair> pairs);
  const std::vector<TPair>& Pairs() const { return items_; }

  /// Stored form: an int32 count, then count x (value, ID).
  void SaveToStream(box::TByteWriter& out) const;
  void LoadFromStream(box::TByteReader& in);

 private:
  std::vector<TPair> items_;
};

}  // namespace scalora

/*
 * Provides the small int32 lists behind the value block and the keys: a plain array with spare
 * capacity, a sorted array, and pairs sorted by ID. Both sorted kinds rely on one binary search,
 * which also yields the insertion point, so each change to them has to keep the order. In a stream
 * each list is a count followed by its items.
 */
#include "box/clFastList.h"

#include <algorithm>

namespace scalora {

using box::TByteReader;
using box::TByteWriter;
using box::ThrowReadError;

namespace {

[[noreturn]] void ThrowIndexError(int32_t index) {
  throw EBoxError("List index out of bounds (" + std::to_string(index) + ")");
}

// Lower-bound search shared by the sorted lists: the first position whose key is not below Key.
template <typename Vec, typename KeyOf>
bool BinaryFind(const Vec& items, int32_t key, KeyOf keyOf, int32_t& index) {
  // With keys 2, 5, 5, 9 a search for 5 gives index 1 and true, 6 gives index 3 and false, and 10
  // gives index 4, the end, and false.
  auto it = std::lower_bound(items.begin(), items.end(), key,
                             [&](const auto& item, int32_t k) { return keyOf(item) < k; });
  index = static_cast<int32_t>(it - items.begin());
  return it != items.end() && keyOf(*it) == key;
}

}  // namespace

// A capacity below the count is raised to it, so no stored item is lost. New places are filled
// with zero.
void TSimpleList::SetCapacity(int32_t capacity) { items_.resize(size_t(std::max(capacity, count_))); }

size_t TSimpleList::CheckIndex(int32_t index) const {
  // The bound is the capacity, so places from the count up to the capacity are accepted too; they
  // hold zero or a left-over value.
  if (index < 0 || index >= Capacity()) ThrowIndexError(index);
  return size_t(index);
}

void TSimpleList::Add(int32_t value) {
  if (count_ == Capacity()) SetCapacity(count_ + 1);
  items_[size_t(count_++)] = value;
}

void TSimpleList::Delete(int32_t index) {
  if (index < 0 || index >= count_) ThrowIndexError(index);
  // Only the items in use move down. The vector keeps its size, so the capacity is unchanged.
  std::copy(items_.begin() + index + 1, items_.begin() + count_, items_.begin() + index);
  --count_;
}

void TSimpleList::SaveToStream(TByteWriter& out) const {
  out.WriteInt32(count_);
  for (int32_t i = 0; i < count_; ++i) out.WriteInt32(items_[size_t(i)]);
}

void TSimpleList::LoadFromStream(TByteReader& in) {
  int32_t n = in.ReadCount(4, "list count");
  // With the count at 0 the old items no longer hold the capacity up, and it becomes exactly n.
  // The count is set again after the last read, so a read that throws leaves the list empty.
  count_ = 0;
  SetCapacity(n);
  for (int32_t i = 0; i < n; ++i) items_[size_t(i)] = in.ReadInt32();
  count_ = n;
}

int32_t TSortedList::Items(int32_t index) const {
  if (index < 0 || index >= Count()) ThrowIndexError(index);
  return items_[size_t(index)];
}

bool TSortedList::Find(int32_t value, int32_t& index) const {
  return BinaryFind(items_, value, [](int32_t v) { return v; }, index);
}

void TSortedList::Add(int32_t value) {
  // The result of Find is ignored: a value already present is inserted once more, in front of its
  // equals. A caller that wants unique values has to test first, as TDataImage::FreeSlot does.
  int32_t index = 0;
  Find(value, index);
  items_.insert(items_.begin() + index, value);
}

void TSortedList::Delete(int32_t index) {
  if (index < 0 || index >= Count()) ThrowIndexError(index);
  items_.erase(items_.begin() + index);
}

void TSortedList::SaveToStream(TByteWriter& out) const {
  out.WriteInt32(Count());
  for (int32_t v : items_) out.WriteInt32(v);
}

void TSortedList::LoadFromStream(TByteReader& in) {
  int32_t n = in.ReadCount(4, "list count");
  items_.assign(size_t(n), 0);
  for (auto& v : items_) v = in.ReadInt32();
  // Find would miss entries in an unordered list, so such input is refused and not sorted. Equal
  // neighbours pass here.
  if (!std::is_sorted(items_.begin(), items_.end())) ThrowReadError("a sorted list is not in ascending order");
}

bool TIDSortedList::Find(int32_t id, int32_t& index) const {
  return BinaryFind(items_, id, [](const TPair& p) { return p.ID; }, index);
}

void TIDSortedList::Add(int32_t value, int32_t id) {
  int32_t index = 0;
  // For an ID that is already present the index is its first position, so the new pair comes
  // before the older ones and is the one Find returns.
  Find(id, index);
  items_.insert(items_.begin() + index, TPair{value, id});
}

std::optional<int32_t> TIDSortedList::ValueAt(int32_t index) const {
  if (index < 0 || index >= Count()) return std::nullopt;
  return items_[size_t(index)].Value;
}

std::optional<int32_t> TIDSortedList::IDAt(int32_t index) const {
  if (index < 0 || index >= Count()) return std::nullopt;
  return items_[size_t(index)].ID;
}

void TIDSortedList::Delete(int32_t index) {
  if (index < 0 || index >= Count()) ThrowIndexError(index);
  items_.erase(items_.begin() + index);
}

void TIDSortedList::Assign(std::vector<TPair> pairs) {
  // Stability keeps pairs with equal IDs in their given order, so Find returns the first of them.
  std::stable_sort(pairs.begin(), pairs.end(), [](const TPair& a, const TPair& b) { return a.ID < b.ID; });
  items_ = std::move(pairs);
}

void TIDSortedList::SaveToStream(TByteWriter& out) const {
  out.WriteInt32(Count());
  for (const TPair& p : items_) {
    out.WriteInt32(p.Value);
    out.WriteInt32(p.ID);
  }
}

void TIDSortedList::LoadFromStream(TByteReader& in) {
  int32_t n = in.ReadCount(8, "pair count");
  // The pairs are read into a separate vector, so a read that throws leaves the present content
  // alone. Assign sorts them, so the stored order does not matter here, unlike in TSortedList.
  std::vector<TPair> pairs(static_cast<size_t>(n));
  for (auto& p : pairs) {
    p.Value = in.ReadInt32();
    p.ID = in.ReadInt32();
  }
  Assign(std::move(pairs));
}

}  // namespace scalora

/*
 * Stores each distinct name once under a small integer identifier with a reference count. A
 * case-insensitive map leads from name to identifier, a vector indexed by identifier holds name
 * and count, and a list holds the identifiers of free entries. AddRef and Release must be paired
 * by the callers, because the name goes when its count reaches zero. Only used entries are saved,
 * and loading rebuilds all three structures from them.
 */
#include "box/clStringReferer.h"

#include <algorithm>

#include "support/FileUtils.h"

namespace scalora {

using box::TByteReader;
using box::TByteWriter;
using box::ThrowReadError;

bool TNoCaseLess::operator()(const std::string& a, const std::string& b) const {
  return CompareTextNoCase(a, b) < 0;
}

bool TStringReferer::InUse(int32_t identifier) const {
  return identifier >= 0 && identifier < EntryCount() && entries_[size_t(identifier)].Count > 0;
}

int32_t TStringReferer::AddRef(const std::string& name) {
  auto it = lookup_.find(name);
  if (it != lookup_.end()) {
    ++entries_[size_t(it->second)].Count;
    return it->second;
  }
  int32_t id = 0;
  // Reusing a hole comes before growing the table: after names 0, 1 and 2 exist and 1 is released,
  // the next new name gets 1, not 3.
  if (freeIDs_.Count() > 0) {
    id = freeIDs_.Items(freeIDs_.Count() - 1);
    freeIDs_.Delete(freeIDs_.Count() - 1);
  } else {
    id = EntryCount();
    entries_.emplace_back();
  }
  lookup_.emplace(name, id);
  entries_[size_t(id)] = TStringData{name, 1};
  return id;
}

void TStringReferer::Release(int32_t identifier) {
  if (!InUse(identifier)) return;
  TStringData& entry = entries_[size_t(identifier)];
  if (--entry.Count > 0) return;
  // The map entry goes first, since the entry's name is its key and the next step blanks it.
  lookup_.erase(entry.Name);
  entry = TStringData{};
  if (identifier != EntryCount() - 1)
    freeIDs_.Add(identifier);
  else
    DropTrailingFreeEntries();
}

// Shrinks the table to its last used entry. With 0 to 2 present and 1 already free, releasing 2
// pops both, and 1 must then leave the free list or AddRef would index past the end.
void TStringReferer::DropTrailingFreeEntries() {
  while (!entries_.empty() && entries_.back().Count == 0) entries_.pop_back();
  int32_t last = EntryCount() - 1;
  for (int32_t i = freeIDs_.Count() - 1; i >= 0; --i)
    if (freeIDs_.Items(i) > last) freeIDs_.Delete(i);
}

int32_t TStringReferer::FindID(const std::string& name) const {
  auto it = lookup_.find(name);
  return it == lookup_.end() ? -1 : it->second;
}

std::string TStringReferer::NameOf(int32_t identifier) const {
  if (identifier < 0 || identifier >= EntryCount()) return {};
  return entries_[size_t(identifier)].Name;
}

int32_t TStringReferer::RefCount(int32_t identifier) const {
  return InUse(identifier) ? entries_[size_t(identifier)].Count : 0;
}

void TStringReferer::EnsureRefCount(int32_t identifier, int32_t count) {
  if (InUse(identifier)) entries_[size_t(identifier)].Count = std::max(entries_[size_t(identifier)].Count, count);
}

void TStringReferer::Clear() {
  lookup_.clear();
  entries_.clear();
  freeIDs_.Clear();
}

void TStringReferer::SaveToStream(TByteWriter& out) const {
  out.WriteInt32(static_cast<int32_t>(lookup_.size()));
  for (const auto& [name, id] : lookup_) {
    out.WriteInt32(id);
    out.WriteInt32(entries_[size_t(id)].Count);
    out.WriteString(name);
  }
}

void TStringReferer::LoadFromStream(TByteReader& in) {
  Clear();
  int32_t count = in.ReadCount(12, "name count");
  // Identifiers may have holes, but each one costs an entry: keep them in
  // proportion to the data so that a hostile table cannot claim gigabytes.
  const int64_t maxID = 1024 + int64_t(in.Size());
  // Records are collected first because the table can be sized only once the highest identifier is
  // known.
  std::vector<std::pair<int32_t, TStringData>> records;
  records.reserve(size_t(count));
  int32_t highest = -1;
  for (int32_t i = 0; i < count; ++i) {
    int32_t id = in.ReadInt32();
    int32_t refs = in.ReadInt32();
    std::string name = in.ReadString();
    if (refs < 0) throw EBoxError("TStringReferer.LoadFromStream : Range check error (reference count " +
                                  std::to_string(refs) + " of \"" + name + "\")");
    if (refs == 0 || id < 0 || id > maxID)
      ThrowReadError("the name table entry \"" + name + "\" has the identifier " + std::to_string(id) +
                     " and the reference count " + std::to_string(refs));
    highest = std::max(highest, id);
    records.emplace_back(id, TStringData{std::move(name), refs});
  }
  // Identifiers 0, 1 and 5 give six entries, with 2 to 4 left free.
  entries_.resize(size_t(std::max(highest + 1, count)));
  for (auto& [id, data] : records) {
    // The name is added to the map within the test, so two names differing only in case also count
    // as twice.
    if (entries_[size_t(id)].Count != 0 || !lookup_.emplace(data.Name, id).second) {
      Clear();
      ThrowReadError("the name table holds the identifier " + std::to_string(id) + " or the name \"" + data.Name +
                     "\" twice");
    }
    entries_[size_t(id)] = std::move(data);
  }
  for (int32_t id = EntryCount() - 1; id >= 0; --id)
    if (entries_[size_t(id)].Count == 0) freeIDs_.Add(id);
}

}  // namespace scalora

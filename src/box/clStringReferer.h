#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "box/BoxStream.h"
#include "box/clFastList.h"

namespace scalora {

/// Orders names without regard to ASCII case.
struct TNoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

/// The name table: each distinct value name once, under an identifier, with a reference count.
class TStringReferer {
 public:
  struct TStringData {
    std::string Name;
    int32_t Count = 0;  // 0: the entry is free
  };

  /// Adds a reference to Name and gives its identifier (a new one when Name is unknown).
  int32_t AddRef(const std::string& name);
  /// Drops one reference; ignored when Identifier is not in use.
  void Release(int32_t identifier);
  /// The identifier of Name, or -1.
  int32_t FindID(const std::string& name) const;
  /// The name of Identifier, empty when it is out of range.
  std::string NameOf(int32_t identifier) const;
  /// The reference count of Identifier, 0 when it is not in use.
  int32_t RefCount(int32_t identifier) const;

  void Clear();
  void SaveToStream(box::TByteWriter& out) const;
  void LoadFromStream(box::TByteReader& in);

  int32_t EntryCount() const { return static_cast<int32_t>(entries_.size()); }
  const TSimpleList& FreeIDs() const { return freeIDs_; }
  /// Raises an identifier's count to at least Count (used to repair a stored table).
  void EnsureRefCount(int32_t identifier, int32_t count);

 private:
  bool InUse(int32_t identifier) const;
  void DropTrailingFreeEntries();

  std::map<std::string, int32_t, TNoCaseLess> lookup_;
  std::vector<TStringData> entries_;
  TSimpleList freeIDs_;
};

}  // namespace scalora

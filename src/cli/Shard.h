#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/BatchInputs.h"

namespace scalora {

/// Part Index of Count disjoint parts of a run's file list.
struct TShard {
  int Index = 0;
  int Count = 1;
};

/// Reads "K/N" with 0 <= K < N; false with Error otherwise.
bool ParseShard(const std::string& text, TShard& shard, std::string& error);

/// FNV-1a 64 over the bytes of Key, mixed so that every bit of it counts in a remainder.
uint64_t StableHash(const std::string& key);

/// What decides an input's part: its path relative to the folder it was found
/// under, or the path as named (lexically normal) for a file named on its own.
std::string ShardKey(const TBatchInput& input);

/// True when Input belongs to Shard.
bool InShard(const TBatchInput& input, const TShard& shard);

}  // namespace scalora

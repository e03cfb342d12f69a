/*
 * Splits a run's inputs into parts that separate runs can work out alone: InShard hashes an
 * input's key and compares the remainder by Count with Index. The parts are disjoint and complete
 * only while every run uses the same Count and gets the same keys.
 */
#include "cli/Shard.h"

#include <charconv>
#include <filesystem>

#include "support/FileUtils.h"

namespace scalora {

namespace {

bool ReadNumber(const std::string& text, int& value) {
  // from_chars stops at the first odd character, so the end check is what refuses "3x".
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

bool ParseShard(const std::string& text, TShard& shard, std::string& error) {
  const size_t slash = text.find('/');
  TShard read;
  if (slash != std::string::npos && ReadNumber(text.substr(0, slash), read.Index) &&
      ReadNumber(text.substr(slash + 1), read.Count) && read.Index >= 0 && read.Index < read.Count) {
    shard = read;
    return true;
  }
  error = "bad value '" + text + "' for --shard: give K/N with 0 <= K < N";
  return false;
}

uint64_t StableHash(const std::string& key) {
  uint64_t hash = 14695981039346656037ull;
  // Unsigned, because a sign-extended byte above 127 would flip the upper bits too.
  for (unsigned char c : key) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  // FNV's low bits mix poorly; a remainder by a small N needs them.
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  return hash;
}

std::string ShardKey(const TBatchInput& input) {
  if (input.Root.empty()) return std::filesystem::path(input.Path).lexically_normal().string();
  return input.Path.substr(IncludeTrailingSlash(input.Root).size());
}

bool InShard(const TBatchInput& input, const TShard& shard) {
  return StableHash(ShardKey(input)) % uint64_t(shard.Count) == uint64_t(shard.Index);
}

}  // namespace scalora

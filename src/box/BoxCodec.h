#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scalora {

/// The MD5 digest of Data as 24 Base64 characters (standard alphabet, '=' padding).
std::string DigestString(const void* data, size_t size);

/// A zlib stream of Data; Level is the box's compression level 0..3.
std::vector<uint8_t> Deflate(const uint8_t* data, size_t size, int level);

/// Inflates the zlib stream at Data; raises when it is broken, truncated or
/// would inflate past MaxSize bytes.
std::vector<uint8_t> Inflate(const uint8_t* data, size_t size, size_t maxSize);

/// The most a zlib stream of Size bytes can inflate to (deflate's best ratio is below 1032:1).
size_t MaxInflatedSize(size_t size);

/// Writes Bytes to a temporary file beside FileName, flushes it to disk and
/// renames it over FileName, so FileName is either the old or the new file.
void WriteFileReplacing(const std::string& fileName, const std::vector<uint8_t>& bytes);

}  // namespace scalora

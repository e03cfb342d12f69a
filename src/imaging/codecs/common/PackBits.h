#pragma once

// PackBits, the run-length scheme several formats share: a control byte
// n < 128 copies n + 1 bytes, n > 128 repeats the next byte 257 - n times,
// 128 is skipped.

#include <cstdint>
#include <span>
#include <vector>

namespace scalora {

/// Decodes into Out until it is full; gives the bytes of Source used, or -1
/// when Source ends first.
long UnpackBits(std::span<const uint8_t> source, std::span<uint8_t> out);
/// Appends the encoding of one row to Out.
void PackBits(std::span<const uint8_t> row, std::vector<uint8_t>& out);

}  // namespace scalora

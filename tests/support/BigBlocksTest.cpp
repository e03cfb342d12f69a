/*
 * Resizes vectors that use the big-block allocator to either side of kBigBlockBytes and checks
 * that their contents survive.
 */
#include "support/BigBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "support/FileBytes.h"

namespace scalora {
namespace {

// Bytes kept across growth from small blocks into mapped ones and back down.
TEST(BigBlocks, VectorsKeepTheirBytesAcrossTheThreshold) {
  for (const size_t start : {size_t(1000), kBigBlockBytes - 1, kBigBlockBytes}) {
    SCOPED_TRACE(start);
    TFileBytes bytes(start);
    std::iota(bytes.begin(), bytes.end(), uint8_t(7));
    bytes.resize(3 * kBigBlockBytes + 5, 1);
    // The fill wraps at 256, so byte i holds (7 + i) mod 256; byte 9 is therefore 16 after
    // shrinking.
    for (size_t i = 0; i < start; i += 4093) ASSERT_EQ(bytes[i], uint8_t(7 + i));
    EXPECT_EQ(bytes.back(), 1);
    bytes.resize(10);
    bytes.shrink_to_fit();
    EXPECT_EQ(bytes[9], 16);
  }
  std::vector<int32_t, TBigBlockAllocator<int32_t>> zeroed(kBigBlockBytes, 0);
  EXPECT_EQ(zeroed[kBigBlockBytes - 1], 0);
}

}  // namespace
}  // namespace scalora

#pragma once

// The inner loops of the filtered path, one set per instruction set: plain
// C++ everywhere, SSE2 and AVX2 on x86-64 (ResamplerSse2.cpp and
// ResamplerAvx2.cpp, compiled only there, each with its own flags). All of
// them form the same integer sums and give the same bytes.

#include <cstdint>
#include <utility>
#include <vector>

namespace scalora::resampling {

// The weights of a pair of taps, w0 w1 w0 w1 ... as eight 16-bit values, so
// that one 16-bit multiply-add weighs two taps of four channels.
struct alignas(16) TLanes {
  int16_t w[8];
};

// One axis. Every sum is an integer whose magnitude stays below kExactLimit
// (checked per table), so the 32-bit sums cannot overflow and may be formed
// in any order; taps of weight 0 may be added too.
struct TAxisTable {
  int64_t minIndex = 0;           // the lowest source index (before mirroring) of any tap
  int64_t maxIndex = 0;           // one past the highest, rounded up to whole pairs
  std::vector<int64_t> left;      // per entry: source index of its first tap
  std::vector<int32_t> firstPair; // entry i uses pairs firstPair[i] .. firstPair[i + 1] - 1 (as many for every entry)
  std::vector<TLanes> pairWeights;
  std::vector<uint32_t> pairWords;  // the same weights, one pair a word (w0 low, w1 high): a quarter of the reads
  std::vector<float> factor;      // sign(total) / |total|
  std::vector<float> bias;        // 0.5 / |total|
  std::vector<uint8_t> zeroTotal;
  std::vector<int32_t> lowest;    // per entry: lowest and highest mirrored index of a nonzero tap
  std::vector<int32_t> highest;   // (-1 and -1 for an entry without one)
  std::vector<uint8_t> inside;    // per entry: every tap lies in the source, unmirrored
  int insideFrom = 0;             // entries insideFrom .. insideTo - 1 all lie inside
  int insideTo = 0;
  std::vector<std::pair<int64_t, int64_t>> edges;  // index ranges the other entries read
  bool anyZeroTotal = false;
};

constexpr int64_t kExactLimit = int64_t(1) << 21;

// Internal linkage: the files including this are built with different
// instruction sets, and the linker must not swap one file's copy for another's.
namespace {

// Where the taps of target pixel X begin (see THorizontalPass).
inline const uint8_t* FirstTap(const uint8_t* line, const uint32_t* padded, const TAxisTable& t, size_t x) {
  const int64_t left = t.left[x];
  return line && t.inside[x] ? line + 4 * left : reinterpret_cast<const uint8_t*>(padded + (left - t.minIndex));
}

// Opaque sources keep a fourth byte of 255 also where the weights give no answer.
inline uint32_t FourthByte(const TAxisTable& t, size_t i, bool opaque) {
  return opaque && t.zeroTotal[i] ? 0xFF000000u : 0;
}

}  // namespace

// The horizontal pass over one row: target pixel x reads its taps from Line
// (32-bit source pixels) where the table says they lie inside it, else from
// Padded (the row mirrored out to the table's reach, index minIndex first).
// Line is null for a 24-bit source, whose taps all come from Padded.
using THorizontalPass = void (*)(const uint8_t* line, const uint32_t* padded, const TAxisTable& t, bool opaque,
                                 uint8_t* out, int count);
// Target row Y (Width pixels) from the intermediate rows its taps name (two per pair).
using TVerticalPass = void (*)(const uint8_t* const* rows, const TAxisTable& t, int y, bool opaque, uint8_t* out,
                               int width);

// Count 24-bit pixels from Source as 32-bit ones with a fourth byte of 255;
// four bytes may be read for each pixel, so one byte past the last.
using TWidenPass = void (*)(const uint8_t* source, int64_t count, uint32_t* out);

void WidenRow24Scalar(const uint8_t* source, int64_t count, uint32_t* out);
void HorizontalPixelsScalar(const uint8_t* line, const uint32_t* padded, const TAxisTable& t, bool opaque,
                            uint8_t* out, int count);
void VerticalRowScalar(const uint8_t* const* rows, const TAxisTable& t, int y, bool opaque, uint8_t* out, int width);

#if SCALORA_X86_SIMD
void HorizontalPixelsSse2(const uint8_t* line, const uint32_t* padded, const TAxisTable& t, bool opaque,
                          uint8_t* out, int count);
void VerticalRowSse2(const uint8_t* const* rows, const TAxisTable& t, int y, bool opaque, uint8_t* out, int width);
void VerticalRowAvx2(const uint8_t* const* rows, const TAxisTable& t, int y, bool opaque, uint8_t* out, int width);
void WidenRow24Avx2(const uint8_t* source, int64_t count, uint32_t* out);
void HorizontalPixelsAvx2(const uint8_t* line, const uint32_t* padded, const TAxisTable& t, bool opaque,
                          uint8_t* out, int count);
#endif

}  // namespace scalora::resampling

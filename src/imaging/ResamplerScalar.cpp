// The passes in plain C++: the build's only path on processors other than
// x86-64 (or with SCALORA_SIMD off), and one of the paths tests compare.
#include <algorithm>
#include <cstring>

#include "imaging/ResamplerPasses.h"

namespace scalora::resampling {

namespace {

struct TSums {
  int32_t channel[4] = {0, 0, 0, 0};  // blue, green, red, fourth byte
};

// The taps of one pair: pixel A weighed w0, pixel B weighed w1.
inline void AddPair(const uint8_t* a, const uint8_t* b, const TLanes& w, TSums& sums) {
  for (int k = 0; k < 4; ++k) sums.channel[k] += int32_t(a[k]) * w.w[0] + int32_t(b[k]) * w.w[1];
}

// The byte of one sum, rounded as the vector paths do (see ResamplerX86.h).
inline uint32_t FinishSum(int32_t sum, const TAxisTable& t, size_t i) {
  if (t.zeroTotal[i]) return uint32_t(std::min<uint32_t>(uint32_t(sum) >> 8, 255));
  // Each step rounds to single precision, as the vector instructions do.
  const float scaled = float(sum) * t.factor[i];
  const float biased = scaled + t.bias[i];
  return uint32_t(std::clamp(int32_t(biased), 0, 255));
}

inline void StorePixel(const TSums& sums, const TAxisTable& t, size_t i, bool opaque, uint8_t* out) {
  uint32_t pixel = FourthByte(t, i, opaque);
  for (int k = 0; k < 4; ++k) pixel |= FinishSum(sums.channel[k], t, i) << (8 * k);
  std::memcpy(out, &pixel, 4);
}

}  // namespace

void WidenRow24Scalar(const uint8_t* source, int64_t count, uint32_t* out) {
  for (int64_t i = 0; i < count; ++i) {
    uint32_t v;
    std::memcpy(&v, source + 3 * i, 4);
    out[i] = v | 0xFF000000u;
  }
}

void HorizontalPixelsScalar(const uint8_t* line, const uint32_t* padded, const TAxisTable& t, bool opaque,
                            uint8_t* out, int count) {
  for (int x = 0; x < count; ++x) {
    const uint8_t* c = FirstTap(line, padded, t, size_t(x));
    TSums sums;
    for (int32_t p = t.firstPair[size_t(x)], k = 0; p < t.firstPair[size_t(x) + 1]; ++p, k += 8)
      AddPair(c + k, c + k + 4, t.pairWeights[size_t(p)], sums);
    StorePixel(sums, t, size_t(x), opaque, out + 4 * size_t(x));
  }
}

void VerticalRowScalar(const uint8_t* const* rows, const TAxisTable& t, int y, bool opaque, uint8_t* out, int width) {
  const int pairs = t.firstPair[size_t(y) + 1] - t.firstPair[size_t(y)];
  const TLanes* w = t.pairWeights.data() + t.firstPair[size_t(y)];
  for (size_t offset = 0; offset < 4 * size_t(width); offset += 4) {
    TSums sums;
    for (int p = 0; p < pairs; ++p) AddPair(rows[2 * p] + offset, rows[2 * p + 1] + offset, w[p], sums);
    StorePixel(sums, t, size_t(y), opaque, out + offset);
  }
}

}  // namespace scalora::resampling

#pragma once

// SSE2 pieces shared by ResamplerSse2.cpp and ResamplerAvx2.cpp; x86-64 only.

#include <immintrin.h>

#include <cstring>

#include "imaging/ResamplerPasses.h"

namespace scalora::resampling {

// Internal linkage, as in ResamplerPasses.h: each file keeps its own copies.
namespace {

inline __m128i Lanes(const TLanes& w) { return _mm_load_si128(reinterpret_cast<const __m128i*>(w.w)); }

// Pixels j and j + 1 (8-bit channels at P) as 16-bit b b g g r r a a, ready
// for one multiply-add of two taps.
inline __m128i TapPair(const uint8_t* p) {
  const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  return _mm_unpacklo_epi8(_mm_unpacklo_epi8(v, _mm_srli_si128(v, 4)), _mm_setzero_si128());
}

// Four 32-bit sums (blue, green, red, fourth byte) to four bytes in the low
// lane: the truncating quotient, done as floor((|sum| + 0.5) / |total|) in
// single precision (exact below kExactLimit), or for a zero total the sum
// shifted right as an unsigned value; the saturating packs do the clamping.
inline __m128i FinishSums(__m128i sum, const TAxisTable& t, size_t i) {
  if (t.zeroTotal[i]) return _mm_srli_epi32(sum, 8);
  const __m128 v = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(sum), _mm_set1_ps(t.factor[i])), _mm_set1_ps(t.bias[i]));
  return _mm_cvttps_epi32(v);
}

inline __m128i PackPixels(__m128i a, __m128i b, __m128i c, __m128i d) {
  return _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
}

inline __m128i FourthByteMask(const TAxisTable& t, size_t i, bool opaque) {
  return _mm_set1_epi32(int32_t(FourthByte(t, i, opaque)));
}

// The horizontal pass over target pixels First .. Count - 1 of one row, one
// at a time, with the given way of forming the sums of one target pixel from
// its first tap's pixel on.
template <__m128i (*Sums)(const uint8_t*, const TLanes*, int)>
inline void HorizontalPixels(const uint8_t* line, const uint32_t* padded, const TAxisTable& t, bool opaque,
                             uint8_t* out, int first, int count) {
  for (int x = first; x < count; ++x) {
    const uint8_t* c = FirstTap(line, padded, t, size_t(x));
    const TLanes* w = t.pairWeights.data() + t.firstPair[size_t(x)];
    const int taps = t.firstPair[size_t(x) + 1] - t.firstPair[size_t(x)];
    const __m128i v = FinishSums(Sums(c, w, taps), t, size_t(x));
    const __m128i packed = _mm_or_si128(PackPixels(v, v, v, v), FourthByteMask(t, size_t(x), opaque));
    const int32_t pixel = _mm_cvtsi128_si32(packed);
    std::memcpy(out + 4 * size_t(x), &pixel, 4);
  }
}

}  // namespace

}  // namespace scalora::resampling

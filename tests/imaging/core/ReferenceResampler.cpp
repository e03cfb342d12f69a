/*
 * Works out the expected result of a filtered resize in the most literal way, for other tests to
 * compare with. ReferenceResample builds a list of weighted source pixels for each target column
 * and row, then runs a horizontal pass into a work bitmap and a vertical pass over that. Overflow,
 * a tap outside the picture or a scale of 0 throws Fail, which ends as an empty result. The alpha
 * variant runs this twice and combines the two pictures. Where a value is rounded to float is part
 * of the result, so these casts must not be merged or moved.
 */
#include "ReferenceResampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace scalora::testing {

namespace {

using Ext = long double;

struct Fail {};

// The argument is rounded to single precision before the extended sine is taken. Zero is handled
// first because it would give 0 / 0.
float Sinc(float x) {
  if (x == 0) return 1;
  float px = float(std::numbers::pi_v<Ext> * x);
  return float(sinl(px) / px);
}

// Default radius by filter number 0..6, used when the caller passes a radius of 0.
const float kRadius[7] = {0.5f, 1, 1, 1.5f, 2, 3, 2};

struct Item {
  int32_t weight;
  int32_t pixel;
};
using Entry = std::vector<Item>;

// Lists the source pixels that make up target pixel i, with weights in 1/256. Going from 5 to 3
// the scale is 0.5, so a triangle of radius 1 reaches 2 pixels: target 1 is centred on source 2
// and gets the weights 64, 128, 64 from pixels 1, 2, 3.
Entry MakeEntry(int i, float scale, float radius, int extent, int filter) {
  Entry entry;
  float center = float(Ext(i) / scale);
  float reach = radius;
  if (scale < 1) {
    // The scale is 0 when a longer side shrinks to a single pixel, and no finite reach exists
    // then.
    if (scale == 0) throw Fail{};
    reach = float(Ext(radius) / scale);
  }
  long long left = (long long)floorl(Ext(center) - reach);
  long long right = (long long)ceill(Ext(center) + reach);
  std::vector<Ext> raw;
  for (long long j = left; j <= right; ++j) {
    if (scale >= 1)
      raw.push_back(Ext(ReferenceKernel(filter, float(Ext(center) - Ext(j)))) * 256);
    else
      raw.push_back(Ext(ReferenceKernel(filter, float((Ext(center) - Ext(j)) * scale))) * scale * 256);
  }
  // Weights that would all round to 0 are taken relative to the largest instead.
  Ext largest = 0;
  for (Ext w : raw) largest = std::max(largest, fabsl(w));
  // For 6000 pixels to 8 with the box filter each weight is 7 / 5999 * 256, about 0.3, which would
  // round to 0. Divided by the largest it becomes 1. Weigh divides by the total, so the common
  // factor cancels out.
  const Ext unit = largest > 0 && largest <= 0.5L ? largest : 1;
  for (long long j = left; j <= right; ++j) {
    Ext rounded = nearbyintl(raw[size_t(j - left)] / unit);
    if (rounded == 0) continue;
    // The two edges mirror differently: -1 goes to 1, skipping the edge pixel, while extent goes
    // to extent - 1, repeating it. On a very short side the result can still lie outside, which
    // Weigh catches.
    long long p = j < 0 ? -j : (j < extent ? j : 2LL * extent - 1 - j);
    entry.push_back({int32_t(rounded), int32_t(p)});
  }
  return entry;
}

std::vector<Entry> MakeList(float scale, int count, float radius, int extent, int filter) {
  std::vector<Entry> list;
  for (int i = 0; i < count; ++i) list.push_back(MakeEntry(i, scale, radius, extent, filter));
  return list;
}

// Maps the first and last pixels onto each other, so 5 to 3 gives 2 / 4 = 0.5. A one-pixel source
// would divide by 0 and takes the plain ratio.
float Scale(int src, int dst) { return src == 1 ? float(Ext(dst) / src) : float(Ext(dst - 1) / (src - 1)); }

int32_t Add(int32_t a, int32_t b) {
  int32_t r;
  if (__builtin_add_overflow(a, b, &r)) throw Fail{};
  return r;
}

int32_t Mul(int32_t a, int32_t b) {
  int32_t r;
  if (__builtin_mul_overflow(a, b, &r)) throw Fail{};
  return r;
}

uint8_t Clamp(int64_t v) { return v < 0 ? 0 : (v >= 256 ? 255 : uint8_t(v)); }

// cache[channel][index]; channels blue, green, red, fourth byte.
using Cache = std::vector<std::vector<int32_t>>;

// Sums each channel and divides by the weight total, cutting towards zero. A total of 0 cannot
// divide, so the sum is shifted as an unsigned number, and a negative sum then ends at 255.
uint32_t Weigh(const Entry& entry, const Cache& cache) {
  int32_t sum[4] = {0, 0, 0, 0};
  int32_t total = 0;
  for (const Item& item : entry) {
    if (item.pixel < 0 || size_t(item.pixel) >= cache[0].size()) throw Fail{};
    for (int c = 0; c < 4; ++c) sum[c] = Add(sum[c], Mul(cache[size_t(c)][size_t(item.pixel)], item.weight));
    total = Add(total, item.weight);
  }
  uint32_t pixel = 0;
  for (int c = 0; c < 4; ++c) {
    uint8_t v = total != 0 ? Clamp(sum[c] / total) : Clamp(uint32_t(sum[c]) >> 8);
    pixel |= uint32_t(v) << (8 * c);
  }
  return pixel;
}

// A step of 4 reads along a row, the distance between two rows reads down a column. The step is
// signed because rows may lie in memory in descending order.
void LoadCache(Cache& cache, int count, ptrdiff_t step, const uint8_t* start) {
  for (auto& channel : cache) channel.assign(size_t(count), 0);
  for (int k = 0; k < count; ++k)
    for (int c = 0; c < 4; ++c) cache[size_t(c)][size_t(k)] = start[k * step + c];
}

void Put(TBitmap& b, int x, int y, uint32_t v) { std::memcpy(b.ScanLine(y) + 4 * x, &v, 4); }

}  // namespace

float ReferenceKernel(int filter, float x) {
  Ext a = fabsl(Ext(x));
  switch (filter) {
    // Open on one side, so a centre halfway between two pixels takes only one of them: at 0.5,
    // pixel 0 counts and pixel 1 does not.
    case 0: return (x > -0.5f && x <= 0.5f) ? 1.0f : 0.0f;
    case 1: return a < 1 ? float(1 - a) : 0;
    case 2: return a < 1 ? float(a * a * (2 * a - 3) + 1) : 0;
    case 3: return a < 0.5L ? float(0.75L - a * a) : (a < 1.5L ? float(0.5L * (a - 1.5L) * (a - 1.5L)) : 0);
    case 4:
      if (a < 1) return float(0.5L * a * a * a - a * a + 2.0L / 3);
      return a < 2 ? float((2 - a) * (2 - a) * (2 - a) / 6) : 0;
    case 5: return a < 3 ? float(Ext(Sinc(float(a))) * Sinc(float(a / 3))) : 0;
    default:
      if (a < 1) return float((7 * a * a * a - 12 * a * a + 16.0L / 3) / 6);
      if (a < 2) return float((-(7.0L / 3) * a * a * a + 12 * a * a - 20 * a + 32.0L / 3) / 6);
      return 0;
  }
}

std::optional<TBitmap> ReferenceResample(const TBitmap& source, int newWidth, int newHeight, int filter,
                                         float radius) {
  if (radius == 0) radius = kRadius[filter];
  const int sw = source.Width(), sh = source.Height();
  TBitmap dst(newWidth, newHeight, pf32bit);
  if (dst.Empty()) return dst;
  try {
    TBitmap work(newWidth, sh, pf32bit);
    Cache cache(4);
    auto horizontal = MakeList(Scale(sw, newWidth), newWidth, radius, sw, filter);
    for (int y = 0; y < sh; ++y) {
      LoadCache(cache, sw, 4, source.ScanLine(y));
      for (int x = 0; x < newWidth; ++x) Put(work, x, y, Weigh(horizontal[size_t(x)], cache));
    }
    auto vertical = MakeList(Scale(sh, newHeight), newHeight, radius, sh, filter);
    // The column step below is the distance between rows 0 and 1, so the work bitmap must have at
    // least two rows.
    if (sh < 2 || newHeight < 2) throw Fail{};
    const ptrdiff_t step = work.ScanLine(1) - work.ScanLine(0);
    for (int x = 0; x < newWidth; ++x) {
      LoadCache(cache, sh, step, work.ScanLine(0) + 4 * x);
      for (int y = 0; y < newHeight; ++y) Put(dst, x, y, Weigh(vertical[size_t(y)], cache));
    }
  } catch (const Fail&) {
    return std::nullopt;
  }
  if (!source.HasAlpha())
    for (int y = 0; y < newHeight; ++y)
      for (int x = 0; x < newWidth; ++x) dst.ScanLine(y)[4 * x + 3] = 255;
  return dst;
}

std::optional<TBitmap> ReferenceResampleWeighingAlpha(const TBitmap& source, int newWidth, int newHeight, int filter,
                                                      float radius) {
  std::optional<TBitmap> plain = ReferenceResample(source, newWidth, newHeight, filter, radius);
  if (!plain || !source.HasAlpha()) return plain;
  TBitmap multiplied = source;
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < source.Width(); ++x) {
      uint8_t* p = multiplied.ScanLine(y) + 4 * x;
      // Rounding to 8 bits loses a little: 200 at alpha 128 is stored as 100, and dividing back
      // gives 199.
      for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::lround(p[c] * p[3] / 255.0));
    }
  const std::optional<TBitmap> weighed = ReferenceResample(multiplied, newWidth, newHeight, filter, radius);
  for (int y = 0; y < newHeight; ++y)
    for (int x = 0; x < newWidth; ++x) {
      uint8_t* p = plain->ScanLine(y) + 4 * x;
      const uint8_t* w = weighed->ScanLine(y) + 4 * x;
      // Keeps the plain colour where nothing is visible, and avoids dividing by an alpha of 0.
      if (p[3] == 0) continue;
      // Rounding and negative weights can leave a colour larger than its alpha, which would pass
      // 255 when divided back.
      for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::min(255L, std::lround(w[c] * 255.0 / p[3])));
    }
  return plain;
}

}  // namespace scalora::testing

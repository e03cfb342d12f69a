#include "imaging/Resampler.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace scalora {

const char* const kFilterNames[8] = {"Box", "Triangle", "Hermite", "Bell", "Spline", "Lanczos3", "Mitchell", "NONE"};

namespace {

// Wider intermediate arithmetic of the kernels and tables (x87 extended with g++ on x86-64).
using TExtended = long double;

float Sinc(float x) {
  if (x == 0) return 1.0f;
  float t = static_cast<float>(std::numbers::pi_v<TExtended> * x);
  return static_cast<float>(std::sin(TExtended(t)) / t);
}

float BoxKernel(float x) { return x > -0.5f && x <= 0.5f ? 1.0f : 0.0f; }

float TriangleKernel(float x) {
  TExtended a = std::fabs(TExtended(x));
  return a < 1 ? static_cast<float>(1 - a) : 0.0f;
}

float HermiteKernel(float x) {
  TExtended a = std::fabs(TExtended(x));
  return a < 1 ? static_cast<float>(a * a * (2 * a - 3) + 1) : 0.0f;
}

float BellKernel(float x) {
  TExtended a = std::fabs(TExtended(x));
  if (a < 0.5L) return static_cast<float>(0.75L - a * a);
  if (a < 1.5L) return static_cast<float>(0.5L * (a - 1.5L) * (a - 1.5L));
  return 0.0f;
}

float SplineKernel(float x) {
  TExtended a = std::fabs(TExtended(x));
  if (a < 1) return static_cast<float>(0.5L * a * a * a - a * a + 2.0L / 3);
  if (a < 2) return static_cast<float>((2 - a) * (2 - a) * (2 - a) / 6);
  return 0.0f;
}

float Lanczos3Kernel(float x) {
  float a = std::fabs(x);
  if (a >= 3) return 0.0f;
  return static_cast<float>(TExtended(Sinc(a)) * Sinc(static_cast<float>(a / 3.0L)));
}

float MitchellKernel(float x) {
  TExtended a = std::fabs(TExtended(x));
  if (a < 1) return static_cast<float>((7 * a * a * a - 12 * a * a + 16.0L / 3) / 6);
  if (a < 2) return static_cast<float>((-(7.0L / 3) * a * a * a + 12 * a * a - 20 * a + 32.0L / 3) / 6);
  return 0.0f;
}

using TKernel = float (*)(float);
constexpr TKernel kKernels[7] = {BoxKernel,    TriangleKernel, HermiteKernel, BellKernel,
                                 SplineKernel, Lanczos3Kernel, MitchellKernel};
constexpr float kRadii[7] = {0.5f, 1.0f, 1.0f, 1.5f, 2.0f, 3.0f, 2.0f};

void CheckFilter(TStretchFilter filter) {
  if (filter > sfMitchell) throw std::invalid_argument("Not a resampling filter");
}

// Tap spans beyond this cannot come from a sane radius and would only exhaust memory.
constexpr TExtended kMaxTapSpan = TExtended(1 << 24);

int32_t Mirror(int64_t j, int extent) {
  if (j < 0) return int32_t(-j);
  if (j < extent) return int32_t(j);
  return int32_t(2 * int64_t(extent) - 1 - j);
}

// The taps of one destination index; Weigh gives the 1/256 weight of source index j.
template <typename TWeigh>
TContributorEntry BuildEntry(TExtended center, TExtended reach, int extent, TWeigh weigh) {
  TExtended left = std::floor(center - reach), right = std::ceil(center + reach);
  if (!(right - left < kMaxTapSpan)) throw std::length_error("Filter support too wide");
  TContributorEntry entry;
  entry.Contributors.resize(size_t(right - left + 1));
  for (int64_t j = int64_t(left); j <= int64_t(right); ++j) {
    TExtended weight = std::rint(weigh(j));  // ties to even in the default rounding mode
    if (weight == 0) continue;
    entry.Contributors[size_t(entry.Count++)] = {int32_t(weight), Mirror(j, extent)};
  }
  return entry;
}

// --- The fast passes ------------------------------------------------------
//
// Every sum is an integer whose magnitude stays below kExactLimit (checked per
// table), so single-precision accumulation is exact in any order and the
// 32-bit sums of the plain algorithm cannot overflow. The truncating division
// sum / total is done as floor((|sum| + 0.5) / |total|) in single precision:
// the exact value is at least 0.5 / |total| away from an integer and the three
// roundings involved stay far below that for sums under kExactLimit.

constexpr int64_t kExactLimit = int64_t(1) << 21;

typedef float TVec4 __attribute__((vector_size(16)));
typedef int32_t TInt4 __attribute__((vector_size(16)));
typedef uint32_t TUInt4 __attribute__((vector_size(16)));
typedef uint8_t TByte4 __attribute__((vector_size(4)));

// One axis: the taps of all entries packed end to end, and per entry the
// factors that turn a sum into a channel byte.
struct TAxisTable {
  std::vector<int32_t> first;  // entry i uses taps first[i] .. first[i + 1] - 1
  std::vector<int32_t> pixel;
  std::vector<float> weight;
  std::vector<float> factor;  // sign(total) / |total|
  std::vector<float> bias;    // 0.5 / |total|
  std::vector<uint8_t> zeroTotal;
  bool anyZeroTotal = false;
};

TAxisTable PackTable(const TContributorList& list, int extent) {
  TAxisTable t;
  t.first.reserve(list.size() + 1);
  t.first.push_back(0);
  for (const TContributorEntry& e : list) {
    int64_t total = 0, magnitude = 0;
    for (int32_t k = 0; k < e.Count; ++k) {
      const TContributorItem& item = e.Contributors[size_t(k)];
      if (item.Pixel < 0 || item.Pixel >= extent) throw std::out_of_range("Filter tap outside the source");
      total += item.Weight;
      magnitude += std::abs(int64_t(item.Weight));
      t.pixel.push_back(item.Pixel);
      t.weight.push_back(float(item.Weight));
    }
    // Never reached by the seven kernels (their tables stay below 2^13 / 255).
    if (magnitude * 255 >= kExactLimit) throw std::overflow_error("Filter weights too large");
    t.first.push_back(int32_t(t.pixel.size()));
    float reciprocal = total == 0 ? 0.0f : 1.0f / float(std::abs(total));
    t.factor.push_back(total < 0 ? -reciprocal : reciprocal);
    t.bias.push_back(0.5f * reciprocal);
    t.zeroTotal.push_back(total == 0);
    t.anyZeroTotal = t.anyZeroTotal || total == 0;
  }
  return t;
}

inline TVec4 LoadBytes(const uint8_t* p) {
  TByte4 b;
  std::memcpy(&b, p, 4);
  return __builtin_convertvector(b, TVec4);
}

inline TVec4 LoadFloats(const float* p) {
  TVec4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A weighed sum (four channels) to a pixel: the clamped truncating quotient,
// or for a zero total the sum shifted right as an unsigned value.
inline void StorePixel(uint8_t* out, TVec4 sum, const TAxisTable& t, int i, bool opaque) {
  const TVec4 zero = {}, top = {255, 255, 255, 255};
  TByte4 pixel;
  if (!t.zeroTotal[size_t(i)]) {
    TVec4 v = sum * t.factor[size_t(i)] + t.bias[size_t(i)];
    v = v < zero ? zero : v;
    v = v > top ? top : v;
    pixel = __builtin_convertvector(__builtin_convertvector(v, TInt4), TByte4);
  } else {
    TUInt4 u = TUInt4(__builtin_convertvector(sum, TInt4)) >> 8;
    const TUInt4 cap = {255, 255, 255, 255};
    u = u > cap ? cap : u;
    pixel = __builtin_convertvector(u, TByte4);
    if (opaque) pixel[3] = 255;
  }
  std::memcpy(out, &pixel, 4);
}

struct TLineCache {
  std::vector<float> pixels;  // one source row, four channels per pixel
  std::vector<const uint8_t*> rows;
};
thread_local TLineCache tLineCache;

void LoadRow(const uint8_t* __restrict src, int count, bool is24, float* __restrict cache) {
  if (is24) {
    for (int k = 0; k < count; ++k) {
      cache[4 * k] = src[3 * k];
      cache[4 * k + 1] = src[3 * k + 1];
      cache[4 * k + 2] = src[3 * k + 2];
      cache[4 * k + 3] = 255.0f;
    }
  } else {
    for (int k = 0; k < 4 * count; ++k) cache[k] = src[k];
  }
}

void HorizontalPass(const TBitmap& src, TBitmap& work, const TAxisTable& t, bool opaque) {
  const int srcWidth = src.Width(), dstWidth = work.Width();
  const bool is24 = src.PixelFormat() == pf24bit;
  std::vector<float>& cache = tLineCache.pixels;
  cache.resize(size_t(srcWidth) * 4);
  const int32_t* pixel = t.pixel.data();
  const float* weight = t.weight.data();
  for (int y = 0; y < src.Height(); ++y) {
    LoadRow(src.ScanLine(y), srcWidth, is24, cache.data());
    const float* line = cache.data();
    uint8_t* out = work.ScanLine(y);
    for (int x = 0; x < dstWidth; ++x) {
      TVec4 sum0 = {}, sum1 = {};
      int k = t.first[size_t(x)];
      const int end = t.first[size_t(x) + 1];
      for (; k + 1 < end; k += 2) {
        sum0 += LoadFloats(line + 4 * pixel[k]) * weight[k];
        sum1 += LoadFloats(line + 4 * pixel[k + 1]) * weight[k + 1];
      }
      if (k < end) sum0 += LoadFloats(line + 4 * pixel[k]) * weight[k];
      StorePixel(out + 4 * x, sum0 + sum1, t, x, opaque);
    }
  }
}

// Row by row rather than column by column: the integer sums are the same.
void VerticalPass(const TBitmap& work, TBitmap& dst, const TAxisTable& t, bool opaque) {
  const int width = dst.Width();
  std::vector<const uint8_t*>& rows = tLineCache.rows;
  for (int y = 0; y < dst.Height(); ++y) {
    const int begin = t.first[size_t(y)], end = t.first[size_t(y) + 1];
    rows.clear();
    for (int k = begin; k < end; ++k) rows.push_back(work.ScanLine(t.pixel[size_t(k)]));
    const float* weight = t.weight.data() + begin;
    const int taps = end - begin;
    uint8_t* out = dst.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      TVec4 sum0 = {}, sum1 = {};
      const size_t offset = 4 * size_t(x);
      int k = 0;
      for (; k + 1 < taps; k += 2) {
        sum0 += LoadBytes(rows[size_t(k)] + offset) * weight[k];
        sum1 += LoadBytes(rows[size_t(k) + 1] + offset) * weight[k + 1];
      }
      if (k < taps) sum0 += LoadBytes(rows[size_t(k)] + offset) * weight[k];
      StorePixel(out + offset, sum0 + sum1, t, y, opaque);
    }
  }
}

bool IsOpaque(const TBitmap& bitmap) { return bitmap.PixelFormat() == pf24bit || !bitmap.HasAlpha(); }

// Source (24 bits or a 32-bit layout) into Target, already sized and 32 bits.
void TwoPassResample(const TBitmap& src, TBitmap& dst, TStretchFilter filter, float radius) {
  const int srcWidth = src.Width(), srcHeight = src.Height();
  const int dstWidth = dst.Width(), dstHeight = dst.Height();
  TAxisTable horizontal =
      PackTable(BuildContributors(AxisScale(srcWidth, dstWidth), dstWidth, srcWidth, filter, radius), srcWidth);
  if (srcHeight < 2 || dstHeight < 2) throw std::runtime_error("Resampling needs at least two rows");
  TAxisTable vertical =
      PackTable(BuildContributors(AxisScale(srcHeight, dstHeight), dstHeight, srcHeight, filter, radius), srcHeight);
  const bool opaque = (horizontal.anyZeroTotal || vertical.anyZeroTotal) && IsOpaque(src);
  TBitmap work(dstWidth, srcHeight, pf32bit);
  HorizontalPass(src, work, horizontal, opaque);
  VerticalPass(work, dst, vertical, opaque);
}

}  // namespace

float FilterKernel(TStretchFilter filter, float x) {
  CheckFilter(filter);
  return kKernels[filter](x);
}

float DefaultFilterRadius(TStretchFilter filter) {
  CheckFilter(filter);
  return kRadii[filter];
}

float AxisScale(int srcExtent, int dstExtent) {
  if (srcExtent == 1) return static_cast<float>(TExtended(dstExtent) / srcExtent);
  return static_cast<float>(TExtended(dstExtent - 1) / (srcExtent - 1));
}

TContributorList BuildContributors(float scale, int count, int extent, TStretchFilter filter, float radius) {
  CheckFilter(filter);
  const TKernel kernel = kKernels[filter];
  TContributorList list;
  list.reserve(size_t(std::max(count, 0)));
  if (scale >= 1) {
    for (int i = 0; i < count; ++i) {
      const float center = static_cast<float>(TExtended(i) / scale);
      list.push_back(BuildEntry(center, radius, extent, [&](int64_t j) {
        return TExtended(kernel(static_cast<float>(center - TExtended(j)))) * 256;
      }));
    }
    return list;
  }
  if (scale == 0) throw std::domain_error("Division by zero");
  const float width = static_cast<float>(TExtended(radius) / scale);
  for (int i = 0; i < count; ++i) {
    const float center = static_cast<float>(TExtended(i) / scale);
    list.push_back(BuildEntry(center, width, extent, [&](int64_t j) {
      return TExtended(kernel(static_cast<float>((center - TExtended(j)) * scale))) * scale * 256;
    }));
  }
  return list;
}

void FilteredStretchBitmap(int newWidth, int newHeight, TStretchFilter filter, float radius, const TBitmap& source,
                           TBitmap& target) {
  CheckFilter(filter);
  if (source.Empty()) return;
  if (radius == 0) radius = kRadii[filter];
  const TBitmap* src = &source;
  TBitmap converted;
  if (source.PixelFormat() != pf24bit && !Is32BitLayout(source.PixelFormat())) {
    converted = TBitmap(source.Width(), source.Height(), pf32bit);
    converted.Draw(source, 0, 0);
    src = &converted;
  }
  target.Clear();
  target.SetPixelFormat(pf32bit);
  target.SetSize(newWidth, newHeight);
  if (target.Empty()) return;
  TwoPassResample(*src, target, filter, radius);
}

void FilteredStretch(int newWidth, int newHeight, TStretchFilter filter, float radius, const TGraphic& source,
                     TBitmap& target) {
  if (source.Empty()) return;
  if (const TBitmap* raster = source.Raster()) {
    FilteredStretchBitmap(newWidth, newHeight, filter, radius, *raster, target);
    return;
  }
  TBitmap raster;
  std::string message;
  if (!source.ToRaster(raster, message)) throw std::runtime_error(message);
  FilteredStretchBitmap(newWidth, newHeight, filter, radius, raster, target);
}

void FilteredStretchInPlace(int newWidth, int newHeight, TStretchFilter filter, float radius, TBitmap& bitmap) {
  const TBitmap original = bitmap;
  FilteredStretchBitmap(newWidth, newHeight, filter, radius, original, bitmap);
}

}  // namespace scalora

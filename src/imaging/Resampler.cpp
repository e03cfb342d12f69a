#include "imaging/Resampler.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "imaging/ResamplerPasses.h"

namespace scalora {

const char* const kFilterNames[8] = {"Box", "Triangle", "Hermite", "Bell", "Spline", "Lanczos3", "Mitchell", "NONE"};

namespace {

// Wider intermediate arithmetic of the kernels and tables (x87 extended with g++ on x86-64).
using TExtended = long double;

// sin(t) / t rounded to single, as the extended-precision quotient would give
// it. The double quotient is within 2^-51 (relative) of the extended one, so
// unless it lies that close to a point halfway between two floats both round
// alike; only then is the slow extended sine taken.
float SinOverT(float t) {
  const double q = std::sin(double(t)) / double(t);
  const float f = static_cast<float>(q);
  const double up = (double(f) + double(std::nextafter(f, INFINITY))) / 2;
  const double down = (double(f) + double(std::nextafter(f, -INFINITY))) / 2;
  const double margin = std::ldexp(std::fabs(q), -48);
  if (std::fabs(q - up) > margin && std::fabs(q - down) > margin) return f;
  return static_cast<float>(std::sin(TExtended(t)) / t);
}

float Sinc(float x) {
  if (x == 0) return 1.0f;
  return SinOverT(static_cast<float>(std::numbers::pi_v<TExtended> * x));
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

// The weights of source indices Left, Left + 1, ... (before mirroring) from
// the first tap of nonzero weight to the last; zeros between them included.
struct TRawEntry {
  int64_t left = 0;
  std::vector<int32_t> weights;
};

// Weigh gives the 1/256 weight of source index j before rounding.
template <typename TWeigh>
TRawEntry BuildRawEntry(TExtended center, TExtended reach, TWeigh weigh) {
  const TExtended left = std::floor(center - reach), right = std::ceil(center + reach);
  if (!(right - left < kMaxTapSpan)) throw std::length_error("Filter support too wide");
  std::vector<TExtended> raw;
  for (int64_t j = int64_t(left); j <= int64_t(right); ++j) raw.push_back(weigh(j));
  // A reduction so strong that every weight rounds to 0 would give black: the
  // weights are then taken relative to the largest, which averages the pixels
  // where the kernel stands above half its peak.
  TExtended largest = 0;
  for (TExtended w : raw) largest = std::max(largest, std::fabs(w));
  const TExtended unit = largest > 0 && largest <= TExtended(0.5) ? largest : 1;
  TRawEntry entry;
  for (int64_t j = int64_t(left); j <= int64_t(right); ++j) {
    // Ties to even in the default rounding mode.
    const int32_t weight = int32_t(std::rint(raw[size_t(j - int64_t(left))] / unit));
    if (entry.weights.empty()) {
      if (weight == 0) continue;
      entry.left = j;
    }
    entry.weights.push_back(weight);
  }
  while (!entry.weights.empty() && entry.weights.back() == 0) entry.weights.pop_back();
  return entry;
}

std::vector<TRawEntry> BuildRawAxis(float scale, int count, TStretchFilter filter, float radius) {
  CheckFilter(filter);
  const TKernel kernel = kKernels[filter];
  std::vector<TRawEntry> axis;
  axis.reserve(size_t(std::max(count, 0)));
  if (scale >= 1) {
    for (int i = 0; i < count; ++i) {
      const float center = static_cast<float>(TExtended(i) / scale);
      axis.push_back(BuildRawEntry(center, radius, [&](int64_t j) {
        return TExtended(kernel(static_cast<float>(center - TExtended(j)))) * 256;
      }));
    }
    return axis;
  }
  if (scale == 0) throw std::domain_error("Division by zero");
  const float width = static_cast<float>(TExtended(radius) / scale);
  for (int i = 0; i < count; ++i) {
    const float center = static_cast<float>(TExtended(i) / scale);
    axis.push_back(BuildRawEntry(center, width, [&](int64_t j) {
      return TExtended(kernel(static_cast<float>((center - TExtended(j)) * scale))) * scale * 256;
    }));
  }
  return axis;
}

// --- The fast passes ------------------------------------------------------
//
// The tables are packed for the passes of ResamplerPasses.h; the truncating
// division sum / total is done there as floor((|sum| + 0.5) / |total|) in
// single precision: the exact value is at least 0.5 / |total| away from an
// integer, and the three roundings involved stay far below that for sums
// under kExactLimit.

using resampling::kExactLimit;
using resampling::TAxisTable;
using resampling::TLanes;

// The index ranges [from, to) that entries reaching past either end read, merged.
std::vector<std::pair<int64_t, int64_t>> EdgeRanges(const TAxisTable& t) {
  std::vector<std::pair<int64_t, int64_t>> reads, ranges;
  for (size_t i = 0; i < t.left.size(); ++i)
    if (!t.inside[i]) reads.emplace_back(t.left[i], t.left[i] + 2 * int64_t(t.firstPair[i + 1] - t.firstPair[i]));
  std::sort(reads.begin(), reads.end());
  for (const auto& [from, to] : reads) {
    if (!ranges.empty() && from <= ranges.back().second) ranges.back().second = std::max(ranges.back().second, to);
    else ranges.emplace_back(from, to);
  }
  return ranges;
}

// Every entry gets as many pairs as the widest needs (the rest weighed 0), so
// the passes loop a fixed number of times: the processor then foresees where
// each sum ends. EvenPairs rounds a count of three and more up to even: the
// widest horizontal pass takes two pairs a step, and one more pair of zeros
// costs it less than finishing a lone pair apart.
size_t PairsPerEntry(const std::vector<TRawEntry>& axis, bool evenPairs) {
  size_t taps = 0;
  for (const TRawEntry& e : axis) taps = std::max(taps, e.weights.size());
  const size_t pairs = (taps + 1) / 2;
  return evenPairs && pairs >= 3 ? pairs + pairs % 2 : pairs;
}

TAxisTable PackTable(const std::vector<TRawEntry>& axis, int extent, bool evenPairs) {
  TAxisTable t;
  t.minIndex = INT64_MAX;
  t.maxIndex = INT64_MIN;
  t.firstPair.push_back(0);
  const size_t pairs = PairsPerEntry(axis, evenPairs);
  for (const TRawEntry& e : axis) {
    int64_t total = 0, magnitude = 0;
    int32_t lowest = -1, highest = -1;
    for (size_t k = 0; k < e.weights.size(); ++k) {
      if (e.weights[k] == 0) continue;
      const int32_t m = Mirror(e.left + int64_t(k), extent);
      if (m < 0 || m >= extent) throw std::out_of_range("Filter tap outside the source");
      lowest = lowest < 0 ? m : std::min(lowest, m);
      highest = std::max(highest, m);
      total += e.weights[k];
      magnitude += std::abs(int64_t(e.weights[k]));
    }
    t.lowest.push_back(lowest);
    t.highest.push_back(highest);
    // Never reached by the seven kernels: their weights sum to at most about 500 in magnitude.
    if (magnitude * 255 >= kExactLimit) throw std::overflow_error("Filter weights too large");
    const auto weight = [&e](size_t k) { return k < e.weights.size() ? int16_t(e.weights[k]) : int16_t(0); };
    for (size_t k = 0; k < 2 * pairs; k += 2) {
      const int16_t w0 = weight(k), w1 = weight(k + 1);
      t.pairWeights.push_back({{w0, w1, w0, w1, w0, w1, w0, w1}});
      t.pairWords.push_back(uint32_t(uint16_t(w0)) | uint32_t(uint16_t(w1)) << 16);
    }
    t.left.push_back(e.left);
    t.firstPair.push_back(int32_t(t.pairWeights.size()));
    if (!e.weights.empty()) {
      t.minIndex = std::min(t.minIndex, e.left);
      t.maxIndex = std::max(t.maxIndex, e.left + 2 * int64_t(pairs));
    }
    const float reciprocal = total == 0 ? 0.0f : 1.0f / float(std::abs(total));
    t.factor.push_back(total < 0 ? -reciprocal : reciprocal);
    t.bias.push_back(0.5f * reciprocal);
    t.zeroTotal.push_back(total == 0);
    t.anyZeroTotal = t.anyZeroTotal || total == 0;
  }
  if (t.minIndex > t.maxIndex) t.minIndex = t.maxIndex = 0;
  for (size_t i = 0; i < t.left.size(); ++i) {
    if (axis[i].weights.empty()) t.left[i] = t.minIndex;  // empty entries read only taps of weight 0
    t.inside.push_back(t.left[i] >= 0 && t.left[i] + 2 * int64_t(t.firstPair[i + 1] - t.firstPair[i]) <= extent);
  }
  const auto first = std::find(t.inside.begin(), t.inside.end(), uint8_t(1));
  t.insideFrom = int(first - t.inside.begin());
  t.insideTo = int(std::find(first, t.inside.end(), uint8_t(0)) - t.inside.begin());
  t.edges = EdgeRanges(t);
  return t;
}

struct TTableKey {
  float scale;
  int count;
  int extent;
  TStretchFilter filter;
  float radius;
  bool horizontal;
  bool operator==(const TTableKey&) const = default;
};

// A batch resizes picture after picture of the same size: each thread keeps
// the tables it built last (enough for both axes of a few sizes).
std::shared_ptr<const TAxisTable> AxisTable(const TTableKey& key) {
  constexpr size_t kKept = 6;
  thread_local std::vector<std::pair<TTableKey, std::shared_ptr<const TAxisTable>>> recent;
  for (const auto& [k, table] : recent)
    if (k == key) return table;
  auto table = std::make_shared<const TAxisTable>(
      PackTable(BuildRawAxis(key.scale, key.count, key.filter, key.radius), key.extent, key.horizontal));
  if (recent.size() == kKept) recent.erase(recent.begin());
  recent.emplace_back(key, table);
  return table;
}

struct TLineCache {
  std::vector<uint32_t> row;  // a source row as 32 bits over the table's index range, mirrored out to its reach
};
thread_local TLineCache tLineCache;

uint32_t SourcePixel(const uint8_t* row, int x, bool is24) {
  if (!is24) {
    uint32_t v;
    std::memcpy(&v, row + 4 * size_t(x), 4);
    return v;
  }
  const uint8_t* p = row + 3 * size_t(x);
  return 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

// Pixel I of the padded row: mirrored into the source; 0 (weighed 0) where that leaves it.
[[gnu::always_inline]] inline uint32_t PaddedPixel(const uint8_t* line, int width, bool is24, int64_t index) {
  const int32_t m = Mirror(index, width);
  return m >= 0 && m < width ? SourcePixel(line, m, is24) : 0;
}

// The passes this build has on this processor, best first.
std::vector<TResamplerPath> BuildPaths() {
  std::vector<TResamplerPath> paths;
#if SCALORA_X86_SIMD
  if (__builtin_cpu_supports("avx2")) paths.push_back(rpAvx2);
  paths.push_back(rpSse2);
#endif
  paths.push_back(rpScalar);
  return paths;
}

const std::vector<TResamplerPath>& Paths() {
  static const std::vector<TResamplerPath> paths = BuildPaths();
  return paths;
}

std::atomic<TResamplerPath> gPath{Paths().front()};

resampling::THorizontalPass HorizontalPass() {
  switch (gPath.load(std::memory_order_relaxed)) {
#if SCALORA_X86_SIMD
    case rpAvx2: return resampling::HorizontalPixelsAvx2;
    case rpSse2: return resampling::HorizontalPixelsSse2;
#endif
    default: return resampling::HorizontalPixelsScalar;
  }
}

resampling::TWidenPass WidenPass() {
#if SCALORA_X86_SIMD
  if (gPath.load(std::memory_order_relaxed) == rpAvx2) return resampling::WidenRow24Avx2;
#endif
  return resampling::WidenRow24Scalar;
}

resampling::TVerticalPass VerticalPass() {
  switch (gPath.load(std::memory_order_relaxed)) {
#if SCALORA_X86_SIMD
    case rpAvx2: return resampling::VerticalRowAvx2;
    case rpSse2: return resampling::VerticalRowSse2;
#endif
    default: return resampling::VerticalRowScalar;
  }
}

// A 24-bit source row as 32-bit pixels over the table's whole index range.
void LoadPaddedRow24(const uint8_t* line, int width, const TAxisTable& t, uint32_t* row) {
  const int64_t count = t.maxIndex - t.minIndex;
  const int64_t begin = std::clamp<int64_t>(-t.minIndex, 0, count);
  const int64_t end = std::clamp<int64_t>(width - t.minIndex, begin, count);
  for (int64_t i = 0; i < count; i = (i + 1 == begin ? end : i + 1))
    if (i < begin || i >= end) row[i] = PaddedPixel(line, width, true, t.minIndex + i);
  // Four bytes read per pixel; the last pixel of the row is read exactly.
  const int64_t whole = end == width - t.minIndex ? end - 1 : end;
  WidenPass()(line + (t.minIndex + begin) * 3, whole - begin, row + begin);
  if (whole < end) row[whole] = SourcePixel(line, width - 1, true);
}

// Indices From .. To - 1 of a 32-bit row into the padded row: the part inside
// the source is copied whole, so that only the mirrored ends take a pixel at
// a time, each in a loop of its own whose branches stay put.
void LoadPaddedRange32(const uint8_t* line, int width, int64_t from, int64_t to, const TAxisTable& t, uint32_t* row) {
  const int64_t begin = std::clamp<int64_t>(0, from, to), end = std::clamp<int64_t>(width, begin, to);
  for (int64_t j = from; j < begin; ++j) row[j - t.minIndex] = PaddedPixel(line, width, false, j);
  if (begin < end) std::memcpy(row + (begin - t.minIndex), line + 4 * begin, size_t(end - begin) * 4);
  for (int64_t j = end; j < to; ++j) row[j - t.minIndex] = PaddedPixel(line, width, false, j);
}

// The padded row where the taps of a table read it: all of it for a 24-bit
// row; for a 32-bit row only the ranges of the entries that reach past an
// end, the others read the source row itself.
// (Out of line, as the passes are, so that profiles show it apart.)
[[gnu::noinline]] const uint32_t* LoadLineCache(const uint8_t* line, int width, bool is24, const TAxisTable& t) {
  std::vector<uint32_t>& row = tLineCache.row;
  row.resize(size_t(t.maxIndex - t.minIndex));
  if (is24) {
    LoadPaddedRow24(line, width, t, row.data());
    return row.data();
  }
  for (const auto& [from, to] : t.edges) LoadPaddedRange32(line, width, from, to, t, row.data());
  return row.data();
}

// One source row through the horizontal table into Out (Count pixels of 32 bits).
[[gnu::noinline]] void HorizontalRow(const uint8_t* line, int width, bool is24, const TAxisTable& t, bool opaque,
                                     uint8_t* out, int count) {
  const uint32_t* padded = LoadLineCache(line, width, is24, t);
  HorizontalPass()(is24 ? nullptr : line, padded, t, opaque, out, count);
}

bool IsOpaque(const TBitmap& bitmap) { return bitmap.PixelFormat() == pf24bit || !bitmap.HasAlpha(); }

// Colours weighed by alpha, c * a / 255 rounded (255 being odd, there is no tie).
void PremultiplyRow(const uint8_t* __restrict row, int width, uint8_t* __restrict out) {
  for (size_t i = 0; i < 4 * size_t(width); i += 4) {
    const uint32_t alpha = row[i + 3];
    for (size_t k = 0; k < 3; ++k) out[i + k] = uint8_t((row[i + k] * alpha + 127) / 255);
    out[i + 3] = uint8_t(alpha);
  }
}

// Straight is a target row weighed without alpha, Weighed the same row weighed
// by alpha (their alphas are the same sums). Where alpha is left, the colour is
// Weighed divided back by it; where none is, Straight keeps the colour stored
// under the invisible pixels.
void DivideByAlpha(uint8_t* __restrict straight, const uint8_t* __restrict weighed, int width) {
  for (size_t i = 0; i < 4 * size_t(width); i += 4) {
    const uint32_t alpha = straight[i + 3];
    if (alpha == 0) continue;
    for (size_t k = 0; k < 3; ++k)
      straight[i + k] = uint8_t(std::min<uint32_t>(255, (weighed[i + k] * 255u + alpha / 2) / alpha));
  }
}

}  // namespace

// Intermediate rows (the horizontal pass of one source row each) live in a
// ring just deep enough for the widest span of source rows any target row
// needs; a target row is made as soon as its last source row has arrived.
// From the first source row with some alpha below 255 on, a second ring holds
// the rows weighed by alpha; the rows before it are opaque, so their weighed
// form is the ring's own. Opaque pictures never touch it.
struct TRowResampler::TState {
  std::shared_ptr<const TAxisTable> horizontalTable;
  std::shared_ptr<const TAxisTable> verticalTable;
  bool opaque = false;
  int srcWidth = 0;
  int srcHeight = 0;
  TBitmap* target = nullptr;
  std::vector<int32_t> readyAfter;  // per target row: the source row whose arrival completes it
  int32_t depth = 1;                // rows in the ring
  std::vector<uint8_t> ring;
  size_t ringStride = 0;
  int32_t rowsIn = 0;
  int32_t rowsOut = 0;
  std::vector<const uint8_t*> tapRows;
  bool weighAlpha = false;
  std::vector<uint8_t> weighedRing;
  std::vector<uint8_t> scratch;  // a source row weighed by alpha, later a target row

  uint8_t* SlotRow(int32_t slot) { return ring.data() + size_t(slot) * ringStride; }
  uint8_t* RingRow(int32_t y) { return SlotRow(y % depth); }
  uint8_t* WeighedRow(const uint8_t* ringRow) { return weighedRing.data() + (ringRow - ring.data()); }
  void StartWeighingAlpha();
  void AddWeighedRow(const uint8_t* row, bool is24, const uint8_t* straight);
  void EmitRow(int32_t y);
};

void TRowResampler::TState::StartWeighingAlpha() {
  weighAlpha = true;
  weighedRing = ring;
  scratch.resize(4 * size_t(std::max(srcWidth, target->Width())));
}

void TRowResampler::TState::AddWeighedRow(const uint8_t* row, bool is24, const uint8_t* straight) {
  uint8_t* out = WeighedRow(straight);
  if (is24) {  // opaque: weighing by alpha changes nothing
    std::memcpy(out, straight, ringStride);
    return;
  }
  PremultiplyRow(row, srcWidth, scratch.data());
  HorizontalRow(scratch.data(), srcWidth, false, *horizontalTable, opaque, out, target->Width());
}

void TRowResampler::TState::EmitRow(int32_t y) {
  const TAxisTable& t = *verticalTable;
  const int pairs = t.firstPair[size_t(y) + 1] - t.firstPair[size_t(y)];
  const int32_t lowest = t.lowest[size_t(y)], highest = t.highest[size_t(y)];
  // The rows read lie less than the ring's depth above the lowest, so one
  // division places them all, not one a tap.
  const int32_t first = std::max(lowest, 0), firstSlot = first % depth;
  tapRows.clear();
  for (int k = 0; k < 2 * pairs; ++k) {
    // Taps of weight 0 may read any row the ring holds.
    const int32_t m = Mirror(t.left[size_t(y)] + k, srcHeight);
    const int32_t slot = firstSlot + (m >= lowest && m <= highest ? m - first : 0);
    tapRows.push_back(SlotRow(slot < depth ? slot : slot - depth));
  }
  VerticalPass()(tapRows.data(), t, y, opaque, target->ScanLine(y), target->Width());
  if (!weighAlpha) return;
  for (const uint8_t*& row : tapRows) row = WeighedRow(row);
  VerticalPass()(tapRows.data(), t, y, opaque, scratch.data(), target->Width());
  DivideByAlpha(target->ScanLine(y), scratch.data(), target->Width());
}

TRowResampler::TRowResampler(int srcWidth, int srcHeight, const std::function<bool()>& opaque, int newWidth,
                             int newHeight, TStretchFilter filter, float radius, TBitmap& target)
    : state_(std::make_unique<TState>()) {
  CheckFilter(filter);
  if (radius == 0) radius = kRadii[filter];
  target.Clear();
  target.SetPixelFormat(pf32bit);
  target.SetSize(newWidth, newHeight);
  TState& s = *state_;
  s.target = &target;
  s.srcWidth = srcWidth;
  s.srcHeight = srcHeight;
  if (target.Empty() || srcWidth <= 0 || srcHeight <= 0) {
    s.target = nullptr;  // nothing to make
    return;
  }
  s.horizontalTable = AxisTable({AxisScale(srcWidth, newWidth), newWidth, srcWidth, filter, radius, true});
  if (srcHeight < 2 || newHeight < 2) throw std::runtime_error("Resampling needs at least two rows");
  s.verticalTable = AxisTable({AxisScale(srcHeight, newHeight), newHeight, srcHeight, filter, radius, false});
  const TAxisTable& vertical = *s.verticalTable;
  s.opaque = (s.horizontalTable->anyZeroTotal || vertical.anyZeroTotal) && opaque();
  int32_t ready = 0;
  for (int y = 0; y < newHeight; ++y) {
    const int32_t lowest = vertical.lowest[size_t(y)], highest = vertical.highest[size_t(y)];
    ready = std::max(ready, highest);
    s.readyAfter.push_back(ready);
    if (lowest >= 0) s.depth = std::max(s.depth, ready - lowest + 1);
  }
  s.ringStride = 4 * size_t(newWidth);
  s.ring.resize(size_t(s.depth) * s.ringStride);
}

TRowResampler::~TRowResampler() = default;

bool TRowResampler::Complete() const {
  return !state_->target || state_->rowsOut == state_->target->Height();
}

void TRowResampler::AddRow(const uint8_t* row, TRowLayout layout) {
  TState& s = *state_;
  if (!s.target || s.rowsIn >= s.srcHeight) return;
  const bool is24 = layout == rlBgr24;
  if (layout == rlBgra32 && !s.weighAlpha && !AllOpaque(row, s.srcWidth)) s.StartWeighingAlpha();
  uint8_t* out = s.RingRow(s.rowsIn);
  HorizontalRow(row, s.srcWidth, is24, *s.horizontalTable, s.opaque, out, s.target->Width());
  if (s.weighAlpha) s.AddWeighedRow(row, is24, out);
  ++s.rowsIn;
  while (s.rowsOut < s.target->Height() && s.readyAfter[size_t(s.rowsOut)] < s.rowsIn) s.EmitRow(s.rowsOut++);
}

void TRowResampler::AddBitmapRows(const TBitmap& source) {
  const TRowLayout layout = source.PixelFormat() == pf24bit ? rlBgr24 : rlBgra32;
  for (int y = 0; y < source.Height(); ++y) AddRow(source.ScanLine(y), layout);
}

const std::vector<TResamplerPath>& AvailableResamplerPaths() { return Paths(); }

void UseResamplerPath(TResamplerPath path) {
  const auto& paths = Paths();
  gPath.store(std::find(paths.begin(), paths.end(), path) != paths.end() ? path : paths.front());
}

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
  TContributorList list;
  for (const TRawEntry& raw : BuildRawAxis(scale, count, filter, radius)) {
    TContributorEntry entry;
    entry.Contributors.resize(raw.weights.size());
    for (size_t k = 0; k < raw.weights.size(); ++k)
      if (raw.weights[k] != 0)
        entry.Contributors[size_t(entry.Count++)] = {raw.weights[k], Mirror(raw.left + int64_t(k), extent)};
    list.push_back(std::move(entry));
  }
  return list;
}

const TBitmap& ResampleSource(const TBitmap& source, TBitmap& scratch) {
  if (source.PixelFormat() == pf24bit || Is32BitLayout(source.PixelFormat())) return source;
  scratch = TBitmap(source.Width(), source.Height(), pf32bit);
  scratch.Draw(source, 0, 0);
  return scratch;
}

bool IsOpaqueSource(const TBitmap& source) { return IsOpaque(source); }

void FilteredStretchBitmap(int newWidth, int newHeight, TStretchFilter filter, float radius, const TBitmap& source,
                           TBitmap& target) {
  CheckFilter(filter);
  if (source.Empty()) return;
  TBitmap scratch;
  const TBitmap& src = ResampleSource(source, scratch);
  TRowResampler resampler(src.Width(), src.Height(), [&src] { return IsOpaque(src); }, newWidth, newHeight, filter,
                          radius, target);
  resampler.AddBitmapRows(src);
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

// Filtered resizes of a photo-sized image, one thread, reported as source
// megapixels per second.
#include <benchmark/benchmark.h>

#include <random>

#include "imaging/RasterGraphic.h"
#include "imaging/Resampler.h"
#include "imaging/qlmQuickPixel.h"

namespace {

using namespace scalora;

// A smooth gradient with noise, 24 bits like a decoded JPEG, or 32 bits with
// a fourth byte of 255 as the batch decodes JPEGs; Transparent makes the
// fourth byte fall from 255 to 0 across the picture, as a logo's edge.
const TRasterGraphic& Photo(int width, int height, TPixelFormat format = pf24bit, bool transparent = false) {
  static std::vector<std::pair<bool, std::unique_ptr<TRasterGraphic>>> cache;
  for (const auto& [alpha, g] : cache)
    if (g->Width() == width && g->Height() == height && g->Raster()->PixelFormat() == format && alpha == transparent)
      return *g;
  TBitmap b(width, height, pf24bit);
  std::mt19937 rng(1);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = uint8_t(x * 255 / width + rng() % 16);
      row[3 * x + 1] = uint8_t(y * 255 / height + rng() % 16);
      row[3 * x + 2] = uint8_t(rng());
    }
  }
  b.SetPixelFormat(format);
  for (int y = 0; transparent && y < height; ++y)
    for (int x = 0; x < width; ++x) b.ScanLine(y)[4 * x + 3] = uint8_t(255 - x * 255 / width);
  cache.emplace_back(transparent, std::make_unique<TRasterGraphic>(std::move(b)));
  return *cache.back().second;
}

void Resize(benchmark::State& state, int sw, int sh, int dw, int dh, TPixelFormat format = pf24bit,
            bool transparent = false) {
  const auto filter = TStretchFilter(state.range(0));
  const TRasterGraphic& source = Photo(sw, sh, format, transparent);
  TBitmap target;
  for (auto _ : state) {
    ResizeBitmap(dw, dh, filter, target, source);
    benchmark::DoNotOptimize(target.ScanLine(0));
  }
  state.SetLabel(kFilterNames[filter]);
  state.counters["src_MP/s"] =
      benchmark::Counter(double(sw) * sh / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}

void Reduce4000x3000To800x600(benchmark::State& state) { Resize(state, 4000, 3000, 800, 600); }
void Enlarge800x600To1600x1200(benchmark::State& state) { Resize(state, 800, 600, 1600, 1200); }
void Reduce4000x3000To800x600From32Bits(benchmark::State& state) { Resize(state, 4000, 3000, 800, 600, pf32bit); }
// Many small files: the per-picture work of tables and buffers weighs more.
void Reduce640x480To200x150From32Bits(benchmark::State& state) { Resize(state, 640, 480, 200, 150, pf32bit); }
// Colours weighed by alpha: a second pair of passes and the division back.
void Reduce4000x3000To800x600WithAlpha(benchmark::State& state) {
  Resize(state, 4000, 3000, 800, 600, pf32bit, true);
}

// Rows as the JPEG decoder hands them to the batch: 32 bits, known opaque, so
// nothing asks whether a row has alpha.
void Reduce4000x3000To800x600FromOpaqueRows(benchmark::State& state) {
  const auto filter = TStretchFilter(state.range(0));
  const TBitmap& source = *Photo(4000, 3000, pf32bit).Raster();
  TBitmap target;
  for (auto _ : state) {
    TRowResampler resampler(source.Width(), source.Height(), [] { return true; }, 800, 600, filter, 0, target);
    for (int y = 0; y < source.Height(); ++y) resampler.AddRow(source.ScanLine(y), TRowResampler::rlOpaque32);
    benchmark::DoNotOptimize(target.ScanLine(0));
  }
  state.SetLabel(kFilterNames[filter]);
  state.counters["src_MP/s"] = benchmark::Counter(12.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(Reduce4000x3000To800x600)->DenseRange(sfBox, sfNone)->Unit(benchmark::kMillisecond);
BENCHMARK(Reduce4000x3000To800x600From32Bits)->Arg(sfLanczos3)->Unit(benchmark::kMillisecond);
BENCHMARK(Reduce4000x3000To800x600FromOpaqueRows)->Arg(sfLanczos3)->Unit(benchmark::kMillisecond);
BENCHMARK(Reduce640x480To200x150From32Bits)->Arg(sfLanczos3)->Unit(benchmark::kMicrosecond);
BENCHMARK(Reduce4000x3000To800x600WithAlpha)->Arg(sfLanczos3)->Unit(benchmark::kMillisecond);
BENCHMARK(Enlarge800x600To1600x1200)->DenseRange(sfBox, sfNone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

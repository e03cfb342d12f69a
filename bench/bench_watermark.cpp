// The watermark drawer with its default settings on an 800x600 image, and
// TBitmap::Fill of a 1600x1200 bitmap in each pixel format.
#include <benchmark/benchmark.h>

#include "imaging/qlmWaterMartDrawer.h"

namespace {

using namespace scalora;

TBitmap Gradient(int width, int height, TPixelFormat format) {
  TBitmap b(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      b.SetPixel(x, y, 0xFF000000u | uint32_t(x * 255 / width) << 16 | uint32_t(y * 255 / height) << 8 | 0x40);
  return b;
}

void DrawWatermark(benchmark::State& state) {
  const TBitmap image = Gradient(800, 600, pf24bit);
  TBitmap mark(int(state.range(0)), int(state.range(0)) / 2, pf24bit);
  mark.Fill(0x0000FF);  // keyed background
  for (int y = mark.Height() / 4; y < mark.Height() * 3 / 4; ++y)
    for (int x = mark.Width() / 4; x < mark.Width() * 3 / 4; ++x) mark.SetPixel(x, y, 0xFFFFFFFFu);
  const TqlmWaterMarkDrawer drawer;
  for (auto _ : state) {
    TBitmap target = image;
    drawer.DrawWatermark(target, mark);
    benchmark::DoNotOptimize(target.ScanLine(0));
  }
}

// 200 fits as it is; 1200 is shrunk to the image with Lanczos3 first.
BENCHMARK(DrawWatermark)->Arg(200)->Arg(1200)->Unit(benchmark::kMillisecond);

void Fill(benchmark::State& state) {
  TBitmap bitmap(1600, 1200, TPixelFormat(state.range(0)));
  for (auto _ : state) {
    bitmap.Fill(0x3C78B4);
    benchmark::DoNotOptimize(bitmap.ScanLine(0));
  }
}

BENCHMARK(Fill)->DenseRange(pfDevice, pfCustom)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

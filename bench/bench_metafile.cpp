// Rendering a simple metafile into targets of several pixel formats: the
// drawing is cheap, so the copy from cairo's surface into the target shows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "imaging/codecs/Codecs.h"

namespace {

using namespace scalora;

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void Record(std::vector<uint8_t>& out, uint32_t type, std::initializer_list<uint32_t> params) {
  Put32(out, type);
  Put32(out, uint32_t(8 + 4 * params.size()));
  for (uint32_t p : params) Put32(out, p);
}

// An EMF of a 100 x 75 mm frame with a red rectangle over its left half.
std::vector<uint8_t> HalfRedEmf() {
  std::vector<uint8_t> out;
  Put32(out, 1);
  Put32(out, 88);
  for (uint32_t v : {0u, 0u, 999u, 749u, 0u, 0u, 9999u, 7499u, 0x464D4520u, 0x10000u, 0u, 5u, 8u, 0u, 0u, 0u,
                     1000u, 1000u, 100u, 100u})
    Put32(out, v);
  Record(out, 39, {1, 0, 0x0000FF});  // red brush in slot 1
  Record(out, 37, {1});
  Record(out, 43, {0, 0, 500, 750});
  Record(out, 14, {0, 16, 20});  // end of file
  out[48] = uint8_t(out.size());
  out[49] = uint8_t(out.size() >> 8);
  return out;
}

void RenderMetafile(benchmark::State& state) {
  const std::vector<uint8_t> bytes = HalfRedEmf();
  TGraphicPtr graphic;
  std::string message;
  if (!DecodeMetafile(TDecodeInput{bytes, ""}, graphic, message)) {
    state.SkipWithError(message.c_str());
    return;
  }
  TBitmap target(2000, 1500, TPixelFormat(state.range(0)));
  for (auto _ : state) {
    graphic->StretchDrawInto(target);
    benchmark::DoNotOptimize(target.ScanLine(0));
  }
}

BENCHMARK(RenderMetafile)
    ->ArgName("format")
    ->Arg(pf24bit)
    ->Arg(pf32bit)
    ->Arg(pf16bit)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// What the EXIF orientation costs. Upright photos pay only for the look into
// the file's header, measured on a real camera-style JPEG header (APP0, a large
// APP1 with EXIF, then the tables); turned photos also pay for the turn of a
// 12-megapixel picture.
#include <benchmark/benchmark.h>

#include <vector>

#include "imaging/Orientation.h"

namespace {

using namespace scalora;

// SOI, a JFIF APP0, an EXIF APP1 of 20 kB whose orientation sits after a dozen
// other tags, a 64 kB APP2 and the start of the scan.
std::vector<uint8_t> PhotoHeader() {
  std::vector<uint8_t> file{0xFF, 0xD8, 0xFF, 0xE0, 0, 16};
  file.resize(file.size() + 14, 0);
  std::vector<uint8_t> exif{'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 13, 0};
  for (int tag = 0x0100; tag < 0x010C; ++tag) exif.insert(exif.end(), {uint8_t(tag), uint8_t(tag >> 8), 3, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  exif.insert(exif.end(), {0x12, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  exif.resize(20000, 0);
  file.insert(file.end(), {0xFF, 0xE1, uint8_t((exif.size() + 2) >> 8), uint8_t(exif.size() + 2)});
  file.insert(file.end(), exif.begin(), exif.end());
  file.insert(file.end(), {0xFF, 0xE2, 0xFF, 0xFF});
  file.resize(file.size() + 0xFFFD, 0);
  file.insert(file.end(), {0xFF, 0xDA, 0, 2});
  file.resize(file.size() + 4'000'000, 0x55);
  return file;
}

void BM_ReadOrientation(benchmark::State& state) {
  const std::vector<uint8_t> file = PhotoHeader();
  for (auto _ : state) benchmark::DoNotOptimize(PendingOrientation(file));
}
BENCHMARK(BM_ReadOrientation);

void BM_TurnPhoto(benchmark::State& state) {
  TBitmap stored(4000, 3000, pf24bit);
  for (auto _ : state) benchmark::DoNotOptimize(UprightBitmap(stored, int(state.range(0))).Width());
}
BENCHMARK(BM_TurnPhoto)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Decode and encode of a 12-megapixel picture as JPEG and PNG. The picture is
// generated here (smooth shades with a little noise, like a photo); run with
// --write-images DIR to store it as bench.ppm and bench.jpg for
// bench/codec-floor.sh, which times libjpeg-turbo's own tools on the same data.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>

#include "imaging/FormatRegistry.h"
#include "imaging/codecs/Codecs.h"

namespace {

using namespace scalora;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Built on the first call and kept for the rest of the process. The seed is fixed, so every run
// encodes the same pixels.
const TBitmap& Picture() {
  static const TBitmap picture = [] {
    TBitmap bitmap(kWidth, kHeight, pf24bit);
    uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y) {
      uint8_t* row = bitmap.ScanLine(y);
      for (int x = 0; x < kWidth; ++x) {
        // Unsigned arithmetic wraps modulo 2^32, so the generator never overflows. The noise comes
        // from the top four bits, as the low bits of such a generator repeat quickly: 0 to 15,
        // less 8, gives -8 to 7.
        seed = seed * 1664525u + 1013904223u;
        int noise = int(seed >> 28) - 8;
        // Without the clamp, noise of -8 at x = 0 would wrap to 248 in the byte.
        row[3 * x] = uint8_t(std::clamp(x * 255 / kWidth + noise, 0, 255));
        row[3 * x + 1] = uint8_t(std::clamp(y * 255 / kHeight + noise, 0, 255));
        // Rises one shade per 16 pixels of x + y and falls back to 0 at x + y = 4096, a hard
        // diagonal edge.
        row[3 * x + 2] = uint8_t(std::clamp(((x + y) / 16) % 256 + noise, 0, 255));
      }
    }
    return bitmap;
  }();
  return picture;
}

std::vector<uint8_t> Encoded(TWriteFunc write) {
  std::vector<uint8_t> bytes;
  std::string message;
  if (!write(Picture(), bytes, message)) throw std::runtime_error(message);
  return bytes;
}

void Encode(benchmark::State& state, TWriteFunc write) {
  // Builds the picture ahead of the timed loop, or the first iteration would pay for it.
  Picture();
  std::vector<uint8_t> bytes;
  std::string message;
  for (auto _ : state) {
    write(Picture(), bytes, message);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["MB"] = double(bytes.size()) / 1e6;
}

void Decode(benchmark::State& state, TWriteFunc write, const char* extension) {
  std::vector<uint8_t> bytes = Encoded(write);
  for (auto _ : state) {
    TGraphicPtr graphic;
    std::string message;
    TBitmap bitmap;
    // Both steps are timed, since a graphic may keep its file form and decode the pixels only in
    // ToRaster.
    if (!LoadGraphicFromStream(bytes, extension, graphic, message) || !graphic->ToRaster(bitmap, message))
      state.SkipWithError(message.c_str());
    benchmark::DoNotOptimize(bitmap.ScanLine(0));
  }
}

void BM_JpegEncode(benchmark::State& state) { Encode(state, WriteJpeg); }
void BM_JpegDecode(benchmark::State& state) { Decode(state, WriteJpeg, "jpg"); }
void BM_PngEncode(benchmark::State& state) { Encode(state, WritePng); }
void BM_PngDecode(benchmark::State& state) { Decode(state, WritePng, "png"); }

BENCHMARK(BM_JpegEncode)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PngEncode)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond)->Iterations(5);

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  // Handled before the benchmark library parses the arguments, and no benchmark runs. The folder
  // must exist, as opening a stream doesn't create it.
  if (argc == 3 && std::strcmp(argv[1], "--write-images") == 0) {
    WriteFile(std::string(argv[2]) + "/bench.ppm", Encoded(WritePpm));
    WriteFile(std::string(argv[2]) + "/bench.jpg", Encoded(WriteJpeg));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

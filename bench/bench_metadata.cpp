// What carrying a camera's metadata into an output costs per file: reading
// it from the source, turning it into the output's and writing it into the
// encoded output. A camera's EXIF with its maker notes is the large part.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/Metadata.h"
#include "imaging/codecs/Codecs.h"

namespace {

using namespace scalora;

std::vector<uint8_t> FileBytes(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error(std::string("cannot open ") + path);
  return {std::istreambuf_iterator<char>(file), {}};
}

std::vector<uint8_t> SmallJpeg() {
  TBitmap bitmap(200, 150, pf24bit);
  std::vector<uint8_t> bytes;
  std::string message;
  if (!WriteJpeg(bitmap, bytes, message)) throw std::runtime_error(message);
  return bytes;
}

void BM_CarryCameraMetadata(benchmark::State& state) {
  const std::vector<uint8_t> source = FileBytes(SCALORA_TEST_DATA "/corpus/jpeg/32-lens_data.jpeg");
  const std::vector<uint8_t> output = SmallJpeg();
  TCarryOptions options;
  options.Width = 200;
  options.Height = 150;
  for (auto _ : state) {
    std::string warning;
    const TMetadata read = ReadMetadata(source, warning);
    const TMetadata carried = MetadataForOutput(read, options, warning);
    std::vector<uint8_t> bytes = output;
    EmbedMetadata(bytes, carried, warning);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_CarryCameraMetadata)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

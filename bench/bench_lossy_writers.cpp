// Encode time of our WebP and AVIF writers at a task's quality, on pictures
// given as files (decoded first, not timed). bench/compare-lossy-encoders.sh
// runs it beside cwebp and avifenc at the same settings.
// Usage: bench_lossy_writers QUALITY ROUNDS FILE...
// Prints one line per file: name, then the best WebP and AVIF times in ms.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/FormatRegistry.h"
#include "imaging/codecs/Codecs.h"
#include "support/FileUtils.h"

namespace {

using namespace scalora;
using TWriter = bool (*)(const TBitmap&, int, std::vector<uint8_t>&, std::string&);

double BestMilliseconds(TWriter writer, const TBitmap& bitmap, int quality, int rounds) {
  double best = 1e30;
  for (int i = 0; i < rounds; ++i) {
    std::vector<uint8_t> bytes;
    std::string message;
    const auto start = std::chrono::steady_clock::now();
    if (!writer(bitmap, quality, bytes, message)) {
      std::fprintf(stderr, "%s\n", message.c_str());
      std::exit(1);
    }
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s QUALITY ROUNDS FILE...\n", argv[0]);
    return 2;
  }
  const int quality = std::atoi(argv[1]);
  const int rounds = std::max(1, std::atoi(argv[2]));
  for (int i = 3; i < argc; ++i) {
    TBitmap bitmap;
    if (!LoadWatermarkBitmap(argv[i], bitmap)) {
      std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
      return 1;
    }
    std::printf("%s %.1f %.1f\n", ExtractFileName(argv[i]).c_str(), BestMilliseconds(WriteWebpAt, bitmap, quality, rounds),
                BestMilliseconds(WriteAvifAt, bitmap, quality, rounds));
  }
  return 0;
}

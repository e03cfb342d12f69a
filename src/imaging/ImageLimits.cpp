/*
 * Keeps one process-wide pixel limit, from which both the file size cap and the image size check
 * are worked out; each call loads the atomic once, so a concurrent change cannot split its result.
 */
#include "imaging/ImageLimits.h"

#include <atomic>

namespace scalora {

namespace {
std::atomic<uint64_t> gMaxPixels{200'000'000};
constexpr uint64_t kMaxEncodedBytesPerPixel = 20;
constexpr uint64_t kEncodedSlackBytes = 64 << 20;
}

uint64_t MaxImagePixels() { return gMaxPixels.load(); }
void SetMaxImagePixels(uint64_t pixels) { gMaxPixels.store(pixels); }

uint64_t MaxSourceFileBytes() {
  uint64_t pixels = MaxImagePixels();
  uint64_t room = UINT64_MAX - kEncodedSlackBytes;
  // Saturates at UINT64_MAX instead of wrapping; the default limit gives 4,000,000,000 +
  // 67,108,864 bytes.
  return (pixels > room / kMaxEncodedBytesPerPixel ? room : pixels * kMaxEncodedBytesPerPixel) + kEncodedSlackBytes;
}

bool CheckImageSize(int64_t width, int64_t height, std::string& message) {
  if (width <= 0 || height <= 0) {
    message = "Invalid image size " + std::to_string(width) + " x " + std::to_string(height);
    return false;
  }
  // Both factors are below 2^63 and checked one at a time, so the product cannot overflow.
  uint64_t limit = MaxImagePixels();
  // Width is above zero here, so the division is defined: at the default limit, width 20,000
  // allows heights up to 10,000.
  if (uint64_t(width) > limit || uint64_t(height) > limit / uint64_t(width)) {
    message = "Image size " + std::to_string(width) + " x " + std::to_string(height) +
              " is above the limit of " + std::to_string(limit) + " pixels";
    return false;
  }
  return true;
}

}  // namespace scalora

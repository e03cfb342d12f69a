// The orientation reader walks JPEG segments, PNG and WebP chunks and TIFF
// directories of untrusted files; every byte may lie about a length or offset.
#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/Orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const int pending = scalora::PendingOrientation(bytes);
  const int block = scalora::TiffBlockOrientation(bytes);
  if (pending < 1 || pending > 8 || block < 1 || block > 8) __builtin_trap();
  return 0;
}

// Metadata of untrusted files goes through exiv2: reading it from any file,
// reworking it for an output, and writing it into an encoded picture.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/Metadata.h"
#include "imaging/codecs/Codecs.h"

namespace {

const std::vector<uint8_t>& SmallJpeg() {
  static const std::vector<uint8_t> bytes = [] {
    scalora::TBitmap bitmap;
    bitmap.SetSize(3, 2);
    std::vector<uint8_t> encoded;
    std::string message;
    scalora::WriteJpeg(bitmap, encoded, message);
    return encoded;
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  std::string warning;
  const scalora::TMetadata read = scalora::ReadMetadata(bytes, warning);
  // The same bytes taken as each block on its own, as a damaged source could hand them over.
  const std::vector<uint8_t> block(bytes.begin(), bytes.end());
  const scalora::TMetadata raw{block, block, std::string(block.begin(), block.end()), block, nullptr};
  for (const scalora::TMetadata* source : {&read, &raw}) {
    scalora::TCarryOptions options;
    options.Width = 3;
    options.Height = 2;
    const scalora::TMetadata carried = scalora::MetadataForOutput(*source, options, warning);
    std::vector<uint8_t> file = SmallJpeg();
    if (!scalora::EmbedMetadata(file, carried, warning) && file != SmallJpeg()) __builtin_trap();
  }
  return 0;
}

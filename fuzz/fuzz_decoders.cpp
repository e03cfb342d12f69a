// One target for every decoder family of the codecs. The family is picked from
// the first bytes: a file that starts with a family's signature goes to that
// family (so real sample files seed well), anything else by its first byte
// modulo the family count (TGA, which has no signature, sits at 0 because most
// TGA files start with a zero id length).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "imaging/FormatRegistry.h"
#include "imaging/ImageLimits.h"
#include "imaging/SizesFromOneDecode.h"

namespace {

const char* const kFamilies[] = {"tga", "bmp", "ico", "jpg", "tif", "eps", "ppm", "gif", "png", "webp", "avif", "heic", "jxl"};

bool StartsWith(const uint8_t* data, size_t size, const char* magic, size_t length) {
  return size >= length && std::memcmp(data, magic, length) == 0;
}

const char* FamilyOf(const uint8_t* data, size_t size) {
  if (StartsWith(data, size, "BM", 2)) return "bmp";
  if (StartsWith(data, size, "\0\0\1\0", 4) || StartsWith(data, size, "\0\0\2\0", 4)) return "ico";
  if (StartsWith(data, size, "\xFF\xD8", 2)) return "jpg";
  if (StartsWith(data, size, "II*\0", 4) || StartsWith(data, size, "MM\0*", 4)) return "tif";
  if (StartsWith(data, size, "\xC5\xD0\xD3\xC6", 4)) return "eps";
  if (size >= 2 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6') return "ppm";
  if (StartsWith(data, size, "GIF8", 4)) return "gif";
  if (StartsWith(data, size, "\x89PNG", 4)) return "png";
  if (StartsWith(data, size, "RIFF", 4)) return "webp";
  if (size >= 12 && std::memcmp(data + 4, "ftypavi", 7) == 0) return "avif";
  if (size >= 8 && std::memcmp(data + 4, "ftyp", 4) == 0) return "heic";
  if (StartsWith(data, size, "\xFF\x0A", 2) || StartsWith(data, size, "\0\0\0\x0CJXL ", 8)) return "jxl";
  return kFamilies[data[0] % std::size(kFamilies)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Keeps every decoded picture well inside the fuzzer's memory limit.
  static const bool limited = (scalora::SetMaxImagePixels(16'000'000), true);
  (void)limited;
  scalora::TGraphicPtr graphic;
  std::string message;
  if (!scalora::LoadGraphicFromStream(std::span<const uint8_t>(data, size), FamilyOf(data, size), graphic, message))
    return 0;
  // Pictures kept in file form (JPEG, PNG, TIFF, BMP, GIF, raw TGA and portable maps) decode
  // their pixels only here: whole, and row by row (JPEG also DCT-scaled) in the shared pass.
  scalora::TBitmap picture;
  scalora::GraphicToBitmap(graphic.get(), picture);
  for (bool fast : {false, true}) {
    std::vector<scalora::TResizeRequest> sizes{{3, 2, scalora::sfLanczos3, {}, false},
                                               {1, 5, scalora::sfBox, {}, false}};
    scalora::ResizeToSizes(*graphic, sizes, fast);
  }
  return 0;
}

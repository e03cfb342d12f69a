// BMP files at the bitmap's own pixel format, rows bottom-up.
#include <cstring>

#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/bmp/Dib.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

constexpr uint32_t kInfoHeaderSize = 40;

}  // namespace

// Checks come first, so a refused image leaves bytes untouched; after them the vector is cleared
// and filled strictly in file order: file header, info header, masks or palette, then rows.
bool WriteBmp(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message) {
  if (bitmap.Empty()) {
    message = "The image is empty";
    return false;
  }
  TPixelFormat format = bitmap.PixelFormat();
  int bits = BitsPerPixel(format);
  bool palette = IsPaletteFormat(format);
  // Sixteen-bit pixels without masks are read as 5-5-5, so only the 5-6-5 format has to spell its
  // masks out.
  bool fields = format == pf16bit;
  uint32_t colors = palette ? uint32_t(1u << bits) : 0;
  uint64_t rowBytes = DibRowBytes(bitmap.Width(), bits);
  // An 8-bit image starts its pixels at 14 + 40 + 256 * 4 = 1078, a pf16bit one at 14 + 40 + 12 =
  // 66.
  uint32_t pixelStart = 14 + kInfoHeaderSize + (fields ? 12 : 0) + colors * 4;
  uint64_t fileSize = pixelStart + rowBytes * uint64_t(bitmap.Height());
  // The size field in the header has 32 bits, so the sum is made in 64 bits and tested before it
  // is narrowed.
  if (fileSize > 0xFFFFFFFFull) {
    message = "The image is too large for a bitmap file";
    return false;
  }
  bytes.clear();
  bytes.reserve(static_cast<size_t>(fileSize));
  bytes.push_back('B');
  bytes.push_back('M');
  PutU32LE(bytes, uint32_t(fileSize));
  PutU32LE(bytes, 0);
  PutU32LE(bytes, pixelStart);
  PutU32LE(bytes, kInfoHeaderSize);
  PutU32LE(bytes, uint32_t(bitmap.Width()));
  PutU32LE(bytes, uint32_t(bitmap.Height()));
  PutU16LE(bytes, 1);
  PutU16LE(bytes, uint32_t(bits));
  PutU32LE(bytes, fields ? kBiBitfields : kBiRgb);
  PutU32LE(bytes, uint32_t(rowBytes * uint64_t(bitmap.Height())));
  PutU32LE(bytes, 2835);  // 72 dpi
  PutU32LE(bytes, 2835);
  PutU32LE(bytes, colors);
  PutU32LE(bytes, 0);
  if (fields) {
    PutU32LE(bytes, 0xF800);
    PutU32LE(bytes, 0x07E0);
    PutU32LE(bytes, 0x001F);
  }
  for (uint32_t i = 0; i < colors; ++i) {
    // The header promises a full table of colors entries, so a shorter palette is filled up;
    // otherwise the rows would not begin at pixelStart.
    TPaletteEntry e = i < bitmap.Palette().size() ? bitmap.Palette()[i] : TPaletteEntry{};
    PutU8(bytes, e.Blue);
    PutU8(bytes, e.Green);
    PutU8(bytes, e.Red);
    PutU8(bytes, 0);
  }
  size_t used = static_cast<size_t>((uint64_t(bitmap.Width()) * uint64_t(bits) + 7) / 8);
  for (int y = bitmap.Height() - 1; y >= 0; --y) {
    size_t at = bytes.size();
    // The resize zeroes the whole stored row, so the padding after the used bytes is 0: 10 pixels
    // of 1 bit use 2 bytes of 4.
    bytes.resize(at + static_cast<size_t>(rowBytes), 0);
    std::memcpy(bytes.data() + at, bitmap.ScanLine(y), used);
    // Readers disagree on the fourth byte of a plain 32-bit bitmap (some take it
    // as alpha, most ignore it); BMP outputs keep no alpha, so it is opaque for all.
    if (bits == 32)
      for (size_t x = 3; x < used; x += 4) bytes[at + x] = 0xFF;
  }
  return true;
}

}  // namespace scalora

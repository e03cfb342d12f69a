/*
 * Draws an icon over a bitmap, copies it out as a 32-bit picture and writes it as a one-image .ico
 * file. All three jobs read the same colour bitmap and 1-bit mask without changing them, and a set
 * mask bit overrides whatever alpha the colour pixel has.
 */
#include "imaging/codecs/ico/IconGraphic.h"

#include <cstring>

#include "imaging/codecs/bmp/Dib.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

constexpr uint32_t kWhite = 0x00FFFFFFu;

// Mixes the three colour bytes and leaves the top byte 0 for the caller to fill. Adding 127 rounds
// to nearest: 200 over 100 at alpha 128 gives (25600 + 12700 + 127) / 255 = 150.
uint32_t Blend(uint32_t over, uint32_t under, uint32_t alpha) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t a = (over >> shift) & 0xFF, b = (under >> shift) & 0xFF;
    out |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

TBitmap MakeIconMask(int width, int height) {
  TBitmap mask(width, height, pf1bit);
  mask.SetPalette({{0, 0, 0, 0}, {255, 255, 255, 0}});
  mask.SetMonochrome(true);
  return mask;
}

bool TIconGraphic::ToRaster(TBitmap&, std::string& message) const {
  message = "An icon has no raster form";
  return false;
}

bool TIconGraphic::AssignTo(TBitmap& out, std::string&) const {
  TBitmap picture(Width(), Height(), pf32bit);
  for (int y = 0; y < Height(); ++y)
    for (int x = 0; x < Width(); ++x) {
      // Partly covered pixels keep their own colour: whoever draws the picture weighs it by the alpha.
      const uint32_t p = color_.GetPixel(x, y);
      picture.SetPixel(x, y, Masked(x, y) || p >> 24 == 0 ? kWhite : p);
    }
  out = std::move(picture);
  return true;
}

void TIconGraphic::StretchDrawInto(TBitmap& out) const {
  if (Width() <= 0 || Height() <= 0) return;
  const bool withAlpha = Is32BitLayout(out.PixelFormat());
  for (int y = 0; y < out.Height(); ++y) {
    // Samples at the centre of the target row, which keeps sy below Height(): shrinking 32 rows to
    // 16, row 0 reads row 1 and row 15 reads row 31.
    int sy = int((int64_t(2 * y + 1) * Height()) / (int64_t(2) * out.Height()));
    for (int x = 0; x < out.Width(); ++x) {
      int sx = int((int64_t(2 * x + 1) * Width()) / (int64_t(2) * out.Width()));
      if (Masked(sx, sy)) continue;
      uint32_t p = color_.GetPixel(sx, sy);
      uint32_t under = out.GetPixel(x, y);
      // Without an alpha layout the target keeps its own top byte and only the colours are mixed.
      out.SetPixel(x, y, withAlpha ? OverPixel(p, under) : (under & 0xFF000000u) | Blend(p, under, p >> 24));
    }
  }
}

bool TIconGraphic::SaveToBytes(std::vector<uint8_t>& bytes, std::string& message) const {
  if (Width() <= 0 || Height() <= 0) {
    message = "The icon is empty";
    return false;
  }
  uint64_t colorBytes = uint64_t(Width()) * 4 * uint64_t(Height());
  uint64_t maskRow = DibRowBytes(Width(), 1);
  // 40 is the image header; a 32 x 32 icon needs 40 + 4096 + 128 = 4264 bytes.
  uint64_t imageBytes = 40 + colorBytes + maskRow * uint64_t(Height());
  if (imageBytes > 0x7FFFFFFF) {
    message = "The image is too large for an icon file";
    return false;
  }
  bytes.clear();
  PutU16LE(bytes, 0);
  PutU16LE(bytes, 1);  // icon, not cursor
  PutU16LE(bytes, 1);  // one image
  // Sides of 256 and more are stored as 0; the image header holds the real size.
  PutU8(bytes, Width() < 256 ? uint32_t(Width()) : 0);
  PutU8(bytes, Height() < 256 ? uint32_t(Height()) : 0);
  PutU8(bytes, 0);
  PutU8(bytes, 0);
  PutU16LE(bytes, 1);
  PutU16LE(bytes, 32);
  PutU32LE(bytes, uint32_t(imageBytes));
  // The image follows the 6-byte file header and the 16-byte directory entry directly.
  PutU32LE(bytes, 22);
  PutU32LE(bytes, 40);
  PutU32LE(bytes, uint32_t(Width()));
  // The header counts colour and mask rows together, hence twice the height.
  PutU32LE(bytes, uint32_t(Height()) * 2);
  PutU16LE(bytes, 1);
  PutU16LE(bytes, 32);
  PutU32LE(bytes, kBiRgb);
  PutU32LE(bytes, uint32_t(colorBytes));
  for (int i = 0; i < 4; ++i) PutU32LE(bytes, 0);
  std::vector<uint8_t> row(size_t(Width()) * 4);
  const bool alpha = CarriesAlpha(color_);
  // Both images are stored bottom row first.
  for (int y = Height() - 1; y >= 0; --y) {
    RowToBgra(color_, y, row.data());
    for (int x = 0; x < Width(); ++x) {
      uint8_t& fourth = row[4 * size_t(x) + 3];
      fourth = Masked(x, y) ? 0 : alpha ? fourth : 255;
    }
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
  for (int y = Height() - 1; y >= 0; --y) {
    size_t at = bytes.size();
    // The zero fill supplies the row padding, since the copy covers only the bytes that hold
    // pixels.
    bytes.resize(at + size_t(maskRow), 0);
    std::memcpy(bytes.data() + at, mask_.ScanLine(y), size_t((Width() + 7) / 8));
  }
  return true;
}

}  // namespace scalora

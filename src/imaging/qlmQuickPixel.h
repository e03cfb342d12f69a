#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/Graphic.h"
#include "imaging/Resampler.h"

namespace scalora {

/// Three bytes in the order blue, green, red.
struct TRGBTriple {
  uint8_t Blue = 0;
  uint8_t Green = 0;
  uint8_t Red = 0;
  bool operator==(const TRGBTriple&) const = default;
};

/// The name of a pixel format ("pfDevice" ... "pfCustom"), empty for a value outside the enumeration.
std::string PixelFormatName(uint8_t format);

/// Single-pixel reads and writes on a bitmap of any pixel format through row
/// addresses taken once. The bitmap is not owned; resizing it or changing its
/// format invalidates the accessor. pfDevice and pfCustom are held as 32 bits
/// and behave as pf32bit. Coordinates must lie inside the bitmap: the row is
/// checked (std::out_of_range), the column is not.
class TQuickPixel {
 public:
  explicit TQuickPixel(TBitmap& bitmap);

  int Width() const { return width_; }
  int Height() const { return height_; }
  TPixelFormat PixelFormat() const { return format_; }

  /// Palette index of a 1-, 4- or 8-bit pixel; std::runtime_error for other formats.
  uint8_t PaletteIndex(int x, int y) const;
  /// The palette entry (red, green, blue, flags) of PaletteIndex.
  TPaletteEntry PaletteEntry(int x, int y) const;
  /// Blue, green, red of the pixel.
  TRGBTriple PixelRGB(int x, int y) const;
  /// The pixel as blue bits 0-7, green 8-15, red 16-23, alpha 24-31. 15-, 16- and
  /// 24-bit pixels read alpha 0; palette pixels 255 - the entry's flags.
  uint32_t Pixel32(int x, int y) const {
    if (!is32_) return Pixel32Converted(x, y);
    uint32_t v;
    std::memcpy(&v, Row(y) + 4 * x, 4);
    return v;
  }
  /// Writes blue, green, red (bits 0-23 of V); 32-bit pixels get a fourth byte of 255.
  void SetPixelRGB(int x, int y, uint32_t v);
  /// Writes a 32-bit value; 24-bit pixels drop the alpha, other formats take the nearest colour.
  void SetPixel32(int x, int y, uint32_t v) {
    if (is32_)
      std::memcpy(Row(y) + 4 * x, &v, 4);
    else
      SetPixel32Converted(x, y, v);
  }

 private:
  uint8_t* Row(int y) const {
    if (y < 0 || y >= height_) ThrowRowRange();
    return rows_[size_t(y)];
  }
  [[noreturn]] static void ThrowRowRange();
  uint32_t Pixel32Converted(int x, int y) const;
  void SetPixel32Converted(int x, int y, uint32_t v);

  TBitmap& bitmap_;
  int width_;
  int height_;
  TPixelFormat format_;
  bool is32_;
  std::vector<uint8_t*> rows_;
  std::vector<TPaletteEntry> palette_;
};

/// Source resized into Target (NewWidth x NewHeight); falls back to the plain
/// stretch when the filtered path cannot run. Throws std::range_error for a
/// negative size and std::runtime_error (the decoder's message) when the
/// source's pixels cannot be decoded.
void ResizeBitmap(int newWidth, int newHeight, TStretchFilter filter, TBitmap& target, const TGraphic& source,
                  float radius = 0);
/// ResizeBitmap with the bitmap as source and target; the fallback stretches
/// the picture as it was when the call began.
void ResizeBitmapInPlace(int newWidth, int newHeight, TStretchFilter filter, TBitmap& bitmap, float radius = 0);

/// The size that fits a Width x Height picture into MaxWidth x MaxHeight without
/// enlarging it; false when it already fits or is empty. A very thin picture
/// may get a zero dimension.
bool ComputeShrinkSize(int width, int height, int maxWidth, int maxHeight, int& newWidth, int& newHeight);
/// Shrinks Bitmap in place to fit the box (never enlarges).
void ShrinkBitmapToFit(TBitmap& bitmap, int maxWidth, int maxHeight, TStretchFilter filter);
/// Enlarges Bitmap in place to fit the box (never shrinks); nothing when the
/// box is smaller in either direction.
void GrowBitmapToFit(TBitmap& bitmap, int maxWidth, int maxHeight, TStretchFilter filter);

}  // namespace scalora

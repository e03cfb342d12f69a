#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/BigBlocks.h"

namespace scalora {

/// Pixel formats; the values are the stored ones.
enum TPixelFormat : uint8_t {
  pfDevice = 0,
  pf1bit = 1,
  pf4bit = 2,
  pf8bit = 3,
  pf15bit = 4,
  pf16bit = 5,
  pf24bit = 6,
  pf32bit = 7,
  pfCustom = 8,
};

/// A colour as stored in settings: red bits 0-7, green 8-15, blue 16-23.
using TColor = uint32_t;

/// One palette entry, in the order the palette stores it.
struct TPaletteEntry {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  uint8_t Flags = 0;  // 255 - alpha
  bool operator==(const TPaletteEntry&) const = default;
};

/// Bits per pixel of a format (pfDevice and pfCustom are held as 32 bits).
int BitsPerPixel(TPixelFormat format);
/// True for the palette formats (1, 4 and 8 bits).
bool IsPaletteFormat(TPixelFormat format);
/// True for the formats stored as 4 bytes blue, green, red, fourth byte (pf32bit, pfDevice, pfCustom).
bool Is32BitLayout(TPixelFormat format);
/// A 5-bit (max 31) or 6-bit (max 63) channel widened to 0..255: v * 256 / max in
/// single precision, truncated, at most 255.
uint32_t WidenChannel(uint32_t v, uint32_t max);

/// A raster bitmap: rows top-down, each row 4-byte aligned; palette formats
/// carry their palette. No platform calls.
class TBitmap {
 public:
  TBitmap() = default;
  TBitmap(int width, int height, TPixelFormat format);
  TBitmap(const TBitmap&) = default;
  TBitmap& operator=(const TBitmap&) = default;
  TBitmap(TBitmap&&) noexcept = default;
  TBitmap& operator=(TBitmap&&) noexcept = default;

  int Width() const { return width_; }
  int Height() const { return height_; }
  TPixelFormat PixelFormat() const { return format_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  /// Changes the size; the overlapping top-left area is kept, new pixels are 0.
  /// Throws std::length_error when the size is negative or too large.
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }

  /// Converts the pixels to Format. Onto a palette format the nearest colour of
  /// the palette is taken (a standard palette is made when none is set); a
  /// bitmap without alpha converted to 32 bits gets a fourth byte of 255.
  void SetPixelFormat(TPixelFormat format);

  /// Drops the pixels (0 x 0); the pixel format stays.
  void Clear();

  /// Bytes from one row start to the next.
  ptrdiff_t Stride() const { return stride_; }
  uint8_t* ScanLine(int y) { return data_.data() + static_cast<size_t>(y) * static_cast<size_t>(stride_); }
  const uint8_t* ScanLine(int y) const {
    return data_.data() + static_cast<size_t>(y) * static_cast<size_t>(stride_);
  }

  const std::vector<TPaletteEntry>& Palette() const { return palette_; }
  /// Sets the palette (at most 2^bits entries are used by the pixels).
  void SetPalette(std::vector<TPaletteEntry> palette) { palette_ = std::move(palette); }

  /// The pixel as blue bits 0-7, green 8-15, red 16-23, alpha 24-31. Palette
  /// formats read 255 - the entry's Flags, other formats without alpha 255.
  uint32_t GetPixel(int x, int y) const;
  /// Writes a pixel given as GetPixel returns it (palette formats: nearest entry).
  void SetPixel(int x, int y, uint32_t bgra);
  /// Fills the whole bitmap with a settings colour (alpha 255).
  void Fill(TColor color);

  /// Transparent colour: the one set, or the bottom-left pixel's colour when none was set.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor color);
  bool HasTransparentColor() const { return transparentSet_; }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on) { transparent_ = on; }

  bool Monochrome() const { return monochrome_; }
  void SetMonochrome(bool on) { monochrome_ = on; }

  /// True when the format is 32 bits and some fourth byte is not 255.
  bool HasAlpha() const;

  /// Draws Source at (x, y) with clipping, converting its pixels to this format.
  void Draw(const TBitmap& source, int x, int y);
  /// As Draw, leaving out the source pixels whose colour (low 24 bits, settings layout) is Key.
  void DrawTransparent(const TBitmap& source, int x, int y, TColor key);
  /// Nearest-neighbour drawing of the whole Source into (0, 0, width, height) of this bitmap.
  void StretchDraw(const TBitmap& source, int width, int height);

 private:
  void Allocate(int width, int height, TPixelFormat format);
  uint8_t NearestPaletteIndex(uint32_t bgra) const;
  void PutPaletteIndex(int x, int y, uint8_t index);

  int width_ = 0;
  int height_ = 0;
  TPixelFormat format_ = pf24bit;
  ptrdiff_t stride_ = 0;
  std::vector<uint8_t, TBigBlockAllocator<uint8_t>> data_;
  std::vector<TPaletteEntry> palette_;
  TColor transparentColor_ = 0;
  bool transparentSet_ = false;
  bool transparent_ = false;
  bool monochrome_ = false;
};

/// Dest takes Source's size, pixel format, palette, monochrome flag and
/// transparent colour, then Source is drawn onto it at (0, 0).
void CopyBitmapInto(TBitmap& dest, const TBitmap& source);

/// True when the fourth byte of each of Count 32-bit pixels at Pixels is 255.
bool AllOpaque(const uint8_t* pixels, int count);

/// True when Bitmap is 32 bits and its fourth bytes are alpha: some below 255
/// and some above 0 (all 0 is the unused byte of a plain 32-bit picture).
bool CarriesAlpha(const TBitmap& bitmap);

/// True when Bitmap is in a palette format and some palette entry is not opaque.
bool PaletteHasAlpha(const TBitmap& bitmap);

/// Over laid onto Under, both 32-bit pixels with alpha: the covers add up and the
/// colours are weighed by them, so a half-covered pixel over a transparent one
/// keeps its own colour. Under is returned when neither covers anything.
uint32_t OverPixel(uint32_t over, uint32_t under);

/// Blends every pixel onto Background by its alpha and leaves it opaque; for
/// palette formats the entries are blended. 24-bit and other formats without
/// alpha stay as they are.
void FlattenOnto(TBitmap& bitmap, TColor background);

/// A settings colour (red low) to the pixel layout (blue low), alpha 255.
inline uint32_t ColorToPixel(TColor c) {
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
/// A pixel (blue low) to a settings colour (red low), alpha dropped.
inline TColor PixelToColor(uint32_t p) { return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16); }

/// The standard palette given to a bitmap converted to a palette format.
std::vector<TPaletteEntry> StandardPalette(TPixelFormat format);

}  // namespace scalora

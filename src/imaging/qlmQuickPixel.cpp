/*
 * Reads and writes single pixels in bitmaps of different formats, and resizes pictures with a
 * filter or by plain stretching. TQuickPixel takes its row addresses and palette when built; each
 * access then branches on the stored format, palette and 15/16-bit pixels being converted to blue,
 * green, red on the way out. The resizers try the resampler first and fall back to the plain
 * stretch if it throws. The shrink and grow helpers only work out a size that keeps the
 * proportions and hand it to the in-place resize.
 */
#include "imaging/qlmQuickPixel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace scalora {

namespace {

// Indexed by the format's numeric value, so the order must follow the enumeration and end with
// pfCustom, the bound PixelFormatName checks.
const char* const kPixelFormatNames[] = {"pfDevice", "pf1bit",  "pf4bit",  "pf8bit",  "pf15bit",
                                         "pf16bit",  "pf24bit", "pf32bit", "pfCustom"};

// Put together byte by byte, low byte first, so the result does not depend on the processor's byte
// order.
uint16_t Word(const uint8_t* row, int x) { return uint16_t(row[2 * x] | (row[2 * x + 1] << 8)); }

// 15- and 16-bit words to blue, green, red.
TRGBTriple Unpack15(uint16_t w) {
  // Five bits per channel with blue lowest; bit 15 is ignored. 0x7C00 gives red 31 of 31 and no
  // green or blue.
  return {uint8_t(WidenChannel(w & 31u, 31)), uint8_t(WidenChannel((w >> 5) & 31u, 31)),
          uint8_t(WidenChannel((w >> 10) & 31u, 31))};
}

TRGBTriple Unpack16(uint16_t w) {
  // Green has six bits here, hence the mask and maximum of 63, and red starts one bit higher than
  // in the 15-bit layout.
  return {uint8_t(WidenChannel(w & 31u, 31)), uint8_t(WidenChannel((w >> 5) & 63u, 63)),
          uint8_t(WidenChannel((w >> 11) & 31u, 31))};
}

uint32_t TripleTo32(TRGBTriple t) { return uint32_t(t.Blue) | (uint32_t(t.Green) << 8) | (uint32_t(t.Red) << 16); }

void CheckSize(int width, int height) {
  if (width < 0 || height < 0) throw std::range_error("Negative image size");
}

// An empty Target in Format (with Palette for the palette formats) of Width x Height.
void PrepareStretchTarget(TBitmap& target, int width, int height, TPixelFormat format,
                          const std::vector<TPaletteEntry>& palette) {
  target.Clear();
  if (IsPaletteFormat(format)) target.SetPalette(palette);
  target.SetPixelFormat(format);
  target.SetSize(width, height);
}

// The unfiltered resize: nearest neighbour in the source's own format for
// raster sources, 32 bits with alpha for icons (their masks are transparency)
// and 24 bits for the others.
void PlainStretch(int width, int height, const TGraphic& source, TBitmap& target) {
  if (const TBitmap* raster = source.Raster()) {
    PrepareStretchTarget(target, width, height, raster->PixelFormat(), raster->Palette());
    target.StretchDraw(*raster, width, height);
    return;
  }
  const bool icon = source.Kind() == TGraphicKind::gkIcon;
  PrepareStretchTarget(target, width, height, icon ? pf32bit : pf24bit, {});
  source.StretchDrawInto(target);
  // Can only be decided after drawing, because the check looks at the drawn pixels.
  if (icon && !CarriesAlpha(target)) target.SetPixelFormat(pf24bit);  // an opaque icon stays a plain picture
}

}  // namespace

std::string PixelFormatName(uint8_t format) {
  return format <= pfCustom ? kPixelFormatNames[format] : std::string();
}

TQuickPixel::TQuickPixel(TBitmap& bitmap)
    : bitmap_(bitmap),
      width_(bitmap.Width()),
      height_(bitmap.Height()),
      format_(bitmap.PixelFormat()),
      is32_(Is32BitLayout(format_)) {
  rows_.reserve(size_t(height_));
  for (int y = 0; y < height_; ++y) rows_.push_back(bitmap.ScanLine(y));
  // A copy: palette changes made to the bitmap later are not seen here.
  if (IsPaletteFormat(format_)) palette_ = bitmap.Palette();
}

void TQuickPixel::ThrowRowRange() { throw std::out_of_range("Row index out of range"); }

uint8_t TQuickPixel::PaletteIndex(int x, int y) const {
  switch (format_) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
    case pf1bit: return uint8_t((Row(y)[x >> 3] >> (7 - (x & 7))) & 1u);
    case pf4bit: {
      // Even columns sit in the high half of the byte: x = 5 reads the low half of byte 2.
      uint8_t byte = Row(y)[x >> 1];
      return (x & 1) ? uint8_t(byte & 0x0F) : uint8_t(byte >> 4);
    }
    case pf8bit: return Row(y)[x];
    default: throw std::runtime_error(PixelFormatName(format_) + " is not a Pallette supported Pixel Format");
  }
}

TPaletteEntry TQuickPixel::PaletteEntry(int x, int y) const {
  uint8_t index = PaletteIndex(x, y);
  // A palette may hold fewer entries than the pixel bits can address, so the stored index is
  // checked.
  if (index >= palette_.size()) throw std::out_of_range("Palette index out of range");
  return palette_[index];
}

TRGBTriple TQuickPixel::PixelRGB(int x, int y) const {
  switch (format_) {
    case pf1bit:
    case pf4bit:
    case pf8bit: {
      TPaletteEntry e = PaletteEntry(x, y);
      return {e.Blue, e.Green, e.Red};
    }
    case pf15bit: return Unpack15(Word(Row(y), x));
    case pf16bit: return Unpack16(Word(Row(y), x));
    case pf24bit: {
      const uint8_t* p = Row(y) + 3 * x;
      return {p[0], p[1], p[2]};
    }
    default: {
      const uint8_t* p = Row(y) + 4 * x;
      return {p[0], p[1], p[2]};
    }
  }
}

uint32_t TQuickPixel::Pixel32Converted(int x, int y) const {
  switch (format_) {
    case pf1bit:
    case pf4bit:
    case pf8bit: {
      TPaletteEntry e = PaletteEntry(x, y);
      // Flags count as transparency, the reverse of alpha: flags 0 give alpha 255.
      return TripleTo32({e.Blue, e.Green, e.Red}) | (uint32_t(255 - e.Flags) << 24);
    }
    default: return TripleTo32(PixelRGB(x, y));  // 15, 16 and 24 bits
  }
}

void TQuickPixel::SetPixelRGB(int x, int y, uint32_t v) {
  if (format_ == pf24bit || Is32BitLayout(format_)) {
    SetPixel32(x, y, v | 0xFF000000u);
    return;
  }
  // Called only for its range check, so a bad row throws before the bitmap is touched.
  Row(y);
  bitmap_.SetPixel(x, y, v | 0xFF000000u);
}

void TQuickPixel::SetPixel32Converted(int x, int y, uint32_t v) {
  uint8_t* row = Row(y);
  if (format_ == pf24bit) {
    uint8_t* p = row + 3 * x;
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
  } else {
    bitmap_.SetPixel(x, y, v);
  }
}

void ResizeBitmap(int newWidth, int newHeight, TStretchFilter filter, TBitmap& target, const TGraphic& source,
                  float radius) {
  // Outside the try block, so that the range error reaches the caller instead of starting the
  // fallback.
  CheckSize(newWidth, newHeight);
  if (filter != sfNone) {
    try {
      FilteredStretch(newWidth, newHeight, filter, radius, source, target);
      return;
    } catch (const std::exception&) {
      // Any failure of the filtered path takes the plain stretch below.
    }
  }
  PlainStretch(newWidth, newHeight, source, target);
  // Pixels that could not be decoded must not pass for a picture.
  if (!source.DecodeError().empty()) throw std::runtime_error(source.DecodeError());
}

void ResizeBitmapInPlace(int newWidth, int newHeight, TStretchFilter filter, TBitmap& bitmap, float radius) {
  CheckSize(newWidth, newHeight);
  // A full copy, since the filtered attempt writes into the bitmap it would otherwise be reading.
  const TBitmap original = bitmap;
  if (filter != sfNone) {
    try {
      FilteredStretchBitmap(newWidth, newHeight, filter, radius, original, bitmap);
      return;
    } catch (const std::exception&) {
      // The fallback below stretches the picture as it was before the attempt.
    }
  }
  TBitmap stretched;
  PrepareStretchTarget(stretched, newWidth, newHeight, original.PixelFormat(), original.Palette());
  stretched.StretchDraw(original, newWidth, newHeight);
  CopyBitmapInto(bitmap, stretched);
}

bool ComputeShrinkSize(int width, int height, int maxWidth, int maxHeight, int& newWidth, int& newHeight) {
  if (width <= 0 || height <= 0 || (maxWidth >= width && maxHeight >= height)) return false;
  double rw = maxWidth < width ? double(maxWidth) / width : 1;
  double rh = maxHeight < height ? double(maxHeight) / height : 1;
  // The tighter direction decides: 400 x 200 into 100 x 100 has ratios 0.25 and 0.5 and becomes
  // 100 x 50.
  double ratio = rw >= rh ? rh : rw;
  // A product that is not positive becomes 1; a positive one below 1 truncates to 0.
  auto fit = [ratio](int extent) {
    // With ratio 0.1 a height of 3 gives 0.3 and so 0, while a box width of 0 makes the ratio 0
    // and both sides 1.
    double product = extent * ratio;
    return static_cast<int>(std::trunc(product > 0 ? product : 1));
  };
  newWidth = fit(width);
  newHeight = fit(height);
  return true;
}

void ShrinkBitmapToFit(TBitmap& bitmap, int maxWidth, int maxHeight, TStretchFilter filter) {
  int width = 0, height = 0;
  if (ComputeShrinkSize(bitmap.Width(), bitmap.Height(), maxWidth, maxHeight, width, height))
    ResizeBitmapInPlace(width, height, filter, bitmap);
}

void GrowBitmapToFit(TBitmap& bitmap, int maxWidth, int maxHeight, TStretchFilter filter) {
  const int width = bitmap.Width(), height = bitmap.Height();
  if (bitmap.Empty() || maxWidth < width || maxHeight < height) return;
  double rw = maxWidth > width ? double(maxWidth) / width : 1;
  double rh = maxHeight > height ? double(maxHeight) / height : 1;
  // 100 x 50 in a 300 x 100 box grows by 2, not 3. If one side already equals the box the ratio is
  // 1, and the picture is still resized, to its own size.
  double ratio = rw >= rh ? rh : rw;
  auto grow = [ratio](int extent) { return std::max(1, static_cast<int>(std::trunc(extent * ratio))); };
  ResizeBitmapInPlace(grow(width), grow(height), filter, bitmap);
}

}  // namespace scalora

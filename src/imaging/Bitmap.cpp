/*
 * Holds a raster picture as one block of rows and converts it between palette, 15/16-bit, 24-bit
 * and 32-bit formats. Formats meet through one exchange form, the 32-bit blue-low pixel that
 * GetPixel returns and SetPixel accepts; Draw and StretchDraw bypass it with byte copies where the
 * layouts agree. SetSize and SetPixelFormat allocate a fresh buffer and Draw the old picture into
 * it, so the palette has to be in place before the pixels arrive. Pixel access does not check
 * coordinates; the drawing methods clip beforehand. The free functions near the end tell real
 * alpha from an unused fourth byte and blend by it.
 */
#include "imaging/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace scalora {

namespace {

// An index past the end of a short palette reads as opaque black. Flags holds inverted alpha, so
// an entry with Flags 0 gives alpha 255.
uint32_t PaletteToPixel(const std::vector<TPaletteEntry>& palette, unsigned index) {
  if (index >= palette.size()) return 0xFF000000u;
  const TPaletteEntry& e = palette[index];
  return (uint32_t(255 - e.Flags) << 24) | (uint32_t(e.Red) << 16) | (uint32_t(e.Green) << 8) | e.Blue;
}

// Squared distance over the three colours; alpha plays no part. The largest result, 3 * 255 * 255
// = 195075, fits an int easily.
int ChannelDistance(uint32_t a, const TPaletteEntry& e) {
  int db = int(a & 0xFF) - e.Blue;
  int dg = int((a >> 8) & 0xFF) - e.Green;
  int dr = int((a >> 16) & 0xFF) - e.Red;
  return db * db + dg * dg + dr * dr;
}

// Rows of the same byte-aligned format (or two 32-bit layouts) copy as bytes.
bool SameRawLayout(const TBitmap& a, const TBitmap& b) {
  if (Is32BitLayout(a.PixelFormat()) && Is32BitLayout(b.PixelFormat())) return true;
  // Formats below 8 bits are left out because a pixel can start in the middle of a byte. Equal
  // palettes are required, since the same index could otherwise name another colour.
  return a.PixelFormat() == b.PixelFormat() && BitsPerPixel(a.PixelFormat()) >= 8 &&
         (!IsPaletteFormat(a.PixelFormat()) || a.Palette() == b.Palette());
}

// A word a pixel: the load takes the next pixel's first byte too, so the last
// pixel goes byte by byte.
void Row24To32(uint8_t* __restrict dst, const uint8_t* __restrict src, int count) {
  int i = 0;
  for (; i + 1 < count; ++i) {
    uint32_t v;
    std::memcpy(&v, src + 3 * size_t(i), 4);
    // On a little-endian machine the top byte of v is the next pixel's blue; the OR overwrites it
    // with alpha 255.
    v |= 0xFF000000u;
    std::memcpy(dst + 4 * size_t(i), &v, 4);
  }
  for (; i < count; ++i) {
    dst[4 * i] = src[3 * i];
    dst[4 * i + 1] = src[3 * i + 1];
    dst[4 * i + 2] = src[3 * i + 2];
    dst[4 * i + 3] = 255;
  }
}

// The fourth byte is dropped without blending, so a transparent pixel keeps its raw colour.
void Row32To24(uint8_t* __restrict dst, const uint8_t* __restrict src, int count) {
  for (int i = 0; i < count; ++i) {
    dst[3 * i] = src[4 * i];
    dst[3 * i + 1] = src[4 * i + 1];
    dst[3 * i + 2] = src[4 * i + 2];
  }
}

}  // namespace

uint32_t WidenChannel(uint32_t v, uint32_t max) {
  // For a 5-bit 16: 16 * 256 / 31 = 132.1, giving 132. The full value 31 gives 256, which is why
  // the result is capped at 255.
  float wide = static_cast<float>(v * 256u) / static_cast<float>(max);
  return std::min<uint32_t>(255u, static_cast<uint32_t>(wide));
}

bool Is32BitLayout(TPixelFormat format) { return format == pf32bit || format == pfDevice || format == pfCustom; }

int BitsPerPixel(TPixelFormat format) {
  switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    default: return 32;
  }
}

bool IsPaletteFormat(TPixelFormat format) { return format == pf1bit || format == pf4bit || format == pf8bit; }

std::vector<TPaletteEntry> StandardPalette(TPixelFormat format) {
  std::vector<TPaletteEntry> palette;
  if (format == pf1bit) {
    palette = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  } else if (format == pf4bit) {
    static const uint8_t kVga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                        {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                        {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                        {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (const auto& c : kVga) palette.push_back({c[0], c[1], c[2], 0});
  } else if (format == pf8bit) {
    // The 6 x 6 x 6 colour cube fills entries 0 to 215, blue changing fastest, so a cube colour
    // sits at 36r + 6g + b. The 40 greys after it bring the total to 256.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          palette.push_back({uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51), 0});
    for (int i = 0; i < 40; ++i) {
      // Spreads the greys evenly with rounding: i = 0 gives 0, i = 1 gives 7 and i = 39 gives 255.
      uint8_t v = uint8_t((i * 255 + 20) / 39);
      palette.push_back({v, v, v, 0});
    }
  }
  return palette;
}

TBitmap::TBitmap(int width, int height, TPixelFormat format) { Allocate(width, height, format); }

// Makes a zeroed buffer for the given size. A palette already present is kept and only an empty
// one is filled with the standard colours, so callers that carry a palette over set it before
// calling.
void TBitmap::Allocate(int width, int height, TPixelFormat format) {
  if (width < 0 || height < 0) throw std::length_error("Bitmap size is negative");
  int bits = BitsPerPixel(format);
  uint64_t rowBits = uint64_t(width) * uint64_t(bits);
  // Rounds the row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, which take 3 words
  // or 12 bytes.
  uint64_t stride = ((rowBits + 31) / 32) * 4;
  // Even the largest int width and height at 32 bits stay below 2^64, so this product cannot wrap
  // before the limit is tested.
  uint64_t bytes = stride * uint64_t(height);
  if (bytes > uint64_t(std::numeric_limits<ptrdiff_t>::max() / 2)) throw std::length_error("Bitmap too large");
  data_.assign(static_cast<size_t>(bytes), 0);
  width_ = width;
  height_ = height;
  format_ = format;
  stride_ = static_cast<ptrdiff_t>(stride);
  if (IsPaletteFormat(format) && palette_.empty()) palette_ = StandardPalette(format);
}

void TBitmap::SetSize(int width, int height) {
  if (width == width_ && height == height_) return;
  // The old picture moves out whole, and the reset that follows is needed because moving leaves
  // the plain fields, such as the width, at their old values.
  TBitmap old = std::move(*this);
  *this = TBitmap();
  // Copied rather than moved: Draw still reads the old bitmap's palette, and 8-bit rows copy as
  // bytes only while both palettes are equal.
  palette_ = old.palette_;
  transparentColor_ = old.transparentColor_;
  transparentSet_ = old.transparentSet_;
  transparent_ = old.transparent_;
  monochrome_ = old.monochrome_;
  Allocate(width, height, old.format_);
  if (!old.Empty() && !Empty()) Draw(old, 0, 0);
}

void TBitmap::Clear() {
  data_.clear();
  data_.shrink_to_fit();
  width_ = height_ = 0;
  stride_ = 0;
}

// Without pixels only the format and palette change. Otherwise a second bitmap is built in the new
// format, drawn from this one and moved into its place.
void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == format_) return;
  if (Empty()) {
    format_ = format;
    stride_ = 0;
    // A palette with more entries than the new format can index is dropped here, and the next line
    // replaces it with the standard one.
    if (IsPaletteFormat(format) && palette_.size() > (1u << BitsPerPixel(format))) palette_.clear();
    if (IsPaletteFormat(format) && palette_.empty()) palette_ = StandardPalette(format);
    return;
  }
  TBitmap converted;
  converted.transparentColor_ = transparentColor_;
  converted.transparentSet_ = transparentSet_;
  converted.transparent_ = transparent_;
  converted.monochrome_ = monochrome_;
  // The palette survives only if it fits: 16 entries going from 4 to 8 bits are kept, while 200
  // entries going from 8 to 4 bits give way to the standard 16 colours.
  if (IsPaletteFormat(format) && IsPaletteFormat(format_) && palette_.size() <= (1u << BitsPerPixel(format)))
    converted.palette_ = palette_;
  converted.Allocate(width_, height_, format);
  converted.Draw(*this, 0, 0);
  *this = std::move(converted);
}

// The caller must keep x and y inside the bitmap; nothing is checked here.
uint32_t TBitmap::GetPixel(int x, int y) const {
  const uint8_t* row = ScanLine(y);
  switch (format_) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
    case pf1bit: return PaletteToPixel(palette_, (row[x >> 3] >> (7 - (x & 7))) & 1u);
    // Two pixels share a byte, the even x in the high half and the odd x in the low half.
    case pf4bit: return PaletteToPixel(palette_, (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4));
    case pf8bit: return PaletteToPixel(palette_, row[x]);
    case pf15bit: {
      // Assembled from bytes, low byte first, so the result does not depend on the machine's byte
      // order. The top bit of a 15-bit pixel is ignored.
      uint32_t w = row[2 * x] | (uint32_t(row[2 * x + 1]) << 8);
      return 0xFF000000u | (WidenChannel((w >> 10) & 31, 31) << 16) | (WidenChannel((w >> 5) & 31, 31) << 8) |
             WidenChannel(w & 31, 31);
    }
    case pf16bit: {
      uint32_t w = row[2 * x] | (uint32_t(row[2 * x + 1]) << 8);
      return 0xFF000000u | (WidenChannel((w >> 11) & 31, 31) << 16) | (WidenChannel((w >> 5) & 63, 63) << 8) |
             WidenChannel(w & 31, 31);
    }
    case pf24bit: {
      const uint8_t* p = row + 3 * x;
      return 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
    default: {
      uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return v;
    }
  }
}

// Linear search that stops at an exact match. Among equal distances the first entry wins, and an
// empty palette gives index 0.
uint8_t TBitmap::NearestPaletteIndex(uint32_t bgra) const {
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  // Entries the format cannot address are skipped: a 4-bit bitmap holding 256 entries searches the
  // first 16, which keeps the index within its half byte.
  size_t count = std::min<size_t>(palette_.size(), size_t(1) << BitsPerPixel(format_));
  for (size_t i = 0; i < count && bestDistance > 0; ++i) {
    int d = ChannelDistance(bgra, palette_[i]);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return static_cast<uint8_t>(best);
}

// Changes one pixel and leaves the others in the same byte alone. For 4 bits the index must be
// below 16, as it is not masked and would spill into the neighbour; for 1 bit any non-zero index
// sets the pixel.
void TBitmap::PutPaletteIndex(int x, int y, uint8_t index) {
  uint8_t* row = ScanLine(y);
  switch (format_) {
    case pf1bit: {
      const uint8_t mask = uint8_t(0x80u >> (x & 7));
      row[x >> 3] = index ? uint8_t(row[x >> 3] | mask) : uint8_t(row[x >> 3] & ~mask);
      return;
    }
    case pf4bit: {
      uint8_t& byte = row[x >> 1];
      byte = (x & 1) ? uint8_t((byte & 0xF0) | index) : uint8_t((byte & 0x0F) | (index << 4));
      return;
    }
    default: row[x] = index; return;
  }
}

// Alpha is kept only by the 32-bit layouts; the other formats drop it without blending.
void TBitmap::SetPixel(int x, int y, uint32_t bgra) {
  if (IsPaletteFormat(format_)) {
    PutPaletteIndex(x, y, NearestPaletteIndex(bgra));
    return;
  }
  uint8_t* row = ScanLine(y);
  uint32_t b = bgra & 0xFF, g = (bgra >> 8) & 0xFF, r = (bgra >> 16) & 0xFF;
  switch (format_) {
    case pf15bit: {
      // The low bits are cut off, not rounded: 200 is stored as 25, which GetPixel widens to 206.
      uint32_t w = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
      row[2 * x] = uint8_t(w);
      row[2 * x + 1] = uint8_t(w >> 8);
      return;
    }
    case pf16bit: {
      uint32_t w = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
      row[2 * x] = uint8_t(w);
      row[2 * x + 1] = uint8_t(w >> 8);
      return;
    }
    case pf24bit:
      row[3 * x] = uint8_t(b);
      row[3 * x + 1] = uint8_t(g);
      row[3 * x + 2] = uint8_t(r);
      return;
    default: std::memcpy(row + 4 * x, &bgra, 4); return;
  }
}

void TBitmap::Fill(TColor color) {
  if (Empty()) return;
  // The first row pixel by pixel (one palette search), the others copied from it.
  const uint32_t pixel = ColorToPixel(color);
  if (IsPaletteFormat(format_)) {
    const uint8_t index = NearestPaletteIndex(pixel);
    for (int x = 0; x < width_; ++x) PutPaletteIndex(x, 0, index);
  } else {
    for (int x = 0; x < width_; ++x) SetPixel(x, 0, pixel);
  }
  const uint64_t bits = uint64_t(width_) * uint64_t(BitsPerPixel(format_));
  // Only whole bytes of pixels are copied below; the row's padding is left as it was.
  const size_t whole = size_t(bits / 8);
  // A last byte shared with the row's padding takes only the pixels' high bits.
  const uint8_t shared = uint8_t(0xFF00u >> (bits % 8));
  const uint8_t* first = ScanLine(0);
  for (int y = 1; y < height_; ++y) {
    uint8_t* row = ScanLine(y);
    std::memcpy(row, first, whole);
    if (shared) row[whole] = uint8_t((row[whole] & ~shared) | (first[whole] & shared));
  }
}

TColor TBitmap::TransparentColor() const {
  // With no colour set, the answer follows the picture: it changes whenever the bottom-left pixel
  // does. An empty bitmap has no such pixel and returns the stored value.
  if (transparentSet_ || Empty()) return transparentColor_;
  return PixelToColor(GetPixel(0, height_ - 1));
}

void TBitmap::SetTransparentColor(TColor color) {
  // Cut to 24 bits so that it can equal what PixelToColor returns, which has no alpha.
  transparentColor_ = color & 0xFFFFFFu;
  transparentSet_ = true;
}

// Sixteen pixels a step in vector registers (SSE2 and the like, or pairs of
// words elsewhere): the resampler asks this of every 32-bit row it takes.
bool AllOpaque(const uint8_t* pixels, int count) {
  using TWords = uint64_t __attribute__((vector_size(16)));
  const size_t bytes = 4 * size_t(count);
  // Starts with all bits set and ANDs every pixel in, so a bit that is 0 in any pixel stays 0.
  // With a count of 0 the result is true.
  TWords all = ~TWords{};
  size_t i = 0;
  for (; i + 64 <= bytes; i += 64) {
    TWords a, b, c, d;
    std::memcpy(&a, pixels + i, 16);
    std::memcpy(&b, pixels + i + 16, 16);
    std::memcpy(&c, pixels + i + 32, 16);
    std::memcpy(&d, pixels + i + 48, 16);
    all &= (a & b) & (c & d);
  }
  uint64_t word = all[0] & all[1];
  for (; i < bytes; i += 4) {
    uint32_t v;
    std::memcpy(&v, pixels + i, 4);
    // The pixel goes into both halves because the folded vector holds two pixels, and the final
    // mask tests the two together.
    word &= (uint64_t(v) << 32) | v;
  }
  // Forces the colour bits to 1, leaving the two fourth bytes to decide. One pixel with alpha 254
  // clears a bit there and makes the result false.
  return (word | 0x00FFFFFF00FFFFFFull) == ~uint64_t(0);
}

// Also true for a plain 32-bit picture whose fourth bytes are all 0; CarriesAlpha separates that
// case.
bool TBitmap::HasAlpha() const {
  if (BitsPerPixel(format_) != 32) return false;
  for (int y = 0; y < height_; ++y)
    if (!AllOpaque(ScanLine(y), width_)) return true;
  return false;
}

// Replaces pixels, alpha included, and never blends. The cheapest route that suits the two formats
// is tried first, and pixel-by-pixel conversion is the last resort.
void TBitmap::Draw(const TBitmap& source, int x, int y) {
  int x0 = std::max(0, x), y0 = std::max(0, y);
  // Clips in target coordinates: a source 10 wide drawn at x = -3 onto a width of 5 covers columns
  // 0 to 4, and reading starts at source column 3.
  int x1 = std::min(width_, x + source.Width()), y1 = std::min(height_, y + source.Height());
  if (x0 >= x1 || y0 >= y1) return;
  if (SameRawLayout(*this, source)) {
    size_t bytes = size_t(BitsPerPixel(format_) / 8);
    for (int ty = y0; ty < y1; ++ty)
      std::memcpy(ScanLine(ty) + size_t(x0) * bytes, source.ScanLine(ty - y) + size_t(x0 - x) * bytes,
                  size_t(x1 - x0) * bytes);
    return;
  }
  // The common conversions between 24 and 32 bits go row by row.
  if (source.PixelFormat() == pf24bit && Is32BitLayout(format_)) {
    for (int ty = y0; ty < y1; ++ty)
      Row24To32(ScanLine(ty) + size_t(x0) * 4, source.ScanLine(ty - y) + size_t(x0 - x) * 3, x1 - x0);
    return;
  }
  if (Is32BitLayout(source.PixelFormat()) && format_ == pf24bit) {
    for (int ty = y0; ty < y1; ++ty)
      Row32To24(ScanLine(ty) + size_t(x0) * 3, source.ScanLine(ty - y) + size_t(x0 - x) * 4, x1 - x0);
    return;
  }
  if (IsPaletteFormat(format_)) {
    // Pictures repeat colours; a small direct-mapped memo saves most palette searches.
    std::vector<uint32_t> keys(4096, 0);
    std::vector<uint8_t> indices(4096, 0);
    for (int ty = y0; ty < y1; ++ty)
      for (int tx = x0; tx < x1; ++tx) {
        const uint32_t pixel = source.GetPixel(tx - x, ty - y);
        // The extra bit 24 keeps every key non-zero, so black cannot be mistaken for an empty
        // slot. Alpha is left out because the palette search ignores it.
        const uint32_t key = (pixel & 0xFFFFFFu) | 0x1000000u;
        // The product wraps at 32 bits and its top 12 bits pick one of the 4096 slots. Colours
        // that collide overwrite each other, which costs a new search but never gives a wrong
        // index.
        const size_t slot = (key * 2654435761u) >> 20;
        if (keys[slot] != key) {
          keys[slot] = key;
          indices[slot] = NearestPaletteIndex(pixel);
        }
        PutPaletteIndex(tx, ty, indices[slot]);
      }
    return;
  }
  for (int ty = y0; ty < y1; ++ty)
    for (int tx = x0; tx < x1; ++tx) SetPixel(tx, ty, source.GetPixel(tx - x, ty - y));
}

// The key is compared with the converted pixel, so for 15-bit and 16-bit sources it has to match
// the widened colour. Pixels that pass are copied with their alpha, not blended.
void TBitmap::DrawTransparent(const TBitmap& source, int x, int y, TColor key) {
  int x0 = std::max(0, x), y0 = std::max(0, y);
  int x1 = std::min(width_, x + source.Width()), y1 = std::min(height_, y + source.Height());
  key &= 0xFFFFFFu;
  for (int ty = y0; ty < y1; ++ty)
    for (int tx = x0; tx < x1; ++tx) {
      uint32_t p = source.GetPixel(tx - x, ty - y);
      if (PixelToColor(p) != key) SetPixel(tx, ty, p);
    }
}

void TBitmap::StretchDraw(const TBitmap& source, int width, int height) {
  if (width <= 0 || height <= 0 || source.Empty()) return;
  // Only the drawn area is clipped; the mapping below still uses the full width and height, so a
  // target that is too small shows the top-left part of the scaled picture.
  int w = std::min(width, width_), h = std::min(height, height_);
  bool raw = SameRawLayout(*this, source);
  // This is 0 for 1-bit and 4-bit formats, but raw is false for them and the value goes unused.
  size_t bytes = size_t(BitsPerPixel(format_) / 8);
  // Source columns are worked out once and reused for each row. Shrinking 10 columns to 4 picks 1,
  // 3, 6 and 8; the result always stays below the source width.
  std::vector<int> columns(static_cast<size_t>(w));
  // Nearest neighbour at pixel centres.
  for (int x = 0; x < w; ++x)
    columns[size_t(x)] = int((int64_t(2 * x + 1) * source.Width()) / (int64_t(2) * width));
  for (int y = 0; y < h; ++y) {
    int sy = int((int64_t(2 * y + 1) * source.Height()) / (int64_t(2) * height));
    uint8_t* dst = ScanLine(y);
    const uint8_t* src = source.ScanLine(sy);
    for (int x = 0; x < w; ++x) {
      int sx = columns[size_t(x)];
      if (raw)
        std::memcpy(dst + size_t(x) * bytes, src + size_t(sx) * bytes, bytes);
      else
        SetPixel(x, y, source.GetPixel(sx, sy));
    }
  }
}

namespace {

// Colour over Background at Alpha, rounded.
uint8_t Over(uint32_t colour, uint32_t background, uint32_t alpha) {
  // Alpha 255 returns the colour exactly and 0 the background. White over black at alpha 128 gives
  // (255 * 128 + 127) / 255 = 128.
  return uint8_t((colour * alpha + background * (255 - alpha) + 127) / 255);
}

}  // namespace

bool CarriesAlpha(const TBitmap& bitmap) {
  if (!bitmap.HasAlpha()) return false;  // opaque pictures leave here, on the quick scan
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    // Stepping by 4 bytes is valid because HasAlpha has already turned away formats that are not
    // 32 bits.
    for (int x = 0; x < bitmap.Width(); ++x)
      if (row[4 * size_t(x) + 3] > 0) return true;
  }
  return false;
}

bool PaletteHasAlpha(const TBitmap& bitmap) {
  if (!IsPaletteFormat(bitmap.PixelFormat())) return false;
  const std::vector<TPaletteEntry>& palette = bitmap.Palette();
  return std::any_of(palette.begin(), palette.end(), [](const TPaletteEntry& e) { return e.Flags != 0; });
}

uint32_t OverPixel(uint32_t over, uint32_t under) {
  const uint32_t overAlpha = over >> 24;
  // The lower pixel counts only through what the upper one leaves open. Alpha 128 over an opaque
  // pixel gives 32640 + 32385 = 65025, which is full cover and yields alpha 255.
  const uint32_t overCover = overAlpha * 255, underCover = (under >> 24) * (255 - overAlpha);
  const uint32_t cover = overCover + underCover;  // of 255 * 255
  // Both pixels are fully transparent here; leaving now avoids dividing by zero below.
  if (cover == 0) return under;
  uint32_t out = (cover + 127) / 255 << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t c = (over >> shift) & 0xFF, uc = (under >> shift) & 0xFF;
    // Half the cover is added to round to nearest. The sum stays under 2^24, well within 32 bits.
    out |= ((c * overCover + uc * underCover + cover / 2) / cover) << shift;
  }
  return out;
}

void FlattenOnto(TBitmap& bitmap, TColor background) {
  const uint8_t under[3] = {uint8_t(background >> 16), uint8_t(background >> 8), uint8_t(background)};  // b, g, r
  if (IsPaletteFormat(bitmap.PixelFormat())) {
    std::vector<TPaletteEntry> palette = bitmap.Palette();
    for (TPaletteEntry& e : palette) {
      // Only the entries change and the indices stay, so the cost depends on the palette and not
      // on the picture's size.
      const uint32_t alpha = 255u - e.Flags;
      e = {Over(e.Red, under[2], alpha), Over(e.Green, under[1], alpha), Over(e.Blue, under[0], alpha), 0};
    }
    bitmap.SetPalette(std::move(palette));
    return;
  }
  if (!Is32BitLayout(bitmap.PixelFormat())) return;
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x, p += 4) {
      // The alpha is read for all three colours before the next line overwrites it. A picture
      // whose fourth bytes are all 0 turns entirely into the background; CarriesAlpha tells such
      // pictures apart.
      for (int k = 0; k < 3; ++k) p[k] = Over(p[k], under[k], p[3]);
      p[3] = 255;
    }
  }
}

// Assigns the whole object, so the old contents of dest are replaced and the Transparent flag
// comes along too.
void CopyBitmapInto(TBitmap& dest, const TBitmap& source) { dest = source; }

}  // namespace scalora

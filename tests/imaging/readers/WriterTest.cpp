// The PCX, SGI and Photoshop writers round-trip through their readers.
#include <gtest/gtest.h>

#include "ReaderTestUtil.h"

namespace scalora {
namespace {

using namespace testing_readers;

// Runs, single pixels and an odd width; with Alpha the fourth byte varies.
TBitmap Picture(TPixelFormat format, bool alpha) {
  TBitmap source(37, 11, pf32bit);
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < source.Width(); ++x) {
      const uint32_t a = alpha ? uint32_t((x * 7 + y) & 0xFF) : 0xFF;
      // The first 12 columns share one colour and so form a run in every row, while the rest
      // changes from pixel to pixel.
      const uint32_t rgb = x < 12 ? 0x204060u : uint32_t((x * 13) << 16 | (y * 21) << 8 | ((x ^ y) * 5 & 0xFF));
      source.SetPixel(x, y, (a << 24) | rgb);
    }
  if (format == pf8bit) {
    std::vector<TPaletteEntry> palette;
    // Each entry has its own colour, so a wrong index also shows as a wrong pixel.
    for (int i = 0; i < 256; ++i) palette.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 0});
    TBitmap indexed(37, 11, pf8bit);
    indexed.SetPalette(palette);
    // 0xC7 has its two top bits set, which PCX reserves for run counts. Such a value must be
    // packed as a run even when it stands alone, as at x = 28, y = 0, where 28 * 7 = 196 is 0xC4.
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 37; ++x) indexed.ScanLine(y)[x] = uint8_t(x < 12 ? 0xC7 : x * 7 + y);
    return indexed;
  }
  if (format != pf32bit) source.SetPixelFormat(format);
  return source;
}

TEST(ReaderWriters, RoundTripThroughTheirReaders) {
  // ReadFormat is checked apart from the pixels, because equal colours alone would not show that a
  // reader chose another pixel format.
  struct TCase {
    const char* Name;
    TWriteFunc Write;
    TDecodeFunc Read;
    TPixelFormat Source;
    bool Alpha;
    TPixelFormat ReadFormat;
  };
  const TCase cases[] = {
      {"PCX 8-bit", WritePcx, DecodePcx, pf8bit, false, pf8bit},
      {"PCX 24-bit", WritePcx, DecodePcx, pf24bit, false, pf24bit},
      {"SGI RGB", WriteSgi, DecodeSgi, pf24bit, false, pf24bit},
      {"SGI RGBA", WriteSgi, DecodeSgi, pf32bit, true, pf32bit},
      {"PSD RGB", WritePsd, DecodePsd, pf24bit, false, pf24bit},
      {"PSD RGBA", WritePsd, DecodePsd, pf32bit, true, pf32bit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The picture read back is compared with this bitmap, not with the formulas in Picture.
    const TBitmap source = Picture(c.Source, c.Alpha);
    std::vector<uint8_t> bytes;
    std::string message;
    ASSERT_TRUE(c.Write(source, bytes, message)) << message;
    auto graphic = Decode(bytes, c.Read, message);
    ASSERT_TRUE(graphic) << message;
    const TBitmap& read = *graphic->Raster();
    // Sizes are asserted first so that the pixel loop stays inside both bitmaps.
    ASSERT_EQ(read.Width(), source.Width());
    ASSERT_EQ(read.Height(), source.Height());
    EXPECT_EQ(read.PixelFormat(), c.ReadFormat);
    // All three formats are lossless here, so pixels must match exactly, alpha included. The first
    // mismatch ends the whole test, later cases too.
    for (int y = 0; y < source.Height(); ++y)
      for (int x = 0; x < source.Width(); ++x)
        ASSERT_EQ(read.GetPixel(x, y), source.GetPixel(x, y)) << x << "," << y;
  }
}

TEST(ReaderWriters, RefuseEmptyBitmaps) {
  for (TWriteFunc write : {WritePcx, WriteSgi, WritePsd}) {
    std::vector<uint8_t> bytes;
    std::string message;
    // A default bitmap has no pixels. Writers must report this by returning false with a message,
    // not by throwing.
    EXPECT_FALSE(write(TBitmap(), bytes, message));
    EXPECT_FALSE(message.empty());
  }
}

}  // namespace
}  // namespace scalora

/*
 * Checks single-pixel reads and writes through TQuickPixel against byte patterns laid into bitmap
 * rows by hand. The patterns pin down the order of bytes, nibbles and bits, how narrow channels
 * widen to 8 bits, and how palette entries become colours. An accessor works directly on the
 * bitmap it was built on, so each bitmap has to outlive its accessor. Bad rows, bad palette
 * indexes and formats without a palette must raise errors.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "imaging/qlmQuickPixel.h"

namespace scalora {
namespace {

// Lays the bytes at the start of row 0 of an 8x2 bitmap. The list must not be longer than one row,
// since nothing checks it.
TBitmap WithRow(TPixelFormat format, std::initializer_list<uint8_t> bytes) {
  TBitmap b(8, 2, format);
  std::copy(bytes.begin(), bytes.end(), b.ScanLine(0));
  return b;
}

TEST(QuickPixel, ReadsEveryFormat) {
  struct Case {
    const char* what;
    TBitmap bitmap;
    int x;
    TRGBTriple rgb;
    uint32_t pixel32;
  };
  TBitmap pal8 = WithRow(pf8bit, {0, 1});
  pal8.SetPalette({{10, 20, 30, 0}, {40, 50, 60, 7}});
  // The nibbles read 1, 0, 0, 1 from the left, so x = 3 picks the second palette entry and x = 2
  // the first.
  TBitmap pal4 = WithRow(pf4bit, {0x10, 0x01});
  pal4.SetPalette({{1, 2, 3, 0}, {4, 5, 6, 0}});
  TBitmap pal1 = WithRow(pf1bit, {0x40});
  pal1.SetPalette({{0, 0, 0, 0}, {9, 8, 7, 0}});
  // Narrow channels widen to the full range: a 5-bit 31 gives 255, where a plain shift by 3 would
  // stop at 248, and a 6-bit 1 gives 4. Palette colours read as opaque less their flags, so flags
  // of 7 give an alpha of 255 - 7 = 0xF8.
  const Case cases[] = {
      {"15-bit white", WithRow(pf15bit, {0xFF, 0x7F}), 0, {255, 255, 255}, 0x00FFFFFF},
      {"15-bit ones", WithRow(pf15bit, {0x21, 0x04}), 0, {8, 8, 8}, 0x00080808},
      {"16-bit white", WithRow(pf16bit, {0xFF, 0xFF}), 0, {255, 255, 255}, 0x00FFFFFF},
      {"16-bit green 1", WithRow(pf16bit, {0x20, 0x00}), 0, {0, 4, 0}, 0x00000400},
      {"24-bit", WithRow(pf24bit, {0, 0, 0, 1, 2, 3}), 1, {1, 2, 3}, 0x00030201},
      {"32-bit", WithRow(pf32bit, {0, 0, 0, 0, 1, 2, 3, 4}), 1, {1, 2, 3}, 0x04030201},
      {"device", WithRow(pfDevice, {1, 2, 3, 4}), 0, {1, 2, 3}, 0x04030201},
      {"8-bit flags 0", pal8, 0, {30, 20, 10}, 0xFF0A141E},
      {"8-bit flags 7", pal8, 1, {60, 50, 40}, 0xF828323C},
      {"4-bit odd x", pal4, 3, {6, 5, 4}, 0xFF040506},
      {"4-bit even x", pal4, 2, {3, 2, 1}, 0xFF010203},
      {"1-bit", pal1, 1, {7, 8, 9}, 0xFF090807},
  };
  for (const Case& c : cases) {
    TBitmap copy = c.bitmap;
    const TQuickPixel q(copy);
    EXPECT_EQ(q.PixelRGB(c.x, 0), c.rgb) << c.what;
    EXPECT_EQ(q.Pixel32(c.x, 0), c.pixel32) << c.what;
  }
}

TEST(QuickPixel, PaletteIndexBitOrder) {
  TBitmap nibbles = WithRow(pf4bit, {0x12, 0x34});
  // 0xA0 is 1010 0000 in binary and the highest bit is the leftmost pixel, hence 1, 0, 1.
  TBitmap bits = WithRow(pf1bit, {0xA0});
  const TQuickPixel n(nibbles), b(bits);
  EXPECT_EQ(n.PaletteIndex(0, 0), 1);
  EXPECT_EQ(n.PaletteIndex(3, 0), 4);  // low nibble of byte 1
  EXPECT_EQ(b.PaletteIndex(0, 0), 1);
  EXPECT_EQ(b.PaletteIndex(1, 0), 0);
  EXPECT_EQ(b.PaletteIndex(2, 0), 1);
}

TEST(QuickPixel, Writes) {
  TBitmap b32(2, 2, pf32bit), b24(2, 2, pf24bit), b16(2, 2, pf16bit);
  TQuickPixel q32(b32), q24(b24), q16(b16);
  q32.SetPixelRGB(0, 0, 0x00112233);
  q32.SetPixel32(1, 1, 0x44556677);
  q24.SetPixel32(1, 0, 0x44556677);
  q16.SetPixelRGB(1, 1, 0x00FFFFFF);
  // SetPixelRGB makes a 32-bit pixel opaque, while SetPixel32 stores the top byte as given. A
  // 24-bit bitmap has no room for that byte and reads it back as 0.
  EXPECT_EQ(q32.Pixel32(0, 0), 0xFF112233u);
  EXPECT_EQ(q32.Pixel32(1, 1), 0x44556677u);
  EXPECT_EQ(q24.Pixel32(1, 0), 0x00556677u);
  EXPECT_EQ(q16.PixelRGB(1, 1), (TRGBTriple{255, 255, 255}));
}

TEST(QuickPixel, Failures) {
  TBitmap b32(4, 3, pf32bit), b8(4, 3, pf8bit);
  b8.SetPalette({{1, 1, 1, 0}});
  // Index 5 points past the one-entry palette, so looking up this pixel's entry must throw, while
  // pixel 0 still works.
  b8.ScanLine(0)[1] = 5;
  const TQuickPixel q32(b32), q8(b8);
  // The text is compared letter by letter, which EXPECT_THROW cannot do, so a change of wording
  // breaks this test.
  try {
    q32.PaletteIndex(0, 0);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "pf32bit is not a Pallette supported Pixel Format");
  }
  EXPECT_THROW(q32.PaletteEntry(0, 0), std::runtime_error);
  EXPECT_THROW(q32.Pixel32(0, 3), std::out_of_range);
  EXPECT_THROW(q32.Pixel32(0, -1), std::out_of_range);
  EXPECT_THROW(q8.PaletteEntry(1, 0), std::out_of_range);
  EXPECT_EQ(q8.PaletteEntry(0, 0), (TPaletteEntry{1, 1, 1, 0}));
}

TEST(QuickPixel, FormatNames) {
  const char* const names[] = {"pfDevice", "pf1bit",  "pf4bit",  "pf8bit",  "pf15bit",
                               "pf16bit",  "pf24bit", "pf32bit", "pfCustom"};
  // The names are indexed by the numeric value of the format, so their order must follow the
  // enumeration. The first value past the end gives an empty name.
  for (uint8_t f = 0; f < 9; ++f) EXPECT_EQ(PixelFormatName(f), names[f]);
  EXPECT_EQ(PixelFormatName(9), "");
}

}  // namespace
}  // namespace scalora

/*
 * Exercises TBitmap on small pictures, mostly by running one operation and reading the result back
 * through GetPixel. Pixels are 32-bit values with alpha on top and blue in the low byte, while the
 * TColor used for fills, transparent keys and backgrounds has red in the low byte: pure blue is
 * 0xFF0000FF as a pixel and 0xFF0000 as a colour. Where a bulk operation has a simple equivalent,
 * the result is compared with one built pixel by pixel. The random tests use fixed seeds, so a
 * failure repeats.
 */
#include <gtest/gtest.h>

#include <random>

#include "imaging/Bitmap.h"

namespace scalora {
namespace {

const TPixelFormat kFormats[] = {pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom};

// Black and white survive every format; the fourth byte reads 255 for them.
TEST(Bitmap, DrawConvertsBetweenAnyTwoFormats) {
  for (TPixelFormat from : kFormats)
    for (TPixelFormat to : kFormats) {
      TBitmap source(3, 2, from);
      source.Fill(0xFFFFFF);
      source.SetPixel(1, 0, 0xFF000000u);
      // The 3x2 source lands on columns 2 to 4 and rows 1 to 2, so its black pixel (1, 0) arrives
      // at (3, 1). (1, 1) and (2, 3) lie just outside and must stay black.
      TBitmap dest(5, 4, to);
      dest.Fill(0x000000);
      dest.Draw(source, 2, 1);
      SCOPED_TRACE(::testing::Message() << int(from) << " -> " << int(to));
      EXPECT_EQ(dest.GetPixel(2, 1), 0xFFFFFFFFu);
      EXPECT_EQ(dest.GetPixel(3, 1), 0xFF000000u);
      EXPECT_EQ(dest.GetPixel(4, 2), 0xFFFFFFFFu);
      EXPECT_EQ(dest.GetPixel(1, 1), 0xFF000000u);
      EXPECT_EQ(dest.GetPixel(2, 3), 0xFF000000u);
    }
}

TEST(Bitmap, DrawClipsAtEveryEdge) {
  struct Case {
    int x, y;
    int whiteCount;
  };
  // At (-2, -1) only source pixel (2, 1) is left, at (0, 0); at (3, 3) only source pixel (0, 0).
  // The next two miss the 4x4 destination altogether, and (1, 1) fits all 3 * 2 = 6 pixels.
  const Case cases[] = {{-2, -1, 1}, {3, 3, 1}, {-3, 0, 0}, {0, 4, 0}, {1, 1, 6}};
  for (const Case& c : cases) {
    TBitmap source(3, 2, pf24bit);
    source.Fill(0xFFFFFF);
    // Left unfilled: the count relies on a new bitmap not starting out white.
    TBitmap dest(4, 4, pf32bit);
    dest.Draw(source, c.x, c.y);
    int white = 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) white += dest.GetPixel(x, y) == 0xFFFFFFFFu;
    EXPECT_EQ(white, c.whiteCount) << c.x << "," << c.y;
  }
}

TEST(Bitmap, ConversionDetails) {
  TBitmap b(2, 1, pf24bit);
  b.SetPixel(0, 0, 0x00030201);
  b.SetPixelFormat(pf32bit);
  EXPECT_EQ(b.GetPixel(0, 0), 0xFF030201u);  // fourth byte 255
  // 24 bits have no room for the 0x12, so it is lost and reads back as 255.
  b.SetPixel(1, 0, 0x12345678);
  b.SetPixelFormat(pf24bit);
  EXPECT_EQ(b.GetPixel(1, 0), 0xFF345678u);

  TBitmap wide(1, 1, pf32bit);
  wide.SetPixel(0, 0, 0xFF0103FA);  // red 1, green 3, blue 250
  wide.SetPixelFormat(pf8bit);      // nearest colour of the standard palette
  EXPECT_EQ(wide.GetPixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(wide.Palette().size(), 256u);

  // A channel stored in fewer than eight bits must widen to a full 255; merely shifting five set
  // bits left by three would give 248.
  TBitmap narrow(1, 1, pf16bit);
  narrow.SetPixel(0, 0, 0xFFFFFFFF);
  narrow.SetPixelFormat(pf32bit);
  EXPECT_EQ(narrow.GetPixel(0, 0), 0xFFFFFFFFu);
}

// Whole-bitmap conversion onto a palette picks the nearest entry for every pixel.
TEST(Bitmap, PaletteConversionMatchesPixelByPixel) {
  std::mt19937 rng(9);
  TBitmap source(64, 48, pf24bit);
  // About half the pixels keep only the top two bits of each channel, which mixes arbitrary
  // colours with repeats of 64 coarse ones.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) source.SetPixel(x, y, rng() & (rng() % 2 ? 0xFFFFFFu : 0xC0C0C0u));
  for (TPixelFormat format : {pf1bit, pf4bit, pf8bit}) {
    TBitmap converted = source;
    converted.SetPixelFormat(format);
    TBitmap one(64, 48, format);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        one.SetPixel(x, y, source.GetPixel(x, y));
        ASSERT_EQ(converted.GetPixel(x, y), one.GetPixel(x, y)) << int(format) << " " << x << "," << y;
      }
  }
}

// Fill writes what SetPixel on every pixel writes, in every format and at
// widths that end inside a byte; the row padding keeps its bytes.
TEST(Bitmap, FillMatchesPixelByPixel) {
  std::mt19937 rng(11);
  for (TPixelFormat format : kFormats)
    for (int width : {1, 2, 3, 5, 7, 9, 13, 33})
      for (TColor color : {0x000000u, 0x3C78B4u, 0xFFFFFFu}) {
        TBitmap filled(width, 3, format);
        for (int y = 0; y < 3; ++y)
          for (ptrdiff_t i = 0; i < filled.Stride(); ++i) filled.ScanLine(y)[i] = uint8_t(rng());
        // Copied after the random bytes go in and before Fill, so both bitmaps start alike.
        // Comparing the whole stride then also catches a Fill that writes past the last pixel.
        TBitmap expected = filled;
        filled.Fill(color);
        for (int y = 0; y < 3; ++y)
          for (int x = 0; x < width; ++x) expected.SetPixel(x, y, ColorToPixel(color));
        SCOPED_TRACE(::testing::Message() << int(format) << " width " << width << " colour " << std::hex << color);
        for (int y = 0; y < 3; ++y)
          for (ptrdiff_t i = 0; i < filled.Stride(); ++i)
            ASSERT_EQ(filled.ScanLine(y)[i], expected.ScanLine(y)[i]) << "row " << y << " byte " << i;
      }
}

TEST(Bitmap, CopiesAreIndependent) {
  TBitmap a(2, 2, pf8bit);
  a.SetPalette({{0, 0, 0, 0}, {255, 0, 0, 0}});
  a.SetTransparentColor(0x0000FF);
  TBitmap b = a;
  // Red matches palette entry 1. The same pixel of a must still hold index 0, which is black.
  b.SetPixel(0, 0, 0xFFFF0000u);
  EXPECT_EQ(a.GetPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(b.GetPixel(0, 0), 0xFFFF0000u);
  TBitmap c(7, 7, pf24bit);
  CopyBitmapInto(c, b);
  EXPECT_EQ(c.PixelFormat(), pf8bit);
  EXPECT_EQ(c.Width(), 2);
  EXPECT_EQ(c.Palette(), b.Palette());
  EXPECT_EQ(c.TransparentColor(), 0x0000FFu);
  EXPECT_EQ(c.GetPixel(0, 0), 0xFFFF0000u);
}

TEST(Bitmap, TransparentDrawingAndDefaultKey) {
  TBitmap source(2, 2, pf24bit);
  source.Fill(0x00FF00);
  source.SetPixel(1, 0, 0xFF0000FFu);
  EXPECT_EQ(source.TransparentColor(), 0x00FF00u);  // bottom-left pixel
  TBitmap dest(2, 2, pf32bit);
  dest.Fill(0x123456);
  dest.DrawTransparent(source, 0, 0, source.TransparentColor());
  EXPECT_EQ(PixelToColor(dest.GetPixel(0, 0)), 0x123456u);
  EXPECT_EQ(PixelToColor(dest.GetPixel(1, 0)), 0xFF0000u);
}

TEST(Bitmap, StretchDrawPicksPixelCentres) {
  TBitmap source(4, 1, pf24bit);
  for (int x = 0; x < 4; ++x) source.SetPixel(x, 0, 0xFF000000u | uint32_t(x));
  struct Case {
    int width;
    std::vector<uint32_t> columns;
  };
  // Column x reads the source at (x + 0.5) * 4 / width, rounded down. For width 3 that is 0.67, 2
  // and 3.33, hence columns 0, 2 and 3.
  const Case cases[] = {{2, {1, 3}}, {8, {0, 0, 1, 1, 2, 2, 3, 3}}, {3, {0, 2, 3}}};
  for (const Case& c : cases) {
    TBitmap dest(c.width, 1, pf24bit);
    dest.StretchDraw(source, c.width, 1);
    for (int x = 0; x < c.width; ++x) EXPECT_EQ(dest.GetPixel(x, 0) & 0xFF, c.columns[size_t(x)]) << c.width;
  }
}

// Any single fourth byte below 255, wherever it lies in a row, counts.
TEST(Bitmap, HasAlphaFindsEveryPosition) {
  // Widths on and beside multiples of eight, so that a scan working in blocks would be caught
  // skipping the pixels left over.
  for (int width : {1, 7, 8, 9, 17, 40}) {
    TBitmap b(width, 2, pf32bit);
    b.Fill(0x123456);
    EXPECT_FALSE(b.HasAlpha()) << width;
    for (int x = 0; x < width; ++x) {
      TBitmap one = b;
      one.SetPixel(x, 1, 0xFE123456u);
      EXPECT_TRUE(one.HasAlpha()) << width << " " << x;
    }
  }
  EXPECT_FALSE(TBitmap(3, 3, pf24bit).HasAlpha());
}

// Colours go over the background by their alpha and end opaque; a palette
// flattens its entries; formats without alpha stay.
TEST(Bitmap, FlattenOntoBlendsByAlpha) {
  struct Case {
    uint32_t pixel, flattened;
  };
  // For 0x80FF0000 alpha is 128: red is (255 * 128 + 32 * 127) / 255 = 144 (0x90), green 64 * 127
  // / 255 = 32 and blue 240 * 127 / 255 = 120 (0x78), each rounded to nearest.
  const Case cases[] = {{0x00123456u, 0xFF2040F0u}, {0xFF123456u, 0xFF123456u}, {0x80FF0000u, 0xFF902078u},
                        {0x01000000u, 0xFF2040EFu}};
  const TColor background = 0xF04020;  // red 0x20, green 0x40, blue 0xF0
  for (const Case& c : cases) {
    TBitmap direct(1, 1, pf32bit), palette(1, 1, pf8bit), plain(1, 1, pf24bit);
    direct.SetPixel(0, 0, c.pixel);
    std::vector<TPaletteEntry> entries(256);
    // A palette entry's fourth byte counts the other way round from alpha: 0 is opaque, so alpha
    // 0x80 is stored as 127. The bitmap's single pixel is index 0 and shows this entry.
    entries[0] = {uint8_t(c.pixel >> 16), uint8_t(c.pixel >> 8), uint8_t(c.pixel), uint8_t(255 - (c.pixel >> 24))};
    palette.SetPalette(entries);
    plain.SetPixel(0, 0, c.pixel);
    for (TBitmap* b : {&direct, &palette, &plain}) FlattenOnto(*b, background);
    EXPECT_EQ(direct.GetPixel(0, 0), c.flattened) << std::hex << c.pixel;
    EXPECT_EQ(palette.GetPixel(0, 0), c.flattened) << std::hex << c.pixel;
    EXPECT_EQ(plain.GetPixel(0, 0), c.pixel | 0xFF000000u) << std::hex << c.pixel;
  }
}

}  // namespace
}  // namespace scalora

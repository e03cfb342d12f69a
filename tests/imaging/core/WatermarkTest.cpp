/*
 * Checks how a watermark is prepared, placed and blended into a picture, and how its settings are
 * stored. The arithmetic of a single pixel and the placement rectangles are tested on their own
 * with fixed numbers. DrawWatermark is then compared with a slow reference built from the same
 * preparation, placement and blend steps, so the two kinds of test depend on each other. Further
 * tests probe single pixels for margins, colour keys, alpha and partly visible marks. The last
 * ones write settings to a key and load them into a drawer. Pixels are given as alpha, red, green,
 * blue from the high byte down, whereas TColor has red in its low byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

#include "box/clRezizaz.h"
#include "imaging/qlmQuickPixel.h"
#include "imaging/qlmWaterMartDrawer.h"

namespace scalora {
namespace {

TBitmap Filled(int width, int height, TPixelFormat format, TColor color) {
  TBitmap b(width, height, format);
  b.Fill(color);
  return b;
}

// Converts to TColor and so drops the fourth byte: the pixel 0xFFFF0000 reads as 0x0000FF here.
TColor ColorAt(const TBitmap& b, int x, int y) { return PixelToColor(b.GetPixel(x, y)); }

// A drawer that stamps the watermark as it is: no gray, no fitting, no key, full opacity.
TqlmWaterMarkDrawer PlainDrawer(TDrawMethod method = dmMultiplication) {
  TqlmWaterMarkDrawer d;
  d.SetGrayScaleWatermark(false);
  d.SetShrinkToFit(false);
  d.SetTransparentMode(trNone);
  d.SetOpacity(255);
  d.SetDrawMethod(method);
  return d;
}

TEST(WatermarkDrawer, Placement) {
  struct Case {
    const char* what;
    THorizontalAlignment h;
    TVerticalAlignment v;
    TPoint offset;
    int margin, imageW, imageH, markW, markH;
    TRect source, dest;
  };
  // An oversized mark is cut on the side away from its alignment: right-aligned, 300 on 200 starts
  // at source column 100, centred at 50. Offsets count inwards from the aligned edge, so at the
  // far side 100 - 5 - 20 = 75 and 100 - 7 - 10 = 83. For a centred mark they are simply added: 40
  // - 5 = 35 and 45 + 3 = 48.
  const Case cases[] = {
      {"centre of 101", haCenter, vaCenter, {0, 0}, 0, 101, 101, 50, 50, {0, 0, 50, 50}, {25, 25, 75, 75}},
      {"300 wide, right", haRight, vaTop, {0, 0}, 0, 200, 50, 300, 20, {100, 0, 300, 20}, {0, 0, 200, 20}},
      {"300 wide, left", haLeft, vaTop, {0, 0}, 0, 200, 50, 300, 20, {0, 0, 200, 20}, {0, 0, 200, 20}},
      {"300 wide, centre", haCenter, vaTop, {0, 0}, 0, 200, 50, 300, 20, {50, 0, 250, 20}, {0, 0, 200, 20}},
      {"margin 10", haRight, vaBottom, {0, 0}, 10, 100, 100, 90, 90, {10, 10, 90, 90}, {10, 10, 90, 90}},
      {"offsets, near", haLeft, vaTop, {5, 7}, 0, 100, 100, 20, 10, {0, 0, 20, 10}, {5, 7, 25, 17}},
      {"offsets, far", haRight, vaBottom, {5, 7}, 0, 100, 100, 20, 10, {0, 0, 20, 10}, {75, 83, 95, 93}},
      {"offsets, centre", haCenter, vaCenter, {-5, 3}, 0, 100, 100, 20, 10, {0, 0, 20, 10}, {35, 48, 55, 58}},
  };
  for (const Case& c : cases) {
    TqlmWaterMarkDrawer d;
    d.SetHorizontalAlignment(c.h);
    d.SetVerticalAlignment(c.v);
    d.SetOffset(c.offset);
    d.SetMargines(c.margin);
    TRect source, dest;
    d.PlaceWatermark(c.imageW, c.imageH, c.markW, c.markH, source, dest);
    EXPECT_EQ(source, c.source) << c.what;
    EXPECT_EQ(dest, c.dest) << c.what;
  }
}

TEST(WatermarkDrawer, BlendArithmetic) {
  struct Case {
    TDrawMethod method;
    uint32_t w, p, expected;
  };
  // For 0x80FF0000 on 0x800000FF the mark covers 128 and the picture adds 128 * 127 / 255 = 63.7,
  // together 192 or 0xC0. Red is then 255 * 128 / 191.7 = 170 and blue gets the remaining 85.
  // Addition and subtraction stop at 255 and 0 instead of wrapping.
  const Case cases[] = {
      {dmMultiplication, 0x00FFFFFFu, 0x11223344u, 0x11223344u},  // alpha 0: untouched
      {dmMultiplication, 0xFFC8C8C8u, 0xFF646464u, 0xFFC8C8C8u},  // opaque copy
      // Over a partly transparent pixel the covers add up and the colours are weighed by them.
      {dmMultiplication, 0xFFC8C8C8u, 0x80646464u, 0xFFC8C8C8u},
      {dmMultiplication, 0xCCFFC800u, 0x00646464u, 0xCCFFC800u},  // over nothing: the mark as it is
      {dmMultiplication, 0x80FF0000u, 0x800000FFu, 0xC0AA0055u},
      {dmAddition, 0xFF646464u, 0x00102030u, 0x00748494u},  // the other methods keep the image's alpha
      // 204/255 is a hair above 0.8: 255 -> 204, 100 -> 180, and 100 - 80.000...04 truncates to 19.
      {dmMultiplication, 0xCCFFC800u, 0xFF006464u, 0xFFCCB413u},
      {dmAddition, 0xFFFFFFFFu, 0xFF102030u, 0xFFFFFFFFu},
      {dmAddition, 0xFF000000u, 0xFF102030u, 0xFF102030u},
      {dmAddition, 0x80646464u, 0xFF000000u, 0xFF323232u},  // 100 * 128/255 = 50.2
      {dmSubtraction, 0xFFFFFFFFu, 0xFF102030u, 0xFF000000u},
      {dmSubtraction, 0xFF000000u, 0xFF102030u, 0xFF102030u},
      {dmSubtraction, 0xFF0A0A0Au, 0xFF64C8FFu, 0xFF5ABEF5u},
      {TDrawMethod(7), 0xFFC8C8C8u, 0x40646464u, 0xFFC8C8C8u},  // unknown methods blend
  };
  for (const Case& c : cases) {
    TqlmWaterMarkDrawer d;
    d.SetDrawMethod(c.method);
    EXPECT_EQ(d.BlendPixel(c.w, c.p), c.expected) << std::hex << c.w << " on " << c.p;
  }
}

// The reference for the blend over an opaque pixel. Converting wc first makes the subtraction
// signed; with plain uint32_t a mark darker than the picture would wrap to a huge value. The
// quotient is taken in double and only then widened, and the sum is truncated, not rounded.
long long ExtendedMix(uint32_t wa, uint32_t wc, uint32_t pc) {
  return std::clamp<long long>(static_cast<long long>((static_cast<long double>(wc) - pc) * (wa / 255.0) + pc), 0, 255);
}

// The blend gives the bytes of the x87 extended arithmetic; these are cases
// where double arithmetic would round up to the next integer.
TEST(WatermarkDrawer, MultiplicationRoundsAsExtendedArithmetic) {
  struct Case {
    uint32_t wa, wc, pc, expected;
  };
  // On paper 85 * 3 / 255 is exactly 1, but the stored quotient lies slightly below 3 / 255, so
  // the product stays under 1 and truncates to 0. In the same way 94 over 9 gives 9 and not 10.
  const Case cases[] = {{1, 255, 0, 0}, {2, 255, 0, 1}, {3, 85, 0, 0}, {3, 94, 9, 9}, {255, 200, 7, 200}};
  const TqlmWaterMarkDrawer d;
  // The values sit in the lowest channel alone. The other two are 0 on 0 and must stay 0, and the
  // opaque alpha must stay 255, so whole pixels can be compared.
  for (const Case& c : cases)
    EXPECT_EQ(d.BlendPixel(c.wa << 24 | c.wc, 0xFF000000u | c.pc), 0xFF000000u | c.expected)
        << c.wa << " " << c.wc << " " << c.pc;
}

TEST(WatermarkDrawer, MultiplicationMatchesExtendedArithmeticEverywhere) {
  // A significand of 64 bits identifies the x87 format. With another long double the reference
  // itself would round differently, so only the fixed cases above apply there.
  if (std::numeric_limits<long double>::digits != 64) GTEST_SKIP() << "long double is not the x87 extended format";
  const TqlmWaterMarkDrawer d;
  // Covers 255 * 256 * 256, about 16.7 million combinations. Alpha 0 is left out because such a
  // pixel is not blended at all, and the first mismatch ends the test instead of flooding the log.
  for (uint32_t wa = 1; wa < 256; ++wa)
    for (uint32_t wc = 0; wc < 256; ++wc)
      for (uint32_t pc = 0; pc < 256; ++pc)
        if (long long expected = ExtendedMix(wa, wc, pc); (d.BlendPixel(wa << 24 | wc, 0xFF000000u | pc) & 0xFF) != expected)
          FAIL() << wa << " " << wc << " " << pc << ": expected " << expected;
}

// The blend written out pixel by pixel on a 32-bit copy of the image.
// 24- and 32-bit pictures are stamped in place; others become 32 bits, as the mark's colours are not theirs.
bool KeepsItsFormat(TPixelFormat format) { return format == pf24bit || Is32BitLayout(format); }

// Uses the drawer's own PrepareWatermark, PlaceWatermark and BlendPixel, so a comparison with it
// tests how DrawWatermark walks the pixels and treats formats. An error inside those three steps
// would show on both sides and has to be caught by their own tests.
TBitmap StampedPixelByPixel(const TBitmap& image, const TBitmap& mark, const TqlmWaterMarkDrawer& d) {
  const TBitmap prepared = d.PrepareWatermark(image, mark);
  TRect source, dest;
  d.PlaceWatermark(image.Width(), image.Height(), prepared.Width(), prepared.Height(), source, dest);
  TBitmap out(image.Width(), image.Height(), pf32bit);
  out.Draw(image, 0, 0);
  for (int i = 0; i < source.Height() && i < dest.Height(); ++i)
    for (int j = 0; j < source.Width() && j < dest.Width(); ++j) {
      const int dx = dest.Left + j, dy = dest.Top + i, sx = source.Left + j, sy = source.Top + i;
      // An offset can push the mark over an edge, so both the target and the source position are
      // checked before a pixel is touched.
      if (dx < 0 || dy < 0 || dx >= out.Width() || dy >= out.Height() || sx < 0 || sy < 0 ||
          sx >= prepared.Width() || sy >= prepared.Height())
        continue;
      out.SetPixel(dx, dy, d.BlendPixel(prepared.GetPixel(sx, sy), out.GetPixel(dx, dy)));
    }
  if (!KeepsItsFormat(image.PixelFormat())) return out;
  // Copying the image first gives the result its format; drawing the 32-bit picture into it
  // converts the pixels back.
  TBitmap result = image;
  result.Draw(out, 0, 0);
  return result;
}

TEST(WatermarkDrawer, EveryImageFormatGetsThePixelByPixelBlend) {
  const TPixelFormat formats[] = {pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom};
  std::mt19937 rng(12);
  // Random pixels give the mark random alpha as well, so the blend meets many different covers.
  TBitmap mark(9, 7, pf32bit);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) mark.SetPixel(x, y, rng());
  for (TPixelFormat format : formats)
    for (TDrawMethod method : {dmAddition, dmSubtraction, dmMultiplication})
      for (TPoint offset : {TPoint{0, 0}, TPoint{-4, 3}, TPoint{6, -2}}) {
        TBitmap image(13, 11, format);
        for (int y = 0; y < 11; ++y)
          for (int x = 0; x < 13; ++x) image.SetPixel(x, y, rng());
        TqlmWaterMarkDrawer d;
        d.SetDrawMethod(method);
        d.SetOffset(offset);
        // The reference has to be made first, because DrawWatermark changes the image in place.
        const TBitmap expected = StampedPixelByPixel(image, mark, d);
        d.DrawWatermark(image, mark);
        SCOPED_TRACE(::testing::Message() << int(format) << " method " << int(method) << " offset " << offset.X);
        ASSERT_EQ(image.PixelFormat(), KeepsItsFormat(format) ? format : pf32bit);
        for (int y = 0; y < 11; ++y)
          for (int x = 0; x < 13; ++x) ASSERT_EQ(image.GetPixel(x, y), expected.GetPixel(x, y)) << x << "," << y;
      }
}

// On a picture with alpha the mark shows over its transparent parts too; a
// 32-bit picture whose fourth byte is all 0 or all 255 has no alpha to honour.
TEST(WatermarkDrawer, MarksShowOverTransparentParts) {
  TqlmWaterMarkDrawer d = PlainDrawer();
  // 204 of 255 is an opacity of 0.8, the factor in the numbers below.
  d.SetOpacity(204);
  d.SetHorizontalAlignment(haLeft);
  d.SetVerticalAlignment(vaTop);
  for (uint32_t fourth : {0x00u, 0x80u, 0xFFu}) {
    TBitmap image = Filled(4, 2, pf32bit, 0x808080);
    for (int x = 0; x < 4; ++x) image.SetPixel(x, 0, (fourth << 24) | 0x808080u);  // the row the mark covers
    image.SetPixel(3, 1, 0x40808080u);  // some alpha elsewhere: the picture carries alpha
    d.DrawWatermark(image, Filled(2, 1, pf24bit, 0xFFFFFF));
    SCOPED_TRACE(fourth);
    if (fourth == 0xFF) {
      EXPECT_EQ(image.GetPixel(0, 0), 0xFFE5E5E5u);  // 128 + 127 * 0.8 truncated, as on any opaque pixel
    } else {
      // The cover is kept scaled by 255: the mark gives 204 * 255 and the picture its alpha times
      // the remaining 51. For a fourth byte of 128 that is 58548, so alpha comes to 230 and the
      // channel to 241. For 0 the mark's white stays 255 with alpha 204.
      const uint32_t cover = 204 * 255 + fourth * 51;
      const uint32_t channel = (255 * 204 * 255 + 128 * fourth * 51 + cover / 2) / cover;
      EXPECT_EQ(image.GetPixel(0, 0), ((cover + 127) / 255) << 24 | channel * 0x010101u);
    }
    EXPECT_EQ(image.GetPixel(2, 0) >> 24, fourth) << "beside the mark";
  }
  TBitmap unused = Filled(2, 1, pf32bit, 0x808080);
  for (int x = 0; x < 2; ++x) unused.SetPixel(x, 0, 0x00808080u);  // a plain 32-bit picture's unused byte
  d.DrawWatermark(unused, Filled(1, 1, pf24bit, 0xFFFFFF));
  // The colour is the one an opaque pixel gets, and the fourth byte stays 0 as it was.
  EXPECT_EQ(unused.GetPixel(0, 0), 0x00E5E5E5u);
}

TEST(WatermarkDrawer, CentredMarkLandsAt25) {
  TBitmap image = Filled(101, 101, pf24bit, 0x000000);
  TqlmWaterMarkDrawer d = PlainDrawer();
  d.SetHorizontalAlignment(haCenter);
  d.SetVerticalAlignment(vaCenter);
  d.DrawWatermark(image, Filled(50, 50, pf24bit, 0xFFFFFF));
  EXPECT_EQ(image.PixelFormat(), pf24bit);
  // (101 - 50) / 2 truncates to 25, so the mark covers 25 to 74 and the odd pixel is left over on
  // the right and at the bottom. The probes lie on both sides of those edges.
  EXPECT_EQ(ColorAt(image, 24, 24), 0x000000u);
  EXPECT_EQ(ColorAt(image, 25, 25), 0xFFFFFFu);
  EXPECT_EQ(ColorAt(image, 74, 74), 0xFFFFFFu);
  EXPECT_EQ(ColorAt(image, 75, 75), 0x000000u);
}

TEST(WatermarkDrawer, WideMarkKeepsItsRightmostColumns) {
  TBitmap mark(300, 20, pf24bit);
  // Red holds the low byte of the column number and green the rest, so the 300 columns all differ:
  // column 299 has red 43 and green 1. A shift by a single column would be noticed.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 300; ++x) mark.SetPixel(x, y, 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(x >> 8) << 8);
  TBitmap image = Filled(200, 50, pf32bit, 0x808080);
  PlainDrawer().DrawWatermark(image, mark);
  // The image keeps mark columns 100 to 299. The mark's 20 rows lie at the bottom, on rows 30 to
  // 49, so row 29 is untouched.
  EXPECT_EQ(ColorAt(image, 0, 49), ColorAt(mark, 100, 19));
  EXPECT_EQ(ColorAt(image, 199, 49), ColorAt(mark, 299, 19));
  EXPECT_EQ(ColorAt(image, 0, 29), 0x808080u);
}

// A mark larger than the picture fits the free area inside the margins whole.
TEST(WatermarkDrawer, MarginKeepsTheWholeMarkInsideTheFreeArea) {
  TBitmap image = Filled(100, 100, pf24bit, 0x000000);
  TqlmWaterMarkDrawer d = PlainDrawer();
  d.SetShrinkToFit(true);
  d.SetMargines(10);
  // Shrinking 200 to 80 turns the 10 band rows into exactly 4, on image rows 10 to 13, so the
  // band's edge falls between two rows.
  d.SetStretchFilter(sfBox);
  TBitmap mark = Filled(200, 200, pf24bit, 0xFFFFFF);
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < 10; ++y) mark.SetPixel(x, y, 0xFFFF0000u);  // a red band along the top
  d.DrawWatermark(image, mark);
  // Fitted into the 80 x 80 free area at the bottom right, the band (4 rows now) not cut off.
  struct Probe {
    int x, y;
    TColor color;
  };
  // The pairs 9 and 10, and 89 and 90, enclose the free area in both directions. In TColor
  // 0x0000FF is the red of the band, checked at its first and last row, and white is checked a
  // little below it.
  const Probe probes[] = {{9, 50, 0},          {10, 50, 0xFFFFFF}, {89, 50, 0xFFFFFF}, {90, 50, 0},
                          {50, 9, 0},          {50, 10, 0x0000FF}, {50, 13, 0x0000FF}, {50, 16, 0xFFFFFF},
                          {50, 89, 0xFFFFFF}, {50, 90, 0}};
  for (const Probe& p : probes) EXPECT_EQ(ColorAt(image, p.x, p.y), p.color) << p.x << "," << p.y;
}

TEST(WatermarkDrawer, MethodsWithBlackAndWhiteMarks) {
  struct Case {
    TDrawMethod method;
    TColor mark;
    uint8_t opacity;
    TColor expected;
  };
  // The three channels differ, so a swapped channel cannot pass unnoticed.
  const TColor base = 0x3C78B4;
  const Case cases[] = {
      {dmAddition, 0x000000, 255, base},       {dmSubtraction, 0x000000, 255, base},
      {dmAddition, 0xFFFFFF, 255, 0xFFFFFF},   {dmSubtraction, 0xFFFFFF, 255, 0x000000},
      {dmMultiplication, 0xFFFFFF, 0, base},   {dmAddition, 0xFFFFFF, 0, base},
      {dmSubtraction, 0xFFFFFF, 0, base},      {dmMultiplication, 0x000000, 255, 0x000000},
  };
  for (const Case& c : cases) {
    TBitmap image = Filled(30, 20, pf24bit, base);
    TqlmWaterMarkDrawer d = PlainDrawer(c.method);
    d.SetOpacity(c.opacity);
    d.DrawWatermark(image, Filled(10, 10, pf24bit, c.mark));
    // The 10 x 10 mark covers (20, 10) to (29, 19), so the first probe lies inside it and the
    // second well outside.
    EXPECT_EQ(ColorAt(image, 25, 15), c.expected) << int(c.method) << " " << std::hex << c.mark;
    EXPECT_EQ(ColorAt(image, 5, 5), base);
  }
}

// Marks that end up with nothing to draw, or partly off the image, leave the rest alone.
TEST(WatermarkDrawer, NothingOrPartlyDrawn) {
  struct Case {
    const char* what;
    int margin;
    TPoint offset;
    int markSize;
    int changed;
  };
  // The mark sits at the bottom right, where a negative offset moves it outwards. With -3 across
  // it starts at column 20 - 5 + 3 = 18 and shows 2 columns of 5 pixels; with -4 down it starts at
  // row 19 and shows one row. A margin of 20 leaves no free area at all.
  const Case cases[] = {{"margin as large as the image", 20, {0, 0}, 5, 0},
                        {"empty mark", 0, {0, 0}, 0, 0},
                        {"pushed off to the right", 0, {-3, 0}, 5, 2 * 5},
                        {"pushed off below", 0, {0, -4}, 5, 5 * 1}};
  for (const Case& c : cases) {
    TBitmap image = Filled(20, 20, pf24bit, 0x000000);
    TqlmWaterMarkDrawer d = PlainDrawer();
    d.SetShrinkToFit(true);
    d.SetMargines(c.margin);
    d.SetOffset(c.offset);
    d.DrawWatermark(image, Filled(c.markSize, c.markSize, pf24bit, 0xFFFFFF));
    int changed = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) changed += ColorAt(image, x, y) != 0;
    // The image starts black and the mark is white, so the pixels that are no longer black are the
    // ones drawn.
    EXPECT_EQ(changed, c.changed) << c.what;
  }
}

TEST(WatermarkDrawer, DefaultsKeyTheBackgroundAndBlendTheRestInGray) {
  TBitmap mark = Filled(10, 8, pf24bit, 0x0000FF);  // red background
  // The white block lands on image pixels (33, 24) to (36, 27). Graying leaves it white, so the
  // value expected below comes from the opacity alone.
  for (int y = 2; y < 6; ++y)
    for (int x = 3; x < 7; ++x) mark.SetPixel(x, y, 0xFFFFFFFFu);
  TBitmap image = Filled(40, 30, pf24bit, 0x143264);  // red 100, green 50, blue 20
  TqlmWaterMarkDrawer().DrawWatermark(image, mark);
  // Bottom right: the mark covers (30, 22) .. (39, 29).
  EXPECT_EQ(ColorAt(image, 30, 22), 0x143264u);  // keyed background
  // White at 204/255 over (100, 50, 20): 100 + 155 * 0.8 = 224, 50 + 164, 20 + 188.
  EXPECT_EQ(ColorAt(image, 34, 25), 0xD0D6E0u);
  // One column to the left of the mark, so this pixel must not change.
  EXPECT_EQ(ColorAt(image, 29, 25), 0x143264u);
}

// A logo stored with alpha: its transparent pixels hold black, like the opaque
// logo itself, yet the corner key must take out only what is transparent.
TEST(WatermarkDrawer, MarksWithAlphaKeepTheirOwnTransparency) {
  TBitmap logo(4, 1, pf32bit);
  logo.SetPixel(0, 0, 0x00000000u);  // transparent black
  logo.SetPixel(1, 0, 0xFF000000u);  // opaque black
  logo.SetPixel(2, 0, 0x80000000u);  // half-transparent black
  logo.SetPixel(3, 0, 0xFFFFFFFFu);  // opaque white
  TBitmap palette(4, 1, pf8bit);     // the same as a GIF: index 0 transparent
  // The fourth byte of a palette entry counts the other way round from alpha: 255 is fully
  // transparent and 0 opaque. Entries 0 and 1 are therefore the same black, one unseen and one
  // solid.
  palette.SetPalette({{0, 0, 0, 255}, {0, 0, 0, 0}, {255, 255, 255, 0}});
  // Pixels 0 to 3 get the entries 0, 1, 1, 2. This palette has no half-transparent black, so pixel
  // 2 is solid and its expected value differs from the 32-bit logo's.
  for (int x = 0; x < 4; ++x) palette.ScanLine(0)[x] = uint8_t(x == 3 ? 2 : x == 0 ? 0 : 1);
  struct Case {
    const char* what;
    const TBitmap& mark;
    TTransparentMode mode;
    TColor expected[4];
  };
  // Image (100, 100, 100); opacity 204, and 102 for the half-transparent
  // pixel: black gives 100 - 100 * 0.8 = 19 and 100 - 100 * 0.4 = 59, truncated.
  const Case cases[] = {
      {"corner key, 32 bits", logo, trByPixel, {0x646464, 0x131313, 0x3B3B3B, 0xE0E0E0}},
      {"no key, 32 bits", logo, trNone, {0x646464, 0x131313, 0x3B3B3B, 0xE0E0E0}},
      {"fixed white key, 32 bits", logo, trFixedColor, {0x646464, 0x131313, 0x3B3B3B, 0x646464}},
      {"corner key, palette", palette, trByPixel, {0x646464, 0x131313, 0x131313, 0xE0E0E0}},
  };
  for (const Case& c : cases) {
    TqlmWaterMarkDrawer d;
    // The mark is exactly as large as the image, so pixel x of the result belongs to pixel x of
    // the mark.
    d.SetShrinkToFit(false);
    d.SetTransparentMode(c.mode);
    // Set for all the cases, but only the fixed key may use it: in the others the white pixel must
    // still be drawn, as 100 + 155 * 0.8 = 224.
    d.SetTransparentColor(0xFFFFFF);
    TBitmap image = Filled(4, 1, pf24bit, 0x646464);
    d.DrawWatermark(image, c.mark);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(ColorAt(image, x, 0), c.expected[x]) << c.what << ", pixel " << x;
  }
}

// The key is the mark's own colour, matched before the mark is grayed or fitted:
// a fixed colour keys a grayed mark, and a shrunk mark keeps no rim of its key.
TEST(WatermarkDrawer, TheKeyMatchesTheMarksOwnColoursBeforeGrayAndFit) {
  TBitmap mark = Filled(40, 40, pf24bit, 0xFF00FF);  // magenta, the default fixed key
  // The white square covers 10 to 29 of the mark and, at half size, about 5 to 14 of the image.
  // Its border is where a filter could mix in the key colour.
  for (int y = 10; y < 30; ++y)
    for (int x = 10; x < 30; ++x) mark.SetPixel(x, y, 0xFFFFFFFFu);
  for (bool gray : {true, false}) {
    TBitmap image = Filled(20, 20, pf24bit, 0x000000);
    TqlmWaterMarkDrawer d;
    d.SetTransparentMode(trFixedColor);
    d.SetGrayScaleWatermark(gray);
    d.SetOpacity(255);
    d.DrawWatermark(image, mark);  // shrunk to 20 x 20 with Lanczos3
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        const TColor c = ColorAt(image, x, y);
        // Only the white square shows, as white or gray: nothing of the magenta.
        EXPECT_TRUE(c == 0 || ((c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == (c >> 16))) << x << "," << y;
      }
    EXPECT_EQ(ColorAt(image, 10, 10), 0xFFFFFFu) << gray;
    // Needed for the grayed mark: magenta would turn into the neutral level 255 * 82 >> 8 = 81,
    // which passes the channel comparison above, but it would not be 0 here.
    EXPECT_EQ(ColorAt(image, 2, 2), 0u) << gray;
  }
}

TEST(WatermarkDrawer, GrayscaleCopyKeepsTheReadFourthByte) {
  TBitmap palette(2, 1, pf8bit);
  palette.SetPalette({{255, 0, 0, 5}, {0, 0, 255, 0}});
  palette.ScanLine(0)[0] = 0;
  palette.ScanLine(0)[1] = 1;
  // Starts with another size and format on purpose: the copy has to take the size of the source
  // and move from 8 to 32 bits, since alpha must fit in.
  TBitmap gray(1, 1, pf8bit);
  GrayscaleCopy(palette, gray);
  ASSERT_EQ(gray.PixelFormat(), pf32bit);
  EXPECT_EQ(gray.GetPixel(0, 0), 0xFA3C3C3Cu);  // alpha 255 - 5, gray 255 * 61 >> 8 = 60
  EXPECT_EQ(gray.GetPixel(1, 0), 0xFF141414u);  // 255 * 21 >> 8 = 20

  TBitmap gray24(1, 1, pf24bit);
  GrayscaleCopy(Filled(3, 2, pf24bit, 0xFFFFFF), gray24);
  EXPECT_EQ(gray24.PixelFormat(), pf24bit);
  // The weights 61, 174 and 21 add up to 256, so white stays 255 and does not lose a level. The
  // last pixel of 3 x 2 is read to show that the target grew from 1 x 1.
  EXPECT_EQ(ColorAt(gray24, 2, 1), 0xFFFFFFu);
}

// Every source format onto 24 and 32 bits gives what the pixel accessor gives pixel by pixel.
TEST(WatermarkDrawer, GrayscaleCopyOfEveryFormat) {
  const TPixelFormat formats[] = {pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom};
  std::mt19937 rng(13);
  for (TPixelFormat format : formats)
    for (TPixelFormat target : {pf24bit, pf32bit}) {
      TBitmap source(7, 5, format);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) source.SetPixel(x, y, rng());
      TBitmap gray(1, 1, target);
      GrayscaleCopy(source, gray);
      // The expected level is worked out from what the source gives back, not from the random
      // value written, because most of these formats cannot hold it exactly.
      const TQuickPixel from(source);
      // Made after the copy, because GrayscaleCopy changes the size of gray from 1 x 1 to 7 x 5.
      TQuickPixel to(gray);
      SCOPED_TRACE(::testing::Message() << int(format) << " onto " << int(target));
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
          const uint32_t v = from.Pixel32(x, y);
          const uint32_t level = (((v >> 16) & 0xFF) * 61 + ((v >> 8) & 0xFF) * 174 + (v & 0xFF) * 21) >> 8;
          const uint32_t expected = (v & 0xFF000000u) | (level * 0x010101u);
          // A 24-bit target has no fourth byte, and the accessor must report 0 for it.
          ASSERT_EQ(to.Pixel32(x, y), target == pf24bit ? expected & 0xFFFFFFu : expected) << x << "," << y;
        }
    }
}

TEST(WatermarkDrawer, WidthLimitShrinksTheMarkKeepingItsAspect) {
  struct TCase {
    uint8_t percent;
    int markWidth, markHeight;
    int width, height;  // of the prepared mark on a 200 x 100 image
  };
  // No fitting to the image, so only the limit changes the mark.
  const TCase cases[] = {{0, 300, 30, 300, 30}, {25, 300, 30, 50, 5}, {25, 40, 40, 40, 40}, {1, 300, 300, 2, 2},
                         {100, 400, 100, 200, 50}};
  for (const TCase& c : cases) {
    TqlmWaterMarkDrawer d = PlainDrawer();
    d.SetMaxWidthPercent(c.percent);
    const TBitmap p = d.PrepareWatermark(Filled(200, 100, pf24bit, 0), Filled(c.markWidth, c.markHeight, pf24bit, 0xFF));
    EXPECT_EQ(p.Width(), c.width) << int(c.percent) << "% of " << c.markWidth;
    EXPECT_EQ(p.Height(), c.height) << int(c.percent) << "% of " << c.markWidth;
  }
}

TEST(WatermarkDrawer, WidthLimitIsStoredOnlyWhenSetOrAlreadyThere) {
  TRezizaz box;
  TKey* key = box.OpenKey("Watermark", true);
  TqlmWaterMarkDrawer drawer;
  drawer.SaveToKey(key);
  EXPECT_FALSE(key->ValueExists("MaxWidthPercent")) << "boxes without a limit keep today's values";
  drawer.SetMaxWidthPercent(30);
  drawer.SaveToKey(key);
  TqlmWaterMarkDrawer read;
  read.LoadFromKey(key);
  EXPECT_EQ(read.MaxWidthPercent(), 30);
  // The key already holds 30, so the 0 has to be written over it; leaving it out would bring the
  // old limit back on the next load. The reader also still holds 30, so the 0 it reports must come
  // from the key.
  drawer.SetMaxWidthPercent(0);
  drawer.SaveToKey(key);
  read.LoadFromKey(key);
  EXPECT_EQ(read.MaxWidthPercent(), 0);
}

TEST(WatermarkDrawer, SettingsRoundTripThroughAKey) {
  TRezizaz box;
  TKey* key = box.OpenKey("Watermark", true);
  TqlmWaterMarkDrawer written;
  written.SetShrinkToFit(false);
  written.SetZoomToFit(true);
  written.SetStretchFilter(sfMitchell);
  written.SetTransparentColor(0x00123456);
  written.SetTransparentMode(trFixedColor);
  written.SetOpacity(17);
  written.SetGrayScaleWatermark(false);
  written.SetVerticalAlignment(vaTop);
  written.SetHorizontalAlignment(haCenter);
  written.SetOffset({-3, 9});
  written.SetMargines(12);
  written.SetDrawMethod(dmSubtraction);
  written.SetTransparentPixelSource(pcBottomRight);
  written.SaveToKey(key);

  struct Kind {
    const char* name;
    TValueKindInfo kind;
  };
  // The kind belongs to the stored form: a value kept under another kind makes loading throw, so
  // changing one here would mean that boxes written earlier no longer load.
  const Kind kinds[] = {{"ShrinkToFit", vkBool},         {"ZoomToFit", vkBool},
                        {"StretchFilter", vkInteger},    {"TransparentColor", vkInteger},
                        {"TransparentMode", vkInteger},  {"Opacity", vkByte},
                        {"GrayScaleWatermark", vkBool},  {"VerticalAlignment", vkInteger},
                        {"HorizontalAlignment", vkInteger}, {"Offset", vkPoint},
                        {"Margines", vkInteger},         {"DrawMethod", vkInteger},
                        {"TransparentPixelSource", vkInteger}};
  // Large enough for the biggest value read here, the two coordinates of the offset.
  uint8_t buffer[16];
  for (const Kind& k : kinds) EXPECT_TRUE(key->ReadValue(k.name, buffer, k.kind, sizeof buffer)) << k.name;

  // A fresh drawer, so a setting that was not loaded would show its default instead of the value
  // written above.
  TqlmWaterMarkDrawer read;
  read.LoadFromKey(key);
  EXPECT_FALSE(read.ShrinkToFit());
  EXPECT_TRUE(read.ZoomToFit());
  EXPECT_EQ(read.StretchFilter(), sfMitchell);
  EXPECT_EQ(read.TransparentColor(), 0x00123456u);
  EXPECT_EQ(read.TransparentMode(), trFixedColor);
  EXPECT_EQ(read.Opacity(), 17);
  EXPECT_FALSE(read.GrayScaleWatermark());
  EXPECT_EQ(read.VerticalAlignment(), vaTop);
  EXPECT_EQ(read.HorizontalAlignment(), haCenter);
  EXPECT_EQ(read.Offset(), (TPoint{-3, 9}));
  EXPECT_EQ(read.Margines(), 12);
  EXPECT_EQ(read.DrawMethod(), dmSubtraction);
  EXPECT_EQ(read.TransparentPixelSource(), pcBottomRight);
}

TEST(WatermarkDrawer, LoadSkipsMissingValuesAndKeepsLowBytes) {
  TRezizaz box;
  TKey* key = box.OpenKey("Partial", true);
  // The low byte of 0x101 is 1, the value of dmSubtraction, and the higher bytes are dropped on
  // loading.
  key->WriteInteger("DrawMethod", 0x101);
  key->WriteByte("Opacity", 9);
  TqlmWaterMarkDrawer d;
  d.LoadFromKey(key);
  // A null key is accepted and changes nothing: the values loaded just before are still there
  // below.
  d.LoadFromKey(nullptr);
  EXPECT_EQ(d.DrawMethod(), dmSubtraction);
  EXPECT_EQ(d.Opacity(), 9);
  EXPECT_TRUE(d.ShrinkToFit());
  EXPECT_EQ(d.StretchFilter(), sfLanczos3);
  EXPECT_EQ(d.TransparentColor(), 0x00FF00FFu);

  // A missing value is skipped, but one present under the wrong kind is an error, even though 9
  // would fit in a byte.
  key->WriteInteger("Opacity", 9);  // stored under another kind
  EXPECT_ANY_THROW(d.LoadFromKey(key));
}

}  // namespace
}  // namespace scalora

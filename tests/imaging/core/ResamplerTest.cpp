/*
 * Holds the resize functions to a slow reference, byte for byte, over random and hand-picked
 * sizes, formats and filters. Resized produces the result under test, Expected gives the reference
 * or, where that fails, the plain stretch, and SamePixels compares the two. OnEveryPath repeats a
 * check for each processor path available; the chosen path stays in force after a check, so it is
 * set back to the first one at the end. Other tests look at weight tables, kernels, fitted sizes,
 * alpha and concurrent use. The random generators have fixed seeds, so a failing case comes back
 * on the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>

#include "ReferenceResampler.h"
#include "imaging/RasterGraphic.h"
#include "imaging/SizesFromOneDecode.h"
#include "imaging/qlmQuickPixel.h"

namespace scalora {
namespace {

using testing::ReferenceResample;
using testing::ReferenceResampleWeighingAlpha;

// Draws one number per pixel whatever the format, so the sequence used up here depends on the size
// alone. Without alpha the top byte is forced to 255.
TBitmap RandomBitmap(std::mt19937& rng, int width, int height, TPixelFormat format, bool withAlpha) {
  TBitmap b(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t v = rng();
      b.SetPixel(x, y, withAlpha ? v : (v | 0xFF000000u));
    }
  return b;
}

// The reference reads four bytes per pixel, so other formats are converted first, on a copy.
TBitmap As32(const TBitmap& b) {
  TBitmap c = b;
  c.SetPixelFormat(pf32bit);
  return c;
}

// Byte-wise equality of two bitmaps of the same layout.
::testing::AssertionResult SamePixels(const TBitmap& a, const TBitmap& b) {
  // Shape and format are settled first, because the loops below read both bitmaps with the
  // measures of the first.
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat())
    return ::testing::AssertionFailure() << "shape " << a.Width() << "x" << a.Height() << "/" << int(a.PixelFormat())
                                         << " vs " << b.Width() << "x" << b.Height() << "/" << int(b.PixelFormat());
  // Counts only bytes that hold pixels, with a part byte rounded up: 7 pixels at 1 bit take 1
  // byte, 5 pixels at 24 bits take 15. Padding at the end of a row is not compared.
  const size_t rowBytes = (size_t(a.Width()) * size_t(BitsPerPixel(a.PixelFormat())) + 7) / 8;
  for (int y = 0; y < a.Height(); ++y)
    for (size_t i = 0; i < rowBytes; ++i)
      if (a.ScanLine(y)[i] != b.ScanLine(y)[i])
        return ::testing::AssertionFailure() << "row " << y << " byte " << i << ": " << int(a.ScanLine(y)[i])
                                             << " vs " << int(b.ScanLine(y)[i]);
  return ::testing::AssertionSuccess();
}

// The stretch keeps the palette and format of the source. A 24-bit result therefore differs from a
// filtered one, which has 32 bits, already in its format.
TBitmap PlainStretchOf(const TBitmap& source, int width, int height) {
  TBitmap t;
  t.SetPalette(source.Palette());
  t.SetPixelFormat(source.PixelFormat());
  t.SetSize(width, height);
  t.StretchDraw(source, width, height);
  return t;
}

// What ResizeBitmap must give: the reference result, or the plain stretch when it fails.
TBitmap Expected(const TBitmap& source, int width, int height, TStretchFilter filter) {
  // A radius of 0 selects the default radius of the filter. The reference is empty when the
  // filtered route fails, and only then is the stretch used.
  if (auto r = ReferenceResampleWeighingAlpha(As32(source), width, height, filter, 0)) return *r;
  return PlainStretchOf(source, width, height);
}

TBitmap Resized(const TBitmap& source, int width, int height, TStretchFilter filter) {
  TBitmap target(3, 3, pf8bit);  // former contents must not matter
  ResizeBitmap(width, height, filter, target, TRasterGraphic(source));
  return target;
}

// Runs Check on every path of the passes this build has on this processor.
template <typename TCheck>
void OnEveryPath(TCheck check) {
  // Indexed by the path's own value, so the order must follow the TResamplerPath enumeration.
  const char* const names[] = {"plain", "SSE2", "AVX2"};
  for (TResamplerPath path : AvailableResamplerPaths()) {
    SCOPED_TRACE(names[path]);
    UseResamplerPath(path);
    check();
  }
  UseResamplerPath(AvailableResamplerPaths().front());
}

TEST(Resampler, MatchesTheReferenceOnRandomSizes) {
  OnEveryPath([] {
    // Seeded inside the check, so each path gets the same sequence of cases.
    std::mt19937 rng(20261215);
    for (int round = 0; round < 600; ++round) {
      // Sides start at 1 pixel, so some rounds fall into the plain stretch and the choice between
      // the two routes is tested as well.
      const int sw = 1 + int(rng() % 24), sh = 1 + int(rng() % 24);
      const int dw = 1 + int(rng() % 40), dh = 1 + int(rng() % 40);
      const auto filter = TStretchFilter(rng() % 7);
      const TPixelFormat formats[] = {pf24bit, pf32bit, pf32bit, pf8bit, pf16bit, pfDevice};
      const TPixelFormat format = formats[rng() % 6];
      // The last number is drawn only for 32-bit formats, so a change to the format list shifts
      // all the cases that follow.
      const TBitmap source = RandomBitmap(rng, sw, sh, format, BitsPerPixel(format) == 32 && rng() % 2);
      SCOPED_TRACE(::testing::Message() << sw << "x" << sh << " -> " << dw << "x" << dh << " filter " << int(filter));
      EXPECT_TRUE(SamePixels(Resized(source, dw, dh, filter), Expected(source, dw, dh, filter)));
    }
  });
}

TEST(Resampler, MatchesTheReferenceOnLargerImages) {
  struct Case {
    int sw, sh, dw, dh;
  };
  // Among these, 1100 pixels to 2 gives box weights of 256 / 1099, about 0.23, which round to 0
  // and need scaling by the largest. 300x200 to 299x201 shrinks one side and grows the other by a
  // single pixel.
  const Case cases[] = {{640, 480, 123, 77}, {97, 61, 400, 333}, {1100, 3, 2, 5},
                        {300, 200, 299, 201}, {3, 4, 500, 7}, {2000, 5, 7, 3}};
  OnEveryPath([&] {
    std::mt19937 rng(7);
    for (const Case& c : cases)
      for (int f = 0; f < 7; ++f) {
        // Filters 0, 3 and 6 get a 24-bit source, 2 and 4 a 32-bit one with random alpha, 1 and 5
        // an opaque 32-bit one.
        const TBitmap source = RandomBitmap(rng, c.sw, c.sh, f % 3 == 0 ? pf24bit : pf32bit, f % 2 == 0);
        SCOPED_TRACE(::testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " filter " << f);
        EXPECT_TRUE(SamePixels(Resized(source, c.dw, c.dh, TStretchFilter(f)),
                               Expected(source, c.dw, c.dh, TStretchFilter(f))));
      }
  });
}

// With alpha, colours go through an 8-bit weighing by alpha: only alpha and
// the colours of fully opaque and fully transparent pixels come back exactly.
TEST(Resampler, SameSizeTriangleReproducesTheSource) {
  std::mt19937 rng(1);
  const TBitmap opaque = RandomBitmap(rng, 17, 9, pf32bit, false);
  // At equal size the scale is 1, and the triangle is 1 at the centre and 0 one pixel away. Each
  // pixel is then its own only tap, and the result must equal the source.
  EXPECT_TRUE(SamePixels(Resized(opaque, 17, 9, sfTriangle), opaque));
  TBitmap source = RandomBitmap(rng, 17, 9, pf32bit, true);
  // Row 0 becomes fully transparent and row 1 fully opaque. These are the rows whose colours are
  // compared exactly below.
  for (int x = 0; x < 17; ++x) {
    source.SetPixel(x, 0, source.GetPixel(x, 0) & 0x00FFFFFFu);
    source.SetPixel(x, 1, source.GetPixel(x, 1) | 0xFF000000u);
  }
  const TBitmap result = Resized(source, 17, 9, sfTriangle);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 17; ++x) {
      const uint32_t a = source.GetPixel(x, y), b = result.GetPixel(x, y);
      EXPECT_EQ(a >> 24, b >> 24);
      // Elsewhere the weighing by alpha is lossy: a colour of 100 at alpha 3 is stored as 1 and
      // comes back as 85.
      if (y < 2) {
        EXPECT_EQ(a, b) << x << "," << y;
      }
    }
}

// Rows with alpha below 255 that arrive after opaque ones: weighing by alpha
// starts there, and the taps reaching back into the opaque rows still count.
TEST(Resampler, OpaqueRowsAboveTransparentOnesMatchTheReference) {
  OnEveryPath([] {
    std::mt19937 rng(11);
    for (int f = 0; f < 7; ++f) {
      TBitmap source = RandomBitmap(rng, 29, 23, pf32bit, true);
      // Rows 0 to 11 become opaque and rows 12 to 22 keep their random alpha, so the change
      // happens in the middle of the picture, while target rows near it draw on both sides.
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 29; ++x) source.SetPixel(x, y, source.GetPixel(x, y) | 0xFF000000u);
      SCOPED_TRACE(kFilterNames[f]);
      EXPECT_TRUE(SamePixels(Resized(source, 13, 41, TStretchFilter(f)), Expected(source, 13, 41, TStretchFilter(f))));
    }
  });
}

// A red disc with a soft edge on transparent black: the edge keeps its colour
// and only loses opacity, on every path (whole picture, row by row, and in
// place as the watermark is shrunk).
TEST(Resampler, SoftEdgeOfATransparentPictureKeepsItsColour) {
  TBitmap disc(90, 90, pf32bit);
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 90; ++x) {
      // Full coverage ends 35.5 pixels from the centre and reaches 0 at 36.5. A pixel at distance
      // 36 gets a coverage of 0.5 and an alpha of 128.
      const double coverage = std::clamp(36.5 - std::hypot(x - 44.5, y - 44.5), 0.0, 1.0);
      // Outside the disc the pixels are black as well as transparent, so plain weighing would
      // darken the edge.
      disc.SetPixel(x, y, coverage > 0 ? (uint32_t(std::lround(coverage * 255)) << 24) | 0xFF0000u : 0u);
    }
  OnEveryPath([&] {
    const TBitmap result = Resized(disc, 37, 37, sfLanczos3);
    EXPECT_TRUE(SamePixels(result, Expected(disc, 37, 37, sfLanczos3)));
    // The same resize through the row-by-row route has to give the same bytes as the whole-picture
    // one.
    std::vector<TResizeRequest> rows{{37, 37, sfLanczos3, {}, false}};
    ResizeToSizes(TRasterGraphic(disc), rows, false);
    EXPECT_TRUE(SamePixels(rows[0].Result, result));
    TBitmap shrunk = disc;
    // The square source fits the square limit exactly, so the shrunk bitmap is 37x37 too and can
    // be compared directly.
    ShrinkBitmapToFit(shrunk, 37, 37, sfLanczos3);
    EXPECT_TRUE(SamePixels(shrunk, result));
    int edge = 0;
    for (int y = 0; y < 37; ++y)
      for (int x = 0; x < 37; ++x) {
        const uint32_t p = result.GetPixel(x, y);
        // Invisible pixels are left out, since their colour comes from the black around the disc.
        if (p >> 24 == 0) continue;
        edge += p >> 24 < 255;
        // Allows for the small loss from weighing by alpha in 8 bits and dividing back.
        EXPECT_GE((p >> 16) & 0xFF, 252u) << x << "," << y;
        EXPECT_LE(p & 0xFFFF, 0x0303u) << x << "," << y;
      }
    // Counts the partly transparent pixels, so a result with a hard edge, which would pass the
    // colour checks, fails here.
    EXPECT_GT(edge, 40);
  });
}

// Where every tap falls on invisible pixels, the colour stored under them stays.
TEST(Resampler, FullyTransparentAreasKeepTheColourUnderThem) {
  TBitmap source(40, 30, pf32bit);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) source.SetPixel(x, y, x < 20 ? 0x00336699u : 0xFFFFFFFFu);
  for (int f = 0; f < 7; ++f) {
    const TBitmap result = Resized(source, 23, 17, TStretchFilter(f));
    // Pixel 2 of 23 is centred on source column 3.5. The widest filter, Lanczos3, reaches about
    // 5.3 columns there, so its taps stay well inside the transparent columns below 20. Pixel 21
    // lies just as far inside the white part.
    EXPECT_EQ(result.GetPixel(2, 8), 0x00336699u) << kFilterNames[f];
    EXPECT_EQ(result.GetPixel(21, 8), 0xFFFFFFFFu) << kFilterNames[f];
  }
}

TEST(Resampler, FilteredResultIsAlways32Bits) {
  std::mt19937 rng(2);
  const TBitmap source = RandomBitmap(rng, 8, 8, pf8bit, false);
  EXPECT_EQ(Resized(source, 5, 6, sfMitchell).PixelFormat(), pf32bit);
  // With sfNone no filter runs, and the plain stretch keeps the 8-bit format and the palette.
  EXPECT_TRUE(SamePixels(Resized(source, 5, 6, sfNone), PlainStretchOf(source, 5, 6)));
}

// A 24-bit source keeps its format only when the plain stretch ran.
TEST(Resampler, CasesThatTakeThePlainStretch) {
  struct Case {
    int sw, sh, dw, dh;
    TStretchFilter filter;
    bool filtered;
  };
  // On a one-pixel side the tap at -1 mirrors to pixel 1, which does not exist. Box, triangle and
  // Hermite are 0 at that distance and drop the tap, while the wider filters keep it and fail. A
  // two-pixel side fails the same way for Lanczos3, whose tap at -2 mirrors to pixel 2. One-row
  // sources and a longer side reduced to one pixel also fall back.
  const Case cases[] = {
      {1, 5, 7, 5, sfBox, true},        {1, 5, 7, 5, sfTriangle, true}, {1, 5, 7, 5, sfHermite, true},
      {1, 5, 7, 5, sfBell, false},      {1, 5, 7, 5, sfSpline, false},  {1, 5, 7, 5, sfLanczos3, false},
      {1, 5, 7, 5, sfMitchell, false},  {5, 1, 10, 3, sfTriangle, false}, {5, 5, 10, 1, sfTriangle, false},
      {5, 5, 1, 5, sfTriangle, false},  {5, 5, 5, 1, sfBox, false},      {1, 5, 1, 9, sfTriangle, true},
      {2, 6, 9, 6, sfLanczos3, false},  {40, 6, 9, 6, sfLanczos3, true},
  };
  std::mt19937 rng(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " filter "
                                      << int(c.filter));
    const TBitmap source = RandomBitmap(rng, c.sw, c.sh, pf24bit, false);
    const TBitmap result = Resized(source, c.dw, c.dh, c.filter);
    EXPECT_EQ(result.PixelFormat(), c.filtered ? pf32bit : pf24bit);
    EXPECT_TRUE(SamePixels(result, Expected(source, c.dw, c.dh, c.filter)));
  }
}

TEST(Resampler, InPlaceFallbackStretchesTheOriginalPicture) {
  std::mt19937 rng(4);
  const TBitmap original = RandomBitmap(rng, 12, 10, pf24bit, false);
  TBitmap bitmap = original;
  // A single target row makes the filtered route fail. The fallback has to draw from the picture
  // as it was, not from anything the attempt has already resized.
  ResizeBitmapInPlace(6, 1, sfLanczos3, bitmap);
  EXPECT_TRUE(SamePixels(bitmap, PlainStretchOf(original, 6, 1)));

  bitmap = original;
  ResizeBitmapInPlace(6, 4, sfLanczos3, bitmap);
  // The reference is used without a check because this size is known to filter. An opaque source
  // needs no weighing by alpha.
  EXPECT_TRUE(SamePixels(bitmap, *ReferenceResample(As32(original), 6, 4, sfLanczos3, 0)));
}

// So strong a reduction that every weight rounds to 0 still averages the picture:
// a flat picture keeps its colour with every filter, where it used to turn black.
TEST(Resampler, StrongReductionsKeepTheColour) {
  // Three rows are enough for the vertical pass; a single row would take the plain stretch and
  // test nothing here.
  TBitmap flat(6000, 3, pf24bit);
  flat.Fill(0x8C8278);
  // The widths lie on both sides of the rounding limit of 0.5. The largest box weight is about
  // 0.30 for a width of 8, 0.47 for 12, 0.64 for 16 and 1.66 for 40.
  for (int filter = sfBox; filter <= sfMitchell; ++filter)
    for (int width : {8, 12, 16, 40}) {
      const TBitmap result = Resized(flat, width, 3, TStretchFilter(filter));
      EXPECT_TRUE(SamePixels(result, Expected(flat, width, 3, TStretchFilter(filter)))) << filter << " to " << width;
      EXPECT_EQ(PixelToColor(result.GetPixel(width / 2, 1)), 0x8C8278u) << filter << " to " << width;
    }
}

TEST(Resampler, NegativeLobesClampAtBothEnds) {
  TBitmap source(12, 4, pf24bit);
  // Black and white stripes three pixels wide give Lanczos3 hard edges to overshoot at.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 12; ++x) source.SetPixel(x, y, (x / 3) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
  const TBitmap result = Resized(source, 40, 4, sfLanczos3);
  EXPECT_TRUE(SamePixels(result, Expected(source, 40, 4, sfLanczos3)));
  // The unclamped values pass both ends of the byte range next to the edges.
  const TContributorList list = BuildContributors(AxisScale(12, 40), 40, 12, sfLanczos3, 3);
  // The weighted sums are worked out again without clamping, to prove that the comparison above
  // really met values outside 0..255.
  bool below = false, above = false;
  for (const TContributorEntry& e : list) {
    int sum = 0, total = 0;
    for (int k = 0; k < e.Count; ++k) {
      sum += ((e.Contributors[size_t(k)].Pixel / 3) % 2 ? 255 : 0) * e.Contributors[size_t(k)].Weight;
      total += e.Contributors[size_t(k)].Weight;
    }
    // Integer division cuts towards zero, so the sum must be a whole weight total below 0 to
    // count, and the quotient must reach 256 to count as above.
    below = below || sum / total < 0;
    above = above || sum / total > 255;
  }
  EXPECT_TRUE(below && above);
}

TEST(Resampler, TransparencySurvivesAndOpaqueStaysOpaque) {
  TBitmap source(6, 6, pf32bit);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) source.SetPixel(x, y, x < 3 ? 0x00000000u : 0xFF808080u);
  const TBitmap half = Resized(source, 11, 11, sfTriangle);
  EXPECT_EQ(half.GetPixel(0, 5) >> 24, 0u);
  EXPECT_EQ(half.GetPixel(10, 5) >> 24, 255u);
  // From 6 to 11 pixels the scale is 2, so target 5 lies halfway between source 2 at alpha 0 and
  // source 3 at alpha 255. That is 255 * 128 / 256, cut down from 127.5 to 127.
  EXPECT_EQ(half.GetPixel(5, 5) >> 24, 127u);

  // A reduction beyond every weight's rounding keeps an opaque source opaque.
  std::mt19937 rng(6);
  const TBitmap wide = RandomBitmap(rng, 1500, 3, pf32bit, false);
  EXPECT_EQ(Resized(wide, 2, 3, sfBox).GetPixel(1, 1) >> 24, 0xFFu);
}

TEST(Resampler, EmptySourceLeavesTheTargetAlone) {
  TBitmap target(4, 4, pf24bit);
  target.Fill(0x123456);
  // The source has height but no width. The call must return without resizing or clearing the
  // target.
  FilteredStretch(10, 10, sfBox, 0, TRasterGraphic(TBitmap(0, 5, pf24bit)), target);
  EXPECT_EQ(target.Width(), 4);
  EXPECT_EQ(PixelToColor(target.GetPixel(2, 2)), 0x123456u);
}

TEST(Resampler, NegativeSizeIsACallerError) {
  TBitmap target;
  // A negative size raises an error and does not fall back to the plain stretch, unlike the sizes
  // the filter merely cannot handle.
  EXPECT_THROW(ResizeBitmap(-1, 5, sfBox, target, TRasterGraphic(TBitmap(3, 3, pf24bit))), std::range_error);
}

// An icon-like graphic that cannot become a raster bitmap.
class TVectorOnly : public TGraphic {
 public:
  TGraphicKind Kind() const override { return TGraphicKind::gkMetafile; }
  int Width() const override { return 10; }
  int Height() const override { return 10; }
  // Refusing to become a raster leaves the caller only StretchDrawInto to get pixels from.
  bool ToRaster(TBitmap&, std::string& message) const override {
    message = "no raster";
    return false;
  }
  void StretchDrawInto(TBitmap& out) const override { out.Fill(0x0000FF); }
};

TEST(Resampler, NonRasterSourcesAreRenderedAt24Bits) {
  TBitmap target;
  ResizeBitmap(7, 5, sfLanczos3, target, TVectorOnly());
  EXPECT_EQ(target.PixelFormat(), pf24bit);
  // The width is the requested 7, not the graphic's own 10, so the graphic was drawn at target
  // size with no filter pass after it.
  EXPECT_EQ(target.Width(), 7);
  EXPECT_EQ(PixelToColor(target.GetPixel(6, 4)), 0x0000FFu);
}

// One entry of a weight table worked out by hand: index is the target pixel, and taps are pairs of
// weight and source pixel, in order from left to right with mirrored ones in place.
struct WeightCase {
  TStretchFilter filter;
  int src, dst, index;
  std::vector<TContributorItem> taps;
};

TEST(Resampler, ContributorWeightsByHand) {
  // From 3 to 5 the scale is 2, so target 1 is centred at 0.5. Its Lanczos3 taps run from -2 to 3
  // and land on pixels 2, 1, 0, 1, 2, 2 after mirroring. The spline weights 43, 171, 43 add up to
  // 257, which is why sums are divided by the actual total and not by 256.
  const WeightCase cases[] = {
      {sfBox, 3, 5, 1, {{256, 0}}},
      {sfTriangle, 3, 5, 1, {{128, 0}, {128, 1}}},
      {sfHermite, 3, 5, 1, {{128, 0}, {128, 1}}},
      {sfBell, 3, 5, 0, {{32, 1}, {192, 0}, {32, 1}}},
      {sfSpline, 3, 5, 0, {{43, 1}, {171, 0}, {43, 1}}},
      {sfMitchell, 3, 5, 0, {{14, 1}, {228, 0}, {14, 1}}},
      {sfLanczos3, 3, 5, 1, {{6, 2}, {-35, 1}, {156, 0}, {156, 1}, {-35, 2}, {6, 2}}},
      {sfBox, 5, 3, 1, {{128, 1}, {128, 2}}},
      {sfTriangle, 5, 3, 1, {{64, 1}, {128, 2}, {64, 3}}},
  };
  for (const WeightCase& c : cases) {
    SCOPED_TRACE(kFilterNames[c.filter]);
    const TContributorList list =
        BuildContributors(AxisScale(c.src, c.dst), c.dst, c.src, c.filter, DefaultFilterRadius(c.filter));
    const TContributorEntry& e = list[size_t(c.index)];
    // Only the first Count items belong to the entry, so the rest of the container is not
    // compared.
    EXPECT_EQ(std::vector<TContributorItem>(e.Contributors.begin(), e.Contributors.begin() + e.Count), c.taps);
  }
}

TEST(Resampler, KernelsAndNames) {
  struct Case {
    TStretchFilter filter;
    float x, value;
  };
  // The box includes 0.5 but not -0.5, so a centre between two pixels counts only one of them. The
  // other values sit at the centre or at the end of a filter's support.
  const Case cases[] = {{sfBox, 0.5f, 1},        {sfBox, -0.5f, 0},      {sfTriangle, 0.25f, 0.75f},
                        {sfHermite, 1, 0},       {sfBell, 1.5f, 0},      {sfSpline, 0, 2.0f / 3},
                        {sfLanczos3, 0, 1},      {sfLanczos3, 3, 0},     {sfMitchell, 0, 8.0f / 9}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(FilterKernel(c.filter, c.x), c.value) << kFilterNames[c.filter];
  EXPECT_STREQ(kFilterNames[sfLanczos3], "Lanczos3");
  EXPECT_STREQ(kFilterNames[sfNone], "NONE");
  EXPECT_EQ(DefaultFilterRadius(sfBell), 1.5f);
}

// The kernels vanish beyond their own support, so a wider radius changes nothing;
// a radius that no table can hold takes the plain stretch.
TEST(Resampler, RadiusBeyondTheSupport) {
  std::mt19937 rng(10);
  const TBitmap source = RandomBitmap(rng, 30, 20, pf24bit, false);
  const TRasterGraphic graphic(source);
  for (float radius : {7.0f, 1e9f, NAN}) {
    TBitmap wide;
    ResizeBitmap(13, 9, sfMitchell, wide, graphic, radius);
    // Only 7 counts as a usable radius here. The comparison is false for NAN, so it expects the
    // plain stretch just as 1e9 does.
    EXPECT_TRUE(SamePixels(wide, radius < 10 ? Resized(source, 13, 9, sfMitchell) : PlainStretchOf(source, 13, 9)))
        << radius;
  }
}

TEST(Resampler, ZeroScaleReductionRaises) {
  // From 5 to 1 the scale is 0 / 4 = 0. The table builder itself throws here, whereas ResizeBitmap
  // answers such a size with the plain stretch.
  EXPECT_THROW(BuildContributors(AxisScale(5, 1), 1, 5, sfBox, 0.5f), std::domain_error);
}

TEST(FitOperations, ComputeShrinkSize) {
  struct Case {
    int w, h, maxW, maxH;
    bool result;
    int newW, newH;
  };
  // A picture that already fits, or has no width, returns false. 100x10000 into 1x1 keeps its
  // proportions, so the width of 0.01 is cut to 0, and a limit of 0 gives 1x1.
  const Case cases[] = {{100, 50, 100, 50, false, 0, 0},   {200, 100, 100, 100, true, 100, 50},
                        {100, 200, 100, 100, true, 50, 100}, {100, 10000, 1, 1, true, 0, 1},
                        {0, 10, 5, 5, false, 0, 0},         {300, 300, 0, 100, true, 1, 1}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(ComputeShrinkSize(c.w, c.h, c.maxW, c.maxH, w, h), c.result) << c.w << "x" << c.h;
    // The output sizes are looked at only when a shrink is reported.
    if (c.result) {
      EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.newW, c.newH)) << c.w << "x" << c.h;
    }
  }
}

TEST(FitOperations, GrowAndShrink) {
  struct Case {
    bool grow;
    int w, h, maxW, maxH, newW, newH;
  };
  // Growing 100x50 into 300x300 takes the smaller factor, 3 and not 6, and gives 300x150. If
  // either limit is below the present size, nothing grows. Shrinking likewise leaves a picture
  // that already fits as it is.
  const Case cases[] = {{true, 100, 50, 300, 300, 300, 150}, {true, 100, 50, 300, 40, 100, 50},
                        {true, 100, 50, 90, 300, 100, 50},   {false, 100, 50, 300, 300, 100, 50},
                        {false, 100, 50, 50, 50, 50, 25}};
  for (const Case& c : cases) {
    TBitmap b(c.w, c.h, pf24bit);
    if (c.grow)
      GrowBitmapToFit(b, c.maxW, c.maxH, sfTriangle);
    else
      ShrinkBitmapToFit(b, c.maxW, c.maxH, sfTriangle);
    EXPECT_EQ(std::make_pair(b.Width(), b.Height()), std::make_pair(c.newW, c.newH));
  }
}

// The kernels agree with the literal ones (extended sine for Lanczos3) on a dense sweep.
TEST(Resampler, KernelsMatchTheReferenceEverywhere) {
  // The range goes a little past 3, the widest support, so the zeros outside are compared too. The
  // results must be equal to the last bit, not merely close, because the weights are rounded from
  // them.
  for (int f = 0; f < 7; ++f)
    for (float x = -3.25f; x <= 3.25f; x = std::nextafter(x + 1.0f / 4099, 4.0f))
      ASSERT_EQ(FilterKernel(TStretchFilter(f), x), testing::ReferenceKernel(f, x)) << kFilterNames[f] << " " << x;
  // 0x3F000000 is the bit pattern of 0.5f. Adding 97 each time walks the representable values
  // unevenly spaced in x, and 200000 steps take it to about 2.6.
  uint32_t bits = 0x3F000000u;  // every float from 0.5 on, stepping through the mantissas
  for (int i = 0; i < 200000; ++i, bits += 97) {
    float x;
    std::memcpy(&x, &bits, 4);
    if (x >= 3) break;
    ASSERT_EQ(FilterKernel(sfLanczos3, x), testing::ReferenceKernel(sfLanczos3, x)) << x;
  }
}

// Each thread has its own line cache: concurrent resizes give the single-thread results.
TEST(Resampler, ThreadsResizeConcurrently) {
  struct Job {
    TBitmap source;
    int width, height;
    TStretchFilter filter;
    TBitmap expected;
  };
  std::mt19937 rng(8);
  std::vector<Job> jobs;
  // Each job has its own size, so a line cache left by one job never fits the next one exactly.
  for (int i = 0; i < 8; ++i) {
    Job job{RandomBitmap(rng, 40 + 13 * i, 30 + 7 * i, pf24bit, false), 17 + 9 * i, 60 - 3 * i,
            TStretchFilter(i % 7), {}};
    // The expected pictures are made here, before any thread starts.
    job.expected = Resized(job.source, job.width, job.height, job.filter);
    jobs.push_back(std::move(job));
  }
  std::vector<std::thread> threads;
  // One counter per thread, so no two threads write the same element and no lock is needed.
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round)
        for (size_t j = 0; j < jobs.size(); ++j) {
          // Each thread starts at a different job, so different sizes and filters tend to run at
          // the same moment.
          const Job& job = jobs[(j + size_t(t)) % jobs.size()];
          mismatches[size_t(t)] += !SamePixels(Resized(job.source, job.width, job.height, job.filter), job.expected);
        }
    });
  // The counters may be read only after all threads have ended.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace scalora

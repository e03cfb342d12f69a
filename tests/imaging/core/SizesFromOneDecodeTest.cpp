// Several sizes from one pass over a picture must be the bytes each size gets on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "common/TestUtil.h"
#include "imaging/FormatRegistry.h"
#include "imaging/RasterGraphic.h"
#include "imaging/SizesFromOneDecode.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/qlmQuickPixel.h"

namespace scalora {
namespace {

// A smooth picture with some texture, so that every filter has something to weigh.
TBitmap PhotoLike(int width, int height, TPixelFormat format, bool alpha) {
  // The fixed seed makes the noise repeat from run to run, so a mismatch at a given size and
  // format can be reproduced.
  std::mt19937 rng(7);
  TBitmap b(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Red and green rise evenly across and down, while blue is x * y plus noise of 0 to 39, cut
      // to its low byte, so it jumps back to 0 and gives the filters hard edges too.
      const uint32_t r = x * 255 / width, g = y * 255 / height, bl = (x * y + rng() % 40) & 0xFF;
      // Alpha grows along the diagonal: for 53 x 41 it runs from 0 at the top left to 92 * 255 /
      // 94 = 249 at the bottom right.
      const uint32_t a = alpha ? (x + y) * 255 / (width + height) : 255;
      b.SetPixel(x, y, (a << 24) | (r << 16) | (g << 8) | bl);
    }
  return b;
}

// A failed load is recorded but does not stop the test, so a caller that dereferences the result
// of a load that may fail has to check the pointer first.
TGraphicPtr Decoded(const std::vector<uint8_t>& bytes, const std::string& extension) {
  TGraphicPtr graphic;
  std::string message;
  EXPECT_TRUE(LoadGraphicFromStream(bytes, extension, graphic, message)) << message;
  return graphic;
}

// Goes through the encoder and the loader, so the test gets a graphic backed by a JPEG stream and
// not by the bitmap it started from.
TGraphicPtr JpegOf(const TBitmap& bitmap) {
  std::vector<uint8_t> bytes;
  std::string message;
  EXPECT_TRUE(WriteJpeg(bitmap, bytes, message)) << message;
  return Decoded(bytes, ".jpg");
}

TGraphicPtr CorpusFile(const std::string& name) {
  const std::string path = testing::CorpusDir() + name;
  return Decoded(testing::ReadFileBytes(path), path.substr(path.rfind('.')));
}

bool SameBytes(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat()) return false;
  // Bits are rounded up to whole bytes, for example 5 pixels of 24 bits give 15. Whatever a scan
  // line holds past that is left out of the comparison.
  const size_t rowBytes = (size_t(a.Width()) * size_t(BitsPerPixel(a.PixelFormat())) + 7) / 8;
  for (int y = 0; y < a.Height(); ++y)
    if (!std::equal(a.ScanLine(y), a.ScanLine(y) + rowBytes, b.ScanLine(y))) return false;
  return true;
}

struct TWanted {
  int Width, Height;
  TStretchFilter Filter;
  bool Shared;  // made from the shared pass (false: the filtered path refuses it, ResizeBitmap stretches)
};

// Every filter reducing, enlarging and at odd sizes, plus the refused shapes.
std::vector<TWanted> Sizes(int width, int height) {
  std::vector<TWanted> sizes;
  // The loop counts through the enum, so the filters between sfBox and sfMitchell must keep
  // consecutive values. For a 97 x 61 source each filter gets 32 x 14 and 195 x 64.
  for (int f = sfBox; f <= sfMitchell; ++f) {
    sizes.push_back({width / 3, height / 5 + 2, TStretchFilter(f), true});
    sizes.push_back({width * 2 + 1, height + 3, TStretchFilter(f), true});
  }
  sizes.push_back({width / 2, 1, sfLanczos3, false});       // one row
  sizes.push_back({1, height / 2, sfTriangle, false});      // one column from a wider picture
  sizes.push_back({width / 2, height / 2, sfNone, false});  // no filter
  sizes.push_back({0, 5, sfMitchell, true});                // nothing to make
  return sizes;
}

// Makes all sizes with one ResizeToSizes call, then each shared one again with ResizeBitmap, and
// compares the two byte for byte.
void ExpectAsOnTheirOwn(const TGraphic& source, const std::vector<TWanted>& sizes, const std::string& what,
                        bool overlap = false) {
  std::vector<TResizeRequest> requests;
  for (const TWanted& s : sizes) requests.push_back({s.Width, s.Height, s.Filter, {}, false});
  ResizeToSizes(source, requests, false, overlap);
  for (size_t i = 0; i < sizes.size(); ++i) {
    const TWanted& s = sizes[i];
    SCOPED_TRACE(what + " " + std::to_string(s.Width) + "x" + std::to_string(s.Height) + " " + kFilterNames[s.Filter]);
    // Checked in both directions: a size that is refused unexpectedly fails, and so does a refused
    // shape that suddenly gets accepted.
    EXPECT_EQ(requests[i].Done, s.Shared);
    if (!requests[i].Done) continue;
    TBitmap alone;
    ResizeBitmap(s.Width, s.Height, s.Filter, alone, source);
    EXPECT_TRUE(SameBytes(requests[i].Result, alone));
  }
}

TEST(SizesFromOneDecode, JpegSourcesGiveTheBytesOfSeparateResizes) {
  const TGraphicPtr made = JpegOf(PhotoLike(97, 61, pf24bit, false));
  const TGraphicPtr tall = JpegOf(PhotoLike(45, 301, pf24bit, false));  // rows handed over in several batches
  for (const bool overlap : {false, true}) {
    SCOPED_TRACE(overlap ? "resampled on a second thread" : "one thread");
    ExpectAsOnTheirOwn(*made, Sizes(97, 61), "made", overlap);
    ExpectAsOnTheirOwn(*tall, Sizes(45, 301), "tall", overlap);
    for (const char* name : {"jpeg/cat_progressive.jpg", "jpeg/hopper_gray.jfif", "jpeg/pil_sample_cmyk.jpg"}) {
      const TGraphicPtr jpeg = CorpusFile(name);
      // The size is read through the pointer on the next line, so a file that did not load has to
      // end the test here.
      ASSERT_TRUE(jpeg);
      ExpectAsOnTheirOwn(*jpeg, Sizes(jpeg->Width(), jpeg->Height()), name, overlap);
    }
  }
}

TEST(SizesFromOneDecode, RasterSourcesGiveTheBytesOfSeparateResizes) {
  const struct {
    TPixelFormat Format;
    bool Alpha;
  } cases[] = {{pf24bit, false}, {pf32bit, true}, {pf32bit, false}, {pf8bit, false}, {pf16bit, false}};
  for (const auto& c : cases) {
    // Drawn in 32 bits and converted afterwards, so the formats all start from the same kind of
    // picture.
    TBitmap bitmap = PhotoLike(53, 41, pf32bit, c.Alpha);
    bitmap.SetPixelFormat(c.Format);
    ExpectAsOnTheirOwn(TRasterGraphic(bitmap), Sizes(53, 41), "format " + std::to_string(int(c.Format)));
  }
  // A source of one row or one column: the filtered path refuses or takes it as a whole one would.
  const TBitmap row = PhotoLike(40, 1, pf24bit, false), column = PhotoLike(1, 40, pf24bit, false);
  // One source row is refused even when five rows are wanted.
  ExpectAsOnTheirOwn(TRasterGraphic(row), {{20, 5, sfLanczos3, false}, {80, 1, sfBox, false}}, "one row");
  // One source column may be widened to five, but a result one column wide is refused here as it
  // is for wider pictures.
  ExpectAsOnTheirOwn(TRasterGraphic(column), {{5, 20, sfHermite, true}, {1, 80, sfBell, false}}, "one column");
}

// A raster graphic that also hands out its 32-bit rows through a row decoder,
// as a codec decoding row by row would; it counts the decoders it made.
class TRowFeedingGraphic : public TRasterGraphic {
 public:
  explicit TRowFeedingGraphic(TBitmap bitmap) : TRasterGraphic(std::move(bitmap)) {}
  bool CanDecodeRows() const override { return true; }
  std::unique_ptr<TRowDecoder> RowDecoder(int denominator) const override {
    // These tests ask for exact results, so the rows must be requested at full size and not
    // reduced.
    EXPECT_EQ(denominator, 1);
    ++Made;
    // The decoder refers to the raster held by this graphic, so the graphic must outlive it.
    return std::make_unique<TRows>(*Raster());
  }
  // Mutable because RowDecoder is const and still has to count.
  mutable int Made = 0;

 private:
  class TRows : public TRowDecoder {
   public:
    explicit TRows(const TBitmap& bitmap) : bitmap_(bitmap) {}
    int Width() const override { return bitmap_.Width(); }
    int Height() const override { return bitmap_.Height(); }
    bool Opaque() const override { return false; }
    // Hands over the rows from top to bottom, one per call. The pointer passed to the sink is that
    // of a local variable, so it is valid only during the call.
    bool Decode(TRowSink& sink, std::string&) override {
      for (int y = 0; y < bitmap_.Height(); ++y) {
        const uint8_t* row = bitmap_.ScanLine(y);
        sink.Rows(&row, 1);
      }
      return true;
    }

   private:
    const TBitmap& bitmap_;
  };
};

TEST(SizesFromOneDecode, AnyGraphicThatDecodesRowsFeedsTheResamplers) {
  for (const bool overlap : {false, true}) {
    SCOPED_TRACE(overlap ? "resampled on a second thread" : "one thread");
    const TRowFeedingGraphic source(PhotoLike(53, 201, pf32bit, true));
    ExpectAsOnTheirOwn(source, Sizes(53, 201), "row decoder", overlap);
    // One decoder served the whole list of sizes. The separate ResizeBitmap calls used the same
    // object, so the count also shows that they asked for none.
    EXPECT_EQ(source.Made, 1);
  }
}

TEST(SizesFromOneDecode, BrokenJpegLeavesEveryRequestToTheCaller) {
  // A later scan of a progressive stream asks for coefficients beyond 63: loads, fails to decode.
  std::vector<uint8_t> bytes = testing::ReadFileBytes(testing::CorpusDir() + "jpeg/cat_progressive.jpg");
  int scans = 0;
  // FF DA starts a scan header. The byte at i + 4 is its component count, followed by two bytes
  // per component and then the first coefficient of the scan; with one component that is i + 7.
  for (size_t i = 0; i + 10 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA && ++scans == 2) {
      bytes[i + 5 + 2 * size_t(bytes[i + 4])] = 70;
      break;
    }
  // Without a second scan nothing was changed, and the checks below would be made on an intact
  // picture.
  ASSERT_EQ(scans, 2);
  const TGraphicPtr jpeg = Decoded(bytes, ".jpg");
  ASSERT_TRUE(jpeg);
  for (const bool overlap : {false, true}) {
    // Done starts as true, so the test also fails if the call leaves the flags as it found them.
    std::vector<TResizeRequest> requests{{100, 80, sfLanczos3, {}, true}, {30, 20, sfBox, {}, true}};
    ResizeToSizes(*jpeg, requests, false, overlap);
    for (const TResizeRequest& r : requests) EXPECT_FALSE(r.Done);
  }
}

TEST(SizesFromOneDecode, FastJpegScale) {
  const std::vector<TResizeRequest> small{{800, 600, sfLanczos3, {}, false}, {200, 150, sfBox, {}, false}};
  const std::vector<TResizeRequest> half{{2000, 1500, sfLanczos3, {}, false}};
  const std::vector<TResizeRequest> tiny{{100, 75, sfLanczos3, {}, false}};
  const std::vector<TResizeRequest> wide{{2001, 10, sfLanczos3, {}, false}};
  // The reduced picture must stay at least twice as large as the largest request. The 200 x 150
  // request alone would allow 8, as 500 x 375 covers 400 x 300, but 800 x 600 holds it at 2.
  EXPECT_EQ(FastJpegDenominator(4000, 3000, small), 2);  // 2000x1500 >= 1600x1200; 1000x750 is not
  EXPECT_EQ(FastJpegDenominator(4000, 3000, half), 1);   // 2000 would be the whole picture's half only
  EXPECT_EQ(FastJpegDenominator(4000, 3000, tiny), 8);
  EXPECT_EQ(FastJpegDenominator(4000, 3000, wide), 1);   // reduced less than twice across
  // A quarter still covers the doubled 400 x 300, while an eighth is only about 200 wide.
  EXPECT_EQ(FastJpegDenominator(1601, 1201, std::vector<TResizeRequest>{{200, 150, sfBox, {}, false}}), 4);
}

TEST(SizesFromOneDecode, FastJpegStaysCloseToTheExactResult) {
  // Twice 160 x 120 is 320 x 240, exactly half of this picture, so the fast call has a reduced
  // decode to use.
  const TGraphicPtr jpeg = JpegOf(PhotoLike(640, 480, pf24bit, false));
  std::vector<TResizeRequest> exact{{160, 120, sfLanczos3, {}, false}}, fast = exact;
  ResizeToSizes(*jpeg, exact, false);
  ResizeToSizes(*jpeg, fast, true);
  ASSERT_TRUE(exact[0].Done && fast[0].Done);
  ASSERT_EQ(fast[0].Result.Width(), 160);
  ASSERT_EQ(fast[0].Result.Height(), 120);
  double total = 0;
  for (int y = 0; y < 120; ++y)
    for (int i = 0; i < 160 * 4; ++i) total += std::abs(exact[0].Result.ScanLine(y)[i] - fast[0].Result.ScanLine(y)[i]);
  EXPECT_LT(total / (160 * 120 * 4), 2.0);
  // Equal bytes would satisfy the closeness limit as well, so this shows that the two calls really
  // worked differently.
  EXPECT_FALSE(SameBytes(exact[0].Result, fast[0].Result)) << "the fast path was not taken";
}

}  // namespace
}  // namespace scalora

// Metafiles: sizes from their headers, rendering at the size asked for, and
// the refusals (no raster form, no writing, damaged headers).
#include <gtest/gtest.h>

#include "ReaderTestUtil.h"
#include "TestEncoders.h"
#include "imaging/codecs/metafile/MetafilePlayers.h"

namespace scalora {
namespace {

using namespace testing_readers;

// A fresh (black) target, as the plain stretch makes it: the picture comes on white.
TBitmap Render(const TGraphic& graphic, int width, int height) {
  TBitmap out(width, height, pf24bit);
  graphic.StretchDrawInto(out);
  return out;
}

TEST(Metafile, CorpusFilesTakeTheirHeaderSizeAndDrawSomething) {
  struct TCase {
    const char* Path;
    int Width, Height;
  };
  // Placeable bounds at their units per inch, EMF frames at 96 dpi; the plain
  // WMF takes its window at 1440 units per inch; EA-test draws outside its
  // frame, so its bounds stand in.
  const TCase cases[] = {{"metafile/ant.wmf", 211, 137},          {"metafile/drawing.wmf", 110, 110},
                         {"metafile/p0000001.wmf", 320, 119},     {"metafile/drawing.emf", 110, 110},
                         {"metafile/EA-test-file-001.emf", 613, 685}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    std::string message;
    auto graphic = DecodeCorpus(c.Path, DecodeMetafile, message);
    ASSERT_TRUE(graphic) << message;
    EXPECT_EQ(graphic->Kind(), TGraphicKind::gkMetafile);
    EXPECT_EQ(graphic->Width(), c.Width);
    EXPECT_EQ(graphic->Height(), c.Height);
    const TBitmap out = Render(*graphic, c.Width, c.Height);
    int drawn = 0;
    for (int y = 0; y < out.Height(); ++y)
      for (int x = 0; x < out.Width(); ++x) drawn += (out.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(drawn, c.Width * c.Height / 100);
  }
  std::string message;
  auto circle = DecodeCorpus("metafile/drawing.emf", DecodeMetafile, message);
  ASSERT_TRUE(circle);
  const TBitmap out = Render(*circle, 220, 220);
  EXPECT_EQ(out.GetPixel(110, 110), 0xFFFF0000u);
  EXPECT_EQ(out.GetPixel(2, 2), 0xFFFFFFFFu);
}

TEST(Metafile, HasNoRasterFormAndCannotBeWritten) {
  std::string message;
  auto graphic = DecodeCorpus("metafile/ant.wmf", DecodeMetafile, message);
  ASSERT_TRUE(graphic);
  TBitmap bitmap;
  EXPECT_FALSE(graphic->ToRaster(bitmap, message));
  EXPECT_FALSE(graphic->AssignTo(bitmap, message));
  EXPECT_EQ(graphic->Raster(), nullptr);
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(graphic->SaveToBytes(bytes, message));
  EXPECT_FALSE(message.empty());
}

TEST(Metafile, NonMetafilesAndDamagedHeadersFail) {
  const std::vector<std::vector<uint8_t>> inputs = {
      {}, {1, 0, 0, 0}, {0x42, 0x4D, 0, 0, 0, 0, 0, 0}, {1, 0, 9, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
  for (const auto& bytes : inputs) {
    std::string message;
    EXPECT_FALSE(Decode(bytes, DecodeMetafile, message));
    EXPECT_FALSE(message.empty());
  }
}

// Left half blue; right half green only in its top half, through a clip undone by RestoreDC.
TEST(Metafile, PlaysWmfObjectsShapesAndClipping) {
  TWmfBuilder wmf;
  wmf.Record(0x020B, {0, 0})                     // window origin
      .Record(0x020C, {50, 100})                 // window extent (y, x)
      .Record(0x02FC, {0, 0, 0x00FF, 0})         // blue brush -> slot 0
      .Record(0x012D, {0})
      .Record(0x02FA, {5, 0, 0, 0, 0})           // null pen -> slot 1
      .Record(0x012D, {1})
      .Record(0x041B, {50, 50, 0, 0})            // rectangle (bottom, right, top, left)
      .Record(0x02FC, {0, int16_t(0xFF00), 0, 0})  // green brush -> slot 2
      .Record(0x012D, {2})
      .Record(0x001E, {})                        // save
      .Record(0x0416, {25, 100, 0, 50})          // clip to the top right
      .Record(0x041B, {50, 100, 0, 50})
      .Record(0x0127, {-1})                      // restore
      .Record(0x0415, {45, 100, 0, 0})           // keep only the bottom band
      .Record(0x041B, {50, 100, 0, 0})
      .Record(0x1234, {1, 2, 3});                // unknown: skipped
  std::string message;
  auto graphic = Decode(wmf.Finish(100, 50, 96), DecodeMetafile, message);
  ASSERT_TRUE(graphic) << message;
  EXPECT_EQ(graphic->Width(), 100);
  EXPECT_EQ(graphic->Height(), 50);
  const TBitmap out = Render(*graphic, 100, 50);
  EXPECT_EQ(out.GetPixel(25, 25), 0xFF0000FFu);
  EXPECT_EQ(out.GetPixel(75, 10), 0xFF00FF00u);
  EXPECT_EQ(out.GetPixel(75, 40), 0xFFFFFFFFu);
  EXPECT_EQ(out.GetPixel(75, 47), 0xFF00FF00u);
  // Rendered at twice the size, the same picture scales with it.
  const TBitmap big = Render(*graphic, 200, 100);
  EXPECT_EQ(big.GetPixel(150, 20), 0xFF00FF00u);
  EXPECT_EQ(big.GetPixel(150, 80), 0xFFFFFFFFu);
}

// An isotropic window keeps its aspect inside the output rectangle.
TEST(Metafile, WmfIsotropicWindowKeepsItsAspect) {
  for (int16_t mode : {7, 8}) {
    SCOPED_TRACE(mode);
    TWmfBuilder wmf;
    wmf.Record(0x0103, {mode})
        .Record(0x020C, {100, 100})                // a square window on a 2:1 picture
        .Record(0x02FC, {0, 0, 0x00FF, 0})         // blue brush
        .Record(0x012D, {0})
        .Record(0x041B, {100, 100, 0, 0});
    std::string message;
    auto graphic = Decode(wmf.Finish(100, 50, 96), DecodeMetafile, message);
    ASSERT_TRUE(graphic) << message;
    const TBitmap out = Render(*graphic, 100, 50);
    EXPECT_EQ(out.GetPixel(25, 25), 0xFF0000FFu);
    EXPECT_EQ(out.GetPixel(75, 25), mode == 7 ? 0xFFFFFFFFu : 0xFF0000FFu);
  }
}

// A region of two bands, one of them split in two, clips what follows,
// selected as the clip or as an object.
TEST(Metafile, WmfClipRegionsCutToTheirRectangles) {
  for (int16_t select : {0x012C, 0x012D}) {
    SCOPED_TRACE(select);
    TWmfBuilder wmf;
    wmf.Record(0x02FC, {0, int16_t(0xFF00), 0, 0})  // green brush -> slot 0
        .Record(0x012D, {0})
        .Record(0x06FF, {0, 6, 1, 0, 0, 2, 4, 0, 0, 100, 50,  // region -> slot 1: header and bounds
                         2, 0, 20, 0, 100, 2,                // band y 0-20: x 0-100
                         4, 30, 50, 0, 20, 60, 80, 4})       // band y 30-50: x 0-20 and 60-80
        .Record(uint16_t(select), {1})
        .Record(0x041B, {50, 100, 0, 0});
    std::string message;
    auto graphic = Decode(wmf.Finish(100, 50, 96), DecodeMetafile, message);
    ASSERT_TRUE(graphic) << message;
    const TBitmap out = Render(*graphic, 100, 50);
    const std::pair<int, int> inside[] = {{50, 10}, {10, 40}, {70, 40}};
    const std::pair<int, int> outside[] = {{50, 25}, {40, 40}, {90, 40}};
    for (auto [x, y] : inside) EXPECT_EQ(out.GetPixel(x, y), 0xFF00FF00u) << x << "," << y;
    for (auto [x, y] : outside) EXPECT_EQ(out.GetPixel(x, y), 0xFFFFFFFFu) << x << "," << y;
  }
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// A bitmap info block of 40 bytes followed by Extra (colour table or bit masks).
std::vector<uint8_t> DibInfo(int width, int height, int bits, uint32_t compression, uint32_t colours,
                             const std::vector<uint8_t>& extra = {}) {
  std::vector<uint8_t> info;
  for (uint32_t v : {40u, uint32_t(width), uint32_t(height), 1u | (uint32_t(bits) << 16), compression, 0u, 0u, 0u,
                     colours, 0u})
    Put32(info, v);
  info.insert(info.end(), extra.begin(), extra.end());
  return info;
}

// StretchDIBits of the whole Width x Height bitmap onto the 100 x 100 logical square at (100, 0).
std::vector<uint8_t> StretchDibBody(const std::vector<uint8_t>& info, const std::vector<uint8_t>& bits, int width,
                                    int height) {
  const uint32_t bitsAt = 80 + uint32_t(info.size());
  std::vector<uint8_t> body;
  for (uint32_t v : {0u, 0u, 0u, 0u, 100u, 0u, 0u, 0u, uint32_t(width), uint32_t(height), 80u, uint32_t(info.size()),
                     bitsAt, uint32_t(bits.size()), 0u, 0xCC0020u, 100u, 100u})
    Put32(body, v);
  body.insert(body.end(), info.begin(), info.end());
  body.insert(body.end(), bits.begin(), bits.end());
  body.resize((body.size() + 3) / 4 * 4);
  return body;
}

// Maps a 200 x 100 window onto the whole frame of a 100 x 50 mm picture.
TEmfBuilder MappedEmf() {
  TEmfBuilder emf;
  emf.Record(17, {8})            // anisotropic mapping
      .Record(9, {200, 100})     // window extent
      .Record(11, {1000, 500});  // viewport extent: the whole frame
  return emf;
}

// A red square on the left half, a two-pixel bitmap stretched over the right half.
TEST(Metafile, PlaysEmfMappingBrushesAndBitmaps) {
  const auto info = DibInfo(2, 1, 24, 0, 0);
  const std::vector<uint8_t> bits = {0, 255, 0, 255, 0, 0, 0, 0};  // green, blue (BGR), row padding
  TEmfBuilder emf = MappedEmf();
  emf.Record(39, {1, 0, 0x0000FF})                 // red brush in slot 1
      .Record(37, {1})
      .Record(37, {int32_t(0x80000008)})           // stock null pen
      .Record(43, {0, 0, 100, 100})
      .Raw(81, StretchDibBody(info, bits, 2, 1))
      .Record(29, {0, 0, 200, 90})                 // exclude all but the bottom band
      .Record(43, {0, 0, 200, 100})
      .Record(999, {1, 2});
  std::string message;
  auto graphic = Decode(emf.Finish(10000, 5000), DecodeMetafile, message);
  ASSERT_TRUE(graphic) << message;
  EXPECT_EQ(graphic->Width(), 378);  // 100 mm at 96 dpi
  EXPECT_EQ(graphic->Height(), 189);
  const TBitmap out = Render(*graphic, 200, 100);
  EXPECT_EQ(out.GetPixel(50, 50), 0xFFFF0000u);
  EXPECT_EQ(out.GetPixel(125, 50), 0xFF00FF00u);
  EXPECT_EQ(out.GetPixel(175, 50), 0xFF0000FFu);
  EXPECT_EQ(out.GetPixel(175, 95), 0xFFFF0000u);
}

// Bezier points that complete no curve are ignored: the pen stays where it was.
TEST(Metafile, EmfShortBezierToLeavesThePenInPlace) {
  auto packed = [](int16_t x, int16_t y) { return int32_t(uint16_t(x) | (uint32_t(uint16_t(y)) << 16)); };
  for (int points : {0, 1, 2}) {
    std::vector<int32_t> bezier = {0, 0, 0, 0, points};
    for (int i = 0; i < points; ++i) bezier.push_back(packed(int16_t(150 + i), int16_t(90 + i)));
    TEmfBuilder emf = MappedEmf();
    emf.Record(38, {1, 0, 6, 0, 0x000000})  // black pen, 6 wide, in slot 1
        .Record(37, {1})
        .Record(27, {10, 50})                // move to
        .Record(88, bezier)                  // poly-Bezier-to with too few points
        .Record(54, {190, 50});              // line to
    std::string message;
    auto graphic = Decode(emf.Finish(10000, 5000), DecodeMetafile, message);
    ASSERT_TRUE(graphic) << message;
    const TBitmap out = Render(*graphic, 200, 100);
    EXPECT_EQ(out.GetPixel(30, 50), 0xFF000000u) << points << " points";
    EXPECT_EQ(out.GetPixel(150, 80), 0xFFFFFFFFu) << points << " points";
  }
}

// Bitmaps go through the BMP decoder: run-length data and bit-field layouts
// draw as BMP files show them. Each is 4 x 2: blue, blue, green, green on
// top, four greens below.
TEST(Metafile, BitmapRecordsDecodeRunLengthAndBitFields) {
  const std::vector<uint8_t> palette = {255, 255, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};  // white, green, blue
  const uint16_t blue565 = 0x001F, green565 = 0x07E0;
  std::vector<uint8_t> fields;
  for (uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu}) Put32(fields, mask);
  std::vector<uint8_t> pixels565;
  for (uint16_t v : {green565, green565, green565, green565, blue565, blue565, green565, green565}) {
    pixels565.push_back(uint8_t(v));
    pixels565.push_back(uint8_t(v >> 8));
  }
  const struct {
    const char* Name;
    std::vector<uint8_t> Info, Bits;
  } cases[] = {
      {"RLE8", DibInfo(4, 2, 8, 1, 3, palette), {4, 1, 0, 0, 2, 2, 2, 1, 0, 0, 0, 1}},
      {"5-6-5 bit fields", DibInfo(4, 2, 16, 3, 0, fields), pixels565},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TEmfBuilder emf = MappedEmf();
    emf.Raw(81, StretchDibBody(c.Info, c.Bits, 4, 2));
    std::string message;
    auto graphic = Decode(emf.Finish(10000, 5000), DecodeMetafile, message);
    ASSERT_TRUE(graphic) << message;
    const TBitmap out = Render(*graphic, 200, 100);
    EXPECT_EQ(out.GetPixel(50, 50), 0xFFFFFFFFu);
    for (auto [x, y] : {std::pair{112, 25}, {137, 25}}) EXPECT_EQ(out.GetPixel(x, y), 0xFF0000FFu) << x << "," << y;
    for (auto [x, y] : {std::pair{162, 25}, {187, 25}, {112, 75}, {187, 75}})
      EXPECT_EQ(out.GetPixel(x, y), 0xFF00FF00u) << x << "," << y;
  }
}

// Every target format gets the 24-bit picture's pixels as its own SetPixel
// would store them, opaque.
TEST(Metafile, RendersIntoEveryTargetFormat) {
  TEmfBuilder emf = MappedEmf();
  emf.Record(39, {1, 0, 0x20A0FF}).Record(37, {1}).Record(42, {10, 10, 150, 90});  // an orange ellipse
  std::string message;
  auto graphic = Decode(emf.Finish(10000, 5000), DecodeMetafile, message);
  ASSERT_TRUE(graphic) << message;
  const TBitmap reference = Render(*graphic, 64, 32);
  ASSERT_EQ(reference.GetPixel(25, 16), 0xFFFFA020u);
  for (TPixelFormat format : {pf32bit, pfDevice, pf16bit, pf8bit}) {
    SCOPED_TRACE(int(format));
    TBitmap out(64, 32, format), expected(64, 32, format);
    graphic->StretchDrawInto(out);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x) {
        expected.SetPixel(x, y, reference.GetPixel(x, y));
        ASSERT_EQ(out.GetPixel(x, y), expected.GetPixel(x, y)) << x << "," << y;
        if (Is32BitLayout(format)) {
          ASSERT_EQ(out.ScanLine(y)[4 * x + 3], 255);
        }
      }
  }
}

TEST(Metafile, TextCodesBecomeUtf8WithTheSymbolFontsMeaning) {
  using metafile::CodeToUtf8;
  const struct {
    uint32_t Code;
    bool Symbol;
    const char* Utf8;
  } cases[] = {{'a', false, "a"},          {0xE9, false, "\xC3\xA9"},      {'a', true, "\xCE\xB1"},
               {0xF061, true, "\xCE\xB1"}, {0xE9, true, "\xE2\x8E\xA1"}, {'1', true, "1"},
               {0x1F600, false, "\xF0\x9F\x98\x80"}, {0, false, ""}};
  for (const auto& c : cases) EXPECT_EQ(CodeToUtf8(c.Code, c.Symbol), c.Utf8) << std::hex << c.Code;
  // A surrogate pair is one character followed by an empty one; a lone surrogate is replaced.
  const std::vector<uint8_t> utf16 = {0x3D, 0xD8, 0x00, 0xDE, 0x41, 0x00, 0x00, 0xDC};
  EXPECT_EQ(metafile::Utf16Codes(utf16), (std::vector<uint32_t>{0x1F600, 0, 'A', 0xFFFD}));
  EXPECT_TRUE(metafile::IsSymbolFace("SYMBOL"));
  EXPECT_FALSE(metafile::IsSymbolFace("Symbols"));
}

}  // namespace
}  // namespace scalora

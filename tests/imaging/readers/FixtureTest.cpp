// Formats with few or no real samples, checked on fixtures made by the
// test-only encoders: Dr. Halo CUT with and without its palette, classic
// Autodesk pictures, Paint Shop Pro files of several versions and the
// thumbnails of Arts & Letters drawings.
#include <gtest/gtest.h>

#include "ReaderTestUtil.h"
#include "TestEncoders.h"
#include "common/TestUtil.h"

namespace scalora {
namespace {

using namespace testing_readers;

// A small picture of indexes with runs and single pixels.
std::vector<uint8_t> Indexes(int width, int height) {
  // Indexes are stored row by row. The left half of a row repeats y * 3, the right half steps by 7
  // modulo 90: at width 300, pixel (156, 2) gets (1092 + 2) % 90 = 14. Up to 30 rows, all values
  // stay below 90, which lets a palette of 100 entries cover them.
  std::vector<uint8_t> out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.push_back(uint8_t(x < width / 2 ? y * 3 : (x * 7 + y) % 90));
  return out;
}

// Green is 255 - i, different for each of up to 256 entries, so a wrong index shows up as a wrong
// colour. Red and blue wrap modulo 256: entry 100 is red 200, green 155, blue 116.
std::vector<TPaletteEntry> Colours(size_t count) {
  std::vector<TPaletteEntry> palette;
  for (size_t i = 0; i < count; ++i) palette.push_back({uint8_t(i * 2), uint8_t(255 - i), uint8_t(i * 37), 0});
  return palette;
}

TEST(HaloCut, UsesThePaletteBesideTheFileOrGrayLevels) {
  const int w = 300, h = 7;
  const auto indexes = Indexes(w, h);
  scalora::testing::TTempDir dir;
  scalora::testing::WriteFileBytes(dir / "picture.cut", EncodeCut(w, h, indexes));
  // 100 entries cross the first 512-byte block of the palette file.
  const auto palette = Colours(100);
  // With a maximum of 255 the palette needs no scaling, so the colours below can be compared
  // exactly.
  scalora::testing::WriteFileBytes(dir / "picture.pal", EncodeHaloPalette(palette, 255));
  std::string message;
  // The decoder gets the file's path along with its bytes, which is how it can find picture.pal
  // next to picture.cut.
  auto withPalette = Decode(scalora::testing::ReadFileBytes(dir / "picture.cut"), DecodeCut, message, dir / "picture.cut");
  ASSERT_TRUE(withPalette) << message;
  // The same pixels under a name that has no palette beside it. The bytes come from memory, so
  // elsewhere.cut need not exist on disk.
  auto gray = Decode(EncodeCut(w, h, indexes), DecodeCut, message, dir / "elsewhere.cut");
  ASSERT_TRUE(gray) << message;
  const TBitmap& a = *withPalette->Raster();
  const TBitmap& b = *gray->Raster();
  ASSERT_EQ(a.PixelFormat(), pf8bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; x += 13) {
      const uint8_t i = indexes[size_t(y) * w + x];
      const TPaletteEntry& e = palette[i];
      // At (156, 2) the index is 14: the palette gives red 28, green 241, blue 6, so 0xFF1CF106,
      // while the gray version gives 0xFF0E0E0E.
      ASSERT_EQ(a.GetPixel(x, y), 0xFF000000u | (e.Red << 16) | (e.Green << 8) | e.Blue) << x << "," << y;
      ASSERT_EQ(b.GetPixel(x, y), 0xFF000000u | (i << 16) | (i << 8) | i);
    }
}

TEST(HaloCut, ScalesPaletteValuesToTheirMaximum) {
  scalora::testing::TTempDir dir;
  scalora::testing::WriteFileBytes(dir / "a.cut", EncodeCut(2, 1, {0, 1}));
  // The last argument is the maximum the palette file declares, so its full intensity is 63 and
  // the reader has to stretch 0-63 to 0-255.
  scalora::testing::WriteFileBytes(dir / "a.pal", EncodeHaloPalette({{0, 0, 0, 0}, {255, 128, 0, 0}}, 63));
  std::string message;
  auto graphic = Decode(EncodeCut(2, 1, {0, 1}), DecodeCut, message, dir / "a.cut");
  ASSERT_TRUE(graphic) << message;
  // One step of 63 is about 4 in 8 bits, so 128 cannot come back exactly: 31 widens to about 125
  // and 32 to about 130. The tolerance of 3 around 127 accepts either rounding.
  EXPECT_TRUE(PixelNear(graphic->Raster()->GetPixel(1, 0), 0xFFFF7F00, 3));
}

TEST(HaloCut, DamagedLinesFail) {
  auto bytes = EncodeCut(40, 3, Indexes(40, 3));
  std::string message;
  auto cut = bytes;
  cut.resize(bytes.size() - 5);
  EXPECT_FALSE(Decode(cut, DecodeCut, message));
  auto wide = bytes;
  wide[0] = 20;  // lines now hold more pixels than the width
  EXPECT_FALSE(Decode(wide, DecodeCut, message));
  EXPECT_FALSE(message.empty());
}

TEST(AutodeskPicture, ClassicLayoutReadsItsSixBitPalette) {
  const auto palette = Colours(256);
  const auto indexes = Indexes(9, 4);
  std::string message;
  auto graphic = Decode(EncodeClassicCel(9, 4, palette, indexes), DecodeAutodesk, message);
  ASSERT_TRUE(graphic) << message;
  const TBitmap& b = *graphic->Raster();
  EXPECT_EQ(b.Width(), 9);
  EXPECT_EQ(b.PixelFormat(), pf8bit);
  // Row 2, column 7 of a picture 9 wide. It lies in the right half, so its index is (7 * 7 + 2) %
  // 90 = 51.
  const TPaletteEntry& e = palette[indexes[2 * 9 + 7]];
  // Six-bit values widen to the full range: v >> 2 scaled by 255 / 63.
  auto widen = [](uint8_t v) { return uint32_t((v >> 2) * 255 / 63); };
  // Entry 51 is red 102, green 204, blue 95. Dropping two bits leaves 25, 51 and 23, which widen
  // to 101, 206 and 93, so the pixel is 0xFF65CE5D.
  EXPECT_EQ(b.GetPixel(7, 2), 0xFF000000u | (widen(e.Red) << 16) | (widen(e.Green) << 8) | widen(e.Blue));
}

// Red encodes the column and green the row, so a shifted or flipped layer is noticed. The picture
// may be at most 7 wide and 6 high: x = 7 would give 280 and y = 6 would give 300, and both spill
// into the next channel.
TBitmap LayerPicture(int width, int height) {
  TBitmap layer(width, height, pf24bit);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) layer.SetPixel(x, y, 0xFF000000u | uint32_t(x * 40 << 16) | uint32_t(y * 50 << 8) | 0x33);
  return layer;
}

TEST(PaintShopPro, ReadsTheFirstRasterLayerOfEachVersionAndCompression) {
  struct TCase {
    int Major, Compression;
    bool Mask;
  };
  const TCase cases[] = {{3, 0, false}, {3, 1, false}, {4, 2, false}, {5, 1, true}, {6, 2, true}, {10, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "version " << c.Major << " compression " << c.Compression);
    TPspFixture f;
    f.Major = c.Major;
    f.Width = 7;
    f.Height = 5;
    // A 4 x 3 layer placed at (2, 1) covers columns 2-5 and rows 1-3 of the 7 x 5 canvas, leaving
    // a border on each side that shows how uncovered pixels are filled.
    f.Left = 2;
    f.Top = 1;
    f.Compression = c.Compression;
    f.Mask = c.Mask;
    f.Layer = LayerPicture(4, 3);
    std::string message;
    auto graphic = Decode(EncodePsp(f), DecodePsp, message);
    ASSERT_TRUE(graphic) << message;
    const TBitmap& b = *graphic->Raster();
    EXPECT_EQ(b.Width(), 7);
    EXPECT_EQ(b.Height(), 5);
    // A layer with a mask needs an alpha channel, so the result becomes 32-bit; without one it
    // stays 24-bit.
    EXPECT_EQ(b.PixelFormat(), c.Mask ? pf32bit : pf24bit);
    // Alpha is left out of this comparison, so the same check serves the masked and the unmasked
    // cases.
    EXPECT_EQ(b.GetPixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);  // outside the layer
    const uint32_t layerPixel = f.Layer.GetPixel(3, 2);
    // The mask is expected to equal the layer's red channel. Layer pixel (3, 2) is 0xFF786433, so
    // with a mask canvas pixel (5, 3) becomes 0x78786433, and without one it stays opaque.
    const uint32_t alpha = c.Mask ? (layerPixel >> 16 & 0xFF) << 24 : 0xFF000000u;
    EXPECT_EQ(b.GetPixel(5, 3), (layerPixel & 0xFFFFFF) | alpha);
  }
}

TEST(PaintShopPro, ReadsPaletteImagesWithTheirColourTable) {
  for (int major : {3, 5}) {
    SCOPED_TRACE(major);
    TPspFixture f;
    f.Major = major;
    f.Width = 5;
    f.Height = 4;
    f.Compression = 1;
    f.Palette = Colours(256);
    f.Layer = TBitmap(5, 4, pf8bit);
    // Indexes are written straight into the rows, since SetPixel takes a colour. The values x * 40
    // + y reach at most 163 and differ for each pixel, so swapped rows or columns cannot go
    // unnoticed.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) f.Layer.ScanLine(y)[x] = uint8_t(x * 40 + y);
    std::string message;
    auto graphic = Decode(EncodePsp(f), DecodePsp, message);
    ASSERT_TRUE(graphic) << message;
    const TBitmap& b = *graphic->Raster();
    EXPECT_EQ(b.PixelFormat(), pf8bit);
    // Pixel (3, 2) holds index 122, whose colour is red 244, green 133, blue 162.
    const TPaletteEntry& e = f.Palette[3 * 40 + 2];
    EXPECT_EQ(b.GetPixel(3, 2), 0xFF000000u | (e.Red << 16) | (e.Green << 8) | e.Blue);
  }
}

TEST(PaintShopPro, DamagedFilesFail) {
  TPspFixture f;
  f.Width = 7;
  f.Height = 5;
  f.Compression = 2;
  f.Layer = LayerPicture(7, 5);
  const auto bytes = EncodePsp(f);
  std::string message;
  // Unlike the corpus files, which may still decode when shortened, this file must be refused at
  // each of the cut lengths.
  for (size_t cut : CutPoints(bytes.size())) {
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut));
    EXPECT_FALSE(Decode(part, DecodePsp, message)) << cut;
    EXPECT_FALSE(message.empty());
  }
  TPspFixture wide = f;
  // The layer is 7 wide, so only its columns 0 and 1 land on the canvas, at 5 and 6; the other
  // five fall outside.
  wide.Left = 5;  // the layer reaches past the canvas: clipped, not refused
  EXPECT_TRUE(Decode(EncodePsp(wide), DecodePsp, message)) << message;
}

TBitmap Thumbnail(TPixelFormat format) {
  // A width of 13 is not a multiple of four in bytes at 8 or 24 bits, so the bitmap rows need
  // padding (13 to 16 bytes, 39 to 40) and a reader that ignores it shows skewed rows.
  TBitmap b(13, 6, format);
  if (format == pf8bit) b.SetPalette(Colours(256));
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      // The first six pixels share index 7 to give run-length coding a run; the rest differ from
      // their neighbours. The highest index is 12 * 11 + 5 = 137, so nothing wraps.
      if (format == pf8bit) b.ScanLine(y)[x] = uint8_t(x < 6 ? 7 : x * 11 + y);
      else b.SetPixel(x, y, 0xFF000000u | uint32_t(x * 19 << 16) | uint32_t(y * 40 << 8) | 0x21);
    }
  return b;
}

TEST(ArtsAndLettersThumbnail, FindsTheBitmapAmongTheDrawingRecords) {
  struct TCase {
    TPixelFormat Format;
    bool Rle8, FileHeader;
  };
  // Run-length coding is paired only with 8-bit pictures, as RLE8 stores palette indexes.
  const TCase cases[] = {{pf8bit, false, false}, {pf8bit, true, false}, {pf24bit, false, true}, {pf8bit, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "bits " << (c.Format == pf8bit ? 8 : 24) << " rle " << c.Rle8 << " file header " << c.FileHeader);
    TGedFixture f;
    f.Thumbnail = Thumbnail(c.Format);
    f.Rle8 = c.Rle8;
    f.FileHeader = c.FileHeader;
    std::string message;
    auto graphic = Decode(EncodeGed(f), DecodeGed, message);
    ASSERT_TRUE(graphic) << message;
    const TBitmap& b = *graphic->Raster();
    // Format and size are asserted first because the loop below reads both pictures at the same
    // coordinates.
    ASSERT_EQ(b.PixelFormat(), c.Format);
    ASSERT_EQ(b.Width(), 13);
    ASSERT_EQ(b.Height(), 6);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 13; ++x) ASSERT_EQ(b.GetPixel(x, y), f.Thumbnail.GetPixel(x, y)) << x << "," << y;
  }
}

TEST(ArtsAndLettersThumbnail, DrawingsWithoutAReadableThumbnailFail) {
  TGedFixture f;
  f.Thumbnail = Thumbnail(pf24bit);
  const auto bytes = EncodeGed(f);
  TGedFixture rle;
  rle.Thumbnail = Thumbnail(pf8bit);
  rle.Rle8 = true;
  auto unsized = EncodeGed(rle);
  // The bitmap begins after 64 bytes of drawing records, and offset 20 of its BITMAPINFOHEADER is
  // the image size. Uncompressed rows can be sized from width and depth, but run-length data
  // cannot.
  std::fill_n(unsized.begin() + 64 + 20, 4, 0);  // a run-length bitmap must state its size
  const std::vector<std::vector<uint8_t>> damaged = {
      {bytes.begin(), bytes.begin() + 64},  // the drawing records only
      {bytes.begin(), bytes.end() - 16 - 9},  // the rows cut short
      unsized,
  };
  for (const auto& file : damaged) {
    // A fresh message for each file, so text left by an earlier failure cannot satisfy the check
    // on its wording.
    std::string message;
    EXPECT_FALSE(Decode(file, DecodeGed, message));
    EXPECT_NE(message.find("Arts & Letters"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace scalora

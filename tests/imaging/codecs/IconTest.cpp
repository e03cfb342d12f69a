// The icon maker and icon graphics: masks, the white key colour, drawing
// through the mask, and the .ico files written for outputs.
#include <gtest/gtest.h>

#include "CodecTestUtil.h"
#include "imaging/FormatRegistry.h"
#include "imaging/codecs/common/CodecUtil.h"
#include "imaging/codecs/ico/IconGraphic.h"
#include "imaging/qlmQuickPixel.h"

namespace scalora::testing {
namespace {

constexpr TColor kKey = 0x00FF00;    // bottom-left colour: transparent
constexpr TColor kInk = 0xCC6633;  // also in the standard 8-bit palette
constexpr TColor kWhite = 0xFFFFFF;  // white that is not the key stays opaque

// A 6 x 4 picture: key colour around an ink block, one white pixel.
TBitmap Picture(TPixelFormat format) {
  TBitmap bitmap(6, 4, format);
  bitmap.Fill(kKey);
  for (int y = 1; y < 3; ++y)
    for (int x = 1; x < 4; ++x) bitmap.SetPixel(x, y, ColorToPixel(kInk));
  bitmap.SetPixel(5, 0, ColorToPixel(kWhite));
  return bitmap;
}

bool IsKey(int x, int y) { return !(x >= 1 && x < 4 && y >= 1 && y < 3) && !(x == 5 && y == 0); }

TEST(Icons, OutputIcoMasksTheBottomLeftColourAndWhitensIt) {
  for (const char* extension : {".ico", ".ICO", ".Ico"}) {
    for (TPixelFormat format : {pf24bit, pf32bit, pf8bit}) {
      TGraphicPtr graphic;
      std::string message;
      ASSERT_TRUE(MakeOutputGraphic(Picture(format), graphic, extension, message)) << extension;
      ASSERT_EQ(graphic->Kind(), TGraphicKind::gkIcon);
      const auto& icon = static_cast<const TIconGraphic&>(*graphic);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
          EXPECT_EQ(icon.Masked(x, y), IsKey(x, y)) << x << "," << y;
          TColor expected = IsKey(x, y) || (x == 5 && y == 0) ? kWhite : kInk;
          EXPECT_EQ(PixelToColor(icon.Color().GetPixel(x, y)), expected) << x << "," << y;
        }
    }
  }
}

// A picture with alpha keeps it in its icon, soft edges too; no colour is keyed,
// so opaque pixels of the bottom-left colour stay.
TEST(Icons, OutputIcoOfAPictureWithAlphaKeepsIt) {
  TBitmap picture(4, 2, pf32bit);
  picture.SetPixel(0, 1, 0x00000000u);  // bottom-left: transparent black
  picture.SetPixel(1, 1, 0xFF000000u);  // opaque black, the corner's colour
  picture.SetPixel(2, 1, 0x80FF0000u);  // red at half cover
  for (int x = 0; x < 4; ++x) picture.SetPixel(x, 0, 0xFF0000FFu);
  picture.SetPixel(3, 1, 0xFF00FF00u);
  TGraphicPtr graphic;
  std::string message;
  ASSERT_TRUE(MakeOutputGraphic(picture, graphic, ".ico", message)) << message;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(graphic->SaveToBytes(bytes, message)) << message;
  TGraphicPtr back;
  ASSERT_TRUE(LoadGraphicFromStream(bytes, "ico", back, message)) << message;
  const auto& icon = static_cast<const TIconGraphic&>(*back);
  EXPECT_TRUE(icon.Masked(0, 1));
  EXPECT_FALSE(icon.Masked(1, 1));
  EXPECT_EQ(icon.Color().GetPixel(1, 1), 0xFF000000u);
  EXPECT_EQ(icon.Color().GetPixel(2, 1), 0x80FF0000u);
  EXPECT_EQ(icon.Color().GetPixel(3, 0), 0xFF0000FFu);
}

TEST(Icons, WrittenIcoReadsBackWithItsMask) {
  TGraphicPtr graphic;
  std::string message;
  ASSERT_TRUE(MakeOutputGraphic(Picture(pf24bit), graphic, ".ico", message));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(graphic->SaveToBytes(bytes, message));
  TGraphicPtr back;
  ASSERT_TRUE(LoadGraphicFromStream(bytes, "ico", back, message)) << message;
  ASSERT_EQ(back->Kind(), TGraphicKind::gkIcon);
  const auto& icon = static_cast<const TIconGraphic&>(*back);
  ASSERT_EQ(icon.Width(), 6);
  ASSERT_EQ(icon.Height(), 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(icon.Masked(x, y), IsKey(x, y)) << x << "," << y;
      EXPECT_EQ(icon.Color().GetPixel(x, y) >> 24, IsKey(x, y) ? 0u : 255u) << x << "," << y;
    }
}

TEST(Icons, AreDrawnThroughTheirMask) {
  TGraphicPtr graphic;
  std::string message;
  ASSERT_TRUE(MakeOutputGraphic(Picture(pf24bit), graphic, ".ico", message));
  TBitmap watermark;
  ASSERT_TRUE(GraphicToBitmap(graphic.get(), watermark));
  EXPECT_EQ(watermark.GetPixel(0, 0) >> 24, 0u);
  EXPECT_EQ(watermark.GetPixel(2, 2), ColorToPixel(kInk));
  TBitmap raster;
  EXPECT_FALSE(graphic->ToRaster(raster, message));
  // Stretched to twice the size over a red background: red shows where the mask is set.
  TBitmap canvas(12, 8, pf24bit);
  canvas.Fill(0x0000FF);
  graphic->StretchDrawInto(canvas);
  EXPECT_EQ(PixelToColor(canvas.GetPixel(0, 0)), 0x0000FFu);
  EXPECT_EQ(PixelToColor(canvas.GetPixel(4, 3)), kInk);
  EXPECT_EQ(PixelToColor(canvas.GetPixel(11, 0)), kWhite);
}

// Icons resize by the plain stretch whatever the filter; their masks and alpha
// must reach the output as transparency, with the colours of half-covered edges kept.
TEST(Icons, ResizedIconsKeepTheirTransparency) {
  TBitmap color(2, 1, pf32bit);
  color.SetPixel(0, 0, 0x80FF0000u);  // red at half cover
  color.SetPixel(1, 0, 0xFF0000FFu);  // opaque blue, hidden by the mask
  TBitmap mask = MakeIconMask(2, 1);
  mask.ScanLine(0)[0] = 0x40;
  const TIconGraphic icon(std::move(color), std::move(mask));
  for (TStretchFilter filter : {sfNone, sfLanczos3}) {
    TBitmap out;
    ResizeBitmap(4, 2, filter, out, icon);
    ASSERT_TRUE(out.HasAlpha()) << int(filter);
    EXPECT_EQ(out.GetPixel(0, 1), 0x80FF0000u) << int(filter);
    EXPECT_EQ(out.GetPixel(3, 0) >> 24, 0u) << int(filter);
  }
  TGraphicPtr corpus = LoadCorpus("ico/png-32bpp-alpha.ico");
  ASSERT_TRUE(corpus);
  TBitmap out;
  ResizeBitmap(64, 64, sfLanczos3, out, *corpus);
  EXPECT_EQ(out.GetPixel(0, 0) >> 24, 0u);
  EXPECT_EQ(out.GetPixel(32, 32) >> 24, 255u);
}

// Icons of today store their large images as PNG streams with soft alpha.
TEST(Icons, PngImagesKeepTheirPartialCover) {
  TBitmap picture(3, 1, pf32bit);
  picture.SetPixel(0, 0, 0x00000000u);
  picture.SetPixel(1, 0, 0x20FF0000u);  // a faint shadow
  picture.SetPixel(2, 0, 0xC00000FFu);
  TGraphicPtr png;
  std::string message;
  std::vector<uint8_t> stream;
  ASSERT_TRUE(MakeOutputGraphic(picture, png, ".png", message));
  ASSERT_TRUE(png->SaveToBytes(stream, message)) << message;
  std::vector<uint8_t> file;
  for (uint32_t word : {0u, 1u, 1u}) PutU16LE(file, word);
  for (uint32_t byte : {3u, 1u, 0u, 0u}) PutU8(file, byte);
  PutU16LE(file, 1);
  PutU16LE(file, 32);
  PutU32LE(file, uint32_t(stream.size()));
  PutU32LE(file, 22);
  file.insert(file.end(), stream.begin(), stream.end());
  TGraphicPtr icon;
  ASSERT_TRUE(LoadGraphicFromStream(file, "ico", icon, message)) << message;
  TBitmap out;
  ResizeBitmap(3, 1, sfNone, out, *icon);
  EXPECT_EQ(out.GetPixel(0, 0) >> 24, 0u);
  EXPECT_EQ(out.GetPixel(1, 0), 0x20FF0000u);
  EXPECT_EQ(out.GetPixel(2, 0), 0xC00000FFu);
}

TEST(Icons, CorpusIconsKeepTheirTransparency) {
  TBitmap picture;
  ASSERT_TRUE(LoadWatermarkBitmap(CorpusPath("ico/png-32bpp-alpha.ico"), picture));
  EXPECT_EQ(picture.Width(), 32);
  EXPECT_TRUE(picture.HasAlpha());
  TGraphicPtr graphic = LoadCorpus("ico/bmp-24bpp-mask.ico");
  ASSERT_TRUE(graphic);
  const auto& icon = static_cast<const TIconGraphic&>(*graphic);
  int masked = 0;
  for (int y = 0; y < icon.Height(); ++y)
    for (int x = 0; x < icon.Width(); ++x) masked += icon.Masked(x, y);
  EXPECT_GT(masked, 0);
  EXPECT_LT(masked, icon.Width() * icon.Height());
}

TEST(Icons, MakeIconCentresOnTheBackgroundColour) {
  TBitmap small(2, 2, pf24bit);
  small.Fill(kInk);
  TGraphicPtr graphic;
  ASSERT_TRUE(MakeIcon(small, 6, 4, graphic, false, false, pf24bit, 0x808080));
  const auto& icon = static_cast<const TIconGraphic&>(*graphic);
  EXPECT_TRUE(icon.Masked(0, 3));
  EXPECT_FALSE(icon.Masked(2, 1));
  EXPECT_FALSE(icon.Masked(3, 2));
  EXPECT_TRUE(icon.Masked(4, 1));
  EXPECT_FALSE(MakeIcon(small, 0, 4, graphic, false, false, pf24bit, 0));
}

// Rows of a square icon that the fitted picture covers (the rest is the masked background).
std::vector<bool> CoveredRows(const TIconGraphic& icon) {
  std::vector<bool> rows;
  for (int y = 0; y < icon.Height(); ++y) rows.push_back(!icon.Masked(icon.Width() / 2, y));
  return rows;
}

TEST(Icons, MakeIconShrinksOrGrowsThePictureToFit) {
  TGraphicPtr graphic;
  TBitmap wide(20, 10, pf24bit);
  wide.Fill(kInk);
  ASSERT_TRUE(MakeIcon(wide, 10, 10, graphic, false, true, pf24bit, 0x808080));
  EXPECT_EQ(CoveredRows(static_cast<const TIconGraphic&>(*graphic)),
            (std::vector<bool>{false, false, true, true, true, true, true, false, false, false}));
  TBitmap tiny(2, 1, pf24bit);
  tiny.Fill(kInk);
  ASSERT_TRUE(MakeIcon(tiny, 8, 8, graphic, true, false, pf24bit, 0x808080));
  EXPECT_EQ(CoveredRows(static_cast<const TIconGraphic&>(*graphic)),
            (std::vector<bool>{false, false, true, true, true, true, false, false}));
}

}  // namespace
}  // namespace scalora::testing

// Every writer: a bitmap written and read back through the registry gives the
// same pixels (JPEG within a small error), in the pixel format each writer keeps.
#include <gtest/gtest.h>

#include "CodecTestUtil.h"
#include "imaging/FormatRegistry.h"
#include "imaging/RasterGraphic.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora::testing {
namespace {

enum TCompare { cmExact, cmOpaqueExact, cmGray, cmNear, cmLossy };

struct TRoundTrip {
  const char* Extension;
  TPixelFormat Source;
  TPixelFormat Read;  // the decoded format; pfDevice for JPEG
  TCompare Compare;
};

const TRoundTrip kCases[] = {
    {".bmp", pf1bit, pf1bit, cmExact},     {".bmp", pf4bit, pf4bit, cmExact},
    {".bmp", pf8bit, pf8bit, cmExact},     {".bmp", pf15bit, pf15bit, cmExact},
    {".bmp", pf16bit, pf16bit, cmExact},   {".bmp", pf24bit, pf24bit, cmExact},
    {".dib", pf32bit, pf32bit, cmOpaqueExact},
    {".tga", pf1bit, pf8bit, cmExact},     {".tga", pf8bit, pf8bit, cmExact},
    {".tga", pf15bit, pf15bit, cmExact},   {".tga", pf16bit, pf15bit, cmNear},
    {".tga", pf24bit, pf24bit, cmExact},   {".vst", pf32bit, pf32bit, cmExact},
    {".png", pf1bit, pf1bit, cmExact},     {".png", pf4bit, pf4bit, cmExact},
    {".png", pf8bit, pf8bit, cmExact},     {".png", pf24bit, pf24bit, cmExact},
    {".png", pf32bit, pf32bit, cmExact},   {".png", pf16bit, pf24bit, cmExact},
    {".tif", pf1bit, pf1bit, cmExact},     {".tiff", pf4bit, pf4bit, cmExact},
    {".tif", pf8bit, pf8bit, cmExact},     {".tif", pf24bit, pf24bit, cmExact},
    {".tif", pf32bit, pf32bit, cmExact},
    {".gif", pf8bit, pf8bit, cmExact},     {".gif", pf4bit, pf8bit, cmExact},
    {".ppm", pf24bit, pf24bit, cmExact},   {".ppm", pf8bit, pf24bit, cmExact},
    {".pgm", pf8bit, pf8bit, cmGray},      {".pbm", pf1bit, pf1bit, cmExact},
    {".jpg", pf24bit, pfDevice, cmLossy},  {".jpeg", pf32bit, pfDevice, cmLossy},
};

// A gray bitmap for the gray map writer, which stores luma; smooth shades for JPEG.
TBitmap Source(const TRoundTrip& c) {
  TBitmap bitmap = PatternBitmap(37, 23, c.Source);
  if (c.Compare == cmGray) bitmap.SetPalette(GrayPalette(256));
  if (c.Compare == cmLossy)
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x)
        bitmap.SetPixel(x, y, 0xFF000000u | uint32_t(x * 6) << 16 | uint32_t(y * 10) << 8 | uint32_t(200 - x - y));
  return bitmap;
}

class RoundTrip : public ::testing::TestWithParam<TRoundTrip> {};

TEST_P(RoundTrip, ReadsBackWhatWasWritten) {
  const TRoundTrip& c = GetParam();
  TBitmap source = Source(c);
  TGraphicPtr output;
  std::string message;
  ASSERT_TRUE(MakeOutputGraphic(source, output, c.Extension, message)) << message;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(output->SaveToBytes(bytes, message)) << message;
  TGraphicPtr back;
  ASSERT_TRUE(LoadGraphicFromStream(bytes, c.Extension, back, message)) << message;
  ASSERT_EQ(back->Width(), source.Width());
  ASSERT_EQ(back->Height(), source.Height());
  TBitmap picture;
  ASSERT_TRUE(GraphicToBitmap(back.get(), picture));
  if (c.Read != pfDevice) {
    EXPECT_EQ(int(back->Raster()->PixelFormat()), int(c.Read));
  }
  int worst = 0;
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < source.Width(); ++x) {
      uint32_t want = source.GetPixel(x, y), got = picture.GetPixel(x, y);
      if (c.Compare != cmExact || BitsPerPixel(source.PixelFormat()) != 32) {
        want |= 0xFF000000u;
        got |= 0xFF000000u;
      }
      for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((want >> shift) & 0xFF) - int((got >> shift) & 0xFF)));
    }
  // 16-bit colour loses the low green bit in TGA; JPEG at quality 90 stays close on smooth shades.
  EXPECT_LE(worst, c.Compare == cmNear ? 8 : c.Compare == cmLossy ? 12 : 0) << c.Extension;
}

INSTANTIATE_TEST_SUITE_P(Writers, RoundTrip, ::testing::ValuesIn(kCases), [](const auto& info) {
  return std::string(info.param.Extension + 1) + "_" + std::to_string(int(info.param.Source)) + "_" +
         std::to_string(info.index);
});

TEST(Writers, JpegIsBaselineJfifAtQuality90) {
  TBitmap source = PatternBitmap(16, 16, pf8bit);
  TGraphicPtr output;
  std::string message;
  ASSERT_TRUE(MakeOutputGraphic(source, output, ".jpg", message));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(output->SaveToBytes(bytes, message));
  ASSERT_GT(bytes.size(), 20u);
  EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 10), "JFIF");
  // SOF0 (baseline) with three components.
  const uint8_t marker[] = {0xFF, 0xC0};
  auto sof = std::search(bytes.begin(), bytes.end(), std::begin(marker), std::end(marker));
  ASSERT_NE(sof, bytes.end());
  EXPECT_EQ(sof[9], 3);
}

TEST(Writers, TgaIsRunLengthTopRowFirst) {
  TBitmap solid(300, 2, pf24bit);
  solid.Fill(0x336699);
  solid.SetPixel(0, 0, ColorToPixel(0x000000));
  std::vector<uint8_t> bytes;
  std::string message;
  ASSERT_TRUE(WriteTga(solid, bytes, message));
  EXPECT_EQ(bytes[2], 10);     // run-length true colour
  EXPECT_EQ(bytes[16], 24);    // bits per pixel
  EXPECT_EQ(bytes[17], 0x20);  // top-left origin
  // Row 0: one raw black pixel, runs of 128 and 128 and 43; row 1: 128, 128, 44.
  const uint8_t expected[] = {0x00, 0, 0, 0, 0xFF, 0x33, 0x66, 0x99, 0xFF, 0x33, 0x66, 0x99, 0xAA, 0x33, 0x66, 0x99};
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), bytes.begin() + 18));
  EXPECT_EQ(bytes.size(), 18u + 4 + 3 * 4 + 3 * 4);
  TBitmap mapped = PatternBitmap(5, 5, pf8bit);
  ASSERT_TRUE(WriteTga(mapped, bytes, message));
  EXPECT_EQ(bytes[1], 1);   // colour map present
  EXPECT_EQ(bytes[2], 9);   // run-length colour-mapped
  EXPECT_EQ(bytes[5] | (bytes[6] << 8), 256);
  EXPECT_EQ(bytes[7], 24);
}

TEST(Writers, GifQuantisesManyColoursCloseToTheSource) {
  TBitmap gradient(256, 64, pf24bit);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 256; ++x) gradient.SetPixel(x, y, 0xFF000000u | uint32_t(x) << 16 | uint32_t(y * 4) << 8 | 128);
  std::vector<uint8_t> bytes;
  std::string message;
  ASSERT_TRUE(WriteGif(gradient, bytes, message)) << message;
  TGraphicPtr back;
  ASSERT_TRUE(LoadGraphicFromStream(bytes, "gif", back, message)) << message;
  EXPECT_LE(MaxColorDifference(*back->Raster(), gradient), 24);
}

// How each format that keeps alpha gives it back: GIF has one transparent
// colour for everything below half opacity; the lossy formats come close.
struct TAlphaCase {
  const char* Extension;
  bool OnOrOff;
  bool Lossy;
};

const TAlphaCase kAlphaCases[] = {{"gif", true, false},  {"png", false, false}, {"tif", false, false},
                                  {"tga", false, false}, {"psd", false, false}, {"rgba", false, false},
                                  {"ico", false, false}, {"webp", false, true}, {"avif", false, true}};

// Palette pictures with a transparent entry, as GIF and PNG decode, keep it in every
// format that has alpha, just as 32-bit pictures do.
TEST(Writers, EveryFormatWithAlphaKeepsTransparency) {
  const uint8_t alphas[4] = {255, 0, 127, 200};
  TBitmap direct(4, 4, pf32bit), palette(4, 4, pf8bit);
  std::vector<TPaletteEntry> entries(256, {9, 9, 9, 0});
  for (int k = 0; k < 4; ++k) entries[size_t(k)] = {uint8_t(40 * k), 7, 99, uint8_t(255 - alphas[k])};
  palette.SetPalette(entries);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      direct.SetPixel(x, y, uint32_t(alphas[(x + y) % 4]) << 24 | 0x00123456u);
      palette.ScanLine(y)[x] = uint8_t((x + y) % 4);
    }
  for (const TBitmap* source : {&direct, &palette})
    for (const TAlphaCase& c : kAlphaCases) {
      SCOPED_TRACE(::testing::Message() << c.Extension << " from " << BitsPerPixel(source->PixelFormat()) << " bits");
      TGraphicPtr output, back;
      std::vector<uint8_t> bytes;
      std::string message;
      ASSERT_TRUE(MakeOutputGraphic(*source, output, std::string(".") + c.Extension, message)) << message;
      ASSERT_TRUE(output->SaveToBytes(bytes, message)) << message;
      ASSERT_TRUE(LoadGraphicFromStream(bytes, c.Extension, back, message)) << message;
      TBitmap picture;
      ASSERT_TRUE(GraphicToBitmap(back.get(), picture));
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
          const uint32_t want = source->GetPixel(x, y), got = picture.GetPixel(x, y);
          const int alpha = c.OnOrOff ? (want >> 24 < 128 ? 0 : 255) : int(want >> 24);
          EXPECT_NEAR(int(got >> 24), alpha, c.Lossy ? 2 : 0) << x << "," << y;
          if (!c.Lossy && want >> 24 >= 128) {
            EXPECT_EQ(got & 0xFFFFFFu, want & 0xFFFFFFu) << x << "," << y;
          }
        }
    }
}

// BMP keeps no alpha: a 32-bit output is opaque in its bytes, so no reader shows
// the colours under transparent pixels as transparent and others as opaque.
TEST(Writers, BmpOutputsOfPicturesWithAlphaAreOpaque) {
  TBitmap picture(3, 2, pf32bit);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) picture.SetPixel(x, y, uint32_t(x * 100) << 24 | 0x00336699u);
  std::vector<uint8_t> bytes;
  std::string message;
  ASSERT_TRUE(WriteBmp(picture, bytes, message)) << message;
  TGraphicPtr back;
  ASSERT_TRUE(LoadGraphicFromStream(bytes, "bmp", back, message)) << message;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(back->Raster()->GetPixel(x, y), 0xFF336699u) << x << "," << y;
}

// The longest side each writer takes is written so that our reader gives it back;
// one pixel more is refused, naming the limit.
TEST(Writers, SideLimitsHoldBothWays) {
  const std::pair<const char*, int> limits[] = {{"jpg", 65500},  {"tga", 65535},  {"gif", 65535},
                                                {"pcx", 65534},  {"sgi", 65535},  {"psd", 30000},
                                                {"avif", 32768}, {"webp", 16383}, {"ico", 256}};
  for (const auto& [extension, side] : limits) {
    SCOPED_TRACE(extension);
    const std::string dotted = std::string(".") + extension;
    TGraphicPtr output, back;
    std::vector<uint8_t> bytes;
    std::string message;
    ASSERT_TRUE(MakeOutputGraphic(PatternBitmap(side, 2, pf24bit), output, dotted, message)) << message;
    ASSERT_TRUE(output->SaveToBytes(bytes, message)) << message;
    ASSERT_TRUE(LoadGraphicFromStream(bytes, extension, back, message)) << message;
    EXPECT_EQ(back->Width(), side);
    const bool made = MakeOutputGraphic(PatternBitmap(side + 1, 2, pf24bit), output, dotted, message);
    EXPECT_FALSE(made && output->SaveToBytes(bytes, message));
    EXPECT_NE(message.find(std::to_string(side)), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace scalora::testing

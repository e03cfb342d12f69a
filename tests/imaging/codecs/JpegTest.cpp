// JPEG decoding agrees with libjpeg-turbo's own djpeg, pixel for pixel.
#include <algorithm>
#include <gtest/gtest.h>

#include "CodecTestUtil.h"
#include "common/TestUtil.h"
#include "imaging/FormatRegistry.h"
#include "imaging/codecs/jpeg/JpegGraphic.h"

namespace scalora::testing {
namespace {

// Checks decoded JPEG pixels against outside references and the graphic against its own input.
// Corpus files go through ToRaster and must match djpeg's PPM output or fixed RGB values. The last
// test compares the stored compressed bytes with the input and the stretched drawing with the full
// raster. The first test runs /usr/bin/djpeg, so that program must be installed.
TEST(Jpeg, DecodesLikeDjpeg) {
  TTempDir dir;
  for (const char* file : {"jpeg/32-lens_data.jpeg", "jpeg/cat_progressive.jpg", "jpeg/hopper_gray.jfif",
                           "jpeg/hopper_orientation_6.jpe"}) {
    std::string output;
    // With -rgb, djpeg writes colour PPM even for a gray JPEG. It does not apply EXIF orientation,
    // so the pixels are compared as stored, not turned upright.
    ASSERT_EQ(RunProgram({"/usr/bin/djpeg", "-rgb", "-outfile", dir / "ref.ppm", CorpusPath(file)}, output), 0) << output;
    TGraphicPtr reference, ours = LoadCorpus(file);
    std::string message;
    ASSERT_TRUE(LoadGraphicFromFile(dir / "ref.ppm", reference, message)) << message;
    ASSERT_TRUE(ours);
    TBitmap picture;
    ASSERT_TRUE(ours->ToRaster(picture, message)) << message;
    EXPECT_EQ(picture.PixelFormat(), pf24bit);
    EXPECT_EQ(MaxColorDifference(picture, *reference->Raster()), 0) << file;
  }
}

// Adobe's inverted CMYK: each colour is the ink's complement weighed by black's,
// (255 - C) * (255 - K) / 255 rounded. Expected values from the file's CMYK samples.
TEST(Jpeg, CmykBecomesTheExpectedRgb) {
  TGraphicPtr graphic = LoadCorpus("jpeg/pil_sample_cmyk.jpg");
  ASSERT_TRUE(graphic);
  TBitmap picture;
  std::string message;
  ASSERT_TRUE(graphic->ToRaster(picture, message)) << message;
  const struct {
    int X, Y;
    uint32_t Rgb;
  } cases[] = {{0, 0, 0xFF0D19},   {18, 0, 0x010405},  {9, 30, 0xDF0F18},
               {81, 30, 0x641116}, {9, 33, 0xAB1016}, {33, 33, 0x911017}, {57, 33, 0x340E11}};
  // The mask drops the alpha byte, so only the 24 colour bits are compared.
  for (const auto& c : cases)
    EXPECT_EQ(picture.GetPixel(c.X, c.Y) & 0xFFFFFFu, c.Rgb) << c.X << "," << c.Y;
}

TEST(Jpeg, KeepsTheCompressedStreamAndItsSize) {
  std::vector<uint8_t> data = ReadFileBytes(CorpusPath("jpeg/cat_progressive.jpg"));
  TGraphicPtr graphic;
  std::string message;
  ASSERT_TRUE(LoadGraphicFromStream(data, "jpg", graphic, message));
  const auto& jpeg = static_cast<const TJpegGraphic&>(*graphic);
  EXPECT_TRUE(std::equal(jpeg.Data().begin(), jpeg.Data().end(), data.begin(), data.end()));
  TBitmap stretched(32, 24, pf24bit);
  jpeg.StretchDrawInto(stretched);
  TBitmap full;
  ASSERT_TRUE(jpeg.ToRaster(full, message));
  // Target pixel 0,0 must take source pixel 5,5, so the stretch samples inside the block of source
  // pixels and not at its corner.
  EXPECT_EQ(stretched.GetPixel(0, 0), full.GetPixel(5, 5));
}

}  // namespace
}  // namespace scalora::testing

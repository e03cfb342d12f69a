// JPEG decoding agrees with libjpeg-turbo's own djpeg, pixel for pixel.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include "CodecTestUtil.h"
#include "common/MetadataFixtures.h"
#include "common/TestUtil.h"
#include "imaging/FormatRegistry.h"
#include "imaging/RowSource.h"
#include "imaging/codecs/jpeg/JpegGraphic.h"

namespace scalora::testing {
namespace {

TEST(Jpeg, DecodesLikeDjpeg) {
  TTempDir dir;
  for (const char* file : {"jpeg/32-lens_data.jpeg", "jpeg/cat_progressive.jpg", "jpeg/hopper_gray.jfif",
                           "jpeg/hopper_orientation_6.jpe"}) {
    std::string output;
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
  for (const auto& c : cases)
    EXPECT_EQ(picture.GetPixel(c.X, c.Y) & 0xFFFFFFu, c.Rgb) << c.X << "," << c.Y;
}

struct TCopyRows : TRowSink {
  explicit TCopyRows(TBitmap& target) : Target(target) {}
  void Rows(const uint8_t* const* rows, int count) override {
    for (int i = 0; i < count; ++i, ++Next) std::copy_n(rows[i], Target.Width() * 4, Target.ScanLine(Next));
  }
  TBitmap& Target;
  int Next = 0;
};

// Two pixels as Adobe stores CMYK (255 is no ink): no ink, then full cyan.
std::vector<uint8_t> CmykJpeg(const std::vector<uint8_t>& icc) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = 16;
  info.image_height = 8;
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  if (!icc.empty()) jpeg_write_icc_profile(&info, icc.data(), unsigned(icc.size()));
  std::vector<uint8_t> row(16 * 4, 255);
  for (int x = 8; x < 16; ++x) row[size_t(4 * x)] = 0;  // right half: full cyan
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<uint8_t> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

TEST(Jpeg, CmykGoesThroughItsOwnProfile) {
  const struct {
    const char* Name;
    std::vector<uint8_t> Icc;
    uint32_t NoInk, FullCyan;
  } cases[] = {
      {"own profile", MadeUpCmykProfile(), 0x000000, 0xFFFFFF},
      {"no profile", {}, 0xFFFFFF, 0x00FFFF},
      {"not a CMYK profile", SrgbProfile(), 0xFFFFFF, 0x00FFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TGraphicPtr graphic;
    std::string message;
    ASSERT_TRUE(LoadGraphicFromStream(CmykJpeg(c.Icc), "jpg", graphic, message)) << message;
    TBitmap whole, fed(16, 8, pf32bit);
    ASSERT_TRUE(graphic->ToRaster(whole, message)) << message;
    TCopyRows sink{fed};  // the rows fed to the resize, with their fourth byte
    ASSERT_TRUE(static_cast<const TJpegGraphic&>(*graphic).RowDecoder(1)->Decode(sink, message)) << message;
    EXPECT_EQ(fed.GetPixel(2, 4) >> 24, 255u);
    for (const TBitmap* picture : {&whole, &fed}) {
      EXPECT_LE(MaxChannelDifference(picture->GetPixel(2, 4), c.NoInk), 2) << std::hex << picture->GetPixel(2, 4);
      EXPECT_LE(MaxChannelDifference(picture->GetPixel(13, 4), c.FullCyan), 2) << std::hex << picture->GetPixel(13, 4);
    }
  }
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
  EXPECT_EQ(stretched.GetPixel(0, 0), full.GetPixel(5, 5));
}

}  // namespace
}  // namespace scalora::testing

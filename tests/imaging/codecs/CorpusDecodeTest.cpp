// Every readable sample of the shared corpus, decoded through the registry:
// its size, kind and pixel format, and its pixels against the reference
// rendering where one exists.
#include <gtest/gtest.h>

#include "CodecTestUtil.h"
#include "common/TestUtil.h"
#include "imaging/FormatRegistry.h"
#include "imaging/codecs/png/Png.h"

namespace scalora::testing {
namespace {

// Stands in the Tolerance column. Real tolerances start at 0, so -1 cannot be mistaken for one.
constexpr int kNoReference = -1;

struct TCorpusCase {
  const char* File;
  int Width;
  int Height;
  TGraphicKind Kind;
  TPixelFormat Format;  // raster graphics only
  int Tolerance;        // largest channel difference from the reference rendering
  // Path relative to the corpus like File; null means the rendering made from File itself.
  const char* Reference = nullptr;  // another file's rendering when this one's is wrong
};

// Has no state of its own; it only carries the parameter type, so the cases share nothing.
class CorpusDecode : public ::testing::TestWithParam<TCorpusCase> {};

// Brings every kind of graphic to a plain bitmap, so that icons and JPEG pictures can be compared
// pixel by pixel like the raster ones.
TBitmap Picture(const TGraphic& graphic) {
  TBitmap picture;
  EXPECT_TRUE(GraphicToBitmap(&graphic, picture));
  return picture;
}

TEST_P(CorpusDecode, MatchesSizeFormatAndReference) {
  const TCorpusCase& c = GetParam();
  TGraphicPtr graphic = LoadCorpus(c.File);
  // Has to stop the test here, because LoadCorpus only records a failure and the lines below
  // dereference the pointer.
  ASSERT_TRUE(graphic);
  EXPECT_EQ(graphic->Width(), c.Width);
  EXPECT_EQ(graphic->Height(), c.Height);
  EXPECT_EQ(graphic->Kind(), c.Kind);
  // Raster() is asked for only on bitmap graphics. Icon and JPEG rows carry pfDevice as a filler
  // that is not compared.
  if (c.Kind == TGraphicKind::gkBitmap) {
    EXPECT_EQ(int(graphic->Raster()->PixelFormat()), int(c.Format));
  }
  // Size, kind and format are checked by now, so a row without a reference still tests these and
  // only the pixels are left out.
  if (c.Tolerance == kNoReference) return;
  TBitmap reference;
  std::string message;
  // The reference name is the full file name with ".png" added: "bmp/pal1.bmp" is compared with
  // "reference/bmp/pal1.bmp.png". The row of hopper_16bit.pgm names another file and so reads
  // "reference/pnm/hopper_8bit.pgm.png".
  ASSERT_TRUE(DecodePngBitmap(ReadFileBytes(CorpusPath(std::string("reference/") + (c.Reference ? c.Reference : c.File) + ".png")), reference, message))
      << message;
  int difference = MaxColorDifference(Picture(*graphic), reference);
  // Needed beside the upper bound: differing sizes give -1, which would pass as being within any
  // tolerance.
  EXPECT_GE(difference, 0) << c.File << ": size differs from the reference";
  EXPECT_LE(difference, c.Tolerance) << c.File;
}

using K = TGraphicKind;
// Each row becomes a test of its own. A new row needs a reference PNG in the corpus, or
// kNoReference as its tolerance. A tolerance of 0 demands equal colours wherever the reference is
// opaque; the JPEG rows that have a reference allow 2 per channel.
const TCorpusCase kCases[] = {
    {"bmp/clipboard.dib", 296, 176, K::gkBitmap, pf32bit, 0},
    {"bmp/pal1.bmp", 127, 64, K::gkBitmap, pf1bit, 0},
    // The reference rendering of this file scrambles the RLE4 runs.
    {"bmp/pal4rle.bmp", 127, 64, K::gkBitmap, pf4bit, kNoReference},
    {"bmp/pal8os2.bmp", 127, 64, K::gkBitmap, pf8bit, 0},
    {"bmp/pal8rle.rle", 127, 64, K::gkBitmap, pf8bit, 0},
    {"bmp/pal8topdown.msk", 127, 64, K::gkBitmap, pf8bit, 0},
    {"bmp/rgb16-565.bmp", 127, 64, K::gkBitmap, pf16bit, 4},
    {"bmp/rgba32.bmp", 127, 64, K::gkBitmap, pf32bit, kNoReference},
    {"ico/black_and_white.ico", 16, 16, K::gkIcon, pfDevice, 0},
    {"ico/bmp-24bpp-mask.ico", 32, 32, K::gkIcon, pfDevice, 0},
    {"ico/hopper_256x256.ico", 256, 256, K::gkIcon, pfDevice, 0},
    {"ico/png-32bpp-alpha.ico", 32, 32, K::gkIcon, pfDevice, 0},
    {"ico/python.ico", 48, 48, K::gkIcon, pfDevice, 0},
    {"jpeg/32-lens_data.jpeg", 200, 133, K::gkJpeg, pfDevice, 2},
    {"jpeg/cat_progressive.jpg", 320, 240, K::gkJpeg, pfDevice, 2},
    {"jpeg/hopper_gray.jfif", 128, 128, K::gkJpeg, pfDevice, 2},
    {"jpeg/hopper_orientation_6.jpe", 128, 128, K::gkJpeg, pfDevice, 2},
    {"jpeg/pil_sample_cmyk.jpg", 100, 100, K::gkJpeg, pfDevice, kNoReference},
    {"tiff/fax2d.fax", 1728, 1082, K::gkBitmap, pf1bit, 0},
    {"tiff/jello.tif", 256, 192, K::gkBitmap, pf8bit, 0},
    {"tiff/multipage.tiff", 10, 10, K::gkBitmap, pf1bit, 0},
    {"tiff/pal1huff.tif", 127, 64, K::gkBitmap, pf1bit, 0},
    {"tiff/quad-jpeg.tif", 512, 384, K::gkBitmap, pf24bit, 3},
    {"tiff/strike.tif", 256, 200, K::gkBitmap, pf32bit, 1},
    {"tiff/tiff_tiled_planar_lzw.tiff", 278, 374, K::gkBitmap, pf24bit, 0},
    {"eps/1.eps", 72, 48, K::gkBitmap, pf1bit, kNoReference},
    {"eps/binary_preview_map.eps", 399, 480, K::gkBitmap, pf1bit, kNoReference},
    {"eps/illuCS6_preview.eps", 403, 2448, K::gkBitmap, pf1bit, kNoReference},
    {"png/basi2c08.png", 32, 32, K::gkBitmap, pf24bit, 0},
    {"png/basn0g01.png", 32, 32, K::gkBitmap, pf1bit, 0},
    {"png/basn3p04.png", 32, 32, K::gkBitmap, pf4bit, 0},
    {"png/basn6a16.png", 32, 32, K::gkBitmap, pf32bit, 1},
    {"png/tbrn2c08.png", 32, 32, K::gkBitmap, pf32bit, 0},
    {"gif/chi.gif", 320, 240, K::gkBitmap, pf8bit, 0},
    {"gif/gif_diagonal_interlaced.gif", 200, 200, K::gkBitmap, pf8bit, 0},
    {"gif/text_mono.gif", 100, 30, K::gkBitmap, pf8bit, 0},
    {"gif/transparent.gif", 200, 150, K::gkBitmap, pf8bit, 0},
    {"tga/200x32_l_bl_rle.tga", 200, 32, K::gkBitmap, pf8bit, 0},
    {"tga/200x32_p_bl_raw.tga", 200, 32, K::gkBitmap, pf8bit, 0},
    {"tga/200x32_rgba_tl_rle.tga", 200, 32, K::gkBitmap, pf32bit, 0},
    {"tga/CCM8.vst", 128, 128, K::gkBitmap, pf8bit, 4},
    {"tga/UTC16.TGA", 128, 128, K::gkBitmap, pf15bit, 4},
    {"tga/rgb32rle_top_right.tga", 199, 199, K::gkBitmap, pf32bit, 0},
    {"pnm/comment.pgm", 32, 32, K::gkBitmap, pf8bit, 0},
    {"pnm/hopper.ppm", 128, 128, K::gkBitmap, pf24bit, 0},
    // The reference of the 16-bit file clips its samples; the 8-bit file shows the same picture.
    {"pnm/hopper_16bit.pgm", 128, 128, K::gkBitmap, pf8bit, 1, "pnm/hopper_8bit.pgm"},
    {"pnm/hopper_1bit.pbm", 128, 128, K::gkBitmap, pf1bit, 0},
    {"pnm/hopper_1bit_plain.pbm", 128, 128, K::gkBitmap, pf1bit, 0},
    {"pnm/hopper_8bit.pgm", 128, 128, K::gkBitmap, pf8bit, 0},
};

// GoogleTest accepts only letters, digits and underscores in a parameter name, so "bmp/pal1.bmp"
// becomes "bmp_pal1_bmp". The names must also be unique: two paths that differ only in
// punctuation, such as "a-b.bmp" and "a_b.bmp", would collide.
INSTANTIATE_TEST_SUITE_P(Corpus, CorpusDecode, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.File;
  // The cast matters because isalnum is undefined for negative values, which a plain char above
  // 127 can be.
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

}  // namespace
}  // namespace scalora::testing

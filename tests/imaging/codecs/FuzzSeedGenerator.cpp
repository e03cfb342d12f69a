// Writes the fuzzer's tiny seed files (one small image per writer) into the
// folder named by SCALORA_WRITE_FUZZ_SEEDS; skipped when it is not set.
#include <gtest/gtest.h>

#include <cstdlib>

#include "CodecTestUtil.h"
#include "common/TestUtil.h"
#include "imaging/FormatRegistry.h"

namespace scalora::testing {
namespace {

TEST(FuzzSeeds, WriteTinyFilesOfEveryFamily) {
  const char* folder = std::getenv("SCALORA_WRITE_FUZZ_SEEDS");
  // GTEST_SKIP returns from the test, so an ordinary run writes nothing and folder is not null
  // below this line.
  if (!folder) GTEST_SKIP() << "SCALORA_WRITE_FUZZ_SEEDS is not set";
  // Extension picks the writer, while Format is that of the bitmap handed to it; TGA, BMP and TIFF
  // appear twice with different formats.
  struct TSeed {
    const char* Name;
    const char* Extension;
    TPixelFormat Format;
  } seeds[] = {{"tiny_rle8.tga", ".tga", pf8bit},  {"tiny_rgb.tga", ".tga", pf24bit}, {"tiny_565.bmp", ".bmp", pf16bit},
               {"tiny_pal4.bmp", ".bmp", pf4bit}, {"tiny.ico", ".ico", pf24bit},     {"tiny.jpg", ".jpg", pf24bit},
               {"tiny.tif", ".tif", pf32bit},     {"tiny_pal.tif", ".tif", pf8bit},  {"tiny.ppm", ".ppm", pf24bit},
               {"tiny.pbm", ".pbm", pf1bit},      {"tiny.gif", ".gif", pf24bit},     {"tiny.png", ".png", pf32bit}};
  for (const TSeed& seed : seeds) {
    TGraphicPtr graphic;
    std::string message;
    // The odd size keeps the files tiny and still exercises row padding: nine pixels at one bit
    // take two bytes, seven bits of them unused. A failure ends the test, but seeds already
    // written stay in the folder.
    ASSERT_TRUE(MakeOutputGraphic(PatternBitmap(9, 5, seed.Format), graphic, seed.Extension, message)) << message;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(graphic->SaveToBytes(bytes, message)) << message;
    WriteFileBytes(std::string(folder) + "/" + seed.Name, bytes);
  }
}

}  // namespace
}  // namespace scalora::testing

// Transparency stored in any of the ways the readers know reaches the
// bitmap's alpha: invisible pixels read alpha 0, the others more.
#include <gtest/gtest.h>

#include "CodecTestUtil.h"
#include "imaging/FormatRegistry.h"

namespace scalora::testing {
namespace {

TEST(TransparencyRead, ReachesTheAlphaOfTheBitmap) {
  const char* const files[] = {
      "gif/transparent.gif",        // transparent colour index
      "png/tbrn2c08.png",           // tRNS colour of an RGB picture
      "png/basn6a16.png",           // alpha channel
      "tga/200x32_rgba_tl_rle.tga", // alpha bits
      "bmp/rgba32.bmp",             // alpha mask
      "ico/bmp-24bpp-mask.ico",     // AND mask
      "ico/png-32bpp-alpha.ico",    // PNG entry with alpha
      "sgi/transparent.sgi",        // fourth channel
      "psd/rgba.pdd",               // alpha channel
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    TBitmap picture;
    ASSERT_TRUE(LoadWatermarkBitmap(CorpusPath(file), picture));
    int invisible = 0, visible = 0;
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) {
        const bool seen = picture.GetPixel(x, y) >> 24 != 0;
        invisible += !seen;
        visible += seen;
      }
    EXPECT_GT(invisible, 0);
    EXPECT_GT(visible, 0);
  }
}

}  // namespace
}  // namespace scalora::testing

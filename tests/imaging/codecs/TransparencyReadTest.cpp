// Transparency stored in any of the ways the readers know reaches the
// bitmap's alpha: invisible pixels read alpha 0, the others more.
#include <gtest/gtest.h>

#include "CodecTestUtil.h"
#include "imaging/FormatRegistry.h"
#include "imaging/codecs/common/CodecUtil.h"
#include "imaging/qlmQuickPixel.h"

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

// Two pixels of gray and alpha, (200, 64) and (10, 255), in formats that store
// gray with an alpha channel.
std::vector<uint8_t> GrayAlphaTga(uint8_t alphaBits) {
  std::vector<uint8_t> file{0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  PutU16LE(file, 2);
  PutU16LE(file, 1);
  PutU8(file, 16);
  PutU8(file, 0x20u | alphaBits);  // top row first
  for (uint8_t byte : {200, 64, 10, 255}) file.push_back(byte);
  return file;
}

std::vector<uint8_t> GrayAlphaPsd() {
  std::vector<uint8_t> file{'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
  PutU16BE(file, 2);  // channels
  PutU32BE(file, 1);
  PutU32BE(file, 2);
  PutU16BE(file, 8);
  PutU16BE(file, 1);  // gray
  for (int section = 0; section < 3; ++section) PutU32BE(file, 0);
  PutU16BE(file, 0);  // raw planes
  for (uint8_t byte : {200, 10, 64, 255}) file.push_back(byte);
  return file;
}

TEST(TransparencyRead, GrayWithAlphaKeepsBoth) {
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Extension;
    uint32_t First;
  };
  const TCase cases[] = {
      {"tga", GrayAlphaTga(8), "tga", 0x40C8C8C8u},
      {"tga without alpha bits", GrayAlphaTga(0), "tga", 0xFFC8C8C8u},
      {"psd", GrayAlphaPsd(), "psd", 0x40C8C8C8u},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGraphicPtr graphic;
    std::string message;
    ASSERT_TRUE(LoadGraphicFromStream(c.Bytes, c.Extension, graphic, message)) << message;
    TBitmap out;
    ResizeBitmap(2, 1, sfNone, out, *graphic);
    EXPECT_EQ(out.GetPixel(0, 0), c.First);
    EXPECT_EQ(out.GetPixel(1, 0), 0xFF0A0A0Au);
  }
}

}  // namespace
}  // namespace scalora::testing

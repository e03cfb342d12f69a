// Pictures without transparency must keep the exact bytes they resized to
// before alpha-weighted resampling existed: the checksums below were taken
// from that code, over both the whole-picture and the row-by-row path.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "imaging/FormatRegistry.h"
#include "imaging/Resampler.h"
#include "imaging/SizesFromOneDecode.h"
#include "imaging/qlmQuickPixel.h"

namespace scalora {
namespace {

// The FNV-1a step: xor a byte in, then multiply, wrapping at 64 bits. Taking and returning h lets
// calls be chained, so one sum can cover several blocks in order.
uint64_t Fnv(uint64_t h, const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 0x100000001B3ull;
  return h;
}

// Size and format go in first, so that equal bytes in a different shape give another sum. They are
// hashed as they lie in memory, which ties the table to little-endian machines.
uint64_t Checksum(uint64_t h, const TBitmap& b) {
  const int32_t shape[3] = {b.Width(), b.Height(), int32_t(b.PixelFormat())};
  h = Fnv(h, reinterpret_cast<const uint8_t*>(shape), sizeof shape);
  // Counts only bytes that hold pixels, leaving out row padding: 10 pixels at 1 bit take (10 + 7)
  // / 8 = 2 bytes.
  const size_t rowBytes = (size_t(b.Width()) * size_t(BitsPerPixel(b.PixelFormat())) + 7) / 8;
  for (int y = 0; y < b.Height(); ++y) h = Fnv(h, b.ScanLine(y), rowBytes);
  return h;
}

struct TCase {
  const char* file;
  // Indexed by the value of TStretchFilter, so reordering that enum would mismatch the sums.
  uint64_t perFilter[7];  // Box .. Mitchell, a reduction and an enlargement each
};

const TCase kCases[] = {
    {"jpeg/cat_progressive.jpg",
     {0xffbd69d9c0f53112, 0x3ece6d3dd1ceb56, 0xd05e76eb67496e91, 0xa910c75dec9972d6,
      0x5386b646065f9d7a, 0x132f19743f35c0af, 0xdd835c7339cd4a1d}},
    {"jpeg/hopper_gray.jfif",
     {0xa27a789c86a4dc52, 0x803ee50a5a6666ef, 0xc6344b7a4925b138, 0xfa9cca83f13947bd,
      0x8d5f1a6326b7d009, 0x2eab0c3afc224882, 0xe04dfbb6b13b2f8f}},
    {"png/basi2c08.png",
     {0x5b3382c80596322b, 0x3ef636841ce527da, 0x5d57fd76f92df1e, 0x457a7aa97660a546,
      0x45a9c92dba230ffd, 0x81f725165060ab1, 0xf18aa20d7c380a40}},
    {"png/basn3p04.png",
     {0x6c22c50352e3c30d, 0x7393db4e8e551157, 0x19aaa14b5ac0e41d, 0xa119f149a0dcdb2c,
      0xbaae4ce3ec00d2a, 0xb2e00d1612298117, 0x3942b43cb5c3b40f}},
    {"bmp/pal8os2.bmp",
     {0x7c2534e66836abc, 0xade3c00bc7be0578, 0x4c39f11736f1446b, 0x397a495b44d4fa5d,
      0x32704886abc4e18, 0x3ef2abf30b4e39cc, 0x97f5669d8b485ff8}},
    {"bmp/rgb16-565.bmp",
     {0x75986c11439bfa73, 0x8da152bca58a6371, 0xb1b7b2e21ee6a3a4, 0xb038f02db6ca3a40,
      0xf91f94071e792420, 0x745343b6392d2874, 0x433328f23d12a9ad}},
    {"tiff/jello.tif",
     {0x21244c4e3a63a44b, 0x25f9b6c18af5a219, 0xce93c227396a72ed, 0x29268218e6304e34,
      0xbb03bd100c316e8c, 0xbe12261205a630eb, 0x73142793b408fd83}},
    {"tga/200x32_p_bl_raw.tga",
     {0x5d48da76cba6dac9, 0xf6604cebac7bdd01, 0x6005a884ae477472, 0xbcb40b3fca7c7db2,
      0xc60da797d94b1787, 0xb2afba03f50fb1b6, 0x63060a6dcb4fbfea}},
};

TEST(OpaqueOutputs, EveryFilterKeepsTheBytesOfOpaquePictures) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.file);
    TGraphicPtr graphic;
    std::string message;
    ASSERT_TRUE(LoadGraphicFromFile(testing::CorpusDir() + c.file, graphic, message)) << message;
    const int w = graphic->Width(), h = graphic->Height();
    // Integer arithmetic: a 32x32 picture becomes 12x13 and then 49x42. Width and height scale by
    // different factors, so mixing them up would change the result.
    const std::pair<int, int> sizes[] = {{w * 2 / 5, h * 3 / 7}, {w * 3 / 2 + 1, h * 4 / 3}};
    for (int f = 0; f < 7; ++f) {
      SCOPED_TRACE(kFilterNames[f]);
      uint64_t hash = 0xCBF29CE484222325ull;
      for (const auto& [dw, dh] : sizes) {
        TBitmap whole;
        ResizeBitmap(dw, dh, TStretchFilter(f), whole, *graphic);
        std::vector<TResizeRequest> rows{{dw, dh, TStretchFilter(f), {}, false}};
        ResizeToSizes(*graphic, rows, false);
        ASSERT_TRUE(rows[0].Done);
        // The row-by-row path must equal the whole-picture one, which is why a single table serves
        // both.
        EXPECT_EQ(Checksum(0, rows[0].Result), Checksum(0, whole));
        EXPECT_FALSE(whole.HasAlpha());
        // Chains both sizes into one sum, the reduction first; the table holds for this order
        // only.
        hash = Checksum(hash, whole);
      }
      // On failure the new sum is printed in hexadecimal, in the form the table uses.
      EXPECT_EQ(hash, c.perFilter[f]) << std::hex << "0x" << hash;
    }
  }
}

}  // namespace
}  // namespace scalora

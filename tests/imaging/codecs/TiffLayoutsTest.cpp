// TIFF layouts the corpus lacks, written here with libtiff: 16-bit samples,
// tiles, CCITT group 4, gray with alpha, min-is-white.
#include <gtest/gtest.h>

#include "imaging/FormatRegistry.h"
#include "imaging/codecs/tiff/TiffGlue.h"

namespace scalora::testing {
namespace {

// Writes small TIFFs with libtiff in memory, loads them through the registry and checks every
// pixel. Sample is the common source: WriteLayout packs its values into the file with PutSample,
// and Expected converts the same values to the 8 bits the reader should give. A change to the
// pattern therefore reaches both sides, while a change to the packing must match what libtiff
// expects. Read is the pixel format the loaded bitmap must have. One 16-bit CMYK file is built the
// same way and must be refused on loading.
struct TLayout {
  const char* Name;
  uint16_t Bits, Samples, Photometric, Compression;
  bool Tiled;
  TPixelFormat Read;
};

// Sample S of pixel (x, y) at full scale for Bits.
uint32_t Sample(int x, int y, int s, int bits) {
  uint32_t max = (1u << bits) - 1;
  // One bit needs its own pattern, a checkerboard, because the scaling below would give 1 just for
  // the value 255 and 0 for the rest.
  if (bits == 1) return uint32_t((x + y + s) & 1);
  // The pattern wraps at 256 before it is scaled to max. For x, y and s all 1 it is 125, which
  // gives 32125 at 16 bits and 7 at 4 bits.
  return (uint32_t(x * 40 + y * 25 + s * 60) % 256) * max / 255;
}

// Index counts samples from the start of the row, not pixels, and v must fit in bits.
void PutSample(std::vector<uint8_t>& row, int index, uint32_t v, int bits) {
  if (bits == 16) {
    row[size_t(2 * index)] = uint8_t(v);  // native byte order, as libtiff expects
    row[size_t(2 * index + 1)] = uint8_t(v >> 8);
  } else if (bits == 8) {
    row[size_t(index)] = uint8_t(v);
  } else {
    // Samples fill a byte from its high end: at 4 bits, index 0 shifts by 4 and index 1 by 0. The
    // OR keeps the neighbors in the byte, so the row must start out zeroed.
    row[size_t(index * bits / 8)] |= uint8_t(v << (8 - bits - index * bits % 8));
  }
}

// A side of 16 is a valid tile side, so one tile or one strip covers the picture and the same
// buffer serves both.
constexpr int kSide = 16;

std::vector<uint8_t> WriteLayout(const TLayout& l) {
  std::vector<uint8_t> bytes;
  TTiffMemory file(bytes);
  TIFF* tif = file.Handle();
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kSide));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kSide));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.Bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, l.Samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, l.Photometric);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, l.Compression);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // A second or fourth sample is alpha, except in separated pictures, where the fourth is an ink.
  if ((l.Samples == 2 || l.Samples == 4) && l.Photometric != PHOTOMETRIC_SEPARATED) {
    uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
  }
  // Rounds up to whole bytes: 2 for one bit a pixel, 96 for 16-bit RGB.
  size_t rowBytes = (size_t(kSide) * l.Samples * l.Bits + 7) / 8;
  std::vector<uint8_t> image(rowBytes * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      for (int s = 0; s < l.Samples; ++s) {
        // PutSample works on a single row, so the row is copied out with the samples already
        // placed, changed and copied back.
        std::vector<uint8_t> row(image.begin() + std::ptrdiff_t(rowBytes * y), image.begin() + std::ptrdiff_t(rowBytes * (y + 1)));
        PutSample(row, x * l.Samples + s, Sample(x, y, s, l.Bits), l.Bits);
        std::copy(row.begin(), row.end(), image.begin() + std::ptrdiff_t(rowBytes * y));
      }
  if (l.Tiled) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(kSide));
    TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(kSide));
    EXPECT_GE(TIFFWriteEncodedTile(tif, 0, image.data(), tmsize_t(image.size())), 0);
  } else {
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(kSide));
    EXPECT_GE(TIFFWriteEncodedStrip(tif, 0, image.data(), tmsize_t(image.size())), 0);
  }
  // Must precede the return, as closing completes the file in bytes.
  EXPECT_TRUE(file.Close()) << file.FirstError;
  return bytes;
}

// The expected 8-bit value of sample S.
uint32_t Expected(const TLayout& l, int x, int y, int s) {
  uint32_t v = Sample(x, y, s, l.Bits);
  // Dropping the low byte restores the 8-bit pattern exactly, since full scale is 257 times it:
  // 32125 gives 125.
  if (l.Bits == 16) v >>= 8;
  // A 4-bit 7 becomes 7 * 255 / 15 = 119.
  if (l.Bits < 8) v = v * 255 / ((1u << l.Bits) - 1);
  // Inverted last, on the 8-bit scale, so 119 turns into 136. This applies to any sample asked
  // for, alpha included; the min-is-white layouts below have none.
  if (l.Photometric == PHOTOMETRIC_MINISWHITE) v = 255 - v;
  return v;
}

const TLayout kLayouts[] = {
    {"rgb16", 16, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, false, pf24bit},
    {"rgba16_tiled", 16, 4, PHOTOMETRIC_RGB, COMPRESSION_LZW, true, pf32bit},
    {"rgba8_tiled", 8, 4, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, true, pf32bit},
    {"gray16", 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE, false, pf24bit},

    {"gray_alpha8", 8, 2, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, false, pf32bit},
    {"fax_g4", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, false, pf1bit},
    {"fax_g3", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX3, false, pf1bit},
    {"rgb8_packbits", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_PACKBITS, false, pf24bit},
    {"gray8_tiled", 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, true, pf8bit},
    {"gray4_tiled_miniswhite", 4, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_LZW, true, pf4bit},
    {"rgb8_tiled_raw", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, true, pf24bit},
    {"gray8_tiled_lzw", 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, true, pf8bit},
};

TEST(TiffLayouts, DecodeToTheExpectedPixels) {
  for (const TLayout& l : kLayouts) {
    std::vector<uint8_t> bytes = WriteLayout(l);
    TGraphicPtr graphic;
    std::string message;
    ASSERT_TRUE(LoadGraphicFromStream(bytes, "tif", graphic, message)) << l.Name << ": " << message;
    const TBitmap& bitmap = *graphic->Raster();
    EXPECT_EQ(int(bitmap.PixelFormat()), int(l.Read)) << l.Name;
    bool gray = l.Photometric != PHOTOMETRIC_RGB;
    // Alpha is the last sample when there are 2 or 4; -1 stands for none and makes the pixel
    // opaque.
    int alphaSample = l.Samples == 2 || l.Samples == 4 ? l.Samples - 1 : -1;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        uint32_t p = bitmap.GetPixel(x, y);
        // Gray pictures repeat sample 0 in all three channels. In gray_alpha8, pixel (1, 1) has
        // gray 65 and alpha 125, so 0x7D414141 is expected.
        uint32_t r = Expected(l, x, y, 0), g = Expected(l, x, y, gray ? 0 : 1), b = Expected(l, x, y, gray ? 0 : 2);
        uint32_t a = alphaSample < 0 ? 255 : Expected(l, x, y, alphaSample);
        // Exact under faint and zero alpha too: nothing passes through a premultiplied form.
        EXPECT_EQ(p, (a << 24) | (r << 16) | (g << 8) | b) << l.Name << " " << x << "," << y;
      }
  }
}

// libtiff's check lets this layout through and its reader then gives up: the
// file is refused when it is read, not when a task would resize it.
TEST(TiffLayouts, CmykOf16BitsIsRefusedWhenRead) {
  const std::vector<uint8_t> bytes =
      WriteLayout({"cmyk16", 16, 4, PHOTOMETRIC_SEPARATED, COMPRESSION_NONE, false, pf32bit});
  TGraphicPtr graphic;
  std::string message;
  EXPECT_FALSE(LoadGraphicFromStream(bytes, "tif", graphic, message));
  // Searching backwards from position 0 can match just at the start, so this asks whether the
  // message begins with that text.
  EXPECT_EQ(message.rfind("Unsupported TIFF image", 0), 0u) << message;
}

}  // namespace
}  // namespace scalora::testing

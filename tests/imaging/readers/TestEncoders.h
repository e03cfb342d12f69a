#pragma once

// Test-only encoders for formats with few real samples, written from the
// formats' published layouts, to make small fixtures.

#include <cstdint>
#include <vector>

#include "imaging/Bitmap.h"

namespace scalora::testing_readers {

/// A Dr. Halo CUT of 8-bit indexes (row-major Width x Height).
std::vector<uint8_t> EncodeCut(int width, int height, const std::vector<uint8_t>& indexes);
/// A Dr. Halo palette file with 16-bit entries scaled to Max.
std::vector<uint8_t> EncodeHaloPalette(const std::vector<TPaletteEntry>& palette, uint16_t max);
/// A classic Animator cel or picture (magic 0x9119), 8-bit indexes, 6-bit palette of 256 entries.
std::vector<uint8_t> EncodeClassicCel(int width, int height, const std::vector<TPaletteEntry>& palette,
                                      const std::vector<uint8_t>& indexes);

/// A Paint Shop Pro file of the given major version holding one 24-bit raster
/// layer of Layer's size at (Left, Top) on a Width x Height canvas; with Mask
/// the layer also gets a transparency channel of each pixel's red value.
struct TPspFixture {
  int Major = 5;
  int Width = 0, Height = 0;
  int Left = 0, Top = 0;
  int Compression = 0;  // 0 none, 1 RLE, 2 LZ77
  bool Mask = false;
  TBitmap Layer;  // 24 bits, or 8 bits with Palette set
  std::vector<TPaletteEntry> Palette;  // when set: an 8-bit palette image
};
std::vector<uint8_t> EncodePsp(const TPspFixture& fixture);

/// An Arts & Letters drawing: drawing records around its thumbnail, a packed
/// device-independent bitmap (info header, colour table, bottom-up rows) of
/// an 8-bit palette or 24-bit picture. Rle8 packs 8-bit rows in runs;
/// FileHeader puts a "BM" file header before the info header and a gap
/// before the rows. The records before the thumbnail hold header-like
/// bytes that are not a bitmap.
struct TGedFixture {
  TBitmap Thumbnail;
  bool Rle8 = false;
  bool FileHeader = false;
};
std::vector<uint8_t> EncodeGed(const TGedFixture& fixture);

/// Metafile builders: records appended in order, headers filled on Finish.
class TWmfBuilder {
 public:
  TWmfBuilder& Record(uint16_t function, std::vector<int16_t> params);
  /// A placeable metafile with bounds (0, 0, Right, Bottom) at Inch units per inch.
  std::vector<uint8_t> Finish(int16_t right, int16_t bottom, uint16_t inch) const;

 private:
  std::vector<uint8_t> records_;
};

class TEmfBuilder {
 public:
  TEmfBuilder& Record(uint32_t type, std::vector<int32_t> params);
  TEmfBuilder& Raw(uint32_t type, const std::vector<uint8_t>& body);
  /// An enhanced metafile whose frame is (0, 0, Width, Height) hundredths of a millimetre on a 100 dpi-like device.
  std::vector<uint8_t> Finish(int32_t frameWidth, int32_t frameHeight) const;

 private:
  std::vector<uint8_t> records_;
  uint32_t count_ = 0;
};

}  // namespace scalora::testing_readers

// Windows bitmaps: a "BM" file header followed by a DIB, or a bare DIB
// (clipboard dumps, .dib files). Uncompressed ones are kept in file form and
// read a band of rows at a time when resized.
#include <algorithm>
#include <memory>

#include "imaging/StreamedGraphic.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/bmp/Dib.h"
#include "imaging/codecs/common/ByteReader.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

constexpr size_t kFileHeaderSize = 14;

// The DIB's header and where its pixels start.
bool LocateDib(std::span<const uint8_t> data, TDibHeader& header, std::span<const uint8_t>& pixels,
               std::string& message) {
  bool fileHeader = data.size() >= 2 && data[0] == 'B' && data[1] == 'M';
  size_t dibStart = fileHeader ? kFileHeaderSize : 0;
  if (data.size() < dibStart + 4) return Fail(message, "The file is too short to be a bitmap");
  if (!ParseDibHeader(data.subspan(dibStart), 1, header, message)) return false;
  size_t pixelStart = dibStart + header.PaletteEnd;
  if (fileHeader) {
    TByteReader in(data, 10);
    uint32_t offset = in.U32LE();
    // A zero or impossible offset is a writer's slip: the pixels follow the palette.
    if (offset >= pixelStart && offset < data.size()) pixelStart = offset;
  }
  if (pixelStart > data.size()) return Fail(message, "The bitmap data is truncated");
  pixels = data.subspan(pixelStart);
  return true;
}

bool DecodeBmpBitmap(std::span<const uint8_t> data, TBitmap& bitmap, std::string& message) {
  TDibHeader header;
  std::span<const uint8_t> pixels;
  return LocateDib(data, header, pixels, message) && DecodeDibPixels(pixels, header, false, bitmap, message);
}

class TBmpBands : public TInMemoryBands {
 public:
  bool Open(std::span<const uint8_t> data, std::string& message) {
    return LocateDib(data, header_, pixels_, message) &&
           StartDibPixels(pixels_, header_, uint32_t(std::min<int64_t>(header_.Height, 64)), band_, message);
  }

 private:
  void PutRows(TBitmap& band, uint32_t first, uint32_t count) override {
    DibRows(pixels_, header_, false, band, first, count);
  }

  TDibHeader header_;
  std::span<const uint8_t> pixels_;
};

}  // namespace

bool DecodeBmp(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  TDibHeader header;
  std::span<const uint8_t> pixels;
  if (!LocateDib(input.Data, header, pixels, message)) return false;
  const bool banded = header.Compression != kBiRle4 && header.Compression != kBiRle8;
  // The checks of the whole decode, without taking its memory.
  TBitmap probe;
  if (banded && !StartDibPixels(pixels, header, 1, probe, message)) return false;
  static const TBandFormat kFormat{DecodeBmpBitmap, OpenBandReader<TBmpBands>};
  return BandedOrWhole(input, {banded, header.Width, header.Height, DibRowsOpaque(header)}, kFormat, graphic,
                       message);
}

}  // namespace scalora

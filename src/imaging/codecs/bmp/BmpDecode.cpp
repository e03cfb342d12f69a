// Windows bitmaps: a "BM" file header followed by a DIB, or a bare DIB
// (clipboard dumps, .dib files).
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/bmp/Dib.h"
#include "imaging/codecs/common/ByteReader.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {
constexpr size_t kFileHeaderSize = 14;
}

bool DecodeBmp(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  std::span<const uint8_t> data = input.Data;
  bool fileHeader = data.size() >= 2 && data[0] == 'B' && data[1] == 'M';
  size_t dibStart = fileHeader ? kFileHeaderSize : 0;
  if (data.size() < dibStart + 4) {
    message = "The file is too short to be a bitmap";
    return false;
  }
  TDibHeader header;
  if (!ParseDibHeader(data.subspan(dibStart), 1, header, message)) return false;
  size_t pixelStart = dibStart + header.PaletteEnd;
  if (fileHeader) {
    TByteReader in(data, 10);
    uint32_t offset = in.U32LE();
    // A zero or impossible offset is a writer's slip: the pixels follow the palette.
    if (offset >= pixelStart && offset < data.size()) pixelStart = offset;
  }
  if (pixelStart > data.size()) {
    message = "The bitmap data is truncated";
    return false;
  }
  TBitmap bitmap;
  if (!DecodeDibPixels(data.subspan(pixelStart), header, false, bitmap, message)) return false;
  graphic = MakeRasterResult(std::move(bitmap));
  return true;
}

}  // namespace scalora

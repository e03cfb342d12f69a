// Writes flat Photoshop files: RGB, or RGB plus alpha when the bitmap has
// alpha, 8 bits per channel, PackBits coded, no layers.
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"
#include "imaging/codecs/common/PackBits.h"

namespace scalora {

bool WritePsd(const TBitmap& source, std::vector<uint8_t>& bytes, std::string& message) {
  if (!SidesFit(source, 30000, "A Photoshop file", message)) return false;
  // Asked of the source, because the working copy becomes 32-bit whatever it was before.
  const int channels = source.HasAlpha() ? 4 : 3;
  TBitmap bitmap = source;
  bitmap.SetPixelFormat(pf32bit);
  const size_t width = size_t(bitmap.Width()), height = size_t(bitmap.Height());
  bytes = {'8', 'B', 'P', 'S'};
  PutU16BE(bytes, 1);
  bytes.resize(bytes.size() + 6, 0);
  PutU16BE(bytes, uint32_t(channels));
  PutU32BE(bytes, uint32_t(height));
  PutU32BE(bytes, uint32_t(width));
  PutU16BE(bytes, 8);
  PutU16BE(bytes, 3);  // RGB
  // Colour data, resources and layers are left empty, each just a zero length.
  for (int section = 0; section < 3; ++section) PutU32BE(bytes, 0);
  PutU16BE(bytes, 1);  // PackBits
  // A row's packed length is known only after packing, so the table is reserved here and filled in
  // row by row. It is addressed by offset because Bytes may reallocate as it grows.
  const size_t counts = bytes.size();
  bytes.resize(counts + height * size_t(channels) * 2, 0);
  std::vector<uint8_t> row(width);
  for (int c = 0; c < channels; ++c) {
    const size_t offset = c < 3 ? size_t(2 - c) : 3;
    for (size_t y = 0; y < height; ++y) {
      const uint8_t* line = bitmap.ScanLine(int(y));
      for (size_t x = 0; x < width; ++x) row[x] = line[x * 4 + offset];
      const size_t start = bytes.size();
      PackBits(row, bytes);
      // With 100 rows, row 5 of channel 1 has its length at Counts + 210. The limit of 30000 on a
      // side keeps packed lengths within 16 bits.
      const size_t length = bytes.size() - start, at = counts + (size_t(c) * height + y) * 2;
      bytes[at] = uint8_t(length >> 8);
      bytes[at + 1] = uint8_t(length);
    }
  }
  return true;
}

}  // namespace scalora

// Writes run-length coded SGI images with 3 channels, or 4 when the bitmap has alpha.
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

// Packs a bitmap into a whole SGI file in memory. WriteSgi lays down the header and two zeroed
// tables, then walks channel by channel and row by row, has EncodeRow append each packed row, and
// goes back to fill in where that row starts and how long it is. The tables need their full size
// before the first row is appended, because the offsets count from the start of the file.
void EncodeRow(std::span<const uint8_t> row, std::vector<uint8_t>& out) {
  size_t i = 0;
  const size_t n = row.size();
  while (i < n) {
    size_t run = 1;
    while (i + run < n && run < 127 && row[i + run] == row[i]) ++run;
    // Shorter repeats stay in literal packets: 7 7 7 7 5 6 becomes 04 07 82 05 06 00.
    if (run >= 3) {
      out.push_back(uint8_t(run));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    // Fewer than three equal samples start here, so the loop below takes at least one; a count of
    // 0 would end the row.
    size_t start = i;
    while (i < n && i - start < 127 && !(i + 2 < n && row[i] == row[i + 1] && row[i] == row[i + 2])) ++i;
    out.push_back(uint8_t(0x80 | (i - start)));
    out.insert(out.end(), row.begin() + static_cast<ptrdiff_t>(start), row.begin() + static_cast<ptrdiff_t>(i));
  }
  out.push_back(0);
}

}  // namespace

bool WriteSgi(const TBitmap& source, std::vector<uint8_t>& bytes, std::string& message) {
  if (!SidesFit(source, 65535, "An SGI file", message)) return false;
  const bool alpha = source.HasAlpha();
  TBitmap bitmap = source;
  bitmap.SetPixelFormat(pf32bit);
  const int channels = alpha ? 4 : 3;
  const size_t height = size_t(bitmap.Height()), width = size_t(bitmap.Width());
  bytes.clear();
  PutU16BE(bytes, 474);
  bytes.push_back(1);  // run-length coded
  bytes.push_back(1);  // one byte per sample
  PutU16BE(bytes, 3);
  PutU16BE(bytes, uint32_t(width));
  PutU16BE(bytes, uint32_t(height));
  PutU16BE(bytes, uint32_t(channels));
  PutU32BE(bytes, 0);
  PutU32BE(bytes, 255);
  bytes.resize(512, 0);
  const size_t tables = bytes.size();
  bytes.resize(tables + height * size_t(channels) * 8, 0);
  std::vector<uint8_t> row(width);
  for (int c = 0; c < channels; ++c) {
    // The 32-bit rows hold B, G, R, A, so red (c = 0) is read from byte 2.
    const size_t offset = c < 3 ? size_t(2 - c) : 3;
    for (size_t y = 0; y < height; ++y) {
      const uint8_t* line = bitmap.ScanLine(int(height - 1 - y));
      for (size_t x = 0; x < width; ++x) row[x] = line[x * 4 + offset];
      const size_t start = bytes.size();
      EncodeRow(row, bytes);
      const size_t index = size_t(c) * height + y;
      for (int k = 0; k < 4; ++k) {
        bytes[tables + index * 4 + size_t(k)] = uint8_t(start >> (24 - 8 * k));
        bytes[tables + (height * size_t(channels) + index) * 4 + size_t(k)] =
            uint8_t((bytes.size() - start) >> (24 - 8 * k));
      }
    }
  }
  return true;
}

}  // namespace scalora

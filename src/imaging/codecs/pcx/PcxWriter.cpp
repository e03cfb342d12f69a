// Writes version 5 PCX files: 8 bits with the 256-colour palette at the end,
// or 24 bits as three planes, run-length coded.
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

void EncodeLine(std::span<const uint8_t> line, std::vector<uint8_t>& out) {
  size_t i = 0;
  while (i < line.size()) {
    size_t run = 1;
    while (i + run < line.size() && run < 63 && line[i + run] == line[i]) ++run;
    if (run > 1 || (line[i] & 0xC0) == 0xC0) out.push_back(uint8_t(0xC0 | run));
    out.push_back(line[i]);
    i += run;
  }
}

void PutHeader(const TBitmap& bitmap, int planes, size_t bytesPerLine, std::vector<uint8_t>& out) {
  out.assign(128, 0);
  out[0] = 0x0A;
  out[1] = 5;
  out[2] = 1;
  out[3] = 8;
  auto put16 = [&out](size_t at, uint32_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
  };
  put16(8, uint32_t(bitmap.Width() - 1));
  put16(10, uint32_t(bitmap.Height() - 1));
  put16(12, 96);
  put16(14, 96);
  out[65] = uint8_t(planes);
  put16(66, uint32_t(bytesPerLine));
  put16(68, 1);
}

}  // namespace

bool WritePcx(const TBitmap& source, std::vector<uint8_t>& bytes, std::string& message) {
  // The bytes of a line are even and their count is a 16-bit field.
  if (!SidesFit(source, 65534, "A PCX file", message)) return false;
  TBitmap bitmap = source;
  const bool indexed = IsPaletteFormat(bitmap.PixelFormat());
  bitmap.SetPixelFormat(indexed ? pf8bit : pf24bit);
  const int planes = indexed ? 1 : 3;
  const size_t bytesPerLine = (size_t(bitmap.Width()) + 1) & ~size_t(1);
  PutHeader(bitmap, planes, bytesPerLine, bytes);
  std::vector<uint8_t> line(bytesPerLine);
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int p = 0; p < planes; ++p) {
      for (int x = 0; x < bitmap.Width(); ++x) line[size_t(x)] = indexed ? row[x] : row[size_t(x) * 3 + size_t(2 - p)];
      EncodeLine(line, bytes);
    }
  }
  if (indexed) {
    bytes.push_back(0x0C);
    auto palette = bitmap.Palette();
    palette.resize(256);
    for (const auto& e : palette) bytes.insert(bytes.end(), {e.Red, e.Green, e.Blue});
  }
  return true;
}

}  // namespace scalora

// Dr. Halo CUT: width, height and a reserved word, then each scan line as a
// byte count and run-length data. Colours come from the .pal file of the
// same name beside it; without one the indexes show as gray levels.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/ByteReader.h"
#include "imaging/codecs/common/CodecUtil.h"
#include "support/FileUtils.h"

namespace scalora {

namespace {

constexpr size_t kMaxPaletteFile = 64 * 1024;
constexpr size_t kPaletteHeader = 40;
constexpr size_t kPaletteBlock = 512;

std::vector<uint8_t> ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::vector<uint8_t> bytes;
  char c;
  while (bytes.size() <= kMaxPaletteFile && in.get(c)) bytes.push_back(uint8_t(c));
  return bytes.size() > kMaxPaletteFile ? std::vector<uint8_t>() : bytes;
}

// A palette file: "AH", version, size, type, subtype, board, graphics mode, then the
// largest index and the largest value of each channel; entries are three
// 16-bit values and never cross a 512-byte block.
bool ParsePalette(std::span<const uint8_t> data, std::vector<TPaletteEntry>& palette) {
  TByteReader in(data);
  if (in.U8() != 'A' || in.U8() != 'H') return false;
  in.Seek(12);
  const size_t count = size_t(in.U16LE()) + 1;
  const uint32_t maxima[3] = {in.U16LE(), in.U16LE(), in.U16LE()};
  if (!in.Ok() || count > 256 || maxima[0] == 0 || maxima[1] == 0 || maxima[2] == 0) return false;
  palette.assign(256, TPaletteEntry{});
  size_t pos = kPaletteHeader;
  for (size_t i = 0; i < count; ++i) {
    if (pos % kPaletteBlock + 6 > kPaletteBlock) pos += kPaletteBlock - pos % kPaletteBlock;
    in.Seek(pos);
    uint8_t rgb[3];
    for (int c = 0; c < 3; ++c) rgb[c] = uint8_t(std::min<uint32_t>(in.U16LE(), maxima[c]) * 255 / maxima[c]);
    if (!in.Ok()) return false;
    palette[i] = {rgb[0], rgb[1], rgb[2], 0};
    pos += 6;
  }
  return true;
}

std::vector<TPaletteEntry> PaletteBeside(const std::string& fileName) {
  std::vector<TPaletteEntry> palette;
  if (fileName.empty()) return GrayPalette(256);
  const std::string base = fileName.substr(0, fileName.size() - ExtractFileExt(fileName).size());
  for (const char* ext : {".pal", ".PAL", ".Pal"}) {
    if (!FileExists(base + ext)) continue;
    if (ParsePalette(ReadSmallFile(base + ext), palette)) return palette;
  }
  return GrayPalette(256);
}

// One line: a high bit repeats the next byte (count & 0x7F) times, else count bytes follow; 0 ends the line.
bool UnpackLine(std::span<const uint8_t> source, uint8_t* row, size_t width) {
  size_t in = 0, x = 0;
  while (in < source.size()) {
    const uint8_t b = source[in++];
    const size_t count = b & 0x7F;
    if (count == 0) break;
    if (x + count > width) return false;
    if (b & 0x80) {
      if (in >= source.size()) return false;
      std::fill_n(row + x, count, source[in++]);
    } else {
      if (in + count > source.size()) return false;
      std::copy_n(source.begin() + static_cast<ptrdiff_t>(in), count, row + x);
      in += count;
    }
    x += count;
  }
  return true;
}

}  // namespace

bool DecodeCut(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  TByteReader in(input.Data);
  const int width = in.U16LE(), height = in.U16LE();
  in.U16LE();
  if (!in.Ok()) {
    message = "Not a Dr. Halo CUT file";
    return false;
  }
  // Every line takes at least its two-byte count.
  if (size_t(height) * 2 > in.Remaining()) {
    message = "The CUT image data is truncated";
    return false;
  }
  TBitmap bitmap;
  if (!AllocateBitmap(bitmap, width, height, pf8bit, message)) return false;
  bitmap.SetPalette(PaletteBeside(input.FileName));
  for (int y = 0; y < height; ++y) {
    auto line = in.Bytes(in.U16LE());
    if (!in.Ok() || !UnpackLine(line, bitmap.ScanLine(y), size_t(width))) {
      message = "The CUT image data is truncated or corrupt";
      return false;
    }
  }
  graphic = MakeRasterResult(std::move(bitmap));
  return true;
}

}  // namespace scalora

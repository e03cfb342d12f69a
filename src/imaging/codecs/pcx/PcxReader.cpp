// ZSoft PCX: 128-byte header, run-length coded scan lines of planes.
#include <algorithm>
#include <array>

#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/ByteReader.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

constexpr size_t kHeaderSize = 128;

struct TPcxHeader {
  int Version = 0;
  int BitsPerPlane = 0;
  int Planes = 0;
  int64_t Width = 0;
  int64_t Height = 0;
  size_t BytesPerLine = 0;
  bool RunLength = true;  // else the lines are stored as they are
  std::span<const uint8_t> HeaderPalette;
};

// The EGA colours, used when the header carries no palette (version 3 and 4 files).
const uint8_t kEgaPalette[16][3] = {{0, 0, 0},       {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                    {170, 0, 0},     {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                    {85, 85, 85},    {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                    {255, 85, 85},   {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

bool ReadHeader(std::span<const uint8_t> data, TPcxHeader& h, std::string& message) {
  TByteReader in(data);
  uint8_t maker = in.U8();
  h.Version = in.U8();
  uint8_t encoding = in.U8();
  h.BitsPerPlane = in.U8();
  int xMin = in.U16LE(), yMin = in.U16LE(), xMax = in.U16LE(), yMax = in.U16LE();
  in.Skip(4);
  h.HeaderPalette = in.Bytes(48);
  in.Skip(1);
  h.Planes = in.U8();
  h.BytesPerLine = in.U16LE();
  if (!in.Ok() || data.size() < kHeaderSize || maker != 0x0A || encoding > 1) {
    message = "Not a PCX file";
    return false;
  }
  h.RunLength = encoding == 1;
  h.Width = int64_t(xMax) - xMin + 1;
  h.Height = int64_t(yMax) - yMin + 1;
  const bool planar = h.BitsPerPlane == 1 && h.Planes >= 1 && h.Planes <= 4;
  const bool packed = (h.BitsPerPlane == 2 || h.BitsPerPlane == 4 || h.BitsPerPlane == 8) && h.Planes == 1;
  const bool rgb = h.BitsPerPlane == 8 && (h.Planes == 3 || h.Planes == 4);
  if (!planar && !packed && !rgb) {
    message = "PCX files with " + std::to_string(h.BitsPerPlane) + " bits in " + std::to_string(h.Planes) +
              " planes are not supported";
    return false;
  }
  if (h.Width > 0 && h.BytesPerLine * 8 < uint64_t(h.Width) * uint64_t(h.BitsPerPlane)) {
    message = "The PCX header gives fewer bytes per line than the width needs";
    return false;
  }
  return true;
}

// Decodes the run-length data of all lines; false when the data ends first.
bool Unpack(std::span<const uint8_t> source, std::vector<uint8_t>& out) {
  size_t in = 0, done = 0;
  while (done < out.size()) {
    if (in >= source.size()) return false;
    uint8_t b = source[in++];
    size_t count = 1;
    if ((b & 0xC0) == 0xC0) {
      count = b & 0x3F;
      if (in >= source.size()) return false;
      b = source[in++];
    }
    count = std::min(count, out.size() - done);
    std::fill_n(out.begin() + static_cast<ptrdiff_t>(done), count, b);
    done += count;
  }
  return true;
}

std::vector<TPaletteEntry> HeaderPalette(const TPcxHeader& h, int colours) {
  std::vector<TPaletteEntry> palette(colours);
  const bool hasPalette = h.Version != 3 && h.Version != 4;
  for (int i = 0; i < colours && i < 16; ++i) {
    const uint8_t* c = hasPalette ? &h.HeaderPalette[size_t(i) * 3] : kEgaPalette[i];
    palette[i] = {c[0], c[1], c[2], 0};
  }
  return palette;
}

// The 256-colour palette after the 0x0C marker at the end of version 5 files; gray otherwise.
std::vector<TPaletteEntry> TrailingPalette(std::span<const uint8_t> data) {
  if (data.size() < kHeaderSize + 769 || data[data.size() - 769] != 0x0C) return GrayPalette(256);
  std::vector<TPaletteEntry> palette(256);
  const uint8_t* p = data.data() + data.size() - 768;
  for (auto& e : palette) {
    e = {p[0], p[1], p[2], 0};
    p += 3;
  }
  return palette;
}

void PlanarRow(const TPcxHeader& h, const uint8_t* line, TBitmap& bitmap, int y) {
  uint8_t* row = bitmap.ScanLine(y);
  for (int x = 0; x < bitmap.Width(); ++x) {
    int index = 0;
    for (int p = 0; p < h.Planes; ++p)
      index |= ((line[size_t(p) * h.BytesPerLine + size_t(x >> 3)] >> (7 - (x & 7))) & 1) << p;
    uint8_t& byte = row[x >> 1];
    byte = (x & 1) ? uint8_t(byte | index) : uint8_t(index << 4);
  }
}

void PackedRow(const TPcxHeader& h, const uint8_t* line, TBitmap& bitmap, int y) {
  uint8_t* row = bitmap.ScanLine(y);
  if (h.BitsPerPlane != 2) {
    std::copy_n(line, std::min<size_t>(h.BytesPerLine, size_t(bitmap.Stride())), row);
    return;
  }
  for (int x = 0; x < bitmap.Width(); ++x) {
    int index = (line[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    uint8_t& byte = row[x >> 1];
    byte = (x & 1) ? uint8_t(byte | index) : uint8_t(index << 4);
  }
}

void RgbRow(const TPcxHeader& h, const uint8_t* line, TBitmap& bitmap, int y) {
  for (int p = 0; p < h.Planes; ++p)
    PutChannel(bitmap, y, p, {line + size_t(p) * h.BytesPerLine, size_t(bitmap.Width())});
}

TPixelFormat FormatOf(const TPcxHeader& h) {
  if (h.Planes == 1 && h.BitsPerPlane == 1) return pf1bit;
  if (h.BitsPerPlane == 8) return h.Planes == 1 ? pf8bit : (h.Planes == 3 ? pf24bit : pf32bit);
  return pf4bit;
}

bool ReadLines(const TPcxHeader& h, std::span<const uint8_t> source, std::vector<uint8_t>& out) {
  if (h.RunLength) return Unpack(source, out);
  if (source.size() < out.size()) return false;
  std::copy_n(source.begin(), out.size(), out.begin());
  return true;
}

}  // namespace

bool DecodePcx(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  TPcxHeader h;
  if (!ReadHeader(input.Data, h, message)) return false;
  const size_t lineBytes = h.BytesPerLine * size_t(h.Planes);
  // Each compressed byte gives at most 63 bytes, so larger claims are refused before allocating.
  if (lineBytes * size_t(h.Height) / 63 > input.Data.size()) {
    message = "The PCX image data is truncated";
    return false;
  }
  TBitmap bitmap;
  const TPixelFormat format = FormatOf(h);
  if (!AllocateBitmap(bitmap, h.Width, h.Height, format, message)) return false;
  std::vector<uint8_t> lines(lineBytes * size_t(h.Height));
  if (!ReadLines(h, input.Data.subspan(kHeaderSize), lines)) {
    message = "The PCX image data is truncated";
    return false;
  }
  if (format == pf1bit) bitmap.SetPalette({{0, 0, 0, 0}, {255, 255, 255, 0}});
  else if (format == pf4bit) bitmap.SetPalette(HeaderPalette(h, 1 << (h.BitsPerPlane * h.Planes)));
  else if (format == pf8bit) bitmap.SetPalette(TrailingPalette(input.Data));
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* line = lines.data() + size_t(y) * lineBytes;
    if (format == pf4bit && h.BitsPerPlane == 1) PlanarRow(h, line, bitmap, y);
    else if (format == pf24bit || format == pf32bit) RgbRow(h, line, bitmap, y);
    else PackedRow(h, line, bitmap, y);
  }
  graphic = MakeRasterResult(std::move(bitmap));
  return true;
}

}  // namespace scalora

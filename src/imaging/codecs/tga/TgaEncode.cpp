// Run-length TGA, top row first: type 10 at 16, 24 or 32 bits per pixel,
// type 9 with a 256-entry colour map of 24-bit entries for palette bitmaps
// (1- and 4-bit ones are written as 8 bits).
#include <cstring>

#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

constexpr int kMaxPacket = 128;
constexpr uint8_t kTopLeftOrigin = 0x20;

// Packets never cross rows: a run of 2 or more equal pixels becomes a run
// packet, the rest raw packets.
void EncodeRow(const uint8_t* row, int width, size_t bytes, std::vector<uint8_t>& out) {
  auto same = [&](int a, int b) { return std::memcmp(row + size_t(a) * bytes, row + size_t(b) * bytes, bytes) == 0; };
  int x = 0;
  while (x < width) {
    int run = 1;
    while (x + run < width && run < kMaxPacket && same(x, x + run)) ++run;
    if (run >= 2) {
      out.push_back(uint8_t(0x80 | (run - 1)));
      out.insert(out.end(), row + size_t(x) * bytes, row + size_t(x + 1) * bytes);
      x += run;
      continue;
    }
    int raw = 1;
    while (x + raw < width && raw < kMaxPacket && !(x + raw + 1 < width && same(x + raw, x + raw + 1))) ++raw;
    out.push_back(uint8_t(raw - 1));
    out.insert(out.end(), row + size_t(x) * bytes, row + size_t(x + raw) * bytes);
    x += raw;
  }
}

TBitmap Prepared(const TBitmap& bitmap) {
  TBitmap copy = bitmap;
  TPixelFormat format = bitmap.PixelFormat();
  if (format == pf1bit || format == pf4bit) copy.SetPixelFormat(pf8bit);
  if (format == pf16bit) copy.SetPixelFormat(pf15bit);
  if (format == pfDevice || format == pfCustom) copy.SetPixelFormat(pf32bit);
  return copy;
}

}  // namespace

bool WriteTga(const TBitmap& source, std::vector<uint8_t>& out, std::string& message) {
  if (!SidesFit(source, 0xFFFF, "A TGA file", message)) return false;
  TBitmap bitmap = Prepared(source);
  bool mapped = bitmap.PixelFormat() == pf8bit;
  int depth = mapped ? 8 : BitsPerPixel(bitmap.PixelFormat());
  out.clear();
  PutU8(out, 0);                 // no image id
  PutU8(out, mapped ? 1 : 0);    // colour map type
  PutU8(out, mapped ? 9 : 10);   // image type
  PutU16LE(out, 0);              // first map entry
  PutU16LE(out, mapped ? 256 : 0);
  PutU8(out, mapped ? 24 : 0);
  PutU16LE(out, 0);              // x origin
  PutU16LE(out, 0);              // y origin
  PutU16LE(out, uint32_t(bitmap.Width()));
  PutU16LE(out, uint32_t(bitmap.Height()));
  PutU8(out, uint32_t(depth));
  PutU8(out, kTopLeftOrigin | (depth == 32 ? 8 : 0));
  if (mapped) {
    for (size_t i = 0; i < 256; ++i) {
      TPaletteEntry e = i < bitmap.Palette().size() ? bitmap.Palette()[i] : TPaletteEntry{};
      out.insert(out.end(), {e.Blue, e.Green, e.Red});
    }
  }
  size_t bytes = size_t(depth / 8);
  for (int y = 0; y < bitmap.Height(); ++y) EncodeRow(bitmap.ScanLine(y), bitmap.Width(), bytes, out);
  return true;
}

}  // namespace scalora

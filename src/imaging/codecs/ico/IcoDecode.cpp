// Windows icons: the largest, then deepest, image of the directory, stored as
// a DIB with an AND mask or as a PNG stream.
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/bmp/Dib.h"
#include "imaging/codecs/common/ByteReader.h"
#include "imaging/codecs/common/CodecUtil.h"
#include "imaging/codecs/ico/IconGraphic.h"
#include "imaging/codecs/png/Png.h"

namespace scalora {

namespace {

constexpr size_t kEntrySize = 16;

// The zero size matters: PickEntry starts from it, and any real entry has a larger area.
struct TIconEntry {
  int Width = 0, Height = 0, Bits = 0;
  uint32_t Size = 0, Offset = 0;
};

bool PickEntry(TByteReader& in, TIconEntry& best, std::string& message) {
  uint16_t reserved = in.U16LE(), type = in.U16LE(), count = in.U16LE();
  if (!in.Ok() || reserved != 0 || (type != 1 && type != 2) || count == 0)
    return Fail(message, "The file is not a Windows icon");
  // Proves the whole directory present, so the loop reads without further checks: 47 bytes left
  // hold 2 entries, too few for a count of 3.
  if (in.Remaining() / kEntrySize < count) return Fail(message, "The icon directory is truncated");
  for (int i = 0; i < count; ++i) {
    TIconEntry e;
    e.Width = in.U8();
    e.Height = in.U8();
    in.Skip(4);
    e.Bits = in.U16LE();
    e.Size = in.U32LE();
    e.Offset = in.U32LE();
    // The size fields are single bytes, in which 0 stands for 256.
    if (e.Width == 0) e.Width = 256;
    if (e.Height == 0) e.Height = 256;
    int64_t area = int64_t(e.Width) * e.Height, bestArea = int64_t(best.Width) * best.Height;
    // Ranks by the directory's fields, not the images' own headers. Of 32x32 at 32 bits, 48x48 at
    // 4 and 48x48 at 32, the last wins; full ties keep the earlier entry.
    if (area > bestArea || (area == bestArea && e.Bits > best.Bits)) best = e;
  }
  return true;
}

// The mask from the alpha channel: set only where nothing shows, so that soft
// shadows and smoothed edges keep their partial cover.
TBitmap MaskFromAlpha(const TBitmap& color) {
  TBitmap mask = MakeIconMask(color.Width(), color.Height());
  for (int y = 0; y < color.Height(); ++y)
    for (int x = 0; x < color.Width(); ++x)
      if ((color.GetPixel(x, y) >> 24) == 0) mask.ScanLine(y)[x >> 3] |= uint8_t(0x80 >> (x & 7));
  return mask;
}

// The reverse of MaskFromAlpha: a set mask bit means transparent. Needs 32-bit rows, and changes
// only their alpha bytes. For x = 10 the bit is in byte 1, shifted down by 5.
void AlphaFromMask(TBitmap& color, const TBitmap& mask) {
  for (int y = 0; y < color.Height(); ++y) {
    uint8_t* row = color.ScanLine(y);
    for (int x = 0; x < color.Width(); ++x)
      row[4 * x + 3] = ((mask.ScanLine(y)[x >> 3] >> (7 - (x & 7))) & 1) ? 0 : 255;
  }
}

// The AND mask after the colour rows; an icon whose mask is cut short keeps its
// alpha (32-bit images) or shows opaque.
TBitmap ReadAndMask(std::span<const uint8_t> rest, const TDibHeader& h, const TBitmap& color) {
  // Mask rows are padded to 4 bytes like other DIB rows: a width of 48 has 6 bytes of bits in a
  // row of 8, hence the separate copy length below.
  uint64_t rowBytes = DibRowBytes(h.Width, 1);
  if (uint64_t(rest.size()) < rowBytes * uint64_t(h.Height))
    return h.BitCount == 32 ? MaskFromAlpha(color) : MakeIconMask(color.Width(), color.Height());
  TBitmap mask = MakeIconMask(color.Width(), color.Height());
  for (int y = 0; y < mask.Height(); ++y) {
    const uint8_t* src = rest.data() + rowBytes * uint64_t(y);
    // DIB rows run bottom to top unless TopDown is set, so the first stored row normally lands on
    // the last line.
    std::copy(src, src + (mask.Width() + 7) / 8, mask.ScanLine(h.TopDown ? y : mask.Height() - 1 - y));
  }
  return mask;
}

bool AnyAlphaSet(const TBitmap& color) {
  for (int y = 0; y < color.Height(); ++y)
    for (int x = 0; x < color.Width(); ++x)
      if (color.ScanLine(y)[4 * x + 3] != 0) return true;
  return false;
}

bool DecodeDibEntry(std::span<const uint8_t> data, TBitmap& color, TBitmap& mask, std::string& message) {
  TDibHeader h;
  // The 2 is there because an icon's DIB states a height that covers colour and mask rows
  // together, 64 for a 32x32 image; h.Height serves below as the colour rows alone.
  if (!ParseDibHeader(data, 2, h, message)) return false;
  if (h.Compression != kBiRgb) return Fail(message, "Compressed icon images are not supported");
  auto pixels = data.subspan(h.PaletteEnd);
  if (!DecodeDibPixels(pixels, h, true, color, message)) return false;
  uint64_t colorBytes = DibRowBytes(h.Width, h.BitCount) * uint64_t(h.Height);
  // The mask follows the colour rows directly: at 32x32 and 4 bits it starts 16 * 32 = 512 bytes
  // in. Nothing left gives an empty span, which ReadAndMask handles as a mask cut short.
  auto rest = colorBytes < pixels.size() ? pixels.subspan(size_t(colorBytes)) : std::span<const uint8_t>();
  mask = ReadAndMask(rest, h, color);
  bool hasAlpha = h.BitCount == 32 && AnyAlphaSet(color);
  // Comes after the alpha test, which looks at the decoded bytes, and before AlphaFromMask, which
  // needs a fourth byte per pixel.
  color.SetPixelFormat(pf32bit);
  // Older 32-bit icons leave the alpha bytes 0 and rely on the mask.
  if (!hasAlpha) AlphaFromMask(color, mask);
  return true;
}

}  // namespace

bool DecodeIco(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  TByteReader in(input.Data);
  TIconEntry entry;
  if (!PickEntry(in, entry, message)) return false;
  // Offset is tested first so that the subtraction cannot wrap below zero.
  if (entry.Offset > input.Data.size() || entry.Size > input.Data.size() - entry.Offset)
    return Fail(message, "The icon image lies outside the file");
  auto data = input.Data.subspan(entry.Offset, entry.Size);
  TBitmap color, mask;
  // The image's own first bytes decide the format. A PNG entry carries no AND mask, so one is made
  // from its alpha after the conversion to 32 bits.
  if (IsPngSignature(data)) {
    if (!DecodePngBitmap(data, color, message)) return false;
    color.SetPixelFormat(pf32bit);
    mask = MaskFromAlpha(color);
  } else if (!DecodeDibEntry(data, color, mask, message)) {
    return false;
  }
  graphic = std::make_unique<TIconGraphic>(std::move(color), std::move(mask));
  return true;
}

}  // namespace scalora

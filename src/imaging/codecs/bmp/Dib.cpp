/*
 * Turns a DIB header and its stored rows into a TBitmap. ParseDibHeader fills a TDibHeader, and
 * the pixel functions work from that header and a span that starts at the first stored row.
 * StartDibPixels checks the size and data length and allocates the target; uncompressed rows then
 * go through DibRows, while run-length data goes through TRleDecoder, which needs the whole bitmap
 * at once. TargetFormat decides for all of them which pixel format results and whether rows can be
 * copied as stored.
 */
#include "imaging/codecs/bmp/Dib.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "imaging/ImageLimits.h"
#include "imaging/codecs/common/ByteReader.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

const char kTruncated[] = "The bitmap data is truncated";

bool ValidBitCount(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

TPixelFormat FormatForBits(int bits) {
  switch (bits) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 24: return pf24bit;
    default: return pf32bit;
  }
}

// Deeper images have no palette to read here. A count of 0, or one above the maximum, means a full
// table, so a 4-bit image gets 16 entries. Entries are stored blue first, in 3 bytes after a
// 12-byte header and 4 otherwise. Padding to the full size lets every index find an entry.
bool ReadPalette(TByteReader& in, TDibHeader& h, uint32_t colorsUsed, std::string& message) {
  if (h.BitCount > 8) return true;
  uint32_t full = 1u << h.BitCount;
  uint32_t count = (colorsUsed == 0 || colorsUsed > full) ? full : colorsUsed;
  size_t entrySize = h.HeaderSize == 12 ? 3 : 4;
  // Some writers claim more colours than they store; take what is there.
  size_t available = in.Remaining() / entrySize;
  if (available < count) count = static_cast<uint32_t>(available);
  if (count == 0) return Fail(message, "The bitmap has no colour table");
  for (uint32_t i = 0; i < count; ++i) {
    auto e = in.Bytes(entrySize);
    h.Palette.push_back({e[2], e[1], e[0], 0});
  }
  PadPalette(h.Palette, h.BitCount);
  return true;
}

}  // namespace

// Rounds the row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
// words, so 12 bytes.
uint64_t DibRowBytes(int64_t width, int bitCount) { return ((uint64_t(width) * uint64_t(bitCount) + 31) / 32) * 4; }

// The reader's position carries the layout: header, then any masks stored after it, then the
// palette. These steps must stay in that order, since PaletteEnd is simply where reading stopped.
bool ParseDibHeader(std::span<const uint8_t> data, int heightDivisor, TDibHeader& h, std::string& message) {
  TByteReader in(data);
  h.HeaderSize = in.U32LE();
  uint32_t colorsUsed = 0;
  if (h.HeaderSize == 12) {
    h.Width = in.U16LE();
    h.Height = int16_t(in.U16LE());
    in.U16LE();
    h.BitCount = in.U16LE();
  } else if (h.HeaderSize >= 16 && h.HeaderSize <= 124) {
    h.Width = in.S32LE();
    h.Height = in.S32LE();
    in.U16LE();
    h.BitCount = in.U16LE();
    if (h.HeaderSize >= 20) h.Compression = in.U32LE();
    if (h.HeaderSize >= 36) {
      // Steps from offset 20 to 32, where the colour count lies; that is why at least 36 header
      // bytes are required.
      in.Skip(12);
      colorsUsed = in.U32LE();
    }
    if (h.HeaderSize >= 52) {
      // Headers this long hold the masks themselves, at offset 40; a fourth, for alpha, fits only
      // from 56 bytes on.
      in.Seek(40);
      for (int i = 0; i < (h.HeaderSize >= 56 ? 4 : 3); ++i) h.Masks[size_t(i)] = in.U32LE();
    }
  } else {
    return Fail(message, "Unknown bitmap header size " + std::to_string(h.HeaderSize));
  }
  if (!in.Ok()) return Fail(message, kTruncated);
  // OS/2 2.x headers reuse compression 3 and 4 for Huffman and RLE24.
  if (h.HeaderSize == 64 && h.Compression >= 3) return Fail(message, "OS/2 compressed bitmaps are not supported");
  // Jumps over header fields that were not read, to where separate masks or the palette begin.
  in.Seek(h.HeaderSize);
  if (!in.Ok()) return Fail(message, kTruncated);
  if (h.Height < 0) {
    h.TopDown = true;
    h.Height = -h.Height;
  }
  // The sign is removed first, so the division sees a positive height: an icon entry storing 64
  // with a divisor of 2 has 32 rows.
  h.Height /= heightDivisor;
  if (!ValidBitCount(h.BitCount)) return Fail(message, "Unsupported bitmap depth of " + std::to_string(h.BitCount) + " bits");
  bool fields = h.Compression == kBiBitfields || h.Compression == kBiAlphaBitfields;
  // Shorter headers have no room for masks, so they follow the header and must be consumed before
  // the palette.
  if (fields && h.HeaderSize < 52) {
    for (int i = 0; i < (h.Compression == kBiAlphaBitfields ? 4 : 3); ++i) h.Masks[size_t(i)] = in.U32LE();
  }
  bool rle = (h.Compression == kBiRle8 && h.BitCount == 8) || (h.Compression == kBiRle4 && h.BitCount == 4);
  if (!(h.Compression == kBiRgb || rle || (fields && (h.BitCount == 16 || h.BitCount == 32))))
    return Fail(message, "Unsupported bitmap compression " + std::to_string(h.Compression));
  if (rle && h.TopDown) return Fail(message, "A run-length encoded bitmap cannot be stored top-down");
  if (!ReadPalette(in, h, colorsUsed, message)) return false;
  if (!in.Ok()) return Fail(message, kTruncated);
  h.PaletteEnd = in.Pos();
  return true;
}

namespace {

// Extracts a bit field and widens it to 8 bits.
struct TField {
  uint32_t Mask = 0;
  int Shift = 0;
  uint32_t Max = 0;
  // For the mask 0x07E0, Shift is 5 and Max is 63, the largest value the field can hold.
  explicit TField(uint32_t mask) : Mask(mask) {
    if (!mask) return;
    Shift = std::countr_zero(mask);
    Max = mask >> Shift;
  }
  // Scales 0..Max to 0..255, with Max / 2 added to round to nearest: 16 in a 5-bit field gives (16
  // * 255 + 15) / 31 = 132. An empty mask returns early, which also avoids dividing by a Max of 0.
  uint32_t Get(uint32_t v, uint32_t absent) const {
    if (!Mask) return absent;
    return (((v & Mask) >> Shift) * 255u + Max / 2) / Max;
  }
};

// Writes B, G, R, A bytes whatever the stored order. A missing colour mask gives 0, a missing
// alpha mask gives 255.
void DecodeFields(const uint8_t* src, const TDibHeader& h, uint8_t* dst, int width) {
  TField r(h.Masks[0]), g(h.Masks[1]), b(h.Masks[2]), a(h.Masks[3]);
  for (int x = 0; x < width; ++x) {
    uint32_t v = h.BitCount == 16 ? uint32_t(src[2 * x] | (src[2 * x + 1] << 8))
                                  : uint32_t(src[4 * x]) | (uint32_t(src[4 * x + 1]) << 8) |
                                        (uint32_t(src[4 * x + 2]) << 16) | (uint32_t(src[4 * x + 3]) << 24);
    uint8_t* p = dst + 4 * x;
    p[0] = uint8_t(b.Get(v, 0));
    p[1] = uint8_t(g.Get(v, 0));
    p[2] = uint8_t(r.Get(v, 0));
    p[3] = uint8_t(a.Get(v, 255));
  }
}

// The pixel format the stored rows copy into unchanged, or pf32bit for generic bit fields.
TPixelFormat TargetFormat(const TDibHeader& h, bool& raw) {
  raw = true;
  if (h.Compression == kBiRgb || h.Compression == kBiRle4 || h.Compression == kBiRle8) {
    if (h.BitCount == 16) return pf15bit;
    return FormatForBits(h.BitCount);
  }
  const auto& m = h.Masks;
  if (h.BitCount == 16 && m[0] == 0x7C00 && m[1] == 0x03E0 && m[2] == 0x001F && m[3] == 0) return pf15bit;
  if (h.BitCount == 16 && m[0] == 0xF800 && m[1] == 0x07E0 && m[2] == 0x001F && m[3] == 0) return pf16bit;
  // These masks match the pf32bit byte order. Without an alpha mask the fourth byte has no
  // meaning, so raw is cleared and DecodeFields sets it to 255 instead of copying it.
  if (h.BitCount == 32 && m[0] == 0xFF0000 && m[1] == 0xFF00 && m[2] == 0xFF &&
      (m[3] == 0xFF000000u || m[3] == 0))
    raw = m[3] != 0;
  else
    raw = false;
  return pf32bit;
}

// Run-length decoding into a bottom-up bitmap; pixels past a row's end are dropped.
class TRleDecoder {
 public:
  TRleDecoder(TBitmap& bitmap, bool four) : bitmap_(bitmap), four_(four) {}

  // Each step reads two bytes. A nonzero count repeats the value; a zero count makes the value a
  // command: 0 ends the row, 1 ends the bitmap, 2 moves the position by two further bytes, and 3
  // or more announces that many literal pixels.
  bool Run(TByteReader& in, std::string& message) {
    while (y_ < bitmap_.Height()) {
      uint8_t count = in.U8();
      uint8_t value = in.U8();
      if (!in.Ok()) return Fail(message, kTruncated);
      if (count > 0) {
        // In 4-bit data the value holds two indexes used in turn, high half first: count 5 with
        // 0x3A gives 3, A, 3, A, 3.
        for (int i = 0; i < count; ++i) Put(four_ ? ((i & 1) ? value & 0x0F : value >> 4) : value);
      } else if (value == 0) {
        x_ = 0;
        ++y_;
      } else if (value == 1) {
        return true;
      } else if (value == 2) {
        x_ += in.U8();
        y_ += in.U8();
        if (!in.Ok()) return Fail(message, kTruncated);
      } else if (!Literal(in, value)) {
        return Fail(message, kTruncated);
      }
    }
    return true;
  }

 private:
  bool Literal(TByteReader& in, int count) {
    int bytes = four_ ? (count + 1) / 2 : count;
    // Literal data is padded to an even length, and the pad must be consumed or the next pair is
    // read out of step: 5 pixels of 4 bits fill 3 bytes, so 4 are taken.
    auto data = in.Bytes(size_t(bytes + (bytes & 1)));
    if (!in.Ok()) return false;
    for (int i = 0; i < count; ++i) Put(four_ ? ((i & 1) ? data[size_t(i / 2)] & 0x0F : data[size_t(i / 2)] >> 4) : data[size_t(i)]);
    return true;
  }
  // The row is tested as well, because a move command can pass the last one in the middle of the
  // loop. The column advances even for dropped pixels.
  void Put(uint8_t index) {
    if (x_ < bitmap_.Width() && y_ < bitmap_.Height()) {
      // Row 0 of the data is the bottom row of the picture.
      uint8_t* row = bitmap_.ScanLine(bitmap_.Height() - 1 - y_);
      if (four_)
        row[x_ >> 1] = (x_ & 1) ? uint8_t((row[x_ >> 1] & 0xF0) | index) : uint8_t((row[x_ >> 1] & 0x0F) | (index << 4));
      else
        row[x_] = index;
    }
    ++x_;
  }

  TBitmap& bitmap_;
  bool four_;
  int x_ = 0;
  int y_ = 0;
};

bool IsRle(const TDibHeader& h) { return h.Compression == kBiRle4 || h.Compression == kBiRle8; }

// The last row needs only its pixels, not its padding.
uint64_t LastRowBytes(const TDibHeader& h) { return (uint64_t(h.Width) * uint64_t(h.BitCount) + 7) / 8; }

}  // namespace

bool StartDibPixels(std::span<const uint8_t> pixels, const TDibHeader& h, uint32_t rows, TBitmap& bitmap,
                    std::string& message) {
  bool raw = true;
  TPixelFormat format = TargetFormat(h, raw);
  if (!CheckImageSize(h.Width, h.Height, message)) return false;
  // Both factors are below 2^32 here, so the products fit in 64 bits.
  uint64_t rowBytes = DibRowBytes(h.Width, h.BitCount);
  // Length is checked against the header's full height, not rows, so a band is refused whenever
  // the whole would be. For 3 x 2 pixels of 24 bits, 12 + 9 = 21 bytes suffice. Run-length data
  // has no fixed length; TRleDecoder finds its end while reading.
  if (!IsRle(h) && uint64_t(pixels.size()) < rowBytes * uint64_t(h.Height - 1) + LastRowBytes(h))
    return Fail(message, kTruncated);
  if (!AllocateBitmap(bitmap, h.Width, rows, format, message)) return false;
  if (!h.Palette.empty()) bitmap.SetPalette(h.Palette);
  return true;
}

// Does no bounds checks: first + count must stay within the header's height, and target must have
// the format and width that StartDibPixels gave it.
void DibRows(std::span<const uint8_t> pixels, const TDibHeader& h, bool keepAlpha, TBitmap& target, uint32_t first,
             uint32_t count) {
  bool raw = true;
  const TPixelFormat format = TargetFormat(h, raw);
  const uint64_t rowBytes = DibRowBytes(h.Width, h.BitCount), lastRow = LastRowBytes(h);
  const bool opaque = format == pf32bit && h.Compression == kBiRgb && !keepAlpha;
  for (uint32_t y = 0; y < count; ++y) {
    // In a bottom-up DIB of 10 rows, picture row 5 is stored row 10 - 1 - 5 = 4.
    const uint64_t stored = h.TopDown ? first + y : uint64_t(h.Height) - 1 - (first + y);
    const uint8_t* src = pixels.data() + rowBytes * stored;
    uint8_t* dst = target.ScanLine(int(y));
    if (raw)
      std::memcpy(dst, src, static_cast<size_t>(lastRow));
    else
      DecodeFields(src, h, dst, target.Width());
    if (opaque)
      for (int x = 0; x < target.Width(); ++x) dst[4 * x + 3] = 255;
  }
}

// Must agree with what DibRows writes: only a 32-bit result with a real alpha mask can hold alpha
// below 255.
bool DibRowsOpaque(const TDibHeader& h) {
  bool raw = true;
  return TargetFormat(h, raw) != pf32bit || h.Compression == kBiRgb || h.Masks[3] == 0;
}

bool DecodeDibPixels(std::span<const uint8_t> pixels, const TDibHeader& h, bool keepAlpha, TBitmap& bitmap,
                     std::string& message) {
  if (!StartDibPixels(pixels, h, uint32_t(std::max<int64_t>(h.Height, 0)), bitmap, message)) return false;
  if (IsRle(h)) {
    TByteReader in(pixels);
    return TRleDecoder(bitmap, h.Compression == kBiRle4).Run(in, message);
  }
  DibRows(pixels, h, keepAlpha, bitmap, 0, uint32_t(h.Height));
  return true;
}

}  // namespace scalora

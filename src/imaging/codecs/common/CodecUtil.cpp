/*
 * Shared steps for decoders and writers: failure messages, checked allocation, the choice between
 * a banded and a fully decoded graphic, palettes, flips, byte output and row conversion. Decoders
 * end in BandedOrWhole or MakeRasterResult, both of which hand over a graphic that owns its data.
 * The row helpers work on B, G, R(, A) bytes in memory and trust the caller to pass buffers and
 * formats that fit.
 */
#include "imaging/codecs/common/CodecUtil.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "imaging/ImageLimits.h"
#include "imaging/RasterGraphic.h"

namespace scalora {

bool Fail(std::string& message, const std::string& text) {
  message = text;
  return false;
}

bool SidesFit(const TBitmap& bitmap, int maxSide, const std::string& file, std::string& message) {
  if (!bitmap.Empty() && bitmap.Width() <= maxSide && bitmap.Height() <= maxSide) return true;
  return Fail(message, file + " holds images of 1 to " + std::to_string(maxSide) + " pixels a side");
}

bool AllocateBitmap(TBitmap& bitmap, int64_t width, int64_t height, TPixelFormat format, std::string& message) {
  if (!CheckImageSize(width, height, message)) return false;
  // The size was accepted above, but memory can still run out; the exception becomes an ordinary
  // failure with a message.
  try {
    bitmap = TBitmap(static_cast<int>(width), static_cast<int>(height), format);
  } catch (const std::bad_alloc&) {
    return Fail(message, "Not enough memory for an image of " + std::to_string(width) + " x " + std::to_string(height));
  }
  return true;
}

// The buffer is moved only when the span covers exactly all of it; for a slice, the moved bytes
// would start or end elsewhere. After a move the owner no longer holds the file.
TFileBytes KeepBytes(const TDecodeInput& input) {
  if (input.Owner && input.Owner->data() == input.Data.data() && input.Owner->size() == input.Data.size())
    return std::move(*input.Owner);
  return TFileBytes(input.Data.begin(), input.Data.end());
}

bool BandedOrWhole(const TDecodeInput& input, const TBandedPicture& picture, const TBandFormat& format,
                   TGraphicPtr& graphic, std::string& message) {
  if (picture.Banded) {
    // Checked before KeepBytes, which may empty the owner, so a refused picture leaves the input
    // as it was.
    if (!CheckImageSize(picture.Width, picture.Height, message)) return false;
    graphic = std::make_unique<TStreamedGraphic>(KeepBytes(input), int(picture.Width), int(picture.Height),
                                                 picture.Opaque, format);
    return true;
  }
  TBitmap bitmap;
  if (!format.DecodeWhole(input.Data, bitmap, message)) return false;
  graphic = MakeRasterResult(std::move(bitmap));
  return true;
}

TGraphicPtr MakeRasterResult(TBitmap bitmap) { return std::make_unique<TRasterGraphic>(std::move(bitmap)); }

std::vector<TPaletteEntry> GrayPalette(int count) {
  std::vector<TPaletteEntry> palette;
  for (int i = 0; i < count; ++i) {
    // Spreads the levels evenly: count 4 gives 0, 85, 170, 255. A single level is black, which
    // avoids dividing by 0.
    uint8_t v = count > 1 ? uint8_t((i * 255) / (count - 1)) : 0;
    palette.push_back({v, v, v, 0});
  }
  return palette;
}

// Also cuts a palette that is too long, so the result has exactly 2^bits entries: 16 for 4 bits.
void PadPalette(std::vector<TPaletteEntry>& palette, int bits) {
  size_t full = size_t(1) << bits;
  if (palette.size() > full) palette.resize(full);
  palette.resize(full, TPaletteEntry{});
}

void FlipVertical(TBitmap& bitmap) {
  size_t bytes = static_cast<size_t>(bitmap.Stride());
  // Swaps rows from both ends inwards; the middle row of an odd height stays in place.
  for (int top = 0, bottom = bitmap.Height() - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(bitmap.ScanLine(top), bitmap.ScanLine(top) + bytes, bitmap.ScanLine(bottom));
}

void FlipHorizontal(TBitmap& bitmap) {
  // Whole pixels are swapped, so the bytes within each keep their order.
  size_t bytes = size_t(BitsPerPixel(bitmap.PixelFormat()) / 8);
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int a = 0, b = bitmap.Width() - 1; a < b; ++a, --b)
      std::swap_ranges(row + size_t(a) * bytes, row + size_t(a + 1) * bytes, row + size_t(b) * bytes);
  }
}

void PutU8(std::vector<uint8_t>& out, uint32_t v) { out.push_back(uint8_t(v)); }
void PutU16LE(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void PutU32LE(std::vector<uint8_t>& out, uint32_t v) {
  PutU16LE(out, v & 0xFFFFu);
  PutU16LE(out, v >> 16);
}

void PutU16BE(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

void PutU32BE(std::vector<uint8_t>& out, uint32_t v) {
  // The upper half is passed on its own; PutU16BE keeps just the low 16 bits of the second value.
  PutU16BE(out, v >> 16);
  PutU16BE(out, v);
}

// The output needs 3 bytes per pixel and gets no row padding. GetPixel has blue in its lowest
// byte.
void RowToBgr(const TBitmap& bitmap, int y, uint8_t* out) {
  if (bitmap.PixelFormat() == pf24bit) {
    std::memcpy(out, bitmap.ScanLine(y), size_t(bitmap.Width()) * 3);
    return;
  }
  for (int x = 0; x < bitmap.Width(); ++x) {
    uint32_t p = bitmap.GetPixel(x, y);
    out[3 * x] = uint8_t(p);
    out[3 * x + 1] = uint8_t(p >> 8);
    out[3 * x + 2] = uint8_t(p >> 16);
  }
}

void RowToBgra(const TBitmap& bitmap, int y, uint8_t* out) {
  if (BitsPerPixel(bitmap.PixelFormat()) == 32) {
    std::memcpy(out, bitmap.ScanLine(y), size_t(bitmap.Width()) * 4);
    return;
  }
  for (int x = 0; x < bitmap.Width(); ++x) {
    uint32_t p = bitmap.GetPixel(x, y);
    // Copying the integer gives B, G, R, A because the lowest byte comes first on a little-endian
    // machine.
    std::memcpy(out + 4 * size_t(x), &p, 4);
  }
}

TBitmap BgrCopy(const TBitmap& source) {
  const bool alpha = source.HasAlpha();
  TBitmap copy(source.Width(), source.Height(), alpha ? pf32bit : pf24bit);
  for (int y = 0; y < copy.Height(); ++y)
    alpha ? RowToBgra(source, y, copy.ScanLine(y)) : RowToBgr(source, y, copy.ScanLine(y));
  return copy;
}

// Channels also sets the output step, so it must match the bitmap: 3 for 24 bits, 4 for 32.
void CopyRgbRows(const uint8_t* pixels, size_t stride, int channels, TBitmap& bitmap) {
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* in = pixels + size_t(y) * stride;
    uint8_t* out = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x, in += channels, out += channels) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      if (channels == 4) out[3] = in[3];
    }
  }
}

void PutChannel(TBitmap& bitmap, int y, int channel, std::span<const uint8_t> samples) {
  const int step = BitsPerPixel(bitmap.PixelFormat()) / 8;
  // Pixels are stored blue first, so red goes to offset 2 and blue to 0. Alpha needs a 32-bit
  // bitmap: with 3-byte steps, offset 3 is the next pixel.
  const int offset = channel < 3 ? 2 - channel : 3;
  uint8_t* row = bitmap.ScanLine(y) + offset;
  // Extra samples are ignored; if there are too few, the remaining pixels keep their values.
  const size_t count = std::min<size_t>(samples.size(), size_t(bitmap.Width()));
  for (size_t x = 0; x < count; ++x) row[x * size_t(step)] = samples[x];
}

}  // namespace scalora

// Device-independent bitmaps inside metafile records, turned into image surfaces.
#include <cstring>

#include "imaging/ImageLimits.h"
#include "imaging/codecs/metafile/MetafileCanvas.h"
#include "imaging/codecs/common/ByteReader.h"

namespace scalora::metafile {

namespace {

// Width and Height are 64-bit so that negating the most negative 32-bit height cannot overflow.
// Colours counts palette entries.
struct TDibHeader {
  int64_t Width = 0, Height = 0;
  int Bits = 0;
  uint32_t Compression = 0;
  size_t HeaderSize = 0;
  size_t Colours = 0;
  size_t PaletteEntrySize = 4;
};

// Accepts the 12-byte core header, with 16-bit sizes and 3-byte palette entries, and headers of 40
// bytes or more, with 4-byte entries. The reads are tested together at the end through Ok().
// Colours above 256 are refused because Load keeps a palette of exactly 256 entries.
bool ReadDibHeader(std::span<const uint8_t> info, TDibHeader& h) {
  TByteReader in(info);
  h.HeaderSize = in.U32LE();
  if (h.HeaderSize == 12) {
    h.Width = in.U16LE();
    h.Height = in.S16LE();
    in.U16LE();
    h.Bits = in.U16LE();
    h.PaletteEntrySize = 3;
  } else if (h.HeaderSize >= 40) {
    h.Width = in.S32LE();
    h.Height = in.S32LE();
    in.U16LE();
    h.Bits = in.U16LE();
    h.Compression = in.U32LE();
    in.Skip(12);
    h.Colours = in.U32LE();
  } else {
    return false;
  }
  // Zero stands for a full palette: 4 bits give 16 entries.
  if (h.Bits <= 8 && h.Colours == 0) h.Colours = size_t(1) << h.Bits;
  const bool bitsOk = h.Bits == 1 || h.Bits == 4 || h.Bits == 8 || h.Bits == 16 || h.Bits == 24 || h.Bits == 32;
  return in.Ok() && bitsOk && (h.Compression == 0 || h.Compression == 3) && h.Colours <= 256;
}

// Returns one pixel as opaque ARGB. The leftmost pixel sits in the highest bits of its byte: at 1
// bit, x = 10 reads byte 1 and shifts by 5; at 4 bits, an even x takes the high half.
uint32_t PixelAt(const TDibHeader& h, const uint8_t* row, int64_t x, const std::vector<uint32_t>& palette) {
  switch (h.Bits) {
    case 1: return palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
    case 4: return palette[(x & 1) ? (row[x >> 1] & 15) : (row[x >> 1] >> 4)];
    case 8: return palette[row[x]];
    case 16: {
      const uint32_t w = row[2 * x] | (row[2 * x + 1] << 8);
      return 0xFF000000u | (((w >> 10) & 31) << 19) | (((w >> 5) & 31) << 11) | ((w & 31) << 3);
    }
    case 24: return 0xFF000000u | (uint32_t(row[3 * x + 2]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x];
    default: return 0xFF000000u | (uint32_t(row[4 * x + 2]) << 16) | (uint32_t(row[4 * x + 1]) << 8) | row[4 * x];
  }
}

}  // namespace

TDibSurface::~TDibSurface() {
  if (surface_) cairo_surface_destroy(surface_);
}

bool TDibSurface::Load(std::span<const uint8_t> info, std::span<const uint8_t> bits) {
  TDibHeader h;
  std::string message;
  if (!ReadDibHeader(info, h)) return false;
  bottomUp_ = h.Height > 0;
  const int64_t height = h.Height < 0 ? -h.Height : h.Height;
  if (!CheckImageSize(h.Width, height, message)) return false;
  const size_t paletteAt = h.HeaderSize + (h.Compression == 3 && h.HeaderSize == 40 ? 12 : 0);
  // Entries the file does not supply stay opaque black, so an 8-bit index past Colours still hits
  // a valid entry.
  std::vector<uint32_t> palette(256, 0xFF000000u);
  if (h.Bits <= 8) {
    if (paletteAt + h.Colours * h.PaletteEntrySize > info.size()) return false;
    for (size_t i = 0; i < h.Colours; ++i) {
      const uint8_t* e = info.data() + paletteAt + i * h.PaletteEntrySize;
      palette[i] = 0xFF000000u | (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
    }
  }
  // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, which gives 16 bytes.
  const size_t stride = ((size_t(h.Width) * size_t(h.Bits) + 31) / 32) * 4;
  if (stride * size_t(height) > bits.size()) return false;
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(h.Width), int(height));
  // On failure cairo hands back an error surface, not null; it stays in surface_ for the
  // destructor to release.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return false;
  cairo_surface_flush(surface_);
  uint8_t* out = cairo_image_surface_get_data(surface_);
  const int outStride = cairo_image_surface_get_stride(surface_);
  for (int64_t y = 0; y < height; ++y) {
    // The surface keeps its top row first, so a bottom-up bitmap is read from its last stored row.
    const uint8_t* row = bits.data() + size_t(bottomUp_ ? height - 1 - y : y) * stride;
    auto* target = reinterpret_cast<uint32_t*>(out + y * outStride);
    for (int64_t x = 0; x < h.Width; ++x) target[x] = PixelAt(h, row, x, palette);
  }
  cairo_surface_mark_dirty(surface_);
  width_ = int(h.Width);
  height_ = int(height);
  return true;
}

bool TDibSurface::LoadPacked(std::span<const uint8_t> packed) {
  TDibHeader h;
  if (!ReadDibHeader(packed, h)) return false;
  // The pixels follow the header, any separate masks and the palette. A 40-byte header with 256
  // colours puts them at 40 + 1024 = 1064; a 12-byte header with 2 colours at 12 + 6 = 18.
  size_t offset = h.HeaderSize + (h.Compression == 3 && h.HeaderSize == 40 ? 12 : 0);
  if (h.Bits <= 8) offset += h.Colours * h.PaletteEntrySize;
  if (offset > packed.size()) return false;
  return Load(packed, packed.subspan(offset));
}

}  // namespace scalora::metafile

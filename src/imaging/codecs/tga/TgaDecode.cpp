// Truevision TGA: colour-mapped, true-colour and gray images (with alpha), raw or
// run-length encoded (types 1, 2, 3, 9, 10, 11), any origin corner. Raw
// images stored left to right are kept in file form and read a band of rows
// at a time when resized.
#include <algorithm>
#include <cstring>
#include <memory>

#include "imaging/ImageLimits.h"
#include "imaging/StreamedGraphic.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/ByteReader.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

// Decodes a TGA picture whole or a band of rows at a time. DecodeTga reads just the header and
// colour map, works out whether rows can be picked at will, and hands both routes to
// BandedOrWhole. DecodeTgaBitmap unpacks the pixels first and then places the rows; TTgaBands
// keeps a view of the file's pixels and converts rows on request. Both go through StartTga, which
// leaves the reader at the first pixel, then AllocateTga and StoreRow, so FormatOf and StoreRow
// must agree on the pixel layout.
constexpr size_t kHeaderSize = 18;
const char kTruncated[] = "The TGA image data is truncated";

struct TTgaHeader {
  uint8_t IdLength = 0, MapType = 0, ImageType = 0;
  uint16_t MapFirst = 0, MapLength = 0;
  uint8_t MapEntryBits = 0;
  uint16_t Width = 0, Height = 0;
  uint8_t Depth = 0, Descriptor = 0;

  // Types 9 to 11 are 1 to 3 with bit 3 set: 10 & 7 = 2 is true colour, and 10 & 8 marks it
  // run-length coded.
  int Kind() const { return ImageType & 7; }  // 1 colour-mapped, 2 true colour, 3 gray
  bool Rle() const { return ImageType & 8; }
  // Rounds up, so 15-bit pixels take 2 bytes.
  int PixelBytes() const { return (Depth + 7) / 8; }
};

bool ReadHeader(TByteReader& in, TTgaHeader& h, std::string& message) {
  h.IdLength = in.U8();
  h.MapType = in.U8();
  h.ImageType = in.U8();
  h.MapFirst = in.U16LE();
  h.MapLength = in.U16LE();
  h.MapEntryBits = in.U8();
  in.Skip(4);
  h.Width = in.U16LE();
  h.Height = in.U16LE();
  h.Depth = in.U8();
  h.Descriptor = in.U8();
  if (!in.Ok()) return Fail(message, kTruncated);
  bool typeOk = h.ImageType == 1 || h.ImageType == 2 || h.ImageType == 3 || h.ImageType == 9 || h.ImageType == 10 ||
                h.ImageType == 11;
  if (!typeOk) return Fail(message, "Unsupported TGA image type " + std::to_string(h.ImageType));
  bool depthOk = h.Kind() == 2   ? (h.Depth == 15 || h.Depth == 16 || h.Depth == 24 || h.Depth == 32)
                 : h.Kind() == 3 ? (h.Depth == 8 || h.Depth == 16)  // gray, or gray and alpha
                                 : h.Depth == 8;
  if (!depthOk) return Fail(message, "Unsupported TGA pixel depth of " + std::to_string(h.Depth) + " bits");
  if (h.Kind() == 1 && h.MapType != 1) return Fail(message, "The colour-mapped TGA image has no colour map");
  if (h.MapType == 1 && !(h.MapEntryBits == 15 || h.MapEntryBits == 16 || h.MapEntryBits == 24 || h.MapEntryBits == 32))
    return Fail(message, "Unsupported TGA colour map entry size");
  return true;
}

// Alpha: the entries' fourth byte is alpha (32-bit entries of a picture declaring alpha bits).
TPaletteEntry MapEntry(std::span<const uint8_t> e, int bits, bool alpha) {
  // Colours are stored blue first. The fourth palette byte is inverted alpha, so a stored 255
  // becomes 0, the value entries without alpha get as well.
  if (bits >= 24) return {e[2], e[1], e[0], uint8_t(bits == 32 && alpha ? 255 - e[3] : 0)};
  unsigned v = e[0] | (e[1] << 8);
  // Rounds 5 bits to 8: 31 gives 255, and 16 gives 4095 / 31 = 132.
  auto widen = [](unsigned c) { return uint8_t((c * 255 + 15) / 31); };
  return {widen((v >> 10) & 31), widen((v >> 5) & 31), widen(v & 31), 0};
}

// Entry i of the palette is map entry i - MapFirst; indexes the map does not cover read black.
bool ReadColorMap(TByteReader& in, const TTgaHeader& h, std::vector<TPaletteEntry>& palette, std::string& message) {
  if (h.MapType != 1) return true;
  size_t entryBytes = size_t(h.MapEntryBits + 7) / 8;
  // The bytes are taken even when the picture is not colour-mapped, since the pixels start after
  // the map.
  auto map = in.Bytes(entryBytes * h.MapLength);
  if (!in.Ok()) return Fail(message, kTruncated);
  if (h.Kind() != 1) return true;
  // All 256 entries exist whatever the map's size, so each 8-bit pixel has one. With MapFirst 250
  // and 10 entries, just the first 6 are used, for indexes 250 to 255.
  palette.assign(256, TPaletteEntry{});
  for (size_t i = 0; i < h.MapLength && h.MapFirst + i < 256; ++i)
    palette[h.MapFirst + i] =
        MapEntry(map.subspan(i * entryBytes, entryBytes), h.MapEntryBits, (h.Descriptor & 0x0F) != 0);
  return true;
}

// Pixels as stored, in file order; run-length packets may cross rows.
bool ReadPixels(TByteReader& in, const TTgaHeader& h, std::vector<uint8_t>& pixels, std::string& message) {
  size_t bytes = size_t(h.PixelBytes());
  size_t total = size_t(h.Width) * h.Height * bytes;
  if (!h.Rle()) {
    auto data = in.Bytes(total);
    if (!in.Ok()) return Fail(message, kTruncated);
    pixels.assign(data.begin(), data.end());
    return true;
  }
  // A packet needs at least two bytes for up to 128 pixels.
  if (in.Remaining() < total / (128 * bytes) * 2) return Fail(message, kTruncated);
  // A file far too short for its claimed size has failed by now, before this allocation: 1000 by
  // 1000 pixels of 3 bytes need at least 7812 * 2 = 15624 bytes.
  pixels.resize(total);
  size_t at = 0;
  while (at < total) {
    uint8_t packet = in.U8();
    // A packet holds 1 to 128 pixels; one that runs past the picture's end is cut to the pixels
    // still missing, so the copies stay inside Pixels.
    size_t count = std::min<size_t>((packet & 0x7F) + 1, (total - at) / bytes);
    if (packet & 0x80) {
      auto value = in.Bytes(bytes);
      if (!in.Ok()) return Fail(message, kTruncated);
      for (size_t i = 0; i < count; ++i, at += bytes) std::memcpy(pixels.data() + at, value.data(), bytes);
    } else {
      auto values = in.Bytes(count * bytes);
      if (!in.Ok()) return Fail(message, kTruncated);
      std::memcpy(pixels.data() + at, values.data(), values.size());
      at += values.size();
    }
  }
  return true;
}

bool GrayAndAlpha(const TTgaHeader& h) { return h.Kind() == 3 && h.Depth == 16; }

TPixelFormat FormatOf(const TTgaHeader& h) {
  if (GrayAndAlpha(h)) return pf32bit;
  if (h.Kind() != 2) return pf8bit;
  // Both depths fit, since StoreRow clears the top bit.
  if (h.Depth <= 16) return pf15bit;
  return h.Depth == 24 ? pf24bit : pf32bit;
}

void StoreGrayAndAlpha(const TTgaHeader& h, const uint8_t* src, uint8_t* dst, int width) {
  const bool alpha = (h.Descriptor & 0x0F) != 0;
  for (int x = 0; x < width; ++x, src += 2, dst += 4) {
    dst[0] = dst[1] = dst[2] = src[0];
    dst[3] = alpha ? src[1] : 255;
  }
}

void StoreRow(const TTgaHeader& h, const uint8_t* src, uint8_t* dst, int width) {
  if (GrayAndAlpha(h)) return StoreGrayAndAlpha(h, src, dst, width);
  // File and bitmap share the byte order, blue first, so rows copy unchanged; FormatOf must keep
  // choosing a format with PixelBytes bytes per pixel.
  std::memcpy(dst, src, size_t(width) * size_t(h.PixelBytes()));
  if (h.Kind() == 2 && h.Depth <= 16)
    for (int x = 0; x < width; ++x) dst[2 * x + 1] &= 0x7F;  // the attribute bit is not colour
  if (h.Depth == 32 && (h.Descriptor & 0x0F) == 0)
    for (int x = 0; x < width; ++x) dst[4 * x + 3] = 255;  // no alpha bits declared: opaque
}

// Stored row of image row Y (top row 0).
size_t StoredRow(const TTgaHeader& h, size_t y) { return (h.Descriptor & 0x20) ? y : h.Height - 1 - y; }

// The header and colour map; In is left at the pixels.
bool StartTga(TByteReader& in, TTgaHeader& h, std::vector<TPaletteEntry>& palette, std::string& message) {
  if (!ReadHeader(in, h, message) || !CheckImageSize(h.Width, h.Height, message)) return false;
  // The colour map, or the pixels when there is none, follows an id of 0 to 255 bytes.
  in.Seek(kHeaderSize + h.IdLength);
  if (!ReadColorMap(in, h, palette, message)) return false;
  if (h.Kind() == 3 && !GrayAndAlpha(h)) palette = GrayPalette(256);
  return true;
}

bool AllocateTga(const TTgaHeader& h, int rows, std::vector<TPaletteEntry> palette, TBitmap& bitmap,
                 std::string& message) {
  if (!AllocateBitmap(bitmap, h.Width, rows, FormatOf(h), message)) return false;
  if (!palette.empty()) bitmap.SetPalette(std::move(palette));
  return true;
}

bool DecodeTgaBitmap(std::span<const uint8_t> data, TBitmap& bitmap, std::string& message) {
  TByteReader in(data);
  TTgaHeader h;
  std::vector<TPaletteEntry> palette;
  std::vector<uint8_t> pixels;
  if (!StartTga(in, h, palette, message) || !ReadPixels(in, h, pixels, message) ||
      !AllocateTga(h, h.Height, std::move(palette), bitmap, message))
    return false;
  // StoredRow is its own inverse, so the loop below can turn a stored row into an image row with
  // it, while PutRows goes the other way.
  size_t rowBytes = size_t(h.Width) * size_t(h.PixelBytes());
  for (int y = 0; y < bitmap.Height(); ++y)
    StoreRow(h, pixels.data() + rowBytes * size_t(y), bitmap.ScanLine(int(StoredRow(h, size_t(y)))), bitmap.Width());
  if (h.Descriptor & 0x10) FlipHorizontal(bitmap);
  return true;
}

// Raw, left to right, and all the pixels there: rows can be read in any order.
bool RowsAtHand(const TByteReader& in, const TTgaHeader& h) {
  // In has to stand at the first pixel, and Width must not be 0. Dividing step by step counts
  // whole rows: 14999 bytes of 100-pixel, 3-byte rows give 4999, then 49, too few for a height of
  // 50.
  return !h.Rle() && !(h.Descriptor & 0x10) && in.Remaining() / h.PixelBytes() / h.Width >= h.Height;
}

class TTgaBands : public TInMemoryBands {
 public:
  bool Open(std::span<const uint8_t> data, std::string& message) {
    TByteReader in(data);
    std::vector<TPaletteEntry> palette;
    if (!StartTga(in, h_, palette, message)) return false;
    if (!RowsAtHand(in, h_)) return Fail(message, kTruncated);
    // Remaining counts from the first pixel, so this view starts there; it borrows the caller's
    // data, which must outlive the reader.
    pixels_ = data.subspan(data.size() - in.Remaining());
    return AllocateTga(h_, std::min<int>(h_.Height, 64), std::move(palette), band_, message);
  }

 private:
  void PutRows(TBitmap& band, uint32_t first, uint32_t count) override {
    // Rows are picked by image position: in a bottom-up file 100 rows high, image row 64 comes
    // from stored row 35.
    const size_t rowBytes = size_t(h_.Width) * size_t(h_.PixelBytes());
    for (uint32_t y = 0; y < count; ++y)
      StoreRow(h_, pixels_.data() + rowBytes * StoredRow(h_, size_t(first) + y), band.ScanLine(int(y)), band.Width());
  }

  TTgaHeader h_;
  std::span<const uint8_t> pixels_;
};

}  // namespace

bool DecodeTga(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  TByteReader in(input.Data);
  TTgaHeader h;
  std::vector<TPaletteEntry> palette;
  if (!StartTga(in, h, palette, message)) return false;
  // In a 32-bit result without declared alpha bits StoreRow writes 255, so that counts as opaque
  // too.
  const bool opaque = FormatOf(h) != pf32bit || (h.Descriptor & 0x0F) == 0;
  static const TBandFormat kFormat{DecodeTgaBitmap, OpenBandReader<TTgaBands>};
  return BandedOrWhole(input, {RowsAtHand(in, h), h.Width, h.Height, opaque}, kFormat, graphic, message);
}

}  // namespace scalora

// GIF through giflib: palette bitmaps keep their palette; other bitmaps are
// reduced to 256 colours (exactly when they have no more). Pixels whose alpha
// is below 128 become the transparent colour.
#include <gif_lib.h>

#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"
#include "imaging/codecs/gif/Quantizer.h"

namespace scalora {

namespace {

constexpr int kMaxSide = 65535;

// Output callback for giflib: appends to the vector that WriteGif passes to EGifOpen as user data.
// A result short of length tells giflib that the write failed.
int WriteBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* sink = static_cast<std::vector<uint8_t>*>(gif->UserData);
  // Growing the vector can throw, and an exception must not unwind through giflib's C frames, so
  // it becomes a count of 0.
  try {
    sink->insert(sink->end(), data, data + length);
  } catch (...) {
    return 0;
  }
  return length;
}

TIndexedImage FromPalette(const TBitmap& bitmap) {
  TIndexedImage out;
  out.Palette = bitmap.Palette();
  // One entry for each value a pixel of this depth can hold, so MergeTransparentEntries can use an
  // index without a range check.
  out.Palette.resize(size_t(1) << BitsPerPixel(bitmap.PixelFormat()));
  out.Indexes.reserve(size_t(bitmap.Width()) * size_t(bitmap.Height()));
  int bits = BitsPerPixel(bitmap.PixelFormat());
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      int at = x * bits;
      // The leftmost pixel sits in the high bits. With 4 bits and x = 3, at is 12: byte 1, shift 8
      // - 4 - 4 = 0, the low half.
      out.Indexes.push_back(uint8_t((row[at / 8] >> (8 - bits - at % 8)) & ((1 << bits) - 1)));
    }
  }
  return out;
}

// The entries below half opacity (alpha is 255 - Flags) all become the first of
// them, the one transparent colour a GIF has; -1 when there is none.
int MergeTransparentEntries(TIndexedImage& image) {
  int first = -1;
  std::vector<uint8_t> map(image.Palette.size());
  for (size_t i = 0; i < image.Palette.size(); ++i) {
    const bool transparent = image.Palette[i].Flags > 127;
    if (transparent && first < 0) first = int(i);
    // Flags of 0, 255, 0, 200 give first = 1 and the map 0, 1, 2, 1. Merged entries stay in the
    // palette, so the other indexes need not move.
    map[i] = uint8_t(transparent ? first : int(i));
  }
  if (first >= 0)
    for (uint8_t& index : image.Indexes) index = map[index];
  return first;
}

// One flag per pixel: alpha below 128. Empty when no pixel is transparent.
std::vector<bool> TransparentPixels(const TBitmap& bitmap) {
  std::vector<bool> skip;
  if (!bitmap.HasAlpha()) return skip;
  skip.reserve(size_t(bitmap.Width()) * size_t(bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) skip.push_back(row[4 * x + 3] < 128);
  }
  return skip;
}

// GIF colour tables hold a power of two entries, here at least 2: 5 colours take 3 bits, 256 take
// 8.
int MapBits(size_t colors) {
  int bits = 1;
  while ((size_t(1) << bits) < colors) ++bits;
  return bits;
}

bool Encode(GifFileType* gif, const TBitmap& bitmap, const TIndexedImage& image, int transparent) {
  int bits = MapBits(image.Palette.size());
  std::vector<GifColorType> colors(size_t(1) << bits, GifColorType{0, 0, 0});
  for (size_t i = 0; i < image.Palette.size(); ++i)
    colors[i] = {image.Palette[i].Red, image.Palette[i].Green, image.Palette[i].Blue};
  ColorMapObject* map = GifMakeMapObject(int(colors.size()), colors.data());
  if (!map) return false;
  // Must precede EGifPutScreenDesc, which writes the signature; the graphics control extension
  // that carries transparency belongs to GIF89a.
  EGifSetGifVersion(gif, transparent >= 0);
  bool ok = EGifPutScreenDesc(gif, bitmap.Width(), bitmap.Height(), bits, 0, map) == GIF_OK;
  if (ok && transparent >= 0) {
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, transparent};
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&gcb, extension);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
  }
  ok = ok && EGifPutImageDesc(gif, 0, 0, bitmap.Width(), bitmap.Height(), false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < bitmap.Height(); ++y) {
    auto* row = const_cast<GifPixelType*>(image.Indexes.data() + size_t(y) * size_t(bitmap.Width()));
    ok = EGifPutLine(gif, row, bitmap.Width()) == GIF_OK;
  }
  // EGifPutScreenDesc took its own copy of the map, so this one is freed here whether or not the
  // writing succeeded.
  GifFreeMapObject(map);
  return ok;
}

}  // namespace

bool WriteGif(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message) {
  if (!SidesFit(bitmap, kMaxSide, "A GIF file", message)) return false;
  int transparent = -1;
  TIndexedImage image;
  if (IsPaletteFormat(bitmap.PixelFormat())) {
    image = FromPalette(bitmap);
    transparent = MergeTransparentEntries(image);
  } else {
    std::vector<bool> skip = TransparentPixels(bitmap);
    // With flags present, one of the 256 entries is held back for the transparent colour.
    int maxColors = skip.empty() ? 256 : 255;
    image = QuantizeBitmap(bitmap, maxColors, skip);
    if (!skip.empty()) {
      // The mark maxColors moves down to the first free entry: with 10 colours found, 255 becomes
      // 10 and the palette grows to 11. Colour indexes stay below the palette size, so none equals
      // the mark.
      transparent = int(image.Palette.size());
      for (uint8_t& index : image.Indexes)
        if (index == maxColors) index = uint8_t(transparent);
      image.Palette.push_back({0, 0, 0, 0});
    }
  }
  bytes.clear();
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, WriteBytes, &error);
  if (!gif) {
    message = "The GIF image cannot be written";
    return false;
  }
  bool ok = Encode(gif, bitmap, image, transparent);
  // Closing also writes the trailer and releases gif, so it runs even after Encode has failed, and
  // its own failure counts.
  if (EGifCloseFile(gif, &error) == GIF_ERROR) ok = false;
  if (!ok) message = "The GIF image cannot be written";
  return ok;
}

}  // namespace scalora

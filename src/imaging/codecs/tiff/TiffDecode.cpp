// TIFF through libtiff. Palette and gray images of 1, 2, 4 or 8 bits in
// strips stay palette bitmaps; everything else goes through libtiff's RGBA
// reader and becomes 24 bits, or 32 bits when the image has alpha.
#include <algorithm>
#include <cstring>

#include "imaging/ImageLimits.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"
#include "imaging/codecs/tiff/Tiff.h"
#include "imaging/codecs/tiff/TiffGlue.h"

namespace scalora {

namespace {

struct TTiffLayout {
  uint32_t Width = 0, Height = 0;
  uint16_t SamplesPerPixel = 1, BitsPerSample = 1, Photometric = PHOTOMETRIC_MINISWHITE;
  uint16_t Planar = PLANARCONFIG_CONTIG, Orientation = ORIENTATION_TOPLEFT, ExtraSamples = 0;
  bool AssociatedAlpha = false;
};

TTiffLayout ReadLayout(TIFF* tif) {
  TTiffLayout l;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.Width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.Height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.SamplesPerPixel);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.BitsPerSample);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.Photometric);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.Planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &l.Orientation);
  uint16_t* types = nullptr;
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &l.ExtraSamples, &types);
  l.AssociatedAlpha = l.ExtraSamples > 0 && types && types[0] == EXTRASAMPLE_ASSOCALPHA;
  return l;
}

bool IsIndexed(TIFF* tif, const TTiffLayout& l) {
  bool photometric = l.Photometric == PHOTOMETRIC_MINISWHITE || l.Photometric == PHOTOMETRIC_MINISBLACK ||
                     l.Photometric == PHOTOMETRIC_PALETTE;
  bool depth = l.BitsPerSample == 1 || l.BitsPerSample == 2 || l.BitsPerSample == 4 || l.BitsPerSample == 8;
  bool orientation = l.Orientation == ORIENTATION_TOPLEFT || l.Orientation == ORIENTATION_BOTLEFT;
  bool layout = !TIFFIsTiled(tif) || l.BitsPerSample != 2;
  return photometric && depth && orientation && l.SamplesPerPixel == 1 && layout;
}

// 8-bit RGB or RGBA in strips, top row first: read as stored, which keeps
// unassociated alpha exact (the RGBA reader premultiplies).
bool IsPlainRgb(TIFF* tif, const TTiffLayout& l) {
  return l.Photometric == PHOTOMETRIC_RGB && l.BitsPerSample == 8 && l.Planar == PLANARCONFIG_CONTIG &&
         l.Orientation == ORIENTATION_TOPLEFT && !TIFFIsTiled(tif) &&
         (l.SamplesPerPixel == 3 || (l.SamplesPerPixel == 4 && l.ExtraSamples == 1 && !l.AssociatedAlpha));
}

bool ReadPlainRgb(TTiffMemory& file, const TTiffLayout& l, TBitmap& bitmap, std::string& message) {
  TIFF* tif = file.Handle();
  bool alpha = l.SamplesPerPixel == 4;
  if (!AllocateBitmap(bitmap, l.Width, l.Height, alpha ? pf32bit : pf24bit, message)) return false;
  if (TIFFScanlineSize(tif) != tmsize_t(l.Width) * l.SamplesPerPixel) {
    message = file.Error("Unexpected TIFF row size");
    return false;
  }
  for (uint32_t y = 0; y < l.Height; ++y) {
    uint8_t* row = bitmap.ScanLine(int(y));
    if (TIFFReadScanline(tif, row, y, 0) < 0) {
      message = file.Error("The TIFF image data cannot be read");
      return false;
    }
    for (uint32_t x = 0; x < l.Width; ++x) std::swap(row[x * l.SamplesPerPixel], row[x * l.SamplesPerPixel + 2]);
  }
  return true;
}

bool ReadPalette(TIFF* tif, const TTiffLayout& l, std::vector<TPaletteEntry>& palette, std::string& message) {
  int count = 1 << l.BitsPerSample;
  if (l.Photometric != PHOTOMETRIC_PALETTE) {
    palette = GrayPalette(count);
    if (l.Photometric == PHOTOMETRIC_MINISWHITE) std::reverse(palette.begin(), palette.end());
    return true;
  }
  uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
  if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) {
    message = "The TIFF palette image has no colour map";
    return false;
  }
  // Some writers store 8-bit values in the 16-bit colour map.
  bool eightBit = true;
  for (int i = 0; i < count; ++i) eightBit = eightBit && r[i] < 256 && g[i] < 256 && b[i] < 256;
  int shift = eightBit ? 0 : 8;
  for (int i = 0; i < count; ++i)
    palette.push_back({uint8_t(r[i] >> shift), uint8_t(g[i] >> shift), uint8_t(b[i] >> shift), 0});
  return true;
}

void UnpackTwoBit(const std::vector<uint8_t>& packed, uint8_t* row, int width) {
  for (int x = 0; x < width; ++x) row[x] = uint8_t((packed[size_t(x / 4)] >> (6 - 2 * (x & 3))) & 3);
}

bool ReadIndexedStrips(TTiffMemory& file, const TTiffLayout& l, TBitmap& bitmap, std::string& message) {
  TIFF* tif = file.Handle();
  tmsize_t scanline = TIFFScanlineSize(tif);
  bool twoBit = l.BitsPerSample == 2;
  if (scanline <= 0 || (!twoBit && scanline > bitmap.Stride()))
    return Fail(message, file.Error("Unexpected TIFF row size"));
  std::vector<uint8_t> packed(twoBit ? size_t(scanline) : 0);
  for (uint32_t y = 0; y < l.Height; ++y) {
    uint8_t* row = bitmap.ScanLine(int(y));
    if (TIFFReadScanline(tif, twoBit ? packed.data() : row, y, 0) < 0)
      return Fail(message, file.Error("The TIFF image data cannot be read"));
    if (twoBit) UnpackTwoBit(packed, row, bitmap.Width());
  }
  return true;
}

// Tile widths are multiples of 16, so every tile starts on a byte of the row.
bool ReadIndexedTiles(TTiffMemory& file, const TTiffLayout& l, TBitmap& bitmap, std::string& message) {
  TIFF* tif = file.Handle();
  uint32_t tileWidth = 0, tileHeight = 0;
  TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
  TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
  tmsize_t tileSize = TIFFTileSize(tif), tileRow = TIFFTileRowSize(tif);
  if (tileWidth == 0 || tileHeight == 0 || tileWidth % 16 != 0 || tileSize <= 0 || tileRow <= 0 ||
      uint64_t(tileRow) * tileHeight > uint64_t(tileSize))
    return Fail(message, file.Error("Unexpected TIFF tile layout"));
  std::vector<uint8_t> tile(static_cast<size_t>(tileSize));
  int bits = l.BitsPerSample;
  for (uint32_t ty = 0; ty < l.Height; ty += tileHeight)
    for (uint32_t tx = 0; tx < l.Width; tx += tileWidth) {
      if (TIFFReadTile(tif, tile.data(), tx, ty, 0, 0) < 0)
        return Fail(message, file.Error("The TIFF image data cannot be read"));
      size_t bytes = std::min<size_t>(size_t(tileRow), (size_t(l.Width - tx) * size_t(bits) + 7) / 8);
      for (uint32_t r = 0; r < tileHeight && ty + r < l.Height; ++r)
        std::memcpy(bitmap.ScanLine(int(ty + r)) + size_t(tx) * size_t(bits) / 8, tile.data() + size_t(tileRow) * r,
                    bytes);
    }
  return true;
}

bool ReadIndexed(TTiffMemory& file, const TTiffLayout& l, TBitmap& bitmap, std::string& message) {
  TIFF* tif = file.Handle();
  std::vector<TPaletteEntry> palette;
  if (!ReadPalette(tif, l, palette, message)) return false;
  TPixelFormat format = l.BitsPerSample == 1 ? pf1bit : l.BitsPerSample == 4 ? pf4bit : pf8bit;
  if (!AllocateBitmap(bitmap, l.Width, l.Height, format, message)) return false;
  PadPalette(palette, BitsPerPixel(format));
  bitmap.SetPalette(std::move(palette));
  bool ok = TIFFIsTiled(tif) ? ReadIndexedTiles(file, l, bitmap, message) : ReadIndexedStrips(file, l, bitmap, message);
  if (ok && l.Orientation == ORIENTATION_BOTLEFT) FlipVertical(bitmap);
  return ok;
}

// libtiff gives R, G, B, A bytes; colour images with alpha come premultiplied
// (gray ones only when stored so). We keep B, G, R and straight alpha.
void FromRgbaRaster(TBitmap& bitmap, bool premultiplied) {
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x, p += 4) {
      std::swap(p[0], p[2]);
      unsigned a = p[3];
      if (premultiplied && a != 0 && a != 255)
        for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::min(255u, (p[c] * 255u + a / 2) / a));
    }
  }
}

TBitmap To24Bits(const TBitmap& source) {
  TBitmap out(source.Width(), source.Height(), pf24bit);
  for (int y = 0; y < source.Height(); ++y) {
    const uint8_t* s = source.ScanLine(y);
    uint8_t* d = out.ScanLine(y);
    for (int x = 0; x < source.Width(); ++x, s += 4, d += 3) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
    }
  }
  return out;
}

bool ReadRgba(TTiffMemory& file, const TTiffLayout& l, TBitmap& bitmap, std::string& message) {
  TIFF* tif = file.Handle();
  char why[1024] = {};
  if (!TIFFRGBAImageOK(tif, why)) {
    message = file.Error(std::string("Unsupported TIFF image: ") + why);
    return false;
  }
  TBitmap raster;
  if (!AllocateBitmap(raster, l.Width, l.Height, pf32bit, message)) return false;
  auto* pixels = reinterpret_cast<uint32_t*>(raster.ScanLine(0));
  // libtiff mirrors 2..4 upright but handles 5..8 as 1..4 without the turn; asking
  // for that same layout keeps 5..8 as stored, to be turned whole later.
  uint16_t wanted = l.Orientation >= ORIENTATION_LEFTTOP ? uint16_t(l.Orientation - 4) : ORIENTATION_TOPLEFT;
  if (!TIFFReadRGBAImageOriented(tif, l.Width, l.Height, pixels, wanted, 0)) {
    message = file.Error("The TIFF image data cannot be read");
    return false;
  }
  bool gray = l.Photometric == PHOTOMETRIC_MINISBLACK || l.Photometric == PHOTOMETRIC_MINISWHITE;
  FromRgbaRaster(raster, l.AssociatedAlpha || !gray);
  bitmap = l.ExtraSamples > 0 ? std::move(raster) : To24Bits(raster);
  return true;
}

}  // namespace

bool DecodeTiffBitmap(std::span<const uint8_t> data, TBitmap& bitmap, std::string& message) {
  TTiffMemory file(data);
  if (!file.Handle()) {
    message = file.Error("The file is not a TIFF image");
    return false;
  }
  TTiffLayout layout = ReadLayout(file.Handle());
  if (!CheckImageSize(layout.Width, layout.Height, message)) return false;
  TIFF* tif = file.Handle();
  bool ok = IsIndexed(tif, layout)    ? ReadIndexed(file, layout, bitmap, message)
            : IsPlainRgb(tif, layout) ? ReadPlainRgb(file, layout, bitmap, message)
                                      : ReadRgba(file, layout, bitmap, message);
  // libtiff reports some damage (strips outside the file) only through its error handler.
  if (ok && file.Failed) {
    message = file.FirstError;
    ok = false;
  }
  if (!ok) bitmap = TBitmap();
  return ok;
}

bool DecodeTiff(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  TBitmap bitmap;
  if (!DecodeTiffBitmap(input.Data, bitmap, message)) return false;
  graphic = MakeRasterResult(std::move(bitmap));
  return true;
}

}  // namespace scalora

// TIFF through libtiff. Palette and gray images of 1, 2, 4 or 8 bits in
// strips stay palette bitmaps; everything else goes through libtiff's RGBA
// reader and becomes 24 bits, or 32 bits when the image has alpha. Upright
// images whose strips or tiles all lie in the file are kept compressed and
// read a band of rows at a time when resized.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/ColourProfile.h"
#include "imaging/ImageLimits.h"
#include "imaging/StreamedGraphic.h"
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

TPixelFormat PlainRgbFormat(const TTiffLayout& l) { return l.SamplesPerPixel == 4 ? pf32bit : pf24bit; }

bool CheckPlainRgbRows(TTiffMemory& file, const TTiffLayout& l, std::string& message) {
  if (TIFFScanlineSize(file.Handle()) == tmsize_t(l.Width) * l.SamplesPerPixel) return true;
  return Fail(message, file.Error("Unexpected TIFF row size"));
}

// Rows First .. First + Count into the top rows of Target.
bool ReadPlainRgbRows(TTiffMemory& file, const TTiffLayout& l, TBitmap& target, uint32_t first, uint32_t count,
                      std::string& message) {
  for (uint32_t y = first; y < first + count; ++y) {
    uint8_t* row = target.ScanLine(int(y - first));
    if (TIFFReadScanline(file.Handle(), row, y, 0) < 0)
      return Fail(message, file.Error("The TIFF image data cannot be read"));
    for (uint32_t x = 0; x < l.Width; ++x) std::swap(row[x * l.SamplesPerPixel], row[x * l.SamplesPerPixel + 2]);
  }
  return true;
}

bool ReadPlainRgb(TTiffMemory& file, const TTiffLayout& l, TBitmap& bitmap, std::string& message) {
  return AllocateBitmap(bitmap, l.Width, l.Height, PlainRgbFormat(l), message) &&
         CheckPlainRgbRows(file, l, message) && ReadPlainRgbRows(file, l, bitmap, 0, l.Height, message);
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

// Indexed rows in strips, read a scanline at a time (2-bit ones unpacked to 8).
class TIndexedStrips {
 public:
  bool Start(TTiffMemory& file, const TTiffLayout& l, const TBitmap& target, std::string& message) {
    tmsize_t scanline = TIFFScanlineSize(file.Handle());
    twoBit_ = l.BitsPerSample == 2;
    if (scanline <= 0 || (!twoBit_ && scanline > target.Stride()))
      return Fail(message, file.Error("Unexpected TIFF row size"));
    packed_.resize(twoBit_ ? size_t(scanline) : 0);
    return true;
  }
  // Rows First .. First + Count into the top rows of Target.
  bool Read(TTiffMemory& file, TBitmap& target, uint32_t first, uint32_t count, std::string& message) {
    for (uint32_t y = first; y < first + count; ++y) {
      uint8_t* row = target.ScanLine(int(y - first));
      if (TIFFReadScanline(file.Handle(), twoBit_ ? packed_.data() : row, y, 0) < 0)
        return Fail(message, file.Error("The TIFF image data cannot be read"));
      if (twoBit_) UnpackTwoBit(packed_, row, target.Width());
    }
    return true;
  }

 private:
  bool twoBit_ = false;
  std::vector<uint8_t> packed_;
};

// Indexed rows in tiles, a row of tiles at a time. Tile widths are multiples
// of 16, so every tile starts on a byte of the row.
class TIndexedTiles {
 public:
  bool Start(TTiffMemory& file, const TTiffLayout& l, std::string& message) {
    TIFF* tif = file.Handle();
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth_);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight_);
    tmsize_t tileSize = TIFFTileSize(tif);
    tileRow_ = TIFFTileRowSize(tif);
    if (tileWidth_ == 0 || tileHeight_ == 0 || tileWidth_ % 16 != 0 || tileSize <= 0 || tileRow_ <= 0 ||
        uint64_t(tileRow_) * tileHeight_ > uint64_t(tileSize))
      return Fail(message, file.Error("Unexpected TIFF tile layout"));
    tile_.resize(static_cast<size_t>(tileSize));
    width_ = l.Width;
    height_ = l.Height;
    bits_ = l.BitsPerSample;
    return true;
  }
  uint32_t TileHeight() const { return tileHeight_; }
  // The row of tiles starting at image row Top into Target from its row TargetTop.
  bool Read(TTiffMemory& file, TBitmap& target, uint32_t top, uint32_t targetTop, std::string& message) {
    for (uint32_t tx = 0; tx < width_; tx += tileWidth_) {
      if (TIFFReadTile(file.Handle(), tile_.data(), tx, top, 0, 0) < 0)
        return Fail(message, file.Error("The TIFF image data cannot be read"));
      size_t bytes = std::min<size_t>(size_t(tileRow_), (size_t(width_ - tx) * size_t(bits_) + 7) / 8);
      for (uint32_t r = 0; r < tileHeight_ && top + r < height_; ++r)
        std::memcpy(target.ScanLine(int(targetTop + r)) + size_t(tx) * size_t(bits_) / 8,
                    tile_.data() + size_t(tileRow_) * r, bytes);
    }
    return true;
  }

 private:
  uint32_t tileWidth_ = 0, tileHeight_ = 0, width_ = 0, height_ = 0;
  tmsize_t tileRow_ = 0;
  int bits_ = 1;
  std::vector<uint8_t> tile_;
};

bool ReadIndexedStrips(TTiffMemory& file, const TTiffLayout& l, TBitmap& bitmap, std::string& message) {
  TIndexedStrips strips;
  return strips.Start(file, l, bitmap, message) && strips.Read(file, bitmap, 0, l.Height, message);
}

bool ReadIndexedTiles(TTiffMemory& file, const TTiffLayout& l, TBitmap& bitmap, std::string& message) {
  TIndexedTiles tiles;
  if (!tiles.Start(file, l, message)) return false;
  for (uint32_t ty = 0; ty < l.Height; ty += tiles.TileHeight())
    if (!tiles.Read(file, bitmap, ty, ty, message)) return false;
  return true;
}

TPixelFormat IndexedFormat(const TTiffLayout& l) {
  return l.BitsPerSample == 1 ? pf1bit : l.BitsPerSample == 4 ? pf4bit : pf8bit;
}

// An empty bitmap of the indexed format with its padded palette.
bool IndexedBitmap(TIFF* tif, const TTiffLayout& l, uint32_t height, TBitmap& bitmap, std::string& message) {
  std::vector<TPaletteEntry> palette;
  if (!ReadPalette(tif, l, palette, message)) return false;
  TPixelFormat format = IndexedFormat(l);
  if (!AllocateBitmap(bitmap, l.Width, height, format, message)) return false;
  PadPalette(palette, BitsPerPixel(format));
  bitmap.SetPalette(std::move(palette));
  return true;
}

bool ReadIndexed(TTiffMemory& file, const TTiffLayout& l, TBitmap& bitmap, std::string& message) {
  TIFF* tif = file.Handle();
  if (!IndexedBitmap(tif, l, l.Height, bitmap, message)) return false;
  bool ok = TIFFIsTiled(tif) ? ReadIndexedTiles(file, l, bitmap, message) : ReadIndexedStrips(file, l, bitmap, message);
  if (ok && l.Orientation == ORIENTATION_BOTLEFT) FlipVertical(bitmap);
  return ok;
}

// libtiff gives R, G, B, A bytes, premultiplied when stored so (see
// PassAlphaThrough). We keep B, G, R and straight alpha.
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

// libtiff's check passes layouts its reader then cannot handle (CMYK of 16
// bits): only beginning a read tells.
bool RgbaReadable(TIFF* tif, char* why) {
  TIFFRGBAImage image{};
  if (!TIFFRGBAImageOK(tif, why) || !TIFFRGBAImageBegin(&image, tif, 0, why)) return false;
  TIFFRGBAImageEnd(&image);
  return true;
}

bool CheckRgba(TTiffMemory& file, std::string& message) {
  char why[1024] = {};
  if (RgbaReadable(file.Handle(), why)) return true;
  return Fail(message, file.Error(std::string("Unsupported TIFF image: ") + why));
}

// libtiff's RGBA reader premultiplies colour by unassociated alpha, and the
// 8-bit round trip ruins the colour under faint alpha. Declared associated
// (in memory only), the samples come through as stored.
void PassAlphaThrough(TIFF* tif) {
  uint16_t count = 0;
  uint16_t* types = nullptr;
  if (!TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &types) || count == 0 ||
      types[0] != EXTRASAMPLE_UNASSALPHA)
    return;
  std::vector<uint16_t> passed(types, types + count);
  passed[0] = EXTRASAMPLE_ASSOCALPHA;
  TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, count, passed.data());
}

// libtiff's RGBA reader, with a CMYK picture's own profile in place of its
// plain formula where the picture has a usable one.
class TRgbaReader {
 public:
  TRgbaReader() = default;
  ~TRgbaReader() {
    if (begun_) TIFFRGBAImageEnd(&image_);
  }
  TRgbaReader(const TRgbaReader&) = delete;
  TRgbaReader& operator=(const TRgbaReader&) = delete;

  bool Start(TTiffMemory& file, const TTiffLayout& l, uint16_t orientation, std::string& message) {
    char why[1024] = {};
    if (!CheckRgba(file, message)) return false;
    PassAlphaThrough(file.Handle());
    if (!TIFFRGBAImageBegin(&image_, file.Handle(), 0, why))
      return Fail(message, file.Error(std::string("Unsupported TIFF image: ") + why));
    begun_ = true;
    image_.req_orientation = orientation;
    UseCmykProfile(file.Handle(), l);
    return true;
  }
  // Count rows from First into Raster, as libtiff's R, G, B, A bytes.
  bool Get(TBitmap& raster, uint32_t width, uint32_t first, uint32_t count) {
    image_.row_offset = int(first);
    image_.col_offset = 0;
    return TIFFRGBAImageGet(&image_, reinterpret_cast<uint32_t*>(raster.ScanLine(0)), width, count) != 0;
  }

 private:
  void UseCmykProfile(TIFF* tif, const TTiffLayout& l) {
    uint16_t inks = INKSET_CMYK;
    uint32_t size = 0;
    void* icc = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inks);
    if (l.Photometric != PHOTOMETRIC_SEPARATED || inks != INKSET_CMYK || l.SamplesPerPixel != 4 ||
        l.BitsPerSample != 8 || l.Planar != PLANARCONFIG_CONTIG || !image_.put.contig ||
        !TIFFGetField(tif, TIFFTAG_ICCPROFILE, &size, &icc))
      return;
    auto cmyk = std::make_unique<TCmykToSrgb>(std::span(static_cast<const uint8_t*>(icc), size), false, 4);
    if (!cmyk->Usable()) return;
    cmyk_ = std::move(cmyk);
    image_.put.contig = PutCmyk;
  }

  // libtiff hands the stored samples of Height rows of Width pixels; the
  // skews step past what lies between them.
  static void PutCmyk(TIFFRGBAImage* image, uint32_t* to, uint32_t, uint32_t, uint32_t width, uint32_t height,
                      int32_t fromSkew, int32_t toSkew, unsigned char* from) {
    const TCmykToSrgb& cmyk = *reinterpret_cast<TRgbaReader*>(image)->cmyk_;
    for (; height > 0; --height) {
      auto* out = reinterpret_cast<uint8_t*>(to);
      cmyk.Row(from, out, int(width));
      for (uint32_t x = 0; x < width; ++x) std::swap(out[4 * x], out[4 * x + 2]);
      to += int64_t(width) + toSkew;
      from += (int64_t(width) + fromSkew) * 4;
    }
  }

  TIFFRGBAImage image_{};  // first: PutCmyk finds the reader from libtiff's pointer to it
  std::unique_ptr<TCmykToSrgb> cmyk_;
  bool begun_ = false;
};

bool ReadRgba(TTiffMemory& file, const TTiffLayout& l, TBitmap& bitmap, std::string& message) {
  TBitmap raster;
  if (!AllocateBitmap(raster, l.Width, l.Height, pf32bit, message)) return false;
  // libtiff mirrors 2..4 upright but handles 5..8 as 1..4 without the turn; asking
  // for that same layout keeps 5..8 as stored, to be turned whole later.
  uint16_t wanted = l.Orientation >= ORIENTATION_LEFTTOP ? uint16_t(l.Orientation - 4) : ORIENTATION_TOPLEFT;
  TRgbaReader reader;
  if (!reader.Start(file, l, wanted, message)) return false;
  if (!reader.Get(raster, l.Width, 0, l.Height)) return Fail(message, file.Error("The TIFF image data cannot be read"));
  FromRgbaRaster(raster, l.AssociatedAlpha);
  bitmap = l.ExtraSamples > 0 ? std::move(raster) : To24Bits(raster);
  return true;
}

// Bands of rows through libtiff's RGBA reader, in the bytes ReadRgba gives
// (32 bits; without extra samples the alpha ReadRgba drops is 255).
class TRgbaBands {
 public:
  bool Start(TTiffMemory& file, const TTiffLayout& l, std::string& message) {
    return reader_.Start(file, l, ORIENTATION_TOPLEFT, message);
  }
  bool Read(TTiffMemory& file, const TTiffLayout& l, TBitmap& band, uint32_t first, uint32_t count,
            std::string& message) {
    if (!reader_.Get(band, l.Width, first, count)) return Fail(message, file.Error("The TIFF image data cannot be read"));
    FromRgbaRaster(band, l.AssociatedAlpha);
    return true;
  }

 private:
  TRgbaReader reader_;
};

// How the rows of an upright first page are read.
enum class TRowKind : uint8_t { rkIndexedStrips, rkIndexedTiles, rkPlainRgb, rkRgba };

TRowKind RowKindOf(TIFF* tif, const TTiffLayout& l) {
  if (IsIndexed(tif, l)) return TIFFIsTiled(tif) ? TRowKind::rkIndexedTiles : TRowKind::rkIndexedStrips;
  return IsPlainRgb(tif, l) ? TRowKind::rkPlainRgb : TRowKind::rkRgba;
}

// True when the whole decode is not 32 bits: every pixel then counts as opaque.
bool OpaqueRows(TIFF* tif, const TTiffLayout& l) {
  switch (RowKindOf(tif, l)) {
    case TRowKind::rkPlainRgb: return PlainRgbFormat(l) == pf24bit;
    case TRowKind::rkRgba: return l.ExtraSamples == 0;
    default: return true;
  }
}

// Rows per band: what one row of tiles or (for the RGBA reader) one strip
// holds, else a few scanlines.
uint32_t BandRows(TIFF* tif, const TTiffLayout& l, TRowKind kind) {
  uint32_t rows = 16;
  if (TIFFIsTiled(tif))
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &rows);
  else if (kind == TRowKind::rkRgba)
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
  return std::max<uint32_t>(1, std::min(rows, l.Height));
}

class TTiffBands : public TBandReader {
 public:
  explicit TTiffBands(std::span<const uint8_t> data) : file_(data) {}

  bool Open(std::string& message) {
    if (!file_.Handle()) return Fail(message, file_.Error("The file is not a TIFF image"));
    TIFF* tif = file_.Handle();
    l_ = ReadLayout(tif);
    kind_ = RowKindOf(tif, l_);
    const uint32_t rows = BandRows(tif, l_, kind_);
    switch (kind_) {
      case TRowKind::rkIndexedStrips:
        return IndexedBitmap(tif, l_, rows, band_, message) && strips_.Start(file_, l_, band_, message);
      case TRowKind::rkIndexedTiles:
        return IndexedBitmap(tif, l_, rows, band_, message) && tiles_.Start(file_, l_, message);
      case TRowKind::rkPlainRgb:
        return AllocateBitmap(band_, l_.Width, rows, PlainRgbFormat(l_), message) &&
               CheckPlainRgbRows(file_, l_, message);
      case TRowKind::rkRgba:
        return AllocateBitmap(band_, l_.Width, rows, pf32bit, message) && rgba_.Start(file_, l_, message);
    }
    return false;
  }
  TBitmap Band() const override { return band_; }
  bool ReadRows(TBitmap& band, int count, std::string& message) override {
    const uint32_t first = next_;
    next_ += uint32_t(count);
    bool ok = kind_ == TRowKind::rkIndexedStrips ? strips_.Read(file_, band, first, uint32_t(count), message)
              : kind_ == TRowKind::rkIndexedTiles ? tiles_.Read(file_, band, first, 0, message)
              : kind_ == TRowKind::rkPlainRgb ? ReadPlainRgbRows(file_, l_, band, first, uint32_t(count), message)
                                              : rgba_.Read(file_, l_, band, first, uint32_t(count), message);
    // libtiff reports some damage only through its error handler, as the whole decode sees it.
    if (ok && file_.Failed) ok = Fail(message, file_.FirstError);
    return ok;
  }

 private:
  TTiffMemory file_;
  TTiffLayout l_;
  TRowKind kind_ = TRowKind::rkRgba;
  TIndexedStrips strips_;
  TIndexedTiles tiles_;
  TRgbaBands rgba_;
  TBitmap band_;
  uint32_t next_ = 0;
};

std::unique_ptr<TBandReader> OpenTiffBands(std::span<const uint8_t> data, std::string& message) {
  auto reader = std::make_unique<TTiffBands>(data);
  if (!reader->Open(message)) return nullptr;
  return reader;
}

// Bands larger than this (one huge strip) are not worth reading by bands.
constexpr uint64_t kMaxBandBytes = 32u << 20;

// True when the first page can be read by bands: upright, every strip or
// tile inside the file, and bands of a sensible size. What else can go wrong
// is damage inside the compressed data.
bool ReadableByBands(const TTiffMemory& file, const TTiffLayout& l) {
  TIFF* tif = file.Handle();
  if (file.Failed || l.Orientation != ORIENTATION_TOPLEFT || l.Width == 0 || l.Height == 0) return false;
  const TRowKind kind = RowKindOf(tif, l);
  if (uint64_t(BandRows(tif, l, kind)) * l.Width * 4 > kMaxBandBytes) return false;
  char why[1024] = {};
  if (kind == TRowKind::rkRgba && !RgbaReadable(tif, why)) return false;
  const uint32_t pieces = TIFFNumberOfStrips(tif);
  for (uint32_t i = 0; i < pieces; ++i) {
    const uint64_t offset = TIFFGetStrileOffset(tif, i), bytes = TIFFGetStrileByteCount(tif, i);
    if (bytes == 0 || offset > file.Data.size() || bytes > file.Data.size() - offset) return false;
  }
  return !file.Failed;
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
  TBandedPicture picture;
  {
    TTiffMemory file(input.Data);
    if (file.Handle()) {
      const TTiffLayout layout = ReadLayout(file.Handle());
      picture = {ReadableByBands(file, layout), layout.Width, layout.Height, OpaqueRows(file.Handle(), layout)};
    }
  }
  static const TBandFormat kFormat{DecodeTiffBitmap, OpenTiffBands};
  return BandedOrWhole(input, picture, kFormat, graphic, message);
}

}  // namespace scalora

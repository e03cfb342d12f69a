#include "imaging/Orientation.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "imaging/FormatRegistry.h"
#include "imaging/StreamedGraphic.h"
#include "support/FileUtils.h"

namespace scalora {

namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;
// Not the tag's type, but some writers use them and readers accept them.
constexpr uint16_t kLongType = 4, kSignedShortType = 8, kSignedLongType = 9;

bool HasAt(std::span<const uint8_t> data, size_t at, const char* magic, size_t length) {
  return data.size() >= length && at <= data.size() - length && std::memcmp(data.data() + at, magic, length) == 0;
}

uint32_t Big32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t Little32(const uint8_t* p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }

struct TTiffReader {
  std::span<const uint8_t> Block;
  bool Big = false;
  uint16_t U16(size_t at) const {
    const uint8_t* p = Block.data() + at;
    return Big ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
  }
  uint32_t U32(size_t at) const { return Big ? Big32(Block.data() + at) : Little32(Block.data() + at); }
};

int ValidOrientation(uint32_t value) { return value >= 1 && value <= 8 ? int(value) : kUpright; }

// JPEG: the first APP1 segment that holds "Exif\0\0" and a TIFF block, before the scan.
int JpegOrientation(std::span<const uint8_t> file) {
  size_t at = 2;
  while (at + 4 <= file.size() && file[at] == 0xFF) {
    uint8_t marker = file[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) break;
    size_t length = size_t(file[at + 2]) << 8 | file[at + 3];
    if (length < 2 || at + 2 + length > file.size()) break;
    std::span<const uint8_t> segment = file.subspan(at + 4, length - 2);
    if (marker == 0xE1 && HasAt(segment, 0, "Exif\0\0", 6)) return TiffBlockOrientation(segment.subspan(6));
    at += 2 + length;
  }
  return kUpright;
}

int PngOrientation(std::span<const uint8_t> file) {
  size_t at = 8;
  while (at + 12 <= file.size()) {
    size_t length = Big32(file.data() + at);
    if (length > file.size() - at - 12) break;
    if (HasAt(file, at + 4, "eXIf", 4)) return TiffBlockOrientation(file.subspan(at + 8, length));
    if (HasAt(file, at + 4, "IEND", 4)) break;
    at += 12 + length;
  }
  return kUpright;
}

// WebP: the EXIF chunk of the extended layout; some writers keep the JPEG "Exif\0\0" prefix.
int WebpOrientation(std::span<const uint8_t> file) {
  size_t at = 12;
  while (at + 8 <= file.size()) {
    size_t length = Little32(file.data() + at + 4);
    if (length > file.size() - at - 8) break;
    std::span<const uint8_t> chunk = file.subspan(at + 8, length);
    if (HasAt(file, at, "EXIF", 4))
      return TiffBlockOrientation(HasAt(chunk, 0, "Exif\0\0", 6) ? chunk.subspan(6) : chunk);
    at += 8 + length + (length & 1);
  }
  return kUpright;
}

// Source pixel of upright pixel (x, y) for a stored picture of Width x Height.
void StoredPosition(int orientation, int x, int y, int width, int height, int& sx, int& sy) {
  switch (orientation) {
    case 2: sx = width - 1 - x, sy = y; break;
    case 3: sx = width - 1 - x, sy = height - 1 - y; break;
    case 4: sx = x, sy = height - 1 - y; break;
    case 5: sx = y, sy = x; break;
    case 6: sx = y, sy = height - 1 - x; break;
    case 7: sx = width - 1 - y, sy = height - 1 - x; break;
    case 8: sx = width - 1 - y, sy = x; break;
    default: sx = x, sy = y; break;
  }
}

// Pixels of Bytes each to pixels of Out (the same, or 3 widened to 4 with alpha 255).
template <size_t Bytes, size_t Out = Bytes>
void CopyRow(const uint8_t* base, ptrdiff_t at, ptrdiff_t step, uint8_t* to, int count) {
  for (int x = 0; x < count; ++x, at += step, to += Out) {
    const uint8_t* p = base + at;
    if constexpr (Out == Bytes) {
      std::memcpy(to, p, Bytes);
    } else {
      const uint32_t v = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
      std::memcpy(to, &v, 4);
    }
  }
}

using TCopyRow = void (*)(const uint8_t* base, ptrdiff_t at, ptrdiff_t step, uint8_t* to, int count);

TCopyRow RowCopier(size_t bytes, size_t out) {
  if (bytes == 3) return out == 4 ? CopyRow<3, 4> : CopyRow<3>;
  return bytes == 1 ? CopyRow<1> : bytes == 2 ? CopyRow<2> : CopyRow<4>;
}

// Along an upright row the stored position moves by a fixed step, so each
// row is one walk through the stored bytes (offsets, never a pointer past them).
// A turn walks down stored columns, a pixel a row: bands of upright rows are
// copied a tile at a time, so the stored rows a tile reads stay in the cache.
// Upright rows First .. First + Count go to the top rows of To, which has the
// stored format or, for a 24-bit picture, 32 bits.
void CopyTurned(const TBitmap& stored, int orientation, int first, int count, TBitmap& to) {
  // A 12 MP turn takes a quarter of its untiled time with these (bench_orientation).
  constexpr int kTile = 512, kBand = 128;
  const int width = stored.Width(), height = stored.Height();
  const size_t bytes = size_t(BitsPerPixel(stored.PixelFormat()) / 8);
  const size_t out = size_t(BitsPerPixel(to.PixelFormat()) / 8);
  const TCopyRow row = RowCopier(bytes, out);
  const int tile = orientation >= 5 ? kTile : to.Width();
  const ptrdiff_t pixel = ptrdiff_t(bytes);
  int sx0 = 0, sy0 = 0, sx1 = 0, sy1 = 0;
  for (int top = first; top < first + count; top += kBand)
    for (int left = 0; left < to.Width(); left += tile)
      for (int y = top; y < std::min(top + kBand, first + count); ++y) {
        StoredPosition(orientation, left, y, width, height, sx0, sy0);
        StoredPosition(orientation, left + 1, y, width, height, sx1, sy1);
        const ptrdiff_t step = ptrdiff_t(sy1 - sy0) * stored.Stride() + ptrdiff_t(sx1 - sx0) * pixel;
        row(stored.ScanLine(0), ptrdiff_t(sy0) * stored.Stride() + ptrdiff_t(sx0) * pixel, step,
            to.ScanLine(y - first) + size_t(left) * out, std::min(tile, to.Width() - left));
      }
}

// A bitmap of Width x Height like Stored: format, palette and transparency.
TBitmap LikeStored(const TBitmap& stored, int width, int height) {
  TBitmap like(width, height, stored.PixelFormat());
  like.SetPalette(stored.Palette());
  if (stored.HasTransparentColor()) like.SetTransparentColor(stored.TransparentColor());
  like.SetTransparent(stored.Transparent());
  like.SetMonochrome(stored.Monochrome());
  return like;
}

// The upright rows of a 24-bit or 32-bit stored picture, a band at a time, as
// 32-bit rows: widened as they are turned, they need no copy of their own.
class TUprightBands : public TInMemoryBands {
 public:
  TUprightBands(const TBitmap& stored, int orientation) : stored_(stored), orientation_(orientation) {
    constexpr int kBandRows = 128;
    int width = stored.Width(), height = stored.Height();
    UprightSize(orientation, width, height);
    band_ = TBitmap(width, std::min(height, kBandRows), pf32bit);
  }

 private:
  void PutRows(TBitmap& band, uint32_t first, uint32_t count) override {
    CopyTurned(stored_, orientation_, int(first), int(count), band);
  }

  const TBitmap& stored_;
  int orientation_;
};

// Collects a decoder's rows into a 32-bit bitmap of its size, letting the
// decoder write them in place.
class TBitmapRows : public TRowSink {
 public:
  explicit TBitmapRows(TBitmap& bitmap) : bitmap_(bitmap) {}
  uint8_t** Room(int count) override {
    room_.resize(size_t(count));
    for (int i = 0; i < count; ++i) room_[size_t(i)] = bitmap_.ScanLine(next_ + i);
    return room_.data();
  }
  void Rows(const uint8_t* const* rows, int count) override {
    for (int i = 0; i < count; ++i, ++next_)
      if (rows[i] != bitmap_.ScanLine(next_)) std::memcpy(bitmap_.ScanLine(next_), rows[i], 4 * size_t(bitmap_.Width()));
  }

 private:
  TBitmap& bitmap_;
  std::vector<uint8_t*> room_;
  int next_ = 0;
};

bool DecodeReduced(const TGraphic& source, int denominator, TBitmap& reduced, std::string& message) {
  std::unique_ptr<TRowDecoder> decoder = source.RowDecoder(denominator);
  if (!decoder) {
    message = "The picture cannot be decoded by rows";
    return false;
  }
  reduced = TBitmap(decoder->Width(), decoder->Height(), pf32bit);
  TBitmapRows rows(reduced);
  return decoder->Decode(rows, message);
}

// A stored picture that shows upright: the filtered resize reads its upright
// rows a band at a time, and only whole-picture uses make the upright copy.
// Stored may be the source decoded at 1 / Denominator, for the filtered
// resize at that scale; whole-picture uses then decode Full (the source) again.
class TUprightGraphic : public TWholeOnDemand {
 public:
  TUprightGraphic(TBitmap stored, int orientation, int denominator = 1, const TGraphic* full = nullptr)
      : stored_(std::move(stored)), orientation_(orientation), denominator_(denominator), full_(full),
        width_(full ? full->Width() : stored_.Width()), height_(full ? full->Height() : stored_.Height()) {
    UprightSize(orientation, width_, height_);
  }

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // Palette and 16-bit pictures keep the whole path, which draws them onto 32 bits its own way.
  bool CanDecodeRows() const override {
    return stored_.PixelFormat() == pf24bit || Is32BitLayout(stored_.PixelFormat());
  }
  bool CanReduceRows() const override { return denominator_ > 1; }
  // Rows only at the scale Stored holds; another asks for the whole path.
  std::unique_ptr<TRowDecoder> RowDecoder(int denominator) const override {
    if (!CanDecodeRows() || denominator != denominator_) return nullptr;
    int width = stored_.Width(), height = stored_.Height();
    UprightSize(orientation_, width, height);
    const auto open = [this](std::string&) -> std::unique_ptr<TBandReader> {
      return std::make_unique<TUprightBands>(stored_, orientation_);
    };
    return BandRowDecoder(open, width, height, !stored_.HasAlpha(), decodeError_);
  }

 protected:
  bool DecodeWhole(TBitmap& out, std::string& message) const override {
    TBitmap whole;  // the source decoded again when Stored is reduced
    if (full_ && !full_->ToRaster(whole, message)) return false;
    out = UprightBitmap(full_ ? whole : stored_, orientation_);
    return true;
  }

 private:
  TBitmap stored_;
  int orientation_;
  int denominator_;
  const TGraphic* full_;
  int width_;
  int height_;
};

}  // namespace

int TiffBlockOrientation(std::span<const uint8_t> block) {
  TTiffReader tiff{block, HasAt(block, 0, "MM\0*", 4)};
  if (!tiff.Big && !HasAt(block, 0, "II*\0", 4)) return kUpright;
  if (block.size() < 8) return kUpright;
  size_t directory = tiff.U32(4);
  if (directory > block.size() - 2) return kUpright;
  size_t count = tiff.U16(directory);
  size_t entries = directory + 2;
  for (size_t i = 0; i < count && entries + 12 * (i + 1) <= block.size(); ++i) {
    size_t entry = entries + 12 * i;
    if (tiff.U16(entry) != kOrientationTag) continue;
    const uint16_t type = tiff.U16(entry + 2);
    const bool shortValue = type == kShortType || type == kSignedShortType;
    if ((!shortValue && type != kLongType && type != kSignedLongType) || tiff.U32(entry + 4) != 1) return kUpright;
    return ValidOrientation(shortValue ? tiff.U16(entry + 8) : tiff.U32(entry + 8));
  }
  return kUpright;
}

int PendingOrientation(std::span<const uint8_t> file) {
  if (HasAt(file, 0, "\xFF\xD8", 2)) return JpegOrientation(file);
  if (HasAt(file, 0, "\x89PNG\r\n\x1A\n", 8)) return PngOrientation(file);
  if (HasAt(file, 0, "RIFF", 4) && HasAt(file, 8, "WEBP", 4)) return WebpOrientation(file);
  int tiff = TiffBlockOrientation(file);
  return tiff >= 5 ? tiff : kUpright;
}

TBitmap UprightBitmap(const TBitmap& stored, int orientation) {
  if (orientation == kUpright) return stored;
  const int width = stored.Width(), height = stored.Height();
  int uprightWidth = width, uprightHeight = height;
  UprightSize(orientation, uprightWidth, uprightHeight);
  TBitmap upright = LikeStored(stored, uprightWidth, uprightHeight);
  if (BitsPerPixel(stored.PixelFormat()) >= 8)
    CopyTurned(stored, orientation, 0, uprightHeight, upright);
  else
    for (int y = 0; y < upright.Height(); ++y)
      for (int x = 0; x < upright.Width(); ++x) {
        int sx = 0, sy = 0;
        StoredPosition(orientation, x, y, width, height, sx, sy);
        upright.SetPixel(x, y, stored.GetPixel(sx, sy));
      }
  return upright;
}

bool TurnsUpright(const TGraphic& source, int orientation) {
  const TGraphicKind kind = source.Kind();
  return orientation != kUpright && (kind == TGraphicKind::gkBitmap || kind == TGraphicKind::gkJpeg);
}

void UprightSize(int orientation, int& width, int& height) {
  if (orientation >= 5) std::swap(width, height);
}

TGraphicPtr UprightGraphic(const TGraphic& source, int orientation, std::string& message, int denominator) {
  if (denominator > 1 && source.CanReduceRows()) {
    TBitmap reduced;
    if (!DecodeReduced(source, denominator, reduced, message)) return nullptr;
    return std::make_unique<TUprightGraphic>(std::move(reduced), orientation, denominator, &source);
  }
  TBitmap stored;
  if (!source.ToRaster(stored, message)) return nullptr;
  return std::make_unique<TUprightGraphic>(std::move(stored), orientation);
}

bool LoadUprightGraphicFromFile(const std::string& fileName, TGraphicPtr& graphic, std::string& message) {
  TFileBytes data;
  graphic.reset();
  if (!ReadGraphicFile(fileName, data, message)) return false;
  const int orientation = PendingOrientation(data);  // before the graphic may take the bytes
  if (!LoadGraphicFromBytes(data, ExtractFileExt(fileName), graphic, message, fileName) || !graphic) return false;
  if (!TurnsUpright(*graphic, orientation)) return true;
  std::string unturned;
  if (TGraphicPtr upright = UprightGraphic(*graphic, orientation, unturned)) graphic = std::move(upright);
  return true;
}

}  // namespace scalora

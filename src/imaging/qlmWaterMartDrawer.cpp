#include "imaging/qlmWaterMartDrawer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>

#include "imaging/qlmQuickPixel.h"

namespace scalora {

namespace {

// One axis of the placement: Alignment 0 = near edge (left, top), 1 = centre,
// 2 = far edge (right, bottom); anything else leaves the spans alone.
void PlaceSpan(uint8_t alignment, int extent, int offset, int size, int32_t& destLo, int32_t& destHi,
               int32_t& srcLo, int32_t& srcHi) {
  switch (alignment) {
    case 0:
      destLo += offset;
      if (size < destHi - destLo)
        destHi = destLo + size;
      else if (size > destHi - destLo)
        srcHi = destHi - destLo;
      return;
    case 1: {
      const int start = extent / 2 + offset - (srcHi - srcLo) / 2;
      if (destLo > start)
        srcLo += destLo - start;
      else if (destLo < start)
        destLo = start;
      if (srcHi - srcLo < destHi - destLo)
        destHi = destLo + (srcHi - srcLo);
      else if (destHi - destLo < srcHi - srcLo)
        srcHi = srcLo + (destHi - destLo);
      return;
    }
    case 2:
      destHi -= offset;
      if (size < destHi - destLo)
        destLo = destHi - size;
      else if (size > destHi - destLo)
        srcLo = srcHi - (destHi - destLo);
      return;
    default: return;
  }
}

uint8_t ClampChannel(double v) {
  const long long truncated = static_cast<long long>(v);  // toward zero
  return static_cast<uint8_t>(std::clamp<long long>(truncated, 0, 255));
}

// A blend factor in [1/255, 1] as Mantissa / 2^Shift, exactly.
struct TAlpha {
  double value = 0;
  int64_t mantissa = 0;  // below 2^53
  int shift = 0;
};

TAlpha MakeAlpha(uint32_t alpha) {
  TAlpha a;
  a.value = alpha / 255.0;
  int exponent = 0;
  const double fraction = std::frexp(a.value, &exponent);
  a.mantissa = static_cast<int64_t>(std::ldexp(fraction, 53));
  a.shift = 53 - exponent;
  return a;
}

// (wc - pc) * alpha + pc truncated, as the x87 extended format gives it: there
// the product is exact and the one rounding of the sum never carries it across
// an integer for bytes and these factors (a test checks every case), so the
// exact value's floor is its result, on every processor, and integers are
// quicker than switching the x87 to truncation for every channel.
uint8_t MixChannel(uint32_t wc, uint32_t pc, const TAlpha& a) {
  const int64_t product = (int64_t(wc) - int64_t(pc)) * a.mantissa;  // the product times 2^shift
  return static_cast<uint8_t>(std::clamp<int64_t>(int64_t(pc) + (product >> a.shift), 0, 255));
}

template <TDrawMethod Method>
uint8_t BlendChannel(uint32_t wc, uint32_t pc, const TAlpha& a) {
  if constexpr (Method == dmAddition) return ClampChannel(double(wc) * a.value + double(pc));
  if constexpr (Method == dmSubtraction) return ClampChannel(double(pc) - double(wc) * a.value);
  return MixChannel(wc, pc, a);
}

const std::array<TAlpha, 256> kAlphas = [] {
  std::array<TAlpha, 256> alphas;
  for (uint32_t i = 1; i < 256; ++i) alphas[i] = MakeAlpha(i);
  return alphas;
}();

// The mark laid over an image pixel that is itself partly transparent, so a
// mark stays visible over the transparent parts of a picture.
void OverTranslucent(const uint8_t* mark, uint8_t* image) {
  uint32_t over = 0, under = 0;
  std::memcpy(&over, mark, 4);
  std::memcpy(&under, image, 4);
  const uint32_t laid = OverPixel(over, under);
  std::memcpy(image, &laid, 4);
}

// Blends Count prepared watermark pixels (32 bits) onto image pixels of Size
// bytes (3 or 4) in place. The image's fourth byte stays, except that where it
// is alpha (Over) the blend lays the mark over a partly transparent pixel.
template <TDrawMethod Method, size_t Size, bool Over>
void BlendRow(const uint8_t* mark, uint8_t* image, int count) {
  for (int j = 0; j < count; ++j, mark += 4, image += Size) {
    if (mark[3] == 0) continue;
    if constexpr (Method == dmMultiplication && Over) {
      if (image[3] < 255) {
        OverTranslucent(mark, image);
        continue;
      }
    }
    const TAlpha& a = kAlphas[mark[3]];
    for (int k = 0; k < 3; ++k) image[k] = BlendChannel<Method>(mark[k], image[k], a);
  }
}

using TBlendRow = void (*)(const uint8_t* mark, uint8_t* image, int count);

template <size_t Size, bool Over = false>
TBlendRow RowBlender(TDrawMethod method) {
  switch (method) {
    case dmAddition: return BlendRow<dmAddition, Size, Over>;
    case dmSubtraction: return BlendRow<dmSubtraction, Size, Over>;
    default: return BlendRow<dmMultiplication, Size, Over>;  // and the values no dialog stores
  }
}

// The steps [from, to) along one axis where the placed mark lies on both the
// mark and the image: offsets may push it off the image.
void ClipSpan(int32_t srcLo, int32_t srcHi, int32_t destLo, int32_t destHi, int srcExtent, int destExtent,
              int64_t& from, int64_t& to) {
  from = std::max<int64_t>({0, -int64_t(destLo), -int64_t(srcLo)});
  to = std::min<int64_t>({int64_t(srcHi) - srcLo, int64_t(destHi) - destLo, int64_t(destExtent) - destLo,
                          int64_t(srcExtent) - srcLo});
}

// Blends the Source rectangle of a prepared mark onto the Dest rectangle of a
// 24-bit or 32-bit image, row by row; ImageAlpha: its fourth byte is alpha.
void BlendPlaced(const TBitmap& prepared, const TRect& source, const TRect& dest, TDrawMethod method,
                 TBitmap& image, bool imageAlpha) {
  int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  ClipSpan(source.Left, source.Right, dest.Left, dest.Right, prepared.Width(), image.Width(), x0, x1);
  ClipSpan(source.Top, source.Bottom, dest.Top, dest.Bottom, prepared.Height(), image.Height(), y0, y1);
  if (x0 >= x1) return;
  const bool is24 = image.PixelFormat() == pf24bit;
  const TBlendRow blend = is24 ? RowBlender<3>(method) : imageAlpha ? RowBlender<4, true>(method) : RowBlender<4>(method);
  const size_t size = is24 ? 3 : 4;
  for (int64_t i = y0; i < y1; ++i)
    blend(prepared.ScanLine(int(source.Top + i)) + 4 * size_t(source.Left + x0),
          image.ScanLine(int(dest.Top + i)) + size * size_t(dest.Left + x0), int(x1 - x0));
}

// The key pixel of the prepared watermark, if any: a fixed colour is opaque,
// a corner keeps its own fourth byte.
std::optional<uint32_t> KeyPixel(TTransparentMode mode, TColor fixed, TPixelCorner corner, const TBitmap& p) {
  if (mode == trFixedColor) return ColorToPixel(fixed) | 0xFF000000u;
  if (mode != trByPixel || p.Empty()) return std::nullopt;
  const bool right = corner == pcTopRight || corner == pcBottomRight;
  const bool bottom = corner == pcBottomLeft || corner == pcBottomRight;
  return p.GetPixel(right ? p.Width() - 1 : 0, bottom ? p.Height() - 1 : 0);
}

// Marks stored with alpha (32-bit and palette pictures) keep their own
// transparency under the opacity; for them a key must match alpha too, or the
// colour stored under a transparent corner (often black) would take out every
// opaque pixel of that colour. Other formats read a fourth byte that means nothing.
bool MarkHasAlpha(const TBitmap& watermark) {
  return Is32BitLayout(watermark.PixelFormat()) || IsPaletteFormat(watermark.PixelFormat());
}

// The gray of a pixel as TQuickPixel reads it, its fourth byte kept.
uint32_t GrayPixel(uint32_t v) {
  const uint32_t gray = (((v >> 16) & 0xFF) * 61 + ((v >> 8) & 0xFF) * 174 + (v & 0xFF) * 21) >> 8;
  return (v & 0xFF000000u) | (gray * 0x010101u);
}

// One row of From-byte pixels to To-byte pixels (3 or 4 each): 24-bit pixels
// read a fourth byte of 0, as TQuickPixel reads them, and write none.
template <size_t From, size_t To>
void GrayRow(const uint8_t* from, uint8_t* to, int count) {
  for (int x = 0; x < count; ++x, from += From, to += To) {
    uint32_t v = uint32_t(from[0]) | uint32_t(from[1]) << 8 | uint32_t(from[2]) << 16;
    if constexpr (From == 4) v |= uint32_t(from[3]) << 24;
    const uint32_t gray = GrayPixel(v);
    std::memcpy(to, &gray, To);
  }
}

using TGrayRow = void (*)(const uint8_t* from, uint8_t* to, int count);

TGrayRow GrayRowFor(bool from24, bool to24) {
  if (from24) return to24 ? GrayRow<3, 3> : GrayRow<3, 4>;
  return to24 ? GrayRow<4, 3> : GrayRow<4, 4>;
}

}  // namespace

void GrayscaleCopy(const TBitmap& source, TBitmap& dest) {
  if (dest.PixelFormat() != pf24bit && dest.PixelFormat() != pf32bit) dest.SetPixelFormat(pf32bit);
  dest.SetSize(source.Width(), source.Height());
  const bool to24 = dest.PixelFormat() == pf24bit;
  if (source.PixelFormat() == pf24bit || Is32BitLayout(source.PixelFormat())) {
    const TGrayRow row = GrayRowFor(source.PixelFormat() == pf24bit, to24);
    for (int y = 0; y < source.Height(); ++y) row(source.ScanLine(y), dest.ScanLine(y), source.Width());
    return;
  }
  // The accessor only reads from Source.
  const TQuickPixel from(const_cast<TBitmap&>(source));
  TQuickPixel to(dest);
  for (int y = 0; y < from.Height(); ++y)
    for (int x = 0; x < from.Width(); ++x) to.SetPixel32(x, y, GrayPixel(from.Pixel32(x, y)));
}

void TqlmWaterMarkDrawer::SetDefaults() {
  shrinkToFit_ = true;
  zoomToFit_ = false;
  stretchFilter_ = sfLanczos3;
  transparentColor_ = 0x00FF00FF;
  transparentMode_ = trByPixel;
  opacity_ = 204;
  grayScaleWatermark_ = true;
  verticalAlignment_ = vaBottom;
  horizontalAlignment_ = haRight;
  offset_ = {0, 0};
  margines_ = 0;
  drawMethod_ = dmMultiplication;
  transparentPixelSource_ = pcTopLeft;
  maxWidthPercent_ = 0;
}

// Watermark as 32 bits, its key colour made transparent: pixels of the key (alpha
// too when the mark has its own) get alpha 0, the others keep theirs (255 without).
TBitmap TqlmWaterMarkDrawer::KeyedCopy(const TBitmap& watermark) const {
  TBitmap p(watermark.Width(), watermark.Height(), pf32bit);
  p.Draw(watermark, 0, 0);
  const bool ownAlpha = MarkHasAlpha(watermark);
  const std::optional<uint32_t> key = KeyPixel(transparentMode_, transparentColor_, transparentPixelSource_, p);
  const uint32_t compared = ownAlpha ? 0xFFFFFFFFu : 0xFFFFFFu;
  for (int y = 0; y < p.Height(); ++y) {
    uint8_t* row = p.ScanLine(y);
    for (int x = 0; x < p.Width(); ++x) {
      uint32_t v;
      std::memcpy(&v, row + 4 * size_t(x), 4);
      const uint32_t alpha = key && (v & compared) == (*key & compared) ? 0 : ownAlpha ? v >> 24 : 255;
      v = (v & 0xFFFFFFu) | (alpha << 24);
      std::memcpy(row + 4 * size_t(x), &v, 4);
    }
  }
  return p;
}

TBitmap TqlmWaterMarkDrawer::PrepareWatermark(const TBitmap& image, const TBitmap& watermark) const {
  // Keyed before it is grayed or fitted: a colour picked from the mark matches it, and
  // the resize weighs the keyed pixels out instead of leaving a rim of their colour.
  TBitmap p = KeyedCopy(watermark);
  if (grayScaleWatermark_) {
    TBitmap gray(p.Width(), p.Height(), pf32bit);
    GrayscaleCopy(p, gray);
    p = std::move(gray);
  }
  // The free area inside the margins on both sides.
  const int fitWidth = image.Width() - 2 * margines_, fitHeight = image.Height() - 2 * margines_;
  if (zoomToFit_) GrowBitmapToFit(p, fitWidth, fitHeight, stretchFilter_);
  if (shrinkToFit_) ShrinkBitmapToFit(p, fitWidth, fitHeight, stretchFilter_);
  if (maxWidthPercent_ > 0) {
    // Keeps a full-size mark from covering a thumbnail; the height follows the aspect.
    const int limit = std::max(1, int(int64_t(image.Width()) * maxWidthPercent_ / 100));
    if (p.Width() > limit) ShrinkBitmapToFit(p, limit, p.Height(), stretchFilter_);
  }
  for (int y = 0; y < p.Height(); ++y) {
    uint8_t* row = p.ScanLine(y);
    for (int x = 0; x < p.Width(); ++x) {
      uint8_t& alpha = row[4 * size_t(x) + 3];
      alpha = uint8_t((opacity_ * alpha + 127) / 255);
    }
  }
  return p;
}

void TqlmWaterMarkDrawer::PlaceWatermark(int imageWidth, int imageHeight, int width, int height, TRect& sourceRect,
                                         TRect& destRect) const {
  const int m = margines_;
  destRect = {m, m, imageWidth - m, imageHeight - m};
  sourceRect = {0, 0, width, height};
  PlaceSpan(horizontalAlignment_, imageWidth, offset_.X, width, destRect.Left, destRect.Right, sourceRect.Left,
            sourceRect.Right);
  PlaceSpan(verticalAlignment_, imageHeight, offset_.Y, height, destRect.Top, destRect.Bottom, sourceRect.Top,
            sourceRect.Bottom);
}

uint32_t TqlmWaterMarkDrawer::BlendPixel(uint32_t w, uint32_t p) const {
  uint8_t mark[4], pixel[4];
  std::memcpy(mark, &w, 4);
  std::memcpy(pixel, &p, 4);
  RowBlender<4, true>(drawMethod_)(mark, pixel, 1);
  std::memcpy(&p, pixel, 4);
  return p;
}

void TqlmWaterMarkDrawer::DrawWatermark(TBitmap& image, const TBitmap& watermark,
                                        const std::function<void(TBitmap&)>& intoImageColours) const {
  TBitmap prepared = PrepareWatermark(image, watermark);
  if (intoImageColours) intoImageColours(prepared);
  TRect source, dest;
  PlaceWatermark(image.Width(), image.Height(), prepared.Width(), prepared.Height(), source, dest);
  // Palette and 15/16-bit pictures become 32 bits: the mark's colours are not theirs.
  if (image.PixelFormat() != pf24bit && !Is32BitLayout(image.PixelFormat())) image.SetPixelFormat(pf32bit);
  BlendPlaced(prepared, source, dest, drawMethod_, image, CarriesAlpha(image));
}

void TqlmWaterMarkDrawer::LoadFromKey(const TKey* key) {
  if (!key) return;
  const auto integer = [key](const char* name, auto& setting) {
    using TSetting = std::remove_reference_t<decltype(setting)>;
    if (key->ValueExists(name)) setting = static_cast<TSetting>(key->ReadInteger(name));
  };
  // Integers read into byte settings keep their low 8 bits.
  const auto byteSetting = [key](const char* name, auto& setting) {
    using TSetting = std::remove_reference_t<decltype(setting)>;
    if (key->ValueExists(name)) setting = static_cast<TSetting>(uint8_t(key->ReadInteger(name)));
  };
  const auto boolean = [key](const char* name, bool& setting) {
    if (key->ValueExists(name)) setting = key->ReadBool(name);
  };
  integer("Margines", margines_);
  boolean("ZoomToFit", zoomToFit_);
  boolean("ShrinkToFit", shrinkToFit_);
  byteSetting("StretchFilter", stretchFilter_);
  byteSetting("TransparentMode", transparentMode_);
  byteSetting("TransparentPixelSource", transparentPixelSource_);
  integer("TransparentColor", transparentColor_);
  if (key->ValueExists("Opacity")) opacity_ = key->ReadByte("Opacity");
  boolean("GrayScaleWatermark", grayScaleWatermark_);
  if (key->ValueExists("Offset")) offset_ = key->ReadPoint("Offset");
  byteSetting("VerticalAlignment", verticalAlignment_);
  byteSetting("HorizontalAlignment", horizontalAlignment_);
  byteSetting("DrawMethod", drawMethod_);
  byteSetting("MaxWidthPercent", maxWidthPercent_);
}

void TqlmWaterMarkDrawer::SaveToKey(TKey* key) const {
  key->WriteInteger("Margines", margines_);
  key->WriteBool("ZoomToFit", zoomToFit_);
  key->WriteBool("ShrinkToFit", shrinkToFit_);
  key->WriteInteger("StretchFilter", stretchFilter_);
  key->WriteInteger("TransparentMode", transparentMode_);
  key->WriteInteger("TransparentPixelSource", transparentPixelSource_);
  key->WriteInteger("TransparentColor", int32_t(transparentColor_));
  key->WriteByte("Opacity", opacity_);
  key->WriteBool("GrayScaleWatermark", grayScaleWatermark_);
  key->WritePoint("Offset", offset_);
  key->WriteInteger("VerticalAlignment", verticalAlignment_);
  key->WriteInteger("HorizontalAlignment", horizontalAlignment_);
  key->WriteInteger("DrawMethod", drawMethod_);
  if (maxWidthPercent_ > 0 || key->ValueExists("MaxWidthPercent")) key->WriteInteger("MaxWidthPercent", maxWidthPercent_);
}

}  // namespace scalora

#include "imaging/qlmWaterMartDrawer.h"

#include <algorithm>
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

uint8_t ClampChannel(long double v) {
  const long long truncated = static_cast<long long>(v);  // toward zero
  return static_cast<uint8_t>(std::clamp<long long>(truncated, 0, 255));
}

uint8_t BlendChannel(TDrawMethod method, uint32_t wc, uint32_t pc, double alpha) {
  switch (method) {
    case dmAddition: return ClampChannel(double(wc) * alpha + double(pc));
    case dmSubtraction: return ClampChannel(double(pc) - double(wc) * alpha);
    default:  // dmMultiplication, and the values no dialog stores
      return ClampChannel((static_cast<long double>(wc) - pc) * alpha + pc);
  }
}

bool Inside(const TQuickPixel& q, int x, int y) { return x >= 0 && y >= 0 && x < q.Width() && y < q.Height(); }

// The key colour (low 24 bits, pixel layout) of the prepared watermark, if any.
std::optional<uint32_t> KeyColor(TTransparentMode mode, TColor fixed, TPixelCorner corner, const TBitmap& p) {
  if (mode == trFixedColor) return ColorToPixel(fixed) & 0xFFFFFFu;
  if (mode != trByPixel || p.Empty()) return std::nullopt;
  const bool right = corner == pcTopRight || corner == pcBottomRight;
  const bool bottom = corner == pcBottomLeft || corner == pcBottomRight;
  return p.GetPixel(right ? p.Width() - 1 : 0, bottom ? p.Height() - 1 : 0) & 0xFFFFFFu;
}

}  // namespace

void GrayscaleCopy(const TBitmap& source, TBitmap& dest) {
  if (dest.PixelFormat() != pf24bit && dest.PixelFormat() != pf32bit) dest.SetPixelFormat(pf32bit);
  dest.SetSize(source.Width(), source.Height());
  // The accessor only reads from Source.
  const TQuickPixel from(const_cast<TBitmap&>(source));
  TQuickPixel to(dest);
  for (int y = 0; y < from.Height(); ++y)
    for (int x = 0; x < from.Width(); ++x) {
      const uint32_t v = from.Pixel32(x, y);
      const uint32_t gray = (((v >> 16) & 0xFF) * 61 + ((v >> 8) & 0xFF) * 174 + (v & 0xFF) * 21) >> 8;
      to.SetPixel32(x, y, (v & 0xFF000000u) | (gray * 0x010101u));
    }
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
}

TBitmap TqlmWaterMarkDrawer::PrepareWatermark(const TBitmap& image, const TBitmap& watermark) const {
  TBitmap p(watermark.Width(), watermark.Height(), pf32bit);
  if (grayScaleWatermark_)
    GrayscaleCopy(watermark, p);
  else
    p.Draw(watermark, 0, 0);
  // The margin is taken off once here although placement keeps it free on both sides.
  const int fitWidth = image.Width() - margines_, fitHeight = image.Height() - margines_;
  if (zoomToFit_) GrowBitmapToFit(p, fitWidth, fitHeight, stretchFilter_);
  if (shrinkToFit_) ShrinkBitmapToFit(p, fitWidth, fitHeight, stretchFilter_);
  const std::optional<uint32_t> key = KeyColor(transparentMode_, transparentColor_, transparentPixelSource_, p);
  TQuickPixel q(p);
  for (int y = 0; y < q.Height(); ++y)
    for (int x = 0; x < q.Width(); ++x) {
      const uint32_t v = q.Pixel32(x, y);
      const uint32_t alpha = key && (v & 0xFFFFFFu) == *key ? 0 : opacity_;
      q.SetPixel32(x, y, (v & 0xFFFFFFu) | (alpha << 24));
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
  const uint32_t wa = w >> 24;
  if (wa == 0) return p;
  const double alpha = wa / 255.0;
  uint32_t result = p & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8)
    result |= uint32_t(BlendChannel(drawMethod_, (w >> shift) & 0xFF, (p >> shift) & 0xFF, alpha)) << shift;
  return result;
}

void TqlmWaterMarkDrawer::DrawWatermark(TBitmap& image, const TBitmap& watermark) const {
  TBitmap out(image.Width(), image.Height(), pf32bit);
  out.Draw(image, 0, 0);
  TBitmap prepared = PrepareWatermark(image, watermark);
  TRect source, dest;
  PlaceWatermark(out.Width(), out.Height(), prepared.Width(), prepared.Height(), source, dest);
  TQuickPixel o(out), p(prepared);
  for (int i = 0; i < source.Height() && i < dest.Height(); ++i)
    for (int j = 0; j < source.Width() && j < dest.Width(); ++j) {
      const int dx = dest.Left + j, dy = dest.Top + i, sx = source.Left + j, sy = source.Top + i;
      if (!Inside(o, dx, dy) || !Inside(p, sx, sy)) continue;  // offsets may push the mark off the image
      o.SetPixel32(dx, dy, BlendPixel(p.Pixel32(sx, sy), o.Pixel32(dx, dy)));
    }
  image.Draw(out, 0, 0);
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
}

}  // namespace scalora

#pragma once

#include <cstdint>
#include <functional>

#include "box/clRezizaz.h"
#include "imaging/Bitmap.h"
#include "imaging/Resampler.h"

namespace scalora {

/// How the watermark's key colour is chosen; the values are the stored ones.
enum TTransparentMode : uint8_t { trNone = 0, trFixedColor = 1, trByPixel = 2 };
enum TVerticalAlignment : uint8_t { vaTop = 0, vaCenter = 1, vaBottom = 2 };
enum THorizontalAlignment : uint8_t { haLeft = 0, haCenter = 1, haRight = 2 };
/// dmMultiplication is an alpha blend of the watermark over the image.
enum TDrawMethod : uint8_t { dmAddition = 0, dmSubtraction = 1, dmMultiplication = 2 };
/// The corner whose colour is the key for trByPixel.
enum TPixelCorner : uint8_t { pcTopLeft = 0, pcTopRight = 1, pcBottomLeft = 2, pcBottomRight = 3 };

/// Left, top, right, bottom; right and bottom exclusive.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

/// Stamps a watermark image onto an image: optional grayscale and fitting,
/// keying of a transparent colour, an opacity, placement by alignment, offset
/// and margin, and one of three blends. Not shared between threads.
class TqlmWaterMarkDrawer {
 public:
  TqlmWaterMarkDrawer() { SetDefaults(); }

  /// Every setting back to its default.
  void SetDefaults();
  /// Reads the settings present in Key (nothing without a key); a value of
  /// another kind raises the key tree's error.
  void LoadFromKey(const TKey* key);
  /// Writes all thirteen settings into Key, and MaxWidthPercent when it is set
  /// or Key already holds it (boxes without a limit keep their values).
  void SaveToKey(TKey* key) const;

  /// Stamps Watermark (any pixel format, unchanged) onto Image in place. Image
  /// keeps its format when it is 24 or 32 bits; others become 32 bits.
  /// IntoImageColours, when set, converts the prepared mark (keyed, fitted, in
  /// sRGB) into the colours of an image that keeps another profile.
  void DrawWatermark(TBitmap& image, const TBitmap& watermark,
                     const std::function<void(TBitmap&)>& intoImageColours = nullptr) const;

  /// The watermark ready to blend: 32 bits, keyed on its own colours, then
  /// grayscaled and fitted into the image's free area inside the margins as
  /// set; its fourth byte 0 where keyed and Opacity elsewhere (scaled by the
  /// mark's own alpha where its format stores one).
  TBitmap PrepareWatermark(const TBitmap& image, const TBitmap& watermark) const;
  /// Where a Width x Height prepared watermark goes on an ImageWidth x ImageHeight image.
  void PlaceWatermark(int imageWidth, int imageHeight, int width, int height, TRect& sourceRect,
                      TRect& destRect) const;
  /// A prepared watermark pixel W blended onto image pixel P (both blue low, alpha high).
  uint32_t BlendPixel(uint32_t w, uint32_t p) const;

  bool ShrinkToFit() const { return shrinkToFit_; }
  void SetShrinkToFit(bool on) { shrinkToFit_ = on; }
  bool ZoomToFit() const { return zoomToFit_; }
  void SetZoomToFit(bool on) { zoomToFit_ = on; }
  TStretchFilter StretchFilter() const { return stretchFilter_; }
  void SetStretchFilter(TStretchFilter filter) { stretchFilter_ = filter; }
  TColor TransparentColor() const { return transparentColor_; }
  void SetTransparentColor(TColor color) { transparentColor_ = color; }
  TTransparentMode TransparentMode() const { return transparentMode_; }
  void SetTransparentMode(TTransparentMode mode) { transparentMode_ = mode; }
  uint8_t Opacity() const { return opacity_; }
  void SetOpacity(uint8_t opacity) { opacity_ = opacity; }
  bool GrayScaleWatermark() const { return grayScaleWatermark_; }
  void SetGrayScaleWatermark(bool on) { grayScaleWatermark_ = on; }
  TVerticalAlignment VerticalAlignment() const { return verticalAlignment_; }
  void SetVerticalAlignment(TVerticalAlignment alignment) { verticalAlignment_ = alignment; }
  THorizontalAlignment HorizontalAlignment() const { return horizontalAlignment_; }
  void SetHorizontalAlignment(THorizontalAlignment alignment) { horizontalAlignment_ = alignment; }
  TPoint Offset() const { return offset_; }
  void SetOffset(TPoint offset) { offset_ = offset; }
  int32_t Margines() const { return margines_; }
  void SetMargines(int32_t margin) { margines_ = margin; }
  TDrawMethod DrawMethod() const { return drawMethod_; }
  void SetDrawMethod(TDrawMethod method) { drawMethod_ = method; }
  TPixelCorner TransparentPixelSource() const { return transparentPixelSource_; }
  /// The prepared mark is at most this percentage of the image's width; 0: no limit.
  uint8_t MaxWidthPercent() const { return maxWidthPercent_; }
  void SetMaxWidthPercent(uint8_t percent) { maxWidthPercent_ = percent; }
  void SetTransparentPixelSource(TPixelCorner corner) { transparentPixelSource_ = corner; }

 private:
  TBitmap KeyedCopy(const TBitmap& watermark) const;
  bool shrinkToFit_;
  bool zoomToFit_;
  TStretchFilter stretchFilter_;
  TColor transparentColor_;
  TTransparentMode transparentMode_;
  uint8_t opacity_;
  bool grayScaleWatermark_;
  TVerticalAlignment verticalAlignment_;
  THorizontalAlignment horizontalAlignment_;
  TPoint offset_;
  int32_t margines_;
  TDrawMethod drawMethod_;
  TPixelCorner transparentPixelSource_;
  uint8_t maxWidthPercent_;
};

/// Dest becomes Source in gray ((R*61 + G*174 + B*21) >> 8), keeping Source's
/// fourth byte as read by TQuickPixel; Dest is made 32 bits unless it is 24 or 32.
void GrayscaleCopy(const TBitmap& source, TBitmap& dest);

}  // namespace scalora

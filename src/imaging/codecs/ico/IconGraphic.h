#pragma once

#include "imaging/Graphic.h"

namespace scalora {

/// An icon: a colour image and a 1-bit AND mask of the same size (bit set:
/// transparent). It is drawn through its mask and has no raster form of its own.
class TIconGraphic : public TGraphic {
 public:
  TIconGraphic(TBitmap color, TBitmap mask) : color_(std::move(color)), mask_(std::move(mask)) {}

  TGraphicKind Kind() const override { return TGraphicKind::gkIcon; }
  int Width() const override { return color_.Width(); }
  int Height() const override { return color_.Height(); }
  /// False: icons take the plain stretch.
  bool ToRaster(TBitmap& out, std::string& message) const override;
  /// A 32-bit picture of the icon over white; transparent pixels get alpha 0.
  bool AssignTo(TBitmap& out, std::string& message) const override;
  /// Draws the icon scaled to Out's size over Out's pixels, through the mask;
  /// into a 32-bit Out with alpha, so what the mask hides stays transparent.
  void StretchDrawInto(TBitmap& out) const override;
  /// A .ico file with the one image: 32-bit colour, its alpha where the colour
  /// image carries one and from the mask elsewhere, and the mask.
  bool SaveToBytes(std::vector<uint8_t>& bytes, std::string& message) const override;

  const TBitmap& Color() const { return color_; }
  const TBitmap& Mask() const { return mask_; }
  bool Masked(int x, int y) const { return (mask_.ScanLine(y)[x >> 3] >> (7 - (x & 7))) & 1; }

 private:
  TBitmap color_;
  TBitmap mask_;
};

/// A 1-bit mask bitmap of Width x Height, all clear (opaque).
TBitmap MakeIconMask(int width, int height);

}  // namespace scalora

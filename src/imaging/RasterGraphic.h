#pragma once

#include <functional>

#include "imaging/Graphic.h"

namespace scalora {

/// Writes a bitmap in some file format; false with a message when it cannot.
using TBitmapWriter = std::function<bool(const TBitmap&, std::vector<uint8_t>&, std::string&)>;

/// A graphic that holds a raster bitmap (every raster reader's result, and
/// the output graphic of a raster format, saved through its writer).
class TRasterGraphic : public TGraphic {
 public:
  TRasterGraphic() = default;
  explicit TRasterGraphic(TBitmap bitmap, TBitmapWriter writer = {})
      : bitmap_(std::move(bitmap)), writer_(std::move(writer)) {}

  TGraphicKind Kind() const override { return TGraphicKind::gkBitmap; }
  int Width() const override { return bitmap_.Width(); }
  int Height() const override { return bitmap_.Height(); }
  const TBitmap* Raster() const override { return &bitmap_; }
  bool ToRaster(TBitmap& out, std::string& message) const override;
  void StretchDrawInto(TBitmap& out) const override;
  bool SaveToBytes(std::vector<uint8_t>& bytes, std::string& message) const override;

  TBitmap& Bitmap() { return bitmap_; }
  const TBitmap& Bitmap() const { return bitmap_; }
  void SetWriter(TBitmapWriter writer) { writer_ = std::move(writer); }

 private:
  TBitmap bitmap_;
  TBitmapWriter writer_;
};

}  // namespace scalora

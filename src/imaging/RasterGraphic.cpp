/*
 * Gives out the held bitmap as it is, stretched to the target's size, or as file bytes.
 */
#include "imaging/RasterGraphic.h"

namespace scalora {

bool TRasterGraphic::ToRaster(TBitmap& out, std::string&) const {
  out = bitmap_;
  return true;
}

void TRasterGraphic::StretchDrawInto(TBitmap& out) const { out.StretchDraw(bitmap_, out.Width(), out.Height()); }

bool TRasterGraphic::SaveToBytes(std::vector<uint8_t>& bytes, std::string& message) const {
  // Calling an empty std::function would throw, so without a writer the base class answers.
  if (!writer_) return TGraphic::SaveToBytes(bytes, message);
  return writer_(bitmap_, bytes, message);
}

}  // namespace scalora

#pragma once

#include <cstdint>
#include <vector>

#include "imaging/Graphic.h"
#include "imaging/codecs/metafile/MetafilePlayers.h"

namespace scalora {

/// A Windows metafile (WMF or EMF) kept as its bytes and rendered at the
/// size asked for. It has no raster form of its own and cannot be written.
class TMetafileGraphic : public TGraphic {
 public:
  TMetafileGraphic(std::vector<uint8_t> data, const metafile::TMetafileInfo& info)
      : data_(std::move(data)), info_(info) {}

  TGraphicKind Kind() const override { return TGraphicKind::gkMetafile; }
  int Width() const override { return info_.Width; }
  int Height() const override { return info_.Height; }
  bool ToRaster(TBitmap& out, std::string& message) const override;
  /// Plays the records over Out's whole size, on white.
  void StretchDrawInto(TBitmap& out) const override;
  bool SaveToBytes(std::vector<uint8_t>& bytes, std::string& message) const override;

 private:
  std::vector<uint8_t> data_;
  metafile::TMetafileInfo info_;
};

}  // namespace scalora

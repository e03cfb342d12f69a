#pragma once

#include <memory>
#include <string>
#include <vector>

#include "imaging/Bitmap.h"
#include "support/FileBytes.h"
#include "imaging/RowSource.h"

namespace scalora {

/// What a decoded graphic is, as far as resizing and conversion care.
enum class TGraphicKind : uint8_t {
  gkBitmap,    // a raster bitmap with its pixel format and palette
  gkJpeg,      // compressed JPEG data, decoded to 24 bits on demand
  gkIcon,      // an icon: colour image and mask
  gkMetafile,  // vector drawing, rendered at a requested size
};

/// A decoded image (or an image ready to be written). Owned by whoever created it.
class TGraphic : public IRowSource {
 public:
  virtual ~TGraphic() = default;

  virtual TGraphicKind Kind() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  bool Empty() const { return Width() <= 0 || Height() <= 0; }

  /// The raster bitmap a raster graphic holds (gkBitmap); nullptr for the other kinds.
  virtual const TBitmap* Raster() const { return nullptr; }

  /// A raster copy of the picture for the filtered resize: bitmaps and JPEGs
  /// give true; icons and metafiles give false (they take the plain stretch).
  virtual bool ToRaster(TBitmap& out, std::string& message) const = 0;

  /// The picture as a bitmap for watermarks and previews: raster kinds as
  /// ToRaster, icons drawn through their mask; metafiles give false.
  virtual bool AssignTo(TBitmap& out, std::string& message) const { return ToRaster(out, message); }

  /// The picture drawn into Out, which the caller sized and formatted already:
  /// nearest neighbour for raster kinds, rendered at size for icons and metafiles.
  virtual void StretchDrawInto(TBitmap& out) const = 0;

  /// Writes the graphic in its own format (the save operation of an output
  /// graphic); false with a message when it cannot.
  virtual bool SaveToBytes(std::vector<uint8_t>& bytes, std::string& message) const {
    (void)bytes;
    message = "This format cannot be written";
    return false;
  }

  /// What the last decode of the pixels warned about (damaged data that still
  /// gave a picture), or empty.
  const std::string& DecodeWarning() const { return decodeWarning_; }
  /// Why the pixels could not be decoded, once a decode found out; empty otherwise.
  const std::string& DecodeError() const { return decodeError_; }

 protected:
  mutable std::string decodeWarning_;  // decoding is const; the warning is its by-product
  mutable std::string decodeError_;
};

using TGraphicPtr = std::unique_ptr<TGraphic>;

}  // namespace scalora

#pragma once

#include <cstdint>
#include <vector>

#include "imaging/Bitmap.h"

namespace scalora::testing {

/// A TIFF-structured EXIF block whose first directory holds a resolution tag and the
/// orientation tag (type SHORT), in little or big byte order.
std::vector<uint8_t> ExifBlock(int orientation, bool bigEndian = false);

/// The same picture file carrying Orientation where its format keeps EXIF: an APP1
/// segment after a JPEG's start, an eXIf chunk after a PNG's header, an EXIF chunk in
/// the extended layout of a simple WebP, or the orientation tag of a little-endian TIFF.
std::vector<uint8_t> WithOrientation(const std::vector<uint8_t>& file, int orientation);

/// Stored made upright the slow, plain way: a horizontal mirror for the mirrored
/// orientations, then quarter turns clockwise.
TBitmap ReferenceUpright(const TBitmap& stored, int orientation);

}  // namespace scalora::testing

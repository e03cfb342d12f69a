#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "imaging/Bitmap.h"
#include "imaging/Graphic.h"

namespace scalora {

/// EXIF orientations: 1 is upright; 2..8 say how the stored pixels must be
/// mirrored or turned to show upright.
constexpr int kUpright = 1;

/// The orientation tag of a TIFF-structured block (starting at its "II" or "MM"
/// mark), from its first directory; kUpright when missing, out of range or damaged.
int TiffBlockOrientation(std::span<const uint8_t> block);

/// The orientation still to apply to what our reader decodes from a file:
/// the EXIF tag of a JPEG (APP1), PNG (eXIf) or WebP (EXIF chunk); for TIFF
/// only 5..8, since its reader already turns 2..4 upright. kUpright otherwise.
int PendingOrientation(std::span<const uint8_t> file);

/// Stored pixels made upright for Orientation (kUpright gives a plain copy).
TBitmap UprightBitmap(const TBitmap& stored, int orientation);

/// True when UprightGraphic turns Source for Orientation: a raster or JPEG picture not already upright.
bool TurnsUpright(const TGraphic& source, int orientation);

/// Width and Height of a stored picture made upright: swapped for 5..8.
void UprightSize(int orientation, int& width, int& height);

/// Source shown upright, decoded now (a raster, or a JPEG's pixels); nullptr
/// with a message when it has no raster. A Denominator above 1 decodes a
/// source that reduces as it decodes (a JPEG's DCT scale) at 1 / Denominator
/// for the filtered resize at that scale (FastJpegDenominator); the graphic
/// keeps Source's size, decodes Source again for whole-picture uses, and
/// must not outlive it.
TGraphicPtr UprightGraphic(const TGraphic& source, int orientation, std::string& message, int denominator = 1);

/// LoadGraphicFromFile, then turned upright by the file's pending orientation
/// (left as stored when it has no raster to turn).
bool LoadUprightGraphicFromFile(const std::string& fileName, TGraphicPtr& graphic, std::string& message);

}  // namespace scalora

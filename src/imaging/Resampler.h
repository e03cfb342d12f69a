#pragma once

#include <cstdint>
#include <string>

#include "imaging/Bitmap.h"
#include "imaging/Graphic.h"

namespace scalora {

/// Resampling filters; the values are the stored ones.
enum TStretchFilter : uint8_t {
  sfBox = 0,
  sfTriangle = 1,
  sfHermite = 2,
  sfBell = 3,
  sfSpline = 4,
  sfLanczos3 = 5,
  sfMitchell = 6,
  sfNone = 7,
};

/// Display names indexed by filter value ("Box" ... "NONE").
extern const char* const kFilterNames[8];

/// The filtered path alone (filters 0..6); throws on any failure.
void FilteredStretch(int newWidth, int newHeight, TStretchFilter filter, float radius, const TGraphic& source,
                     TBitmap& target);
/// FilteredStretch with the bitmap as source and target.
void FilteredStretchInPlace(int newWidth, int newHeight, TStretchFilter filter, float radius, TBitmap& bitmap);

}  // namespace scalora

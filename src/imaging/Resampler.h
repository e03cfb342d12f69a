#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

/// The kernel of a filter (0..6) at X, in single precision.
float FilterKernel(TStretchFilter filter, float x);
/// The default support radius of a filter (0..6).
float DefaultFilterRadius(TStretchFilter filter);

/// One tap: the weight in 1/256 units and the mirrored source index.
struct TContributorItem {
  int32_t Weight = 0;
  int32_t Pixel = 0;
  bool operator==(const TContributorItem&) const = default;
};

/// The taps of one destination column or row; only the first Count are used.
struct TContributorEntry {
  int32_t Count = 0;
  std::vector<TContributorItem> Contributors;
};

using TContributorList = std::vector<TContributorEntry>;

/// The scale of one axis: Dst / Src for a 1-pixel source, else (Dst - 1) / (Src - 1).
float AxisScale(int srcExtent, int dstExtent);

/// The taps of Count destination indices over a source of Extent pixels.
/// Mirrored indices are not folded further, so they may lie outside the
/// source. Throws std::domain_error for a zero scale when reducing and
/// std::length_error for a tap span that cannot be held.
TContributorList BuildContributors(float scale, int count, int extent, TStretchFilter filter, float radius);

/// The filtered path alone (filters 0..6); throws on any failure.
void FilteredStretch(int newWidth, int newHeight, TStretchFilter filter, float radius, const TGraphic& source,
                     TBitmap& target);
/// FilteredStretch with the bitmap as source and target.
void FilteredStretchInPlace(int newWidth, int newHeight, TStretchFilter filter, float radius, TBitmap& bitmap);

/// The filtered path from a raster bitmap of any pixel format (the working
/// copy of FilteredStretch); throws on any failure.
void FilteredStretchBitmap(int newWidth, int newHeight, TStretchFilter filter, float radius, const TBitmap& source,
                           TBitmap& target);

}  // namespace scalora

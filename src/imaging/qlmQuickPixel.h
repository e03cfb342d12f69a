#pragma once

#include "imaging/Bitmap.h"
#include "imaging/Graphic.h"
#include "imaging/Resampler.h"

namespace scalora {

/// Source resized into Target (NewWidth x NewHeight); falls back to the plain
/// stretch when the filtered path cannot run. Throws std::range_error for a
/// negative size.
void ResizeBitmap(int newWidth, int newHeight, TStretchFilter filter, TBitmap& target, const TGraphic& source,
                  float radius = 0);
/// ResizeBitmap with the bitmap as source and target.
void ResizeBitmapInPlace(int newWidth, int newHeight, TStretchFilter filter, TBitmap& bitmap, float radius = 0);

/// The size that fits a Width x Height picture into MaxWidth x MaxHeight without enlarging it.
bool ComputeShrinkSize(int width, int height, int maxWidth, int maxHeight, int& newWidth, int& newHeight);
/// Shrinks Bitmap in place to fit the box (never enlarges).
void ShrinkBitmapToFit(TBitmap& bitmap, int maxWidth, int maxHeight, TStretchFilter filter);
/// Enlarges Bitmap in place to fit the box (never shrinks).
void GrowBitmapToFit(TBitmap& bitmap, int maxWidth, int maxHeight, TStretchFilter filter);

}  // namespace scalora

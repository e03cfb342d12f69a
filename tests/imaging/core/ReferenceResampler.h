#pragma once

#include <optional>

#include "imaging/Bitmap.h"

namespace scalora::testing {

/// The two-pass filtered resize done the slow, literal way: planar int32 line
/// cache, column-wise vertical pass, checked 32-bit sums. Source must be 32
/// bits. Empty when the filtered path fails (the caller then expects the plain
/// stretch). The fourth byte is weighed like the colours; opaque sources stay 255.
std::optional<TBitmap> ReferenceResample(const TBitmap& source, int newWidth, int newHeight, int filter,
                                         float radius);

/// ReferenceResample with colours weighed by alpha when Source has alpha below
/// 255: Source and a copy whose colours are multiplied by alpha both go through
/// it; where the result has alpha, its colour is the multiplied one divided
/// back, elsewhere the plain one.
std::optional<TBitmap> ReferenceResampleWeighingAlpha(const TBitmap& source, int newWidth, int newHeight, int filter,
                                                      float radius);

/// The reference kernel of a filter, single precision in and out.
float ReferenceKernel(int filter, float x);

}  // namespace scalora::testing

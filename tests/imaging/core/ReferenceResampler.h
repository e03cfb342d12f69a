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

/// The reference kernel of a filter, single precision in and out.
float ReferenceKernel(int filter, float x);

}  // namespace scalora::testing

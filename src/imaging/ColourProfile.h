#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "imaging/Bitmap.h"

namespace scalora {

/// True when Icc is sRGB itself or an RGB profile that matches it.
bool IsSrgbProfile(std::span<const uint8_t> icc);

/// Converts Bitmap's colours from the RGB profile Icc to sRGB (relative
/// colorimetric, black point compensated), alpha untouched; other formats are
/// made 24-bit first. False with Message when Icc cannot be used.
bool ConvertToSrgb(TBitmap& bitmap, std::span<const uint8_t> icc, std::string& message);

}  // namespace scalora

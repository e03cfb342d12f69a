#pragma once

#include <span>
#include <string>

#include "imaging/Bitmap.h"

namespace scalora {

/// Decodes the first page of a TIFF stream (also the preview inside EPS files).
bool DecodeTiffBitmap(std::span<const uint8_t> data, TBitmap& bitmap, std::string& message);

}  // namespace scalora

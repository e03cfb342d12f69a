#pragma once

#include <span>
#include <string>

#include "imaging/Bitmap.h"

namespace scalora {

/// Decodes a PNG stream into Bitmap (also used for PNG-compressed icon entries).
bool DecodePngBitmap(std::span<const uint8_t> data, TBitmap& bitmap, std::string& message);

/// True when Data starts with the PNG signature.
bool IsPngSignature(std::span<const uint8_t> data);

}  // namespace scalora

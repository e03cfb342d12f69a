#pragma once

#include <cstdint>
#include <vector>

#include "imaging/Bitmap.h"

namespace scalora {

/// A bitmap reduced to palette indexes, one byte per pixel, rows packed.
struct TIndexedImage {
  std::vector<TPaletteEntry> Palette;
  std::vector<uint8_t> Indexes;
};

/// Maps the pixels of Bitmap onto at most MaxColors colours: the exact colours
/// when there are few enough, else a median-cut palette. Pixels marked in
/// Skip (one flag per pixel, row by row; may be empty) are left out of the
/// palette and get index MaxColors.
TIndexedImage QuantizeBitmap(const TBitmap& bitmap, int maxColors, const std::vector<bool>& skip);

}  // namespace scalora

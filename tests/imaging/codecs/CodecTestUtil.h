#pragma once

#include <cstdint>
#include <string>

#include "imaging/Bitmap.h"
#include "imaging/Graphic.h"

namespace scalora::testing {

/// Path of a file of the shared decoder corpus.
std::string CorpusPath(const std::string& relative);

/// Loads a corpus file through the registry by its extension; fails the test when it cannot.
TGraphicPtr LoadCorpus(const std::string& relative);

/// The largest channel difference between two same-sized pictures, over the
/// pixels where Reference is opaque (alpha 255); -1 when the sizes differ.
int MaxColorDifference(const TBitmap& picture, const TBitmap& reference);

/// A bitmap of the given format filled with a deterministic pattern.
TBitmap PatternBitmap(int width, int height, TPixelFormat format);

/// The largest difference of the B, G, R bytes of two pixels.
int MaxChannelDifference(uint32_t pixel, uint32_t rgb);

}  // namespace scalora::testing

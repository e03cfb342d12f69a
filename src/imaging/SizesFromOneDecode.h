#pragma once

#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/Graphic.h"
#include "imaging/Resampler.h"

namespace scalora {

/// One size wanted from a picture.
struct TResizeRequest {
  int Width = 0;
  int Height = 0;
  TStretchFilter Filter = sfLanczos3;
  TBitmap Result;
  /// Set when Result holds the filtered resize; otherwise the caller takes
  /// ResizeBitmap (the filter is sfNone, the filtered path refuses the size,
  /// or the source could not be read).
  bool Done = false;
};

/// The DCT scale denominator (1, 2, 4 or 8) for decoding a Width x Height JPEG
/// approximately: 1 unless every request reduces it at least twice in both
/// directions, else the largest that keeps the decoded image at least twice
/// the largest request in both directions.
int FastJpegDenominator(int width, int height, const std::vector<TResizeRequest>& requests);

/// Makes every request the filtered path can make from one pass over the
/// source's rows: a source that decodes rows (JPEG) is decoded once, a few
/// rows at a time, straight into the resamplers. Exact (the bytes of
/// FilteredStretch) unless FastJpeg lets a source whose decoder reduces (a
/// JPEG's DCT scale) be decoded reduced (FastJpegDenominator). Overlap lets
/// a second thread resample the rows decoded so far while the next ones
/// decode (worth it where a core would otherwise stay idle); the bytes are
/// the same either way.
void ResizeToSizes(const TGraphic& source, std::vector<TResizeRequest>& requests, bool fastJpeg,
                   bool overlap = false);

}  // namespace scalora

/*
 * Finds and loads corpus files, makes synthetic bitmaps and measures how far pixels lie apart, for
 * the codec tests. Loading reports a failure to the running test but still returns, so callers
 * must check the pointer before using it. The comparisons report nothing themselves; they return a
 * number that the caller holds against its own tolerance.
 */
#include "CodecTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "common/TestUtil.h"
#include "imaging/FormatRegistry.h"

namespace scalora::testing {

std::string CorpusPath(const std::string& relative) { return CorpusDir() + relative; }

TGraphicPtr LoadCorpus(const std::string& relative) {
  TGraphicPtr graphic;
  std::string message;
  EXPECT_TRUE(LoadGraphicFromFile(CorpusPath(relative), graphic, message)) << relative << ": " << message;
  return graphic;
}

int MaxColorDifference(const TBitmap& picture, const TBitmap& reference) {
  if (picture.Width() != reference.Width() || picture.Height() != reference.Height()) return -1;
  int worst = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      uint32_t r = reference.GetPixel(x, y);
      // Pixels that are not fully opaque in the reference are skipped, whatever the picture holds
      // there; a reference without opaque pixels therefore gives 0.
      if ((r >> 24) != 255) continue;
      uint32_t p = picture.GetPixel(x, y);
      for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(int((p >> shift) & 0xFF) - int((r >> shift) & 0xFF)));
    }
  return worst;
}

TBitmap PatternBitmap(int width, int height, TPixelFormat format) {
  TBitmap bitmap(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Each channel follows its own formula, so swapped channels or shifted rows show up: pixel
      // (1, 0) has blue 37, green 5, red 29 and alpha 0xFF, which is 0xFF1D0525.
      uint32_t b = uint32_t(x * 37 + y * 11) & 0xFF, g = uint32_t(x * 5 + y * 71) & 0xFF;
      uint32_t r = uint32_t((x ^ y) * 29) & 0xFF, a = (x + y) % 3 == 0 ? 0x40u : 0xFFu;
      bitmap.SetPixel(x, y, (a << 24) | (r << 16) | (g << 8) | b);
    }
  return bitmap;
}

int MaxChannelDifference(uint32_t pixel, uint32_t rgb) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8)
    most = std::max(most, std::abs(int((pixel >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)));
  return most;
}

}  // namespace scalora::testing

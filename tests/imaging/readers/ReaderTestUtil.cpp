/*
 * Loads sample files, runs a decoder over bytes held in memory and gives reader tests a tolerant
 * pixel compare, truncation lengths and a small rendering to check.
 */
#include "ReaderTestUtil.h"

#include <cstdlib>

#include "common/TestUtil.h"

namespace scalora::testing_readers {

std::vector<uint8_t> CorpusBytes(const std::string& relative) {
  return scalora::testing::ReadFileBytes(scalora::testing::CorpusDir() + relative);
}

TGraphicPtr Decode(const std::vector<uint8_t>& bytes, TDecodeFunc decode, std::string& message,
                   const std::string& fileName) {
  TDecodeInput input{bytes, fileName};
  TGraphicPtr graphic;
  if (!decode(input, graphic, message)) return nullptr;
  return graphic;
}

TGraphicPtr DecodeCorpus(const std::string& relative, TDecodeFunc decode, std::string& message) {
  return Decode(CorpusBytes(relative), decode, message, scalora::testing::CorpusDir() + relative);
}

bool PixelNear(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

// Size must be at least 1, since size - 1 is unsigned. Every cut is then shorter than the file;
// small sizes give duplicates. Size 100 yields 0, 1, 7, 31, then 8, 16, 25 up to 91, and 99.
std::vector<size_t> CutPoints(size_t size) {
  std::vector<size_t> cuts;
  for (size_t cut : {size_t(0), size_t(1), size_t(7), size_t(31), size_t(129), size_t(513), size_t(745)})
    if (cut < size) cuts.push_back(cut);
  for (size_t i = 1; i < 12; ++i) cuts.push_back(size * i / 12);
  cuts.push_back(size - 1);
  return cuts;
}

TBitmap RenderSmall(const TGraphic& graphic) {
  TBitmap out(24, 16, pf32bit);
  // White first, so pixels the graphic leaves unpainted have a known value.
  out.Fill(0xFFFFFF);
  graphic.StretchDrawInto(out);
  return out;
}

}  // namespace scalora::testing_readers

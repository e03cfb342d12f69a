#include "common/TestImages.h"

#include <stdexcept>

#include "common/TestUtil.h"
#include "imaging/FormatRegistry.h"
#include "support/FileUtils.h"

namespace scalora::testing {

void WriteTestImage(const std::string& path, int width, int height) {
  TBitmap bitmap(width, height, pf24bit);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>((x * 255 / width) << 16 | (y * 255 / height) << 8));
  TGraphicPtr graphic;
  std::string message;
  std::vector<uint8_t> bytes;
  if (!MakeOutputGraphic(bitmap, graphic, LowerCase(ExtractFileExt(path)), message) ||
      !graphic->SaveToBytes(bytes, message))
    throw std::runtime_error("cannot make " + path + ": " + message);
  WriteFileBytes(path, bytes);
}

bool ReadImageSize(const std::string& path, int& width, int& height) {
  TGraphicPtr graphic;
  std::string message;
  if (!LoadGraphicFromFile(path, graphic, message) || !graphic) return false;
  width = graphic->Width();
  height = graphic->Height();
  return true;
}

}  // namespace scalora::testing

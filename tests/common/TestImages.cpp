/*
 * Makes picture files for tests and reads their size back. Both directions go through the
 * program's own format registry, so a test picture passes the same encoders and decoders as a
 * user's file. The damage helper works on bytes in memory and leaves writing them to its caller.
 */
#include "common/TestImages.h"

#include <zlib.h>

#include <cstring>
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

namespace {

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

std::vector<uint8_t> DamagedPngData(std::vector<uint8_t> png) {
  // Skips the 8-byte signature. A chunk is length, type, data and CRC, so it takes 12 bytes more
  // than its data.
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = BigEndian32(&png[at]);
    if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) {
      for (size_t i = length / 2; i < length; ++i) png[at + 8 + i] ^= 0x5A;
      // The CRC covers the type and the data but not the length field, hence length + 4; it is
      // stored high byte first.
      const uint32_t crc = uint32_t(crc32(0, &png[at + 4], length + 4));
      for (size_t k = 0; k < 4; ++k) png[at + 8 + length + k] = uint8_t(crc >> (24 - 8 * k));
      break;
    }
    at += length + 12;
  }
  return png;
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

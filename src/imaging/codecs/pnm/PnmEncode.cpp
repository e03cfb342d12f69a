// Portable maps by extension: P6 (RGB), P5 (gray, ITU-R 601 luma) and P4
// (black where the luma is below the middle), all with maxval 255.
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

// The weights are thousandths that add up to 1000, and the 500 rounds to nearest: white gives
// 255500 / 1000 = 255, pure red 76745 / 1000 = 76. Red sits in bits 16-23 of P.
uint8_t Luma(uint32_t p) {
  return uint8_t((299 * ((p >> 16) & 0xFF) + 587 * ((p >> 8) & 0xFF) + 114 * (p & 0xFF) + 500) / 1000);
}

// Replaces whatever Out held, so it must run before any pixel is appended. For P4 MaxVal is false,
// since that format has no maxval line.
bool Begin(const TBitmap& bitmap, const char* magic, bool maxVal, std::vector<uint8_t>& out, std::string& message) {
  if (bitmap.Empty()) {
    message = "The image is empty";
    return false;
  }
  std::string header = std::string(magic) + "\n" + std::to_string(bitmap.Width()) + " " +
                       std::to_string(bitmap.Height()) + "\n" + (maxVal ? "255\n" : "");
  out.assign(header.begin(), header.end());
  return true;
}

}  // namespace

bool WritePpm(const TBitmap& bitmap, std::vector<uint8_t>& out, std::string& message) {
  if (!Begin(bitmap, "P6", true, out, message)) return false;
  std::vector<uint8_t> row(size_t(bitmap.Width()) * 3);
  for (int y = 0; y < bitmap.Height(); ++y) {
    RowToBgr(bitmap, y, row.data());
    // RowToBgr delivers B, G, R and the file wants R, G, B.
    for (size_t x = 0; x < row.size(); x += 3) out.insert(out.end(), {row[x + 2], row[x + 1], row[x]});
  }
  return true;
}

bool WritePgm(const TBitmap& bitmap, std::vector<uint8_t>& out, std::string& message) {
  if (!Begin(bitmap, "P5", true, out, message)) return false;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) out.push_back(Luma(bitmap.GetPixel(x, y)));
  return true;
}

bool WritePbm(const TBitmap& bitmap, std::vector<uint8_t>& out, std::string& message) {
  if (!Begin(bitmap, "P4", false, out, message)) return false;
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t byte = 0;
    for (int x = 0; x < bitmap.Width(); ++x) {
      if (Luma(bitmap.GetPixel(x, y)) < 128) byte |= uint8_t(0x80 >> (x & 7));
      // A byte goes out when it is full or the row ends, so each row starts on a new byte: 10
      // pixels take 2 bytes, the last 6 bits left 0.
      if ((x & 7) == 7 || x == bitmap.Width() - 1) {
        out.push_back(byte);
        byte = 0;
      }
    }
  }
  return true;
}

}  // namespace scalora

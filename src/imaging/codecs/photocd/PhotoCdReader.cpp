// Kodak Photo CD image packs: the 768 x 512 base image at sector 96, stored
// as pairs of luma rows followed by one row of each chroma at half size.
#include <algorithm>
#include <cstring>

#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

constexpr size_t kSignatureAt = 0x800;
constexpr size_t kBaseImageAt = 96 * 2048;
constexpr int kWidth = 768;
constexpr int kHeight = 512;
constexpr size_t kRowPairBytes = kWidth * 2 + kWidth;  // two luma rows, two half-width chroma rows

uint8_t Clamp(double v) { return uint8_t(std::clamp(v + 0.5, 0.0, 255.0)); }

// Photo YCC to RGB with the published scale factors of the format.
void YccToBgr(uint8_t y, uint8_t c1, uint8_t c2, uint8_t* bgr) {
  const double luma = 1.3584 * y;
  const double blue = c1 - 156.0, red = c2 - 137.0;
  bgr[2] = Clamp(luma + 1.8215 * red);
  bgr[1] = Clamp(luma - 0.4302726 * blue - 0.9271435 * red);
  bgr[0] = Clamp(luma + 2.2179 * blue);
}

}  // namespace

bool DecodePhotoCd(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  const auto data = input.Data;
  if (data.size() < kSignatureAt + 7 || std::memcmp(data.data() + kSignatureAt, "PCD_IPI", 7) != 0) {
    message = "Not a Photo CD image pack";
    return false;
  }
  if (data.size() < kBaseImageAt + kRowPairBytes * (kHeight / 2)) {
    message = "The Photo CD file holds no complete base image";
    return false;
  }
  TBitmap bitmap;
  if (!AllocateBitmap(bitmap, kWidth, kHeight, pf24bit, message)) return false;
  for (int pair = 0; pair < kHeight / 2; ++pair) {
    const uint8_t* luma = data.data() + kBaseImageAt + size_t(pair) * kRowPairBytes;
    const uint8_t* c1 = luma + kWidth * 2;
    const uint8_t* c2 = c1 + kWidth / 2;
    for (int row = 0; row < 2; ++row) {
      uint8_t* out = bitmap.ScanLine(pair * 2 + row);
      for (int x = 0; x < kWidth; ++x) YccToBgr(luma[row * kWidth + x], c1[x / 2], c2[x / 2], out + x * 3);
    }
  }
  graphic = MakeRasterResult(std::move(bitmap));
  return true;
}

}  // namespace scalora

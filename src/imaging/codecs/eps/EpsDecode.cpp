// Encapsulated PostScript: only the TIFF preview of a DOS binary EPS header
// is shown; the PostScript itself is not rendered.
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/ByteReader.h"
#include "imaging/codecs/common/CodecUtil.h"
#include "imaging/codecs/tiff/Tiff.h"

namespace scalora {

namespace {
constexpr uint32_t kDosEpsMagic = 0xC6D3D0C5;  // bytes C5 D0 D3 C6
constexpr size_t kTiffOffsetField = 20;
}  // namespace

bool DecodeEps(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  TByteReader in(input.Data);
  uint32_t magic = in.U32LE();
  in.Seek(kTiffOffsetField);
  uint32_t offset = in.U32LE();
  uint32_t length = in.U32LE();
  if (!in.Ok() || magic != kDosEpsMagic || offset == 0 || length == 0) {
    message = "This EPS file has no TIFF preview to show";
    return false;
  }
  if (offset > input.Data.size() || length > input.Data.size() - offset) {
    message = "The TIFF preview of this EPS file lies outside the file";
    return false;
  }
  TBitmap bitmap;
  if (!DecodeTiffBitmap(input.Data.subspan(offset, length), bitmap, message)) return false;
  graphic = MakeRasterResult(std::move(bitmap));
  return true;
}

}  // namespace scalora

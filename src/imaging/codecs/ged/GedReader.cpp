// Arts & Letters drawings: the drawing itself is vector data of the editor's
// own; what can be shown is the thumbnail the editor keeps in the file, a
// device-independent bitmap. Its place is not fixed, so the file is searched
// for the first bitmap info header whose picture lies wholly in the file.
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/bmp/Dib.h"
#include "imaging/codecs/common/ByteReader.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kFileHeaderSize = 14;
constexpr int64_t kMaxSide = 16384;
// A hostile file full of header-like bytes must not cost a parse, or a
// decode of run lengths that fails late, per byte.
constexpr int kMaxCandidates = 1024;
constexpr int kMaxDecodes = 64;

// An info header (plain or with the later colour-space fields) of one plane and a sensible size.
bool LooksLikeInfoHeader(std::span<const uint8_t> data, size_t at) {
  TByteReader in(data, at);
  const uint32_t size = in.U32LE();
  if (size != kInfoHeaderSize && size != 108 && size != 124) return false;
  const int64_t width = in.S32LE();
  const int64_t height = in.S32LE();
  const uint16_t planes = in.U16LE();
  return in.Ok() && planes == 1 && width > 0 && width <= kMaxSide && height != 0 && height >= -kMaxSide &&
         height <= kMaxSide;
}

// Where the pixels start: right after the colour table, or where a "BM" file
// header just before the info header puts them.
size_t PixelStart(std::span<const uint8_t> data, size_t at, const TDibHeader& header) {
  size_t start = at + header.PaletteEnd;
  if (at >= kFileHeaderSize && data[at - kFileHeaderSize] == 'B' && data[at - kFileHeaderSize + 1] == 'M') {
    TByteReader in(data, at - kFileHeaderSize + 10);
    const uint64_t offset = uint64_t(at - kFileHeaderSize) + in.U32LE();
    if (offset >= start && offset < data.size()) start = size_t(offset);
  }
  return start;
}

// Run-length bitmaps must state their compressed size, and it must fit in the file.
bool CompressedSizeFits(std::span<const uint8_t> data, size_t at, size_t pixelStart, const TDibHeader& header) {
  if (header.Compression != kBiRle4 && header.Compression != kBiRle8) return true;
  TByteReader in(data, at + 20);
  const uint32_t size = in.U32LE();
  return size > 0 && size <= data.size() - pixelStart;
}

// Decodes the candidate at At; Tried tells whether it got as far as the pixels.
bool DecodeAt(std::span<const uint8_t> data, size_t at, TBitmap& bitmap, bool& tried, std::string& message) {
  TDibHeader header;
  std::string ignored;
  tried = false;
  if (!ParseDibHeader(data.subspan(at), 1, header, ignored)) return false;
  const size_t start = PixelStart(data, at, header);
  if (start > data.size() || !CompressedSizeFits(data, at, start, header)) return false;
  tried = true;
  return DecodeDibPixels(data.subspan(start), header, false, bitmap, message);
}

}  // namespace

bool DecodeGed(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  const std::span<const uint8_t> data = input.Data;
  std::string failure;
  int candidates = 0, decodes = 0;
  for (size_t at = 0; at + kInfoHeaderSize <= data.size() && candidates < kMaxCandidates && decodes < kMaxDecodes;
       ++at) {
    if (!LooksLikeInfoHeader(data, at)) continue;
    ++candidates;
    TBitmap bitmap;
    bool tried = false;
    if (DecodeAt(data, at, bitmap, tried, failure)) {
      graphic = MakeRasterResult(std::move(bitmap));
      return true;
    }
    decodes += tried;
  }
  message = "The Arts & Letters file holds no readable thumbnail";
  if (!failure.empty()) message += " (" + failure + ")";
  return false;
}

}  // namespace scalora

#include "imaging/MetadataBlocks.h"

#include <functional>
#include <optional>
#include <string_view>

#include "imaging/codecs/common/ByteReader.h"
#include "imaging/codecs/png/Png.h"

namespace scalora {

namespace {

using TKind = std::optional<TMetadataBlock>;

bool StartsWith(std::span<const uint8_t> data, std::string_view prefix) {
  return data.size() >= prefix.size() &&
         std::string_view(reinterpret_cast<const char*>(data.data()), prefix.size()) == prefix;
}

TKind JpegSegmentKind(uint8_t marker, std::span<const uint8_t> payload) {
  using namespace std::string_view_literals;
  if (marker == 0xE1 && StartsWith(payload, "Exif\0"sv)) return TMetadataBlock::mbExif;
  if (marker == 0xE1 && StartsWith(payload, "http://ns.adobe.com/x")) return TMetadataBlock::mbXmp;
  if (marker == 0xE2 && StartsWith(payload, "ICC_PROFILE\0"sv)) return TMetadataBlock::mbIcc;
  if (marker == 0xED && StartsWith(payload, "Photoshop 3.0\0"sv)) return TMetadataBlock::mbIptc;
  return std::nullopt;
}

// Text chunks carry XMP, and the older "Raw profile" forms of the other blocks.
TKind PngChunkKind(std::string_view type, std::span<const uint8_t> data) {
  if (type == "eXIf") return TMetadataBlock::mbExif;
  if (type == "iCCP") return TMetadataBlock::mbIcc;
  if (type != "tEXt" && type != "zTXt" && type != "iTXt") return std::nullopt;
  if (StartsWith(data, "XML:com.adobe.xmp") || StartsWith(data, "Raw profile type xmp")) return TMetadataBlock::mbXmp;
  if (StartsWith(data, "Raw profile type exif") || StartsWith(data, "Raw profile type APP1"))
    return TMetadataBlock::mbExif;
  if (StartsWith(data, "Raw profile type iptc")) return TMetadataBlock::mbIptc;
  if (StartsWith(data, "Raw profile type ic")) return TMetadataBlock::mbIcc;
  return std::nullopt;
}

// Reads the next block from In and gives its kind; false at the end of the
// blocks. A block that runs past the file leaves In failed.
using TNextBlock = std::function<bool(TByteReader& in, TKind& kind)>;

// File with its blocks of Kind taken out; Header bytes come first, and all
// after the last block is copied as it is. Empty when none was taken out.
std::vector<uint8_t> Without(std::span<const uint8_t> file, size_t header, TMetadataBlock kind,
                             const TNextBlock& next) {
  std::vector<uint8_t> kept(file.begin(), file.begin() + std::ptrdiff_t(header));
  bool removed = false;
  TByteReader in(file, header);
  TKind blockKind;
  for (size_t start = in.Pos(); next(in, blockKind); start = in.Pos()) {
    if (!in.Ok()) return {};
    if (blockKind == kind)
      removed = true;
    else
      kept.insert(kept.end(), file.begin() + std::ptrdiff_t(start), file.begin() + std::ptrdiff_t(in.Pos()));
  }
  kept.insert(kept.end(), file.begin() + std::ptrdiff_t(in.Pos()), file.end());
  return removed ? kept : std::vector<uint8_t>{};
}

// Segments up to the scan's start, which ends the metadata.
std::vector<uint8_t> JpegWithout(std::span<const uint8_t> file, TMetadataBlock kind) {
  return Without(file, 2, kind, [file](TByteReader& in, TKind& segmentKind) {
    if (in.Remaining() < 4 || file[in.Pos()] != 0xFF || file[in.Pos() + 1] == 0xDA) return false;
    in.Skip(1);
    const uint8_t marker = in.U8();
    const uint16_t length = in.U16BE();
    if (length < 2) in.Skip(in.Remaining() + 1);  // no segment is shorter than its length field
    segmentKind = JpegSegmentKind(marker, in.Bytes(length >= 2 ? length - 2 : 0));
    return true;
  });
}

std::vector<uint8_t> PngWithout(std::span<const uint8_t> file, TMetadataBlock kind) {
  constexpr size_t kSignature = 8;
  return Without(file, kSignature, kind, [](TByteReader& in, TKind& chunkKind) {
    if (in.Remaining() < 12) return false;
    const uint32_t length = in.U32BE();
    const std::span<const uint8_t> type = in.Bytes(4);
    const std::span<const uint8_t> data = in.Bytes(length);
    in.Skip(4);  // the CRC
    chunkKind = PngChunkKind(std::string_view(reinterpret_cast<const char*>(type.data()), type.size()), data);
    return true;
  });
}

}  // namespace

const char* BlockName(TMetadataBlock kind) {
  switch (kind) {
    case TMetadataBlock::mbExif: return "EXIF";
    case TMetadataBlock::mbIcc: return "colour profile";
    case TMetadataBlock::mbIptc: return "IPTC";
    case TMetadataBlock::mbXmp: return "XMP";
  }
  return "";
}

std::vector<uint8_t> WithoutBlocks(std::span<const uint8_t> file, TMetadataBlock kind) {
  if (file.size() >= 2 && file[0] == 0xFF && file[1] == 0xD8) return JpegWithout(file, kind);
  if (IsPngSignature(file)) return PngWithout(file, kind);
  return {};
}

}  // namespace scalora

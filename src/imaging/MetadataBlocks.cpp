#include "imaging/MetadataBlocks.h"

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

// Segments up to the scan's start, which ends the metadata; the rest is copied as it is.
std::vector<uint8_t> JpegWithout(std::span<const uint8_t> file, TMetadataBlock kind) {
  std::vector<uint8_t> kept(file.begin(), file.begin() + 2);
  bool removed = false;
  TByteReader in(file, 2);
  while (in.Remaining() >= 4 && file[in.Pos()] == 0xFF && file[in.Pos() + 1] != 0xDA) {
    const size_t start = in.Pos();
    in.Skip(1);
    const uint8_t marker = in.U8();
    const uint16_t length = in.U16BE();
    const std::span<const uint8_t> payload = in.Bytes(length >= 2 ? length - 2 : 0);
    if (!in.Ok() || length < 2) return {};
    if (JpegSegmentKind(marker, payload) == kind)
      removed = true;
    else
      kept.insert(kept.end(), file.begin() + std::ptrdiff_t(start), file.begin() + std::ptrdiff_t(in.Pos()));
  }
  kept.insert(kept.end(), file.begin() + std::ptrdiff_t(in.Pos()), file.end());
  return removed ? kept : std::vector<uint8_t>{};
}

std::vector<uint8_t> PngWithout(std::span<const uint8_t> file, TMetadataBlock kind) {
  constexpr size_t kSignature = 8;
  std::vector<uint8_t> kept(file.begin(), file.begin() + kSignature);
  bool removed = false;
  TByteReader in(file, kSignature);
  while (in.Remaining() >= 12) {
    const size_t start = in.Pos();
    const uint32_t length = in.U32BE();
    const std::span<const uint8_t> type = in.Bytes(4);
    const std::span<const uint8_t> data = in.Bytes(length);
    in.Skip(4);  // the CRC
    if (!in.Ok()) return {};
    const std::string_view name(reinterpret_cast<const char*>(type.data()), type.size());
    if (PngChunkKind(name, data) == kind)
      removed = true;
    else
      kept.insert(kept.end(), file.begin() + std::ptrdiff_t(start), file.begin() + std::ptrdiff_t(in.Pos()));
  }
  kept.insert(kept.end(), file.begin() + std::ptrdiff_t(in.Pos()), file.end());
  return removed ? kept : std::vector<uint8_t>{};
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

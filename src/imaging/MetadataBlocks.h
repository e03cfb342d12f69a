#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace scalora {

/// The kinds of metadata a JPEG or PNG file keeps in blocks of their own.
enum class TMetadataBlock { mbExif, mbIcc, mbIptc, mbXmp };

/// The block's name in messages ("EXIF", "colour profile", ...).
const char* BlockName(TMetadataBlock kind);

/// File without its blocks of that kind (JPEG segments, PNG chunks), so the
/// others can be read when one is damaged. Empty when File holds none, or is
/// neither a JPEG nor a PNG.
std::vector<uint8_t> WithoutBlocks(std::span<const uint8_t> file, TMetadataBlock kind);

}  // namespace scalora

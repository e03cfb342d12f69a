#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scalora {

/// How much of a source's metadata its outputs carry; the values are the stored ones.
enum TMetadataMode : uint8_t {
  mmKeep = 0,     // colour profile, EXIF, XMP and IPTC
  mmProfile = 1,  // the colour profile, copyright and authorship only
  mmStrip = 2,    // nothing
};

/// EXIF as the metadata library holds it once parsed (defined where that library is used).
struct TExifTags;

/// The metadata blocks of a picture, each as files store it; the EXIF either as
/// bytes or, between the steps below, as the tags they parsed. Encoding EXIF
/// costs more than the rest of a small file's metadata, so a step hands on the
/// tags and only a writer that takes the bytes has them encoded.
struct TMetadata {
  std::vector<uint8_t> Icc;   // ICC profile
  std::vector<uint8_t> Exif;  // TIFF-structured EXIF, from its "II" or "MM" mark
  std::string Xmp;            // XMP packet
  std::vector<uint8_t> Iptc;  // IPTC IIM records
  std::shared_ptr<const TExifTags> ExifTags;  // the EXIF instead of Exif, never empty
  double DpiX = 0, DpiY = 0;  // the print resolution the file states, in dots per inch; 0 when none
  bool Empty() const {
    return Icc.empty() && Exif.empty() && !ExifTags && Xmp.empty() && Iptc.empty() && DpiX <= 0;
  }
};

/// What an output's picture is, for its copy of the source's metadata.
struct TCarryOptions {
  TMetadataMode Mode = mmKeep;
  int Width = 0;
  int Height = 0;
  int Orientation = 1;      // the EXIF orientation the output's pixels still need
  bool Converted = false;        // the pixels were converted to sRGB: no profile
  bool IptcAsXmp = false;        // the output's format has no IPTC block: its fields go into the XMP
};

/// The metadata of an encoded file of any format the metadata library reads;
/// empty for the others. Warning gets the reason when the file's metadata is damaged.
TMetadata ReadMetadata(std::span<const uint8_t> file, std::string& warning);

/// Source's metadata as an output carries it: filtered by Mode, EXIF saying the
/// new size and orientation without its thumbnail, the profile
/// only when it is an RGB one. A block that cannot be parsed is left out, with Warning.
TMetadata MetadataForOutput(const TMetadata& source, const TCarryOptions& options, std::string& warning);

/// Writes Metadata into encoded JPEG, PNG, TIFF or WebP bytes (the resolution
/// into JPEG's JFIF header and PNG's pHYs chunk); other bytes stay as
/// they are. False with Warning, Bytes unchanged, when the metadata cannot be
/// written; true with Warning when all but an XMP packet too big for its place was.
bool EmbedMetadata(std::vector<uint8_t>& bytes, const TMetadata& metadata, std::string& warning);

/// Turns Metadata's EXIF tags into its Exif bytes, for writers that take the bytes.
/// False with Warning when they cannot be encoded: Metadata then has no EXIF.
bool EncodeExifTags(TMetadata& metadata, std::string& warning);

/// The colour space an ICC profile names ("RGB ", "GRAY", "CMYK", ...); empty
/// for bytes too short to be one.
std::string_view ProfileColourSpace(std::span<const uint8_t> icc);

/// True when Icc is an ICC profile of an RGB colour space.
bool IsRgbProfile(std::span<const uint8_t> icc);

}  // namespace scalora

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/Metadata.h"

namespace scalora::testing {

/// A wide-gamut RGB profile: Display P3 primaries, D65 white, gamma 2.2.
std::vector<uint8_t> WideGamutProfile();
/// sRGB as the colour library makes it.
std::vector<uint8_t> SrgbProfile();
/// A grey profile, gamma 2.2.
std::vector<uint8_t> GreyProfile();
/// A CMYK profile of made-up inks: the lightness is the cyan alone, so no ink
/// is black and full cyan is white, the opposite of the plain formula.
std::vector<uint8_t> MadeUpCmykProfile();

/// A camera picture's metadata: the wide-gamut profile; EXIF with orientation 6,
/// a 4000 x 3000 size, 118 dots per centimetre, artist "Ann", copyright "(c) Ann", a GPS tag, a subject
/// area, the Adobe RGB interoperability index and a thumbnail; XMP with creator
/// tool "Camera", creator "Ann", rights "(c) Ann", orientation 6, profile name
/// "Wide" and a pointer to extended XMP; IPTC with copyright "(c) Ann", by-line
/// "Ann" and keyword "harbour".
TMetadata CameraMetadata();

/// The value of Key ("Exif.", "Xmp." or "Iptc.") in Metadata as text; "" when missing.
std::string MetadataValue(const TMetadata& metadata, const std::string& key);
/// True when some EXIF key starts with Prefix.
bool HasExifGroup(const TMetadata& metadata, const std::string& prefix);

}  // namespace scalora::testing

#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "imaging/Bitmap.h"

namespace scalora {

/// True when Icc is sRGB itself or an RGB profile that matches it.
bool IsSrgbProfile(std::span<const uint8_t> icc);

/// An RGB profile for pictures whose colours are stated by primaries and
/// transfer codes (ITU-T H.273, as AVIF, HEIF and video have them) rather than
/// a profile. Empty for sRGB's own codes, unstated ones, and those without a
/// plain profile (HDR transfers).
std::vector<uint8_t> ProfileForColourCodes(int primaries, int transfer);

/// An RGB profile for a PNG that states its colours by gAMA (Gamma, as stored:
/// the encoding exponent) and, when Chromaticities is not empty, by cHRM
/// (white x, y, then red, green and blue x, y). Empty when they amount to sRGB.
std::vector<uint8_t> ProfileForPngGamma(double gamma, std::span<const double> chromaticities);

/// The Adobe RGB (1998) profile, for camera pictures that name that colour
/// space only in their EXIF (the DCF option file) and hold no profile.
std::vector<uint8_t> AdobeRgbProfile();

/// Converts Bitmap's colours from the RGB or gray profile Icc to sRGB
/// (relative colorimetric, black point compensated), alpha untouched; other
/// formats are made 24-bit first. False with Message when Icc cannot be used.
bool ConvertToSrgb(TBitmap& bitmap, std::span<const uint8_t> icc, std::string& message);

/// Converts Bitmap's colours from sRGB to the RGB profile Icc, the other way
/// round: for what is drawn onto a picture that keeps its own profile.
bool ConvertFromSrgb(TBitmap& bitmap, std::span<const uint8_t> icc, std::string& message);

/// CMYK samples to B, G, R through the picture's own CMYK profile Icc, as
/// ConvertToSrgb does for RGB. Inverted: samples stored as Adobe stores them
/// (255 is no ink). Rows of 4 pixel bytes get a fourth byte of 255. Not
/// Usable() when Icc is not a usable CMYK profile.
class TCmykToSrgb {
 public:
  TCmykToSrgb(std::span<const uint8_t> icc, bool inverted, int pixelBytes);
  bool Usable() const { return transform_ != nullptr; }
  void Row(const uint8_t* cmyk, uint8_t* bgr, int width) const;

 private:
  std::shared_ptr<void> transform_;
  int pixelBytes_;
};

}  // namespace scalora

/*
 * Makes the colour profiles and the EXIF, XMP and IPTC blocks of an imagined camera picture, and
 * looks single values up again in a TMetadata. Little CMS builds the profiles, which SavedProfile
 * turns into bytes; Exiv2 encodes the camera blocks and decodes them for the lookups.
 * CameraMetadata joins the wide-gamut profile with the three blocks. MetadataValue and
 * HasExifGroup both reach EXIF through ExifOf, so a test need not know in which form the tags are
 * held.
 */
#include "common/MetadataFixtures.h"

#include <exiv2/exif.hpp>
#include <exiv2/iptc.hpp>
#include <exiv2/xmp_exiv2.hpp>
#include <lcms2.h>

#include <stdexcept>

#include "imaging/Bitmap.h"
#include "imaging/codecs/Codecs.h"

namespace scalora::testing {

namespace {

// Takes over the profile and closes it, so the caller must not use the handle afterwards. The
// first save has no buffer and only reports the size; the second fills the bytes.
std::vector<uint8_t> SavedProfile(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::vector<uint8_t> bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

// Made-up inks: the lightness is the cyan alone, with neutral a* and b*.
cmsInt32Number CyanIsLight(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  out[0] = in[0];
  out[1] = out[2] = 0x8080;
  // A zero here would stop the sampling of the grid.
  return TRUE;
}

std::vector<uint8_t> TinyJpeg() {
  TBitmap bitmap;
  bitmap.SetSize(8, 8);
  std::vector<uint8_t> bytes;
  std::string message;
  if (!WriteJpeg(bitmap, bytes, message)) throw std::runtime_error(message);
  return bytes;
}

// Mixes tags that describe the stored pixels, such as orientation, size, subject area and
// thumbnail, with tags like the artist that stay true when the picture is resized or turned.
std::vector<uint8_t> CameraExif() {
  Exiv2::ExifData exif;
  exif["Exif.Image.Orientation"] = uint16_t(6);
  exif["Exif.Image.Artist"] = "Ann";
  exif["Exif.Image.Copyright"] = "(c) Ann";
  exif["Exif.Photo.PixelXDimension"] = uint32_t(4000);
  exif["Exif.Photo.PixelYDimension"] = uint32_t(3000);
  exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
  // Centre x and y, then width and height: the centre is the middle of the 4000x3000 picture.
  exif["Exif.Photo.SubjectArea"] = "2000 1500 400 300";
  // 118 per centimetre is 118 * 2.54, about 300 per inch, so a reader that ignores the unit gets a
  // clearly different figure.
  exif["Exif.Image.XResolution"] = Exiv2::URational(118, 1);
  exif["Exif.Image.YResolution"] = Exiv2::URational(118, 1);
  exif["Exif.Image.ResolutionUnit"] = uint16_t(3);  // centimetres
  exif["Exif.Iop.InteroperabilityIndex"] = "R03";  // the Adobe RGB option file
  const std::vector<uint8_t> thumbnail = TinyJpeg();
  Exiv2::ExifThumb(exif).setJpegThumbnail(thumbnail.data(), long(thumbnail.size()));
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
  return blob;
}

std::string CameraXmp() {
  Exiv2::XmpData xmp;
  xmp["Xmp.xmp.CreatorTool"] = "Camera";
  xmp["Xmp.dc.rights"] = "(c) Ann";
  xmp["Xmp.dc.creator"] = "Ann";
  // Repeats the EXIF orientation, so a picture turned upright has two places to bring up to date.
  xmp["Xmp.tiff.Orientation"] = "6";
  xmp["Xmp.photoshop.ICCProfileName"] = "Wide";
  // Exiv2 refuses a key whose prefix it does not know, so the namespace must be registered before
  // the next line.
  Exiv2::XmpProperties::registerNs("http://ns.adobe.com/xmp/note/", "xmpNote");
  xmp["Xmp.xmpNote.HasExtendedXMP"] = "0123456789ABCDEF0123456789ABCDEF";
  std::string packet;
  Exiv2::XmpParser::encode(packet, xmp);
  return packet;
}

std::vector<uint8_t> CameraIptc() {
  Exiv2::IptcData iptc;
  iptc["Iptc.Application2.Copyright"] = "(c) Ann";
  iptc["Iptc.Application2.Keywords"] = "harbour";
  iptc["Iptc.Application2.Byline"] = "Ann";
  const Exiv2::DataBuf buffer = Exiv2::IptcParser::encode(iptc);
  // Copies the bytes out before the buffer frees them on return.
  return {buffer.pData_, buffer.pData_ + buffer.size_};
}

template <typename TData, typename TKey>
std::string ValueIn(const TData& data, const std::string& key) {
  const auto it = data.findKey(TKey(key));
  // A missing key and an empty value both give "", so a caller cannot tell them apart.
  return it == data.end() ? "" : it->toString();
}

// Metadata's EXIF as tags, whether it holds them parsed or as bytes.
Exiv2::ExifData ExifOf(TMetadata metadata) {
  std::string warning;
  // The tags are encoded into this function's own copy, which leaves the caller's metadata as it
  // was.
  if (!EncodeExifTags(metadata, warning)) throw std::runtime_error(warning);
  Exiv2::ExifData exif;
  if (!metadata.Exif.empty()) Exiv2::ExifParser::decode(exif, metadata.Exif.data(), uint32_t(metadata.Exif.size()));
  return exif;
}

}  // namespace

// Each profile is made once: its header holds the time it was made, so a second one may differ.
std::vector<uint8_t> WideGamutProfile() {
  static const std::vector<uint8_t> bytes = [] {
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    // All three channels share one curve, so it is freed only once below, after the profile has
    // taken its own copies.
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(gamma);
    return SavedProfile(profile);
  }();
  return bytes;
}

std::vector<uint8_t> SrgbProfile() {
  static const std::vector<uint8_t> bytes = SavedProfile(cmsCreate_sRGBProfile());
  return bytes;
}

std::vector<uint8_t> GreyProfile() {
  static const std::vector<uint8_t> bytes = [] {
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    cmsFreeToneCurve(gamma);
    return SavedProfile(profile);
  }();
  return bytes;
}

std::vector<uint8_t> MadeUpCmykProfile() {
  static const std::vector<uint8_t> bytes = [] {
    // Starts from an empty profile, so the class, colour spaces and tags all have to be set by
    // hand.
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 2.1);  // a 16-bit table, which takes a bare grid
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, 4, 3);
    // Two grid points for each of four inks make 16 nodes of three Lab values; what lies between
    // them is interpolated.
    cmsStage* grid = cmsStageAllocCLut16bit(nullptr, 2, 4, 3, nullptr);
    cmsStageSampleCLut16bit(grid, CyanIsLight, nullptr, 0);
    // From here the pipeline owns the grid, so freeing the pipeline frees both.
    cmsPipelineInsertStage(lut, cmsAT_END, grid);
    cmsWriteTag(profile, cmsSigAToB0Tag, lut);
    // The same table serves two rendering intents, perceptual in AToB0 and relative colorimetric
    // in AToB1.
    cmsWriteTag(profile, cmsSigAToB1Tag, lut);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipelineFree(lut);
    return SavedProfile(profile);
  }();
  return bytes;
}

TMetadata CameraMetadata() {
  // The order must follow the members: EXIF and IPTC are both byte vectors, so swapping them would
  // still compile.
  return {WideGamutProfile(), CameraExif(), CameraXmp(), CameraIptc(), nullptr};
}

// The key's family decides which block is decoded; whatever does not start with "Exif." or "Xmp."
// is looked up as IPTC.
std::string MetadataValue(const TMetadata& metadata, const std::string& key) {
  if (key.rfind("Exif.", 0) == 0) return ValueIn<Exiv2::ExifData, Exiv2::ExifKey>(ExifOf(metadata), key);
  if (key.rfind("Xmp.", 0) == 0) {
    Exiv2::XmpData xmp;
    Exiv2::XmpParser::decode(xmp, metadata.Xmp);
    return ValueIn<Exiv2::XmpData, Exiv2::XmpKey>(xmp, key);
  }
  Exiv2::IptcData iptc;
  if (!metadata.Iptc.empty()) Exiv2::IptcParser::decode(iptc, metadata.Iptc.data(), uint32_t(metadata.Iptc.size()));
  return ValueIn<Exiv2::IptcData, Exiv2::IptcKey>(iptc, key);
}

// Prefix is compared as plain text, so end it with a dot to keep out groups with longer names:
// "Exif.Image" would also match "Exif.Image2.".
bool HasExifGroup(const TMetadata& metadata, const std::string& prefix) {
  for (const Exiv2::Exifdatum& datum : ExifOf(metadata))
    if (datum.key().rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace scalora::testing

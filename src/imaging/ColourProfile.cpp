// Colour conversion through LittleCMS.
#include "imaging/ColourProfile.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

namespace scalora {

namespace {

// Lets a unique_ptr own a LittleCMS profile handle, so the early returns below close it. The
// deleter is not run for null, so a failed open needs no cleanup.
struct TProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
// Used by both TTransform and the shared_ptr in TCmykToSrgb, so a transform is released the same
// way whichever holds it.
struct TTransformDeleter {
  void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using TProfile = std::unique_ptr<void, TProfileCloser>;
using TTransform = std::unique_ptr<void, TTransformDeleter>;

constexpr const char* kUnusable = "The colour profile cannot be used to convert to sRGB";

// LittleCMS reports damaged profiles through a global handler; the caller reports them itself.
void SilenceLibrary() {
  // The handler is process-wide, so one call is enough, and call_once keeps threads that arrive
  // together from setting it twice. A null handler puts back the library's default, which prints
  // nothing.
  static std::once_flag once;
  std::call_once(once, [] { cmsSetLogErrorHandler(nullptr); });
}

// Null when the bytes cannot be read as a profile, an empty span included; callers test the result
// before asking for its colour space.
TProfile OpenProfile(std::span<const uint8_t> icc) {
  SilenceLibrary();
  return TProfile(cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size())));
}

// Compares X, Y and Z, each within 0.002. A missing tag reads as null and counts as different, so
// a profile built only on lookup tables does not pass. The tag pointers belong to the profiles and
// must not be freed.
bool SameXyz(cmsHPROFILE a, cmsHPROFILE b, cmsTagSignature tag) {
  const auto* x = static_cast<const cmsCIEXYZ*>(cmsReadTag(a, tag));
  const auto* y = static_cast<const cmsCIEXYZ*>(cmsReadTag(b, tag));
  constexpr double kTolerance = 0.002;
  return x && y && std::fabs(x->X - y->X) < kTolerance && std::fabs(x->Y - y->Y) < kTolerance &&
         std::fabs(x->Z - y->Z) < kTolerance;
}

// Compares the curves by their output and not by how they are stored, so a table and a formula for
// the same curve match.
bool SameCurve(cmsHPROFILE a, cmsHPROFILE b, cmsTagSignature tag) {
  const auto* x = static_cast<const cmsToneCurve*>(cmsReadTag(a, tag));
  const auto* y = static_cast<const cmsToneCurve*>(cmsReadTag(b, tag));
  if (!x || !y) return false;
  // Ten samples, from 0.05 in steps of 0.1 to 0.95. The allowed 0.003 is less than one 8-bit step
  // (1/255 is about 0.0039).
  for (float v = 0.05f; v < 1.0f; v += 0.1f)
    if (std::fabs(cmsEvalToneCurveFloat(x, v) - cmsEvalToneCurveFloat(y, v)) > 0.003f) return false;
  return true;
}

}  // namespace

// Judges by content: colour space, then the colorants, then the curves, against the library's own
// sRGB profile. The profile's name is not looked at, and one that does not open counts as not
// sRGB.
bool IsSrgbProfile(std::span<const uint8_t> icc) {
  const TProfile profile = OpenProfile(icc);
  if (!profile || cmsGetColorSpace(profile.get()) != cmsSigRgbData) return false;
  const TProfile srgb(cmsCreate_sRGBProfile());
  for (cmsTagSignature tag : {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag})
    if (!SameXyz(profile.get(), srgb.get(), tag)) return false;
  for (cmsTagSignature tag : {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag})
    if (!SameCurve(profile.get(), srgb.get(), tag)) return false;
  return true;
}

namespace {

// One row per primaries code, found by Code in ProfileForColourCodes. The table's first row must
// stay BT.709, as ProfileForPngGamma takes it for sRGB by index.
struct TPrimaries {
  int Code;
  const char* Name;  // of the profile made for them
  cmsCIExyYTRIPLE Colorants;
  cmsCIExyY White;
};

constexpr cmsCIExyY kD65{0.3127, 0.3290, 1.0};
// H.273 colour primaries: BT.709 (sRGB's), BT.601 625 and 525 lines, BT.2020, DCI-P3, Display P3.
const TPrimaries kPrimaries[] = {
    {1, "BT.709 primaries", {{0.640, 0.330, 1}, {0.300, 0.600, 1}, {0.150, 0.060, 1}}, kD65},
    {5, "BT.601 625-line primaries", {{0.640, 0.330, 1}, {0.290, 0.600, 1}, {0.150, 0.060, 1}}, kD65},
    {6, "BT.601 525-line primaries", {{0.630, 0.340, 1}, {0.310, 0.595, 1}, {0.155, 0.070, 1}}, kD65},
    {9, "BT.2020 primaries", {{0.708, 0.292, 1}, {0.170, 0.797, 1}, {0.131, 0.046, 1}}, kD65},
    {11, "DCI-P3", {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}}, {0.314, 0.351, 1.0}},
    {12, "Display P3", {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}}, kD65},
};

// Tested against both primaries and transfer, as code 2 means unspecified in either list.
constexpr int kUnstated = 2;
constexpr int kSrgbPrimaries = 1;
constexpr int kSrgbTransfer = 13;

// The curve from stored values to light for an H.273 transfer code; null for
// codes without a plain curve. Curves of type 4: Y = (aX + b)^g above d, cX below.
cmsToneCurve* TransferCurve(int transfer) {
  // The values are g, a, b, c, d in that order. The library copies them, so the list may be a
  // temporary.
  const auto parametric = [](std::initializer_list<double> values) {
    return cmsBuildParametricToneCurve(nullptr, 4, std::data(values));
  };
  switch (transfer) {
    // An unstated transfer is taken as sRGB's. Stored 0.5 gives ((0.5 + 0.055) / 1.055)^2.4, about
    // 0.214; 0.02 lies below 0.04045 and gives 0.02 / 12.92, about 0.0015.
    case kUnstated:
    case kSrgbTransfer: return parametric({2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045});
    case 1:
    case 6:
    case 14:
    case 15: return parametric({1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081});  // BT.709's camera curve undone
    case 4: return cmsBuildGamma(nullptr, 2.2);
    case 5: return cmsBuildGamma(nullptr, 2.8);
    case 8: return cmsBuildGamma(nullptr, 1.0);
    default: return nullptr;
  }
}

// The creation date and time in an ICC header.
constexpr size_t kHeaderDate = 24, kHeaderDateEnd = 36;

// Named, so that viewers and tools that show a picture's profile tell what it is.
std::vector<uint8_t> RgbProfile(const char* name, const cmsCIExyY& white, const cmsCIExyYTRIPLE& colorants,
                                cmsToneCurve* curve) {
  // Needed here as well, since this path does not go through OpenProfile.
  SilenceLibrary();
  // One curve serves all three channels. The profile keeps its own copies, so the curve is freed
  // here even when making the profile fails: callers hand it over and must not free or reuse it.
  cmsToneCurve* curves[3] = {curve, curve, curve};
  const TProfile profile(cmsCreateRGBProfile(&white, &colorants, curves));
  cmsFreeToneCurve(curve);
  if (!profile) return {};
  // The tag is stored as a copy, so the description can be freed before the profile is saved.
  cmsMLU* description = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(description, "en", "US", name);
  cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, description);
  cmsMLUfree(description);
  cmsUInt32Number size = 0;
  // With a null buffer this call only asks for the size; the second one fills the vector.
  if (!cmsSaveProfileToMem(profile.get(), nullptr, &size)) return {};
  std::vector<uint8_t> icc(size);
  // The length test keeps the fill below, bytes 24 to 35, inside the vector.
  if (!cmsSaveProfileToMem(profile.get(), icc.data(), &size) || icc.size() < kHeaderDateEnd) return {};
  // The library dates the header now; a fixed date keeps outputs the same from run to run.
  std::fill(icc.begin() + kHeaderDate, icc.begin() + kHeaderDateEnd, uint8_t(0));
  return icc;
}

}  // namespace

// Built on the first call and kept; callers get a copy. The exponent is 563 / 256 = 2.19921875.
std::vector<uint8_t> AdobeRgbProfile() {
  static const std::vector<uint8_t> icc =
      RgbProfile("Adobe RGB (1998) compatible", kD65, {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}},
                 cmsBuildGamma(nullptr, 563.0 / 256));
  return icc;
}

// The decoding exponent is 1 / gamma: 0.45455 gives about 2.2, which together with sRGB's points
// returns empty, while 1.0 gives a linear profile. A gamma of zero or less returns empty before
// anything is divided by it.
std::vector<uint8_t> ProfileForPngGamma(double gamma, std::span<const double> chromaticities) {
  constexpr double kSrgbLikeExponent = 2.2, kTolerance = 0.1;
  const TPrimaries& srgb = kPrimaries[0];
  // In cHRM's order: white, red, green, blue, each x then y.
  const std::array<double, 8> srgbPoints = {srgb.White.x,          srgb.White.y,          srgb.Colorants.Red.x,
                                            srgb.Colorants.Red.y,  srgb.Colorants.Green.x, srgb.Colorants.Green.y,
                                            srgb.Colorants.Blue.x, srgb.Colorants.Blue.y};
  // Any count other than eight falls back to sRGB's points, so the comparison and indexing below
  // can rely on eight values. The span only views srgbPoints, which must outlive it.
  const std::span<const double> p = chromaticities.size() == 8 ? chromaticities : std::span<const double>(srgbPoints);
  const bool srgbPrimaries = std::equal(p.begin(), p.end(), srgbPoints.begin(),
                                        [](double a, double b) { return std::fabs(a - b) < 0.002; });
  if (gamma <= 0 || (srgbPrimaries && std::fabs(1 / gamma - kSrgbLikeExponent) < kTolerance)) return {};
  return RgbProfile("PNG gAMA and cHRM", {p[0], p[1], 1.0}, {{p[2], p[3], 1}, {p[4], p[5], 1}, {p[6], p[7], 1}},
                    cmsBuildGamma(nullptr, 1 / gamma));
}

// Primaries 1 or 2 with transfer 13 or 2 are sRGB. Primaries 12 with transfer 13 give Display P3
// with sRGB's curve; primaries 9 with transfer 16 find a row but no curve, so the result is empty.
std::vector<uint8_t> ProfileForColourCodes(int primaries, int transfer) {
  if (primaries == kUnstated) primaries = kSrgbPrimaries;
  if (primaries == kSrgbPrimaries && (transfer == kSrgbTransfer || transfer == kUnstated)) return {};
  const auto known = std::find_if(std::begin(kPrimaries), std::end(kPrimaries),
                                  [primaries](const TPrimaries& p) { return p.Code == primaries; });
  if (known == std::end(kPrimaries)) return {};
  // Made only once the primaries are known, because the curve must be freed and RgbProfile is what
  // frees it.
  cmsToneCurve* curve = TransferCurve(transfer);
  return curve ? RgbProfile(known->Name, known->White, known->Colorants, curve) : std::vector<uint8_t>{};
}

namespace {

// Works in place, so the transform must have the same pixel layout on both sides.
void TransformRows(TBitmap& bitmap, cmsHTRANSFORM transform) {
  for (int y = 0; y < bitmap.Height(); ++y)
    cmsDoTransform(transform, bitmap.ScanLine(y), bitmap.ScanLine(y), cmsUInt32Number(bitmap.Width()));
}

// Gray pictures are held as equal B, G, R; the green channel is their gray.
void GrayRowsToSrgb(TBitmap& bitmap, cmsHTRANSFORM transform) {
  const int step = bitmap.PixelFormat() == pf32bit ? 4 : 3;
  // The input needs a row of its own: one gray byte becomes three or four output bytes, so reading
  // from the row being written would meet gray already overwritten.
  std::vector<uint8_t> gray(size_t(bitmap.Width()));
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) gray[size_t(x)] = row[x * step + 1];
    cmsDoTransform(transform, gray.data(), row, cmsUInt32Number(bitmap.Width()));
  }
}

}  // namespace

bool ConvertToSrgb(TBitmap& bitmap, std::span<const uint8_t> icc, std::string& message) {
  const TProfile profile = OpenProfile(icc);
  // A profile that did not open is given the CMYK signature, so the test below refuses it along
  // with real CMYK and other colour spaces.
  const cmsColorSpaceSignature space = profile ? cmsGetColorSpace(profile.get()) : cmsSigCmykData;
  if (space != cmsSigRgbData && space != cmsSigGrayData) {
    message = kUnusable;
    return false;
  }
  const bool gray = space == cmsSigGrayData;
  // The transform takes 8-bit B, G, R with or without a fourth byte, so other formats are changed
  // first. A profile refused above leaves the bitmap untouched.
  if (bitmap.PixelFormat() != pf24bit && bitmap.PixelFormat() != pf32bit) bitmap.SetPixelFormat(pf24bit);
  const bool alpha = bitmap.PixelFormat() == pf32bit;
  const cmsUInt32Number type = alpha ? TYPE_BGRA_8 : TYPE_BGR_8;
  const TProfile srgb(cmsCreate_sRGBProfile());
  // From gray the fourth byte is left alone, as it is copied from colour.
  const TTransform transform(cmsCreateTransform(profile.get(), gray ? TYPE_GRAY_8 : type, srgb.get(), type,
                                                INTENT_RELATIVE_COLORIMETRIC,
                                                cmsFLAGS_BLACKPOINTCOMPENSATION | (gray ? 0 : cmsFLAGS_COPY_ALPHA)));
  if (!transform) {
    message = kUnusable;
    return false;
  }
  if (gray) {
    GrayRowsToSrgb(bitmap, transform.get());
    return true;
  }
  TransformRows(bitmap, transform.get());
  return true;
}

// The profiles change places compared with ConvertToSrgb. Gray profiles are refused here: both
// sides of the transform share one BGR or BGRA layout.
bool ConvertFromSrgb(TBitmap& bitmap, std::span<const uint8_t> icc, std::string& message) {
  const TProfile profile = OpenProfile(icc);
  if (!profile || cmsGetColorSpace(profile.get()) != cmsSigRgbData) {
    message = kUnusable;
    return false;
  }
  if (bitmap.PixelFormat() != pf24bit && bitmap.PixelFormat() != pf32bit) bitmap.SetPixelFormat(pf24bit);
  const cmsUInt32Number type = bitmap.PixelFormat() == pf32bit ? TYPE_BGRA_8 : TYPE_BGR_8;
  const TProfile srgb(cmsCreate_sRGBProfile());
  const TTransform transform(cmsCreateTransform(srgb.get(), type, profile.get(), type, INTENT_RELATIVE_COLORIMETRIC,
                                                cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_COPY_ALPHA));
  if (!transform) {
    message = kUnusable;
    return false;
  }
  TransformRows(bitmap, transform.get());
  return true;
}

// Each early return leaves transform_ null, which is what Usable() reports.
TCmykToSrgb::TCmykToSrgb(std::span<const uint8_t> icc, bool inverted, int pixelBytes) : pixelBytes_(pixelBytes) {
  if (icc.empty()) return;  // most pictures have none
  const TProfile profile = OpenProfile(icc);
  if (!profile || cmsGetColorSpace(profile.get()) != cmsSigCmykData) return;
  const TProfile srgb(cmsCreate_sRGBProfile());
  // The fourth byte of BGRA rows is left alone; Row sets it.
  void* transform = cmsCreateTransform(profile.get(), inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, srgb.get(),
                                       pixelBytes == 4 ? TYPE_BGRA_8 : TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC,
                                       cmsFLAGS_BLACKPOINTCOMPENSATION);
  // The transform does not need the profiles once made, so they close when the constructor ends.
  // Copies of the object share this transform and the last one frees it.
  if (transform) transform_ = std::shared_ptr<void>(transform, TTransformDeleter());
}

// Call only when Usable(). Reads four bytes a pixel from cmyk and writes four to bgr when
// pixelBytes_ is 4, otherwise three.
void TCmykToSrgb::Row(const uint8_t* cmyk, uint8_t* bgr, int width) const {
  cmsDoTransform(transform_.get(), cmyk, bgr, cmsUInt32Number(width));
  if (pixelBytes_ == 4)
    for (int x = 0; x < width; ++x) bgr[4 * x + 3] = 255;
}

}  // namespace scalora

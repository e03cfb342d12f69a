// Colour conversion through LittleCMS.
#include "imaging/ColourProfile.h"

#include <lcms2.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace scalora {

namespace {

struct TProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct TTransformDeleter {
  void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using TProfile = std::unique_ptr<void, TProfileCloser>;
using TTransform = std::unique_ptr<void, TTransformDeleter>;

constexpr const char* kUnusable = "The colour profile cannot be used to convert to sRGB";

// LittleCMS reports damaged profiles through a global handler; the caller reports them itself.
void SilenceLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { cmsSetLogErrorHandler(nullptr); });
}

TProfile OpenProfile(std::span<const uint8_t> icc) {
  SilenceLibrary();
  return TProfile(cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size())));
}

bool SameXyz(cmsHPROFILE a, cmsHPROFILE b, cmsTagSignature tag) {
  const auto* x = static_cast<const cmsCIEXYZ*>(cmsReadTag(a, tag));
  const auto* y = static_cast<const cmsCIEXYZ*>(cmsReadTag(b, tag));
  constexpr double kTolerance = 0.002;
  return x && y && std::fabs(x->X - y->X) < kTolerance && std::fabs(x->Y - y->Y) < kTolerance &&
         std::fabs(x->Z - y->Z) < kTolerance;
}

bool SameCurve(cmsHPROFILE a, cmsHPROFILE b, cmsTagSignature tag) {
  const auto* x = static_cast<const cmsToneCurve*>(cmsReadTag(a, tag));
  const auto* y = static_cast<const cmsToneCurve*>(cmsReadTag(b, tag));
  if (!x || !y) return false;
  for (float v = 0.05f; v < 1.0f; v += 0.1f)
    if (std::fabs(cmsEvalToneCurveFloat(x, v) - cmsEvalToneCurveFloat(y, v)) > 0.003f) return false;
  return true;
}

}  // namespace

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

// Gray pictures are held as equal B, G, R; the green channel is their gray.
void GrayRowsToSrgb(TBitmap& bitmap, cmsHTRANSFORM transform) {
  const int step = bitmap.PixelFormat() == pf32bit ? 4 : 3;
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
  const cmsColorSpaceSignature space = profile ? cmsGetColorSpace(profile.get()) : cmsSigCmykData;
  if (space != cmsSigRgbData && space != cmsSigGrayData) {
    message = kUnusable;
    return false;
  }
  const bool gray = space == cmsSigGrayData;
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
  for (int y = 0; y < bitmap.Height(); ++y)
    cmsDoTransform(transform.get(), bitmap.ScanLine(y), bitmap.ScanLine(y), cmsUInt32Number(bitmap.Width()));
  return true;
}

TCmykToSrgb::TCmykToSrgb(std::span<const uint8_t> icc, bool inverted, int pixelBytes) : pixelBytes_(pixelBytes) {
  if (icc.empty()) return;  // most pictures have none
  const TProfile profile = OpenProfile(icc);
  if (!profile || cmsGetColorSpace(profile.get()) != cmsSigCmykData) return;
  const TProfile srgb(cmsCreate_sRGBProfile());
  // The fourth byte of BGRA rows is left alone; Row sets it.
  void* transform = cmsCreateTransform(profile.get(), inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, srgb.get(),
                                       pixelBytes == 4 ? TYPE_BGRA_8 : TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC,
                                       cmsFLAGS_BLACKPOINTCOMPENSATION);
  if (transform) transform_ = std::shared_ptr<void>(transform, TTransformDeleter());
}

void TCmykToSrgb::Row(const uint8_t* cmyk, uint8_t* bgr, int width) const {
  cmsDoTransform(transform_.get(), cmyk, bgr, cmsUInt32Number(width));
  if (pixelBytes_ == 4)
    for (int x = 0; x < width; ++x) bgr[4 * x + 3] = 255;
}

}  // namespace scalora

// Recognising sRGB and converting wide-gamut pictures to it.
#include "imaging/ColourProfile.h"

#include <gtest/gtest.h>

#include <lcms2.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "common/MetadataFixtures.h"

namespace scalora {
namespace {

TBitmap Swatches(TPixelFormat format) {
  // Grey, a saturated green, a mid orange; alpha 7, 128, 255 where there is alpha.
  const uint8_t bgra[3][4] = {{128, 128, 128, 7}, {20, 230, 20, 128}, {40, 120, 220, 255}};
  TBitmap bitmap;
  bitmap.SetPixelFormat(format);
  bitmap.SetSize(3, 1);
  const int size = format == pf32bit ? 4 : 3;
  for (int x = 0; x < 3; ++x) std::copy(bgra[x], bgra[x] + size, bitmap.ScanLine(0) + x * size);
  return bitmap;
}

int Channel(const TBitmap& bitmap, int x, int channel) {
  return bitmap.ScanLine(0)[x * (bitmap.PixelFormat() == pf32bit ? 4 : 3) + channel];
}

TEST(ColourProfile, RecognisesSrgb) {
  EXPECT_TRUE(IsSrgbProfile(testing::SrgbProfile()));
  EXPECT_FALSE(IsSrgbProfile(testing::WideGamutProfile()));
  EXPECT_FALSE(IsSrgbProfile(testing::GreyProfile()));
  EXPECT_FALSE(IsSrgbProfile(std::vector<uint8_t>(200, 0x41)));
}

TEST(ColourProfile, WideGamutColoursMoveAndAlphaStays) {
  for (TPixelFormat format : {pf24bit, pf32bit}) {
    SCOPED_TRACE(int(format));
    const TBitmap before = Swatches(format);
    TBitmap after = before;
    std::string message;
    ASSERT_TRUE(ConvertToSrgb(after, testing::WideGamutProfile(), message)) << message;
    // Grey stays grey; the green, beyond sRGB, loses its red and blue.
    for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(Channel(after, 0, c) - Channel(after, 0, 0)), 1);
    EXPECT_LT(Channel(after, 1, 2), Channel(before, 1, 2) - 5);
    EXPECT_GT(Channel(after, 1, 1), 200);
    if (format == pf32bit) {
      for (int x = 0; x < 3; ++x) EXPECT_EQ(Channel(after, x, 3), Channel(before, x, 3));
    }
  }
}

TEST(ColourProfile, SrgbToItselfChangesNothingAndBadProfilesAreRefused) {
  TBitmap bitmap = Swatches(pf24bit);
  std::string message;
  ASSERT_TRUE(ConvertToSrgb(bitmap, testing::SrgbProfile(), message));
  for (int x = 0; x < 3; ++x)
    for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(Channel(bitmap, x, c) - Channel(Swatches(pf24bit), x, c)), 1);
  for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>(64, 1), std::vector<uint8_t>(200, 0x41)}) {
    message.clear();
    EXPECT_FALSE(ConvertToSrgb(bitmap, bad, message));
    EXPECT_NE(message, "");
  }
}

// Colours stated by H.273 codes (AVIF, HEIF) instead of a profile.
TEST(ColourProfile, ColourCodesStandForTheProfileTheyName) {
  const std::pair<int, int> none[] = {{1, 13}, {2, 2}, {1, 2}, {2, 13}, {12, 16}, {9, 18}, {99, 13}, {12, 99}};
  for (const auto& [primaries, transfer] : none)
    EXPECT_TRUE(ProfileForColourCodes(primaries, transfer).empty()) << primaries << "/" << transfer;
  // Display P3: grey stays grey, the green beyond sRGB loses its red and blue.
  const std::vector<uint8_t> p3 = ProfileForColourCodes(12, 13);
  ASSERT_FALSE(p3.empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // a second later: made again alike
  EXPECT_EQ(ProfileForColourCodes(12, 13), p3) << "outputs carrying it must not change from run to run";
  EXPECT_FALSE(IsSrgbProfile(p3));
  TBitmap bitmap = Swatches(pf24bit);
  std::string message;
  ASSERT_TRUE(ConvertToSrgb(bitmap, p3, message)) << message;
  for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(Channel(bitmap, 0, c) - 128), 1);
  EXPECT_LT(Channel(bitmap, 1, 2), 20 - 5);
  // sRGB's primaries with a linear transfer: mid grey is lighter in sRGB.
  bitmap = Swatches(pf24bit);
  ASSERT_TRUE(ConvertToSrgb(bitmap, ProfileForColourCodes(1, 8), message)) << message;
  EXPECT_NEAR(Channel(bitmap, 0, 1), 188, 2);
}

// A gray picture (equal B, G, R) under a linear gray profile: mid gray is
// lighter in sRGB, and gray stays gray.
TEST(ColourProfile, GrayProfilesConvertTheGrayOfEachPixel) {
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  cmsHPROFILE made = cmsCreateGrayProfile(cmsD50_xyY(), linear);
  cmsFreeToneCurve(linear);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(made, nullptr, &size);
  std::vector<uint8_t> icc(size);
  cmsSaveProfileToMem(made, icc.data(), &size);
  cmsCloseProfile(made);
  for (TPixelFormat format : {pf24bit, pf32bit}) {
    SCOPED_TRACE(int(format));
    TBitmap bitmap = Swatches(format);
    std::string message;
    ASSERT_TRUE(ConvertToSrgb(bitmap, icc, message)) << message;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(Channel(bitmap, 0, c), 188, 1);
    if (format == pf32bit) {
      for (int x = 0; x < 3; ++x) EXPECT_EQ(Channel(bitmap, x, 3), Channel(Swatches(format), x, 3));
    }
  }
}

}  // namespace
}  // namespace scalora

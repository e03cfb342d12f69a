// The newer photo formats: files written by the reference encoders read back
// against the pictures they were made from, our own WebP and AVIF written and
// read again, and damaged or oversized files refused with a reason.
#include <gtest/gtest.h>

#include <avif/avif.h>

#include <cstdlib>

#include "CodecTestUtil.h"
#include "common/TestUtil.h"
#include "imaging/ColourProfile.h"
#include "imaging/FormatRegistry.h"
#include "imaging/ImageLimits.h"
#include "imaging/Metadata.h"
#include "imaging/Orientation.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/png/Png.h"

namespace scalora::testing {
namespace {

// Tests the photo formats by comparing decoded files with PNG references. Load takes a file
// through the registry to a bitmap, while Reference calls the PNG decoder directly. Lossy pictures
// are judged by their mean difference over opaque pixels and lossless ones by exact colours, with
// alpha sampled separately at two points. Further tests write WebP and AVIF and read them back,
// look at the colour profile derived from AVIF codes, and load cut or too large files. The pixel
// limit is shared state, so the test that lowers it has to put it back.
std::string SamplePath(const std::string& name) { return CorpusPath("photo/" + name); }

TBitmap Reference(const std::string& name) {
  TBitmap bitmap;
  std::string message;
  EXPECT_TRUE(DecodePngBitmap(ReadFileBytes(SamplePath(name)), bitmap, message)) << message;
  return bitmap;
}

// EXPECT is used because gtest's ASSERT macros cannot return from a function that yields a value.
// After a failed load the null graphic is skipped and the untouched bitmap is returned, so the
// caller goes on and reports its own mismatches.
TBitmap Load(const std::string& path) {
  TGraphicPtr graphic;
  std::string message;
  TBitmap bitmap;
  EXPECT_TRUE(LoadGraphicFromFile(path, graphic, message)) << path << ": " << message;
  if (graphic) {
    EXPECT_TRUE(GraphicToBitmap(graphic.get(), bitmap));
  }
  return bitmap;
}

// Lossy encoders move single pixels at sharp edges a long way, so they are
// held to the mean difference, over the pixels where Reference is opaque.
double MeanColorDifference(const TBitmap& picture, const TBitmap& reference) {
  // A size mismatch gives a value far above the limit, so it fails the comparison and no pixel is
  // read outside the smaller picture.
  if (picture.Width() != reference.Width() || picture.Height() != reference.Height()) return 1e9;
  double sum = 0;
  int count = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const uint32_t r = reference.GetPixel(x, y), p = picture.GetPixel(x, y);
      // Colours under transparent or half-covered pixels do not count, since an encoder may change
      // them unseen. A wrong alpha therefore does not show here and needs CornerAndMiddleAlpha.
      if ((r >> 24) != 255) continue;
      // The count rises once per channel, so the mean is per channel: a single pixel off by 3, 0
      // and 6 gives 9 / 3 = 3.
      for (int shift = 0; shift < 24; shift += 8, ++count)
        sum += std::abs(int((p >> shift) & 0xFF) - int((r >> shift) & 0xFF));
    }
  // A reference without opaque pixels gives 0, which avoids dividing by zero but also passes the
  // limit.
  return count ? sum / count : 0;
}

// Largest accepted mean error per channel, in steps of the 0 to 255 scale.
constexpr double kLossyMean = 6;

// The alpha of the corner (outside the disc) and of the middle (inside it).
std::pair<int, int> CornerAndMiddleAlpha(const TBitmap& bitmap) {
  return {int(bitmap.GetPixel(0, 0) >> 24), int(bitmap.GetPixel(bitmap.Width() / 2, bitmap.Height() / 2) >> 24)};
}

// One sample file with the PNG it must match. Lossy picks the mean limit instead of exact
// equality, and Format is the pixel format the decoded bitmap must have.
struct TSample {
  const char* File;
  const char* Reference;
  TPixelFormat Format;
  bool Lossy;
  bool Transparent;  // clear outside the disc
};

class PhotoFormatSample : public ::testing::TestWithParam<TSample> {};

TEST_P(PhotoFormatSample, ReadsAsTheEncoderWroteIt) {
  const TSample& sample = GetParam();
  const TBitmap picture = Load(SamplePath(sample.File));
  const TBitmap reference = Reference(sample.Reference);
  EXPECT_EQ(int(picture.PixelFormat()), int(sample.Format));
  if (sample.Lossy) {
    EXPECT_LE(MeanColorDifference(picture, reference), kLossyMean);
  } else {
    EXPECT_EQ(MaxColorDifference(picture, reference), 0);
  }
  if (sample.Transparent) {
    EXPECT_EQ(CornerAndMiddleAlpha(picture), std::make_pair(0, 255));
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, PhotoFormatSample,
                         ::testing::Values(TSample{"photo.webp", "photo.png", pf24bit, true, false},
                                           TSample{"alpha.webp", "alpha.png", pf32bit, false, true},
                                           TSample{"anim.webp", "photo.png", pf32bit, false, false},
                                           TSample{"photo.avif", "photo.png", pf24bit, true, false},
                                           TSample{"alpha.avif", "alpha.png", pf32bit, true, true},
                                           TSample{"photo.heic", "photo.png", pf24bit, true, false},
                                           TSample{"photo.jxl", "photo.png", pf24bit, true, false},
                                           TSample{"alpha.jxl", "alpha.png", pf32bit, false, true}),
                         [](const auto& info) {
                           // Test names in gtest may hold only letters, digits and underscores, so
                           // photo.webp becomes photo_webp. File names must stay distinct after
                           // this change.
                           std::string name = info.param.File;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

// Turned a quarter anticlockwise, then flipped top to bottom: EXIF orientation 5.
TEST(PhotoFormats, AvifComesOutAsItsFileSaysToShowIt) {
  const TBitmap picture = Load(SamplePath("photo-turned.avif"));
  // The sides are swapped against the 96 x 64 reference, because a quarter turn exchanges width
  // and height.
  EXPECT_EQ(picture.Width(), 64);
  EXPECT_EQ(picture.Height(), 96);
  EXPECT_LE(MeanColorDifference(picture, UprightBitmap(Reference("photo.png"), 5)), kLossyMean);
}

TEST(PhotoFormats, OurWebpAndAvifReadBackWithTheirAlpha) {
  TTempDir dir;
  for (const char* extension : {"webp", "avif"}) {
    for (const char* source : {"photo.png", "alpha.png"}) {
      const TBitmap original = Reference(source);
      const TFormatEntry* entry = FindFormatEntry(extension);
      // Both the entry and its writer are checked first, since the writer is called through them
      // just below.
      ASSERT_TRUE(entry && entry->Writer()) << extension;
      std::vector<uint8_t> bytes;
      std::string message;
      ASSERT_TRUE(entry->Writer()(original, bytes, message)) << message;
      const std::string path = dir / (std::string("out.") + extension);
      WriteFileBytes(path, bytes);
      const TBitmap back = Load(path);
      EXPECT_LE(MeanColorDifference(back, original), kLossyMean) << extension << " " << source;
      // Equality works both ways: alpha.png must keep its alpha, and photo.png must not gain any.
      EXPECT_EQ(back.HasAlpha(), original.HasAlpha()) << extension << " " << source;
      if (original.HasAlpha()) {
        EXPECT_EQ(CornerAndMiddleAlpha(back), std::make_pair(0, 255)) << extension;
      }
    }
  }
}

// An AVIF whose colours are stated by codes, as phones and browsers write them.
std::vector<uint8_t> ColourCodedAvif(uint16_t primaries, uint16_t transfer) {
  // A tiny picture is enough, as the callers read only its metadata and compare no pixels.
  avifImage* image = avifImageCreate(8, 8, 8, AVIF_PIXEL_FORMAT_YUV444);
  avifImageAllocatePlanes(image, AVIF_PLANES_YUV);
  image->colorPrimaries = primaries;
  image->transferCharacteristics = transfer;
  avifEncoder* encoder = avifEncoderCreate();
  avifRWData output = AVIF_DATA_EMPTY;
  EXPECT_EQ(avifEncoderWrite(encoder, image, &output), AVIF_RESULT_OK);
  // The bytes are copied out before avifRWDataFree releases the encoder's buffer.
  std::vector<uint8_t> bytes(output.data, output.data + output.size);
  avifRWDataFree(&output);
  avifEncoderDestroy(encoder);
  avifImageDestroy(image);
  return bytes;
}

// The profile its codes stand for is the source's, so outputs are converted or carry it.
TEST(PhotoFormats, AnAvifStatingItsColoursByCodesHasTheirProfile) {
  std::string warning;
  // Primaries code 12 with the sRGB transfer curve must give a profile that is not sRGB, and no
  // warning.
  const TMetadata p3 = ReadMetadata(ColourCodedAvif(12, AVIF_TRANSFER_CHARACTERISTICS_SRGB), warning);
  EXPECT_FALSE(p3.Icc.empty());
  EXPECT_FALSE(IsSrgbProfile(p3.Icc));
  EXPECT_EQ(warning, "");
  // HDR transfers have no plain profile: kept as stored, and said so.
  EXPECT_TRUE(ReadMetadata(ColourCodedAvif(9, AVIF_TRANSFER_CHARACTERISTICS_SMPTE2084), warning).Icc.empty());
  EXPECT_NE(warning.find("HDR"), std::string::npos) << warning;
  // Clears the HDR warning so that it does not carry over into the next read.
  warning.clear();
  std::vector<uint8_t> ours;
  std::string message;
  ASSERT_TRUE(WriteAvif(Reference("photo.png"), ours, message)) << message;
  EXPECT_TRUE(ReadMetadata(ours, warning).Icc.empty()) << "sRGB's own codes need no profile";
}

TEST(PhotoFormats, DamagedAndOversizedFilesAreRefusedWithAReason) {
  TTempDir dir;
  for (const char* name : {"photo.webp", "photo.avif", "photo.heic", "photo.jxl"}) {
    std::vector<uint8_t> bytes = ReadFileBytes(SamplePath(name));
    // Twelve bytes cover the RIFF header of a WebP, or the first box's size, type and brand in an
    // AVIF or HEIC, so the format can be recognised although no picture follows.
    for (size_t keep : {size_t(0), size_t(12), bytes.size() / 2}) {
      const std::string path = dir / name;
      WriteFileBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(keep)));
      TGraphicPtr graphic;
      std::string message;
      EXPECT_FALSE(LoadGraphicFromFile(path, graphic, message)) << name << " cut to " << keep;
      EXPECT_FALSE(message.empty()) << name << " cut to " << keep;
    }
    const uint64_t limit = MaxImagePixels();
    // The samples are 96 x 64 = 6144 pixels, so a limit of 6143 refuses them by a single pixel.
    SetMaxImagePixels(96 * 64 - 1);
    TGraphicPtr graphic;
    std::string message;
    EXPECT_FALSE(LoadGraphicFromFile(SamplePath(name), graphic, message)) << name;
    EXPECT_FALSE(message.empty()) << name;
    // Later tests share this limit. The checks since it was lowered are EXPECTs, which carry on
    // after a failure, so this line is still reached.
    SetMaxImagePixels(limit);
  }
}

}  // namespace
}  // namespace scalora::testing

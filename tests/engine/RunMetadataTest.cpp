// What a run's outputs carry of their sources' metadata, and their colours.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

#include "common/MetadataFixtures.h"
#include "common/TestUtil.h"
#include "engine/clResizer.h"
#include "engine/WideText.h"
#include "imaging/ColourProfile.h"
#include "imaging/FormatRegistry.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/qlmWaterMartDrawer.h"

namespace scalora {
namespace {

using testing::MetadataValue;
using testing::TTempDir;

// A 40 x 30 JPEG photo, stored lying on its side (orientation 6), with a camera's metadata.
void WritePhoto(const std::string& path) {
  TBitmap bitmap;
  bitmap.SetSize(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) bitmap.ScanLine(y)[x] = uint8_t(40 + (x * 3 + y * 5) % 160);
  std::vector<uint8_t> bytes;
  std::string message;
  ASSERT_TRUE(WriteJpeg(bitmap, bytes, message)) << message;
  ASSERT_TRUE(EmbedMetadata(bytes, testing::CameraMetadata(), message)) << message;
  testing::WriteFileBytes(path, bytes);
}

// Picture as a PNG file at Path, carrying Metadata.
void WritePngWith(const std::string& path, const TBitmap& picture, const TMetadata& metadata) {
  std::vector<uint8_t> bytes;
  std::string message;
  ASSERT_TRUE(WritePng(picture, bytes, message)) << message;
  ASSERT_TRUE(EmbedMetadata(bytes, metadata, message)) << message;
  testing::WriteFileBytes(path, bytes);
}

TMetadata WideGamut() {
  TMetadata metadata;
  metadata.Icc = testing::WideGamutProfile();
  return metadata;
}

void RunWithoutErrors(TResizer& run) {
  run.Start();
  while (!run.IsFinished()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(run.Errors().Count(), 0) << run.Errors().Get(0).Message;
}

struct TTaskCase {
  const char* Suffix;
  const char* Extension;
  TMetadataMode Mode;
  bool Srgb;
  bool Ignore;
};

TMetadata OutputMetadata(const std::string& path) {
  std::string warning;
  TMetadata metadata = ReadMetadata(testing::ReadFileBytes(path), warning);
  EXPECT_EQ(warning, "") << path;
  return metadata;
}

TBitmap OutputPixels(const std::string& path) {
  TGraphicPtr graphic;
  std::string message;
  TBitmap bitmap;
  EXPECT_TRUE(LoadGraphicFromFile(path, graphic, message)) << path << ": " << message;
  GraphicToBitmap(graphic.get(), bitmap);
  return bitmap;
}

// Same colours, whatever pixel format each file was read into.
bool SamePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if ((a.GetPixel(x, y) & 0xFFFFFFu) != (b.GetPixel(x, y) & 0xFFFFFFu)) return false;
  return true;
}

TEST(RunMetadata, ProfileAndExifSurviveAResizeAsEachTaskAsks) {
  TTempDir dir;
  WritePhoto(dir / "photo.jpg");
  const TTaskCase cases[] = {
      {"_keep", ".jpg", mmKeep, false, false},    {"_avif", ".avif", mmKeep, false, false},
      {"_png", ".png", mmKeep, false, false},     {"_strip", ".png", mmStrip, false, false},
      {"_profile", ".png", mmProfile, false, false}, {"_srgb", ".png", mmKeep, true, false},
      {"_stored", ".jpg", mmKeep, false, true},   {"_bmp", ".bmp", mmKeep, false, false},
  };
  TResizer run({dir / "photo.jpg"}, dir.Path(), 1, 50 * 1048576LL, true);
  for (const TTaskCase& c : cases) {
    TJob& job = run.Tasks.Add();
    job.Width = 15;
    job.Suffix = c.Suffix;
    job.UseSuffix = true;
    job.Extension = c.Extension;
    job.Metadata = c.Mode;
    job.ConvertToSRGB = c.Srgb;
    job.IgnoreExifOrientation = c.Ignore;
  }
  RunWithoutErrors(run);
  ASSERT_EQ(run.Warnings().Count(), 0) << run.Warnings().Get(0).Message;
  const auto out = [&](const char* name) { return std::string(dir / name); };

  for (const char* name : {"photo_keep.jpg", "photo_avif.avif", "photo_png.png"}) {
    SCOPED_TRACE(name);
    const TMetadata kept = OutputMetadata(out(name));
    EXPECT_EQ(kept.Icc, testing::WideGamutProfile());
    EXPECT_EQ(MetadataValue(kept, "Exif.Image.Orientation"), "1");
    EXPECT_EQ(MetadataValue(kept, "Exif.Photo.PixelXDimension"), "15");
    EXPECT_EQ(MetadataValue(kept, "Exif.Photo.PixelYDimension"), "20");
    EXPECT_EQ(MetadataValue(kept, "Exif.Image.Artist"), "Ann");
  }
  const TMetadata stored = OutputMetadata(out("photo_stored.jpg"));
  EXPECT_EQ(MetadataValue(stored, "Exif.Image.Orientation"), "6");
  EXPECT_EQ(MetadataValue(stored, "Exif.Photo.PixelYDimension"), "11");

  EXPECT_TRUE(OutputMetadata(out("photo_strip.png")).Empty());
  const TMetadata profile = OutputMetadata(out("photo_profile.png"));
  EXPECT_EQ(profile.Icc, testing::WideGamutProfile());
  EXPECT_EQ(MetadataValue(profile, "Exif.Image.Copyright"), "(c) Ann");
  EXPECT_EQ(MetadataValue(profile, "Exif.Image.Artist"), "Ann");
  const TMetadata srgb = OutputMetadata(out("photo_srgb.png"));
  EXPECT_TRUE(srgb.Icc.empty());
  EXPECT_EQ(MetadataValue(srgb, "Exif.Image.Artist"), "Ann");

  // Metadata never touches the pixels; the sRGB conversion does, for outputs
  // that ask for it and for those that leave the profile behind.
  const TBitmap kept = OutputPixels(out("photo_png.png"));
  const TBitmap converted = OutputPixels(out("photo_srgb.png"));
  EXPECT_TRUE(SamePixels(OutputPixels(out("photo_profile.png")), kept));
  EXPECT_FALSE(SamePixels(converted, kept));
  for (const char* name : {"photo_strip.png", "photo_bmp.bmp"})
    EXPECT_TRUE(SamePixels(OutputPixels(out(name)), converted)) << name;
}

TEST(RunMetadata, ADamagedMetadataBlockCostsOnlyTheMetadata) {
  TTempDir dir;
  TBitmap bitmap;
  bitmap.SetSize(20, 10);
  std::vector<uint8_t> bytes;
  std::string message;
  ASSERT_TRUE(WriteJpeg(bitmap, bytes, message)) << message;
  // An APP1 EXIF segment whose first directory lies far beyond its end.
  const std::vector<uint8_t> app1 = {0xFF, 0xE1, 0x00, 0x12, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I',
                                     42,   0,    0xF0, 0xFF, 0xFF, 0x0F, 0, 0};
  bytes.insert(bytes.begin() + 2, app1.begin(), app1.end());
  testing::WriteFileBytes(dir / "broken.jpg", bytes);
  TResizer run({dir / "broken.jpg"}, dir.Path(), 1, 50 * 1048576LL, true);
  TJob& job = run.Tasks.Add();
  job.Width = 10;
  job.Suffix = "_out";
  job.UseSuffix = true;
  job.Extension = ".jpg";
  run.Start();
  while (!run.IsFinished()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(run.Errors().Count(), 0);
  EXPECT_EQ(OutputPixels(dir / "broken_out.jpg").Width(), 10);
}

// The background (like a watermark) is given in sRGB: it is laid under the
// picture after its colours are converted, not converted with them.
TEST(RunMetadata, TheBackgroundKeepsItsColourInAConvertedOutput) {
  TTempDir dir;
  TBitmap clear;
  clear.SetPixelFormat(pf32bit);
  clear.SetSize(8, 8);  // fully transparent
  WritePngWith(dir / "clear.png", clear, WideGamut());
  TResizer run({dir / "clear.png"}, dir / "out", 1, 50 * 1048576LL, true);
  TJob& job = run.Tasks.Add();
  job.Width = 8;
  job.Extension = ".bmp";  // keeps no profile: converted
  job.BackgroundColor = 0x3264C8;  // (200, 100, 50)
  RunWithoutErrors(run);
  EXPECT_EQ(OutputPixels(dir / "out/clear.bmp").GetPixel(4, 4) & 0xFFFFFFu, 0xC86432u);
}

// The mark is given in sRGB too: on a picture that keeps a wide-gamut profile it
// is stamped in that profile's colours, so it shows as it should.
TEST(RunMetadata, AWatermarkShowsItsColourOnAPictureKeepingItsProfile) {
  TTempDir dir;
  TBitmap picture, mark;
  picture.SetSize(8, 8);
  mark.SetSize(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) std::copy_n(std::array<uint8_t, 3>{60, 30, 200}.data(), 3, mark.ScanLine(y) + 3 * x);
  WritePngWith(dir / "wide.png", picture, WideGamut());
  WritePngWith(dir / "mark.png", mark, {});
  TResizer run({dir / "wide.png"}, dir / "out", 1, 50 * 1048576LL, true);
  TJob& job = run.Tasks.Add();
  job.Width = 8;
  job.Extension = ".png";  // keeps the profile
  job.UseWaterMark = true;
  TqlmWaterMarkDrawer drawer;
  drawer.SetTransparentMode(trNone);
  drawer.SetGrayScaleWatermark(false);
  drawer.SetOpacity(255);
  drawer.SetShrinkToFit(false);
  drawer.SaveToKey(job.WaterMarkData.get());
  job.WaterMarkData->WriteWideString("WaterMarkFileName", Utf8ToUtf16(dir / "mark.png"));
  RunWithoutErrors(run);
  EXPECT_EQ(OutputMetadata(dir / "out/wide.png").Icc, testing::WideGamutProfile());
  TBitmap shown = OutputPixels(dir / "out/wide.png");
  shown.SetPixelFormat(pf24bit);
  std::string message;
  ASSERT_TRUE(ConvertToSrgb(shown, testing::WideGamutProfile(), message)) << message;
  const uint8_t* stamped = shown.ScanLine(6) + 3 * 6;  // the mark sits bottom right
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(stamped[c], (std::array<int, 3>{60, 30, 200})[size_t(c)], 2) << c;
}

// A TIFF states its print size in tags of its picture, which the metadata cannot set.
TEST(RunMetadata, ATiffOutputKeepsThePrintResolution) {
  TTempDir dir;
  TBitmap picture;
  picture.SetSize(8, 8);
  TMetadata stated;
  stated.DpiX = stated.DpiY = 300;
  WritePngWith(dir / "print.png", picture, stated);
  TResizer run({dir / "print.png"}, dir / "out", 1, 50 * 1048576LL, true);
  TJob& job = run.Tasks.Add();
  job.Width = 4;
  job.Extension = ".tif";
  RunWithoutErrors(run);
  const TMetadata back = OutputMetadata(dir / "out/print.tif");
  EXPECT_NEAR(back.DpiX, 300, 0.01);  // PNG counts whole dots per metre
  EXPECT_NEAR(back.DpiY, 300, 0.01);
}

}  // namespace
}  // namespace scalora

// scalora-batch turns sources with an EXIF orientation upright before the size rule.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/ExifFixtures.h"
#include "common/TestUtil.h"
#include "imaging/FormatRegistry.h"
#include "imaging/RasterGraphic.h"
#include "imaging/qlmQuickPixel.h"

namespace scalora {
namespace {

using testing::TTempDir;

// Runs the built scalora-batch program on small generated pictures that carry an EXIF orientation,
// and checks the files it writes. A test encodes a bitmap, adds the orientation to the bytes,
// writes them to a temporary folder, runs the program, then decodes the output and compares its
// size or pixels. The expected pictures come from the same resampler called in-process. Decode and
// Encode add a test failure with the codec's message and still return, so a broken picture shows
// up again in the checks after them.
TBitmap Decode(const std::vector<uint8_t>& bytes, const std::string& extension) {
  TGraphicPtr graphic;
  std::string message;
  TBitmap bitmap;
  if (!LoadGraphicFromStream(bytes, extension, graphic, message, "x") || !graphic->ToRaster(bitmap, message))
    ADD_FAILURE() << extension << ": " << message;
  return bitmap;
}

// ADD_FAILURE is used because the fatal ASSERT macros of GoogleTest only compile in functions that
// return void.
std::vector<uint8_t> Encode(const TBitmap& bitmap, const std::string& extension) {
  TGraphicPtr graphic;
  std::string message;
  std::vector<uint8_t> bytes;
  if (!MakeOutputGraphic(bitmap, graphic, extension, message) || !graphic->SaveToBytes(bytes, message))
    ADD_FAILURE() << extension << ": " << message;
  return bytes;
}

// The sizes are compared first, so the loops never read outside the expected bitmap. The mask
// drops the top byte of each pixel, so a difference in alpha alone passes. A failed ASSERT leaves
// this helper only; the calling test goes on to its next picture.
void ExpectSamePixels(const TBitmap& output, const TBitmap& expected, const std::string& what) {
  ASSERT_EQ(output.Width(), expected.Width()) << what;
  ASSERT_EQ(output.Height(), expected.Height()) << what;
  for (int y = 0; y < output.Height(); ++y)
    for (int x = 0; x < output.Width(); ++x)
      ASSERT_EQ(output.GetPixel(x, y) & 0xFFFFFFu, expected.GetPixel(x, y) & 0xFFFFFFu) << what << " " << x << "," << y;
}

// The output of "width 4" from a 9 x 5 stored picture in each orientation must
// equal the reference turn of the stored pixels resized by the same resampler.
TEST(BatchOrientation, OutputsEqualTurningThenResizing) {
  // Red rises by 28 per column up to 224 and green by 60 per row up to 240, so no two pixels are
  // alike and a wrong turn or mirroring shows. The unequal sides reveal a missed swap of width and
  // height.
  TBitmap picture(9, 5, pf24bit);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) picture.SetPixel(x, y, 0xFF000000u | uint32_t(x * 28) << 16 | uint32_t(y * 60) << 8 | 0x40);
  for (const std::string extension : {".jpg", ".png", ".webp", ".tif"}) {
    TTempDir dir;
    const std::vector<uint8_t> upright = Encode(picture, extension);
    // The reference starts from the decoded file and not from picture, so the loss of JPEG or WebP
    // encoding is in both sides of the exact comparison.
    const TBitmap stored = Decode(upright, extension);
    std::vector<std::string> args{"--width", "4", "--format", "png", "-q", "-o", dir / "out"};
    for (int orientation = 1; orientation <= 8; ++orientation) {
      const std::string name = dir / (std::to_string(orientation) + extension);
      // Orientation 1 uses the encoded bytes as they are, which also covers a source to which no
      // orientation was added.
      testing::WriteFileBytes(name, orientation == 1 ? upright : testing::WithOrientation(upright, orientation));
      args.push_back(name);
    }
    std::string output;
    std::vector<std::string> argv{testing::BinDir() + "scalora-batch"};
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_EQ(testing::RunProgram(argv, output), 0) << output;
    for (int orientation = 1; orientation <= 8; ++orientation) {
      const TBitmap result = Decode(testing::ReadFileBytes(dir / ("out/" + std::to_string(orientation) + ".png")), ".png");
      TRasterGraphic turned(testing::ReferenceUpright(stored, orientation));
      TBitmap expected;
      // Orientations 5 to 8 swap the sides, so 9 x 5 becomes 5 x 9 and width 4 gives 4 * 9 / 5 =
      // 7.2, rounded to 7. The others keep 9 x 5 and get 4 * 5 / 9 = 2.2, rounded to 2.
      ResizeBitmap(4, orientation >= 5 ? 7 : 2, sfLanczos3, expected, turned);
      ExpectSamePixels(result, expected, extension + " " + std::to_string(orientation));
    }
  }
}

TEST(BatchOrientation, IgnoredOrientationResizesAsStored) {
  TTempDir dir;
  TBitmap picture(9, 5, pf24bit);
  picture.Fill(0x204080);
  // One white corner on a plain ground marks which way round the picture lies.
  picture.SetPixel(0, 0, 0xFFFFFFFFu);
  const std::vector<uint8_t> turned = testing::WithOrientation(Encode(picture, ".png"), 6);
  testing::WriteFileBytes(dir / "side.png", turned);
  std::string output;
  // The setting is tried as a switch of its own and as a key in a task string. Either way the
  // result is 4 x 2, where turning first would give 4 x 7.
  for (const char* option : {"--ignore-orientation", "--task=width=4,ignore-orientation=yes"}) {
    const std::vector<std::string> argv{testing::BinDir() + "scalora-batch", "--width", "4", "-q", "-o",
                                        dir / "out", option, dir / "side.png"};
    ASSERT_EQ(testing::RunProgram(argv, output), 0) << option << output;
    TBitmap expected;
    ResizeBitmap(4, 2, sfLanczos3, expected, TRasterGraphic(picture));
    ExpectSamePixels(Decode(testing::ReadFileBytes(dir / "out/side.png"), ".png"), expected, option);
  }
  const std::vector<std::string> bad{testing::BinDir() + "scalora-batch", "--task=ignore-orientation=maybe",
                                     dir / "side.png"};
  EXPECT_NE(testing::RunProgram(bad, output), 0);
  // The text searched for stops after "yes|no", so the message may list further accepted
  // spellings.
  EXPECT_NE(output.find("bad value 'maybe' for ignore-orientation (yes|no"), std::string::npos) << output;
}

// A turned source whose first task is skipped (its output exists): the other
// task still writes upright, and the kept output is left as it was.
TEST(BatchOrientation, SkippedTasksLeaveTheOthersUpright) {
  TTempDir dir;
  TBitmap picture(9, 5, pf24bit);
  picture.Fill(0x204080);
  testing::WriteFileBytes(dir / "side.png", testing::WithOrientation(Encode(picture, ".png"), 6));
  std::filesystem::create_directory(dir / "out");
  // These four bytes are no PNG, so any rewrite of the file would show in the comparison below.
  testing::WriteFileBytes(dir / "out/side_a.png", {'k', 'e', 'p', 't'});
  std::string output;
  // There is no -q here, as the test looks for the skip line in the program's output.
  const std::vector<std::string> argv{testing::BinDir() + "scalora-batch", "--no-overwrite", "-o", dir / "out",
                                      "--task=width=4,suffix=_a", "--task=width=4,suffix=_b", dir / "side.png"};
  ASSERT_EQ(testing::RunProgram(argv, output), 0) << output;
  EXPECT_NE(output.find("side_a.png: skipped"), std::string::npos) << output;
  EXPECT_EQ(testing::ReadFileBytes(dir / "out/side_a.png"), (std::vector<uint8_t>{'k', 'e', 'p', 't'}));
  const TBitmap written = Decode(testing::ReadFileBytes(dir / "out/side_b.png"), ".png");
  EXPECT_EQ(written.Width(), 4);
  // Height 7 proves the turn: the stored 9 x 5 picture would give 2.
  EXPECT_EQ(written.Height(), 7);
}

// --fast-jpeg decodes a turned JPEG reduced too; the output is still upright.
TEST(BatchOrientation, FastJpegTurnsReducedPictures) {
  TTempDir dir;
  TBitmap picture(64, 32, pf24bit);
  // Fill and SetPixel order the channels differently: 0xFF0000 is blue to Fill, while 0xFFFF0000
  // is opaque red to SetPixel. Swapping the two values would turn the colour checks at the end
  // around.
  picture.Fill(0xFF0000);  // blue on the right
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) picture.SetPixel(x, y, 0xFFFF0000u);  // red on the left
  testing::WriteFileBytes(dir / "side.jpg", testing::WithOrientation(Encode(picture, ".jpg"), 6));
  std::string output;
  const std::vector<std::string> argv{testing::BinDir() + "scalora-batch", "--fast-jpeg", "--width", "8",
                                      "--format", "png", "-q", "-o", dir / "out", dir / "side.jpg"};
  ASSERT_EQ(testing::RunProgram(argv, output), 0) << output;
  const TBitmap written = Decode(testing::ReadFileBytes(dir / "out/side.png"), ".png");
  // Upright, the 64 x 32 picture is 32 x 64, so width 8 is a quarter of it and the height becomes
  // 16.
  ASSERT_EQ(written.Width(), 8);
  ASSERT_EQ(written.Height(), 16);
  // A quarter turn clockwise puts the stored left side on top.
  EXPECT_GT((written.GetPixel(4, 1) >> 16) & 0xFF, 200u);
  // Rows 1 and 14 lie well away from the colour edge at row 8, and the limit of 200 leaves room
  // for JPEG loss and resampling.
  EXPECT_GT(written.GetPixel(4, 14) & 0xFF, 200u);
}

}  // namespace
}  // namespace scalora

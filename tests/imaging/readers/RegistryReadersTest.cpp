// The readers and writers of this folder as the registry reaches them: by
// extension, from files, and as output graphics.
#include <gtest/gtest.h>

#include "ReaderTestUtil.h"
#include "TestEncoders.h"
#include "common/TestUtil.h"
#include "imaging/FormatRegistry.h"
#include "support/Errors.h"

namespace scalora {
namespace {

using namespace testing_readers;

TEST(RegistryReaders, LoadsCorpusFilesByTheirExtension) {
  const std::pair<const char*, TGraphicKind> files[] = {
      {"pcx/16color.pcx", TGraphicKind::gkBitmap}, {"pcx/ICONDOC.pcc", TGraphicKind::gkBitmap},
      {"pcx/rgb-gimp.scr", TGraphicKind::gkBitmap}, {"sgi/hopper.sgi", TGraphicKind::gkBitmap},
      {"sgi/1x1.rgba", TGraphicKind::gkBitmap},     {"sgi/rle-rgb16.rgb", TGraphicKind::gkBitmap},
      {"sgi/hopper.bw", TGraphicKind::gkBitmap},    {"psd/hopper.psd", TGraphicKind::gkBitmap},
      {"psd/rgba.pdd", TGraphicKind::gkBitmap},     {"rla/ginsu_rgb_nc8.rla", TGraphicKind::gkBitmap},
      {"cel/ZIN.CEL", TGraphicKind::gkBitmap},      {"pcd/hopper.pcd", TGraphicKind::gkBitmap},
      {"psp/PSP.psp", TGraphicKind::gkBitmap},      {"metafile/ant.wmf", TGraphicKind::gkMetafile},
      {"metafile/drawing.emf", TGraphicKind::gkMetafile},
  };
  for (const auto& [path, kind] : files) {
    TGraphicPtr graphic;
    std::string message;
    // The assertion ends the test on a failed load, so the Kind() call below does not run on a
    // null graphic.
    ASSERT_TRUE(LoadGraphicFromFile(scalora::testing::CorpusDir() + path, graphic, message))
        << path << ": " << message;
    EXPECT_EQ(graphic->Kind(), kind) << path;
  }
}

// Extensions without a real sample are read from fixtures copied under them.
TEST(RegistryReaders, LoadsFixturesUnderTheOtherExtensions) {
  scalora::testing::TTempDir dir;
  TPspFixture psp;
  // Canvas and layer are both 4 x 4, so the layer covers the whole picture.
  psp.Width = psp.Height = 4;
  psp.Layer = TBitmap(4, 4, pf24bit);
  const auto pspBytes = EncodePsp(psp);
  // Default entries are enough, because this test checks only that each file loads and not its
  // colours.
  std::vector<TPaletteEntry> gray(256);
  TGedFixture ged;
  ged.Thumbnail = TBitmap(3, 2, pf24bit);
  // Both PSP names share the same bytes, and the .rpf entry is the RLA sample under another name,
  // so only the extension differs between them.
  const std::pair<std::string, std::vector<uint8_t>> files[] = {
      {"frame.pfr", pspBytes},
      {"brush.tub", pspBytes},
      {"picture.pic", EncodeClassicCel(3, 2, gray, {1, 2, 3, 4, 5, 6})},
      {"halo.cut", EncodeCut(3, 2, {1, 2, 3, 4, 5, 6})},
      {"copy.rpf", CorpusBytes("rla/ginsu_rgb_nc8.rla")},
      {"drawing.ged", EncodeGed(ged)},
  };
  for (const auto& [name, bytes] : files) {
    scalora::testing::WriteFileBytes(dir / name, bytes);
    TGraphicPtr graphic;
    std::string message;
    EXPECT_TRUE(LoadGraphicFromFile(dir / name, graphic, message)) << name << ": " << message;
  }
}

TEST(RegistryReaders, WritableFormatsRoundTripAsOutputGraphics) {
  TBitmap bitmap(5, 3, pf24bit);
  // The factors keep each channel within a byte: red reaches 4 * 50 = 200 and blue 2 * 80 = 160.
  // Green stays zero.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) bitmap.SetPixel(x, y, 0xFF000000u | uint32_t(x * 50 << 16) | uint32_t(y * 80));
  // The extension picks both the writer and, further down, the reader. The upper-case .PCC also
  // checks that letter case does not matter.
  for (const char* extension : {".pcx", ".PCC", ".sgi", ".rgb", ".psd", ".pdd"}) {
    TGraphicPtr output;
    std::string message;
    ASSERT_TRUE(MakeOutputGraphic(bitmap, output, extension, message)) << extension << ": " << message;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(output->SaveToBytes(bytes, message)) << extension << ": " << message;
    TGraphicPtr read;
    ASSERT_TRUE(LoadGraphicFromStream(bytes, extension, read, message)) << extension << ": " << message;
    // One pixel stands for the picture: the last of the last row, 0xC800A0 in its colour bytes.
    // Red and blue differ there, so swapped channels or a shifted row would show. WriterTest.cpp
    // compares whole pictures.
    EXPECT_EQ(read->Raster()->GetPixel(4, 2), bitmap.GetPixel(4, 2)) << extension;
  }
}

TEST(RegistryReaders, MetafilesAreNeitherWatermarksNorOutputs) {
  TBitmap bitmap(4, 4, pf24bit);
  // The two refusals differ in form: loading a metafile as a watermark returns false, while asking
  // for a metafile as output throws.
  EXPECT_FALSE(LoadWatermarkBitmap(scalora::testing::CorpusDir() + "metafile/ant.wmf", bitmap));
  TGraphicPtr output;
  std::string message;
  EXPECT_THROW(MakeOutputGraphic(bitmap, output, ".wmf", message), EScaloraError);
  EXPECT_THROW(MakeOutputGraphic(bitmap, output, ".emf", message), EScaloraError);
}

}  // namespace
}  // namespace scalora

// Every corpus file of the PCX, SGI, Photoshop, Photo CD, Autodesk, RLA and
// Paint Shop Pro readers: size, pixel format and a few pixels (checked by
// hand against the reference renderings where there is one); damaged files
// fail with a message; cut-off copies never crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ReaderTestUtil.h"
#include "common/TestUtil.h"

namespace scalora {
namespace {

// Runs stored sample files through the readers, each called through the same function type: it
// takes the input, fills in a graphic or a message, and returns whether it succeeded. One table,
// built by Cases(), drives both the exact check of size, format and pixels and the test on
// shortened copies, so a row added there is covered by both. Files that must fail have a table of
// their own, and the fuzz files carry no expected result at all. Graphics decoded from cut-off or
// fuzz input are also rendered, so a crash while drawing counts as well as one while decoding.
struct TPixelCheck {
  int X, Y;
  // Alpha sits in the top byte, then red, green and blue: 0x785A5A00 is alpha 0x78, red 0x5A,
  // green 0x5A and blue 0.
  uint32_t Argb;
};

// Rows of the table fill these fields by position, so reordering them means rewriting each row.
// Tolerance comes last because its default lets a row leave it out and demand exact pixels.
struct TCorpusCase {
  const char* Path;
  TDecodeFunc Decode;
  int Width, Height;
  TPixelFormat Format;
  // Coordinates must lie inside Width x Height; {370, 149}, for example, is the last pixel of a
  // 371 x 150 picture.
  std::vector<TPixelCheck> Pixels;
  int Tolerance = 0;  // per channel; colour conversions may round differently
};

// The table is built on the first call and lives until the program ends, so callers may hold the
// reference and the path pointers.
const std::vector<TCorpusCase>& Cases() {
  static const std::vector<TCorpusCase> cases = {
      {"pcx/16color.pcx", DecodePcx, 200, 168, pf4bit, {{0, 0, 0xFF000000}, {100, 80, 0xFF808080}}},
      {"pcx/CGA_FSD.pcx", DecodePcx, 320, 200, pf4bit, {{200, 100, 0xFF00FFFF}, {160, 60, 0xFFFFFFFF}}},
      {"pcx/ICONDOC.pcc", DecodePcx, 640, 350, pf4bit, {{0, 0, 0xFF000000}, {180, 160, 0xFFAA0000}}},
      {"pcx/indexed8.pcx", DecodePcx, 32, 32, pf8bit, {{0, 0, 0xFFFCFFFB}, {16, 16, 0xFFC3B288}}},
      {"pcx/odd_stride.pcx", DecodePcx, 371, 150, pf8bit, {{370, 149, 0xFFFFFFFF}, {48, 100, 0xFF0C2468}}},
      {"pcx/rgb-gimp.scr", DecodePcx, 32, 32, pf24bit, {{0, 0, 0xFFFFFFFF}, {16, 16, 0xFFC1B38C}}},
      {"sgi/1x1.rgba", DecodeSgi, 1, 1, pf32bit, {{0, 0, 0xCD6789AB}}},
      {"sgi/hopper.bw", DecodeSgi, 128, 128, pf8bit, {{0, 0, 0xFF181818}, {64, 64, 0xFF5B5B5B}}},
      {"sgi/hopper.sgi", DecodeSgi, 128, 128, pf24bit, {{0, 0, 0xFF141446}, {100, 20, 0xFF4A71B6}}},
      {"sgi/rle-rgb16.rgb", DecodeSgi, 7, 6, pf24bit, {{0, 0, 0xFFCE00DE}, {6, 5, 0xFFF30000}}},
      {"sgi/transparent.sgi", DecodeSgi, 200, 150, pf32bit, {{0, 0, 0x00000000}, {100, 75, 0xF18A3030}}},
      {"psd/16bit-rle.psd", DecodePsd, 485, 484, pf24bit, {{200, 200, 0xFFEE918B}, {100, 20, 0xFF0000FF}}},
      // Bit 1 is black; the reference renders this file inverted.
      {"psd/bitmap.psd", DecodePsd, 300, 300, pf1bit, {{0, 0, 0xFFFFFFFF}, {22, 150, 0xFF000000}}},
      // Through its embedded press profile, as a colour-managed conversion to sRGB gives it.
      {"psd/cmyk8_testcard.psd", DecodePsd, 256, 256, pf24bit, {{9, 128, 0xFF828080}, {30, 200, 0xFFB4627E}}, 1},
      {"psd/hopper.psd", DecodePsd, 128, 128, pf24bit, {{0, 0, 0xFF141543}, {64, 64, 0xFFAC4637}}},
      {"psd/indexed.psd", DecodePsd, 300, 300, pf8bit, {{22, 150, 0xFF722705}, {12, 200, 0xFFB5048C}}},
      {"psd/rgba.pdd", DecodePsd, 100, 100, pf32bit, {{0, 0, 0x00FF0000}, {50, 50, 0xFFFF0000}}},
      {"psd/broken_negative_layer_count.psd", DecodePsd, 100, 100, pf32bit, {{50, 50, 0x00FFFFFF}}},
      {"pcd/hopper.pcd", DecodePhotoCd, 768, 512, pf24bit, {{0, 0, 0xFF009600}, {384, 256, 0xFF39FF0D}}, 3},
      {"cel/APWCOL.CEL", DecodeAutodesk, 161, 193, pf8bit, {{0, 0, 0xFFFCFCFC}, {1, 64, 0xFFF85F5F}}},
      {"cel/CRSHAIR.CEL", DecodeAutodesk, 314, 146, pf8bit, {{0, 0, 0xFF000000}, {157, 73, 0xFF8D8D8D}}},
      {"cel/LOGO.CEL", DecodeAutodesk, 84, 88, pf8bit, {{0, 0, 0xFF000000}, {42, 44, 0xFFCCFC0C}}},
      {"cel/ZIN.CEL", DecodeAutodesk, 6, 6, pf8bit, {{0, 0, 0xFFBABAFF}, {2, 3, 0xFF000000}}},
      {"rla/ginsu_a_nc8.rla", DecodeRla, 512, 512, pf32bit, {{0, 0, 0x00000000}, {100, 200, 0x78000000}}},
      {"rla/ginsu_rgb_nc8.rla", DecodeRla, 512, 512, pf24bit, {{0, 0, 0xFF000000}, {100, 200, 0xFF5A5A00}}},
      // The same picture at 16 and 10 bits reduces to the 8-bit samples.
      {"rla/ginsu_rgb_nc16.rla", DecodeRla, 512, 512, pf24bit, {{100, 200, 0xFF5A5A00}}, 1},
      {"rla/ginsu_rgba_nc8.rla", DecodeRla, 512, 512, pf32bit, {{0, 0, 0x00000000}, {100, 200, 0x785A5A00}}},
      {"rla/imgmake_rgba_nc10.rla", DecodeRla, 512, 512, pf32bit, {{100, 200, 0x785A5A00}}, 1},
      {"psp/PSP.psp", DecodePsp, 8, 8, pf24bit, {{0, 0, 0xFFFFFFFF}, {7, 7, 0xFFFFFFFF}}},
  };
  return cases;
}

TEST(ReaderCorpus, DecodesEveryFileToItsSizeFormatAndPixels) {
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.Path);
    std::string message;
    TGraphicPtr graphic = testing_readers::DecodeCorpus(c.Path, c.Decode, message);
    // The graphic is dereferenced below, so a failed decode has to end the test here; the size and
    // format checks only record a failure and go on.
    ASSERT_TRUE(graphic) << message;
    // Checked before Raster() is dereferenced, because a graphic without a raster form, such as a
    // metafile, returns a null pointer there.
    ASSERT_EQ(graphic->Kind(), TGraphicKind::gkBitmap);
    const TBitmap& bitmap = *graphic->Raster();
    EXPECT_EQ(bitmap.Width(), c.Width);
    EXPECT_EQ(bitmap.Height(), c.Height);
    EXPECT_EQ(bitmap.PixelFormat(), c.Format);
    for (const auto& p : c.Pixels)
      EXPECT_TRUE(testing_readers::PixelNear(bitmap.GetPixel(p.X, p.Y), p.Argb, c.Tolerance))
          << "at " << p.X << "," << p.Y << ": " << std::hex << bitmap.GetPixel(p.X, p.Y);
  }
}

struct TBrokenCase {
  const char* Path;
  TDecodeFunc Decode;
};

// Refusing the file is half of the contract: the reader must also leave a text that can be shown
// to the user.
TEST(ReaderCorpus, DamagedAndDegenerateFilesFailWithAMessage) {
  const TBrokenCase cases[] = {
      {"pcx/broken_01r_00.pcx", DecodePcx},           {"sgi/broken_crash-754d9c7e.sgi", DecodeSgi},
      {"rla/broken_crash2.rla", DecodeRla},           {"pcd/broken_PhotoCD_truncated.pcd", DecodePhotoCd},
      {"cel/degenerate_TEST.CEL", DecodeAutodesk},    {"metafile/broken_corrupted_header.emf", DecodeMetafile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    std::string message;
    EXPECT_FALSE(testing_readers::DecodeCorpus(c.Path, c.Decode, message));
    EXPECT_FALSE(message.empty());
  }
  // The loop only asks for some message. This one is compared word for word because it has to
  // report the size found in the file, 0 x 0.
  std::string message;
  testing_readers::DecodeCorpus("cel/degenerate_TEST.CEL", DecodeAutodesk, message);
  EXPECT_EQ(message, "The Autodesk image is empty (0 x 0)");
}

// A corrupted regression file: whatever the header says, decoding ends cleanly.
TEST(ReaderCorpus, CorruptPhotoshopFileEndsCleanly) {
  std::string message;
  TGraphicPtr graphic = testing_readers::DecodeCorpus("psd/broken_corrupt_20260312a.psd", DecodePsd, message);
  // Either outcome passes, a picture or a refusal with a reason; what fails is returning no
  // graphic and no explanation.
  EXPECT_TRUE(graphic || !message.empty());
}

// Every corpus file cut short at many lengths must fail or decode, never crash or hang.
TEST(ReaderCorpus, TruncatedCopiesNeverCrash) {
  // Paths are held as std::string because the metafile names below are joined to their folder at
  // run time.
  std::vector<std::pair<std::string, TDecodeFunc>> files;
  for (const auto& c : Cases()) files.emplace_back(c.Path, c.Decode);
  // Metafiles are added here by hand, since the rows of Cases() are required to decode to bitmaps.
  for (const char* name : {"ant.wmf", "drawing.wmf", "p0000001.wmf", "drawing.emf", "EA-test-file-001.emf"})
    files.emplace_back(std::string("metafile/") + name, DecodeMetafile);
  for (const auto& [path, decode] : files) {
    SCOPED_TRACE(path);
    // The input built in the inner loop is a view into these bytes, so they must outlive each
    // decode of this file.
    const auto bytes = testing_readers::CorpusBytes(path);
    for (size_t cut : testing_readers::CutPoints(bytes.size())) {
      // The span covers just the first cut bytes without copying them, so cut must not be larger
      // than the file.
      TDecodeInput input{std::span<const uint8_t>(bytes.data(), cut), ""};
      TGraphicPtr graphic;
      std::string message;
      // A shortened copy may still decode, for example when only its tail is lost. The result is
      // then drawn, and a refusal must give its reason.
      if (decode(input, graphic, message)) testing_readers::RenderSmall(*graphic);
      else EXPECT_FALSE(message.empty());
    }
  }
}

// The fuzz seeds and the inputs that once crashed a reader go through every reader.
TEST(ReaderCorpus, FuzzFilesNeverCrashAnyReader) {
  // Each file goes to all these readers whatever its real format, so a reader also meets data that
  // was never meant for it.
  const TDecodeFunc readers[] = {DecodePcx, DecodeSgi,      DecodePsd, DecodeRla, DecodeAutodesk,
                                 DecodePhotoCd, DecodeCut, DecodePsp, DecodeGed, DecodeMetafile};
  // Counts the files of both folders together; the check at the end keeps the test from passing
  // when there was nothing to read.
  int files = 0;
  for (const char* folder : {"/fuzz/corpus/readers", "/fuzz/regressions/readers"}) {
    // Only direct entries of the folder are visited, and a missing folder throws, which fails the
    // test.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(SCALORA_SOURCE_DIR) + folder)) {
      const auto bytes = scalora::testing::ReadFileBytes(entry.path().string());
      ++files;
      for (TDecodeFunc decode : readers) {
        TDecodeInput input{bytes, ""};
        TGraphicPtr graphic;
        std::string message;
        // The return value only decides whether there is something to draw. No message is demanded
        // here; surviving the input is the whole test.
        if (decode(input, graphic, message)) testing_readers::RenderSmall(*graphic);
      }
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace scalora

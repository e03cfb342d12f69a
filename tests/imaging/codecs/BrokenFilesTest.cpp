// Damaged and non-standard files of the corpus give the decoder's message and
// no graphic; a few damaged files still hold a readable picture.
#include <gtest/gtest.h>

#include "CodecTestUtil.h"
#include "common/TestUtil.h"
#include "imaging/FormatRegistry.h"
#include "imaging/ImageLimits.h"

namespace scalora::testing {
namespace {

// One row per damaged file. Readable is the expected result of the load, and it also decides
// whether MessagePart is looked at: rows with true leave it empty because their message is not
// searched, while rows with false need a piece of text that must occur somewhere in the decoder's
// message.
struct TBrokenCase {
  const char* File;
  bool Readable;  // the damage leaves a usable picture (clipped runs, short mask, bad text tags)
  const char* MessagePart;
};

const TBrokenCase kBroken[] = {
    {"bmp/broken_badrle.bmp", true, ""},
    {"bmp/broken_shortfile.bmp", false, "truncated"},
    {"ico/broken_truncated_mask_32bpp.ico", true, ""},
    {"jpeg/broken_truncated.jpg", false, "truncated"},
    {"jpeg/broken_truncated_jpeg.jpg", false, "truncated"},
    {"png/broken_truncated_image.png", false, "truncated"},
    {"png/broken_xcsn0g01.png", false, "CRC"},
    {"png/nonstandard_iphone_tbyn3p08.png", false, "CgBI"},
    {"gif/broken_truncated.gif", false, "GIF error"},
    {"tga/broken_cross_scan_line_truncated.tga", false, "truncated"},
    {"tiff/broken_bad-offsets-lengths.tiff", true, ""},
    {"pnm/broken_negative_size.ppm", false, "header"},
    {"eps/no_preview_pil_sample_cmyk.eps", false, "no TIFF preview"},
};

TEST(BrokenFiles, FailWithTheDecodersMessageOrKeepTheReadablePart) {
  for (const TBrokenCase& c : kBroken) {
    // Declared inside the loop so that each file starts with a null graphic and an empty message;
    // a result left from the row before would make the null check below meaningless.
    TGraphicPtr graphic;
    std::string message;
    bool ok = LoadGraphicFromFile(CorpusPath(c.File), graphic, message);
    EXPECT_EQ(ok, c.Readable) << c.File << ": " << message;
    // The return value and the pointer must agree: a failed load has to leave the graphic null,
    // not half filled.
    EXPECT_EQ(graphic != nullptr, c.Readable) << c.File;
    if (!c.Readable) {
      EXPECT_NE(message.find(c.MessagePart), std::string::npos) << c.File << ": " << message;
    }
  }
}

// Every prefix of a good file of each family fails cleanly or decodes; none crashes.
TEST(BrokenFiles, TruncatedPrefixesNeverCrash) {
  const char* files[] = {"bmp/pal8rle.rle", "ico/python.ico", "jpeg/cat_progressive.jpg", "tiff/jello.tif",
                         "eps/1.eps", "png/basi2c08.png", "gif/chi.gif", "tga/CCM8.vst", "pnm/hopper_1bit_plain.pbm"};
  for (const char* file : files) {
    std::vector<uint8_t> data = ReadFileBytes(CorpusPath(file));
    // The extension keeps its dot, so "bmp/pal8rle.rle" gives ".rle".
    std::string extension = std::string(file).substr(std::string(file).rfind('.'));
    // The step grows with the file so that no file costs more than 97 decodes: 970 bytes give a
    // step of 11 and 89 cuts, from 0 to 968. Length 0 covers empty input, and the complete file is
    // not among the cuts.
    for (size_t length = 0; length < data.size(); length += 1 + data.size() / 97) {
      TGraphicPtr graphic;
      std::string message;
      std::span<const uint8_t> prefix(data.data(), length);
      // A prefix that decodes is accepted without a look at its picture. One that fails must say
      // why, so an empty message or the bare "Unknown" counts as an error.
      if (!LoadGraphicFromStream(prefix, extension, graphic, message)) {
        EXPECT_FALSE(message.empty() || message == "Unknown") << file << " cut at " << length;
      }
    }
  }
}

TEST(BrokenFiles, ImagesAboveThePixelLimitAreRefusedBeforeDecoding) {
  // The limit outlives this test, so the destructor puts the old value back on every way out of
  // the scope. The object has to exist before the limit is lowered, since Saved is read when it is
  // constructed.
  struct TLimitRestore {
    uint64_t Saved = MaxImagePixels();
    ~TLimitRestore() { SetMaxImagePixels(Saved); }
  } restore;
  // Small enough for every file below: the smallest listed in the corpus table, basn6a16.png, has
  // 32 x 32 = 1024 pixels. The number also appears in the message searched for, so change both
  // together.
  SetMaxImagePixels(1000);
  for (const char* file : {"bmp/pal1.bmp", "jpeg/cat_progressive.jpg", "tiff/jello.tif", "png/basn6a16.png",
                           "gif/chi.gif", "tga/CCM8.vst", "pnm/hopper.ppm", "ico/python.ico"}) {
    TGraphicPtr graphic;
    std::string message;
    EXPECT_FALSE(LoadGraphicFromFile(CorpusPath(file), graphic, message)) << file;
    EXPECT_NE(message.find("above the limit of 1000 pixels"), std::string::npos) << file << ": " << message;
  }
}

}  // namespace
}  // namespace scalora::testing

// The format registry: its table, look-ups, lists and load messages.
#include <gtest/gtest.h>

#include <algorithm>

#include "CodecTestUtil.h"
#include "common/TestUtil.h"
#include "imaging/FormatRegistry.h"
#include "support/Errors.h"

namespace scalora::testing {
namespace {

// Pins down the format registry's table and the functions that rest on it. Each row gives an
// extension, its own description and the description of the codec behind it, and the first test
// holds the registry to these rows by position. The others cover look-up by name, the output and
// readable lists, load messages, recognition by content, and which outputs are refused or keep
// alpha. The last test checks the placing arithmetic of DrawCentered.
struct TRow {
  const char* Extension;
  const char* Description;
  const char* Codec;
};

// The order matters, because rows are compared with the registry index by index and the output
// list follows the same order. A new format needs its row at the same place here. Several
// extensions can share one codec: jfif has its own description, but its codec is the one for JPG
// images.
const TRow kTable[] = {
    {"bmp", "Windows bitmaps", "Windows bitmaps"},
    {"ico", "Windows icons", "Windows icons"},
    {"wmf", "Windows metafiles", "Windows metafiles"},
    {"emf", "Windows enhanced meta files", "Windows metafiles"},
    {"jfif", "JFIF images", "JPG images"},
    {"jpg", "JPG images", "JPG images"},
    {"jpe", "JPE images", "JPG images"},
    {"jpeg", "JPEG images", "JPG images"},
    {"msk", "Windows bitmaps", "Windows bitmaps"},
    {"rle", "Run length encoded Windows bitmaps", "Windows bitmaps"},
    {"dib", "Device independant Windows bitmaps", "Windows bitmaps"},
    {"tga", "Truevision images", "Truevision images"},
    {"vst", "Truevision images", "Truevision images"},
    {"vda", "Truevision images", "Truevision images"},
    {"win", "Truevision images", "Truevision images"},
    {"icb", "Truevision images", "Truevision images"},
    {"tif", "PC TIF images", "Tagged image file format images"},
    {"tiff", "Macintosh TIFF images", "Tagged image file format images"},
    {"fax", "GFI fax images", "Tagged image file format images"},
    {"eps", "Encapsulated Postscript images", "Encapsulated Postscript images"},
    {"pcx", "ZSoft Paintbrush images", "ZSoft Paintbrush images"},
    {"pcc", "ZSoft Paintbrush images", "ZSoft Paintbrush images"},
    {"scr", "Word 5.x screen capture images", "ZSoft Paintbrush images"},
    {"rpf", "Alias/Wavefront images", "Alias/Wavefront images"},
    {"rla", "Alias/Wavefront images", "Alias/Wavefront images"},
    {"sgi", "SGI true color images", "SGI images"},
    {"rgba", "SGI true color images with alpha", "SGI images"},
    {"rgb", "SGI true color images", "SGI images"},
    {"bw", "SGI black/white images", "SGI images"},
    {"psd", "Photoshop images", "Photoshop images"},
    {"pdd", "Photoshop images", "Photoshop images"},
    {"ppm", "Portable pixel map images", "Portable map images"},
    {"pgm", "Portable gray map images", "Portable map images"},
    {"pbm", "Portable bitmap images", "Portable map images"},
    {"cel", "Autodesk images", "Autodesk images"},
    {"pic", "Autodesk images", "Autodesk images"},
    {"pcd", "Kodak Photo-CD images", "Kodak Photo-CD images"},
    {"gif", "CompuServe images", "CompuServe images"},
    {"cut", "Dr. Halo images", "Dr. Halo images"},
    {"psp", "Paintshop Pro images", "Paintshop Pro images"},
    {"pfr", "Paintshop Pro frames", "Paintshop Pro images"},
    {"tub", "Paintshop Pro tubes", "Paintshop Pro images"},
    {"png", "Portable network graphic images", "Portable network graphic images"},
    {"ged", "Arts & Letters thumbnail images", "Arts & Letters thumbnail images"},
    {"webp", "WebP images", "WebP images"},
    {"avif", "AVIF images", "AVIF images"},
    {"heic", "HEIC images", "HEIF images"},
    {"heif", "HEIF images", "HEIF images"},
    {"jxl", "JPEG XL images", "JPEG XL images"},
};

TEST(FormatRegistry, HoldsTheFormatTableInOrder) {
  const auto& registry = FormatRegistry();
  // This must stop the test on a mismatch, because the loop indexes kTable by the registry's size.
  ASSERT_EQ(registry.size(), std::size(kTable));
  for (size_t i = 0; i < registry.size(); ++i) {
    EXPECT_EQ(registry[i].Extension, kTable[i].Extension) << i;
    EXPECT_EQ(registry[i].Description(), kTable[i].Description) << kTable[i].Extension;
    EXPECT_EQ(CodecDescription(registry[i].Codec), kTable[i].Codec) << kTable[i].Extension;
    // Compares codec pointers, so looking up an extension must lead to the very codec its row
    // holds.
    EXPECT_EQ(FindGraphicClass(kTable[i].Extension), registry[i].Codec) << kTable[i].Extension;
  }
}

TEST(FormatRegistry, FindGraphicClassTakesExtensionsAndFileNames) {
  const TCodec* jpeg = FindGraphicClass("jpg");
  ASSERT_NE(jpeg, nullptr);
  // Letter case is ignored and only the text after the last dot counts: the dot in the folder
  // pictures.2024 does not matter, and a.b.JpEg is read as jpeg.
  for (const char* text : {"PHOTO.JPG", ".jpg", "jpg", "/home/user/pictures.2024/photo.jpg", "a.b.JpEg"})
    EXPECT_EQ(FindGraphicClass(text), jpeg) << text;
  // Text without a dot is tried as an extension itself, which is why jpg is found above and
  // noextension is not. A trailing dot leaves an empty extension, which matches nothing.
  for (const char* text : {"xyz", "photo.xyz", "", "photo.", "noextension"})
    EXPECT_EQ(FindGraphicClass(text), nullptr) << text;
  TCodec stranger{"Strangers", nullptr, nullptr};
  // A codec outside the registry gets an empty description, even though this one carries a text of
  // its own.
  EXPECT_EQ(CodecDescription(&stranger), "");
}

TEST(FormatRegistry, OutputListStartsWithAsItIsAndHoldsTheWritableEntries) {
  auto list = OutputFormats("As It Is");
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list[0].Text, "As It Is");
  EXPECT_EQ(list[0].Extension, "");
  std::vector<std::string> extensions;
  // Starts at 1 to skip the As It Is entry, whose extension is empty.
  for (size_t i = 1; i < list.size(); ++i) extensions.push_back(list[i].Extension);
  // Table order with the formats that cannot be written left out, such as wmf, eps and webp's
  // neighbours heic and jxl. Extensions carry a leading dot here, unlike in the registry.
  EXPECT_EQ(extensions, (std::vector<std::string>{".bmp", ".ico", ".jfif", ".jpg", ".jpe", ".jpeg", ".msk", ".rle",
                                                   ".dib", ".tga", ".vst", ".vda", ".win", ".icb", ".tif", ".tiff",
                                                   ".fax", ".pcx", ".pcc", ".scr", ".sgi", ".rgba", ".rgb", ".bw",
                                                   ".psd", ".pdd", ".ppm", ".pgm", ".pbm", ".gif", ".png", ".webp",
                                                   ".avif"}));
  EXPECT_EQ(list[1].Text, "Windows bitmaps (*.bmp)");
  // Index 15 is the fifteenth writable format, as index 0 is taken by As It Is.
  EXPECT_EQ(list[15].Text, "PC TIF images (*.tif)");
}

TEST(FormatRegistry, ReadableExtensionsAreSorted) {
  auto extensions = ReadableExtensions();
  // Every registered format counts as readable, including those without a writer.
  EXPECT_EQ(extensions.size(), FormatRegistry().size());
  EXPECT_TRUE(std::is_sorted(extensions.begin(), extensions.end()));
  EXPECT_EQ(extensions.front(), "avif");
  EXPECT_EQ(extensions.back(), "wmf");
}

TEST(FormatRegistry, LoadMessages) {
  TGraphicPtr graphic;
  std::string message;
  EXPECT_FALSE(LoadGraphicFromFile(CorpusPath("png/does_not_exist.png"), graphic, message));
  EXPECT_EQ(message, "File do not exist");
  TTempDir dir;
  WriteFileText(dir / "picture.xyz", "data");
  WriteFileText(dir / "picture", "data");
  // An unknown extension and a missing one give the same message.
  for (const char* name : {"picture.xyz", "picture"}) {
    EXPECT_FALSE(LoadGraphicFromFile(dir / name, graphic, message));
    EXPECT_EQ(message, "Unsupported file format") << name;
  }
  std::vector<uint8_t> png = ReadFileBytes(CorpusPath("png/basn3p04.png"));
  EXPECT_TRUE(LoadGraphicFromStream(png, ".PNG", graphic, message));
  // The message is set to this text even when loading succeeds, so callers must go by the return
  // value and not by whether the message is empty.
  EXPECT_EQ(message, "Unknown");
  png.resize(40);  // the signature, but no picture: the name's decoder speaks
  EXPECT_FALSE(LoadGraphicFromStream(png, "bmp", graphic, message));
  // The graphic still held the picture from the successful load above, so a failed load must clear
  // it.
  EXPECT_EQ(graphic, nullptr);
  // The number is the first four bytes of the PNG signature, 89 50 4E 47, read as a little-endian
  // integer: 0x474E5089 = 1196314761. It shows that the bitmap decoder named by the caller had the
  // last word.
  EXPECT_EQ(message, "Unknown bitmap header size 1196314761");
}

// Files under another format's name, as web pages hand out WebP or PNG as .jpg,
// are read as what their first bytes say they are.
TEST(FormatRegistry, PicturesUnderAnotherFormatsNameAreReadAsWhatTheyAre) {
  const std::pair<const char*, const char*> cases[] = {
      {"png/basn3p04.png", ".jpg"}, {"jpeg/cat_progressive.jpg", ".png"}, {"gif/chi.gif", ".bmp"},
      {"tiff/jello.tif", ".gif"},   {"bmp/pal1.bmp", ".tif"}};
  for (const auto& [file, name] : cases) {
    TGraphicPtr graphic;
    std::string message;
    TBitmap read, reference;
    ASSERT_TRUE(LoadGraphicFromStream(ReadFileBytes(CorpusPath(file)), name, graphic, message)) << file << ": " << message;
    ASSERT_TRUE(GraphicToBitmap(graphic.get(), read)) << file;
    // The loaded graphic is a temporary that lives until the end of this statement, long enough
    // for the copy. A failed load passes null, for which GraphicToBitmap returns false.
    ASSERT_TRUE(GraphicToBitmap(LoadCorpus(file).get(), reference)) << file;
    EXPECT_EQ(MaxColorDifference(read, reference), 0) << file;
  }
}

TEST(FormatRegistry, MetafilesAreNeitherWatermarksNorOutputs) {
  TBitmap bitmap = PatternBitmap(4, 4, pf24bit);
  TGraphicPtr graphic;
  std::string message;
  // Asking for a metafile output throws, in either letter case, whereas other formats without a
  // writer return false with a message.
  EXPECT_THROW(MakeOutputGraphic(bitmap, graphic, ".wmf", message), EScaloraError);
  EXPECT_THROW(MakeOutputGraphic(bitmap, graphic, ".EMF", message), EScaloraError);
  TBitmap watermark;
  EXPECT_FALSE(LoadWatermarkBitmap(CorpusPath("metafile/drawing.wmf"), watermark));
  EXPECT_FALSE(GraphicToBitmap(nullptr, watermark));
}

TEST(FormatRegistry, OutputsWithoutAWriterSayWhy) {
  TBitmap bitmap = PatternBitmap(4, 4, pf24bit);
  TGraphicPtr graphic;
  std::string message;
  EXPECT_FALSE(MakeOutputGraphic(bitmap, graphic, ".rla", message));
  EXPECT_EQ(message, "Writing Alias/Wavefront images is not supported");
  // No graphic may be left behind after a refusal.
  EXPECT_EQ(graphic, nullptr);
  EXPECT_FALSE(MakeOutputGraphic(bitmap, graphic, ".xyz", message));
  EXPECT_FALSE(MakeOutputGraphic(bitmap, graphic, ".eps", message));
  EXPECT_EQ(message, "Writing Encapsulated Postscript images is not supported");
}

TEST(FormatRegistry, OutputsThatKeepAlpha) {
  // Accepts a dotted extension, a bare one or a whole path, in any letter case.
  for (const char* text : {".png", "GIF", "a/b.tga", ".tif", ".psd", ".rgba", ".webp", ".avif", ".ico"})
    EXPECT_TRUE(OutputKeepsAlpha(text)) << text;
  // Unknown and empty extensions count as not keeping alpha.
  for (const char* text : {".jpg", ".bmp", ".pcx", ".ppm", ".xyz", ""})
    EXPECT_FALSE(OutputKeepsAlpha(text)) << text;
}

TEST(FormatRegistry, DrawCenteredRoundsHalfToEvenAndClips) {
  struct TCase {
    int Source, Dest, Offset;
  } cases[] = {{2, 5, 2}, {2, 7, 2}, {1, 4, 2}, {1, 6, 2}, {5, 2, -2}, {7, 2, -2}, {3, 3, 0}};
  for (const TCase& c : cases) {
    TBitmap source(c.Source, 1, pf24bit), dest(c.Dest, 1, pf24bit);
    source.Fill(0x0000FF);
    // The first pixel differs from the rest to show where the source begins. SetPixel takes a
    // pixel value and Fill a colour, hence the conversion.
    source.SetPixel(0, 0, ColorToPixel(0x00FF00));
    DrawCentered(source, dest);
    for (int x = 0; x < c.Dest; ++x) {
      int sx = x - c.Offset;
      // Target pixels outside the source must be 0. For 2 on 5, x = 1 gives sx = -1 and stays 0, x
      // = 2 shows the marked pixel, x = 3 the fill, and x = 4 gives sx = 2, past the end, so 0
      // again.
      TColor expected = sx < 0 || sx >= c.Source ? 0 : sx == 0 ? 0x00FF00 : 0x0000FF;
      EXPECT_EQ(PixelToColor(dest.GetPixel(x, 0)), expected) << c.Source << " on " << c.Dest << " at " << x;
    }
  }
}

}  // namespace
}  // namespace scalora::testing

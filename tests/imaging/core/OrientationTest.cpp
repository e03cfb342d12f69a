// Reading the EXIF orientation of picture files, and turning stored pixels upright.
#include "imaging/Orientation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

#include "common/ExifFixtures.h"
#include "common/TestUtil.h"
#include "imaging/FormatRegistry.h"
#include "imaging/RasterGraphic.h"
#include "imaging/qlmQuickPixel.h"
#include "imaging/SizesFromOneDecode.h"
#include "imaging/codecs/Codecs.h"

namespace scalora {
namespace {

using testing::ExifBlock;
using testing::ReferenceUpright;
using testing::WithOrientation;

// The loop goes one step past each end of the valid range 1..8: a stored 0 or 9 must come back as
// 1, which means nothing is left to turn.
TEST(Orientation, TiffBlockInBothByteOrders) {
  for (bool big : {false, true})
    for (int value = 0; value <= 9; ++value)
      EXPECT_EQ(TiffBlockOrientation(ExifBlock(value, big)), value >= 1 && value <= 8 ? value : 1)
          << value << (big ? " big" : " little");
}

TEST(Orientation, DamagedTiffBlocksReadUpright) {
  const std::vector<uint8_t> good = ExifBlock(6);
  std::vector<std::vector<uint8_t>> damaged;
  // The header takes bytes 0..7 and the entry count bytes 8 and 9, then come entries of 12 bytes.
  // So the cuts fall inside nothing at all, the header, the count, the first entry and, last, six
  // bytes before the end.
  for (size_t size : {size_t(0), size_t(4), size_t(9), size_t(20), good.size() - 6})
    damaged.emplace_back(good.begin(), good.begin() + long(size));  // cut anywhere
  std::vector<uint8_t> farDirectory = good;
  farDirectory[4] = 0xF0;  // directory past the end
  std::vector<uint8_t> hugeCount = good;
  // The count now claims 65535 entries. The orientation entry comes before the data runs out, so
  // its 6 must still be found, and this block stays out of the damaged list.
  hugeCount[8] = 0xFF, hugeCount[9] = 0xFF;
  std::vector<uint8_t> longType = good;
  // Byte 24 is the type of the second entry: 10 bytes of header and count, 12 of the first entry,
  // 2 of the tag. Its value count follows at byte 26, which is what twoValues changes.
  longType[24] = 4;  // the orientation as LONG: not the tag's type, but viewers turn such pictures
  std::vector<uint8_t> twoValues = good;
  twoValues[26] = 2;
  std::vector<uint8_t> noMark = good;
  // Without a valid byte-order mark no number in the block can be read, so the result must fall
  // back to 1.
  noMark[0] = 'X';
  for (auto* block : {&farDirectory, &twoValues, &noMark}) damaged.push_back(*block);
  for (size_t i = 0; i < damaged.size(); ++i) EXPECT_EQ(TiffBlockOrientation(damaged[i]), 1) << i;
  EXPECT_EQ(TiffBlockOrientation(hugeCount), 6) << "a count past the end stops at the end";
  // Only the type byte changes and the value bytes stay as they were, so 6 must come out for each
  // of these types too.
  for (uint8_t type : {4, 8, 9}) {  // LONG, SSHORT, SLONG
    longType[24] = type;
    EXPECT_EQ(TiffBlockOrientation(longType), 6) << int(type);
  }
}

TEST(Orientation, FoundInEveryContainer) {
  TBitmap picture(5, 3, pf24bit);
  picture.Fill(0x336699);
  for (const char* extension : {".jpg", ".png", ".webp", ".tif"}) {
    TGraphicPtr graphic;
    std::string message;
    ASSERT_TRUE(MakeOutputGraphic(picture, graphic, extension, message)) << message;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(graphic->SaveToBytes(bytes, message)) << message;
    // The freshly encoded file must read as upright first, otherwise the values found below could
    // not be put down to the inserted tag.
    EXPECT_EQ(PendingOrientation(bytes), 1) << extension;
    for (int value = 2; value <= 8; ++value) {
      const std::vector<uint8_t> file = WithOrientation(bytes, value);
      // The TIFF reader itself turns 2..4 upright; the rest is left to do.
      const int pending = std::string(extension) == ".tif" && value < 5 ? 1 : value;
      // A .tif marked 3 is expected to report 1 and one marked 6 to report 6, while a .jpg marked
      // 3 reports 3.
      EXPECT_EQ(PendingOrientation(file), pending) << extension << " " << value;
      TGraphicPtr decoded;
      // Decoding shows that the file is still valid with the orientation block in it, and not
      // merely that the tag can be found.
      ASSERT_TRUE(LoadGraphicFromStream(file, extension, decoded, message, "x")) << extension << " " << message;
      // Whether a cut file still holds its tag depends on the container, so the exact value is
      // left open and only the upper limit of 8 is checked.
      for (size_t cut : {size_t(13), file.size() / 2}) {
        std::vector<uint8_t> head(file.begin(), file.begin() + long(cut));
        EXPECT_LE(PendingOrientation(head), 8);
      }
    }
  }
  EXPECT_EQ(PendingOrientation(testing::ReadFileBytes(testing::CorpusDir() + "jpeg/hopper_orientation_6.jpe")), 6)
      << "written by other software";
}

TEST(Orientation, OtherBytesReadUpright) {
  // In order: no bytes, a bare JPEG start, an APP1 segment of length 1 although the length field
  // alone takes 2, one that claims 65535 bytes but ends after a single letter, a WebP EXIF chunk
  // with the largest possible size, and a BMP start. Lengths taken from the data must not lead the
  // reader past its end.
  const std::vector<std::vector<uint8_t>> inputs = {
      {}, {0xFF, 0xD8}, {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x01}, {0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 'E'},
      {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'E', 'X', 'I', 'F', 0xFF, 0xFF, 0xFF, 0xFF},
      {'B', 'M', 0, 0}};
  for (size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(PendingOrientation(inputs[i]), 1) << i;
}

// The larger size spans several of the tiles a turn is copied in, with partial ones at the ends.
TEST(Orientation, EveryValueMatchesTheReferenceTurn) {
  // A width of 7 leaves the last byte of a row partly filled at 1 and 4 bits per pixel, so
  // mirroring cannot simply reverse whole bytes there.
  for (auto [format, width, height] : {std::tuple{pf1bit, 7, 4}, {pf4bit, 7, 4}, {pf8bit, 7, 4}, {pf16bit, 7, 4},
                                       {pf24bit, 7, 4}, {pf32bit, 7, 4}, {pf24bit, 1100, 300}, {pf32bit, 300, 1100},
                                       {pf8bit, 600, 130}}) {
    TBitmap stored(width, height, format);
    // The colour depends on both coordinates, so a swapped or mirrored pixel shows up. Larger
    // products spill into the next channel, as y = 4 gives 281 = 0x119, but the top byte is ORed
    // with 0xFF and stays opaque.
    for (int y = 0; y < stored.Height(); ++y)
      for (int x = 0; x < stored.Width(); ++x)
        stored.SetPixel(x, y, 0xFF000000u | uint32_t(x * 40) << 16 | uint32_t(x >> 3) << 8 | uint32_t(y * 70 + (y >> 2)));
    for (int orientation = 1; orientation <= 8; ++orientation) {
      const TBitmap upright = UprightBitmap(stored, orientation);
      const TBitmap reference = ReferenceUpright(stored, orientation);
      // The sizes must agree before the pixel loop, which reads the reference at coordinates taken
      // from the upright bitmap. Orientations 5 to 8 swap the sides, so 7x4 becomes 4x7.
      ASSERT_EQ(upright.Width(), reference.Width()) << orientation;
      ASSERT_EQ(upright.Height(), reference.Height()) << orientation;
      EXPECT_EQ(upright.PixelFormat(), format);
      // A turn moves palette indexes and leaves the palette itself as it was.
      EXPECT_EQ(upright.Palette(), stored.Palette());
      for (int y = 0; y < upright.Height(); ++y)
        for (int x = 0; x < upright.Width(); ++x)
          ASSERT_EQ(upright.GetPixel(x, y), reference.GetPixel(x, y)) << format << " " << orientation << " " << x << "," << y;
    }
  }
}

// The turned graphic hands its upright rows to the resize a band at a time;
// the sizes must be those of resizing the whole upright copy, with and without alpha.
TEST(Orientation, TurnedRowsResizeAsTheUprightCopy) {
  for (TPixelFormat format : {pf24bit, pf32bit}) {
    TBitmap stored(300, 170, format);
    for (int y = 0; y < stored.Height(); ++y)
      for (int x = 0; x < stored.Width(); ++x)
        stored.SetPixel(x, y, uint32_t(format == pf32bit ? (x * 7 + y) & 0xFF : 0xFF) << 24 |
                                  uint32_t(x * 40) << 16 | uint32_t(y * 3) << 8 | uint32_t(x ^ y));
    for (int orientation = 2; orientation <= 8; ++orientation) {
      std::string message;
      const TGraphicPtr upright = UprightGraphic(TRasterGraphic(stored), orientation, message);
      ASSERT_TRUE(upright) << message;
      std::vector<TResizeRequest> requests(2);
      requests[0].Width = 61, requests[0].Height = 83;
      // For the upright 300x170 this enlarges both sides. For orientations 5 to 8 the picture is
      // 170x300, so the width grows while the height shrinks.
      requests[1].Width = 400, requests[1].Height = 250, requests[1].Filter = sfMitchell;
      ResizeToSizes(*upright, requests, false);
      const TRasterGraphic reference(ReferenceUpright(stored, orientation));
      for (TResizeRequest& r : requests) {
        ASSERT_TRUE(r.Done) << orientation;
        TBitmap expected;
        ResizeBitmap(r.Width, r.Height, r.Filter, expected, reference);
        ASSERT_EQ(r.Result.Height(), expected.Height());
        // Both results have four bytes per pixel even for the 24-bit source, because a filtered
        // resize yields 32 bits.
        for (int y = 0; y < expected.Height(); ++y)
          ASSERT_EQ(std::memcmp(r.Result.ScanLine(y), expected.ScanLine(y), size_t(expected.Width()) * 4), 0)
              << format << " " << orientation << " row " << y;
      }
    }
  }
}

// With fast decoding a turned JPEG is decoded reduced for the filtered resize,
// yet keeps its full size for the size rules and for whole-picture uses.
TEST(Orientation, TurnedJpegDecodedReducedForTheFastPath) {
  TBitmap picture(640, 480, pf24bit);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      picture.SetPixel(x, y, 0xFF000000u | uint32_t(x * 255 / 640) << 16 | uint32_t(y * 255 / 480) << 8 | uint32_t((x * y) & 0x3F));
  std::vector<uint8_t> bytes;
  std::string message;
  ASSERT_TRUE(WriteJpeg(picture, bytes, message)) << message;
  TGraphicPtr jpeg;
  ASSERT_TRUE(LoadGraphicFromStream(bytes, ".jpg", jpeg, message)) << message;
  // JPEG is lossy, so the reference is turned from the decoded pixels and not from the picture
  // that was encoded.
  TBitmap stored;
  ASSERT_TRUE(jpeg->ToRaster(stored, message)) << message;
  // Orientation 3 keeps the sides at 640x480 and 6 swaps them to 480x640, so both kinds of turn
  // are covered.
  for (int orientation : {3, 6}) {
    const TGraphicPtr exact = UprightGraphic(*jpeg, orientation, message);
    const TGraphicPtr reduced = UprightGraphic(*jpeg, orientation, message, 2);
    ASSERT_TRUE(exact && reduced) << message;
    // The reduced graphic must report the full size, since callers work out their target sizes
    // from it.
    EXPECT_EQ(reduced->Width(), exact->Width());
    EXPECT_EQ(reduced->Height(), exact->Height());
    // For orientation 3 this is 160x120, taken from a 320x240 decode, so the filter still has a
    // reduction by two to do.
    const int width = exact->Width() / 4, height = exact->Height() / 4;  // half of the half-size decode
    std::vector<TResizeRequest> fast{{width, height, sfLanczos3, {}, false}}, full = fast;
    ResizeToSizes(*reduced, fast, true);
    ResizeToSizes(*exact, full, false);
    ASSERT_TRUE(fast[0].Done && full[0].Done) << orientation;
    double total = 0;
    for (int y = 0; y < height; ++y)
      for (int i = 0; i < width * 4; ++i) total += std::abs(fast[0].Result.ScanLine(y)[i] - full[0].Result.ScanLine(y)[i]);
    // The mean difference per byte must stay below 2 levels: at 160x120 that is a total below
    // 153600 over 76800 bytes.
    EXPECT_LT(total / (width * height * 4), 2.0) << orientation;
    EXPECT_NE(total, 0) << "the reduced rows were not taken";
    // Asked for after the fast resize, the whole picture must still hold the full-size pixels,
    // byte for byte, and not the reduced ones used before.
    const TBitmap* whole = reduced->Raster();
    ASSERT_TRUE(whole);
    const TBitmap reference = ReferenceUpright(stored, orientation);
    ASSERT_EQ(whole->Height(), reference.Height());
    for (int y = 0; y < reference.Height(); ++y)
      ASSERT_EQ(std::memcmp(whole->ScanLine(y), reference.ScanLine(y), size_t(reference.Width()) * 3), 0) << y;
  }
}

}  // namespace
}  // namespace scalora

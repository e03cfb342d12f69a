// PNG, TIFF, BMP, TGA, GIF and raw portable map pictures read by bands give the rows of the whole decode and
// the same resized bytes; damage inside the data fails with a reason.
#include <gtest/gtest.h>

#include <cstring>

#include "CodecTestUtil.h"
#include "common/TestImages.h"
#include "common/TestUtil.h"
#include "imaging/FormatRegistry.h"
#include "imaging/Resampler.h"
#include "imaging/SizesFromOneDecode.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"
#include "imaging/codecs/tiff/TiffGlue.h"

namespace scalora::testing {
namespace {

// Compares two ways of getting a picture's pixels: a row decoder pushing bands into a TRowSink,
// and ToRaster building the full bitmap. TCollect is the sink; it appends each row at 4 bytes a
// pixel, so its width has to come from the decoder that feeds it. ExpectStreamsLikeWhole does the
// comparison for pictures from corpus files, from the writers and from TIFFs that WriteTiff lays
// out. A last test damages the compressed data of a PNG and a TIFF and expects loading to succeed
// but decoding and resizing to fail.
class TCollect : public TRowSink {
 public:
  explicit TCollect(int width) : width_(width) {}
  void Rows(const uint8_t* const* rows, int count) override {
    for (int i = 0; i < count; ++i) bytes.insert(bytes.end(), rows[i], rows[i] + 4 * size_t(width_));
  }
  std::vector<uint8_t> bytes;

 private:
  int width_;
};

// The 32-bit rows the whole decode hands the resamplers.
std::vector<uint8_t> WholeRows(const TGraphic& graphic) {
  // ResampleSource may use scratch for its result, so scratch has to live until Draw has finished.
  TBitmap whole, scratch;
  std::string message;
  EXPECT_TRUE(graphic.ToRaster(whole, message)) << message;
  TBitmap wide(whole.Width(), whole.Height(), pf32bit);
  wide.Draw(ResampleSource(whole, scratch), 0, 0);
  std::vector<uint8_t> bytes;
  for (int y = 0; y < wide.Height(); ++y)
    bytes.insert(bytes.end(), wide.ScanLine(y), wide.ScanLine(y) + 4 * size_t(wide.Width()));
  return bytes;
}

// Each call builds new requests because ResizeToSizes writes Done and Result into them. For the 37
// x 29 pictures made here, the first two sizes shrink and 40 x 30 enlarges both sides a little.
std::vector<TResizeRequest> Sizes() {
  return {{7, 5, sfLanczos3, {}, false}, {3, 11, sfMitchell, {}, false}, {40, 30, sfBox, {}, false}};
}

// Rows, opaqueness and resized bytes of a streamed graphic against its whole decode.
void ExpectStreamsLikeWhole(const TGraphic& graphic, const std::string& name) {
  // A failed ASSERT leaves this helper but not the test that called it, so name goes into the
  // messages to tell the pictures apart.
  ASSERT_TRUE(graphic.CanDecodeRows()) << name;
  auto decoder = graphic.RowDecoder(1);
  TCollect rows(decoder->Width());
  std::string message;
  ASSERT_TRUE(decoder->Decode(rows, message)) << name << ": " << message;
  const std::vector<uint8_t> whole = WholeRows(graphic);
  EXPECT_TRUE(rows.bytes == whole) << name;
  // The check runs one way: a decoder that claims to be opaque must have 255 in each alpha byte,
  // which is byte 3 of every 4. One that makes no such claim may still give opaque rows.
  if (decoder->Opaque()) {
    for (size_t i = 3; i < whole.size(); i += 4) ASSERT_EQ(whole[i], 255) << name;
  }
  std::vector<TResizeRequest> streamed = Sizes(), separate = Sizes();
  ResizeToSizes(graphic, streamed, false);
  TBitmap bitmap;
  ASSERT_TRUE(graphic.ToRaster(bitmap, message));
  // The second set of sizes starts from a bitmap that is already decoded, so any difference comes
  // from resizing by bands. The bitmap is moved away and must not be used after this line.
  ResizeToSizes(*MakeRasterResult(std::move(bitmap)), separate, false);
  for (size_t i = 0; i < streamed.size(); ++i) {
    ASSERT_EQ(streamed[i].Done, separate[i].Done) << name;
    EXPECT_EQ(MaxColorDifference(streamed[i].Result, separate[i].Result), 0) << name << " size " << i;
    // The color check above gives a readable number; this one demands equal bytes in all four
    // channels, alpha included. Comparing row by row names the first row that differs.
    for (int y = 0; y < streamed[i].Result.Height(); ++y)
      ASSERT_EQ(std::memcmp(streamed[i].Result.ScanLine(y), separate[i].Result.ScanLine(y),
                            4 * size_t(streamed[i].Result.Width())),
                0)
          << name << " size " << i << " row " << y;
  }
}

struct TFixture {
  const char* File;
  bool Streams;  // false: interlaced, turned or run-length files keep the whole path
};

// The flag is the exact answer expected from CanDecodeRows, so a format that learns to stream
// another layout needs its entry changed here.
const TFixture kFixtures[] = {
    {"png/basn0g01.png", true},        {"png/basn3p04.png", true},
    {"png/basn6a16.png", true},        {"png/tbrn2c08.png", true},
    {"png/basi2c08.png", false},       {"tiff/jello.tif", true},
    {"tiff/pal1huff.tif", false},       {"tiff/quad-jpeg.tif", true},
    {"tiff/strike.tif", true},         {"tiff/tiff_tiled_planar_lzw.tiff", true},
    {"tiff/multipage.tiff", true},     {"tiff/broken_bad-offsets-lengths.tiff", true},
    {"pnm/hopper.ppm", true},          {"pnm/hopper_16bit.pgm", true},
    {"pnm/hopper_1bit.pbm", true},     {"pnm/comment.pgm", true},
    {"pnm/hopper_1bit_plain.pbm", false},
    {"bmp/pal1.bmp", true},            {"bmp/pal8os2.bmp", true},
    {"bmp/rgb16-565.bmp", true},       {"bmp/rgba32.bmp", true},
    {"bmp/pal8topdown.msk", true},     {"bmp/clipboard.dib", true},
    {"bmp/pal4rle.bmp", false},
    {"tga/200x32_p_bl_raw.tga", true}, {"tga/UTC16.TGA", true},
    {"tga/CCM8.vst", false},
    {"gif/chi.gif", true},             {"gif/text_mono.gif", false},
    {"gif/transparent.gif", true},     {"gif/gif_diagonal_interlaced.gif", false},
};

TEST(RowDecode, CorpusFilesStreamTheRowsOfTheWholeDecode) {
  for (const TFixture& f : kFixtures) {
    TGraphicPtr graphic = LoadCorpus(f.File);
    ASSERT_TRUE(graphic) << f.File;
    EXPECT_EQ(graphic->CanDecodeRows(), f.Streams) << f.File;
    // Branches on the graphic's own answer, not on the flag, so a file that streams unexpectedly
    // still has its rows compared.
    if (graphic->CanDecodeRows()) ExpectStreamsLikeWhole(*graphic, f.File);
  }
}

// Pictures our own writers make, with and without alpha (TGA ones are run-length).
TEST(RowDecode, WrittenPicturesStreamTheRowsOfTheWholeDecode) {
  for (const char* extension : {".bmp", ".png", ".tif", ".ppm", ".gif"})
    for (TPixelFormat format : {pf24bit, pf32bit, pf8bit}) {
      std::string message;
      TGraphicPtr written, graphic;
      std::vector<uint8_t> bytes;
      // The order within && matters: written is filled by MakeOutputGraphic, and SaveToBytes is
      // reached after that has succeeded.
      ASSERT_TRUE(MakeOutputGraphic(PatternBitmap(37, 29, format), written, extension, message) &&
                  written->SaveToBytes(bytes, message))
          << extension << ": " << message;
      ASSERT_TRUE(LoadGraphicFromStream(bytes, extension, graphic, message)) << extension << ": " << message;
      ExpectStreamsLikeWhole(*graphic, std::string(extension) + " " + std::to_string(format));
    }
}

// One layout for WriteTiff. ExtraType describes the sample after the color ones, and
// EXTRASAMPLE_UNSPECIFIED here means that there is none.
struct TTiffCase {
  const char* Name;
  uint16_t Bits, Samples, Photometric, Compression, ExtraType;
  uint32_t Tile;  // 0: strips of 5 rows
};

// A 37 x 29 picture, so bands end inside strips and tiles at both edges.
std::vector<uint8_t> WriteTiff(const TTiffCase& c) {
  // With 5 rows a strip there are six strips, the last with 4 rows. Tiles of 16 make 3 x 2 and
  // tiles of 32 make 2 x 1, with the right and bottom ones reaching past the picture.
  constexpr uint32_t kWidth = 37, kHeight = 29;
  std::vector<uint8_t> bytes;
  TTiffMemory file(bytes);
  TIFF* tif = file.Handle();
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, c.Bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, c.Samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, c.Photometric);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, c.Compression);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  if (c.ExtraType != EXTRASAMPLE_UNSPECIFIED) TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), &c.ExtraType);
  if (c.Photometric == PHOTOMETRIC_PALETTE) {
    // The map needs one entry for each possible index, 16 for 4 bits. Factor 4099 spreads them
    // over the 16-bit range without overflow: entry 15 is 61485. The same map serves red, green
    // and blue, so the colors are grays.
    std::vector<uint16_t> map(size_t(1) << c.Bits);
    for (size_t i = 0; i < map.size(); ++i) map[i] = uint16_t(i * 4099);
    TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
  }
  // The piece layout must be set before the size and count are asked for below, since libtiff
  // derives both from these tags. Tile sides have to be multiples of 16.
  if (c.Tile) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, c.Tile);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, c.Tile);
  } else {
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(5));
  }
  const tmsize_t pieceSize = c.Tile ? TIFFTileSize(tif) : TIFFStripSize(tif);
  std::vector<uint8_t> piece(static_cast<size_t>(pieceSize));
  const uint32_t pieces = c.Tile ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  for (uint32_t p = 0; p < pieces; ++p) {
    // The piece number is mixed in so that swapped pieces show up, and i >> 3 keeps the bytes from
    // repeating every 256. Byte 8 of piece 1 is (296 + 101) ^ 1 = 396, stored as 140.
    for (size_t i = 0; i < piece.size(); ++i) piece[i] = uint8_t((i * 37 + p * 101) ^ (i >> 3));
    if (c.Tile)
      TIFFWriteEncodedTile(tif, p, piece.data(), pieceSize);
    else
      TIFFWriteEncodedStrip(tif, p, piece.data(), pieceSize);
  }
  // Closing completes the file in bytes, so it has to come before the return.
  EXPECT_TRUE(file.Close()) << c.Name;
  return bytes;
}

// DamagedTiff takes entry 0, which must stay LZW in strips for its damage to work.
const TTiffCase kTiffCases[] = {
    {"rgb strips", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, EXTRASAMPLE_UNSPECIFIED, 0},
    {"rgba strips", 8, 4, PHOTOMETRIC_RGB, COMPRESSION_NONE, EXTRASAMPLE_UNASSALPHA, 0},
    {"rgb tiles", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, EXTRASAMPLE_UNSPECIFIED, 16},
    {"rgba tiles", 8, 4, PHOTOMETRIC_RGB, COMPRESSION_LZW, EXTRASAMPLE_UNASSALPHA, 16},
    {"associated rgba strips", 8, 4, PHOTOMETRIC_RGB, COMPRESSION_NONE, EXTRASAMPLE_ASSOCALPHA, 0},
    {"16-bit rgb tiles", 16, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, EXTRASAMPLE_UNSPECIFIED, 32},
    {"gray alpha strips", 8, 2, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, EXTRASAMPLE_UNASSALPHA, 0},
    {"2-bit gray strips", 2, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, EXTRASAMPLE_UNSPECIFIED, 0},
    {"2-bit gray tiles", 2, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, EXTRASAMPLE_UNSPECIFIED, 16},
    {"4-bit palette tiles", 4, 1, PHOTOMETRIC_PALETTE, COMPRESSION_LZW, EXTRASAMPLE_UNSPECIFIED, 16},
    {"1-bit strips", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_PACKBITS, EXTRASAMPLE_UNSPECIFIED, 0},
    {"8-bit gray tiles", 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE, EXTRASAMPLE_UNSPECIFIED, 16},
};

// Every layout here is expected to stream: ExpectStreamsLikeWhole fails on a graphic that cannot
// decode rows.
TEST(RowDecode, TiffLayoutsStreamTheRowsOfTheWholeDecode) {
  for (const TTiffCase& c : kTiffCases) {
    const std::vector<uint8_t> bytes = WriteTiff(c);
    TGraphicPtr graphic;
    std::string message;
    ASSERT_TRUE(LoadGraphicFromStream(bytes, ".tif", graphic, message)) << c.Name << ": " << message;
    ExpectStreamsLikeWhole(*graphic, c.Name);
  }
}

// Strip data overwritten past the middle with bytes LZW cannot decode.
std::vector<uint8_t> DamagedTiff() {
  std::vector<uint8_t> tiff = WriteTiff(kTiffCases[0]);
  // The const span opens the finished bytes for reading, to ask libtiff where a strip lies.
  TTiffMemory file{std::span<const uint8_t>(tiff)};
  const uint32_t strips = TIFFNumberOfStrips(file.Handle());
  // Strip 3 of 6 holds rows 15 to 19, so the 15 rows above it still decode before the failure.
  const uint64_t offset = TIFFGetStrileOffset(file.Handle(), strips / 2);
  const uint64_t length = TIFFGetStrileByteCount(file.Handle(), strips / 2);
  // Exactly the strip's own bytes change. Header and directory stay intact, so the file still
  // loads. The first 9-bit code becomes 511 in place of the clear code 256.
  for (uint64_t i = 0; i < length; ++i) tiff[size_t(offset + i)] = 0xFF;
  return tiff;
}

TEST(RowDecode, DamagedDataFailsWithAReasonAndGivesNoSize) {
  std::vector<uint8_t> good;
  std::string message;
  ASSERT_TRUE(WritePng(PatternBitmap(64, 48, pf24bit), good, message));
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {{".png", DamagedPngData(good)},
                                                                 {".tif", DamagedTiff()}};
  for (const auto& [extension, bytes] : cases) {
    TGraphicPtr graphic;
    // Loading has to succeed, or the checks below would never reach the decoder.
    ASSERT_TRUE(LoadGraphicFromStream(bytes, extension, graphic, message)) << extension << ": " << message;
    ASSERT_TRUE(graphic->CanDecodeRows()) << extension;
    std::vector<TResizeRequest> sizes = Sizes();
    ResizeToSizes(*graphic, sizes, false);
    // Good rows above the damage must not lead to a finished size: no request may be marked Done.
    for (const TResizeRequest& r : sizes) EXPECT_FALSE(r.Done) << extension;
    TBitmap whole;
    EXPECT_FALSE(graphic->ToRaster(whole, message)) << extension;
    // Wrapping the literal in std::string compares the text; two char pointers would compare
    // addresses.
    EXPECT_NE(message.find(extension == std::string(".png") ? "PNG" : "TIFF"), std::string::npos) << message;
    // After the failed decode no partly filled bitmap may be left for callers to pick up.
    EXPECT_EQ(graphic->Raster(), nullptr) << extension;
  }
}

}  // namespace
}  // namespace scalora::testing

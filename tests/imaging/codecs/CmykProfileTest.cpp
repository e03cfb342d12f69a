// CMYK pictures with an embedded CMYK profile reach sRGB through it, in every
// format that stores one and on every path the pixels take; without a usable
// profile the plain ink formula stays.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "CodecTestUtil.h"
#include "common/MetadataFixtures.h"
#include "imaging/FormatRegistry.h"
#include "imaging/RowSource.h"
#include "imaging/codecs/common/CodecUtil.h"
#include "imaging/codecs/jpeg/JpegGraphic.h"
#include "imaging/codecs/tiff/TiffGlue.h"
#include "imaging/qlmQuickPixel.h"

namespace scalora::testing {
namespace {

// Every picture is 16 x 16: no ink on the left half, full cyan on the right.
constexpr int kSide = 16;

// CMYK samples of one row; Inverted as Adobe stores them (255 is no ink).
std::vector<uint8_t> CmykRow(bool inverted) {
  std::vector<uint8_t> row(kSide * 4, inverted ? 255 : 0);
  for (int x = kSide / 2; x < kSide; ++x) row[size_t(4 * x)] = inverted ? 0 : 255;
  return row;
}

std::vector<uint8_t> CmykJpeg(const std::vector<uint8_t>& icc) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = kSide;
  info.image_height = kSide;
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  if (!icc.empty()) jpeg_write_icc_profile(&info, icc.data(), unsigned(icc.size()));
  std::vector<uint8_t> row = CmykRow(true);  // libjpeg writes the Adobe marker
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<uint8_t> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

// One tile; bottom row first when Flipped, which the band reader leaves to the whole decode.
std::vector<uint8_t> CmykTiff(const std::vector<uint8_t>& icc, bool flipped) {
  std::vector<uint8_t> bytes;
  TTiffMemory file(bytes);
  TIFF* tif = file.Handle();
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kSide));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kSide));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(4));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, flipped ? ORIENTATION_BOTLEFT : ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(kSide));
  TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(kSide));
  if (!icc.empty()) TIFFSetField(tif, TIFFTAG_ICCPROFILE, uint32_t(icc.size()), icc.data());
  std::vector<uint8_t> image;
  for (int y = 0; y < kSide; ++y) {
    const std::vector<uint8_t> row = CmykRow(false);
    image.insert(image.end(), row.begin(), row.end());
  }
  EXPECT_GE(TIFFWriteEncodedTile(tif, 0, image.data(), tmsize_t(image.size())), 0);
  EXPECT_TRUE(file.Close()) << file.FirstError;
  return bytes;
}

// Raw planes, the profile as image resource 0x040F.
std::vector<uint8_t> CmykPsd(const std::vector<uint8_t>& icc) {
  std::vector<uint8_t> file{'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
  PutU16BE(file, 4);
  PutU32BE(file, kSide);
  PutU32BE(file, kSide);
  PutU16BE(file, 8);
  PutU16BE(file, 4);  // CMYK
  PutU32BE(file, 0);
  std::vector<uint8_t> resources;
  if (!icc.empty()) {
    for (uint8_t byte : {'8', 'B', 'I', 'M'}) resources.push_back(byte);
    PutU16BE(resources, 0x040F);
    PutU16BE(resources, 0);  // empty name, padded
    PutU32BE(resources, uint32_t(icc.size()));
    resources.insert(resources.end(), icc.begin(), icc.end());
    if (icc.size() % 2) resources.push_back(0);
  }
  PutU32BE(file, uint32_t(resources.size()));
  file.insert(file.end(), resources.begin(), resources.end());
  PutU32BE(file, 0);
  PutU16BE(file, 0);  // raw
  const std::vector<uint8_t> row = CmykRow(true);
  for (int channel = 0; channel < 4; ++channel)
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) file.push_back(row[size_t(4 * x + channel)]);
  return file;
}

struct TCopyRows : TRowSink {
  explicit TCopyRows(TBitmap& target) : Target(target) {}
  void Rows(const uint8_t* const* rows, int count) override {
    for (int i = 0; i < count; ++i, ++Next) std::copy_n(rows[i], Target.Width() * 4, Target.ScanLine(Next));
  }
  TBitmap& Target;
  int Next = 0;
};

// The pictures a graphic gives: its whole decode, what the resize gets, and
// for JPEG the rows fed to the resize as they decode.
std::vector<TBitmap> Pictures(const TGraphic& graphic) {
  std::vector<TBitmap> pictures(2);
  std::string message;
  EXPECT_TRUE(graphic.ToRaster(pictures[0], message)) << message;
  ResizeBitmap(kSide, kSide, sfNone, pictures[1], graphic);
  if (const auto* jpeg = dynamic_cast<const TJpegGraphic*>(&graphic)) {
    TBitmap fed(kSide, kSide, pf32bit);
    TCopyRows sink{fed};
    EXPECT_TRUE(jpeg->RowDecoder(1)->Decode(sink, message)) << message;
    EXPECT_EQ(fed.GetPixel(2, 4) >> 24, 255u);
    pictures.push_back(fed);
  }
  return pictures;
}

TEST(CmykProfile, ConvertsThroughTheFilesOwnProfile) {
  const struct {
    const char* Name;
    std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> Make;
    const char* Extension;
  } formats[] = {
      {"jpeg", CmykJpeg, "jpg"},
      {"tiff", [](const std::vector<uint8_t>& icc) { return CmykTiff(icc, false); }, "tif"},
      {"flipped tiff", [](const std::vector<uint8_t>& icc) { return CmykTiff(icc, true); }, "tif"},
      {"psd", CmykPsd, "psd"},
  };
  const struct {
    const char* Name;
    std::vector<uint8_t> Icc;
    uint32_t NoInk, FullCyan;
  } profiles[] = {
      {"own profile", MadeUpCmykProfile(), 0x000000, 0xFFFFFF},
      {"no profile", {}, 0xFFFFFF, 0x00FFFF},
      {"not a CMYK profile", SrgbProfile(), 0xFFFFFF, 0x00FFFF},
  };
  for (const auto& format : formats)
    for (const auto& profile : profiles) {
      SCOPED_TRACE(std::string(format.Name) + ", " + profile.Name);
      TGraphicPtr graphic;
      std::string message;
      ASSERT_TRUE(LoadGraphicFromStream(format.Make(profile.Icc), format.Extension, graphic, message)) << message;
      for (const TBitmap& picture : Pictures(*graphic)) {
        EXPECT_LE(MaxChannelDifference(picture.GetPixel(2, 4), profile.NoInk), 2) << std::hex << picture.GetPixel(2, 4);
        EXPECT_LE(MaxChannelDifference(picture.GetPixel(13, 4), profile.FullCyan), 2)
            << std::hex << picture.GetPixel(13, 4);
      }
    }
}

}  // namespace
}  // namespace scalora::testing

// Carrying a source's metadata into outputs: what each mode keeps, what the
// EXIF says afterwards, and that the pixels never change on the way.
#include "imaging/Metadata.h"

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <zlib.h>

#include "common/MetadataFixtures.h"
#include "imaging/ColourProfile.h"
#include "imaging/FormatRegistry.h"
#include "imaging/codecs/Codecs.h"

namespace scalora {
namespace {

using testing::CameraMetadata;
using testing::MetadataValue;

// Fills three bytes per pixel, so it counts on a new TBitmap being 24-bit. The values wrap at 256
// and differ between neighbours and rows, so shifted or swapped pixel data would show.
TBitmap Picture() {
  TBitmap bitmap;
  bitmap.SetSize(16, 12);
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width() * 3; ++x) bitmap.ScanLine(y)[x] = uint8_t(x * 7 + y * 13);
  return bitmap;
}

// The size matches Picture() and is what the carried EXIF must state as its pixel dimensions.
// Orientation 1 means the pixels are already upright; other values stand for pixels left as
// stored.
TCarryOptions Options(TMetadataMode mode, int orientation = 1) {
  TCarryOptions options;
  options.Mode = mode;
  options.Width = 16;
  options.Height = 12;
  options.Orientation = orientation;
  return options;
}

// The checks are EXPECT because ASSERT needs a function returning void. After a failure the caller
// still gets a bitmap, and its own comparison runs on whatever was decoded.
TBitmap Decoded(const std::vector<uint8_t>& bytes, const std::string& extension) {
  TGraphicPtr graphic;
  std::string message;
  TBitmap bitmap;
  EXPECT_TRUE(LoadGraphicFromStream(bytes, extension, graphic, message)) << extension << ": " << message;
  EXPECT_TRUE(GraphicToBitmap(graphic.get(), bitmap)) << extension;
  return bitmap;
}

// Compares whole rows including their padding, which works because both bitmaps come from the same
// decoder. Size and format are checked first, so the row reads stay within both.
bool SamePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat()) return false;
  for (int y = 0; y < a.Height(); ++y)
    if (!std::equal(a.ScanLine(y), a.ScanLine(y) + a.Stride(), b.ScanLine(y))) return false;
  return true;
}

TEST(Metadata, EveryWritableFormatCarriesItAndKeepsItsPixels) {
  struct TCase {
    const char* Extension;
    TWriteFunc Write;
    // Whether the file takes an IPTC block. Where it does not, the keyword must read back empty.
    bool Iptc;
  };
  const TCase cases[] = {
      {".jpg", WriteJpeg, true}, {".png", WritePng, true}, {".tif", WriteTiff, true}, {".webp", WriteWebp, false}};
  std::string warning;
  const TMetadata carried = MetadataForOutput(CameraMetadata(), Options(mmKeep), warning);
  ASSERT_EQ(warning, "");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Extension);
    std::vector<uint8_t> plain;
    std::string message;
    ASSERT_TRUE(c.Write(Picture(), plain, message)) << message;
    // Embedding works on a copy, so that the plain file stays for the pixel check below. JPEG is
    // lossy, so both files are decoded and compared with each other rather than with Picture().
    std::vector<uint8_t> bytes = plain;
    ASSERT_TRUE(EmbedMetadata(bytes, carried, warning)) << warning;
    const TMetadata back = ReadMetadata(bytes, warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(back.Icc, testing::WideGamutProfile());
    EXPECT_EQ(MetadataValue(back, "Exif.Image.Orientation"), "1");
    EXPECT_EQ(MetadataValue(back, "Exif.Photo.PixelXDimension"), "16");
    EXPECT_EQ(MetadataValue(back, "Exif.Photo.PixelYDimension"), "12");
    EXPECT_EQ(MetadataValue(back, "Exif.Image.Artist"), "Ann");
    EXPECT_EQ(MetadataValue(back, "Exif.GPSInfo.GPSLatitudeRef"), "N");
    EXPECT_FALSE(testing::HasExifGroup(back, "Exif.Thumbnail."));
    EXPECT_EQ(MetadataValue(back, "Xmp.xmp.CreatorTool"), "Camera");
    EXPECT_EQ(MetadataValue(back, "Xmp.tiff.Orientation"), "1");
    EXPECT_EQ(MetadataValue(back, "Iptc.Application2.Keywords"), c.Iptc ? "harbour" : "");
    EXPECT_TRUE(SamePixels(Decoded(bytes, c.Extension), Decoded(plain, c.Extension)));
  }
  // PNG's EXIF goes into its own chunk, which browsers read, not the older text form.
  std::vector<uint8_t> png;
  std::string message;
  ASSERT_TRUE(WritePng(Picture(), png, message));
  ASSERT_TRUE(EmbedMetadata(png, carried, warning)) << warning;
  // Built from the iterators, so zero bytes do not end the string. Chunk types stand in a PNG as
  // plain letters and can be searched for.
  const std::string text(png.begin(), png.end());
  EXPECT_NE(text.find("eXIf"), std::string::npos);
  EXPECT_EQ(text.find("Raw profile type exif"), std::string::npos);
  // PNG readers drop a profile chunk whose name is empty.
  EXPECT_NE(text.find(std::string("iCCPICC Profile\0\0", 17)), std::string::npos);
}

TEST(Metadata, TheModeChoosesWhatIsCarried) {
  struct TCase {
    TMetadataMode Mode;
    bool Profile, Copyright, Rest;
  };
  const TCase cases[] = {{mmKeep, true, true, true}, {mmProfile, true, true, false}, {mmStrip, false, false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Mode));
    std::string warning;
    const TMetadata carried = MetadataForOutput(CameraMetadata(), Options(c.Mode), warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(!carried.Icc.empty(), c.Profile);
    const std::string copyright = c.Copyright ? "(c) Ann" : "";
    EXPECT_EQ(MetadataValue(carried, "Exif.Image.Copyright"), copyright);
    EXPECT_EQ(MetadataValue(carried, "Iptc.Application2.Copyright"), copyright);
    // XMP keeps the rights as text by language, and Exiv2 prints the language in front of it.
    EXPECT_EQ(MetadataValue(carried, "Xmp.dc.rights"), c.Copyright ? "lang=\"x-default\" (c) Ann" : "");
    // Who made it goes with the copyright.
    for (const char* key : {"Exif.Image.Artist", "Xmp.dc.creator", "Iptc.Application2.Byline"})
      EXPECT_EQ(MetadataValue(carried, key), c.Copyright ? "Ann" : "") << key;
    for (const char* key : {"Exif.GPSInfo.GPSLatitudeRef", "Exif.Image.Orientation", "Xmp.xmp.CreatorTool",
                            "Iptc.Application2.Keywords"})
      EXPECT_EQ(MetadataValue(carried, key).empty(), !c.Rest) << key;
  }
  std::string warning;
  // Orientation is 1 here; a turned picture would keep that one tag even when stripped.
  EXPECT_TRUE(MetadataForOutput(CameraMetadata(), Options(mmStrip), warning).Empty());
}

// Points on the stored picture, the extended XMP that is never carried and,
// once converted to sRGB, the names of the old colour space.
TEST(Metadata, WhatNoLongerFitsTheOutputIsLeftOut) {
  for (bool converted : {false, true}) {
    SCOPED_TRACE(converted);
    TCarryOptions options = Options(mmKeep);
    options.Converted = converted;
    std::string warning;
    const TMetadata carried = MetadataForOutput(CameraMetadata(), options, warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(MetadataValue(carried, "Exif.Photo.SubjectArea"), "");
    EXPECT_EQ(MetadataValue(carried, "Xmp.xmpNote.HasExtendedXMP"), "");
    // R98 names sRGB and R03 Adobe RGB. The tag is rewritten after conversion, not dropped, while
    // the XMP profile name has no replacement and goes.
    EXPECT_EQ(MetadataValue(carried, "Exif.Iop.InteroperabilityIndex"), converted ? "R98" : "R03");
    EXPECT_EQ(MetadataValue(carried, "Xmp.photoshop.ICCProfileName"), converted ? "" : "Wide");
  }
}

// A camera set to Adobe RGB names it only in its EXIF; its pictures are read as having that profile.
TEST(Metadata, TheAdobeRgbOptionOfCamerasStandsForItsProfile) {
  // 0xFFFF says uncalibrated and is paired with R03 below, which together mean Adobe RGB. 1 says
  // sRGB and is paired with R98, which must yield no profile.
  for (const uint16_t space : {uint16_t(0xFFFF), uint16_t(1)}) {
    SCOPED_TRACE(space);
    Exiv2::ExifData exif;
    exif["Exif.Photo.ColorSpace"] = space;
    exif["Exif.Iop.InteroperabilityIndex"] = space == 1 ? "R98" : "R03";
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, nullptr, 0, Exiv2::littleEndian, exif);
    // Put into the file directly, without MetadataForOutput, so that the JPEG says exactly what
    // was encoded here.
    TMetadata stated;
    stated.Exif = blob;
    std::vector<uint8_t> jpeg;
    std::string message, warning;
    ASSERT_TRUE(WriteJpeg(Picture(), jpeg, message)) << message;
    ASSERT_TRUE(EmbedMetadata(jpeg, stated, warning)) << warning;
    const TMetadata back = ReadMetadata(jpeg, warning);
    // No profile was embedded, so one that comes back can only have been derived from the EXIF.
    EXPECT_EQ(back.Icc.empty(), space == 1);
    EXPECT_FALSE(IsSrgbProfile(back.Icc));
  }
}

// A PNG chunk put right after the header chunk.
std::vector<uint8_t> WithPngChunk(std::vector<uint8_t> png, const std::string& type, const std::vector<uint8_t>& data) {
  // Only the lowest byte of the big-endian length is filled in, so data must stay below 256 bytes.
  std::vector<uint8_t> chunk = {0, 0, 0, uint8_t(data.size())};
  chunk.insert(chunk.end(), type.begin(), type.end());
  chunk.insert(chunk.end(), data.begin(), data.end());
  // A PNG checksum covers the type and the data but not the four length bytes, hence the offset of
  // 4.
  const uLong crc = crc32(0, chunk.data() + 4, uInt(chunk.size() - 4));
  for (int shift : {24, 16, 8, 0}) chunk.push_back(uint8_t(crc >> shift));
  // The signature takes 8 bytes and the header chunk 4 + 4 + 13 + 4 = 25, so the next chunk starts
  // at 33. A chunk added by a second call comes before the one added first.
  png.insert(png.begin() + 33, chunk.begin(), chunk.end());
  return png;
}

// A PNG may state its colours by gAMA (and cHRM) instead of a profile.
TEST(Metadata, APngGammaOtherThanSrgbsStandsForAProfile) {
  std::vector<uint8_t> png;
  std::string message, warning;
  ASSERT_TRUE(WritePng(Picture(), png, message)) << message;
  // gAMA holds the gamma times 100000 in four big-endian bytes: 0x000186A0 is 100000 and
  // 0x0000B18F is 45455, about 1 / 2.2.
  const std::vector<uint8_t> linear = WithPngChunk(png, "gAMA", {0, 1, 0x86, 0xA0});  // 100000: gamma 1
  const std::vector<uint8_t> usual = WithPngChunk(png, "gAMA", {0, 0, 0xB1, 0x8F});   // 45455: as sRGB
  const TMetadata read = ReadMetadata(linear, warning);
  ASSERT_FALSE(read.Icc.empty());
  TBitmap grey;
  grey.SetSize(1, 1);
  std::fill_n(grey.ScanLine(0), 3, uint8_t(128));
  ASSERT_TRUE(ConvertToSrgb(grey, read.Icc, message)) << message;
  // 128 / 255 is 0.502 of full light, which the sRGB curve encodes as 1.055 * 0.502^(1 / 2.4) -
  // 0.055 = 0.737, or 188 of 255.
  EXPECT_NEAR(grey.ScanLine(0)[1], 188, 2);  // light values stored as they are show lighter in sRGB
  EXPECT_TRUE(ReadMetadata(usual, warning).Icc.empty());
  EXPECT_TRUE(ReadMetadata(WithPngChunk(linear, "sRGB", {0}), warning).Icc.empty()) << "an sRGB chunk wins";
}

// A maker's preview would show the original, unresized and unmarked, inside the output.
TEST(Metadata, MakersPreviewsAreLeftOut) {
  Exiv2::ExifData exif;
  // Exiv2 picks the reader for the maker note by this tag, so the tags below could not be read
  // back without it.
  exif["Exif.Image.Make"] = "NIKON CORPORATION";
  exif["Exif.Image.Model"] = "NIKON D50";
  // A harmless tag in the same maker note. It must survive, which shows that only the preview is
  // taken out and not the whole note.
  exif["Exif.Nikon3.ShutterCount"] = uint32_t(15319);
  exif["Exif.NikonPreview.JPEGInterchangeFormatLength"] = uint32_t(26283);
  exif["Exif.NikonPreview.JPEGInterchangeFormat"] = uint32_t(0);
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, nullptr, 0, Exiv2::bigEndian, exif);
  TMetadata source;
  source.Exif = blob;
  // Makes sure the preview made it into the encoded block; otherwise its absence afterwards would
  // prove nothing.
  ASSERT_NE(MetadataValue(source, "Exif.NikonPreview.JPEGInterchangeFormatLength"), "");
  std::string warning;
  const TMetadata carried = MetadataForOutput(source, Options(mmKeep), warning);
  EXPECT_EQ(MetadataValue(carried, "Exif.NikonPreview.JPEGInterchangeFormatLength"), "");
  EXPECT_EQ(MetadataValue(carried, "Exif.Nikon3.ShutterCount"), "15319");
}

// Only where the XMP lacks them: the XMP is the newer statement of the same fields.
TEST(Metadata, FormatsWithoutIptcGetItsFieldsAsXmp) {
  TMetadata source = CameraMetadata();
  Exiv2::IptcData iptc;
  Exiv2::IptcParser::decode(iptc, source.Iptc.data(), uint32_t(source.Iptc.size()));
  // Makes the IPTC disagree with the XMP about the same field, so the result shows which one won.
  iptc["Iptc.Application2.Copyright"] = "(c) an older statement";
  const Exiv2::DataBuf block = Exiv2::IptcParser::encode(iptc);
  source.Iptc.assign(block.pData_, block.pData_ + block.size_);
  for (TMetadataMode mode : {mmKeep, mmProfile}) {
    TCarryOptions options = Options(mode);
    options.IptcAsXmp = true;
    std::string warning;
    const TMetadata carried = MetadataForOutput(source, options, warning);
    EXPECT_EQ(warning, "");
    // The block itself must go, since its fields travel as XMP from here on.
    EXPECT_TRUE(carried.Iptc.empty());
    // The camera's keyword exists only in the IPTC, so it is moved over under mmKeep; mmProfile
    // keeps no keywords.
    EXPECT_EQ(MetadataValue(carried, "Xmp.dc.subject"), mode == mmKeep ? "harbour" : "") << int(mode);
    // The XMP already had rights, so the older IPTC statement must not replace them.
    EXPECT_EQ(MetadataValue(carried, "Xmp.dc.rights"), "lang=\"x-default\" (c) Ann") << int(mode);
  }
}

// A JPEG segment holds at most 64 KB of XMP; the rest of the metadata must not go with it.
TEST(Metadata, AnXmpPacketTooBigForItsPlaceCostsOnlyItself) {
  TMetadata source = CameraMetadata();
  // Well-formed XMP whose single 90000-character value cannot fit in one segment, because a JPEG
  // segment states its length in two bytes.
  source.Xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
               "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/' dc:format='" +
               std::string(90000, 'B') + "'/></rdf:RDF></x:xmpmeta>";
  std::string warning;
  const TMetadata carried = MetadataForOutput(source, Options(mmKeep), warning);
  // MetadataForOutput lets the large packet through; it is dropped only on embedding, where the
  // kind of file is known.
  ASSERT_FALSE(carried.Xmp.empty());
  std::vector<uint8_t> bytes;
  std::string message;
  ASSERT_TRUE(WriteJpeg(Picture(), bytes, message)) << message;
  // Leaving out one block still counts as success, and only the warning tells of it.
  EXPECT_TRUE(EmbedMetadata(bytes, carried, warning));
  EXPECT_NE(warning.find("XMP"), std::string::npos) << warning;
  const TMetadata back = ReadMetadata(bytes, warning);
  EXPECT_EQ(MetadataValue(back, "Exif.Image.Copyright"), "(c) Ann");
  EXPECT_EQ(back.Icc, testing::WideGamutProfile());
  EXPECT_TRUE(back.Xmp.empty());
}

TEST(Metadata, PixelsLeftAsStoredKeepTheirOrientation) {
  std::string warning;
  const TMetadata carried = MetadataForOutput(CameraMetadata(), Options(mmKeep, 6), warning);
  EXPECT_EQ(MetadataValue(carried, "Exif.Image.Orientation"), "6");
  EXPECT_EQ(MetadataValue(carried, "Xmp.tiff.Orientation"), "6");
  // Also from a source whose EXIF held nothing else (read as none), and with only the profile kept.
  for (const TMetadata& source : {CameraMetadata(), TMetadata{}})
    EXPECT_EQ(MetadataValue(MetadataForOutput(source, Options(mmProfile, 6), warning), "Exif.Image.Orientation"), "6");
  // With no EXIF to edit, a block is made just to hold the orientation. Orientation 1 is the
  // normal case and must not create one, as the next check shows.
  EXPECT_EQ(MetadataValue(MetadataForOutput({}, Options(mmKeep, 8), warning), "Exif.Image.Orientation"), "8");
  EXPECT_TRUE(MetadataForOutput({}, Options(mmKeep, 1), warning).Empty());
  // Stripped of everything else, they keep the orientation, which tells nothing private.
  const TMetadata stripped = MetadataForOutput(CameraMetadata(), Options(mmStrip, 6), warning);
  EXPECT_EQ(MetadataValue(stripped, "Exif.Image.Orientation"), "6");
  EXPECT_EQ(MetadataValue(stripped, "Exif.Image.Artist"), "");
  EXPECT_TRUE(stripped.Icc.empty() && stripped.Xmp.empty() && stripped.Iptc.empty());
  EXPECT_EQ(warning, "");
}

TEST(Metadata, OnlyAnRgbProfileOfUnconvertedPixelsIsCarried) {
  struct TCase {
    std::vector<uint8_t> Profile;
    bool Converted;
    bool Carried;
  };
  // A profile must fit the pixels: after conversion the old one is wrong, and a grey one does not
  // describe RGB data. The last case has only the letters of the RGB signature, far short of the
  // 128 bytes of an ICC header.
  const TCase cases[] = {{testing::WideGamutProfile(), false, true},
                         {testing::WideGamutProfile(), true, false},
                         {testing::GreyProfile(), false, false},
                         {{'R', 'G', 'B', ' '}, false, false}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    TMetadata source;
    source.Icc = cases[i].Profile;
    TCarryOptions options = Options(mmKeep);
    options.Converted = cases[i].Converted;
    std::string warning;
    EXPECT_EQ(MetadataForOutput(source, options, warning).Icc.empty(), !cases[i].Carried) << i;
  }
}

TEST(Metadata, DamagedBlocksAreLeftOutWithAWarning) {
  TMetadata source = CameraMetadata();
  // Cut off inside a tag, so it cannot be parsed as XML.
  source.Xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF";
  std::string warning;
  const TMetadata carried = MetadataForOutput(source, Options(mmKeep), warning);
  EXPECT_NE(warning.find("XMP"), std::string::npos) << warning;
  EXPECT_TRUE(carried.Xmp.empty());
  EXPECT_EQ(MetadataValue(carried, "Exif.Image.Artist"), "Ann");

  source = CameraMetadata();
  source.Exif = {'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
  source.Iptc = {0x1C, 2, 116, 0x7F, 0xFF};
  const TMetadata survivors = MetadataForOutput(source, Options(mmKeep), warning);
  EXPECT_EQ(survivors.Icc, testing::WideGamutProfile());
  EXPECT_EQ(MetadataValue(survivors, "Xmp.xmp.CreatorTool"), "Camera");
}

// The library gives up on a whole file for one damaged block; the others still come through.
TEST(Metadata, ADamagedBlockInAFileCostsOnlyItself) {
  std::string warning, message;
  const TMetadata carried = MetadataForOutput(CameraMetadata(), Options(mmKeep), warning);
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(WriteJpeg(Picture(), jpeg, message)) << message;
  ASSERT_TRUE(EmbedMetadata(jpeg, carried, warning)) << warning;
  // An EXIF segment with correct length (14 bytes after the marker) but XX where the byte order,
  // II or MM, belongs.
  const std::vector<uint8_t> badExif = {0xFF, 0xE1, 0, 14, 'E', 'x', 'i', 'f', 0, 0, 'X', 'X', 0, 42, 0, 0};
  // A correctly framed profile segment, numbered 1 of 1. The profile in it starts with its own
  // size, 0x00000909 = 2313, though only 8 bytes are there.
  const std::vector<uint8_t> badProfile = {0xFF, 0xE2, 0, 24,  'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I',
                                           'L',  'E',  0, 1,   1,   0,   0,   9,   9,   'x', 'y', 'z', 0};
  const struct {
    std::vector<uint8_t> Segment;
    std::string Warning;
  } cases[] = {{badExif, "The EXIF cannot be read, so it is left out: "},
               {badProfile, "The colour profile cannot be read, so it is left out: "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Warning);
    std::vector<uint8_t> damaged = jpeg;
    // Right after the two-byte start marker, so a reader meets the damaged segment before the good
    // ones.
    damaged.insert(damaged.begin() + 2, c.Segment.begin(), c.Segment.end());
    const TMetadata back = ReadMetadata(damaged, warning);
    // rfind from position 0 tests that the warning begins with this text; the reason follows the
    // colon.
    EXPECT_EQ(warning.rfind(c.Warning, 0), 0u) << warning;
    EXPECT_EQ(MetadataValue(back, "Xmp.xmp.CreatorTool"), "Camera");
    EXPECT_EQ(MetadataValue(back, "Iptc.Application2.Keywords"), "harbour");
    // Checks the block that was not damaged: the profile when the EXIF is bad, the EXIF when the
    // profile is.
    if (c.Segment == badExif) EXPECT_EQ(back.Icc, testing::WideGamutProfile());
    else EXPECT_EQ(MetadataValue(back, "Exif.Image.Artist"), "Ann");
  }
}

TEST(Metadata, BytesThatCannotTakeItStayAsTheyWere) {
  std::string warning;
  const TMetadata carried = MetadataForOutput(CameraMetadata(), Options(mmKeep), warning);
  // A JPEG that ends inside its first segment: the length says 0x40 = 64 bytes, but two letters
  // follow.
  const std::vector<uint8_t> cut = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x40, 'J', 'F'};
  std::vector<uint8_t> bytes = cut;
  EXPECT_FALSE(EmbedMetadata(bytes, carried, warning));
  EXPECT_NE(warning, "");
  EXPECT_EQ(bytes, cut);

  std::vector<uint8_t> bmp;
  std::string message;
  ASSERT_TRUE(WriteBmp(Picture(), bmp, message));
  std::vector<uint8_t> untouched = bmp;
  // A format that takes no metadata is no failure: the call succeeds and leaves the bytes alone.
  // The cut JPEG above fails, but its bytes stay the same too.
  EXPECT_TRUE(EmbedMetadata(untouched, carried, warning));
  EXPECT_EQ(untouched, bmp);
}

// Print size: JPEG's JFIF header and PNG's pHYs chunk say it, else the EXIF does.
TEST(Metadata, ThePrintResolutionTravels) {
  TMetadata stated;
  // Different values for the two directions, so that swapping them would be noticed.
  stated.DpiX = 300;
  stated.DpiY = 150;
  const std::pair<const char*, TWriteFunc> writers[] = {{".jpg", WriteJpeg}, {".png", WritePng}};
  for (const auto& [extension, write] : writers) {
    SCOPED_TRACE(extension);
    std::vector<uint8_t> bytes;
    std::string message, warning;
    ASSERT_TRUE(write(Picture(), bytes, message)) << message;
    EXPECT_EQ(ReadMetadata(bytes, warning).DpiX, 0) << "a plain file states none";
    const TMetadata carried = MetadataForOutput(stated, Options(mmKeep), warning);
    ASSERT_TRUE(EmbedMetadata(bytes, carried, warning)) << warning;
    const TMetadata back = ReadMetadata(bytes, warning);
    EXPECT_NEAR(back.DpiX, 300, 0.03);  // PNG counts whole dots per metre
    // 150 dots per inch are 5905.5 per metre; stored as 5906 they read back as 150.01, within the
    // tolerance.
    EXPECT_NEAR(back.DpiY, 150, 0.03);
    EXPECT_EQ(MetadataForOutput(back, Options(mmStrip), warning).DpiX, 0);
  }
  // A JPEG whose JFIF density is a mere aspect takes the EXIF's, in centimetres here.
  std::vector<uint8_t> jpeg;
  std::string message, warning;
  ASSERT_TRUE(WriteJpeg(Picture(), jpeg, message)) << message;
  ASSERT_TRUE(EmbedMetadata(jpeg, MetadataForOutput(CameraMetadata(), Options(mmKeep), warning), warning)) << warning;
  // The camera's EXIF states 118 dots per centimetre, which is 299.72 per inch.
  EXPECT_NEAR(ReadMetadata(jpeg, warning).DpiX, 118 * 2.54, 0.01);
}

TEST(Metadata, PlainFilesHaveNone) {
  std::vector<uint8_t> png;
  std::string message;
  ASSERT_TRUE(WritePng(Picture(), png, message));
  std::string warning;
  EXPECT_TRUE(ReadMetadata(png, warning).Empty());
  // A bare TIFF's directory names its size and layout, which are no metadata.
  std::vector<uint8_t> tiff;
  ASSERT_TRUE(WriteTiff(Picture(), tiff, message));
  EXPECT_TRUE(ReadMetadata(tiff, warning).Empty());
  // Four bytes that only begin like a BMP: nothing is found, and no warning is given either.
  EXPECT_TRUE(ReadMetadata(std::vector<uint8_t>{'B', 'M', 1, 2}, warning).Empty());
  EXPECT_EQ(warning, "");
  std::vector<uint8_t> same = png;
  // Nothing to embed counts as success and must not rewrite the file.
  EXPECT_TRUE(EmbedMetadata(same, TMetadata{}, warning));
  EXPECT_EQ(same, png);
}

}  // namespace
}  // namespace scalora

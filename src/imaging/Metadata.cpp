// Metadata through exiv2, kept to this file. Every call into it may throw on
// damaged input, so each public function catches everything and turns it into
// a warning: a broken block costs the metadata, never the output.
#include "imaging/Metadata.h"

#include <exiv2/exiv2.hpp>
#include <exiv2/webpimage.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <zlib.h>

#include "imaging/ColourProfile.h"
#include "imaging/MetadataBlocks.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/ByteReader.h"
#include "imaging/codecs/common/CodecUtil.h"
#include "imaging/codecs/png/Png.h"

namespace scalora {

struct TExifTags {
  Exiv2::ExifData Data;
  Exiv2::ByteOrder Order = Exiv2::littleEndian;
};

namespace {

std::mutex gXmpLock;

void LockXmp(void* data, bool lock) {
  auto* mutex = static_cast<std::mutex*>(data);
  if (lock)
    mutex->lock();
  else
    mutex->unlock();
}

// The library logs to stderr and its XMP toolkit needs a lock to serve the workers of a run.
void SetUpLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::XmpParser::initialize(LockXmp, &gXmpLock);
    Exiv2::enableBMFF(true);
  });
}

// Layout tags of the stored picture and blocks carried on their own: wrong or doubled in an output.
constexpr std::array<std::string_view, 24> kLayoutTags = {
    "NewSubfileType", "SubfileType", "BitsPerSample", "Compression", "PhotometricInterpretation",
    "FillOrder", "StripOffsets", "SamplesPerPixel", "RowsPerStrip", "StripByteCounts",
    "PlanarConfiguration", "Predictor", "TileWidth", "TileLength", "TileOffsets",
    "TileByteCounts", "ExtraSamples", "SampleFormat", "JPEGTables", "SubIFDs",
    "ColorMap", "InterColorProfile", "XMLPacket", "IPTCNAA"};

bool IsLayoutTag(const Exiv2::Exifdatum& datum) {
  const std::string group = datum.groupName();
  if (group.rfind("SubImage", 0) == 0 || group.rfind("Thumbnail", 0) == 0) return true;
  if (group.size() > 5 && group.rfind("Image", 0) == 0) return true;  // Image2, Image3: further pages
  if (group != "Image") return false;
  const std::string tag = datum.tagName();
  return tag == "ImageResources" ||
         std::find(kLayoutTags.begin(), kLayoutTags.end(), tag) != kLayoutTags.end();
}

// A camera maker's own preview of the stored picture: it would show the
// original, unresized and unmarked, inside an output that is neither.
bool IsMakerPreview(const Exiv2::Exifdatum& datum) {
  const std::string tag = datum.tagName();
  return datum.groupName() == "NikonPreview" || tag.find("Preview") != std::string::npos ||
         tag.find("Thumbnail") != std::string::npos;
}

// What every plain TIFF's first directory says of its picture besides the layout.
constexpr std::array<std::string_view, 6> kPictureTags = {"ImageWidth", "ImageLength", "Orientation",
                                                          "XResolution", "YResolution", "ResolutionUnit"};

// A directory left with nothing else describes the stored picture, not the
// photo: a TIFF written without metadata, so nothing is carried from it.
bool OnlyPictureTags(const Exiv2::ExifData& exif) {
  return std::all_of(exif.begin(), exif.end(), [](const Exiv2::Exifdatum& d) {
    return d.groupName() == "Image" &&
           std::find(kPictureTags.begin(), kPictureTags.end(), d.tagName()) != kPictureTags.end();
  });
}

template <typename TData, typename TPredicate>
void EraseIf(TData& data, TPredicate drop) {
  for (auto it = data.begin(); it != data.end();) it = drop(*it) ? data.erase(it) : std::next(it);
}

std::vector<uint8_t> ToBytes(const Exiv2::DataBuf& buffer) {
  if (!buffer.pData_ || buffer.size_ <= 0) return {};
  return {buffer.pData_, buffer.pData_ + buffer.size_};
}

std::vector<uint8_t> EncodeExif(const Exiv2::ExifData& exif, Exiv2::ByteOrder order) {
  if (exif.empty()) return {};
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, order, exif);
  return blob;
}

std::shared_ptr<const TExifTags> Tags(Exiv2::ExifData exif, Exiv2::ByteOrder order) {
  if (exif.empty()) return nullptr;
  return std::make_shared<const TExifTags>(TExifTags{std::move(exif), order});
}

// Metadata's EXIF tags: those it holds, else its bytes parsed into Parsed.
const TExifTags& TagsOf(const TMetadata& metadata, TExifTags& parsed) {
  if (metadata.ExifTags) return *metadata.ExifTags;
  parsed.Order = Exiv2::ExifParser::decode(parsed.Data, metadata.Exif.data(), uint32_t(metadata.Exif.size()));
  return parsed;
}

bool HasExif(const TMetadata& metadata) { return metadata.ExifTags || !metadata.Exif.empty(); }

std::unique_ptr<Exiv2::Image> OpenImage(std::span<const uint8_t> bytes) {
  return std::unique_ptr<Exiv2::Image>(Exiv2::ImageFactory::open(bytes.data(), long(bytes.size())).release());
}

constexpr double kCmPerInch = 2.54;
constexpr double kMetresPerInch = 0.0254;

void SetDpi(TMetadata& metadata, double x, double y) {
  if (x > 0 && y > 0 && x < 1e6 && y < 1e6) metadata.DpiX = x, metadata.DpiY = y;
}

// The resolution in a JPEG's JFIF header, whose density has a unit (not a mere aspect).
bool StartsWithJfifHeader(std::span<const uint8_t> file) {
  return file.size() >= 18 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF && file[3] == 0xE0 &&
         std::string_view(reinterpret_cast<const char*>(file.data()) + 6, 5) == std::string_view("JFIF\0", 5);
}

void ReadJfifDensity(std::span<const uint8_t> file, TMetadata& metadata) {
  if (!StartsWithJfifHeader(file)) return;
  TByteReader in(file, 13);
  const uint8_t unit = in.U8();
  const double perInch = unit == 1 ? 1 : unit == 2 ? kCmPerInch : 0;
  const uint16_t x = in.U16BE();
  SetDpi(metadata, x * perInch, in.U16BE() * perInch);
}

// Calls Visit with the type and data of each chunk of a PNG before its image
// data, until Visit gives false.
void VisitPngChunks(std::span<const uint8_t> file,
                    const std::function<bool(std::string_view, TByteReader&)>& visit) {
  if (!IsPngSignature(file)) return;
  for (TByteReader in(file, 8); in.Ok() && in.Remaining() >= 12;) {
    const uint32_t length = in.U32BE();
    const std::span<const uint8_t> type = in.Bytes(4);
    const std::string_view name(reinterpret_cast<const char*>(type.data()), type.size());
    TByteReader chunk(in.Bytes(length));
    in.Skip(4);  // the chunk's CRC
    if (name == "IDAT" || !visit(name, chunk)) return;
  }
}

// The resolution in a PNG's pHYs chunk.
void ReadPngDensity(std::span<const uint8_t> file, TMetadata& metadata) {
  VisitPngChunks(file, [&](std::string_view name, TByteReader& chunk) {
    if (name != "pHYs" || chunk.Size() != 9) return true;
    const uint32_t x = chunk.U32BE(), y = chunk.U32BE();
    if (chunk.U8() == 1) SetDpi(metadata, x * kMetresPerInch, y * kMetresPerInch);  // per metre
    return false;
  });
}

// The resolution the EXIF states, in its unit (inches unless it says centimetres).
void ReadExifDensity(const Exiv2::ExifData& exif, TMetadata& metadata) {
  const auto x = exif.findKey(Exiv2::ExifKey("Exif.Image.XResolution"));
  const auto y = exif.findKey(Exiv2::ExifKey("Exif.Image.YResolution"));
  if (x == exif.end() || y == exif.end() || metadata.DpiX > 0) return;
  const auto unit = exif.findKey(Exiv2::ExifKey("Exif.Image.ResolutionUnit"));
  const long code = unit == exif.end() ? 2 : unit->toLong();
  const double perInch = code == 2 ? 1 : code == 3 ? kCmPerInch : 0;
  SetDpi(metadata, x->toFloat() * perInch, y->toFloat() * perInch);
}

// A camera set to Adobe RGB says so only in its EXIF: colour space
// "uncalibrated" and the DCF option file's interoperability index.
bool NamesAdobeRgb(const Exiv2::ExifData& exif) {
  const auto space = exif.findKey(Exiv2::ExifKey("Exif.Photo.ColorSpace"));
  const auto index = exif.findKey(Exiv2::ExifKey("Exif.Iop.InteroperabilityIndex"));
  return space != exif.end() && index != exif.end() && space->toLong() == 0xFFFF && index->toString() == "R03";
}

void ReadBlocks(Exiv2::Image& image, TMetadata& metadata) {
  image.readMetadata();
  if (image.iccProfileDefined()) metadata.Icc = ToBytes(*image.iccProfile());
  Exiv2::ExifData exif = std::move(image.exifData());  // the image goes with this read
  if (metadata.Icc.empty() && NamesAdobeRgb(exif)) metadata.Icc = AdobeRgbProfile();
  ReadExifDensity(exif, metadata);
  Exiv2::ExifThumb(exif).erase();
  EraseIf(exif, IsLayoutTag);
  if (OnlyPictureTags(exif)) exif.clear();
  metadata.ExifTags =
      Tags(std::move(exif), image.byteOrder() == Exiv2::bigEndian ? Exiv2::bigEndian : Exiv2::littleEndian);
  metadata.Xmp = image.xmpPacket();
  if (!image.iptcData().empty()) metadata.Iptc = ToBytes(Exiv2::IptcParser::encode(image.iptcData()));
}

// Runs Work; what it throws becomes Warning with What in front.
bool Guarded(const std::function<void()>& work, const std::string& what, std::string& warning) {
  try {
    work();
    return true;
  } catch (const std::logic_error&) {
    warning = what + ": the data is damaged";  // the library's own bounds check; its text means nothing to a user
  } catch (const std::exception& e) {
    warning = what + ": " + e.what();
  } catch (...) {
    warning = what;
  }
  return false;
}

void SetIfPresent(Exiv2::ExifData& exif, const char* key, uint32_t value) {
  if (exif.findKey(Exiv2::ExifKey(key)) != exif.end()) exif[key] = value;
}

std::shared_ptr<const TExifTags> ExifForOutput(const TMetadata& source, const TCarryOptions& options) {
  TExifTags parsed;
  const TExifTags& tags = TagsOf(source, parsed);
  Exiv2::ExifData exif = tags.Data;
  const Exiv2::ByteOrder order = tags.Order;
  if (options.Mode == mmProfile) {
    EraseIf(exif, [](const Exiv2::Exifdatum& d) {
      return d.key() != "Exif.Image.Copyright" && d.key() != "Exif.Image.Artist";
    });
    if (options.Orientation != 1) exif["Exif.Image.Orientation"] = uint16_t(options.Orientation);
    return Tags(std::move(exif), order);
  }
  Exiv2::ExifThumb(exif).erase();
  EraseIf(exif, IsLayoutTag);
  EraseIf(exif, IsMakerPreview);
  SetIfPresent(exif, "Exif.Image.ImageWidth", uint32_t(options.Width));
  SetIfPresent(exif, "Exif.Image.ImageLength", uint32_t(options.Height));
  exif["Exif.Photo.PixelXDimension"] = uint32_t(options.Width);
  exif["Exif.Photo.PixelYDimension"] = uint32_t(options.Height);
  if (options.Orientation != 1 || exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")) != exif.end())
    exif["Exif.Image.Orientation"] = uint16_t(options.Orientation);
  // Points on the stored picture, which no longer fit the output's.
  EraseIf(exif, [](const Exiv2::Exifdatum& d) {
    return d.key() == "Exif.Photo.SubjectArea" || d.key() == "Exif.Photo.SubjectLocation";
  });
  if (options.Converted) {
    SetIfPresent(exif, "Exif.Photo.ColorSpace", 1);  // sRGB
    if (exif.findKey(Exiv2::ExifKey("Exif.Iop.InteroperabilityIndex")) != exif.end())
      exif["Exif.Iop.InteroperabilityIndex"] = "R98";  // not the Adobe RGB option file any more
  }
  return Tags(std::move(exif), order);
}

// Pixels kept as stored show upright only through this tag, also where the
// source had no other EXIF worth carrying.
std::shared_ptr<const TExifTags> OrientationOnly(int orientation) {
  Exiv2::ExifData exif;
  exif["Exif.Image.Orientation"] = uint16_t(orientation);
  return Tags(std::move(exif), Exiv2::littleEndian);
}

// What the profile mode keeps of XMP besides the profile: who made the picture and on what terms.
bool IsRightsKey(const std::string& key) {
  for (std::string_view prefix : {"Xmp.dc.rights", "Xmp.dc.creator", "Xmp.xmpRights.", "Xmp.photoshop.Credit"})
    if (key.rfind(prefix, 0) == 0) return true;
  return false;
}

void SetXmpIfPresent(Exiv2::XmpData& xmp, const char* key, int value) {
  if (xmp.findKey(Exiv2::XmpKey(key)) != xmp.end()) xmp[key] = std::to_string(value);
}

Exiv2::XmpData DecodeXmp(const std::string& packet) {
  Exiv2::XmpData xmp;
  if (!packet.empty() && Exiv2::XmpParser::decode(xmp, packet) != 0)
    throw std::runtime_error("the XMP packet is damaged");
  return xmp;
}

std::string EncodeXmp(const Exiv2::XmpData& xmp) {
  std::string packet;
  if (!xmp.empty() && Exiv2::XmpParser::encode(packet, xmp) != 0) throw std::runtime_error("the XMP cannot be written");
  return packet;
}

std::string XmpForOutput(const std::string& packet, const TCarryOptions& options) {
  Exiv2::XmpData xmp = DecodeXmp(packet);
  if (options.Mode == mmProfile) {
    EraseIf(xmp, [](const Exiv2::Xmpdatum& d) { return !IsRightsKey(d.key()); });
  } else {
    // The extended part of a big packet is never carried, nor the name of a profile converted from.
    EraseIf(xmp, [&](const Exiv2::Xmpdatum& d) {
      return d.key().rfind("Xmp.xmp.Thumbnails", 0) == 0 || d.key() == "Xmp.xmpNote.HasExtendedXMP" ||
             (options.Converted && d.key() == "Xmp.photoshop.ICCProfileName");
    });
    SetXmpIfPresent(xmp, "Xmp.tiff.Orientation", options.Orientation);
    SetXmpIfPresent(xmp, "Xmp.tiff.ImageWidth", options.Width);
    SetXmpIfPresent(xmp, "Xmp.tiff.ImageLength", options.Height);
    SetXmpIfPresent(xmp, "Xmp.exif.PixelXDimension", options.Width);
    SetXmpIfPresent(xmp, "Xmp.exif.PixelYDimension", options.Height);
  }
  return EncodeXmp(xmp);
}

std::vector<uint8_t> IptcForOutput(const std::vector<uint8_t>& block, const TCarryOptions& options) {
  Exiv2::IptcData iptc;
  if (Exiv2::IptcParser::decode(iptc, block.data(), uint32_t(block.size())) != 0)
    throw std::runtime_error("the IPTC block is damaged");
  if (options.Mode == mmProfile)
    EraseIf(iptc, [](const Exiv2::Iptcdatum& d) {
      return d.key() != "Iptc.Application2.Copyright" && d.key() != "Iptc.Application2.Byline" &&
             d.key() != "Iptc.Application2.Credit" && d.key() != "Iptc.Envelope.CharacterSet";
    });
  return iptc.empty() ? std::vector<uint8_t>{} : ToBytes(Exiv2::IptcParser::encode(iptc));
}

// Formats without an IPTC block get its fields as XMP, where the XMP lacks them.
std::string XmpWithIptc(const std::string& packet, const std::vector<uint8_t>& block) {
  Exiv2::XmpData xmp = DecodeXmp(packet);
  Exiv2::IptcData iptc;
  Exiv2::IptcParser::decode(iptc, block.data(), uint32_t(block.size()));
  Exiv2::XmpData fromIptc;
  Exiv2::copyIptcToXmp(iptc, fromIptc);  // would replace the XMP's own values in place
  for (const Exiv2::Xmpdatum& datum : fromIptc)
    if (xmp.findKey(Exiv2::XmpKey(datum.key())) == xmp.end()) xmp.add(datum);
  return EncodeXmp(xmp);
}

bool CanEmbed(int type) {
  return type == Exiv2::ImageType::jpeg || type == Exiv2::ImageType::png || type == Exiv2::ImageType::tiff;
}

void WriteBlocks(Exiv2::Image& image, const TMetadata& metadata) {
  if (HasExif(metadata)) {
    TExifTags parsed;
    image.setExifData(TagsOf(metadata, parsed).Data);
  }
  if (!metadata.Iptc.empty()) {
    Exiv2::IptcData iptc;
    Exiv2::IptcParser::decode(iptc, metadata.Iptc.data(), uint32_t(metadata.Iptc.size()));
    image.setIptcData(iptc);
  }
  if (!metadata.Xmp.empty()) {
    image.setXmpPacket(metadata.Xmp);
    image.writeXmpFromPacket(true);
  }
  if (!metadata.Icc.empty()) {
    Exiv2::DataBuf icc(metadata.Icc.data(), long(metadata.Icc.size()));
    image.setIccProfile(icc, true);
  }
  image.writeMetadata();
}

// Throws what the library throws, leaving Metadata as it was.
void EncodeTags(TMetadata& metadata) {
  if (!metadata.ExifTags) return;
  metadata.Exif = EncodeExif(metadata.ExifTags->Data, metadata.ExifTags->Order);
  metadata.ExifTags = nullptr;
}

bool AddWebpBlocks(std::vector<uint8_t>& bytes, TMetadata metadata, std::string& failure) {
  EncodeTags(metadata);
  return AddWebpMetadata(bytes, metadata, failure);
}

std::vector<uint8_t> IoBytes(Exiv2::BasicIo& io) {
  io.seek(0, Exiv2::BasicIo::beg);
  return ToBytes(io.read(long(io.size())));
}

}  // namespace

bool EncodeExifTags(TMetadata& metadata, std::string& warning) {
  if (!metadata.ExifTags) return true;
  SetUpLibrary();
  const bool encoded = Guarded([&] { EncodeTags(metadata); }, "The EXIF cannot be written", warning);
  metadata.ExifTags = nullptr;
  return encoded;
}

std::string_view ProfileColourSpace(std::span<const uint8_t> icc) {
  // The header's colour space field, at bytes 16..19.
  return icc.size() >= 128 ? std::string_view(reinterpret_cast<const char*>(icc.data()) + 16, 4) : "";
}

bool IsRgbProfile(std::span<const uint8_t> icc) { return ProfileColourSpace(icc) == "RGB "; }

namespace {

constexpr int kPqTransfer = 16, kHlgTransfer = 18;

// A PNG without a profile or sRGB chunk may state its colours by gAMA and cHRM.
std::vector<uint8_t> PngGammaProfile(std::span<const uint8_t> file) {
  double gamma = 0;
  std::vector<double> chromaticities;
  bool otherwise = false;
  VisitPngChunks(file, [&](std::string_view name, TByteReader& chunk) {
    otherwise = name == "sRGB" || name == "iCCP";
    if (name == "gAMA" && chunk.Size() == 4) gamma = chunk.U32BE() / 100000.0;
    if (name == "cHRM" && chunk.Size() == 32)
      for (int i = 0; i < 8; ++i) chromaticities.push_back(chunk.U32BE() / 100000.0);
    return !otherwise;
  });
  return otherwise ? std::vector<uint8_t>{} : ProfileForPngGamma(gamma, chromaticities);
}

// Colours stated otherwise than by a profile (PNG gamma, AVIF colour codes) get
// the profile they stand for, so outputs are converted or carry it as they
// would a stored one.
TMetadata WithImpliedProfile(std::span<const uint8_t> file, TMetadata metadata, std::string& warning) {
  if (metadata.Icc.empty()) metadata.Icc = PngGammaProfile(file);
  int primaries = 0, transfer = 0;
  if (!metadata.Icc.empty() || !AvifColourCodes(file, primaries, transfer)) return metadata;
  metadata.Icc = ProfileForColourCodes(primaries, transfer);
  if (transfer == kPqTransfer || transfer == kHlgTransfer)
    warning = "The picture is made for HDR displays (PQ or HLG); its colours are kept as stored, not converted";
  return metadata;
}

}  // namespace

TMetadata ReadMetadata(std::span<const uint8_t> file, std::string& warning) {
  SetUpLibrary();
  TMetadata metadata;
  // The format's own statement of the resolution comes first; the EXIF's stands in.
  ReadJfifDensity(file, metadata);
  ReadPngDensity(file, metadata);
  TMetadata density;
  SetDpi(density, metadata.DpiX, metadata.DpiY);
  std::unique_ptr<Exiv2::Image> image;
  try {
    image = OpenImage(file);
  } catch (...) {
    return WithImpliedProfile(file, metadata, warning);  // a format the library does not know: nothing else to carry
  }
  std::string failure;
  if (!image || Guarded([&] { ReadBlocks(*image, metadata); }, "", failure))
    return WithImpliedProfile(file, metadata, warning);
  // The library gives up on the whole file for one damaged block: read the others without it.
  for (TMetadataBlock kind : {TMetadataBlock::mbExif, TMetadataBlock::mbIcc, TMetadataBlock::mbIptc,
                              TMetadataBlock::mbXmp}) {
    const std::vector<uint8_t> rest = WithoutBlocks(file, kind);
    TMetadata others = density;
    const auto readRest = [&] {
      std::unique_ptr<Exiv2::Image> restImage = OpenImage(rest);
      if (!restImage) throw std::runtime_error("unknown format");
      ReadBlocks(*restImage, others);
    };
    if (rest.empty() || !Guarded(readRest, "", warning)) continue;
    warning = std::string("The ") + BlockName(kind) + " cannot be read, so it is left out" + failure;
    return others;
  }
  warning = "The metadata cannot be read" + failure;
  return density;
}

TMetadata MetadataForOutput(const TMetadata& source, const TCarryOptions& options, std::string& warning) {
  SetUpLibrary();
  TMetadata output;
  if (options.Mode == mmStrip) {
    // Pixels kept as stored show upright only through this tag, which tells nothing private.
    if (options.Orientation != 1) output.ExifTags = OrientationOnly(options.Orientation);
    return output;
  }
  SetDpi(output, source.DpiX, source.DpiY);
  if (!options.Converted && IsRgbProfile(source.Icc)) output.Icc = source.Icc;
  // Each block is left out on its own; the warning says which, as the others are carried.
  const auto leftOut = [](const char* block) { return std::string("The ") + block + " is left out"; };
  if (HasExif(source))
    Guarded([&] { output.ExifTags = ExifForOutput(source, options); }, leftOut("EXIF"), warning);
  if (options.Orientation != 1 && !output.ExifTags) output.ExifTags = OrientationOnly(options.Orientation);
  if (!source.Xmp.empty()) Guarded([&] { output.Xmp = XmpForOutput(source.Xmp, options); }, leftOut("XMP"), warning);
  if (!source.Iptc.empty())
    Guarded([&] { output.Iptc = IptcForOutput(source.Iptc, options); }, leftOut("IPTC"), warning);
  if (options.IptcAsXmp && !output.Iptc.empty())
    Guarded([&] { output.Xmp = XmpWithIptc(output.Xmp, std::exchange(output.Iptc, {})); }, leftOut("IPTC"), warning);
  return output;
}

namespace {

constexpr size_t kPngHeaderEnd = 33;  // the signature and the IHDR chunk, which comes first

uint32_t Rounded(double value, double most) { return uint32_t(std::clamp(value + 0.5, 1.0, most)); }

void AddPngChunk(std::vector<uint8_t>& png, std::string_view type, const std::vector<uint8_t>& data) {
  if (png.size() < kPngHeaderEnd || std::string_view(reinterpret_cast<const char*>(png.data()) + 12, 4) != "IHDR")
    throw std::runtime_error("the PNG has no header chunk");
  std::vector<uint8_t> chunk;
  PutU32BE(chunk, uint32_t(data.size()));
  for (char c : type) chunk.push_back(uint8_t(c));
  chunk.insert(chunk.end(), data.begin(), data.end());
  PutU32BE(chunk, uint32_t(crc32(0, chunk.data() + 4, uInt(chunk.size() - 4))));
  png.insert(png.begin() + kPngHeaderEnd, chunk.begin(), chunk.end());
}

void AddPngDensity(std::vector<uint8_t>& png, const TMetadata& metadata) {
  std::vector<uint8_t> data;
  PutU32BE(data, Rounded(metadata.DpiX / kMetresPerInch, 4e9));
  PutU32BE(data, Rounded(metadata.DpiY / kMetresPerInch, 4e9));
  data.push_back(1);  // per metre
  AddPngChunk(png, "pHYs", data);
}

// The JFIF header our JPEG writer starts with gets the density in dots per inch.
void SetJfifDensity(std::vector<uint8_t>& jpeg, const TMetadata& metadata) {
  if (!StartsWithJfifHeader(jpeg)) return;
  jpeg[13] = 1;
  const uint32_t x = Rounded(metadata.DpiX, 65535), y = Rounded(metadata.DpiY, 65535);
  jpeg[14] = uint8_t(x >> 8), jpeg[15] = uint8_t(x), jpeg[16] = uint8_t(y >> 8), jpeg[17] = uint8_t(y);
}

// The library names a profile it writes into a PNG with an empty name, for which PNG readers drop it.
void AddPngProfile(std::vector<uint8_t>& png, const std::vector<uint8_t>& icc) {
  static constexpr char kName[] = "ICC Profile";
  std::vector<uint8_t> data(kName, kName + sizeof kName);  // with its NUL
  data.push_back(0);  // deflated
  uLongf size = compressBound(uLong(icc.size()));
  const size_t start = data.size();
  data.resize(start + size);
  if (compress2(data.data() + start, &size, icc.data(), uLong(icc.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("the colour profile cannot be compressed");
  data.resize(start + size);
  AddPngChunk(png, "iCCP", data);
}

// PNG's own EXIF chunk, the one browsers read; the library writes only an older text form.
void AddPngExif(std::vector<uint8_t>& png, const TMetadata& metadata) {
  TExifTags parsed;
  const TExifTags& tags = TagsOf(metadata, parsed);
  const std::vector<uint8_t> exif = EncodeExif(tags.Data, tags.Order);
  if (!exif.empty()) AddPngChunk(png, "eXIf", exif);
}

void Embed(std::vector<uint8_t>& bytes, const TMetadata& metadata) {
  const int type = Exiv2::ImageFactory::getType(bytes.data(), long(bytes.size()));
  std::string failure;
  if (type == Exiv2::ImageType::webp && !AddWebpBlocks(bytes, metadata, failure)) throw std::runtime_error(failure);
  if (!CanEmbed(type)) return;
  const bool png = type == Exiv2::ImageType::png;
  TMetadata blocks = metadata;
  if (png) blocks.Exif.clear(), blocks.ExifTags = nullptr, blocks.Icc.clear();
  std::vector<uint8_t> written = bytes;
  if (!blocks.Empty()) {
    std::unique_ptr<Exiv2::Image> image = OpenImage(bytes);
    WriteBlocks(*image, blocks);
    written = IoBytes(image->io());
    if (written.empty()) throw std::runtime_error("nothing was written");
  }
  if (png && HasExif(metadata)) AddPngExif(written, metadata);
  if (png && !metadata.Icc.empty()) AddPngProfile(written, metadata.Icc);
  if (metadata.DpiX > 0) png ? AddPngDensity(written, metadata) : SetJfifDensity(written, metadata);
  bytes = std::move(written);
}

}  // namespace

bool EmbedMetadata(std::vector<uint8_t>& bytes, const TMetadata& metadata, std::string& warning) {
  if (metadata.Empty() || bytes.empty()) return true;
  SetUpLibrary();
  const std::string what = "The metadata cannot be written";
  std::string failure;
  if (Guarded([&] { Embed(bytes, metadata); }, what, failure)) return true;
  // A packet too big for its place (64 KB in a JPEG segment) must not cost the rest.
  TMetadata rest = metadata;
  if (std::exchange(rest.Xmp, {}).empty() || !Guarded([&] { Embed(bytes, rest); }, what, warning)) {
    warning = failure;
    return false;
  }
  warning = "The XMP is left out, the other metadata is carried" + failure.substr(what.size());
  return true;
}

}  // namespace scalora

/*
 * Maps file extensions to codecs and builds the loading, saving and icon making of pictures on
 * that table. Several extensions can share a codec, and codecs are told apart by address. Loading
 * runs from the file and memory functions into Load, which tries the codec for the extension and
 * then the one the first bytes announce. Saving starts in MakeOutputGraphic, which pairs a bitmap
 * with a writer inside a graphic, or makes an icon for ".ico". Failures come back as false, mostly
 * with a message, but asking for metafile output throws.
 */
#include "imaging/FormatRegistry.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <span>
#include <string_view>

#include "imaging/ImageLimits.h"
#include "imaging/RasterGraphic.h"
#include "imaging/codecs/common/CodecUtil.h"
#include "imaging/codecs/ico/IconGraphic.h"
#include "imaging/qlmQuickPixel.h"
#include "support/Errors.h"
#include "support/FileUtils.h"

namespace scalora {

namespace {

// One codec per format family; PCX, SGI and PSD gain writers with their readers.
const TCodec kBmp{"Windows bitmaps", DecodeBmp, WriteBmp};
// MakeOutputGraphic sends ".ico" to MakeIcon before it looks for a writer in the table.
const TCodec kIco{"Windows icons", DecodeIco, WriteIco};
// With a null writer here and none in its entries, a format is read-only: OutputFormats leaves it
// out and OutputFormatProblem gives a reason.
const TCodec kMetafile{"Windows metafiles", DecodeMetafile, nullptr};
// The fourth member writes at a given quality. MakeOutputGraphic prefers it to the third, unless
// the table entry has a writer of its own.
const TCodec kJpeg{"JPG images", DecodeJpeg, WriteJpeg, WriteJpegAt};
const TCodec kTga{"Truevision images", DecodeTga, WriteTga};
const TCodec kTiff{"Tagged image file format images", DecodeTiff, WriteTiff};
const TCodec kEps{"Encapsulated Postscript images", DecodeEps, nullptr};
const TCodec kPcx{"ZSoft Paintbrush images", DecodePcx, WritePcx};
const TCodec kRla{"Alias/Wavefront images", DecodeRla, nullptr};
const TCodec kSgi{"SGI images", DecodeSgi, WriteSgi};
const TCodec kPsd{"Photoshop images", DecodePsd, WritePsd};
// One decoder serves ppm, pgm and pbm, while their table entries each carry a different writer.
const TCodec kPnm{"Portable map images", DecodePnm, WritePpm};
const TCodec kAutodesk{"Autodesk images", DecodeAutodesk, nullptr};
const TCodec kPhotoCd{"Kodak Photo-CD images", DecodePhotoCd, nullptr};
const TCodec kGif{"CompuServe images", DecodeGif, WriteGif};
const TCodec kCut{"Dr. Halo images", DecodeCut, nullptr};
const TCodec kPsp{"Paintshop Pro images", DecodePsp, nullptr};
const TCodec kPng{"Portable network graphic images", DecodePng, WritePng};
const TCodec kGed{"Arts & Letters thumbnail images", DecodeGed, nullptr};
const TCodec kWebp{"WebP images", DecodeWebp, WriteWebp, WriteWebpAt};
const TCodec kAvif{"AVIF images", DecodeAvif, WriteAvif, WriteAvifAt};
const TCodec kHeif{"HEIF images", DecodeHeif, nullptr};
const TCodec kJxl{"JPEG XL images", DecodeJxl, nullptr};

// Extensions must be lower case, without a dot and unique, as FindFormatEntry compares them
// exactly and returns the first match. An empty description falls back to the codec's. The order
// here is also the order of the list from OutputFormats.
std::vector<TFormatEntry> BuildRegistry() {
  return {
      {"bmp", "", &kBmp},
      {"ico", "", &kIco},
      {"wmf", "", &kMetafile},
      {"emf", "Windows enhanced meta files", &kMetafile},
      {"jfif", "JFIF images", &kJpeg},
      {"jpg", "", &kJpeg},
      {"jpe", "JPE images", &kJpeg},
      {"jpeg", "JPEG images", &kJpeg},
      {"msk", "", &kBmp},
      {"rle", "Run length encoded Windows bitmaps", &kBmp},
      {"dib", "Device independant Windows bitmaps", &kBmp},
      {"tga", "", &kTga},
      {"vst", "", &kTga},
      {"vda", "", &kTga},
      {"win", "", &kTga},
      {"icb", "", &kTga},
      {"tif", "PC TIF images", &kTiff},
      {"tiff", "Macintosh TIFF images", &kTiff},
      {"fax", "GFI fax images", &kTiff},
      {"eps", "", &kEps},
      {"pcx", "", &kPcx},
      {"pcc", "", &kPcx},
      {"scr", "Word 5.x screen capture images", &kPcx},
      {"rpf", "", &kRla},
      {"rla", "", &kRla},
      {"sgi", "SGI true color images", &kSgi},
      {"rgba", "SGI true color images with alpha", &kSgi},
      {"rgb", "SGI true color images", &kSgi},
      {"bw", "SGI black/white images", &kSgi},
      {"psd", "", &kPsd},
      {"pdd", "", &kPsd},
      {"ppm", "Portable pixel map images", &kPnm, WritePpm},
      {"pgm", "Portable gray map images", &kPnm, WritePgm},
      {"pbm", "Portable bitmap images", &kPnm, WritePbm},
      {"cel", "", &kAutodesk},
      {"pic", "", &kAutodesk},
      {"pcd", "", &kPhotoCd},
      {"gif", "", &kGif},
      {"cut", "", &kCut},
      {"psp", "", &kPsp},
      {"pfr", "Paintshop Pro frames", &kPsp},
      {"tub", "Paintshop Pro tubes", &kPsp},
      {"png", "", &kPng},
      {"ged", "", &kGed},
      {"webp", "", &kWebp},
      {"avif", "", &kAvif},
      {"heic", "HEIC images", &kHeif},
      {"heif", "", &kHeif},
      {"jxl", "", &kJxl},
  };
}

// The extension a text names: from its last dot on, then without the first dot.
std::string ExtensionOf(std::string text) {
  // "a.b.jpg" gives "jpg" and ".png" gives "png". A text without a dot is returned whole, so a
  // bare "jpg" works too; one that ends in a dot gives an empty result.
  size_t dot = text.rfind('.');
  if (dot != std::string::npos) text = text.substr(dot);
  dot = text.find('.');
  if (dot != std::string::npos) text.erase(0, dot + 1);
  return text;
}

bool IsMetafileCodec(const TCodec* codec) { return codec->Decode == DecodeMetafile; }

}  // namespace

std::string TFormatEntry::Description() const { return OwnDescription.empty() ? Codec->CommonDescription : OwnDescription; }

// Built on first use and not changed afterwards, so the entry pointers FindFormatEntry hands out
// stay valid.
const std::vector<TFormatEntry>& FormatRegistry() {
  static const std::vector<TFormatEntry> registry = BuildRegistry();
  return registry;
}

// Takes a file name or an extension, with or without its dot and in either case. Null when the
// extension is empty or not in the table.
const TFormatEntry* FindFormatEntry(const std::string& text) {
  std::string extension = LowerCase(ExtensionOf(text));
  if (extension.empty()) return nullptr;
  for (const TFormatEntry& entry : FormatRegistry())
    if (entry.Extension == extension) return &entry;
  return nullptr;
}

const TCodec* FindGraphicClass(const std::string& text) {
  const TFormatEntry* entry = FindFormatEntry(text);
  return entry ? entry->Codec : nullptr;
}

namespace {

// Extensions that share a codec get the same answer: "tif", "tiff" and "fax" count alike. Unknown
// text belongs to no set.
bool CodecAmong(const std::string& text, std::initializer_list<const TCodec*> codecs) {
  const TCodec* codec = FindGraphicClass(text);
  return codec && std::find(codecs.begin(), codecs.end(), codec) != codecs.end();
}

}  // namespace

// MakeOutputGraphic also asks this to decide whether a palette's transparency should be turned
// into 32-bit pixels.
bool OutputKeepsAlpha(const std::string& text) {
  return CodecAmong(text, {&kTga, &kTiff, &kSgi, &kPsd, &kGif, &kPng, &kWebp, &kAvif, &kIco});
}

bool OutputKeepsProfile(const std::string& text) { return CodecAmong(text, {&kJpeg, &kPng, &kTiff, &kWebp, &kAvif}); }

// Gives the codec's common description even where an entry has its own; empty when no entry uses
// the codec, as for null.
std::string CodecDescription(const TCodec* codec) {
  for (const TFormatEntry& entry : FormatRegistry())
    if (entry.Codec == codec) return codec->CommonDescription;
  return {};
}

// The first item is the caller's caption with an empty extension. The others pair a text such as
// "Windows bitmaps (*.bmp)" with ".bmp".
std::vector<TOutputFormat> OutputFormats(const std::string& asItIsCaption) {
  std::vector<TOutputFormat> list{{asItIsCaption, ""}};
  for (const TFormatEntry& entry : FormatRegistry())
    if (entry.Writer()) list.push_back({entry.Description() + " (*." + entry.Extension + ")", "." + entry.Extension});
  return list;
}

std::vector<std::string> ReadableExtensions() {
  std::vector<std::string> list;
  for (const TFormatEntry& entry : FormatRegistry()) list.push_back(entry.Extension);
  std::sort(list.begin(), list.end(),
            [](const std::string& a, const std::string& b) { return CompareTextNoCase(a, b) < 0; });
  return list;
}

namespace {

// Turns standard exceptions from a decoder into false with a message. Whenever it returns false
// the graphic is null, even if the decoder reported success without making one.
bool Decode(const TCodec& codec, const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  bool ok = false;
  try {
    // bad_alloc derives from std::exception, so its handler has to come first to give its own
    // message.
    ok = codec.Decode(input, graphic, message);
  } catch (const std::bad_alloc&) {
    message = "Not enough memory to decode the image";
  } catch (const std::exception& e) {
    message = e.what();
  }
  if (ok && graphic) return true;
  graphic.reset();
  return false;
}

// The extension of the format a file's first bytes announce; empty when they
// announce none of the common ones.
std::string ExtensionBySignature(std::span<const uint8_t> bytes) {
  // The length is checked first, so a short file just fails to match. The cast matters where char
  // is signed: '\xFF' would be -1 there and never equal 255.
  auto at = [bytes](size_t offset, std::string_view magic) {
    return bytes.size() >= offset + magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin() + offset,
                                                               [](char a, uint8_t b) { return uint8_t(a) == b; });
  };
  using namespace std::string_view_literals;
  if (at(0, "\xFF\xD8\xFF"sv)) return ".jpg";
  if (at(0, "\x89PNG\r\n\x1A\n"sv)) return ".png";
  if (at(0, "GIF87a"sv) || at(0, "GIF89a"sv)) return ".gif";
  // The sv suffix keeps the zero bytes as part of the signature; a view made from a plain literal
  // would end at the first zero.
  if (at(0, "II*\0"sv) || at(0, "MM\0*"sv)) return ".tif";
  if (at(0, "RIFF"sv) && at(8, "WEBP"sv)) return ".webp";
  // These files start with a four-byte box size, so the box type and brand are compared from
  // offset 4.
  if (at(4, "ftypavif"sv) || at(4, "ftypavis"sv)) return ".avif";
  if (at(4, "ftypheic"sv) || at(4, "ftypheix"sv) || at(4, "ftypmif1"sv)) return ".heic";
  if (at(0, "\xFF\x0A"sv) || at(0, "\0\0\0\x0CJXL \r\n\x87\n"sv)) return ".jxl";
  if (at(0, "8BPS"sv)) return ".psd";
  if (at(0, "BM"sv)) return ".bmp";
  return "";
}

// The message is set before decoding and may still hold text after a success, so callers must go
// by the return value.
bool Load(const TDecodeInput& input, const std::string& extension, TGraphicPtr& graphic, std::string& message) {
  message = "Unknown";
  graphic.reset();
  const TCodec* codec = FindGraphicClass(extension);
  if (!codec) {
    message = "Unsupported file format";
    return false;
  }
  std::string decoderMessage;
  if (Decode(*codec, input, graphic, decoderMessage)) return true;
  // A decoder that fails without a message leaves "Unknown" in place.
  if (!decoderMessage.empty()) message = decoderMessage;
  // A picture under another format's name (a WebP or PNG saved as .jpg, as web
  // pages hand them out) is read as what it is. The bytes must still be there.
  const TCodec* actual = FindGraphicClass(ExtensionBySignature(input.Data));
  if (!actual || actual == codec || (input.Owner && input.Owner->empty())) return false;
  // If this attempt fails too, the caller keeps the message of the decoder that the extension
  // chose.
  std::string ignored;
  return Decode(*actual, input, graphic, ignored);
}

// The whole file in one read; false when it cannot be read or is larger than any acceptable image.
bool ReadWholeFile(const std::string& fileName, TFileBytes& data) {
  // Opening at the end makes tellg give the size, which is checked against the limit before memory
  // is taken for it. A failed tellg gives -1.
  std::ifstream in(fileName, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff size = in.tellg();
  if (size < 0 || uint64_t(size) > MaxSourceFileBytes()) return false;
  data.resize(static_cast<size_t>(size));
  in.seekg(0);
  return bool(in.read(reinterpret_cast<char*>(data.data()), size));
}

}  // namespace

bool LoadGraphicFromStream(std::span<const uint8_t> data, const std::string& extension, TGraphicPtr& graphic,
                           std::string& message, const std::string& fileName) {
  return Load(TDecodeInput{data, fileName}, extension, graphic, message);
}

// Passes the vector itself along with the view of its bytes. Decoding may empty it, so callers
// must not count on its contents afterwards.
bool LoadGraphicFromBytes(TFileBytes& data, const std::string& extension, TGraphicPtr& graphic,
                          std::string& message, const std::string& fileName) {
  return Load(TDecodeInput{data, fileName, &data}, extension, graphic, message);
}

// The error code form does not throw, so a missing path, a directory and a failed query all end in
// the first message.
bool ReadGraphicFile(const std::string& fileName, TFileBytes& data, std::string& message) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) {
    message = "File do not exist";
    return false;
  }
  if (ReadWholeFile(fileName, data)) return true;
  message = "The file cannot be read";
  return false;
}

// The && stops at a failed read, which leaves the message from ReadGraphicFile in place.
bool LoadGraphicFromFile(const std::string& fileName, TGraphicPtr& graphic, std::string& message) {
  graphic.reset();
  TFileBytes data;
  return ReadGraphicFile(fileName, data, message) &&
         LoadGraphicFromBytes(data, ExtractFileExt(fileName), graphic, message, fileName);
}

// The reason for a failure is dropped: a null graphic, a refused AssignTo and a standard exception
// all come back as false.
bool GraphicToBitmap(const TGraphic* graphic, TBitmap& bitmap) {
  if (!graphic) return false;
  std::string message;
  try {
    return graphic->AssignTo(bitmap, message);
  } catch (const std::exception&) {
    return false;
  }
}

bool LoadWatermarkBitmap(const std::string& fileName, TBitmap& bitmap) {
  TGraphicPtr graphic;
  std::string message;
  if (!LoadGraphicFromFile(fileName, graphic, message)) return false;
  return GraphicToBitmap(graphic.get(), bitmap);
}

// An empty result means the format can be written. MakeOutputGraphic compares the metafile text to
// tell that case from the others.
std::string OutputFormatProblem(const std::string& extension) {
  if (LowerCase(extension) == ".ico") return "";
  const TFormatEntry* entry = FindFormatEntry(extension);
  if (!entry) return "Unsupported file format";
  if (IsMetafileCodec(entry->Codec)) return kMetafileOutputError;
  return entry->Writer() ? "" : "Writing " + entry->Codec->CommonDescription + " is not supported";
}

bool MakeOutputGraphic(TBitmap bitmap, TGraphicPtr& graphic, const std::string& extension,
                       std::string& message, int quality) {
  graphic.reset();
  // Only the PNG and GIF writers store a palette's transparency; the others take alpha from 32-bit pixels.
  if (PaletteHasAlpha(bitmap) && OutputKeepsAlpha(extension) && !CodecAmong(extension, {&kPng, &kGif}))
    bitmap.SetPixelFormat(pf32bit);
  if (LowerCase(extension) == ".ico") {
    // The icon directory has a byte a side, where 0 stands for 256.
    if (!SidesFit(bitmap, 256, "An icon", message)) return false;
    // The target is the bitmap's own size, so MakeIcon neither shrinks nor grows it here.
    bool made = MakeIcon(bitmap, bitmap.Width(), bitmap.Height(), graphic, true, true, bitmap.PixelFormat(),
                         bitmap.TransparentColor());
    if (!made) message = "The icon cannot be made";
    return made;
  }
  message = OutputFormatProblem(extension);
  if (message == kMetafileOutputError) throw EScaloraError(message);
  if (!message.empty()) return false;
  // Cannot be null here, as OutputFormatProblem has already refused extensions without an entry.
  const TFormatEntry* entry = FindFormatEntry(extension);
  TBitmapWriter writer = entry->Writer();
  // For ".jpg" this binds the quality to WriteJpegAt; PNG has no such function, so there the
  // quality goes unused. Both values are captured by copy because the writer moves into the
  // graphic and outlives this call.
  if (const TLossyWriteFunc lossy = entry->Write ? nullptr : entry->Codec->WriteLossy)
    writer = [lossy, quality](const TBitmap& b, std::vector<uint8_t>& bytes, std::string& m) {
      return lossy(b, quality, bytes, m);
    };
  graphic = std::make_unique<TRasterGraphic>(std::move(bitmap), std::move(writer));
  return true;
}

namespace {

// Every pixel of a 32-bit bitmap transparent, its colour kept.
void MakeTransparent(TBitmap& bitmap) {
  // Clears the top byte, which holds alpha: 0xFF123456 becomes 0x00123456.
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) bitmap.SetPixel(x, y, bitmap.GetPixel(x, y) & 0x00FFFFFFu);
}

}  // namespace

// Centres the picture on a width by height image filled with color, then derives a mask of one bit
// a pixel. Scaling works on copies, so the source is not changed. False only when a side is zero
// or less.
bool MakeIcon(const TBitmap& bitmap, int width, int height, TGraphicPtr& icon, bool grow, bool shrink,
              TPixelFormat pixelFormat, TColor color) {
  icon.reset();
  if (width <= 0 || height <= 0) return false;
  // A picture with alpha keeps it: its transparent pixels are the mask, and no colour is keyed.
  const bool withAlpha = CarriesAlpha(bitmap);
  TPixelFormat format = (pixelFormat == pfDevice || pixelFormat == pfCustom) ? pf24bit : pixelFormat;
  if (withAlpha) format = pf32bit;
  TBitmap image;
  if (IsPaletteFormat(format)) image.SetPalette(bitmap.Palette());
  image.SetPixelFormat(format);
  image.SetSize(width, height);
  image.Fill(color);
  // Margins the picture does not cover must be transparent too. This has to come before the
  // drawing, or it would clear the picture's own alpha.
  if (withAlpha) MakeTransparent(image);
  // Shrinks when either side is too large, but grows only when both are smaller. For a 48 by 48
  // icon, 100 by 20 shrinks, 32 by 32 grows and 48 by 20 is drawn at its own size.
  if (shrink && (width < bitmap.Width() || height < bitmap.Height())) {
    TBitmap copy = bitmap;
    ShrinkBitmapToFit(copy, width, height, sfLanczos3);
    DrawCentered(copy, image);
  } else if (grow && bitmap.Width() < width && bitmap.Height() < height) {
    TBitmap copy = bitmap;
    GrowBitmapToFit(copy, width, height, sfLanczos3);
    DrawCentered(copy, image);
  } else {
    DrawCentered(bitmap, image);
  }
  // Without alpha only pixels of the bottom-left colour are transparent; white stays opaque.
  TColor key = PixelToColor(image.GetPixel(0, height - 1));
  image.SetTransparent(true);
  TBitmap mask = MakeIconMask(width, height);
  uint32_t white = ColorToPixel(0xFFFFFF);
  // The key is read before this loop because the loop repaints matching pixels white, the corner
  // itself included.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = image.GetPixel(x, y);
      // With alpha only a value of 0 is masked; even 1 counts as opaque in the mask.
      if (withAlpha ? pixel >> 24 != 0 : PixelToColor(pixel) != key) continue;
      // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1 of the row.
      mask.ScanLine(y)[x >> 3] |= uint8_t(0x80 >> (x & 7));
      image.SetPixel(x, y, withAlpha ? white & 0x00FFFFFFu : white);
    }
  icon = std::make_unique<TIconGraphic>(std::move(image), std::move(mask));
  return true;
}

// The offset is half the difference in size: 48 and 33 give 7.5, rounded to 8, while 48 and 35
// give 6.5, rounded to 6. A source larger than dest gets a negative offset, which keeps the two
// centres together.
void DrawCentered(const TBitmap& source, TBitmap& dest) {
  // nearbyint rounds half to even in the default rounding mode.
  int x = int(std::nearbyint((dest.Width() - source.Width()) / 2.0));
  int y = int(std::nearbyint((dest.Height() - source.Height()) / 2.0));
  dest.Draw(source, x, y);
}

}  // namespace scalora

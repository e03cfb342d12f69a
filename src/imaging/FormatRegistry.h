#pragma once

#include <span>
#include <string>
#include <vector>

#include "imaging/Graphic.h"
#include "imaging/codecs/Codecs.h"

namespace scalora {

/// A codec: one file format family.
struct TCodec {
  std::string CommonDescription;
  TDecodeFunc Decode = nullptr;
  TWriteFunc Write = nullptr;  // null: the format has no encoder
  TLossyWriteFunc WriteLossy = nullptr;  // the encoder at a chosen quality, for lossy formats
};

/// One registered extension (lower case, no dot) with its codec.
struct TFormatEntry {
  std::string Extension;
  std::string OwnDescription;  // empty: the codec's CommonDescription applies
  const TCodec* Codec = nullptr;
  TWriteFunc Write = nullptr;  // this extension's own writer; null: the codec's
  std::string Description() const;
  /// The writer for this extension, or null when it cannot be written.
  TWriteFunc Writer() const { return Write ? Write : Codec->Write; }
};

/// An entry of the output format list: the text shown and the extension with its dot
/// ("" for "As It Is").
struct TOutputFormat {
  std::string Text;
  std::string Extension;
};

/// The registry in registration order; built on first use (call it once before threads start).
const std::vector<TFormatEntry>& FormatRegistry();

/// The codec for an extension (with or without dot) or a file name; nullptr when none.
const TCodec* FindGraphicClass(const std::string& text);
/// The registry entry for an extension (with or without dot) or a file name; nullptr when none.
const TFormatEntry* FindFormatEntry(const std::string& text);
/// True when the writer for an extension (with or without dot) or a file name
/// keeps alpha, in full or as a transparent colour.
bool OutputKeepsAlpha(const std::string& text);

/// True when outputs in the format of Text (an extension or file name) carry a colour profile.
bool OutputKeepsProfile(const std::string& text);
/// The codec's CommonDescription; empty for a codec that is not registered.
std::string CodecDescription(const TCodec* codec);

/// The output format list: AsItIsCaption first, then the writable entries.
std::vector<TOutputFormat> OutputFormats(const std::string& asItIsCaption = "As It Is");
/// The readable extensions, sorted without regard to case.
std::vector<std::string> ReadableExtensions();

/// Decodes Data with the codec registered for Extension. FileName, when given,
/// lets decoders find side files. Message is "Unknown", "Unsupported file format"
/// or the decoder's own text.
bool LoadGraphicFromStream(std::span<const uint8_t> data, const std::string& extension, TGraphicPtr& graphic,
                           std::string& message, const std::string& fileName = {});
/// Reads FileName whole into Data; false with "File do not exist" when it is missing.
bool ReadGraphicFile(const std::string& fileName, TFileBytes& data, std::string& message);
/// LoadGraphicFromStream that lets a graphic keeping the file's bytes (such
/// as a picture read by rows when resized) take Data's instead of copying
/// them; Data may be empty afterwards.
bool LoadGraphicFromBytes(TFileBytes& data, const std::string& extension, TGraphicPtr& graphic,
                          std::string& message, const std::string& fileName = {});
/// Reads FileName and decodes it by its extension ("File do not exist" when missing).
bool LoadGraphicFromFile(const std::string& fileName, TGraphicPtr& graphic, std::string& message);
/// Bitmap receives the graphic's pixels; false for none and for metafiles.
bool GraphicToBitmap(const TGraphic* graphic, TBitmap& bitmap);
/// LoadGraphicFromFile, then GraphicToBitmap.
bool LoadWatermarkBitmap(const std::string& fileName, TBitmap& bitmap);

/// The error a metafile output raises: no bitmap can become one.
inline constexpr const char* kMetafileOutputError = "Cannot assign a bitmap to a metafile";

/// Empty when outputs with Extension can be written; else the error writing
/// one gives, so a plan can say it before any picture is decoded.
std::string OutputFormatProblem(const std::string& extension);

/// The graphic to write for Extension; false with Message when nothing can be written.
/// Lossy formats are written at Quality (1..100). Throws for the metafile codec,
/// which cannot take a bitmap. The graphic keeps Bitmap's pixels (moved in where they are no longer needed).
bool MakeOutputGraphic(TBitmap bitmap, TGraphicPtr& graphic, const std::string& extension,
                       std::string& message, int quality = kDefaultQuality);

/// Builds an icon of Width x Height from Bitmap: the picture centred on a
/// background of Color (shrunk or grown to fit when allowed), transparent where
/// it shows the colour of its bottom-left pixel. False when no icon was made.
bool MakeIcon(const TBitmap& bitmap, int width, int height, TGraphicPtr& icon, bool grow, bool shrink,
              TPixelFormat pixelFormat, TColor color);

/// Draws Source centred onto Dest (offsets rounded half to even; negative offsets clip).
void DrawCentered(const TBitmap& source, TBitmap& dest);

}  // namespace scalora

#pragma once

// The decoders and encoders behind the format registry. Each decoder reads
// the whole file from memory and gives a new graphic, or false with a message
// a user can act on. Each writer encodes a bitmap into bytes.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/Graphic.h"

namespace scalora {

struct TMetadata;

/// What a decoder gets: the file's bytes and, when known, its path (for side
/// files such as a palette beside the image).
struct TDecodeInput {
  std::span<const uint8_t> Data;
  std::string FileName;
  /// The vector Data views, when the caller lets a graphic that keeps the
  /// file's bytes take them instead of copying them (KeepBytes).
  TFileBytes* Owner = nullptr;
};

using TDecodeFunc = bool (*)(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
using TWriteFunc = bool (*)(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message);
/// A writer that trades size for fidelity: Quality runs from 1 (smallest) to 100 (best).
using TLossyWriteFunc = bool (*)(const TBitmap& bitmap, int quality, std::vector<uint8_t>& bytes,
                                 std::string& message);
/// The quality of lossy outputs when a task sets none.
constexpr int kDefaultQuality = 90;

// Readers.
bool DecodeBmp(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
bool DecodeIco(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
bool DecodeMetafile(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
bool DecodeJpeg(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
bool DecodeTga(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
bool DecodeTiff(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
bool DecodeEps(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
bool DecodePcx(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
bool DecodeRla(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
bool DecodeSgi(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
bool DecodePsd(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
bool DecodePnm(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
bool DecodeAutodesk(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
bool DecodePhotoCd(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
bool DecodeGif(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
bool DecodeCut(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
bool DecodePsp(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
bool DecodePng(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
bool DecodeGed(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
bool DecodeWebp(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
bool DecodeAvif(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
/// The colour primaries and transfer codes (ITU-T H.273) of an AVIF file that
/// states its colours by them instead of an ICC profile; false for any other file.
bool AvifColourCodes(std::span<const uint8_t> file, int& primaries, int& transfer);
bool DecodeHeif(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);
bool DecodeJxl(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message);

// Writers (a null entry in the registry means the format cannot be written yet).
/// An icon file made by MakeIcon at the bitmap's own size.
bool WriteIco(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message);
bool WriteBmp(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message);
bool WriteJpeg(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message);
bool WriteTga(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message);
bool WriteTiff(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message);
/// WriteTiff stating a print resolution in dots per inch, which a TIFF keeps in
/// tags of its picture rather than in its metadata.
bool WriteTiffAtDpi(const TBitmap& bitmap, double dpiX, double dpiY, std::vector<uint8_t>& bytes,
                    std::string& message);
bool WritePng(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message);
bool WriteGif(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message);
bool WritePpm(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message);
bool WritePgm(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message);
bool WritePbm(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message);
bool WritePcx(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message);
bool WriteSgi(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message);
bool WritePsd(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message);
bool WriteWebp(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message);
bool WriteAvif(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message);
// The lossy writers at a chosen quality; the plain ones above use kDefaultQuality.
bool WriteJpegAt(const TBitmap& bitmap, int quality, std::vector<uint8_t>& bytes, std::string& message);
/// Quality 100 writes lossless WebP.
bool WriteWebpAt(const TBitmap& bitmap, int quality, std::vector<uint8_t>& bytes, std::string& message);
bool WriteAvifAt(const TBitmap& bitmap, int quality, std::vector<uint8_t>& bytes, std::string& message);
/// Puts Metadata's colour profile, EXIF and XMP into encoded WebP Bytes (WebP has no IPTC).
bool AddWebpMetadata(std::vector<uint8_t>& bytes, const TMetadata& metadata, std::string& message);
/// WriteAvifAt with Metadata's colour profile, EXIF and XMP in the file (AVIF has no IPTC).
bool WriteAvifCarrying(const TBitmap& bitmap, int quality, const TMetadata& metadata, std::vector<uint8_t>& bytes,
                       std::string& message);

}  // namespace scalora

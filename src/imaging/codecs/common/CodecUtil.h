#pragma once

// Small helpers the decoders and writers share.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/Graphic.h"
#include "imaging/StreamedGraphic.h"
#include "imaging/codecs/Codecs.h"

namespace scalora {

/// Sets Message to Text and gives false, for one-line failure returns.
bool Fail(std::string& message, const std::string& text);

/// True when Bitmap has 1 to MaxSide pixels a side; else false with the message
/// "<File> holds images of 1 to <MaxSide> pixels a side" (File as "A JPEG file").
bool SidesFit(const TBitmap& bitmap, int maxSide, const std::string& file, std::string& message);

/// Checks the size against the pixel limit and allocates the bitmap; false
/// with a message (nothing allocated) when the size is refused or the memory
/// is not there.
bool AllocateBitmap(TBitmap& bitmap, int64_t width, int64_t height, TPixelFormat format, std::string& message);

/// The file's bytes for a graphic that keeps them: taken from the input's
/// owner when it lets them go, else copied.
TFileBytes KeepBytes(const TDecodeInput& input);

/// What the decoder of a format readable by bands learnt from the header.
struct TBandedPicture {
  bool Banded = false;  // the rows can be read by bands
  int64_t Width = 0, Height = 0;
  bool Opaque = true;  // the whole decode is not 32 bits, or has no alpha below 255
};

/// The decoder's graphic: when Picture.Banded, one kept in file form and read
/// by bands (after the pixel limit check); else the whole picture decoded now.
bool BandedOrWhole(const TDecodeInput& input, const TBandedPicture& picture, const TBandFormat& format,
                   TGraphicPtr& graphic, std::string& message);

/// A graphic holding Bitmap (the result of every raster decoder).
TGraphicPtr MakeRasterResult(TBitmap bitmap);

/// Palette of Count gray levels from black to white (256 for 8-bit gray).
std::vector<TPaletteEntry> GrayPalette(int count);
/// Pads Palette with black up to 2^bits entries, so every stored index is valid.
void PadPalette(std::vector<TPaletteEntry>& palette, int bits);

/// Reverses the order of the rows.
void FlipVertical(TBitmap& bitmap);
/// Mirrors every row (byte-aligned formats only).
void FlipHorizontal(TBitmap& bitmap);

/// Little-endian appends for writers.
void PutU8(std::vector<uint8_t>& out, uint32_t v);
void PutU16LE(std::vector<uint8_t>& out, uint32_t v);
void PutU32LE(std::vector<uint8_t>& out, uint32_t v);
/// Big-endian appends for writers.
void PutU16BE(std::vector<uint8_t>& out, uint32_t v);
void PutU32BE(std::vector<uint8_t>& out, uint32_t v);

/// One row of Bitmap as B, G, R bytes per pixel (any pixel format).
void RowToBgr(const TBitmap& bitmap, int y, uint8_t* out);
/// One row of Bitmap as B, G, R, A bytes per pixel (any pixel format).
void RowToBgra(const TBitmap& bitmap, int y, uint8_t* out);
/// Source as a 24-bit B, G, R bitmap, or 32-bit B, G, R, A when it has any
/// alpha below 255: the layout the WebP and AVIF encoders take.
TBitmap BgrCopy(const TBitmap& source);
/// Copies interleaved R, G, B (and A when Channels is 4) rows of Stride bytes
/// into a 24- or 32-bit bitmap of the same size.
void CopyRgbRows(const uint8_t* pixels, size_t stride, int channels, TBitmap& bitmap);
/// Writes a row of 8-bit samples into a 24- or 32-bit bitmap row (channel 0 =
/// red, 1 = green, 2 = blue, 3 = alpha).
void PutChannel(TBitmap& bitmap, int y, int channel, std::span<const uint8_t> samples);

}  // namespace scalora

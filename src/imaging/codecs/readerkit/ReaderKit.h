#pragma once

// Small pieces shared by the readers of the less common formats: a bounds
// checked byte cursor, checked bitmap creation and the run-length schemes
// several formats share.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/Graphic.h"

namespace scalora::readerkit {

/// Reads numbers from a byte span; a read past the end gives 0 and clears Ok.
class TByteCursor {
 public:
  explicit TByteCursor(std::span<const uint8_t> data, size_t pos = 0) : data_(data), pos_(pos) {}

  bool Ok() const { return ok_; }
  size_t Pos() const { return pos_; }
  size_t Size() const { return data_.size(); }
  size_t Remaining() const { return pos_ <= data_.size() ? data_.size() - pos_ : 0; }
  /// Moves to an absolute offset; an offset past the end clears Ok.
  void Seek(size_t pos);
  void Skip(size_t count) { Seek(Remaining() >= count ? pos_ + count : data_.size() + 1); }

  uint8_t U8();
  uint16_t U16LE();
  uint16_t U16BE();
  uint32_t U32LE();
  uint32_t U32BE();
  int16_t S16LE() { return static_cast<int16_t>(U16LE()); }
  int16_t S16BE() { return static_cast<int16_t>(U16BE()); }
  int32_t S32LE() { return static_cast<int32_t>(U32LE()); }
  /// The next Count bytes (empty and Ok cleared when fewer remain).
  std::span<const uint8_t> Bytes(size_t count);

 private:
  bool Need(size_t count);

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool ok_ = true;
};

/// Checks the size against the decoder limit, then makes the bitmap; false with a message otherwise.
bool NewBitmap(int64_t width, int64_t height, TPixelFormat format, TBitmap& bitmap, std::string& message);

/// Wraps a decoded bitmap into a raster graphic.
void MakeRaster(TBitmap&& bitmap, TGraphicPtr& graphic);

/// 256 gray levels (or 2^bits levels for fewer bits).
std::vector<TPaletteEntry> GrayPalette(int bits);

/// PackBits: a control byte n < 128 copies n + 1 bytes, n > 128 repeats the
/// next byte 257 - n times, 128 is skipped. Decodes into Out until it is full;
/// gives the bytes of Source used, or -1 when Source ends first.
long UnpackBits(std::span<const uint8_t> source, std::span<uint8_t> out);
/// PackBits encoding of one row, appended to Out.
void PackBits(std::span<const uint8_t> row, std::vector<uint8_t>& out);

/// Writes a row of 8-bit samples into a 24- or 32-bit bitmap row (channel 0 = red, 1 = green, 2 = blue, 3 = alpha).
void PutChannel(TBitmap& bitmap, int y, int channel, std::span<const uint8_t> samples);

/// Appends big-endian numbers.
void PutU16BE(std::vector<uint8_t>& out, uint32_t v);
void PutU32BE(std::vector<uint8_t>& out, uint32_t v);

}  // namespace scalora::readerkit

// SGI image files: a 512-byte big-endian header, then planar channels stored
// bottom-up, either verbatim or run-length coded with a table of row offsets.
#include <algorithm>

#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/ByteReader.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

// Turns a planar SGI picture into a bitmap of 8-bit samples. DecodeSgi has ReadHeader check and
// normalise the header, weighs the claimed size against the file, then makes the bitmap and calls
// ReadChannel once per stored channel. ReadChannel finds each row by the offset table or by
// arithmetic and reduces it to one byte per sample in a row buffer shared by the whole decode;
// StoreRow puts that into the bitmap channels the caller picked. ReadHeader has to succeed first,
// since later steps rely on its limits.
constexpr size_t kHeaderSize = 512;

struct TSgiHeader {
  bool Rle = false;
  int BytesPerSample = 1;
  int64_t Width = 0;
  int64_t Height = 0;
  int Channels = 1;
};

bool ReadHeader(std::span<const uint8_t> data, TSgiHeader& h, std::string& message) {
  TByteReader in(data);
  uint16_t magic = in.U16BE();
  uint8_t storage = in.U8();
  h.BytesPerSample = in.U8();
  uint16_t dimension = in.U16BE();
  h.Width = in.U16BE();
  h.Height = in.U16BE();
  h.Channels = in.U16BE();
  in.Skip(12);  // pixel range, reserved
  in.Skip(80);  // image name
  uint32_t colormap = in.U32BE();
  if (!in.Ok() || magic != 474 || data.size() < kHeaderSize) {
    message = "Not an SGI image file";
    return false;
  }
  if (storage > 1 || (h.BytesPerSample != 1 && h.BytesPerSample != 2) || dimension < 1 || dimension > 3) {
    message = "This SGI storage layout is not supported";
    return false;
  }
  if (colormap != 0) {
    message = "SGI colour-map files are not supported";
    return false;
  }
  h.Rle = storage == 1;
  // Fields the dimension count makes meaningless are overridden, not rejected: a file of dimension
  // 2 whose channel field says 3 is read as one gray channel. This must precede the range test on
  // Channels.
  if (dimension == 1) h.Height = 1;
  if (dimension < 3) h.Channels = 1;
  if (h.Channels < 1 || h.Channels > 4) {
    message = "SGI images with " + std::to_string(h.Channels) + " channels are not supported";
    return false;
  }
  return true;
}

// Expands one run-length coded row of samples (1 or 2 bytes each) into Out as bytes (high byte kept).
bool UnpackRow(std::span<const uint8_t> data, size_t offset, int bytes, std::span<uint8_t> out) {
  TByteReader in(data, 0);
  in.Seek(offset);
  auto sample = [&in, bytes]() { return bytes == 1 ? in.U8() : uint8_t(in.U16BE() >> 8); };
  size_t done = 0;
  while (in.Ok()) {
    unsigned control = bytes == 1 ? in.U8() : in.U16BE();
    // The low 7 bits are the count and bit 7 picks the kind: 0x83 copies the next three samples,
    // 0x05 repeats the next one five times. With two-byte samples the control is a two-byte word
    // too.
    size_t count = control & 0x7F;
    if (!in.Ok() || count == 0) break;
    if (done + count > out.size()) return false;
    if (control & 0x80) {
      for (size_t i = 0; i < count; ++i) out[done++] = sample();
    } else {
      std::fill_n(out.begin() + static_cast<ptrdiff_t>(done), count, sample());
      done += count;
    }
  }
  // A row must end with a zero count and fill Out exactly; the table of row lengths is not
  // consulted.
  return in.Ok() && done == out.size();
}

// Stores one decoded row into the bitmap's channels Targets (8-bit gray: the row itself).
void StoreRow(TBitmap& bitmap, int y, std::span<const int> targets, std::span<const uint8_t> row) {
  if (bitmap.PixelFormat() == pf8bit) {
    std::copy(row.begin(), row.end(), bitmap.ScanLine(y));
    return;
  }
  for (int target : targets) PutChannel(bitmap, y, target, row);
}

bool ReadChannel(std::span<const uint8_t> data, const TSgiHeader& h, int channel, std::span<const int> targets,
                 TBitmap& bitmap, std::vector<uint8_t>& row) {
  const size_t rowBytes = size_t(h.Width) * size_t(h.BytesPerSample);
  TByteReader table(data);
  for (int y = 0; y < h.Height; ++y) {
    // Rows are numbered through all channels: with Height 100, row 5 of channel 1 is index 105, so
    // its offset entry sits at 512 + 420 = 932.
    const size_t index = size_t(channel) * size_t(h.Height) + size_t(y);
    if (h.Rle) {
      table.Seek(kHeaderSize + index * 4);
      uint32_t offset = table.U32BE();
      if (!table.Ok() || !UnpackRow(data, offset, h.BytesPerSample, row)) return false;
    } else {
      size_t offset = kHeaderSize + index * rowBytes;
      if (offset + rowBytes > data.size()) return false;
      const uint8_t* p = data.data() + offset;
      // Samples are big-endian, so the first byte of a two-byte one is its high byte.
      for (size_t x = 0; x < row.size(); ++x) row[x] = p[x * size_t(h.BytesPerSample)];
    }
    StoreRow(bitmap, bitmap.Height() - 1 - y, targets, row);
  }
  return true;
}

}  // namespace

bool DecodeSgi(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  TSgiHeader h;
  if (!ReadHeader(input.Data, h, message)) return false;
  // Verbatim data must all be there; packed rows take at least their two table entries.
  const uint64_t rowsStored = uint64_t(h.Height) * uint64_t(h.Channels);
  // A 100 by 50 picture with 3 one-byte channels needs 15000 bytes verbatim, or 150 * 8 = 1200 for
  // the packed tables. ReadHeader has made sure of kHeaderSize bytes, so the subtraction below
  // cannot wrap.
  const uint64_t least = h.Rle ? rowsStored * 8 : rowsStored * uint64_t(h.Width) * uint64_t(h.BytesPerSample);
  if (least > input.Data.size() - kHeaderSize) {
    message = "The SGI image data is truncated";
    return false;
  }
  const TPixelFormat format = h.Channels == 1 ? pf8bit : (h.Channels == 3 ? pf24bit : pf32bit);
  TBitmap bitmap;
  if (!AllocateBitmap(bitmap, h.Width, h.Height, format, message)) return false;
  if (format == pf8bit) bitmap.SetPalette(GrayPalette(256));
  std::vector<uint8_t> row(static_cast<size_t>(h.Width));
  // Two channels are gray and alpha: gray goes to every colour channel.
  static const int kGray[] = {0, 1, 2}, kRed[] = {0}, kGreen[] = {1}, kBlue[] = {2}, kAlpha[] = {3};
  // With one channel the target list is ignored, as StoreRow copies straight into the 8-bit row.
  const std::span<const int> targets[4] = {h.Channels == 2 ? std::span<const int>(kGray) : kRed,
                                           h.Channels == 2 ? std::span<const int>(kAlpha) : kGreen, kBlue, kAlpha};
  for (int c = 0; c < h.Channels; ++c) {
    if (!ReadChannel(input.Data, h, c, targets[c], bitmap, row)) {
      message = "The SGI image data is truncated or corrupt";
      return false;
    }
  }
  graphic = MakeRasterResult(std::move(bitmap));
  return true;
}

}  // namespace scalora

#include "imaging/codecs/readerkit/ReaderKit.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "imaging/ImageLimits.h"
#include "imaging/RasterGraphic.h"

namespace scalora::readerkit {

bool TByteCursor::Need(size_t count) {
  if (ok_ && Remaining() >= count) return true;
  ok_ = false;
  return false;
}

void TByteCursor::Seek(size_t pos) {
  if (pos > data_.size()) {
    ok_ = false;
    pos_ = data_.size();
    return;
  }
  pos_ = pos;
}

uint8_t TByteCursor::U8() { return Need(1) ? data_[pos_++] : 0; }

uint16_t TByteCursor::U16LE() {
  if (!Need(2)) return 0;
  uint16_t v = uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}

uint16_t TByteCursor::U16BE() {
  if (!Need(2)) return 0;
  uint16_t v = uint16_t((data_[pos_] << 8) | data_[pos_ + 1]);
  pos_ += 2;
  return v;
}

uint32_t TByteCursor::U32LE() {
  uint32_t lo = U16LE();
  return lo | (uint32_t(U16LE()) << 16);
}

uint32_t TByteCursor::U32BE() {
  uint32_t hi = U16BE();
  return (hi << 16) | U16BE();
}

std::span<const uint8_t> TByteCursor::Bytes(size_t count) {
  if (!Need(count)) return {};
  auto part = data_.subspan(pos_, count);
  pos_ += count;
  return part;
}

bool NewBitmap(int64_t width, int64_t height, TPixelFormat format, TBitmap& bitmap, std::string& message) {
  if (!CheckImageSize(width, height, message)) return false;
  try {
    bitmap = TBitmap(static_cast<int>(width), static_cast<int>(height), format);
  } catch (const std::exception&) {
    message = "Not enough memory for an image of " + std::to_string(width) + " x " + std::to_string(height);
    return false;
  }
  return true;
}

void MakeRaster(TBitmap&& bitmap, TGraphicPtr& graphic) {
  graphic = std::make_unique<TRasterGraphic>(std::move(bitmap));
}

std::vector<TPaletteEntry> GrayPalette(int bits) {
  int count = 1 << bits;
  std::vector<TPaletteEntry> palette(count);
  for (int i = 0; i < count; ++i) {
    uint8_t v = uint8_t(i * 255 / (count - 1));
    palette[i] = {v, v, v, 0};
  }
  return palette;
}

long UnpackBits(std::span<const uint8_t> source, std::span<uint8_t> out) {
  size_t in = 0, done = 0;
  while (done < out.size()) {
    if (in >= source.size()) return -1;
    uint8_t n = source[in++];
    if (n < 128) {
      size_t count = size_t(n) + 1;
      if (in + count > source.size() || done + count > out.size()) return -1;
      std::memcpy(out.data() + done, source.data() + in, count);
      in += count;
      done += count;
    } else if (n > 128) {
      size_t count = 257 - size_t(n);
      if (in >= source.size() || done + count > out.size()) return -1;
      std::memset(out.data() + done, source[in++], count);
      done += count;
    }
  }
  return static_cast<long>(in);
}

void PackBits(std::span<const uint8_t> row, std::vector<uint8_t>& out) {
  size_t i = 0;
  const size_t n = row.size();
  while (i < n) {
    size_t run = 1;
    while (i + run < n && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      out.push_back(uint8_t(257 - run));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    size_t start = i;
    while (i < n && i - start < 128 && !(i + 1 < n && row[i + 1] == row[i])) ++i;
    out.push_back(uint8_t(i - start - 1));
    out.insert(out.end(), row.begin() + static_cast<ptrdiff_t>(start), row.begin() + static_cast<ptrdiff_t>(i));
  }
}

void PutChannel(TBitmap& bitmap, int y, int channel, std::span<const uint8_t> samples) {
  const int step = BitsPerPixel(bitmap.PixelFormat()) / 8;
  const int offset = channel < 3 ? 2 - channel : 3;
  uint8_t* row = bitmap.ScanLine(y) + offset;
  const size_t count = std::min<size_t>(samples.size(), size_t(bitmap.Width()));
  for (size_t x = 0; x < count; ++x) row[x * size_t(step)] = samples[x];
}

void PutU16BE(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

void PutU32BE(std::vector<uint8_t>& out, uint32_t v) {
  PutU16BE(out, v >> 16);
  PutU16BE(out, v);
}

}  // namespace scalora::readerkit

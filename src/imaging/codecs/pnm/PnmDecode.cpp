// Portable maps P1-P6, any maxval: bitmaps become 1-bit, gray maps 8-bit gray
// palette bitmaps, pixel maps 24 bits; samples are scaled to 8 bits.
#include <cstring>

#include "imaging/ImageLimits.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

const char kTruncated[] = "The portable map data is truncated";
const char kBadHeader[] = "The portable map header is not valid";

class TPnmParser {
 public:
  explicit TPnmParser(std::span<const uint8_t> data) : data_(data) {}

  // The next unsigned decimal number after whitespace and comments.
  bool Number(uint32_t& value) {
    SkipSpace();
    if (pos_ >= data_.size() || !IsDigit(data_[pos_])) return false;
    uint64_t v = 0;
    while (pos_ < data_.size() && IsDigit(data_[pos_])) {
      v = v * 10 + (data_[pos_++] - '0');
      if (v > 0x7FFFFFFF) return false;
    }
    value = uint32_t(v);
    return true;
  }
  // A single 0 or 1 of a plain bitmap, which needs no separator.
  bool Bit(uint32_t& value) {
    SkipSpace();
    if (pos_ >= data_.size() || (data_[pos_] != '0' && data_[pos_] != '1')) return false;
    value = data_[pos_++] - '0';
    return true;
  }
  // Raw data starts after exactly one whitespace byte.
  bool StartRaw() {
    if (pos_ >= data_.size() || !IsSpace(data_[pos_])) return false;
    ++pos_;
    return true;
  }
  std::span<const uint8_t> Rest() const { return data_.subspan(std::min(pos_, data_.size())); }

 private:
  static bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
  static bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
  void SkipSpace() {
    while (pos_ < data_.size()) {
      if (data_[pos_] == '#') {
        while (pos_ < data_.size() && data_[pos_] != '\n' && data_[pos_] != '\r') ++pos_;
      } else if (IsSpace(data_[pos_])) {
        ++pos_;
      } else {
        break;
      }
    }
  }
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

struct TPnmHeader {
  int Kind = 0;  // 1..6
  uint32_t Width = 0, Height = 0, MaxVal = 1;
  bool Bitmap() const { return Kind == 1 || Kind == 4; }
  bool Raw() const { return Kind >= 4; }
  int Channels() const { return (Kind == 3 || Kind == 6) ? 3 : 1; }
};

uint8_t Scale(uint32_t v, uint32_t maxVal) { return uint8_t((std::min(v, maxVal) * 255u + maxVal / 2) / maxVal); }

// Reads the samples of gray and pixel maps, raw or plain, into Samples (8 bits each).
bool ReadSamples(TPnmParser& p, const TPnmHeader& h, std::vector<uint8_t>& samples, std::string& message) {
  size_t count = size_t(h.Width) * h.Height * size_t(h.Channels());
  if (!h.Raw()) {
    // Each plain sample takes at least one byte.
    if (p.Rest().size() < count) return Fail(message, kTruncated);
    samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
      uint32_t v = 0;
      if (!p.Number(v)) return Fail(message, kTruncated);
      samples[i] = Scale(v, h.MaxVal);
    }
    return true;
  }
  size_t width = h.MaxVal > 255 ? 2 : 1;
  auto raw = p.Rest();
  if (raw.size() / width < count) return Fail(message, kTruncated);
  samples.resize(count);
  for (size_t i = 0; i < count; ++i)
    samples[i] = Scale(width == 2 ? uint32_t(raw[2 * i] << 8 | raw[2 * i + 1]) : raw[i], h.MaxVal);
  return true;
}

// Bitmaps: 1 is black; stored as a 1-bit bitmap whose palette maps 1 to black.
bool ReadBits(TPnmParser& p, const TPnmHeader& h, TBitmap& bitmap, std::string& message) {
  size_t rowBytes = (size_t(h.Width) + 7) / 8;
  if (h.Raw() && p.Rest().size() / rowBytes < h.Height) return Fail(message, kTruncated);
  if (!h.Raw() && p.Rest().size() < size_t(h.Width) * h.Height) return Fail(message, kTruncated);
  if (!AllocateBitmap(bitmap, h.Width, h.Height, pf1bit, message)) return false;
  bitmap.SetPalette({{255, 255, 255, 0}, {0, 0, 0, 0}});
  auto raw = p.Rest();
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    if (h.Raw()) {
      std::memcpy(row, raw.data() + rowBytes * size_t(y), rowBytes);
      continue;
    }
    for (int x = 0; x < bitmap.Width(); ++x) {
      uint32_t bit = 0;
      if (!p.Bit(bit)) return Fail(message, kTruncated);
      if (bit) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
  }
  return true;
}

bool ReadHeader(TPnmParser& p, std::span<const uint8_t> data, TPnmHeader& h, std::string& message) {
  if (data.size() < 2 || data[0] != 'P' || data[1] < '1' || data[1] > '6') return Fail(message, kBadHeader);
  h.Kind = data[1] - '0';
  TPnmParser rest(data.subspan(2));
  bool ok = rest.Number(h.Width) && rest.Number(h.Height) && (h.Bitmap() || rest.Number(h.MaxVal));
  if (!ok || h.MaxVal == 0 || h.MaxVal > 65535) return Fail(message, kBadHeader);
  if (h.Raw() && !rest.StartRaw()) return Fail(message, kBadHeader);
  p = rest;
  return true;
}

}  // namespace

bool DecodePnm(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  TPnmParser p(input.Data);
  TPnmHeader h;
  if (!ReadHeader(p, input.Data, h, message)) return false;
  if (!CheckImageSize(h.Width, h.Height, message)) return false;
  TBitmap bitmap;
  if (h.Bitmap()) {
    if (!ReadBits(p, h, bitmap, message)) return false;
  } else {
    std::vector<uint8_t> samples;
    if (!ReadSamples(p, h, samples, message)) return false;
    bool gray = h.Channels() == 1;
    if (!AllocateBitmap(bitmap, h.Width, h.Height, gray ? pf8bit : pf24bit, message)) return false;
    if (gray) bitmap.SetPalette(GrayPalette(256));
    size_t rowSamples = size_t(h.Width) * size_t(h.Channels());
    for (int y = 0; y < bitmap.Height(); ++y) {
      const uint8_t* s = samples.data() + rowSamples * size_t(y);
      uint8_t* d = bitmap.ScanLine(y);
      if (gray) {
        std::memcpy(d, s, rowSamples);
        continue;
      }
      for (size_t x = 0; x < h.Width; ++x, s += 3, d += 3) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
      }
    }
  }
  graphic = MakeRasterResult(std::move(bitmap));
  return true;
}

}  // namespace scalora

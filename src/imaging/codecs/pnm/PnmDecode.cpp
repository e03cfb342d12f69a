// Portable maps P1-P6, any maxval: bitmaps become 1-bit, gray maps 8-bit gray
// palette bitmaps, pixel maps 24 bits; samples are scaled to 8 bits. Raw
// maps are kept in file form and read a band of rows at a time when resized.
#include <algorithm>
#include <cstring>

#include "imaging/ImageLimits.h"
#include "imaging/StreamedGraphic.h"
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

// Bitmaps are 1-bit bitmaps whose palette maps 1 to black, gray maps 8-bit
// gray palette bitmaps, pixel maps 24 bits.
bool AllocatePnm(const TPnmHeader& h, uint32_t rows, TBitmap& bitmap, std::string& message) {
  const TPixelFormat format = h.Bitmap() ? pf1bit : h.Channels() == 1 ? pf8bit : pf24bit;
  if (!AllocateBitmap(bitmap, h.Width, rows, format, message)) return false;
  if (h.Bitmap()) bitmap.SetPalette({{255, 255, 255, 0}, {0, 0, 0, 0}});
  if (format == pf8bit) bitmap.SetPalette(GrayPalette(256));
  return true;
}

// 8-bit samples of one row into a row of the map's bitmap (pixel maps as B, G, R).
void PutSamples(const TPnmHeader& h, const uint8_t* samples, uint8_t* row) {
  if (h.Channels() == 1) {
    std::memcpy(row, samples, h.Width);
    return;
  }
  for (size_t x = 0; x < h.Width; ++x, samples += 3, row += 3) {
    row[0] = samples[2];
    row[1] = samples[1];
    row[2] = samples[0];
  }
}

size_t RawRowBytes(const TPnmHeader& h) {
  if (h.Bitmap()) return (size_t(h.Width) + 7) / 8;
  return size_t(h.Width) * size_t(h.Channels()) * (h.MaxVal > 255 ? 2 : 1);
}

bool RawComplete(const TPnmHeader& h, std::span<const uint8_t> raw) { return raw.size() / RawRowBytes(h) >= h.Height; }

// Raw rows First .. First + Count into the top rows of Target.
void RawRows(const TPnmHeader& h, std::span<const uint8_t> raw, TBitmap& target, uint32_t first, uint32_t count) {
  const size_t rowBytes = RawRowBytes(h), samples = size_t(h.Width) * size_t(h.Channels());
  std::vector<uint8_t> scaled(h.Bitmap() ? 0 : samples);
  for (uint32_t y = 0; y < count; ++y) {
    const uint8_t* s = raw.data() + rowBytes * (size_t(first) + y);
    if (h.Bitmap()) {
      std::memcpy(target.ScanLine(int(y)), s, rowBytes);
      continue;
    }
    for (size_t i = 0; i < samples; ++i)
      scaled[i] = Scale(h.MaxVal > 255 ? uint32_t(s[2 * i] << 8 | s[2 * i + 1]) : s[i], h.MaxVal);
    PutSamples(h, scaled.data(), target.ScanLine(int(y)));
  }
}

// The samples of plain gray and pixel maps into Samples (8 bits each).
bool ReadSamples(TPnmParser& p, const TPnmHeader& h, std::vector<uint8_t>& samples, std::string& message) {
  size_t count = size_t(h.Width) * h.Height * size_t(h.Channels());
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

// Plain bitmaps: 1 is black.
bool ReadBits(TPnmParser& p, const TPnmHeader& h, TBitmap& bitmap, std::string& message) {
  if (p.Rest().size() < size_t(h.Width) * h.Height) return Fail(message, kTruncated);
  if (!AllocatePnm(h, h.Height, bitmap, message)) return false;
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = bitmap.ScanLine(y);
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

bool ReadPlainSamples(TPnmParser& p, const TPnmHeader& h, TBitmap& bitmap, std::string& message) {
  std::vector<uint8_t> samples;
  if (!ReadSamples(p, h, samples, message) || !AllocatePnm(h, h.Height, bitmap, message)) return false;
  const size_t rowSamples = size_t(h.Width) * size_t(h.Channels());
  for (int y = 0; y < bitmap.Height(); ++y) PutSamples(h, samples.data() + rowSamples * size_t(y), bitmap.ScanLine(y));
  return true;
}

// The header and the checks every decode makes before taking pixel memory.
bool StartPnm(std::span<const uint8_t> data, TPnmParser& p, TPnmHeader& h, std::string& message) {
  return ReadHeader(p, data, h, message) && CheckImageSize(h.Width, h.Height, message) &&
         (!h.Raw() || RawComplete(h, p.Rest()) || Fail(message, kTruncated));
}

bool DecodePnmBitmap(std::span<const uint8_t> data, TBitmap& bitmap, std::string& message) {
  TPnmParser p(data);
  TPnmHeader h;
  if (!StartPnm(data, p, h, message)) return false;
  if (!h.Raw()) return h.Bitmap() ? ReadBits(p, h, bitmap, message) : ReadPlainSamples(p, h, bitmap, message);
  if (!AllocatePnm(h, h.Height, bitmap, message)) return false;
  RawRows(h, p.Rest(), bitmap, 0, h.Height);
  return true;
}

class TPnmBands : public TInMemoryBands {
 public:
  bool Open(std::span<const uint8_t> data, std::string& message) {
    TPnmParser p(data);
    if (!StartPnm(data, p, h_, message)) return false;
    raw_ = p.Rest();
    return AllocatePnm(h_, std::min<uint32_t>(h_.Height, 64), band_, message);
  }

 private:
  void PutRows(TBitmap& band, uint32_t first, uint32_t count) override { RawRows(h_, raw_, band, first, count); }

  TPnmHeader h_;
  std::span<const uint8_t> raw_;
};

}  // namespace

bool DecodePnm(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  TPnmParser p(input.Data);
  TPnmHeader h;
  if (!StartPnm(input.Data, p, h, message)) return false;
  static const TBandFormat kFormat{DecodePnmBitmap, OpenBandReader<TPnmBands>};
  return BandedOrWhole(input, {h.Raw(), h.Width, h.Height, true}, kFormat, graphic, message);
}

}  // namespace scalora

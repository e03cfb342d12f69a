// Alias/Wavefront RLA: a 740-byte big-endian header, a table of scan line
// offsets (bottom row first), and per scan line each colour channel then the
// matte, run-length coded. Samples wider than 8 bits are stored as a plane
// of high bytes followed by a plane of low bytes.
#include <algorithm>

#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/ByteReader.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

constexpr size_t kHeaderSize = 740;

struct TRlaHeader {
  int64_t Width = 0;
  int64_t Height = 0;
  int Colours = 0;
  int Mattes = 0;
  int ColourBits = 8;
  int MatteBits = 8;
};

bool ReadHeader(std::span<const uint8_t> data, TRlaHeader& h, std::string& message) {
  TByteReader in(data, 8);
  const int left = in.S16BE(), right = in.S16BE(), bottom = in.S16BE(), top = in.S16BE();
  in.Skip(4);
  h.Colours = in.S16BE();
  h.Mattes = in.S16BE();
  in.Seek(658);
  h.ColourBits = in.S16BE();
  in.Skip(2);
  h.MatteBits = in.S16BE();
  if (!in.Ok() || data.size() < kHeaderSize) {
    message = "Not an RLA file";
    return false;
  }
  h.Width = int64_t(right) - left + 1;
  h.Height = int64_t(top) - bottom + 1;
  if (h.Mattes == 0) h.MatteBits = 8;
  const bool channelsOk = (h.Colours == 1 || h.Colours == 3) && (h.Mattes == 0 || h.Mattes == 1);
  const bool bitsOk = h.ColourBits >= 1 && h.ColourBits <= 16 && h.MatteBits >= 1 && h.MatteBits <= 16;
  if (!channelsOk || !bitsOk) {
    message = "RLA files with " + std::to_string(h.Colours) + " colour channels of " +
              std::to_string(h.ColourBits) + " bits are not supported";
    return false;
  }
  return true;
}

// Signed count n >= 0 repeats the next byte n + 1 times, n < 0 copies -n bytes.
bool Unpack(std::span<const uint8_t> source, std::span<uint8_t> out) {
  size_t in = 0, done = 0;
  while (done < out.size()) {
    if (in >= source.size()) return false;
    const int8_t n = static_cast<int8_t>(source[in++]);
    if (n >= 0) {
      const size_t count = size_t(n) + 1;
      if (in >= source.size() || done + count > out.size()) return false;
      std::fill_n(out.begin() + static_cast<ptrdiff_t>(done), count, source[in++]);
      done += count;
    } else {
      const size_t count = size_t(-n);
      if (in + count > source.size() || done + count > out.size()) return false;
      std::copy_n(source.begin() + static_cast<ptrdiff_t>(in), count, out.begin() + static_cast<ptrdiff_t>(done));
      in += count;
      done += count;
    }
  }
  return true;
}

// Reads one channel of a scan line and reduces it to 8-bit samples in Row.
bool ReadChannel(TByteReader& in, int bits, std::vector<uint8_t>& packed, std::vector<uint8_t>& row) {
  const size_t width = row.size();
  const size_t bytes = bits > 8 ? 2 : 1;
  auto source = in.Bytes(in.U16BE());
  packed.resize(width * bytes);
  if (!in.Ok() || !Unpack(source, packed)) return false;
  const uint32_t max = (1u << bits) - 1;
  for (size_t x = 0; x < width; ++x) {
    const uint32_t v = bytes == 2 ? (uint32_t(packed[x]) << 8) | packed[width + x] : packed[x];
    row[x] = uint8_t(std::min(v, max) * 255 / max);
  }
  return true;
}

}  // namespace

bool DecodeRla(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  TRlaHeader h;
  if (!ReadHeader(input.Data, h, message)) return false;
  // Every scan line needs its four-byte table entry.
  if (h.Height > 0 && uint64_t(h.Height) * 4 > input.Data.size() - kHeaderSize) {
    message = "The RLA file is truncated";
    return false;
  }
  const TPixelFormat format = h.Mattes ? pf32bit : (h.Colours == 3 ? pf24bit : pf8bit);
  TBitmap bitmap;
  if (!AllocateBitmap(bitmap, h.Width, h.Height, format, message)) return false;
  if (format == pf8bit) bitmap.SetPalette(GrayPalette(256));
  std::vector<uint8_t> packed, row(static_cast<size_t>(h.Width));
  TByteReader table(input.Data, kHeaderSize);
  for (int y = 0; y < bitmap.Height(); ++y) {
    TByteReader in(input.Data);
    in.Seek(table.U32BE());
    const int target = bitmap.Height() - 1 - y;
    for (int c = 0; c < h.Colours + h.Mattes; ++c) {
      const bool matte = c == h.Colours;
      if (!table.Ok() || !ReadChannel(in, matte ? h.MatteBits : h.ColourBits, packed, row)) {
        message = "The RLA image data is truncated or corrupt";
        return false;
      }
      if (format == pf8bit) std::copy(row.begin(), row.end(), bitmap.ScanLine(target));
      else if (matte) PutChannel(bitmap, target, 3, row);
      else for (int k = (h.Colours == 1 ? 0 : c); k <= (h.Colours == 1 ? 2 : c); ++k) PutChannel(bitmap, target, k, row);
    }
  }
  graphic = MakeRasterResult(std::move(bitmap));
  return true;
}

}  // namespace scalora

// Autodesk Animator cels and pictures: the classic layout (magic 0x9119, a
// 6-bit VGA palette, raw 8-bit pixels) and the later FLIC-framed cel, of
// which the first frame is shown.
#include <algorithm>
#include <cstring>

#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/ByteReader.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

constexpr uint16_t kClassicMagic = 0x9119;
constexpr uint16_t kFlicMagic = 0xAF12;
constexpr uint16_t kFrameChunk = 0xF1FA;

enum TFlicChunk : uint16_t { fcColor256 = 4, fcDeltaWords = 7, fcColor64 = 11, fcDeltaLines = 12, fcBlack = 13, fcByteRun = 15, fcCopy = 16 };

// Scales 6-bit levels to 8 bits: 63 becomes 255 and 32 becomes 8160 / 63 = 129. The mask drops the
// upper two bits, so 64 counts as 0.
TPaletteEntry Widen6(uint8_t r, uint8_t g, uint8_t b) {
  auto w = [](uint8_t v) { return uint8_t(std::min(255, (v & 63) * 255 / 63)); };
  return {w(r), w(g), w(b), 0};
}

// True means the size is unusable and message is set, the reverse of the decoders' results.
bool EmptyImage(int64_t width, int64_t height, std::string& message) {
  if (width > 0 && height > 0) return false;
  message = "The Autodesk image is empty (" + std::to_string(width) + " x " + std::to_string(height) + ")";
  return true;
}

// Fields sit at fixed offsets: the size at 2, depth and compression at 10, the 768 palette bytes
// at 32 and the pixels right after them, at 800.
bool DecodeClassic(TByteReader& in, TGraphicPtr& graphic, std::string& message) {
  in.Seek(2);
  const int width = in.U16LE(), height = in.U16LE();
  in.Seek(10);
  const int bits = in.U8(), compression = in.U8();
  in.Seek(32);
  if (EmptyImage(width, height, message)) return false;
  if (bits != 8 || compression != 0) {
    message = "Only uncompressed 8-bit Autodesk cels are supported";
    return false;
  }
  std::vector<TPaletteEntry> palette(256);
  for (auto& e : palette) {
    uint8_t r = in.U8(), g = in.U8(), b = in.U8();
    e = Widen6(r, g, b);
  }
  auto pixels = in.Bytes(size_t(width) * size_t(height));
  // One check covers the reads above. It comes before the allocation and the row copies, which
  // need pixels at its full length.
  if (!in.Ok()) {
    message = "The Autodesk image data is truncated";
    return false;
  }
  TBitmap bitmap;
  if (!AllocateBitmap(bitmap, width, height, pf8bit, message)) return false;
  bitmap.SetPalette(std::move(palette));
  for (int y = 0; y < height; ++y) std::memcpy(bitmap.ScanLine(y), pixels.data() + size_t(y) * size_t(width), size_t(width));
  graphic = MakeRasterResult(std::move(bitmap));
  return true;
}

// The first frame's picture, drawn onto a black canvas in Pixels.
class TFlicFrame {
 public:
  // Pixels start at index 0, which stays wherever no chunk draws.
  TFlicFrame(int width, int height) : width_(size_t(width)), height_(size_t(height)), pixels_(width_ * height_), palette_(256) {}

  // The reader holds just this chunk's payload, so wrong counts in one chunk cannot run on into
  // the next. Unknown types are passed over without an error.
  bool Chunk(uint16_t type, TByteReader&& in) {
    switch (type) {
      case fcColor256: return Colours(in, false);
      case fcColor64: return Colours(in, true);
      case fcBlack: std::fill(pixels_.begin(), pixels_.end(), 0); return true;
      case fcCopy: return Copy(in);
      case fcByteRun: return ByteRun(in);
      case fcDeltaLines: return DeltaLines(in);
      case fcDeltaWords: return DeltaWords(in);
      default: return true;
    }
  }

  void Into(TBitmap& bitmap) {
    bitmap.SetPalette(palette_);
    for (size_t y = 0; y < height_; ++y) std::memcpy(bitmap.ScanLine(int(y)), &pixels_[y * width_], width_);
  }

 private:
  // Each packet skips entries from where the last one ended, then sets count of them: at the
  // start, skip 2 and count 3 set entries 2, 3 and 4. Entries past 255 are still read, to keep the
  // stream in step, but dropped.
  bool Colours(TByteReader& in, bool sixBits) {
    size_t index = 0;
    for (int packets = in.U16LE(); packets > 0 && in.Ok(); --packets) {
      index += in.U8();
      size_t count = in.U8();
      if (count == 0) count = 256;
      for (size_t i = 0; i < count && in.Ok(); ++i, ++index) {
        uint8_t r = in.U8(), g = in.U8(), b = in.U8();
        if (index < 256) palette_[index] = sixBits ? Widen6(r, g, b) : TPaletteEntry{r, g, b, 0};
      }
    }
    return in.Ok();
  }

  bool Copy(TByteReader& in) {
    auto raw = in.Bytes(pixels_.size());
    if (in.Ok()) std::copy(raw.begin(), raw.end(), pixels_.begin());
    return in.Ok();
  }

  // A positive count repeats the next byte and a negative one copies: 3 then 7 gives 7 7 7, while
  // 0xFD (-3) takes the next three bytes as they are. LinePackets uses the signs the other way
  // round.
  bool ByteRun(TByteReader& in) {
    for (size_t y = 0; y < height_; ++y) {
      in.U8();  // packet count, not reliable for wide images
      size_t x = 0;
      while (x < width_ && in.Ok()) {
        const int8_t count = static_cast<int8_t>(in.U8());
        const size_t n = size_t(count < 0 ? -count : count);
        if (n == 0 || x + n > width_) return false;
        uint8_t* out = &pixels_[y * width_ + x];
        if (count > 0) std::fill_n(out, n, in.U8());
        else for (size_t i = 0; i < n; ++i) out[i] = in.U8();
        x += n;
      }
    }
    return in.Ok();
  }

  // Packets of skip, then copy (positive) or repeat (negative) counts along one line.
  bool LinePackets(TByteReader& in, size_t y, int packets, bool words) {
    // The skip is in bytes, but with words set the count is in pairs: skip 2 and count -3 give n =
    // 6, so bytes 2 to 7 become a b a b a b.
    size_t x = 0;
    const size_t unit = words ? 2 : 1;
    for (; packets > 0 && in.Ok(); --packets) {
      x += in.U8();
      const int8_t count = static_cast<int8_t>(in.U8());
      const size_t n = size_t(count < 0 ? -count : count) * unit;
      if (x + n > width_) return false;
      uint8_t* out = &pixels_[y * width_ + x];
      if (count > 0) {
        for (size_t i = 0; i < n; ++i) out[i] = in.U8();
      } else {
        uint8_t a = in.U8(), b = words ? in.U8() : a;
        for (size_t i = 0; i < n; ++i) out[i] = (i & 1) ? b : a;
      }
      x += n;
    }
    return in.Ok();
  }

  // The chunk gives a first line and a number of lines, then one byte with the packet count before
  // each line's packets.
  bool DeltaLines(TByteReader& in) {
    size_t y = in.U16LE();
    for (int lines = in.U16LE(); lines > 0 && in.Ok(); --lines, ++y)
      if (y >= height_ || !LinePackets(in, y, in.U8(), false)) return false;
    return in.Ok();
  }

  // The top two bits tell control words from packet counts. Both set means skipped lines: 0xFFFE
  // is -2, so y grows by 2. Control words do not use up lines, which counts just the lines that
  // carry packets.
  bool DeltaWords(TByteReader& in) {
    size_t y = 0;
    for (int lines = in.U16LE(); lines > 0 && in.Ok();) {
      const int16_t word = in.S16LE();
      if ((word & 0xC000) == 0xC000) {
        y += size_t(-word);
        continue;
      }
      if ((word & 0xC000) == 0x8000) continue;  // last pixel of odd-width lines, not needed for the first frame
      if (y >= height_ || !LinePackets(in, y, word, true)) return false;
      ++y;
      --lines;
    }
    return in.Ok();
  }

  size_t width_, height_;
  std::vector<uint8_t> pixels_;
  std::vector<TPaletteEntry> palette_;
};

bool DecodeFlic(TByteReader& in, TGraphicPtr& graphic, std::string& message) {
  in.Seek(8);
  const int width = in.U16LE(), height = in.U16LE(), depth = in.U16LE();
  in.Seek(80);
  const uint32_t firstFrame = in.U32LE();
  if (EmptyImage(width, height, message)) return false;
  if (depth != 8 && depth != 0) {
    message = "Only 8-bit Autodesk animations are supported";
    return false;
  }
  TBitmap bitmap;
  if (!AllocateBitmap(bitmap, width, height, pf8bit, message)) return false;
  // An offset of 0 means the frames follow the 128-byte header.
  size_t pos = firstFrame ? firstFrame : 128;
  while (in.Ok()) {
    in.Seek(pos);
    const uint32_t size = in.U32LE();
    const uint16_t type = in.U16LE();
    // A size of 0 would keep pos in place for ever. The failed read is tested first, so that the
    // subtraction runs only with pos inside the file.
    if (!in.Ok() || size < 6 || size > in.Size() - pos) break;
    if (type == kFrameChunk) {
      TFlicFrame frame(width, height);
      int chunks = in.U16LE();
      size_t at = pos + 16;
      const size_t end = pos + size;
      for (; chunks > 0 && at + 6 <= end; --chunks) {
        in.Seek(at);
        const uint32_t chunkSize = in.U32LE();
        const uint16_t chunkType = in.U16LE();
        // A bad size ends the frame but keeps what is drawn so far, while a chunk that fails to
        // decode rejects the file.
        if (chunkSize < 6 || chunkSize > end - at) break;
        if (!frame.Chunk(chunkType, TByteReader(in.Bytes(chunkSize - 6)))) {
          message = "The Autodesk frame data is corrupt";
          return false;
        }
        at += chunkSize;
      }
      frame.Into(bitmap);
      graphic = MakeRasterResult(std::move(bitmap));
      return true;
    }
    pos += size;
  }
  message = "The Autodesk animation has no frame";
  return false;
}

}  // namespace

bool DecodeAutodesk(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  TByteReader in(input.Data);
  // The FLIC magic lies at offset 4 and the classic one at 0. Both decoders seek to absolute
  // offsets, so the position left here does not matter.
  in.U32LE();
  const uint16_t flicMagic = in.U16LE();
  in.Seek(0);
  const uint16_t classicMagic = in.U16LE();
  if (classicMagic == kClassicMagic) return DecodeClassic(in, graphic, message);
  if (in.Ok() && flicMagic == kFlicMagic) return DecodeFlic(in, graphic, message);
  message = "Not an Autodesk cel or picture";
  return false;
}

}  // namespace scalora

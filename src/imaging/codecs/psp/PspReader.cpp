// Paint Shop Pro images, frames and tubes (file versions 3 to 10): the first
// raster layer, with its colour channels and transparency mask, placed on the
// canvas the general image attributes give.
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/ByteReader.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

constexpr char kSignature[] = "Paint Shop Pro Image File\n\x1a";
constexpr size_t kFirstBlock = 36;

enum TPspBlock : uint16_t { pbImage = 0, pbColour = 2, pbLayerStart = 3, pbLayer = 4, pbChannel = 5 };
enum TPspCompression : uint16_t { pcNone = 0, pcRle = 1, pcLz77 = 2 };

struct TBlock {
  uint16_t Id = 0;
  size_t Start = 0;    // first byte after the block header
  size_t Initial = 0;  // length of the leading data before sub-blocks (version 3 only)
  size_t End = 0;
};

struct TPspImage {
  int Major = 0;
  int64_t Width = 0;
  int64_t Height = 0;
  int Compression = 0;
  int BitDepth = 0;
  bool Grey = false;
  std::vector<TPaletteEntry> Palette;
};

// Right and Bottom are exclusive. The 64-bit sides keep sums and differences of the file's 32-bit
// values from overflowing.
struct TRect {
  int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int64_t Width() const { return Right - Left; }
  int64_t Height() const { return Bottom - Top; }
};

// Reads a block header, 14 bytes up to version 3 and 10 after it. False means wrong magic or a
// block that would run past Limit; ReadLayers and DecodePsp take that as the end of the list. Even
// an empty block lies past its header, so loops that step to End always move on.
bool ReadBlock(TByteReader& in, int major, size_t limit, TBlock& block) {
  auto magic = in.Bytes(4);
  if (!in.Ok() || std::memcmp(magic.data(), "~BK\0", 4) != 0) return false;
  block.Id = in.U16LE();
  block.Initial = major <= 3 ? in.U32LE() : 0;
  const uint32_t total = in.U32LE();
  block.Start = in.Pos();
  if (!in.Ok() || total > limit - std::min(limit, block.Start) || block.Initial > total) return false;
  block.End = block.Start + total;
  return true;
}

TRect ReadRect(TByteReader& in) {
  TRect r;
  r.Left = in.S32LE();
  r.Top = in.S32LE();
  r.Right = in.S32LE();
  r.Bottom = in.S32LE();
  return r;
}

bool ReadImageAttributes(TByteReader& in, TPspImage& image) {
  if (image.Major > 3) in.U32LE();  // chunk size
  image.Width = in.S32LE();
  image.Height = in.S32LE();
  in.Skip(9);  // resolution, metric
  image.Compression = in.U16LE();
  image.BitDepth = in.U16LE();
  in.Skip(6);  // planes, colour count
  image.Grey = in.U8() != 0;
  return in.Ok();
}

void ReadPalette(TByteReader& in, TPspImage& image) {
  if (image.Major > 3) in.U32LE();
  // The cap is all that 8-bit indices can reach. Entries past it stay unread, which does no harm
  // as the caller finds the next block from End.
  const uint32_t count = std::min<uint32_t>(in.U32LE(), 256);
  image.Palette.resize(count);
  for (auto& e : image.Palette) {
    const uint8_t b = in.U8(), g = in.U8(), r = in.U8();
    in.U8();
    e = {r, g, b, 0};
  }
}

// RLE: a count above 128 repeats the next byte count - 128 times, else count bytes follow.
bool UnpackRle(std::span<const uint8_t> source, std::span<uint8_t> out) {
  size_t in = 0, done = 0;
  while (done < out.size() && in < source.size()) {
    const size_t n = source[in++];
    // The bytes 131, 7 give three 7s, while 128 is still a literal run. Count is clipped to the
    // room left, so a run past the end is cut, not refused.
    const size_t count = std::min(n > 128 ? n - 128 : n, out.size() - done);
    if (n > 128) {
      if (in >= source.size()) return false;
      std::fill_n(out.begin() + static_cast<ptrdiff_t>(done), count, source[in++]);
    } else {
      if (in + count > source.size()) return false;
      std::copy_n(source.begin() + static_cast<ptrdiff_t>(in), count, out.begin() + static_cast<ptrdiff_t>(done));
      in += n;
    }
    done += count;
  }
  return done == out.size();
}

bool Inflate(std::span<const uint8_t> source, std::span<uint8_t> out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(source.data());
  z.avail_in = static_cast<uInt>(source.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&z, Z_FINISH);
  // A filled output is what counts: Z_OK or Z_BUF_ERROR can come back when the stream has more to
  // give, and the rest is ignored. A stream that ends early leaves room in the output and fails.
  const bool full = z.avail_out == 0;
  inflateEnd(&z);
  return full && (status == Z_STREAM_END || status == Z_OK || status == Z_BUF_ERROR);
}

bool Expand(int compression, std::span<const uint8_t> source, std::span<uint8_t> out) {
  switch (compression) {
    case pcNone:
      if (source.size() < out.size()) return false;
      std::copy_n(source.begin(), out.size(), out.begin());
      return true;
    case pcRle: return UnpackRle(source, out);
    case pcLz77: return Inflate(source, out);
    default: return false;
  }
}

// Decodes one layer into the canvas. Image and canvas are held by reference and must outlive the
// reader. Read works out the layer's rectangle, Channels walks its sub-blocks, Channel expands one
// plane and Store places it.
class TLayerReader {
 public:
  TLayerReader(std::span<const uint8_t> data, const TPspImage& image, TBitmap& canvas)
      : data_(data), image_(image), canvas_(canvas) {}

  // False with Message when the layer is broken; Used tells whether it was a raster layer.
  bool Read(const TBlock& layer, bool& used, std::string& message) {
    TByteReader in(data_);
    in.Seek(layer.Start);
    size_t next = 0;
    int type = 0;
    TRect saved;
    if (image_.Major <= 3) {
      // Version 3 has a fixed 256-byte field here and finds the sub-blocks by the block's Initial
      // length; later versions store a length for the field and a size for the whole chunk.
      in.Skip(256);
      type = in.U8();
      rect_ = ReadRect(in);
      saved = ReadRect(in);
      next = layer.Start + layer.Initial;
    } else {
      const uint32_t chunk = in.U32LE();
      in.Skip(in.U16LE());
      type = in.U8();
      rect_ = ReadRect(in);
      saved = ReadRect(in);
      next = layer.Start + chunk;
    }
    // Version 3 layers are always taken, later ones only for types 1 and 2. Others return true
    // with Used false, so ReadLayers tries the next.
    used = image_.Major <= 3 || type == 1 || type == 2;
    if (!used) return true;
    // The saved rectangle is relative to the layer's: Left 10 with saved 5 to 25 gives 15 to 35.
    // The braces build the new value before it is assigned, so all four sums use the old corner.
    rect_ = {rect_.Left + saved.Left, rect_.Top + saved.Top, rect_.Left + saved.Right, rect_.Top + saved.Bottom};
    // The image caps the layer's size, which bounds the plane memory. Its position is not checked,
    // as Store clips to the canvas.
    if (!in.Ok() || rect_.Width() < 0 || rect_.Height() < 0 || rect_.Width() > image_.Width ||
        rect_.Height() > image_.Height) {
      message = "The Paint Shop Pro layer header is corrupt";
      return false;
    }
    return Channels(next, layer.End, message);
  }

  bool SawMask() const { return sawMask_; }

 private:
  bool Channels(size_t pos, size_t end, std::string& message) {
    TByteReader in(data_);
    while (pos + 4 <= end) {
      in.Seek(pos);
      TBlock block;
      if (!ReadBlock(in, image_.Major, end, block)) {
        // A plain chunk (the bitmap counts) sits between the layer data and the channels.
        in.Seek(pos);
        const uint32_t chunk = in.U32LE();
        // The size counts its own four bytes; a chunk of 0 would leave Pos where it is and the
        // loop would not end. Bytes that fit neither form end the walk, keeping the planes read so
        // far.
        if (!in.Ok() || chunk < 4 || chunk > end - pos) break;
        pos += chunk;
        continue;
      }
      if (block.Id == pbChannel && !Channel(block, message)) return false;
      pos = block.End;
    }
    return true;
  }

  bool Channel(const TBlock& block, std::string& message) {
    TByteReader in(data_);
    in.Seek(block.Start);
    const uint32_t chunk = image_.Major > 3 ? in.U32LE() : 0;
    const uint32_t compressed = in.U32LE();
    in.U32LE();  // uncompressed length, not reliable in every writer
    const uint16_t bitmapType = in.U16LE();
    const uint16_t channelType = in.U16LE();
    // Version 3 has a fixed header of 4 + 4 + 2 + 2 = 12 bytes; later versions give its size in
    // Chunk.
    in.Seek(image_.Major > 3 ? block.Start + chunk : block.Start + 12);
    auto source = in.Bytes(std::min<size_t>(compressed, block.End - std::min(block.End, in.Pos())));
    if (!in.Ok() || bitmapType > 1 || channelType > 3) return true;  // masks and selections are not shown
    const size_t width = size_t(rect_.Width()), height = size_t(rect_.Height());
    // Below 8 bits, pixels are packed and rows padded to four bytes: 10 pixels of 4 bits take 5
    // bytes, padded to 8. From 8 bits up, a plane has one byte a pixel.
    const size_t stride = image_.BitDepth >= 8 ? width : (((width * size_t(image_.BitDepth) + 7) / 8 + 3) & ~size_t(3));
    // No scheme here expands a byte more than about a thousand times.
    if (stride * height / 1100 > source.size()) {
      // A plane of 4,000,000 bytes needs at least 3636 source bytes to get past this, and the test
      // comes before its memory is taken.
      message = "The Paint Shop Pro channel data is truncated";
      return false;
    }
    std::vector<uint8_t> plane(stride * height);
    if (!Expand(image_.Compression, source, plane)) {
      message = "The Paint Shop Pro channel data is corrupt";
      return false;
    }
    sawMask_ = sawMask_ || bitmapType == 1;
    // A mask goes to 3, the alpha byte; channel types 1 to 3 become 0 to 2 for red, green and
    // blue.
    Store(plane, stride, bitmapType == 1 ? 3 : (channelType == 0 ? -1 : channelType - 1));
    return true;
  }

  // Channel -1 is the palette index or grey plane.
  void Store(const std::vector<uint8_t>& plane, size_t stride, int channel) {
    const int step = BitsPerPixel(canvas_.PixelFormat()) / 8;
    // A palette canvas has no room for alpha or colour planes, so these two tests drop them.
    if (channel == 3 && step != 4) return;
    if (channel >= 0 && step == 1) return;
    const int bits = std::max(1, std::min(8, image_.BitDepth));
    for (int64_t y = 0; y < rect_.Height(); ++y) {
      const int64_t cy = rect_.Top + y;
      if (cy < 0 || cy >= canvas_.Height()) continue;
      const uint8_t* src = plane.data() + size_t(y) * stride;
      uint8_t* row = canvas_.ScanLine(int(cy));
      for (int64_t x = 0; x < rect_.Width(); ++x) {
        const int64_t cx = rect_.Left + x;
        if (cx < 0 || cx >= canvas_.Width()) continue;
        if (channel < 0) {
          const size_t bit = size_t(x) * size_t(bits);
          // The leftmost pixel is in the high bits: at 4 bits, x = 3 starts at bit 12, so byte 1
          // is shifted by 8 - 4 - 4 = 0 and masked with 15.
          row[cx] = uint8_t((src[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1));
        } else {
          row[size_t(cx) * size_t(step) + size_t(channel < 3 ? 2 - channel : 3)] = src[x];
        }
      }
    }
  }

  std::span<const uint8_t> data_;
  const TPspImage& image_;
  TBitmap& canvas_;
  TRect rect_;
  bool sawMask_ = false;
};

// Uses the palette read so far, so a colour block counts only when it precedes the layers in the
// file. Without one, or with Grey set, a 4-bit image gets 16 grays.
bool MakeCanvas(const TPspImage& image, TBitmap& canvas, std::string& message) {
  const bool indexed = image.BitDepth <= 8;
  if (!AllocateBitmap(canvas, image.Width, image.Height, indexed ? pf8bit : pf32bit, message)) return false;
  if (!indexed) canvas.Fill(0xFFFFFF);
  else if (image.Grey || image.Palette.empty()) canvas.SetPalette(GrayPalette(1 << image.BitDepth));
  else canvas.SetPalette(image.Palette);
  return true;
}

bool ReadLayers(std::span<const uint8_t> data, const TBlock& start, const TPspImage& image, TGraphicPtr& graphic,
                std::string& message) {
  TBitmap canvas;
  if (!MakeCanvas(image, canvas, message)) return false;
  TByteReader in(data);
  TBlock block;
  for (size_t pos = start.Start + start.Initial; in.Seek(pos), ReadBlock(in, image.Major, start.End, block);
       pos = block.End) {
    if (block.Id != pbLayer) continue;
    // Cutting the data at the block's end keeps the reader inside this layer, while offsets stay
    // those of the file.
    TLayerReader reader(data.first(block.End), image, canvas);
    bool used = false;
    if (!reader.Read(block, used, message)) return false;
    // A skipped layer has not touched the canvas, so the next one can still use it.
    if (!used) continue;
    // Without a mask, no plane was stored in the fourth byte, so the alpha channel is dropped.
    if (canvas.PixelFormat() == pf32bit && !reader.SawMask()) canvas.SetPixelFormat(pf24bit);
    graphic = MakeRasterResult(std::move(canvas));
    return true;
  }
  message = "The Paint Shop Pro file has no raster layer";
  return false;
}

}  // namespace

bool DecodePsp(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  const auto data = input.Data;
  TByteReader in(data);
  auto signature = in.Bytes(sizeof kSignature - 1);
  in.Seek(32);
  TPspImage image;
  image.Major = in.U16LE();
  if (!in.Ok() || std::memcmp(signature.data(), kSignature, sizeof kSignature - 1) != 0) {
    message = "Not a Paint Shop Pro file";
    return false;
  }
  bool haveImage = false;
  TBlock block;
  for (size_t pos = kFirstBlock; in.Seek(pos), ReadBlock(in, image.Major, data.size(), block); pos = block.End) {
    TByteReader body(data.first(block.End), block.Start);
    if (block.Id == pbImage) {
      haveImage = ReadImageAttributes(body, image);
      if (!haveImage) break;
      // MakeCanvas sizes the gray palette and Store unpacks pixels from this depth, so it must be
      // settled before any layer is read.
      if (image.BitDepth != 1 && image.BitDepth != 4 && image.BitDepth != 8 && image.BitDepth != 24) {
        message = "Paint Shop Pro images of " + std::to_string(image.BitDepth) + " bits are not supported";
        return false;
      }
      if (image.Compression > pcLz77) {
        message = "This Paint Shop Pro compression is not supported";
        return false;
      }
    } else if (block.Id == pbColour) {
      ReadPalette(body, image);
    } else if (block.Id == pbLayerStart && haveImage) {
      // The first layer block after the image attributes decides the result. One that comes
      // earlier is passed over, as the canvas needs their size and depth.
      return ReadLayers(data, block, image, graphic, message);
    }
  }
  message = haveImage ? "The Paint Shop Pro file has no raster layer" : "The Paint Shop Pro file is truncated";
  return false;
}

}  // namespace scalora

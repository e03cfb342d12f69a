// Photoshop files: the merged composite at the end of the file, planar
// channels stored raw or PackBits coded. Layers are not read.
#include <algorithm>

#include "imaging/ColourProfile.h"
#include "imaging/ImageLimits.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/ByteReader.h"
#include "imaging/codecs/common/CodecUtil.h"
#include "imaging/codecs/common/PackBits.h"

namespace scalora {

namespace {

enum TPsdMode { pmBitmap = 0, pmGray = 1, pmIndexed = 2, pmRgb = 3, pmCmyk = 4, pmDuotone = 8 };

struct TPsdHeader {
  int Channels = 0;
  int64_t Width = 0;
  int64_t Height = 0;
  int Depth = 0;
  int Mode = 0;
  std::span<const uint8_t> ColourData;
  std::span<const uint8_t> Resources;
};

// Reads the fixed header and the three length-prefixed sections after it in file order, and leaves
// the reader at the compression word that ReadPlanes takes first. The picture's size is not
// limited here; DecodePsd does that.
bool ReadHeader(TByteReader& in, TPsdHeader& h, std::string& message) {
  uint32_t signature = in.U32BE();
  uint16_t version = in.U16BE();
  in.Skip(6);
  h.Channels = in.U16BE();
  h.Height = in.U32BE();
  h.Width = in.U32BE();
  h.Depth = in.U16BE();
  h.Mode = in.U16BE();
  if (!in.Ok() || signature != 0x38425053) {  // "8BPS"
    message = "Not a Photoshop file";
    return false;
  }
  if (version != 1) {
    message = "Large-document Photoshop files are not supported";
    return false;
  }
  const bool depthOk = h.Mode == pmBitmap ? h.Depth == 1 : (h.Depth == 8 || h.Depth == 16);
  // The fewest channels the mode can be composed from; extra ones are accepted, up to 56 in all.
  const int needed = h.Mode == pmRgb ? 3 : (h.Mode == pmCmyk ? 4 : 1);
  const bool modeOk = h.Mode == pmBitmap || h.Mode == pmGray || h.Mode == pmIndexed || h.Mode == pmRgb ||
                      h.Mode == pmCmyk || h.Mode == pmDuotone;
  if (!modeOk || !depthOk) {
    message = "Photoshop colour mode " + std::to_string(h.Mode) + " at " + std::to_string(h.Depth) +
              " bits is not supported";
    return false;
  }
  if (h.Channels < needed || h.Channels > 56) {
    message = "The Photoshop file has too few or too many channels";
    return false;
  }
  h.ColourData = in.Bytes(in.U32BE());
  h.Resources = in.Bytes(in.U32BE());
  in.Skip(in.U32BE());  // layers and masks
  if (!in.Ok()) {
    message = "The Photoshop file is truncated";
    return false;
  }
  // IndexedPalette reads 3 x 256 bytes without a check of its own.
  if (h.Mode == pmIndexed && h.ColourData.size() < 768) {
    message = "The Photoshop file has no colour table";
    return false;
  }
  return true;
}

// Reads the rows of the first Count channels, each Height x RowBytes, into Planes.
bool ReadPlanes(TByteReader& in, const TPsdHeader& h, int count, size_t rowBytes,
                std::vector<std::vector<uint8_t>>& planes, std::string& message) {
  // Compression 0 is raw rows, 1 is PackBits. The size tests below come before the allocations, so
  // a small file that claims a huge picture fails without taking the memory.
  const uint16_t compression = in.U16BE();
  const size_t height = size_t(h.Height);
  const uint64_t planeBytes = uint64_t(rowBytes) * height;
  // A packed byte pair gives at most 128 bytes, so larger claims cannot be real.
  const uint64_t limit = compression == 0 ? in.Remaining() : uint64_t(in.Remaining()) * 128;
  if (!in.Ok() || compression > 1 || planeBytes * uint64_t(count) > limit) {
    message = compression > 1 ? "Zip-compressed Photoshop image data is not supported"
                              : "The Photoshop image data is truncated";
    return false;
  }
  std::vector<uint16_t> counts;
  if (compression == 1 && uint64_t(height) * uint64_t(h.Channels) * 2 > in.Remaining()) {
    message = "The Photoshop image data is truncated";
    return false;
  }
  if (compression == 1) {
    counts.resize(height * size_t(h.Channels));
    // The table has a 16-bit packed length for each row of all the file's channels, not just the
    // Count wanted. It has to be read whole, since the pixel data starts right after it.
    for (auto& c : counts) c = in.U16BE();
  }
  planes.assign(size_t(count), std::vector<uint8_t>(static_cast<size_t>(planeBytes)));
  for (int c = 0; c < count && in.Ok(); ++c) {
    for (size_t y = 0; y < height; ++y) {
      std::span<uint8_t> row(planes[size_t(c)].data() + y * rowBytes, rowBytes);
      if (compression == 0) {
        auto raw = in.Bytes(rowBytes);
        if (in.Ok()) std::copy(raw.begin(), raw.end(), row.begin());
      } else {
        // Lengths run channel by channel: with 100 rows, row 5 of channel 1 has entry 105.
        auto packed = in.Bytes(counts[size_t(c) * height + y]);
        if (in.Ok() && UnpackBits(packed, row) < 0) {
          message = "The Photoshop image data is corrupt";
          return false;
        }
      }
    }
  }
  if (!in.Ok()) message = "The Photoshop image data is truncated";
  return in.Ok();
}

// The high byte of each sample.
uint8_t Sample(const std::vector<uint8_t>& plane, size_t index, int depth) {
  // Samples of 16 bits are big-endian, so the byte at Index * 2 is the high one: 0x80FF becomes
  // 0x80.
  return depth == 16 ? plane[index * 2] : plane[index];
}

// The table is planar: 256 reds, then 256 greens, then 256 blues. Data must hold at least 768
// bytes, which ReadHeader checks for indexed files.
std::vector<TPaletteEntry> IndexedPalette(std::span<const uint8_t> data) {
  std::vector<TPaletteEntry> palette(256);
  for (size_t i = 0; i < 256; ++i) palette[i] = {data[i], data[256 + i], data[512 + i], 0};
  return palette;
}

// Picks the layout by the bitmap's pixel size first, then by mode. The planes must match the
// format DecodePsd chose: 32-bit gray needs two, CMYK four. Bitmap mode does not come here, as its
// packed bits are copied directly.
void Compose(const TPsdHeader& h, const std::vector<std::vector<uint8_t>>& planes, TBitmap& bitmap) {
  const size_t width = size_t(h.Width);
  const int step = BitsPerPixel(bitmap.PixelFormat()) / 8;
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (size_t x = 0; x < width; ++x) {
      const size_t i = size_t(y) * width + x;
      uint8_t* p = row + x * size_t(step);
      // One byte a pixel is a palette index; duotone files end up here too and show as plain gray.
      if (step == 1) {
        *p = Sample(planes[0], i, h.Depth);
      } else if (h.Mode == pmGray) {
        p[0] = p[1] = p[2] = Sample(planes[0], i, h.Depth);
        p[3] = Sample(planes[1], i, h.Depth);
      } else if (h.Mode == pmCmyk) {
        // Stored inverted: 255 is no ink.
        const unsigned k = Sample(planes[3], i, h.Depth);
        // With both values inverted, ink and black multiply: cyan 128 and black 128 give red 128 *
        // 128 / 255 = 64, and black 0 gives 0.
        p[2] = uint8_t(Sample(planes[0], i, h.Depth) * k / 255);
        p[1] = uint8_t(Sample(planes[1], i, h.Depth) * k / 255);
        p[0] = uint8_t(Sample(planes[2], i, h.Depth) * k / 255);
      } else {
        // Planes 0, 1, 2 are red, green, blue and go to bytes 2, 1, 0; plane 3 is alpha and goes
        // to byte 3.
        for (size_t c = 0; c < planes.size(); ++c) p[c < 3 ? 2 - c : 3] = Sample(planes[c], i, h.Depth);
      }
    }
  }
}

// Image resource Id's data: blocks of "8BIM", the id, a Pascal name and
// the data, each padded to an even length. Empty when it is not there.
std::span<const uint8_t> FindResource(std::span<const uint8_t> resources, uint16_t id) {
  TByteReader in(resources);
  // Twelve bytes are the least a block can take: signature 4, id 2, empty padded name 2, length 4.
  while (in.Ok() && in.Remaining() >= 12 && in.U32BE() == 0x3842494D) {  // "8BIM"
    const uint16_t found = in.U16BE();
    const uint8_t nameLength = in.U8();
    // The length byte counts towards the even size: an empty name skips 1 pad byte, a name of 3
    // skips just its 3.
    in.Skip(nameLength + ((nameLength + 1) & 1));
    const uint32_t size = in.U32BE();
    auto data = in.Bytes(size);
    in.Skip(size & 1);
    if (in.Ok() && found == id) return data;
  }
  return {};
}

// CMYK through the file's own profile: the plain formula only guesses what
// the inks look like.
void ComposeCmyk(const TPsdHeader& h, const std::vector<std::vector<uint8_t>>& planes, const TCmykToSrgb& profile,
                 TBitmap& bitmap) {
  const size_t width = size_t(h.Width);
  // The profile takes the four inks of a pixel side by side, so each row is interleaved here and
  // the buffer reused.
  std::vector<uint8_t> cmyk(width * 4);
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (size_t x = 0; x < width; ++x)
      for (size_t c = 0; c < 4; ++c) cmyk[x * 4 + c] = Sample(planes[c], size_t(y) * width + x, h.Depth);
    profile.Row(cmyk.data(), bitmap.ScanLine(y), int(width));
  }
}

constexpr uint16_t kIccProfileResource = 0x040F;

}  // namespace

bool DecodePsd(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  TByteReader in(input.Data);
  TPsdHeader h;
  if (!ReadHeader(in, h, message)) return false;
  // The defaults serve one-channel gray, indexed and duotone files.
  int count = 1;
  TPixelFormat format = pf8bit;
  if (h.Mode == pmBitmap) format = pf1bit;
  if (h.Mode == pmGray && h.Channels >= 2) {
    count = 2;  // gray and alpha
    format = pf32bit;
  }
  if (h.Mode == pmRgb) {
    count = std::min(h.Channels, 4);
    format = count == 4 ? pf32bit : pf24bit;
  }
  if (h.Mode == pmCmyk) {
    count = 4;
    format = pf24bit;
  }
  // The size is checked first and the picture made last: a short file that
  // claims a huge picture is refused before either takes memory.
  if (!CheckImageSize(h.Width, h.Height, message)) return false;
  // Bitmap rows pack eight pixels to a byte, so 10 pixels take 2 bytes; other modes take 1 or 2
  // bytes a sample.
  const size_t rowBytes = h.Mode == pmBitmap ? (size_t(h.Width) + 7) / 8 : size_t(h.Width) * size_t(h.Depth / 8);
  std::vector<std::vector<uint8_t>> planes;
  if (!ReadPlanes(in, h, count, rowBytes, planes, message)) return false;
  TBitmap bitmap;
  if (!AllocateBitmap(bitmap, h.Width, h.Height, format, message)) return false;
  if (h.Mode == pmBitmap) {
    bitmap.SetPalette({{255, 255, 255, 0}, {0, 0, 0, 0}});
    for (int y = 0; y < bitmap.Height(); ++y)
      std::copy_n(planes[0].data() + size_t(y) * rowBytes, rowBytes, bitmap.ScanLine(y));
  } else {
    if (format == pf8bit)
      bitmap.SetPalette(h.Mode == pmIndexed ? IndexedPalette(h.ColourData) : GrayPalette(256));
    // Only CMYK files look for a profile. ComposeCmyk reads four planes, so Usable must be false
    // for the empty span the other modes pass.
    const TCmykToSrgb profile(h.Mode == pmCmyk ? FindResource(h.Resources, kIccProfileResource)
                                               : std::span<const uint8_t>(),
                              true, 3);  // stored inverted: 255 is no ink
    if (profile.Usable())
      ComposeCmyk(h, planes, profile, bitmap);
    else
      Compose(h, planes, bitmap);
  }
  graphic = MakeRasterResult(std::move(bitmap));
  return true;
}

}  // namespace scalora

/*
 * Makes picture files that carry a chosen EXIF orientation, and the upright bitmap to compare a
 * reader's result with. WithOrientation tells the format by its first bytes and has the block from
 * ExifBlock spliced in where that format keeps it; a TIFF has its own tag patched instead. The
 * byte order of the block changes with the orientation, odd little and even big, so a run over all
 * eight values meets both. ReferenceUpright works on decoded pixels and shares no code with the
 * file side. The splicing uses fixed offsets, so the input must be a complete file in the plain
 * layout.
 */
#include "common/ExifFixtures.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace scalora::testing {

namespace {

// Writes the low 16 bits of v: 0x0112 becomes 01 12 in big order and 12 01 in little.
void Put16(std::vector<uint8_t>& out, uint32_t v, bool big) {
  if (big) out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)});
  else out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
}

// The halves are ordered here and the bytes within each half by Put16, so 8 becomes 00 00 00 08 or
// 08 00 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t v, bool big) {
  Put16(out, big ? v >> 16 : v & 0xFFFF, big);
  Put16(out, big ? v & 0xFFFF : v >> 16, big);
}

// Byte by byte: GCC 12 warns falsely about a range insert into an empty vector.
void PutText(std::vector<uint8_t>& out, const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) out.push_back(uint8_t(text[i]));
}

// The CRC-32 that PNG chunks carry, worked out bit by bit from the lowest bit up.
uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise, so the polynomial
    // is applied only for a set bit.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Compares by length, as a magic such as "II*\0" holds a zero byte.
bool StartsWith(const std::vector<uint8_t>& file, const char* magic, size_t length) {
  return file.size() >= length && std::memcmp(file.data(), magic, length) == 0;
}

std::vector<uint8_t> JpegWith(const std::vector<uint8_t>& file, const std::vector<uint8_t>& exif) {
  std::vector<uint8_t> segment{0xFF, 0xE1};
  // The length counts its own two bytes and the six of "Exif\0\0": a block of 38 bytes gives 46.
  // JPEG lengths are big-endian whatever order the block uses.
  Put16(segment, uint32_t(exif.size() + 8), true);
  PutText(segment, "Exif\0\0", 6);
  segment.insert(segment.end(), exif.begin(), exif.end());
  // The segment goes directly after the two-byte start marker, ahead of the file's other segments.
  std::vector<uint8_t> out(file.begin(), file.begin() + 2);
  out.insert(out.end(), segment.begin(), segment.end());
  out.insert(out.end(), file.begin() + 2, file.end());
  return out;
}

std::vector<uint8_t> PngWith(const std::vector<uint8_t>& file, const std::vector<uint8_t>& exif) {
  std::vector<uint8_t> chunk;
  Put32(chunk, uint32_t(exif.size()), true);
  PutText(chunk, "eXIf", 4);
  chunk.insert(chunk.end(), exif.begin(), exif.end());
  // The checksum covers the chunk's type and data but not its length, hence the skip of four
  // bytes.
  Put32(chunk, Crc32(chunk.data() + 4, chunk.size() - 4), true);
  // The 8-byte signature, then IHDR, which must stay the first chunk: 4 length, 4 type, 13 data
  // and 4 checksum make 25.
  const size_t afterHeader = 8 + 25;
  std::vector<uint8_t> out(file.begin(), file.begin() + afterHeader);
  out.insert(out.end(), chunk.begin(), chunk.end());
  out.insert(out.end(), file.begin() + afterHeader, file.end());
  return out;
}

// A simple WebP (one VP8 or VP8L chunk) moved into the extended layout with an EXIF chunk.
std::vector<uint8_t> WebpWith(const std::vector<uint8_t>& file, const std::vector<uint8_t>& exif, int width,
                              int height) {
  std::vector<uint8_t> body;
  PutText(body, "WEBP", 4);
  PutText(body, "VP8X", 4);
  // The size of the VP8X data: four bytes of flags and three for each side.
  Put32(body, 10, false);
  body.insert(body.end(), {0x08, 0, 0, 0});  // the EXIF flag
  // Sides are stored less one in 24 bits, low byte first, so 300 is written as 299.
  for (int side : {width - 1, height - 1}) body.insert(body.end(), {uint8_t(side), uint8_t(side >> 8), uint8_t(side >> 16)});
  // Skips the old RIFF tag, size and WEBP tag, 12 bytes, and keeps the picture chunk as it is.
  body.insert(body.end(), file.begin() + 12, file.end());
  PutText(body, "EXIF", 4);
  Put32(body, uint32_t(exif.size()), false);
  body.insert(body.end(), exif.begin(), exif.end());
  // RIFF chunks start at even offsets. The padding byte is not in the chunk's own size but does
  // count in the RIFF size written below.
  if (exif.size() % 2) body.push_back(0);
  std::vector<uint8_t> out;
  PutText(out, "RIFF", 4);
  Put32(out, uint32_t(body.size()), false);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<uint8_t> TiffWith(std::vector<uint8_t> file, int orientation) {
  // A little-endian directory entry: tag 0x0112, type SHORT, count 1, value 1. A file whose tag
  // has another value is not matched and throws.
  const uint8_t upright[] = {0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00};
  auto at = std::search(file.begin(), file.end(), std::begin(upright), std::end(upright));
  if (at == file.end()) throw std::runtime_error("no upright orientation tag in the TIFF");
  // Byte 8 of the entry is the low byte of its value, which is enough for 1 to 8.
  at[8] = uint8_t(orientation);
  return file;
}

// Width and height of a simple lossless or lossy WebP, from its frame header.
void WebpSize(const std::vector<uint8_t>& file, int& width, int& height) {
  // The chunk's data starts at byte 20. VP8L has one signature byte there, then two 14-bit sides
  // stored less one; VP8 has six bytes of frame tag and start code, then the sides as they are,
  // with scaling in the top two bits.
  if (std::memcmp(file.data() + 12, "VP8L", 4) == 0) {
    uint32_t bits = uint32_t(file[21]) | uint32_t(file[22]) << 8 | uint32_t(file[23]) << 16 | uint32_t(file[24]) << 24;
    width = int(bits & 0x3FFF) + 1;
    height = int((bits >> 14) & 0x3FFF) + 1;
  } else {
    width = (file[26] | file[27] << 8) & 0x3FFF;
    height = (file[28] | file[29] << 8) & 0x3FFF;
  }
}

}  // namespace

std::vector<uint8_t> ExifBlock(int orientation, bool bigEndian) {
  std::vector<uint8_t> block;
  PutText(block, bigEndian ? "MM\0*" : "II*\0", 4);
  // The first directory's offset from the start of the block, right after this 8-byte header.
  Put32(block, 8, bigEndian);
  Put16(block, 2, bigEndian);
  // ResolutionUnit first, so the reader has to walk the directory.
  for (uint32_t tag : {0x0128u, 0x0112u}) {
    Put16(block, tag, bigEndian);
    Put16(block, 3, bigEndian);
    Put32(block, 1, bigEndian);
    // A SHORT fills the first two bytes of the four-byte value field in either byte order, so the
    // zeros follow it.
    Put16(block, tag == 0x0112u ? uint32_t(orientation) : 2u, bigEndian);
    Put16(block, 0, bigEndian);
  }
  // A next-directory offset of zero ends the chain.
  Put32(block, 0, bigEndian);
  return block;
}

std::vector<uint8_t> WithOrientation(const std::vector<uint8_t>& file, int orientation) {
  const std::vector<uint8_t> exif = ExifBlock(orientation, orientation % 2 == 0);
  if (StartsWith(file, "\xFF\xD8", 2)) return JpegWith(file, exif);
  if (StartsWith(file, "\x89PNG", 4)) return PngWith(file, exif);
  if (StartsWith(file, "II*\0", 4)) return TiffWith(file, orientation);
  if (!StartsWith(file, "RIFF", 4)) throw std::runtime_error("not a format that keeps EXIF here");
  int width = 0, height = 0;
  WebpSize(file, width, height);
  return WebpWith(file, exif, width, height);
}

TBitmap ReferenceUpright(const TBitmap& stored, int orientation) {
  // Quarter turns clockwise, indexed by orientation; entry 0 only fills the gap. Orientation 6
  // takes one turn, 8 takes three, and 5 a mirror and then three.
  static const int kTurns[] = {0, 0, 0, 2, 2, 3, 1, 1, 3};
  const bool mirrored = orientation == 2 || orientation == 4 || orientation == 5 || orientation == 7;
  TBitmap picture = stored;
  if (mirrored)
    for (int y = 0; y < stored.Height(); ++y)
      for (int x = 0; x < stored.Width(); ++x) picture.SetPixel(x, y, stored.GetPixel(stored.Width() - 1 - x, y));
  for (int turn = 0; turn < kTurns[orientation]; ++turn) {
    TBitmap turned = picture;
    turned.SetSize(0, 0);
    turned.SetSize(picture.Height(), picture.Width());
    // A clockwise turn brings the bottom left pixel to the top left: for a picture 3 wide and 2
    // high, (0,0) of the 2x3 result is read from (0,1).
    for (int y = 0; y < turned.Height(); ++y)
      for (int x = 0; x < turned.Width(); ++x) turned.SetPixel(x, y, picture.GetPixel(y, picture.Height() - 1 - x));
    picture = std::move(turned);
  }
  return picture;
}

}  // namespace scalora::testing

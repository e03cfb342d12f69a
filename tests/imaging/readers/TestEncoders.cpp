/*
 * Builds small image and metafile fixtures in memory, byte by byte. Each encoder appends
 * little-endian fields to a growing vector, so the order of the calls is the file layout. Parts
 * whose length is stored ahead of them, such as PSP blocks and bitmap rows, are built in their own
 * vector first and then appended. The two metafile builders collect records, and Finish wraps a
 * copy of them in a header and an end record, so it can be called again after more records are
 * added.
 */
#include "TestEncoders.h"

#include <zlib.h>

#include <cstring>

namespace scalora::testing_readers {

namespace {

// Only the low 16 bits are kept, low byte first: 0x1234 becomes 34 12. Signed values reach it as
// their two's complement bits.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Overwrites four bytes that must already exist, for fields known only once the rest is written.
void Set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Halo lines: a high bit repeats the next byte, else literal bytes follow; 0 ends the line.
std::vector<uint8_t> HaloLine(const uint8_t* row, size_t width) {
  std::vector<uint8_t> out;
  size_t x = 0;
  while (x < width) {
    // The count shares its byte with the repeat bit, so a run stops at 127. The row 5 5 5 7
    // becomes 83 05, 01 07 and the closing 00.
    size_t run = 1;
    while (x + run < width && run < 127 && row[x + run] == row[x]) ++run;
    if (run >= 3) {
      out.push_back(uint8_t(0x80 | run));
      out.push_back(row[x]);
      x += run;
      continue;
    }
    // Only runs of one or two bytes get here, so n is 1 or 2 and the count can never be the 0 that
    // ends a line.
    const size_t n = std::min<size_t>(run, 127);
    out.push_back(uint8_t(n));
    out.insert(out.end(), row + x, row + x + n);
    x += n;
  }
  out.push_back(0);
  return out;
}

// PSP run-length: above 128 repeats the next byte (count - 128) times, else count literal bytes.
std::vector<uint8_t> PspRle(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < data.size()) {
    // A cap of 127 keeps 128 + run within a byte. The data 9 9 4 becomes 130 9 1 4; every
    // unrepeated byte gets its own count of 1.
    size_t run = 1;
    while (i + run < data.size() && run < 127 && data[i + run] == data[i]) ++run;
    if (run >= 2) {
      out.push_back(uint8_t(128 + run));
      out.push_back(data[i]);
    } else {
      out.push_back(1);
      out.push_back(data[i]);
    }
    i += run;
  }
  return out;
}

std::vector<uint8_t> Compress(int compression, const std::vector<uint8_t>& data) {
  if (compression == 0) return data;
  if (compression == 1) return PspRle(data);
  // Any value other than 0 and 1 means zlib. The buffer starts at the worst-case size, and
  // compress() sets size to the length really used, to which the buffer is then cut.
  uLongf size = compressBound(uLong(data.size()));
  std::vector<uint8_t> out(size);
  compress(out.data(), &size, data.data(), uLong(data.size()));
  out.resize(size);
  return out;
}

// A block: magic, id, (version 3: length of the leading data), total length, body.
void PutBlock(std::vector<uint8_t>& out, int major, uint16_t id, const std::vector<uint8_t>& body, uint32_t initial) {
  out.insert(out.end(), {'~', 'B', 'K', 0});
  Put16(out, id);
  if (major <= 3) Put32(out, initial);
  // The length covers the body alone, not the 10 bytes of block header, or 14 for version 3.
  Put32(out, uint32_t(body.size()));
  out.insert(out.end(), body.begin(), body.end());
}

void PutRect(std::vector<uint8_t>& out, int left, int top, int right, int bottom) {
  for (int v : {left, top, right, bottom}) Put32(out, uint32_t(v));
}

// Returns the part of a layer block that comes before its channel blocks. Version 3 has a fixed
// 256-byte name field and no inner lengths; later versions prefix the name and each chunk with a
// length.
std::vector<uint8_t> LayerInfo(const TPspFixture& f) {
  std::vector<uint8_t> info;
  const int w = f.Layer.Width(), h = f.Layer.Height();
  if (f.Major <= 3) {
    info.resize(256, 0);
    std::memcpy(info.data(), "Layer", 5);
    info.push_back(0);  // normal layer
  } else {
    Put16(info, 5);
    info.insert(info.end(), {'L', 'a', 'y', 'e', 'r'});
    info.push_back(1);  // raster layer
  }
  // Right and bottom are exclusive: a layer 4 wide at Left 2 spans 2 to 6. The second rectangle
  // has the same size but starts at 0, 0.
  PutRect(info, f.Left, f.Top, f.Left + w, f.Top + h);
  PutRect(info, 0, 0, w, h);
  info.insert(info.end(), {255, 0, 1, 0, 0});
  info.resize(info.size() + 32 + 3, 0);
  Put16(info, 0);  // blend ranges
  // The channel count has to match the number of channel blocks EncodePsp appends: one for a
  // palette image, else three, or four with Mask.
  const uint16_t channels = f.Palette.empty() ? (f.Mask ? 4 : 3) : 1;
  if (f.Major <= 3) {
    Put16(info, f.Mask ? 2 : 1);
    Put16(info, channels);
  } else {
    std::vector<uint8_t> chunk;
    // Chunk lengths include their own four bytes, hence the + 4 here and the 8 below for a length
    // and two 16-bit counts.
    Put32(chunk, uint32_t(info.size() + 4));
    chunk.insert(chunk.end(), info.begin(), info.end());
    Put32(chunk, 8);
    Put16(chunk, f.Mask ? 2 : 1);
    Put16(chunk, channels);
    return chunk;
  }
  return info;
}

// Channel -1 is the index plane of a palette image.
std::vector<uint8_t> ChannelBlock(const TPspFixture& f, int channel) {
  std::vector<uint8_t> plane;
  const TBitmap& layer = f.Layer;
  for (int y = 0; y < layer.Height(); ++y)
    for (int x = 0; x < layer.Width(); ++x) {
      const uint32_t p = layer.GetPixel(x, y);
      // The shift is 16, 8 and 0 for red, green and blue, and 16 again for channel 3, so the mask
      // repeats the red values. The index plane takes the raw bytes of the scan line instead of
      // colours.
      plane.push_back(channel < 0 ? layer.ScanLine(y)[x] : uint8_t(p >> (channel == 3 ? 16 : 16 - 8 * channel)));
    }
  const auto packed = Compress(f.Compression, plane);
  std::vector<uint8_t> body;
  // 16 counts this field, the two sizes and the two 16-bit codes: 4 + 4 + 4 + 2 + 2. Version 3 has
  // no such field and passes the remaining 12 to PutBlock as its leading length.
  if (f.Major > 3) Put32(body, 16);
  Put32(body, uint32_t(packed.size()));
  Put32(body, uint32_t(plane.size()));
  Put16(body, channel == 3 ? 1 : 0);  // image or transparency mask
  Put16(body, channel == 3 ? 0 : uint32_t(channel + 1));  // composite (-1 + 1 = 0), red, green, blue
  body.insert(body.end(), packed.begin(), packed.end());
  std::vector<uint8_t> block;
  PutBlock(block, f.Major, 5, body, 12);
  return block;
}

// Runs of equal indexes, one end-of-line per row and an end-of-bitmap.
std::vector<uint8_t> Rle8Rows(const TBitmap& b) {
  std::vector<uint8_t> out;
  for (int y = b.Height() - 1; y >= 0; --y) {
    const uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < b.Width();) {
      // Counts are one byte, so 300 equal pixels become runs of 255 and 45. A run is at least 1,
      // which leaves a count of 0 free to mark the escapes that end a row or the bitmap.
      int run = 1;
      while (x + run < b.Width() && run < 255 && row[x + run] == row[x]) ++run;
      out.push_back(uint8_t(run));
      out.push_back(row[x]);
      x += run;
    }
    out.insert(out.end(), {0, 0});
  }
  out.insert(out.end(), {0, 1});
  return out;
}

std::vector<uint8_t> PlainRows(const TBitmap& b) {
  const size_t bytes = size_t(b.Width()) * (b.PixelFormat() == pf8bit ? 1 : 3);
  std::vector<uint8_t> out;
  for (int y = b.Height() - 1; y >= 0; --y) {
    out.insert(out.end(), b.ScanLine(y), b.ScanLine(y) + bytes);
    // The output is a multiple of four long before each row, so rounding up the total pads just
    // this row. Three 24-bit pixels take 9 bytes and are padded to 12.
    out.resize((out.size() + 3) / 4 * 4, 0);
  }
  return out;
}

std::vector<uint8_t> PackedDib(const TGedFixture& f, size_t gap) {
  const TBitmap& b = f.Thumbnail;
  const bool indexed = b.PixelFormat() == pf8bit;
  // Rows are encoded before the header because the header stores their size.
  const auto rows = f.Rle8 ? Rle8Rows(b) : PlainRows(b);
  std::vector<uint8_t> info;
  Put32(info, 40);
  Put32(info, uint32_t(b.Width()));
  Put32(info, uint32_t(b.Height()));
  Put16(info, 1);
  Put16(info, indexed ? 8 : 24);
  Put32(info, f.Rle8 ? 1 : 0);
  Put32(info, uint32_t(rows.size()));
  // The remaining header fields are zero, including the count of colours used, which stands for
  // the full 256 in an 8-bit bitmap. An indexed thumbnail therefore needs a palette of 256 entries
  // for the rows to start where a reader expects them.
  info.resize(40, 0);
  if (indexed)
    for (const auto& e : b.Palette()) info.insert(info.end(), {e.Blue, e.Green, e.Red, 0});
  std::vector<uint8_t> out;
  if (f.FileHeader) {
    out = {'B', 'M'};
    // 14 is the length of the file header itself. The second offset below points past the gap: a
    // 24-bit picture with a gap of 6 has its rows at 14 + 40 + 6 = 60.
    Put32(out, uint32_t(14 + info.size() + gap + rows.size()));
    Put32(out, 0);
    Put32(out, uint32_t(14 + info.size() + gap));
  }
  out.insert(out.end(), info.begin(), info.end());
  // The filler is not zero, so a reader that ignored the stored offset would take visible garbage
  // for pixels.
  out.resize(out.size() + gap, 0xEE);
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

}  // namespace

std::vector<uint8_t> EncodeGed(const TGedFixture& f) {
  std::vector<uint8_t> out = {0x12, 'A', '&', 'L', 0, 0};
  // A header size followed by two planes, then a header whose rows would run past the file.
  Put32(out, 40);
  // This first decoy has the right header size but two planes, where a bitmap header must have
  // one. The second has plausible fields, but its 1000 x 1000 pixels at 24 bits need about 3
  // million bytes.
  Put32(out, 16);
  Put32(out, 16);
  Put16(out, 2);
  Put32(out, 40);
  Put32(out, 1000);
  Put32(out, 1000);
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  // Pads the leading records so that the thumbnail begins at offset 64.
  out.resize(64, 0x5A);
  // A gap is used only with a file header, as that header holds the offset of the rows. Without
  // one they must follow the colour table directly.
  const auto dib = PackedDib(f, f.FileHeader ? 6 : 0);
  out.insert(out.end(), dib.begin(), dib.end());
  // These bytes also start like an info header, 40 then 9 x 9 with one plane and 8 bits, but the
  // file ends after 16 of them.
  out.insert(out.end(), {0x28, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0, 1, 0, 8, 0});  // records after the thumbnail
  return out;
}

// Indexes must hold at least width * height bytes, since each row is read straight from its
// offset.
std::vector<uint8_t> EncodeCut(int width, int height, const std::vector<uint8_t>& indexes) {
  std::vector<uint8_t> out;
  Put16(out, uint32_t(width));
  Put16(out, uint32_t(height));
  Put16(out, 0);
  for (int y = 0; y < height; ++y) {
    const auto line = HaloLine(indexes.data() + size_t(y) * size_t(width), size_t(width));
    // The stored length includes the closing zero: the row 1 2 3 packs to 01 01 01 02 01 03 00,
    // length 7.
    Put16(out, uint32_t(line.size()));
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

std::vector<uint8_t> EncodeHaloPalette(const std::vector<TPaletteEntry>& palette, uint16_t max) {
  std::vector<uint8_t> out = {'A', 'H'};
  Put16(out, 0xE3);
  Put16(out, 0);
  out.push_back(10);  // palette file
  out.push_back(0);
  Put16(out, 0);
  Put16(out, 0);
  // The highest index is stored, not the count: 255 for 256 entries. The palette must not be
  // empty.
  Put16(out, uint32_t(palette.size() - 1));
  for (int i = 0; i < 3; ++i) Put16(out, max);
  out.resize(40, 0);
  for (const auto& e : palette) {
    // An entry of six bytes may not straddle a 512-byte boundary. After the 40-byte header 78
    // entries reach offset 508, so four zero bytes are added and the next entry starts at 512.
    if (out.size() % 512 + 6 > 512) out.resize(out.size() + 512 - out.size() % 512, 0);
    // Scales 0..255 to 0..max, rounding down: with max 63, 255 gives 63 and 128 gives 31.
    for (uint8_t v : {e.Red, e.Green, e.Blue}) Put16(out, uint32_t(v) * max / 255);
  }
  // Fills in the size left as zero above. It is taken after the loop so that the padding between
  // entries counts too.
  out[4] = uint8_t(out.size());
  out[5] = uint8_t(out.size() >> 8);
  return out;
}

std::vector<uint8_t> EncodeClassicCel(int width, int height, const std::vector<TPaletteEntry>& palette,
                                      const std::vector<uint8_t>& indexes) {
  std::vector<uint8_t> out;
  Put16(out, 0x9119);
  Put16(out, uint32_t(width));
  Put16(out, uint32_t(height));
  Put16(out, 0);
  Put16(out, 0);
  out.push_back(8);
  out.push_back(0);
  Put32(out, uint32_t(width * height));
  out.resize(32, 0);
  // 256 entries are written however many are given, with default ones for the rest. The pixels
  // thus start at 32 + 768 = 800.
  for (size_t i = 0; i < 256; ++i) {
    const TPaletteEntry e = i < palette.size() ? palette[i] : TPaletteEntry{};
    // Eight bits are cut to six, so 255 is stored as 63 and the low two bits are lost.
    for (uint8_t v : {e.Red, e.Green, e.Blue}) out.push_back(uint8_t(v >> 2));
  }
  out.insert(out.end(), indexes.begin(), indexes.end());
  return out;
}

std::vector<uint8_t> EncodePsp(const TPspFixture& f) {
  std::vector<uint8_t> out(32, 0);
  // The signature fills 27 of the 32 bytes; the other five stay zero.
  std::memcpy(out.data(), "Paint Shop Pro Image File\n\x1a", 27);
  Put16(out, uint32_t(f.Major));
  Put16(out, 0);
  std::vector<uint8_t> attributes;
  // 46 is the length of the whole attribute chunk, this field included. It must change whenever a
  // field below is added or removed.
  if (f.Major > 3) Put32(attributes, 46);
  Put32(attributes, uint32_t(f.Width));
  Put32(attributes, uint32_t(f.Height));
  attributes.resize(attributes.size() + 8, 0);  // resolution
  attributes.push_back(1);
  Put16(attributes, uint32_t(f.Compression));
  const bool indexed = !f.Palette.empty();
  Put16(attributes, indexed ? 8 : 24);
  Put16(attributes, 1);
  Put32(attributes, indexed ? 256u : 1u << 24);
  attributes.push_back(0);
  Put32(attributes, uint32_t(f.Width * f.Height * 3));
  Put32(attributes, 0);
  Put16(attributes, 1);
  if (f.Major > 3) Put32(attributes, 1);
  PutBlock(out, f.Major, 0, attributes, uint32_t(attributes.size()));
  if (indexed) {
    std::vector<uint8_t> colours;
    if (f.Major > 3) Put32(colours, 8);
    Put32(colours, uint32_t(f.Palette.size()));
    for (const auto& e : f.Palette) colours.insert(colours.end(), {e.Blue, e.Green, e.Red, 0});
    // The leading length covers what precedes the colour entries: the count alone in version 3,
    // the chunk length and the count later.
    PutBlock(out, f.Major, 2, colours, f.Major > 3 ? 8 : 4);
  }
  std::vector<uint8_t> layer = LayerInfo(f);
  // Taken before the channels are appended, because the leading length must leave them out.
  const uint32_t initial = uint32_t(layer.size());
  // A palette image runs once with channel -1; others run 0 to 2, or 0 to 3 with Mask.
  for (int c = indexed ? -1 : 0; c < (indexed ? 0 : (f.Mask ? 4 : 3)); ++c) {
    const auto block = ChannelBlock(f, c);
    layer.insert(layer.end(), block.begin(), block.end());
  }
  std::vector<uint8_t> layers;
  // The layer block is nested in an outer block that has no leading data of its own, hence the 0
  // below.
  PutBlock(layers, f.Major, 4, layer, initial);
  PutBlock(out, f.Major, 3, layers, 0);
  return out;
}

TWmfBuilder& TWmfBuilder::Record(uint16_t function, std::vector<int16_t> params) {
  // Sizes are in 16-bit words: two for the size, one for the function and one per parameter, so
  // two parameters give 5. Parameters are stored in the order given, so callers pass them in file
  // order.
  Put32(records_, uint32_t(3 + params.size()));
  Put16(records_, function);
  for (int16_t p : params) Put16(records_, uint16_t(p));
  return *this;
}

std::vector<uint8_t> TWmfBuilder::Finish(int16_t right, int16_t bottom, uint16_t inch) const {
  std::vector<uint8_t> out;
  Put32(out, 0x9AC6CDD7);
  Put16(out, 0);
  for (int16_t v : {int16_t(0), int16_t(0), right, bottom}) Put16(out, uint16_t(v));
  Put16(out, inch);
  Put32(out, 0);
  uint16_t checksum = 0;
  // The checksum is the XOR of the ten words written so far, so every field of the placeable
  // header has to be in place first.
  for (size_t i = 0; i < out.size(); i += 2) checksum ^= uint16_t(out[i] | (out[i + 1] << 8));
  Put16(out, checksum);
  Put16(out, 1);
  Put16(out, 9);
  Put16(out, 0x300);
  // The size, in words, covers the 18-byte header, the records and the 6-byte end record, but not
  // the 22-byte placeable header. With no records it is 24 / 2 = 12.
  Put32(out, uint32_t((18 + records_.size() + 6) / 2));
  Put16(out, 8);
  Put32(out, 64);
  Put16(out, 0);
  out.insert(out.end(), records_.begin(), records_.end());
  Put32(out, 3);
  Put16(out, 0);
  return out;
}

TEmfBuilder& TEmfBuilder::Record(uint32_t type, std::vector<int32_t> params) {
  std::vector<uint8_t> body;
  for (int32_t p : params) Put32(body, uint32_t(p));
  return Raw(type, body);
}

// The stored size counts the eight bytes of type and size. EMF records are aligned to four bytes,
// so the body length should be a multiple of four; Record gets this by writing only 32-bit values.
TEmfBuilder& TEmfBuilder::Raw(uint32_t type, const std::vector<uint8_t>& body) {
  Put32(records_, type);
  Put32(records_, uint32_t(8 + body.size()));
  records_.insert(records_.end(), body.begin(), body.end());
  ++count_;
  return *this;
}

std::vector<uint8_t> TEmfBuilder::Finish(int32_t frameWidth, int32_t frameHeight) const {
  std::vector<uint8_t> out;
  Put32(out, 1);
  Put32(out, 88);
  // At ten pixels per millimetre a pixel is 10 hundredths of a millimetre, and the bounds are
  // inclusive: a frame width of 1000 gives pixels 0 to 99.
  for (int32_t v : {0, 0, frameWidth / 10 - 1, frameHeight / 10 - 1}) Put32(out, uint32_t(v));  // device bounds
  for (int32_t v : {0, 0, frameWidth - 1, frameHeight - 1}) Put32(out, uint32_t(v));
  Put32(out, 0x464D4520);
  Put32(out, 0x10000);
  Put32(out, 0);  // size, set below
  // The header and the end record count as records too, hence the + 2.
  Put32(out, count_ + 2);
  Put32(out, 8);  // handles and reserved
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  // Reference device: 1000 x 1000 pixels on 100 x 100 mm, ten pixels per millimetre.
  for (int32_t v : {1000, 1000, 100, 100}) Put32(out, uint32_t(v));
  out.insert(out.end(), records_.begin(), records_.end());
  Put32(out, 14);
  Put32(out, 20);
  Put32(out, 0);
  Put32(out, 16);
  Put32(out, 20);
  // Offset 48 is the size field written as 0 above. The total is known only now that the end
  // record is in place.
  Set32(out, 48, uint32_t(out.size()));
  return out;
}

}  // namespace scalora::testing_readers

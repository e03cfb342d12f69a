// Tiny hand-made files for layouts the corpus lacks: plain portable maps with
// odd maxvals, raw gray TGA, out-of-range palette indexes, bad headers.
#include <gtest/gtest.h>

#include "imaging/FormatRegistry.h"

namespace scalora::testing {
namespace {

struct TSmallCase {
  const char* Name;
  const char* Extension;
  std::vector<uint8_t> Data;
  int Width;
  int Height;
  std::vector<uint32_t> Pixels;  // expected GetPixel values, row by row; empty: must fail
};

std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A TGA header (18 bytes) for a 2 x 2 image.
std::vector<uint8_t> TgaHeader(uint8_t type, uint8_t depth, uint8_t descriptor) {
  return {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, depth, descriptor};
}

// A 2 x 1 8-bit BMP whose palette has one entry while the pixels use index 0 and 200.
std::vector<uint8_t> ShortPaletteBmp() {
  std::vector<uint8_t> d = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 58, 0, 0, 0,
                            40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0, 4, 0, 0, 0,
                            0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                            0x10, 0x20, 0x30, 0,  // the one palette entry
                            0, 200, 0, 0};
  return d;
}

// A 2 x 1 uncompressed 8-bit PCX whose indexes would read as run lengths, palette entry i = (i, 255 - i, 7).
std::vector<uint8_t> UncompressedPcx() {
  std::vector<uint8_t> d(128, 0);
  d[0] = 0x0A, d[1] = 5, d[2] = 0, d[3] = 8;  // maker, version, no run-length coding, bits
  d[8] = 1;                                   // x max
  d[65] = 1, d[66] = 2;                       // planes, bytes per line
  d.insert(d.end(), {0xC5, 0x01, 0x0C});
  for (int i = 0; i < 256; ++i) d.insert(d.end(), {uint8_t(i), uint8_t(255 - i), 7});
  return d;
}

const TSmallCase kCases[] = {
    {"pcx_without_run_length_coding", "pcx", UncompressedPcx(), 2, 1, {0xFFC53A07u, 0xFF01FE07u}},
    {"tga_colour_map_with_alpha", "tga",
     {0, 1, 1, 0, 0, 2, 0, 32, 0, 0, 0, 0, 2, 0, 1, 0, 8, 0x28, 1, 2, 3, 255, 4, 5, 6, 0, 0, 1}, 2, 1,
     {0xFF030201u, 0x00060504u}},
    {"plain_pixmap_maxval_1000", "ppm", Text("P3\n# c\n2 1\n1000\n1000 0 0   0 500 1000\n"), 2, 1,
     {0xFFFF0000u, 0xFF0080FFu}},
    {"plain_graymap_maxval_15", "pgm", Text("P2 2 2 15 0 15\n5 10\n"), 2, 2,
     {0xFF000000u, 0xFFFFFFFFu, 0xFF555555u, 0xFFAAAAAAu}},
    {"plain_bitmap_without_separators", "pbm", Text("P1 3 1 101"), 3, 1, {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u}},
    {"raw_gray_tga_bottom_up", "tga", Concat(TgaHeader(3, 8, 0), {10, 20, 30, 40}), 2, 2,
     {0xFF1E1E1Eu, 0xFF282828u, 0xFF0A0A0Au, 0xFF141414u}},
    {"rle_tga_run_across_rows", "tga", Concat(TgaHeader(10, 24, 0x20), {0x83, 1, 2, 3}), 2, 2,
     {0xFF030201u, 0xFF030201u, 0xFF030201u, 0xFF030201u}},
    {"bmp_index_beyond_short_palette", "bmp", ShortPaletteBmp(), 2, 1, {0xFF302010u, 0xFF000000u}},
    {"pixmap_sample_above_maxval", "ppm", Text("P3 1 1 10 20 0 0\n"), 1, 1, {0xFFFF0000u}},
    {"pixmap_missing_samples", "ppm", Text("P6 2 2 255\n\x01\x02\x03"), 0, 0, {}},
    {"pixmap_zero_maxval", "ppm", Text("P6 1 1 0\n\x01\x02\x03"), 0, 0, {}},
    {"pixmap_huge_size", "ppm", Text("P6 2000000000 2000000000 255\n"), 0, 0, {}},
    {"tga_unknown_type", "tga", Concat(TgaHeader(32, 8, 0), {0, 0, 0, 0}), 0, 0, {}},
    {"tga_zero_width", "tga", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 24, 0}, 0, 0, {}},
    {"bmp_unknown_header", "bmp", Text("BM\0\0\0\0\0\0\0\0\0\0\0\0\x07\0\0\0"), 0, 0, {}},
    {"bmp_rle_top_down", "bmp",
     {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 8, 0, 1, 0,
      0, 0},
     0, 0, {}},
    {"ico_entry_outside_file", "ico", {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0, 1, 0, 0, 0, 16, 0, 0}, 0, 0, {}},
    {"eps_preview_outside_file", "eps",
     {0xC5, 0xD0, 0xD3, 0xC6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0, 100, 0, 0, 0}, 0, 0, {}},
};

TEST(SmallFiles, DecodeOrFailCleanly) {
  for (const TSmallCase& c : kCases) {
    TGraphicPtr graphic;
    std::string message;
    bool ok = LoadGraphicFromStream(c.Data, c.Extension, graphic, message);
    ASSERT_EQ(ok, !c.Pixels.empty()) << c.Name << ": " << message;
    if (!ok) {
      EXPECT_NE(message, "Unknown") << c.Name;
      continue;
    }
    const TBitmap& bitmap = *graphic->Raster();
    ASSERT_EQ(bitmap.Width(), c.Width) << c.Name;
    ASSERT_EQ(bitmap.Height(), c.Height) << c.Name;
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x)
        EXPECT_EQ(bitmap.GetPixel(x, y), c.Pixels[size_t(y * c.Width + x)]) << c.Name << " at " << x << "," << y;
  }
}

}  // namespace
}  // namespace scalora::testing

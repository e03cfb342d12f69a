#pragma once

// The device-independent bitmap layout shared by BMP files and icon entries.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/Bitmap.h"

namespace scalora {

struct TDibHeader {
  uint32_t HeaderSize = 0;
  int64_t Width = 0;
  int64_t Height = 0;  // positive; TopDown tells the row order
  bool TopDown = false;
  int BitCount = 0;
  uint32_t Compression = 0;
  std::array<uint32_t, 4> Masks{};  // red, green, blue, alpha (bit fields only)
  std::vector<TPaletteEntry> Palette;
  size_t PaletteEnd = 0;  // offset just past the header, masks and palette
};

enum : uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6 };

/// Reads the info header, bit masks and palette of a DIB starting at Data[0].
/// HeightDivisor is 2 for icon entries, whose height counts the AND mask too.
bool ParseDibHeader(std::span<const uint8_t> data, int heightDivisor, TDibHeader& header, std::string& message);

/// Decodes the pixels of a parsed DIB. KeepAlpha keeps the fourth byte of
/// 32-bit BI_RGB pixels (icons); otherwise such pixels get alpha 255.
bool DecodeDibPixels(std::span<const uint8_t> pixels, const TDibHeader& header, bool keepAlpha, TBitmap& bitmap,
                     std::string& message);

/// The checks of DecodeDibPixels (size limit, data long enough) and a bitmap
/// of the DIB's pixel format and palette, Rows tall.
bool StartDibPixels(std::span<const uint8_t> pixels, const TDibHeader& header, uint32_t rows, TBitmap& bitmap,
                    std::string& message);
/// Rows First .. First + Count (top row 0) of an uncompressed DIB into the top
/// rows of Target, as DecodeDibPixels gives them; StartDibPixels checked the data.
void DibRows(std::span<const uint8_t> pixels, const TDibHeader& header, bool keepAlpha, TBitmap& target,
             uint32_t first, uint32_t count);
/// True when DecodeDibPixels without KeepAlpha gives no alpha below 255.
bool DibRowsOpaque(const TDibHeader& header);

/// Bytes in one stored row of Width pixels of BitCount bits (4-byte aligned).
uint64_t DibRowBytes(int64_t width, int bitCount);

}  // namespace scalora

#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "imaging/codecs/metafile/MetafileCanvas.h"

namespace scalora::metafile {

/// What the header of a metafile tells: its kind, its size at 96 dpi and
/// where its records start.
struct TMetafileInfo {
  bool Enhanced = false;
  int Width = 0;
  int Height = 0;
  size_t RecordsAt = 0;
  // WMF: the picture rectangle in logical units (placeable bounds or the window).
  double Window[4] = {0, 0, 1, 1};
  // EMF: the frame in device pixels of the reference device, and that device's pixels per millimetre.
  double Frame[4] = {0, 0, 1, 1};
  double PixelsPerMm[2] = {96 / 25.4, 96 / 25.4};
};

/// Reads the header; false with a message when the file is not a usable metafile.
bool ReadMetafileInfo(std::span<const uint8_t> data, TMetafileInfo& info, std::string& message);

/// Record text to UTF-8: 8-bit text read as Latin-1, 16-bit text as UTF-16 (both end at a zero).
std::string Latin1ToUtf8(std::span<const uint8_t> text);
std::string Utf16ToUtf8(std::span<const uint8_t> bytes);

/// Plays the records onto the canvas; unknown and malformed records are skipped.
void PlayWmf(std::span<const uint8_t> data, const TMetafileInfo& info, TMetafileCanvas& canvas);
void PlayEmf(std::span<const uint8_t> data, const TMetafileInfo& info, TMetafileCanvas& canvas);

}  // namespace scalora::metafile

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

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

/// Record text as one code per stored character (8-bit text as Latin-1,
/// 16-bit as UTF-16), so that per-character advances stay aligned.
std::vector<uint32_t> Latin1Codes(std::span<const uint8_t> text);
std::vector<uint32_t> Utf16Codes(std::span<const uint8_t> bytes);
/// One character as UTF-8; codes of the Symbol font map to their Unicode meaning.
std::string CodeToUtf8(uint32_t code, bool symbol);
/// True for the Symbol font's face name, in any case.
bool IsSymbolFace(const std::string& face);

/// Plays the records onto the canvas; unknown and malformed records are skipped.
void PlayWmf(std::span<const uint8_t> data, const TMetafileInfo& info, TMetafileCanvas& canvas);
void PlayEmf(std::span<const uint8_t> data, const TMetafileInfo& info, TMetafileCanvas& canvas);

}  // namespace scalora::metafile

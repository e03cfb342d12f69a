#pragma once

// Helpers shared by the reader tests.

#include <string>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/codecs/Codecs.h"

namespace scalora::testing_readers {

std::vector<uint8_t> CorpusBytes(const std::string& relative);
/// Decodes a corpus file (its path given to the decoder too); null with Message on failure.
TGraphicPtr DecodeCorpus(const std::string& relative, TDecodeFunc decode, std::string& message);
TGraphicPtr Decode(const std::vector<uint8_t>& bytes, TDecodeFunc decode, std::string& message,
                   const std::string& fileName = "");
/// True when every channel of A and B differs by at most Tolerance.
bool PixelNear(uint32_t a, uint32_t b, int tolerance);
/// Lengths to cut a file of Size bytes at: the start, around the headers and spread over the rest.
std::vector<size_t> CutPoints(size_t size);
/// Draws the graphic into a small bitmap (metafiles are played).
TBitmap RenderSmall(const TGraphic& graphic);

}  // namespace scalora::testing_readers

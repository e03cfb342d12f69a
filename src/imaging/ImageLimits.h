#pragma once

#include <cstdint>
#include <string>

namespace scalora {

/// The largest image (width x height) a decoder accepts; a setting, default 200 megapixels.
uint64_t MaxImagePixels();
void SetMaxImagePixels(uint64_t pixels);

/// The largest source file worth reading for the pixel limit: 20 bytes per pixel
/// (plain-text 16-bit portable maps take 18, 16-bit RGBA and run-length worst
/// cases 8 to 10) plus 64 MB for headers, previews and metadata. A larger file
/// cannot hold an image the decoders would accept.
uint64_t MaxSourceFileBytes();

/// Checks a size read from a header before any pixel memory is taken: false
/// with a message naming the size and the limit when it is empty, negative or too large.
bool CheckImageSize(int64_t width, int64_t height, std::string& message);

}  // namespace scalora

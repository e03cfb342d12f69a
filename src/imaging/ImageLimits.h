#pragma once

#include <cstdint>
#include <string>

namespace scalora {

/// The largest image (width x height) a decoder accepts; a setting, default 200 megapixels.
uint64_t MaxImagePixels();
void SetMaxImagePixels(uint64_t pixels);

/// Checks a size read from a header before any pixel memory is taken: false
/// with a message naming the size and the limit when it is empty, negative or too large.
bool CheckImageSize(int64_t width, int64_t height, std::string& message);

}  // namespace scalora

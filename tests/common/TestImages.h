#pragma once

#include <string>

namespace scalora::testing {

/// Writes a Width x Height gradient picture to Path in the format of Path's extension.
void WriteTestImage(const std::string& path, int width, int height);
/// The size of the picture in Path; false when it does not decode.
bool ReadImageSize(const std::string& path, int& width, int& height);

}  // namespace scalora::testing

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scalora::testing {

/// Writes a Width x Height gradient picture to Path in the format of Path's extension.
void WriteTestImage(const std::string& path, int width, int height);
/// Png with the second half of its first IDAT chunk spoilt and the chunk's
/// CRC made right again: only the compressed pixel data is damaged.
std::vector<uint8_t> DamagedPngData(std::vector<uint8_t> png);
/// The size of the picture in Path; false when it does not decode.
bool ReadImageSize(const std::string& path, int& width, int& height);

}  // namespace scalora::testing

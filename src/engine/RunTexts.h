#pragma once

#include <cstdint>
#include <string>

namespace scalora {

/// Elapsed time as "MM:SS:FFF" (hundredths, zero-padded to three), with "HHh " in
/// front from one hour on: 75.5 gives "01:15:050".
std::string ElapsedText(double seconds);
/// Bytes as "1.50 MB", "0.49 KB" or "2.00 GB" (two decimals, a point).
std::string SizeText(int64_t bytes);
/// The file's size in bytes; -1 when there is no such file.
int64_t FileSizeOf(const std::string& path);

}  // namespace scalora

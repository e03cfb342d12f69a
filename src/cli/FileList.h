#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace scalora {

/// Reads a list of paths, one a line or (Nul) each ended by a NUL byte, from
/// File, or from Input when File is "-". Empty entries are left out, and so is
/// the carriage return that ends a line of a list saved on Windows. False with
/// Error naming the file when it cannot be read, or when a list of lines holds
/// a NUL byte (no path can: it is a NUL-separated list read without Nul).
bool ReadFileList(const std::string& file, bool nul, std::istream& input, std::vector<std::string>& paths,
                  std::string& error);

/// Writes Paths the way ReadFileList reads them, atomically. A path with a line
/// break cannot be in a list of lines: it is left out and named in Error, and
/// the result is false (the others are written).
bool WriteFileList(const std::string& file, bool nul, const std::vector<std::string>& paths, std::string& error);

}  // namespace scalora

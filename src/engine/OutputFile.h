#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace scalora {

/// The text of the error for an output that exists while overwriting is off.
inline constexpr const char* kFileAlreadyExists = "File already Exists";
/// The error of an output of a file in work that a stopped run did not write.
inline constexpr const char* kStoppedBeforeWriting = "The run was stopped before this output was written";

/// Writes Bytes to a hidden temporary file beside Path, then renames it to Path,
/// so Path never holds a partial file (a symbolic link at Path is written through). Without Overwrite an existing Path is kept
/// and the result is false with kFileAlreadyExists. False with the system's reason
/// on any other failure; the temporary file is removed then.
bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes, bool overwrite,
                        std::string& message);

/// The file name of a task's watermark side file: the caption with every character
/// that could leave the folder or make a hidden or invalid name replaced by '_'
/// ("task" for an empty caption), cut to 200 bytes.
std::string SideFileName(const std::string& caption);

}  // namespace scalora

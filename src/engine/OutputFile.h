#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace scalora {

/// The text of the error for an output that exists while overwriting is off.
inline constexpr const char* kFileAlreadyExists = "File already Exists";
/// The error of an output of a file in work that a stopped run did not write.
inline constexpr const char* kStoppedBeforeWriting = "The run was stopped before this output was written";
/// The error of an output whose name was free when the run began but taken when it was written.
inline constexpr const char* kNameTakenDuringRun =
    "Output name taken during the run by another file (on a file system that ignores case, one whose name "
    "differs only in case)";

/// What writing an output does to a file already at its path.
enum class TExistingOutput {
  eoReplace,  // replaced
  eoKeep,     // kept, and the output skipped with kFileAlreadyExists
  eoRefuse,   // kept, and the output failed with kNameTakenDuringRun: the name was free when the run began
};

/// Writes Bytes to a hidden temporary file beside Path, then renames it to Path,
/// so Path never holds a partial file (a symbolic link at Path is written through).
/// An existing Path is treated as Existing says. False with the system's reason
/// on any other failure; the temporary file is removed then.
bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes, TExistingOutput existing,
                        std::string& message);

/// The file name of a task's watermark side file: the caption with every character
/// that could leave the folder or make a hidden or invalid name replaced by '_'
/// ("task" for an empty caption), cut to 200 bytes.
std::string SideFileName(const std::string& caption);

}  // namespace scalora

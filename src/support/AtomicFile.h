#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace scalora {

enum class TReplaceMode { rmOverwrite, rmKeepExisting };
enum class TSyncMode { smNoSync, smSyncToDisk };

/// Writes Bytes to a new temporary file beside Path and renames it to Path, so
/// Path holds either its old content or all of the new bytes, never a part.
/// With rmKeepExisting an existing Path is kept and the result is EEXIST (the
/// file system decides, so two writers cannot both win). smSyncToDisk also
/// flushes the file and its folder to disk. Gives 0 or the errno of the
/// failure; the temporary file is removed on failure.
int WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                        TReplaceMode replace = TReplaceMode::rmOverwrite, TSyncMode sync = TSyncMode::smSyncToDisk);

}  // namespace scalora

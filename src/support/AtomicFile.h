#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace scalora {

enum class TReplaceMode { rmOverwrite, rmKeepExisting };
enum class TSyncMode { smNoSync, smSyncToDisk };

/// Temporary files are named kTempFilePrefix + creator's pid + "-" + 6 random
/// characters + ".tmp", whatever the length of the name they become.
inline constexpr const char* kTempFilePrefix = ".scalora-";
/// The most bytes a temporary file's name takes (a pid has at most 10 digits).
inline constexpr size_t kTempNameBytes = 9 + 10 + 1 + 6 + 4;
/// A temporary file untouched for this long whose creator is gone was left by a killed writer.
inline constexpr int kStaleTempSeconds = 60;

/// Failures of WriteFileAtomically that have no errno of their own.
inline constexpr int kNotRegularFile = -1;  // Path leads to a device, pipe or socket, which is never replaced
inline constexpr int kForeignLink = -2;     // a link on the way belongs to another user
/// The text of a result of WriteFileAtomically (strerror for an errno).
std::string WriteErrorText(int error);

/// Writes Bytes to a new temporary file beside Path and renames it to Path, so
/// Path holds either its old content or all of the new bytes, never a part.
/// A symbolic link at Path is written through: its final target is replaced and
/// the link stays. Only links of this user or of root are followed, so that a
/// link planted in a shared folder cannot steer the write; a device, pipe or
/// socket at the end is never replaced (kNotRegularFile). A replaced file keeps
/// its permission bits; a new one gets 0666 less the umask. With rmKeepExisting an existing Path is kept and the
/// result is EEXIST (the file system decides, so two writers cannot both win).
/// smSyncToDisk also flushes the file and its folder to disk. Gives 0 or the
/// errno of the failure; the temporary file is removed on failure.
int WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                        TReplaceMode replace = TReplaceMode::rmOverwrite, TSyncMode sync = TSyncMode::smSyncToDisk);

/// True when Path leads (through links) to an existing device, pipe or socket,
/// such as /dev/null or /dev/stdout.
bool IsStreamTarget(const std::string& path);

/// For reports and lists: a stream target is written straight into, any other
/// path as WriteFileAtomically does. Gives 0 or the error.
int WriteFileOrStream(const std::string& path, std::span<const uint8_t> bytes);

/// Removes from Folder the temporary files of killed writers: regular files named
/// like ours, untouched for kStaleTempSeconds, whose creating process no longer
/// runs. A writer that is alive keeps its file. Gives the number removed.
int RemoveStaleTempFiles(const std::string& folder);

}  // namespace scalora

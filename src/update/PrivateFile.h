#pragma once

#include <cstdint>
#include <string>

namespace scalora {

/// Creates a new file named Prefix + six random characters, never through a link
/// (O_EXCL|O_NOFOLLOW), with Mode (0600 unless told otherwise). Gives the open
/// descriptor and fills Path; -1 with errno set when no file could be made.
int CreateUniqueFile(const std::string& prefix, std::string& path, unsigned mode = 0600);

/// Reads the file at Path into Bytes without following a link at Path, only when it
/// is a regular file of this user that nobody else can write and holds at most
/// MaxSize bytes. False with a message naming the file and the problem otherwise.
bool ReadOwnFile(const std::string& path, uint64_t maxSize, std::string& bytes, std::string& message);

/// Writes Bytes to a new file named Prefix + six random characters (as
/// CreateUniqueFile, with Mode). Gives its name, or empty with Message.
std::string WriteUniqueFile(const std::string& prefix, const std::string& bytes, unsigned mode, std::string& message);

}  // namespace scalora

#include "engine/OutputFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "support/FileUtils.h"

namespace scalora {

namespace {

constexpr size_t kMaxSideNameBytes = 200;  // leaves room for ".box" within a 255-byte name

std::atomic<unsigned> tempCounter{0};

// Opens a new, exclusive temporary file in Path's folder; -1 with errno set on failure.
int CreateTempFile(const std::string& path, std::string& tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = ExtractFilePath(path) + "." + ExtractFileName(path) + "." + std::to_string(getpid()) + "-" +
               std::to_string(tempCounter.fetch_add(1)) + ".tmp";
    int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Moves Temp to Path; without Overwrite it fails with EEXIST when Path exists,
// decided by the file system itself so two writers cannot both win.
bool MoveIntoPlace(const std::string& temp, const std::string& path, bool overwrite) {
  if (overwrite) return rename(temp.c_str(), path.c_str()) == 0;
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the no-replace rename: a hard link fails on an existing name too.
  if (link(temp.c_str(), path.c_str()) != 0) return false;
  unlink(temp.c_str());
  return true;
}

}  // namespace

bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes, bool overwrite,
                        std::string& message) {
  std::string temp;
  int fd = CreateTempFile(path, temp);
  if (fd < 0) {
    message = std::strerror(errno);
    return false;
  }
  bool ok = WriteAll(fd, bytes);
  int savedErrno = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  if (ok && !MoveIntoPlace(temp, path, overwrite)) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    message = savedErrno == EEXIST ? kFileAlreadyExists : std::strerror(savedErrno);
  }
  return ok;
}

std::string SideFileName(const std::string& caption) {
  size_t cut = std::min(caption.size(), kMaxSideNameBytes);
  while (cut > 0 && cut < caption.size() && (static_cast<uint8_t>(caption[cut]) & 0xC0) == 0x80)
    --cut;  // do not cut a character in two
  std::string name = caption.substr(0, cut);
  for (char& c : name) {
    auto u = static_cast<unsigned char>(c);
    if (c == '/' || u < 0x20 || u == 0x7F) c = '_';
  }
  if (!name.empty() && name[0] == '.') name[0] = '_';
  return name.empty() ? "task" : name;
}

}  // namespace scalora

#include "support/AtomicFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "support/FileUtils.h"

namespace scalora {

namespace {

std::atomic<unsigned> gTempCounter{0};

// Opens a new, exclusive, hidden temporary file in Path's folder; -1 with errno set on failure.
int CreateTempFile(const std::string& path, std::string& tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = ExtractFilePath(path) + "." + ExtractFileName(path) + "." + std::to_string(getpid()) + "-" +
               std::to_string(gTempCounter.fetch_add(1)) + ".tmp";
    int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Gives 0 or the errno of the first failure; Fd is closed in every case.
int WriteAndClose(int fd, std::span<const uint8_t> bytes, TSyncMode sync) {
  int error = 0;
  size_t done = 0;
  while (done < bytes.size() && error == 0) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += size_t(n);
    else if (n == 0)
      error = EIO;
    else if (errno != EINTR)
      error = errno;
  }
  if (error == 0 && sync == TSyncMode::smSyncToDisk && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  return error;
}

// Moves Temp to Path; gives 0 or errno.
int MoveIntoPlace(const std::string& temp, const std::string& path, TReplaceMode replace) {
  if (replace == TReplaceMode::rmOverwrite) return rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without the no-replace rename: a hard link fails on an existing name too.
  if (link(temp.c_str(), path.c_str()) != 0) return errno;
  unlink(temp.c_str());
  return 0;
}

void SyncFolderOf(const std::string& path) {
  std::string folder = ExtractFilePath(path);
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // best effort: the rename itself has happened
  close(fd);
}

}  // namespace

int WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, TReplaceMode replace,
                        TSyncMode sync) {
  std::string temp;
  int fd = CreateTempFile(path, temp);
  if (fd < 0) return errno;
  int error = WriteAndClose(fd, bytes, sync);
  if (error == 0) error = MoveIntoPlace(temp, path, replace);
  if (error != 0) {
    unlink(temp.c_str());
    return error;
  }
  if (sync == TSyncMode::smSyncToDisk) SyncFolderOf(path);
  return 0;
}

}  // namespace scalora

#include "support/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "support/FileUtils.h"

namespace scalora {

namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit before ELOOP
constexpr const char* kTempSuffix = ".tmp";

std::string RandomTag() {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
  std::string tag(6, ' ');
  for (char& c : tag) c = kChars[pick(generator)];
  return tag;
}

// A new, exclusive, hidden temporary file in Folder; -1 with errno set on failure.
// Made with open() rather than mkstemp so that the umask applies to a new output.
int CreateTempFile(const std::string& folder, std::string& tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = folder + kTempFilePrefix + std::to_string(getpid()) + "-" + RandomTag() + kTempSuffix;
    int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The file a write to Path lands in: Path itself, or the final target of the
// symbolic links at Path (which need not exist yet). Gives 0, errno or one of our codes.
int ResolveLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (lstat(target.c_str(), &st) != 0) return 0;
    if (!S_ISLNK(st.st_mode)) return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) ? 0 : kNotRegularFile;
    if (st.st_uid != geteuid() && st.st_uid != 0) return kForeignLink;
    std::string link(size_t(st.st_size) + 1, '\0');
    ssize_t n = readlink(target.c_str(), link.data(), link.size());
    if (n < 0) return errno;
    link.resize(size_t(n));
    target = link.starts_with('/') ? link : ExtractFilePath(target) + link;
  }
  return ELOOP;
}

// Writes all of Bytes to Fd; gives 0 or errno.
int WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += size_t(n);
    else if (n == 0)
      return EIO;
    else if (errno != EINTR)
      return errno;
  }
  return 0;
}

// A replaced file keeps its permission bits; gives 0 or errno. File systems
// that keep no permission bits (FAT, some FUSE ones) refuse to change them.
int KeepPermissions(int fd, const std::string& target) {
  struct stat st {};
  if (stat(target.c_str(), &st) != 0) return 0;  // a new file keeps the umask's bits
  if (fchmod(fd, st.st_mode & 0777) == 0 || errno == EPERM || errno == ENOSYS || errno == EOPNOTSUPP) return 0;
  return errno;
}

// Gives 0 or the errno of the first failure; Fd is closed in every case.
int WriteAndClose(int fd, std::span<const uint8_t> bytes, TSyncMode sync) {
  int error = WriteAll(fd, bytes);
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
  if (link(temp.c_str(), path.c_str()) == 0) {
    unlink(temp.c_str());
    return 0;
  }
  if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  // Nor hard links (some FUSE file systems): an exclusive create claims the
  // name, and the rename then replaces only that claim.
  const int claim = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (claim < 0) return errno;
  close(claim);
  if (rename(temp.c_str(), path.c_str()) == 0) return 0;
  const int error = errno;
  unlink(path.c_str());
  return error;
}

void SyncFolderOf(const std::string& path) {
  std::string folder = ExtractFilePath(path);
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // best effort: the rename itself has happened
  close(fd);
}

// The creator's pid of a temporary file name of ours; 0 when Name is not one.
pid_t TempFileCreator(const std::string& name) {
  std::string prefix = kTempFilePrefix;
  if (!name.starts_with(prefix) || !name.ends_with(kTempSuffix)) return 0;
  size_t dash = name.find('-', prefix.size());
  std::string digits = name.substr(prefix.size(), dash == std::string::npos ? 0 : dash - prefix.size());
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  if (name.size() != dash + 1 + 6 + std::string(kTempSuffix).size()) return 0;
  return pid_t(std::stol(digits));
}

bool IsStale(int folderFd, const std::string& name, pid_t creator) {
  struct stat st {};
  if (fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return false;
  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  bool untouched = now.tv_sec - st.st_mtim.tv_sec >= kStaleTempSeconds;
  return untouched && kill(creator, 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string WriteErrorText(int error) {
  if (error == kNotRegularFile) return "Not a regular file: a device, pipe or socket is not replaced";
  if (error == kForeignLink) return "The path goes through a symbolic link of another user";
  return std::strerror(error);
}

bool IsStreamTarget(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

int WriteFileOrStream(const std::string& path, std::span<const uint8_t> bytes) {
  if (!IsStreamTarget(path)) return WriteFileAtomically(path, bytes);
  int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = WriteAll(fd, bytes);
  if (close(fd) != 0 && error == 0) error = errno;
  return error;
}

int WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, TReplaceMode replace,
                        TSyncMode sync) {
  std::string target;
  if (int error = ResolveLinks(path, target); error != 0) return error;
  std::string temp;
  int fd = CreateTempFile(ExtractFilePath(target), temp);
  if (fd < 0) return errno;
  int error = KeepPermissions(fd, target);
  if (error == 0) error = WriteAndClose(fd, bytes, sync);
  else close(fd);
  if (error == 0) error = MoveIntoPlace(temp, target, replace);
  if (error != 0) {
    unlink(temp.c_str());
    return error;
  }
  if (sync == TSyncMode::smSyncToDisk) SyncFolderOf(target);
  return 0;
}

int RemoveStaleTempFiles(const std::string& folder) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    pid_t creator = TempFileCreator(name);
    if (creator > 0 && IsStale(dirfd(dir), name, creator) && unlinkat(dirfd(dir), name.c_str(), 0) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

}  // namespace scalora

#include "update/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace scalora {

namespace {

constexpr int kNameAttempts = 100;

std::string RandomSuffix() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string suffix(6, ' ');
  for (char& c : suffix) c = kLetters[pick(random)];
  return suffix;
}

// A short read or an interrupted call is not the end of the file.
bool ReadFully(int fd, char* data, size_t size) {
  while (size > 0) {
    const ssize_t got = read(fd, data, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    data += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

bool WriteFully(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t put = write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

// Why an open file may not be trusted; empty when it may.
std::string Untrusted(const struct stat& info, uint64_t maxSize) {
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  if (info.st_uid != geteuid()) return "belongs to another user";
  if (info.st_mode & (S_IWGRP | S_IWOTH)) return "can be written by other users";
  if (static_cast<uint64_t>(info.st_size) > maxSize) return "larger than " + std::to_string(maxSize) + " bytes";
  return {};
}

}  // namespace

int CreateUniqueFile(const std::string& prefix, std::string& path, unsigned mode) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    path = prefix + RandomSuffix();
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      fchmod(fd, mode);  // the umask may have taken bits the caller asked for
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

bool ReadOwnFile(const std::string& path, uint64_t maxSize, std::string& bytes, std::string& message) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    message = path + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  std::string problem = fstat(fd, &info) != 0 ? std::strerror(errno) : Untrusted(info, maxSize);
  if (problem.empty()) {
    bytes.resize(static_cast<size_t>(info.st_size));
    if (!ReadFully(fd, bytes.data(), bytes.size())) problem = "cannot be read whole";
  }
  close(fd);
  if (problem.empty()) return true;
  bytes.clear();
  message = path + ": " + problem;
  return false;
}

std::string WriteUniqueFile(const std::string& prefix, const std::string& bytes, unsigned mode, std::string& message) {
  std::string path;
  const int fd = CreateUniqueFile(prefix, path, mode);
  if (fd < 0) {
    message = prefix + ": " + std::strerror(errno);
    return {};
  }
  const bool written = WriteFully(fd, bytes.data(), bytes.size());
  const int writeErrno = errno;
  if (close(fd) == 0 && written) return path;
  message = path + ": " + std::strerror(written ? errno : writeErrno);
  std::remove(path.c_str());
  return {};
}

}  // namespace scalora

#include "box/BoxCodec.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include "box/BoxStream.h"
#include "support/FileUtils.h"

namespace scalora {

std::string DigestString(const void* data, size_t size) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data, size, md, &length, EVP_md5(), nullptr) != 1 || length != 16)
    throw EBoxError("Rezizaz : the MD5 digest is not available");
  unsigned char text[32];
  int n = EVP_EncodeBlock(text, md, 16);
  return std::string(reinterpret_cast<const char*>(text), size_t(n));
}

std::vector<uint8_t> Deflate(const uint8_t* data, size_t size, int level) {
  static constexpr int kZlibLevel[4] = {0, 1, Z_DEFAULT_COMPRESSION, 9};
  uLongf length = compressBound(uLong(size));
  std::vector<uint8_t> out(length);
  if (compress2(out.data(), &length, data, uLong(size), kZlibLevel[std::clamp(level, 0, 3)]) != Z_OK)
    throw EBoxError("Rezizaz : compressing the data part failed");
  out.resize(length);
  return out;
}

size_t MaxInflatedSize(size_t size) { return size * 1032 + 1024; }

std::vector<uint8_t> Inflate(const uint8_t* data, size_t size, size_t maxSize) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw EBoxError("Rezizaz : zlib could not be started");
  std::vector<uint8_t> out;
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = uInt(std::min<size_t>(size, UINT32_MAX));
  int rc = Z_OK;
  while (rc == Z_OK) {
    if (out.size() >= maxSize) break;
    size_t chunk = std::min<size_t>(maxSize - out.size(), 65536);
    size_t before = out.size();
    out.resize(before + chunk);
    z.next_out = out.data() + before;
    z.avail_out = uInt(chunk);
    rc = inflate(&z, Z_NO_FLUSH);
    out.resize(before + (chunk - z.avail_out));
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  if (rc == Z_STREAM_END) return out;
  if (rc == Z_OK && out.size() >= maxSize)
    ThrowReadError("the compressed data inflates to more than " + std::to_string(maxSize) + " bytes");
  if (rc == Z_OK || rc == Z_BUF_ERROR) ThrowReadError("the compressed data ends early");
  ThrowReadError(std::string("the compressed data is broken (") + (z.msg ? z.msg : "zlib error") + ")");
}

namespace {

std::string TempNameBeside(const std::string& fileName) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random()));
  return ExtractFilePath(fileName) + "." + ExtractFileName(fileName) + suffix;
}

[[noreturn]] void ThrowWriteError(const std::string& fileName, int error) {
  throw EBoxError("Rezizaz : can not write \"" + fileName + "\" (" + std::strerror(error) + ")");
}

// Gives 0 or the errno of the first failure; Fd is closed in every case.
int WriteSyncClose(int fd, const std::vector<uint8_t>& bytes) {
  int error = 0;
  size_t done = 0;
  while (done < bytes.size() && error == 0) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += size_t(n);
    else if (n < 0 && errno != EINTR)
      error = errno;
    else if (n == 0)
      error = EIO;
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

void SyncFolderOf(const std::string& fileName) {
  std::string folder = ExtractFilePath(fileName);
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename itself has happened
  ::close(fd);
}

}  // namespace

void WriteFileReplacing(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = TempNameBeside(fileName);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) ThrowWriteError(fileName, errno);
  }
  if (fd < 0) ThrowWriteError(fileName, EEXIST);
  int error = WriteSyncClose(fd, bytes);
  if (error == 0 && ::rename(temp.c_str(), fileName.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    ThrowWriteError(fileName, error);
  }
  SyncFolderOf(fileName);
}

}  // namespace scalora

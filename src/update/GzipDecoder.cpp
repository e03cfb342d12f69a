/*
 * Unpacks a gzip member by parsing its header by hand, inflating the body with zlib in raw mode
 * and checking the trailer against a CRC and byte count kept along the way. The header must be
 * consumed first, since the inflater expects the input to stand at the first deflate byte. Output
 * is written as it is inflated, before the trailer is checked, so a stream caller can be left with
 * partial data on failure. The file variant hides that by writing to a uniquely named sibling and
 * renaming it once everything has succeeded.
 */
#include "update/GzipDecoder.h"

#include <ext/stdio_filebuf.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "update/PrivateFile.h"

namespace scalora {

namespace {

constexpr size_t kChunk = 32 * 1024;
constexpr uint8_t kFlagHeaderCrc = 0x02;
constexpr uint8_t kFlagExtra = 0x04;
constexpr uint8_t kFlagName = 0x08;
constexpr uint8_t kFlagComment = 0x10;
constexpr uint8_t kFlagReserved = 0xe0;
constexpr const char* kTruncated = "unexpected end of file";

// Gives false so that callers can set the error and leave in one return statement. A null text
// falls back to zlib's own wording for the code.
bool Fail(std::string& error, int code, const char* text) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "zLib decompression error %d: %s", code, text ? text : zError(code));
  error = buffer;
  return false;
}

bool ReadExact(std::istream& in, uint8_t* bytes, size_t count) {
  in.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(count));
  return static_cast<size_t>(in.gcount()) == count;
}

bool Skip(std::istream& in, size_t count) {
  in.ignore(static_cast<std::streamsize>(count));
  return static_cast<size_t>(in.gcount()) == count;
}

bool SkipZeroTerminated(std::istream& in) {
  for (int c = in.get(); c != 0; c = in.get()) {
    if (c == std::char_traits<char>::eof()) return false;
  }
  return true;
}

// The optional fields carry no offsets, so they must be skipped in exactly this order: extra,
// name, comment, header CRC.
bool SkipHeader(std::istream& in, std::string& error) {
  uint8_t head[10];
  if (!ReadExact(in, head, sizeof head)) return Fail(error, Z_BUF_ERROR, kTruncated);
  if (head[0] != 0x1f || head[1] != 0x8b) return Fail(error, Z_DATA_ERROR, "incorrect header check");
  if (head[2] != Z_DEFLATED) return Fail(error, Z_DATA_ERROR, "unknown compression method");
  const uint8_t flags = head[3];
  if (flags & kFlagReserved) return Fail(error, Z_DATA_ERROR, "unknown header flags set");
  if (flags & kFlagExtra) {
    uint8_t length[2];
    // The length is little-endian: bytes 0x02 0x01 give 2 + 256 = 258 bytes to skip.
    if (!ReadExact(in, length, sizeof length) || !Skip(in, length[0] | (length[1] << 8)))
      return Fail(error, Z_BUF_ERROR, kTruncated);
  }
  if ((flags & kFlagName) && !SkipZeroTerminated(in)) return Fail(error, Z_BUF_ERROR, kTruncated);
  if ((flags & kFlagComment) && !SkipZeroTerminated(in)) return Fail(error, Z_BUF_ERROR, kTruncated);
  if ((flags & kFlagHeaderCrc) && !Skip(in, 2)) return Fail(error, Z_BUF_ERROR, kTruncated);
  return true;
}

// Bytes 78 56 34 12 (hex) give 0x12345678. The top byte is widened to unsigned first, because
// shifting a value of 128 or more by 24 would reach the sign bit of an int.
uint32_t LittleEndian32(const uint8_t* bytes) {
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

class TInflater {
 public:
  // Negative window bits select raw deflate: zlib then expects no header and verifies no checksum,
  // which is why this class keeps its own CRC and size. The limits are held by reference and must
  // outlive the object.
  explicit TInflater(const TGunzipLimits& limits) : limits_(limits) { status_ = inflateInit2(&stream_, -MAX_WBITS); }
  ~TInflater() {
    if (status_ == Z_OK) inflateEnd(&stream_);
  }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;

  // Inflates the raw deflate body, then checks the trailer against what came out.
  bool Run(std::istream& in, std::ostream& out, std::string& error) {
    if (status_ != Z_OK) return Fail(error, status_, stream_.msg);
    return InflateBody(in, out, error) && CheckTrailer(in, error);
  }

 private:
  // A whole member always has its 8-byte trailer after the body, so running out
  // of input before the end of the body means the stream is cut short.
  bool InflateBody(std::istream& in, std::ostream& out, std::string& error) {
    for (;;) {
      if (limits_.KeepGoing && !limits_.KeepGoing()) {
        error = "Transfer aborted";
        return false;
      }
      // Input is refilled only when used up, because one input chunk can fill the output buffer
      // many times over.
      if (stream_.avail_in == 0) {
        in.read(reinterpret_cast<char*>(input_.data()), static_cast<std::streamsize>(input_.size()));
        if (in.gcount() <= 0) return Fail(error, Z_BUF_ERROR, kTruncated);
        stream_.next_in = input_.data();
        stream_.avail_in = static_cast<uInt>(in.gcount());
      }
      stream_.next_out = output_.data();
      stream_.avail_out = static_cast<uInt>(output_.size());
      int rc = inflate(&stream_, Z_NO_FLUSH);
      // Z_NEED_DICT is a positive code, not an error to zlib; a gzip body has no way to supply a
      // dictionary, so it is reported as bad data.
      if (rc == Z_NEED_DICT) rc = Z_DATA_ERROR;
      if (rc != Z_OK && rc != Z_STREAM_END) return Fail(error, rc, stream_.msg);
      const size_t produced = output_.size() - stream_.avail_out;
      // Subtracting cannot wrap, since size_ never exceeds MaxOutput, whereas adding could
      // overflow at the default limit. With a limit of 100 and 90 bytes written, a chunk of 11 is
      // refused before any of it is written.
      if (produced > limits_.MaxOutput - size_) {
        error = "Decoded data larger than " + std::to_string(limits_.MaxOutput) + " bytes";
        return false;
      }
      crc_ = crc32(crc_, output_.data(), static_cast<uInt>(produced));
      size_ += produced;
      out.write(reinterpret_cast<const char*>(output_.data()), static_cast<std::streamsize>(produced));
      if (!out) {
        error = std::strerror(errno ? errno : EIO);
        return false;
      }
      if (rc == Z_STREAM_END) return true;
    }
  }

  bool CheckTrailer(std::istream& in, std::string& error) {
    uint8_t trailer[8];
    // Inflate usually reads past the end of the body, so the trailer may lie partly or wholly in
    // the input buffer. With 3 bytes left there, the other 5 come from the stream.
    const size_t buffered = std::min<size_t>(stream_.avail_in, sizeof trailer);
    std::memcpy(trailer, stream_.next_in, buffered);
    if (!ReadExact(in, trailer + buffered, sizeof trailer - buffered)) return Fail(error, Z_BUF_ERROR, kTruncated);
    if (LittleEndian32(trailer) != crc_) return Fail(error, Z_DATA_ERROR, "incorrect data check");
    // The trailer holds the size modulo 2^32, hence the cast: 4294967301 bytes are recorded as 5.
    if (LittleEndian32(trailer + 4) != static_cast<uint32_t>(size_)) return Fail(error, Z_DATA_ERROR, "incorrect length check");
    return true;
  }

  const TGunzipLimits& limits_;
  z_stream stream_{};
  int status_ = Z_OK;
  std::vector<uint8_t> input_ = std::vector<uint8_t>(kChunk);
  std::vector<uint8_t> output_ = std::vector<uint8_t>(kChunk);
  uLong crc_ = crc32(0, nullptr, 0);
  uint64_t size_ = 0;
};

}  // namespace

bool GunzipStream(std::istream& in, std::ostream& out, std::string& error, const TGunzipLimits& limits) {
  if (!SkipHeader(in, error)) return false;
  TInflater inflater(limits);
  return inflater.Run(in, out, error);
}

bool GunzipFile(const std::string& source, const std::string& dest, std::string& error, const TGunzipLimits& limits) {
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  std::string part;
  // The part file shares Dest's folder, so the rename stays within one file system and replaces
  // Dest in one step.
  const int fd = CreateUniqueFile(dest + ".part-", part);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  bool ok;
  {
    __gnu_cxx::stdio_filebuf<char> buffer(fd, std::ios::out | std::ios::binary);
    std::ostream out(&buffer);
    ok = GunzipStream(in, out, error, limits);
    // Closing flushes the last buffered bytes, so a full disk may show up only here; it must
    // happen before the rename. An earlier decoding error is kept rather than overwritten.
    if (buffer.close() == nullptr && ok) {
      error = std::strerror(errno ? errno : EIO);
      ok = false;
    }
  }
  if (ok && std::rename(part.c_str(), dest.c_str()) != 0) {
    error = std::strerror(errno);
    ok = false;
  }
  if (!ok) std::remove(part.c_str());
  return ok;
}

}  // namespace scalora
